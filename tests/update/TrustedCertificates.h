#pragma once

#include <juce_core/juce_core.h>

/** While one exists, the framework's web streams in this process trust exactly the certificates in a
    PEM file, in place of the system's authorities. Lets a test show that a local TLS server is
    refused for its certificate alone: trusted, the same server answers. Test programs only; it works
    by adding libcurl's CA-file option to each request the framework sets up. */
class TrustedCertificates
{
public:
    explicit TrustedCertificates (const juce::File& pemFile);
    ~TrustedCertificates();

    JUCE_DECLARE_NON_COPYABLE (TrustedCertificates)
};
