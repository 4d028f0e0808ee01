#include "editor/EmbeddedHostFixture.h"
#include "FrameworkConnection.h"
#include "support/ScopedLocale.h"
#include "SpareKey.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <X11/extensions/XTest.h>

namespace
{
/** The first component of that type at or below `root` that shows, or null. */
template <typename Wanted>
Wanted* findShowing (juce::Component& root)
{
    if (auto* found = dynamic_cast<Wanted*> (&root); found != nullptr && found->isShowing())
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findShowing<Wanted> (*child))
            return found;
    return nullptr;
}

/** PATH names an empty folder for as long as the object lives: the framework finds no dialog program
    (zenity, kdialog) of the system's and shows its own, as on a desktop that has neither. */
class NoDialogProgram
{
public:
    explicit NoDialogProgram (const juce::File& emptyFolder)
        : oldPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        emptyFolder.createDirectory();
        ::setenv ("PATH", emptyFolder.getFullPathName().toRawUTF8(), 1);
    }

    ~NoDialogProgram() { ::setenv ("PATH", oldPath.toRawUTF8(), 1); }

private:
    juce::String oldPath;

    JUCE_DECLARE_NON_COPYABLE (NoDialogProgram)
};

/** Where the user types: the name field of the framework's own save dialog (a window of its own),
    or a text field inside the view. */
enum class Field
{
    saveDialog,
    inTheView
};

const char* nameOf (Field field)
{
    return field == Field::saveDialog ? "saveDialog" : "inTheView";
}

void PrintTo (Field field, std::ostream* out)
{
    *out << nameOf (field);
}

/** The window inside a host's window, whose process stays in "C" as a host that never sets its
    locale; the user's locale, which the framework sets around each of its lookups of a key, is the
    first parameter, and the text field the user types into the second. */
class RealInputKeyTextInLocale : public EmbeddedHostFixture,
                                 public ::testing::WithParamInterface<std::tuple<const char*, Field>>
{
protected:
    /** Gives a spare key code these symbols and waits until the framework's connection knows them. */
    std::unique_ptr<SpareKey> spareKey (KeySym lower, KeySym upper)
    {
        auto key = std::make_unique<SpareKey> (host, std::vector<KeySym> { lower, upper });
        EXPECT_NE (key->code, 0) << "the display's keyboard has no empty key code";
        EXPECT_TRUE (pumpUntil ([&]
            { return frameworkconnection::keySymbol (key->code, 0) == lower; },
            30000))
            << "the framework's connection never took the key's symbols in";
        return key;
    }


    /** The text field of the parameter, reached as a user reaches it and clicked into; null when it
        never took the keyboard focus. */
    juce::TextEditor* reachTheField()
    {
        auto* field = std::get<Field> (GetParam()) == Field::saveDialog ? openTheSaveDialog() : &fieldInTheView;
        if (field == nullptr)
            return nullptr;

        if (! input.click (*field) || ! pumpUntil ([&]
                { return field->hasKeyboardFocus (false); },
                30000))
        {
            ADD_FAILURE() << "the text field never took the keyboard focus";
            return nullptr;
        }
        return field;
    }

    /** Opens the save dialog with a click on the window's Save key; its name field, or null. */
    juce::TextEditor* openTheSaveDialog()
    {
        const auto before = desktopWindows();
        {
            const NoDialogProgram noProgram (home.folder.getChildFile ("empty"));
            if (! input.click (*editor->keyNamed ("Save")))
                return nullptr;
        }

        juce::TextEditor* field = nullptr;
        if (! pumpUntil ([&]
                {
                    for (auto* window : newDesktopWindows (before))
                        if (auto* browser = findShowing<juce::FileBrowserComponent> (*window))
                            if ((field = findShowing<juce::TextEditor> (*browser)) != nullptr)
                                return true;
                    return false; },
                30000))
        {
            ADD_FAILURE() << "the framework's save dialog never showed its name field";
            return nullptr;
        }
        return field;
    }

    /** Shows a text field over the window's header, inside the view, when the parameter asks for it. */
    void putAFieldInTheView (TindraEditor& e)
    {
        if (std::get<Field> (GetParam()) != Field::inTheView)
            return;
        fieldInTheView.setBounds (300, 10, 240, 28);
        e.addAndMakeVisible (fieldInTheView);
    }

    juce::TextEditor fieldInTheView;
};

struct TypedCase
{
    const char* what;
    KeySym lower, upper;
    std::vector<const char*> modifiers;
    const char* text; // as UTF-8; empty for none
    bool toTheHostFromTheView; // a key that types nothing goes on to the host, as any unused key
};
} // namespace

TEST_P (RealInputKeyTextInLocale, LettersTypedIntoATextFieldArriveAsTyped)
{
    // Xlib fixes the conversion of the framework's connection at its first lookup, in the locale then
    // set: that lookup has to be this test's. ctest runs every test in a process of its own; by hand,
    // run one at a time.
    const ScopedLocale locale ("C", std::get<const char*> (GetParam()));
    ASSERT_TRUE (locale.isSet());

    const TypedCase cases[] {
        { "é (Latin-1)", XK_eacute, XK_Eacute, {}, "\xc3\xa9", false },
        { "É with Shift", XK_eacute, XK_Eacute, { "Shift_L" }, "\xc3\x89", false },
        { "я (Cyrillic)", XK_Cyrillic_ya, XK_Cyrillic_YA, {}, "\xd1\x8f", false },
        { "Я with Shift", XK_Cyrillic_ya, XK_Cyrillic_YA, { "Shift_L" }, "\xd0\xaf", false },
        { "α (Greek)", XK_Greek_alpha, XK_Greek_ALPHA, {}, "\xce\xb1", false },
        { "ä as a Unicode symbol", 0x010000e4, 0x010000c4, {}, "\xc3\xa4", false },
        { "я with Control types nothing, as in UTF-8", XK_Cyrillic_ya, XK_Cyrillic_YA, { "Control_L" }, "", true },
    };

    putAFieldInTheView (openEmbedded());
    std::vector<std::unique_ptr<SpareKey>> keys;
    for (const auto& c : cases)
    {
        keys.push_back (spareKey (c.lower, c.upper));
        ASSERT_FALSE (HasFailure());
    }

    auto* field = reachTheField();
    ASSERT_NE (field, nullptr);
    // Whatever the field proposes goes, as a user selects it all and deletes it.
    ASSERT_TRUE (input.press ("a", true));
    ASSERT_TRUE (input.press ("BackSpace"));
    ASSERT_EQ (field->getText(), juce::String());

    const auto inTheView = std::get<Field> (GetParam()) == Field::inTheView;
    auto typed = juce::String();
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        hostEvents();
        playKey (host, keys[i]->code, cases[i].modifiers);
        // Keys are handled in order: once the x after it has been, this one has.
        ASSERT_TRUE (input.press ("x"));
        typed << juce::String::fromUTF8 (cases[i].text) << "x";
        EXPECT_EQ (field->getText(), typed);

        // What a field takes stays there; the dialog is a window of its own, apart from the host's.
        const auto events = hostEvents();
        const auto heard = std::count_if (events.begin(), events.end(), [&] (const XEvent& e)
            { return e.type == 2 && e.xkey.window == hostFrame && e.xkey.keycode == keys[i]->code; });
        EXPECT_EQ (heard, inTheView && cases[i].toTheHostFromTheView ? 1 : 0) << "times the key went on to the host";
    }
}

INSTANTIATE_TEST_SUITE_P (, // no prefix: the suite's name keeps it among the real-input suites
                          RealInputKeyTextInLocale,
                          ::testing::Combine (::testing::Values ("C", "C.UTF-8"), ::testing::Values (Field::saveDialog, Field::inTheView)),
                          [] (const ::testing::TestParamInfo<std::tuple<const char*, Field>>& instance)
                          { return localeTestName (std::get<const char*> (instance.param)) + "_" + nameOf (std::get<Field> (instance.param)); });
