#include "TrustedCertificates.h"

// The definition below must have libcurl's own type: the framework calls it through a pointer of
// that type, which the undefined-behaviour checks compare.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace
{
std::mutex trustLock;
std::string trustedFile; // empty: the system's authorities, as in the plug-in

// The range an option lies in gives the type of its argument.
constexpr int pointerOptions = CURLOPTTYPE_OBJECTPOINT;
constexpr int functionOptions = CURLOPTTYPE_FUNCTIONPOINT;
constexpr int offsetOptions = CURLOPTTYPE_OFF_T;
constexpr int blobOptions = CURLOPTTYPE_BLOB;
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
extern "C" CURLcode (curl_easy_setopt) (CURL* handle, CURLoption option, ...)
{
    using Setopt = CURLcode (*) (CURL*, CURLoption, ...);
    static const auto real = reinterpret_cast<Setopt> (::dlsym (RTLD_NEXT, "curl_easy_setopt"));

    va_list args;
    // libcurl's own declaration ends in the enum; on every platform the plug-in is built for, its
    // promotion is the same int, which is all va_start needs.
#if defined(__clang__)
    #pragma clang diagnostic push
    #pragma clang diagnostic ignored "-Wvarargs"
#endif
    va_start (args, option);
#if defined(__clang__)
    #pragma clang diagnostic pop
#endif
    auto result = CURLE_OK;

    if (option < pointerOptions)
        result = real (handle, option, va_arg (args, long));
    else if (option < functionOptions || option >= blobOptions)
        result = real (handle, option, va_arg (args, void*));
    else if (option < offsetOptions)
        result = real (handle, option, va_arg (args, void (*)()));
    else
        result = real (handle, option, va_arg (args, long long));

    va_end (args);

    if (result == CURLE_OK && option == CURLOPT_URL)
    {
        const std::lock_guard<std::mutex> l (trustLock);

        if (! trustedFile.empty())
            result = real (handle, CURLOPT_CAINFO, trustedFile.c_str());
    }

    return result;
}
