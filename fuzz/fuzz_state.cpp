// Host state blocks: taken as they come, and as document text inside a well-formed block header.

#include "FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startFramework();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;

    DovaProcessor processor;
    processor.setStateInformation (data, (int) size);
    fuzz::requireSaneState (processor);

    juce::MemoryOutputStream wrapped;
    wrapped.writeInt (0x21324356);
    wrapped.writeInt ((int) size + 1);
    wrapped.write (data, size);
    wrapped.writeByte (0);
    processor.setStateInformation (wrapped.getData(), (int) wrapped.getDataSize());
    fuzz::requireSaneState (processor);

    // Whatever was accepted saves and restores into a fresh instance.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    DovaProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    fuzz::requireSaneState (second);

    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        const auto a = processor.getParameters()[i]->getValue();
        const auto b = second.getParameters()[i]->getValue();
        if (std::abs (a - b) > 1.0e-6f)
            std::fprintf (stderr, "parameter %d: %.9g restored as %.9g\n", i, (double) a, (double) b);
        fuzz::require (std::abs (a - b) <= 1.0e-6f);
    }

    fuzz::require (second.getCurrentProgram() == processor.getCurrentProgram());
    fuzz::require (second.activeSlot.load() == processor.activeSlot.load());

    // Whatever was accepted also makes a preset that names a value for every parameter.
    const auto preset = processor.userPresetXml();
    fuzz::require (preset != nullptr && preset->getTagName() == "Keelmark");
    for (auto* p : processor.getParameters())
    {
        const auto* element = preset->getChildByAttribute ("id", dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID);
        fuzz::require (element != nullptr && element->getTagName() == "PARAM" && element->hasAttribute ("value"));
    }

    return 0;
}
