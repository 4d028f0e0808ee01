#pragma once

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

/** The process's locale, and optionally the one its environment names for everything that takes
    the locale from there (setlocale with "" reads LC_ALL first), set for as long as the object lives;
    both are put back afterwards. The locale is the whole process's: only for tests that own it. */
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* processLocale, const char* environmentLocale = nullptr)
        : oldProcess (std::setlocale (LC_ALL, nullptr)), changesEnvironment (environmentLocale != nullptr)
    {
        if (changesEnvironment)
        {
            if (const auto* value = std::getenv ("LC_ALL"))
                oldEnvironment = value;
            setenv ("LC_ALL", environmentLocale, 1);
        }
        set = std::setlocale (LC_ALL, processLocale) != nullptr;
    }

    ~ScopedLocale()
    {
        std::setlocale (LC_ALL, oldProcess.c_str());
        if (! changesEnvironment)
            return;
        if (oldEnvironment)
            setenv ("LC_ALL", oldEnvironment->c_str(), 1);
        else
            unsetenv ("LC_ALL");
    }

    /** Whether the process's locale could be set. */
    bool isSet() const { return set; }

private:
    bool set = false;
    std::string oldProcess;
    bool changesEnvironment;
    std::optional<std::string> oldEnvironment;

    ScopedLocale (const ScopedLocale&) = delete;
    ScopedLocale& operator= (const ScopedLocale&) = delete;
};

/** A locale's name as a test's name may hold it: every character but letters and digits becomes "_". */
inline std::string localeTestName (const char* locale)
{
    std::string name (locale);
    std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
    return name;
}
