#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** build/screenshots, beside the folder of the test executables. */
inline juce::File screenshotFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory().getChildFile ("screenshots");
    folder.createDirectory();
    return folder;
}

/** Writes a component's picture at pixel scales 1 and 2 as name@1x.png and name@2x.png. */
inline void saveScreenshots (juce::Component& component, const juce::String& name)
{
    for (auto scale : { 1, 2 })
    {
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, (float) scale);
        auto file = screenshotFolder().getChildFile (name + "@" + juce::String (scale) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
