#include "HostedPlugin.h"
#include "WindowGrab.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** Remembers a window scale in the settings file of the test's HOME. */
void rememberScale (const TemporaryHome& home, const juce::String& scale)
{
    auto file = home.settingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowScale\" val=\"" + scale
                          + "\"/>\n</PROPERTIES>\n");
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Writes an image to the build folder's screenshots. */
void save (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File (KEELMARK_SCREENSHOT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** How many distinct colours a coarse sample of the image holds: a drawn window has many. */
int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

struct WindowCase
{
    const char* scale;
    int width, height;
    const char* file;
};

class HostedEditor : public testing::TestWithParam<WindowCase>
{
};
} // namespace

TEST_P (HostedEditor, TheBundleShowsItsOwnWindow)
{
    const auto& c = GetParam();
    TemporaryHome home;
    if (juce::String (c.scale).isNotEmpty())
        rememberScale (home, c.scale);

    juce::String error;
    auto plugin = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Not the framework's generic parameter editor, which a host would show without a window of its own.
        EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);

        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);

        // A loaded machine may take a while to map and paint the window: wait for the picture, not a time.
        juce::Image image;
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        do
        {
            pump (100);
            image = grabWindow (*editor);
        } while (image.isValid() && distinctColours (image) <= 50 && juce::Time::getMillisecondCounter() < end);

        ASSERT_TRUE (image.isValid()) << "the screen must hold the whole window (scripts/test.sh starts a large enough one)";
        save (image, c.file);
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_GT (distinctColours (image), 50);

        // Host order: the plug-in's view goes while the window it lives in still exists.
        editor.reset();
    }

    // Opening did not save the scale it opened at.
    EXPECT_EQ (home.settingsFile().existsAsFile(), juce::String (c.scale).isNotEmpty());
    plugin.reset();
}

INSTANTIATE_TEST_SUITE_P (Scales,
    HostedEditor,
    testing::Values (WindowCase { "", 960, 600, "hosted-1x.png" }, WindowCase { "2.0000", 1920, 1200, "hosted-2x.png" }),
    [] (const testing::TestParamInfo<WindowCase>& info)
    { return info.param.width == 960 ? std::string ("DefaultScale") : std::string ("Scale2"); });
