/*
 * Judges an address by its text alone: the scheme is tested first, then the authority is cut out,
 * checked and split into host and port, and a failure at any step refuses it.
 */
#include "UrlPolicy.h"

namespace orvane::update
{
bool urlAllowed (const juce::String& url, const juce::StringArray& hosts, bool allowLocal)
{
    const auto secure = url.startsWith ("https://");
    const auto plain = url.startsWith ("http://");

    if (! (secure || (plain && allowLocal)))
        return false;

    // Each cut works on what the last one left, so the earliest of the three marks ends the
    // authority.
    auto authority = url.fromFirstOccurrenceOf ("://", false, false);
    authority = authority.upToFirstOccurrenceOf ("/", false, false);
    authority = authority.upToFirstOccurrenceOf ("?", false, false);
    authority = authority.upToFirstOccurrenceOf ("#", false, false);

    if (authority.isEmpty())
        return false;

    // A user part ("trusted@evil"), escapes or spaces could make the address name another host.
    if (authority.containsAnyOf ("@\\ %"))
        return false;

    if (url.containsAnyOf ("\r\n\t "))
        return false;

    auto host = authority.toLowerCase();
    juce::String port;

    if (host.containsChar (':'))
    {
        port = host.fromLastOccurrenceOf (":", false, false);
        host = host.upToLastOccurrenceOf (":", false, false);

        if (port.isEmpty() || ! port.containsOnly ("0123456789"))
            return false;
    }

    if (plain)
        return host == "127.0.0.1" || host == "localhost";

    // The match is case-sensitive and `host` is already lowered, so an entry of `hosts` with
    // capitals never matches.
    return (port.isEmpty() || port == "443") && host.isNotEmpty() && hosts.contains (host, false);
}
} // namespace orvane::update
