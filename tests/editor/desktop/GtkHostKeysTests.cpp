#include "editor/EmbeddedHostFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// After the framework's and the fixture's headers: GDK brings Xlib and its macros with it.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace
{
/** The window inside a GTK 3 host's window, a knob clicked. GTK reads its keys through the X input
    extension and selects no core key events, so it hears a passed key only when the key is sent to
    the client that made its window. */
class RealInputGtkHostKeys : public EmbeddedHostFixture
{
protected:
    RealInputGtkHostKeys() { coreHostWindow = false; }

    void SetUp() override
    {
        EmbeddedHostFixture::SetUp();
        if (HasFatalFailure())
            return;

        ASSERT_TRUE (gtkStarted()) << "GTK could not open the display";

        // GTK's loop runs while the real input waits, as a host's does beside the framework's: it
        // answers the window manager's focus message of a click before the click ends.
        input.runAlongside ([]
            {
                pumpGtk();
                gdk_display_sync (gdk_display_get_default());
            });

        gtkWindow = gtk_window_new (GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size (GTK_WINDOW (gtkWindow), 960, 600);
        g_signal_connect (gtkWindow, "key-press-event", G_CALLBACK (&RealInputGtkHostKeys::keyArrived), &heard);
        g_signal_connect (gtkWindow, "key-release-event", G_CALLBACK (&RealInputGtkHostKeys::keyArrived), &heard);
        gtk_widget_show (gtkWindow);

        hostFrame = gdk_x11_window_get_xid (gtk_widget_get_window (gtkWindow));
        ASSERT_TRUE (pumpBothUntil ([&]
            { return gtk_widget_get_mapped (gtkWindow) && viewable (hostFrame); }))
            << "the GTK window never showed";

        // The kind of host this is about: no client takes core key events on its window.
        XWindowAttributes attributes {};
        ASSERT_NE (XGetWindowAttributes (host, hostFrame, &attributes), 0);
        ASSERT_EQ (attributes.all_event_masks & (KeyPressMask | KeyReleaseMask), 0)
            << "GTK selects core key events here, so this host is no different from the plain one";
    }

    void TearDown() override
    {
        // The view leaves the GTK window before the window goes.
        EmbeddedHostFixture::TearDown();
        if (gtkWindow != nullptr)
        {
            gtk_widget_destroy (gtkWindow);
            pumpGtk();
        }
    }

    /** GTK opens its own connection to the display once for the process. */
    static bool gtkStarted()
    {
        static const bool started = []
        {
            // Keeps GTK off the accessibility bus, which the test display does not have.
            setenv ("NO_AT_BRIDGE", "1", 1);
            return gtk_init_check (nullptr, nullptr) != FALSE;
        }();
        return started;
    }

    static gboolean keyArrived (GtkWidget*, GdkEventKey* key, gpointer heardKeys)
    {
        const auto* name = gdk_keyval_name (key->keyval);
        static_cast<std::vector<std::string>*> (heardKeys)->push_back (std::string (key->type == GDK_KEY_PRESS ? "press " : "release ") + (name != nullptr ? name : "?"));
        return FALSE;
    }

    /** Lets GTK handle what its connection has received. */
    static void pumpGtk()
    {
        for (int i = 0; i < 1000 && g_main_context_iteration (nullptr, FALSE); ++i)
        {
        }
    }

    /** Runs both message loops, the framework's and GTK's, until the condition holds (30 s at most). */
    template <typename Condition>
    bool pumpBothUntil (Condition condition)
    {
        return pumpUntil ([&]
            {
                pumpGtk();
                return condition(); },
            30000);
    }

    /** What GTK's key handlers heard of one press: everything up to the closing F12 (which nothing
        of the window uses, so it goes on to the host after the keys before it), once its release has
        come too. */
    std::vector<std::string> heardThroughTheEndOfThePress()
    {
        EXPECT_TRUE (pumpBothUntil ([&]
            { return std::find (heard.begin(), heard.end(), "release F12") != heard.end(); }))
            << "the closing F12 never reached the GTK window's key handlers";
        return { heard.begin(), std::find (heard.begin(), heard.end(), "press F12") };
    }

    GtkWidget* gtkWindow = nullptr;
    std::vector<std::string> heard; // "press space", "release space"... in the order GTK heard them
};

struct GtkKeyCase
{
    const char* what;
    const char* key;
    std::vector<const char*> modifiers;
    std::vector<std::string> heard; // GDK's key names
    bool delayChanges;
};
} // namespace

TEST_F (RealInputGtkHostKeys, KeysTheWindowDoesNotUseReachTheGtkWindowsKeyHandlersOnce)
{
    openEmbedded();

    const GtkKeyCase cases[] {
        { "Space (the host's transport)", "space", {}, { "press space", "release space" }, false },
        { "F5", "F5", {}, { "press F5", "release F5" }, false },
        { "Play (media)", "XF86AudioPlay", {}, { "press AudioPlay", "release AudioPlay" }, false },
        { "Up on the focused knob", "Up", {}, {}, true },
        // The modifier goes on as it comes; the shortcut stays with the window and undoes the Up.
        { "Ctrl+Z", "z", { "Control_L" }, { "press Control_L", "release Control_L" }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        focusKnob ("delay");
        pumpGtk();
        heard.clear();
        const auto delay = real ("delay");

        ASSERT_TRUE (input.pressWith (c.key, c.modifiers));
        EXPECT_EQ (heardThroughTheEndOfThePress(), c.heard);
        EXPECT_EQ (real ("delay") != delay, c.delayChanges);
    }
}
