// manifest_signer PAYLOAD.json: writes the signed update list of that payload, signed with the test
// key, to standard output.

#include "ManifestSigner.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: manifest_signer PAYLOAD.json\n";
        return 2;
    }

    juce::MemoryBlock payload;
    if (! juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])).loadFileAsData (payload))
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }

    std::cout << signer::signedList (payload) << "\n";
    return 0;
}
