#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
/** One symbol the bundle defines in its dynamic symbol table, with nm's letter for its kind. */
struct DefinedSymbol
{
    juce::String name;
    juce::String kind;
};

/** The symbols the bundle defines for the loader, read by binutils' nm as `nm -D --defined-only`
    reads them; an empty list with the reason when nm cannot read them. */
std::vector<DefinedSymbol> definedSymbols (juce::String& error)
{
    juce::ChildProcess nm;
    if (! nm.start (juce::StringArray { "nm", "-D", "--defined-only", "--format=posix", KEELMARK_VST3_BINARY },
            juce::ChildProcess::wantStdOut))
    {
        error = "nm (binutils) could not be started";
        return {};
    }

    const auto output = nm.readAllProcessOutput();
    nm.waitForProcessToFinish (-1);
    if (const auto code = nm.getExitCode(); code != 0)
    {
        error = "nm ended with " + juce::String (code);
        return {};
    }

    // Each line: name, kind, value, size. A versioned name would carry "@VERSION".
    std::vector<DefinedSymbol> symbols;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");
        if (fields.size() >= 2)
            symbols.push_back ({ fields[0].upToFirstOccurrenceOf ("@", false, false), fields[1] });
    }
    return symbols;
}
} // namespace

// A host loads every plug-in into one process: a symbol the bundle exports can bind to one of the same
// name in the host, in another plug-in or in another installed version of this one, and a unique
// symbol ('u') makes the C library keep the module loaded for good, whatever the host does. The
// bundle exports the entry points a Linux host looks up and nothing else.
TEST (HostExports, TheBundleDefinesNoSymbolButItsEntryPoints)
{
    const juce::StringArray entryPoints { "GetPluginFactory", "ModuleEntry", "ModuleExit" };

    juce::String error;
    const auto symbols = definedSymbols (error);
    ASSERT_TRUE (error.isEmpty()) << error;

    juce::StringArray names, others, unique;
    for (const auto& symbol : symbols)
    {
        names.add (symbol.name);
        if (! entryPoints.contains (symbol.name))
            others.add (symbol.name + " (" + symbol.kind + ")");
        if (symbol.kind == "u")
            unique.add (symbol.name);
    }

    for (const auto& entry : entryPoints)
        EXPECT_TRUE (names.contains (entry)) << entry << " is not exported";

    EXPECT_TRUE (unique.isEmpty()) << unique.size() << " unique symbols pin the module: "
                                   << unique.joinIntoString (", ");

    constexpr int shown = 20;
    EXPECT_TRUE (others.isEmpty()) << others.size() << " symbols besides the entry points, among them: "
                                   << juce::StringArray (others.begin(), juce::jmin (shown, others.size()))
                                          .joinIntoString (", ");
}
