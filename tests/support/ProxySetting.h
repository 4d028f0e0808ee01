#pragma once

// The system's proxy setting on Linux (the variables libcurl reads from the environment) pointed at
// a test's own proxy for as long as one of these exists; the variables are put back afterwards. Make
// it before the requests that should take the proxy start, and let it go after they have ended.

#include <juce_core/juce_core.h>

#include <optional>
#include <stdlib.h>
#include <string>
#include <utility>
#include <vector>

class ProxySetting
{
public:
    /** Every request, http and https alike, goes through `proxy` ("http://127.0.0.1:PORT"); with an
        empty `proxy`, every request goes direct, whatever the environment said. */
    explicit ProxySetting (const juce::String& proxy)
    {
        for (const auto* name : { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
        {
            const auto* value = ::getenv (name);
            saved.emplace_back (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
            ::unsetenv (name);
        }

        if (proxy.isNotEmpty())
            for (const auto* name : { "http_proxy", "https_proxy" })
                ::setenv (name, proxy.toRawUTF8(), 1);
    }

    ~ProxySetting()
    {
        for (const auto& [name, value] : saved)
        {
            if (value.has_value())
                ::setenv (name.c_str(), value->c_str(), 1);
            else
                ::unsetenv (name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;

    JUCE_DECLARE_NON_COPYABLE (ProxySetting)
};
