#include "TrustedCertificates.h"

#include <cstdarg>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace
{
std::mutex trustLock;
std::string trustedFile; // empty: the system's authorities, as in the plug-in

// libcurl's option numbers; the range an option lies in gives the type of its argument.
constexpr int urlOption = 10002;
constexpr int caFileOption = 10065;
constexpr int pointerOptions = 10000;
constexpr int functionOptions = 20000;
constexpr int offsetOptions = 30000;
constexpr int blobOptions = 40000;
} // namespace

TrustedCertificates::TrustedCertificates (const juce::File& pemFile)
{
    const std::lock_guard<std::mutex> l (trustLock);
    trustedFile = pemFile.getFullPathName().toStdString();
}

TrustedCertificates::~TrustedCertificates()
{
    const std::lock_guard<std::mutex> l (trustLock);
    trustedFile.clear();
}

// The framework calls libcurl's curl_easy_setopt by name. Defined here, in the test program, it is
// found before the library's: every option goes on to libcurl unchanged, and while a file is trusted
// the request's address is followed by the CA file.
extern "C" int curl_easy_setopt (void* handle, int option, ...)
{
    using Setopt = int (*) (void*, int, ...);
    static const auto real = reinterpret_cast<Setopt> (::dlsym (RTLD_NEXT, "curl_easy_setopt"));

    va_list args;
    va_start (args, option);
    int result = 0;

    if (option < pointerOptions)
        result = real (handle, option, va_arg (args, long));
    else if (option < functionOptions || option >= blobOptions)
        result = real (handle, option, va_arg (args, void*));
    else if (option < offsetOptions)
        result = real (handle, option, va_arg (args, void (*)()));
    else
        result = real (handle, option, va_arg (args, long long));

    va_end (args);

    if (result == 0 && option == urlOption)
    {
        const std::lock_guard<std::mutex> l (trustLock);

        if (! trustedFile.empty())
            result = real (handle, caFileOption, trustedFile.c_str());
    }

    return result;
}
