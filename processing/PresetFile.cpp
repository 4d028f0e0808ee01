/*
 * Moves user presets between the processor and files on disk, and words each failure as a sentence
 * for the user. Saving settles the file name, asks the processor for its state as XML, stamps it
 * with product attributes and writes it. Loading runs check first, which goes from cheap tests to
 * costly ones (extension, existence, size, XML, product, settings), and hands the document to the
 * processor only if all of them pass. The processor then makes its own test before it changes a
 * parameter.
 */
#include "PresetFile.h"

#include "PluginProcessor.h"
#include "UntrustedXml.h"

namespace
{
    juce::String quoted (const juce::File& file)
    {
        return "\"" + file.getFileName() + "\"";
    }

    // Looks at the characters only and does not parse: "1.5e-3" passes, while "nan", "inf" and
    // blank text do not.
    bool isCountableNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE");
    }

    // One parameter with an id and a numeric value is enough; a preset need not list them all.
    bool hasSettings (const juce::XmlElement& root)
    {
        // Tags compared exactly: the framework's tag lookups ignore case, loading does not.
        for (auto* param : root.getChildIterator())
            if (param->getTagName() == "PARAM" && param->getStringAttribute ("id").isNotEmpty()
                && param->hasAttribute ("value") && isCountableNumber (param->getStringAttribute ("value")))
                return true;

        return false;
    }

    // Parses only a document that ends where its root ends: a cut-off file can still parse.
    std::unique_ptr<juce::XmlElement> parseComplete (const juce::String& text)
    {
        auto root = dova::parseUntrustedXml (text);

        if (root == nullptr)
            return {};

        // Trailing white space is allowed, but any other text after the root's end makes the
        // document count as incomplete.
        const auto end = text.trimEnd();

        if (end.endsWith ("</" + root->getTagName() + ">"))
            return root;

        // A root that closes itself has no end tag. The test for children matters, because a file
        // cut off right after a self-closed PARAM also ends in "/>".
        if (root->getFirstChildElement() == nullptr && end.endsWith ("/>"))
            return root;

        return {};
    }
}

juce::File DovaPresetFile::defaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Orvane")
        .getChildFile ("Keelmark")
        .getChildFile ("Presets");
}

juce::File DovaPresetFile::ensureDefaultFolder()
{
    const auto folder = defaultFolder();

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

bool DovaPresetFile::hasPresetExtension (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (extension);
}

juce::File DovaPresetFile::withExtension (const juce::File& file)
{
    // An empty path stays empty instead of becoming a file named only by its extension; save tests
    // for this.
    if (file == juce::File())
        return {};

    if (hasPresetExtension (file))
        return file;

    // Only a short run of letters is taken for a file type the user typed ("take.wav"); a suffix
    // with a digit ("Kick.v2", "Lead take.01") is a version or take number and stays in the name,
    // so two such presets never end up as the same file.
    const auto ext = file.getFileExtension();
    // The length includes the dot, so one to fifteen letters count as a file type. "take.wav"
    // becomes "take.keelmarkpreset", while "Kick.v2" becomes "Kick.v2.keelmarkpreset".
    const auto plain = ext.length() >= 2 && ext.length() <= 16
                       && ext.substring (1).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto base = plain ? file.getFileNameWithoutExtension() : file.getFileName();

    return file.getSiblingFile (base + extension);
}

bool DovaPresetFile::replacesAnotherFile (const juce::File& chosen)
{
    const auto written = withExtension (chosen);
    // Choosing "Kick" when "Kick.keelmarkpreset" exists gives true. Choosing that full name gives
    // false, since nothing is changed about it.
    return written != chosen && written.exists();
}

juce::String DovaPresetFile::suggestedFileName (const juce::String& presetName)
{
    // Drops the category of a factory name: "Bass / DI to Amp" is proposed as "DI to Amp".
    auto name = presetName.contains (" / ") ? presetName.fromLastOccurrenceOf (" / ", false, false) : presetName;
    name = juce::File::createLegalFileName (name.trim());
    // A name with nothing left after trimming and removing illegal characters falls back to a
    // fixed one.
    return name.isEmpty() ? juce::String (fallbackName) : name;
}

DovaPresetFile::Outcome DovaPresetFile::save (DovaProcessor& processor, const juce::File& file)
{
    Outcome outcome;
    outcome.file = withExtension (file);

    if (outcome.file == juce::File())
    {
        outcome.message = "No file was chosen.";
        return outcome;
    }

    auto xml = processor.userPresetXml();

    if (xml == nullptr)
    {
        outcome.message = "The settings could not be read.";
        return outcome;
    }

    // Taken from the final file, so the stored name matches the one load derives from the file
    // name.
    const auto name = outcome.file.getFileNameWithoutExtension();
    // check reads product and productName back: the first to recognise the preset, the second to
    // name another product in its message.
    xml->setAttribute ("product", productId);
    xml->setAttribute ("productName", productName);
    xml->setAttribute ("presetFormat", 1);
    xml->setAttribute ("presetName", name);

    const auto folder = outcome.file.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        outcome.message = "The folder " + folder.getFullPathName() + " could not be created.";
        return outcome;
    }

    if (! xml->writeTo (outcome.file))
    {
        outcome.message = "The preset could not be written to " + outcome.file.getFullPathName()
                          + ". Check that the folder is not read-only.";
        return outcome;
    }

    // Only after the write has succeeded, so a failed save leaves the previous preset name
    // showing.
    processor.setUserPresetName (name);

    outcome.ok = true;
    return outcome;
}

DovaPresetFile::Outcome DovaPresetFile::check (const juce::File& file, std::unique_ptr<juce::XmlElement>* parsed)
{
    Outcome outcome;
    outcome.file = file;
    const auto name = quoted (file);
    const juce::String product (productName);

    if (! hasPresetExtension (file))
    {
        outcome.message = name + " is not a " + product + " preset. " + product + " presets end in " + extension + ".";
        return outcome;
    }

    if (! file.existsAsFile())
    {
        outcome.message = name + " could not be found.";
        return outcome;
    }

    // Read at most one byte past the limit, so a file that grows after the size check is still refused.
    juce::MemoryBlock data;
    auto size = file.getSize();
    auto readable = true;

    // An empty or oversized file is not opened at all; its size alone decides the message below.
    if (size > 0 && size <= maxFileSize)
    {
        juce::FileInputStream in (file);
        readable = in.openedOk();
        if (readable)
            in.readIntoMemoryBlock (data, (ssize_t) maxFileSize + 1);
        // From here the number of bytes actually read counts, not the size reported earlier.
        size = (juce::int64) data.getSize();
    }

    // A file with contents that cannot be opened is not empty: the user would look for the wrong fault.
    if (readable && (size <= 0 || size > maxFileSize))
    {
        outcome.message = name + " is " + (size <= 0 ? "empty" : "too large to be a preset") + ", so it was not loaded.";
        return outcome;
    }

    const auto text = dova::xmlTextFromBytes (data.getData(), data.getSize());
    // A file that could not be opened also ends up here without a root, and so gets the message
    // about damage.
    auto root = readable && text.has_value() ? parseComplete (*text) : nullptr;

    if (root == nullptr)
    {
        outcome.message = name + " is damaged or incomplete, so it was not loaded.";
        return outcome;
    }

    const auto fileProduct = root->getStringAttribute ("product");

    // The root tag must match exactly, but the product attribute may be missing: only one that
    // names something else is refused.
    if (root->getTagName() != productId || (fileProduct.isNotEmpty() && fileProduct != productId))
    {
        // Prefers the readable product name, then the product id; with neither, the message says
        // only that this is not a preset of this plug-in.
        const auto found = root->hasAttribute ("productName") ? root->getStringAttribute ("productName") : fileProduct;
        outcome.message = name + " is " + (found.isNotEmpty() ? "a preset for " + found : "not a " + product + " preset")
                          + ", so it was not loaded.";
        return outcome;
    }

    if (! hasSettings (*root))
    {
        outcome.message = name + " has no " + product + " settings in it, so it was not loaded.";
        return outcome;
    }

    outcome.ok = true;

    // Handed over only on success; after a failure the caller's pointer is untouched.
    if (parsed != nullptr)
        *parsed = std::move (root);

    return outcome;
}

DovaPresetFile::Outcome DovaPresetFile::load (DovaProcessor& processor, const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> document;
    auto outcome = check (file, &document);

    if (! outcome.ok)
        return outcome;

    // The processor can still refuse the document by its own test, so the ok from check has to be
    // taken back.
    if (! processor.loadUserPresetState (*document, file.getFileNameWithoutExtension()))
    {
        outcome.ok = false;
        outcome.message = quoted (file) + " is not a " + juce::String (productName) + " preset, so it was not loaded.";
    }

    return outcome;
}
