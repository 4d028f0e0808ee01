#include "HostedPlugin.h"
#include "WindowGrab.h"
#include "support/FreshProcess.h"
#include "support/TemporaryHome.h"

#include <set>

#include <dlfcn.h>

#include "editor/desktop/HostErrors.h"

namespace
{
/** Processes the test runs in, one after the other: how the host's traps fall around the plug-in's
    start differs from run to run. */
constexpr int freshRuns = 6;

/** Whether the bundle's code is still in the process. */
bool bundleLoaded()
{
    auto* handle = dlopen (KEELMARK_VST3_BINARY, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose (handle);
    return true;
}
} // namespace

// A GTK host's thread traps its own X errors all along, from before the plug-in is loaded, while the
// plug-in's window system starts (and with it the framework's test that swaps the process's error
// handler), until after the host has unloaded the plug-in. Whatever handler is left installed then
// must still be code in the process: the host's next X error calls it.
TEST (HostUnload, AHostThatTrappedErrorsAllAlongLivesOnAfterUnloadingThePlugIn)
{
    if (! freshprocess::inside())
    {
        freshprocess::runSeveral (freshRuns);
        return;
    }

    TemporaryHome home;
    ASSERT_FALSE (bundleLoaded());

    // The host's own window system is up before its thread starts trapping, as in a running host.
    juce::Desktop::getInstance().getDisplays();
    auto* host = XOpenDisplay (nullptr);
    ASSERT_NE (host, nullptr);
    XSetErrorHandler (hosterrors::handler);
    const auto gone = hosterrors::goneWindow (host);

    hosterrors::TrappingThread gtkThread (gone, 1, true);
    ASSERT_TRUE (gtkThread.waitForMore (100)) << "the host's thread never got going";

    {
        juce::String error;
        auto plugin = HostedPlugin::create (48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // The plug-in's window system has started once its window shows its picture: many colours.
        const auto drawn = [&]
        {
            const auto image = grabWindow (*editor);
            std::set<juce::uint32> colours;
            for (int y = 0; y < image.getHeight(); y += 7)
                for (int x = 0; x < image.getWidth(); x += 7)
                    colours.insert (image.getPixelAt (x, y).getARGB());
            return colours.size() > 50;
        };
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        while (! drawn() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (drawn()) << "the plug-in's window never showed";

        editor.reset();
        plugin.reset();
    }
    ASSERT_TRUE (gtkThread.waitForMore (100)) << "the host's thread stopped trapping";

    // The host lets go of the plug-in: its module's exit runs and the host closes its handle.
    juce::DeletedAtShutdown::deleteAll();
    ASSERT_TRUE (gtkThread.waitForMore (100)) << "the host's thread stopped trapping";
    gtkThread.stop();

    EXPECT_TRUE (bundleLoaded()) << "the plug-in's code left the process with the host's unload";

    // An error of the host's own request reaches whatever handler is installed now.
    XMapWindow (host, gone);
    XSync (host, False);
    XCloseDisplay (host);
}
