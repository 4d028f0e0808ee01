/*
 * Tests the sentences a user reads when an update step fails. Lists of step errors go through the
 * matching message function, and repeatedPhrase then looks for three running words said twice, as
 * happens when a sentence wraps an error that already says the same thing. Two further tables pin
 * exact sentences and the rule for capitalising a first word. The constants are initialised in the
 * order they are written, so folder has to stay above path and the lists built from it.
 */
#include "UpdateMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace orvane::update;

namespace
{
// Paths are split into words like other text, so a sentence that gave this folder twice would
// count as repeating itself.
const juce::String folder ("/home/user/.cache/Orvane/Updates/Keelmark-0123456789abcdef");
const juce::String path (folder + "/Keelmark-1.1.0-linux-x64.tar.gz");

/** What each step that can fail gives as its error: fetching the list, reading it, downloading the
    installer (into its own folder) and starting it. */
const juce::StringArray fetchErrors {
    "cancelled",
    "no answer from the update server (are you online?)",
    "the update server answered 404",
    "the update server answered 302",
    "the update server's reply stopped part way",
    "the reply was too large",
    "the update address is not https",
};

// These land inside the sentence "The update information could not be verified (...)". A new
// reason containing "could not be" would therefore be reported as a repeat, unless listRefused
// words that case differently.
const juce::StringArray listReasons {
    "not a Orvane update manifest",
    "the update list is not signed",
    "the update list's payload is not base64",
    "the update list's signature is malformed",
    "the update list's signature does not verify",
    "unknown update list schema",
    "the update list names no download hosts",
    "the update list has no products",
    "Keelmark: no name or version",
    "Keelmark: the page is not https",
    "Keelmark: no platforms",
    "Keelmark linux-x64: the installer is not https on an allowed host",
    "Keelmark linux-x64: no size",
    "Keelmark linux-x64: no sha256",
    "Keelmark linux-x64: min_os is not a version",
};

// "could not write" may follow "The update could not be downloaded" because the two share only two
// running words; the third word differs.
const juce::StringArray downloadErrors {
    "cancelled",
    "no answer from the update server (are you online?)",
    "the update server answered 404",
    "could not write to " + folder,
    "the download is larger than the update list says",
    "could not write the download (is the disk full?)",
    "the download stopped part way (1000 of 2000 bytes)",
    "the product key cannot name a folder",
    "could not create /home/user/.cache",
    "/home/user/.cache/Orvane is not a folder of this user's",
    "could not create a folder in /home/user/.cache/Orvane/Updates",
    "could not keep a folder for the download",
    "could not mark the download folder " + folder + " as in use: permission denied",
    "could not mark the download folder " + folder + " as in use: input/output error",
};

// installerGone comes from the messages themselves, so the test follows a change to its wording.
// In the exit code case "open it" occurs twice in the finished sentence, but as "open it (it" and
// "open it from", which are different phrases.
const juce::StringArray startErrors {
    "macOS would not open the installer",
    "Windows would not start the installer",
    messages::installerGone,
    "the installer's folder did not open: xdg-open was not found, so nothing could be opened",
    "the installer's folder did not open: xdg-open could not be started",
    "the installer's folder did not open: xdg-open could not open it (it ended with exit code 4)",
    "the installer's folder did not open: xdg-open could not open it (it ended with a signal)",
};

/** The first run of three words (letters and digits, any case) that appears twice; empty if none. */
juce::String repeatedPhrase (const juce::String& text)
{
    juce::StringArray words;
    juce::String word;
    const auto lower = text.toLowerCase();

    // The loop has no end condition because the terminator still has work to do: it closes the
    // last word before the break below. A test for the end up here would lose a word that runs up
    // to the end of the text.
    for (auto p = lower.getCharPointer();; ++p)
    {
        // Anything else separates words, so "server's" gives "server" and "s", and "xdg-open"
        // gives "xdg" and "open".
        if (! p.isEmpty() && juce::CharacterFunctions::isLetterOrDigit (*p))
        {
            word += juce::String::charToString (*p);
            continue;
        }

        // Several separators in a row, such as the two spaces in "Update  server", reach this with
        // an empty word, which must not be stored or it would break up a phrase.
        if (word.isNotEmpty())
            words.add (word);
        word.clear();

        if (p.isEmpty())
            break;
    }

    std::map<juce::String, int> seen;

    // Phrases overlap, each starting one word after the last. With fewer than three words the loop
    // does not run and the result is empty.
    for (int i = 0; i + 2 < words.size(); ++i)
    {
        const auto phrase = words[i] + " " + words[i + 1] + " " + words[i + 2];
        // The operator creates a missing count as zero, so the first sighting gives 1 and the
        // second gives 2. The phrase returned is the one whose second occurrence comes first, in
        // lower case.
        if (++seen[phrase] == 2)
            return phrase;
    }

    return {};
}

const juce::String checkAgain (". Check your internet connection and try again, or get the latest version from the download page.");
} // namespace

TEST (UpdateMessages, TheCheckFindsARepeatedPhrase)
{
    // The words run no, answer, from, the, update, server, no, answer, from. The seventh phrase is
    // the first to match an earlier one, so the longer repeat is reported by its opening three
    // words.
    EXPECT_EQ (repeatedPhrase ("No answer from the update server (no answer from the update server (are you online?))."),
        "no answer from");
    EXPECT_EQ (repeatedPhrase ("The update server: the Update  server's reply"), "the update server");
    // Only "the update" comes twice here; two words are not enough to count.
    EXPECT_EQ (repeatedPhrase ("the update list, the update server"), juce::String());
}

TEST (UpdateMessages, NoErrorMakesItsSentenceSayAPhraseTwice)
{
    struct Case
    {
        const char* name;
        // Takes the error alone so that one loop can serve all the steps. installerNotStarted also
        // needs the path, which is why its row wraps it in a lambda.
        std::function<juce::String (const juce::String&)> sentence;
        juce::StringArray errors;
    };

    const std::vector<Case> cases {
        { "list not fetched", messages::listNotFetched, fetchErrors },
        { "list refused", messages::listRefused, listReasons },
        { "download failed", messages::downloadFailed, downloadErrors },
        { "installer not started", [] (const juce::String& e)
            { return messages::installerNotStarted (e, path); },
            startErrors },
    };

    for (const auto& k : cases)
        for (const auto& error : k.errors)
        {
            const auto text = k.sentence (error);
            EXPECT_EQ (repeatedPhrase (text), juce::String()) << k.name << ": " << text;
            // macOS is the one accepted lower-case start, since capitalising it would misspell the
            // name. An empty sentence fails as well, as its first character is the terminator.
            EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (text[0]) || text.startsWith ("macOS")) << text;
        }
}

TEST (UpdateMessages, SentencesThatWouldRepeatTheErrorUseItsWordsOnce)
{
    struct Case
    {
        juce::String text, expected;
    };

    // The expected text is written out in full, so a change of wording in the messages has to be
    // made here too. The first rows hold errors that replace the usual opening: "the update server
    // answered 404" becomes the sentence itself instead of sitting in brackets after "No answer
    // from the update server".
    const std::vector<Case> cases {
        { messages::listNotFetched ("no answer from the update server (are you online?)"),
            "No answer from the update server (are you online?)" + checkAgain },
        { messages::listNotFetched ("the update server answered 404"), "The update server answered 404" + checkAgain },
        { messages::listNotFetched ("the update server's reply stopped part way"),
            "The update server's reply stopped part way" + checkAgain },
        // An installer that has gone is not "saved at" its old place.
        { messages::installerNotStarted (messages::installerGone, path),
            "The installer is no longer where it was saved (" + path
                + "). Try again, or get the installer from the download page." },
        // The rest stand as they were.
        { messages::listNotFetched ("the reply was too large"), "No answer from the update server (the reply was too large)" + checkAgain },
        { messages::listNotFetched ("the update address is not https"),
            "No answer from the update server (the update address is not https)" + checkAgain },
        { messages::listRefused ("the update list is not signed"),
            "The update information could not be verified (the update list is not signed), so nothing was downloaded. "
            "Please get the latest version from the download page." },
        { messages::downloadFailed ("no answer from the update server (are you online?)"),
            "The update could not be downloaded (no answer from the update server (are you online?)). Nothing was "
            "installed. Try again, or get the installer from the download page." },
        { messages::installerNotStarted ("macOS would not open the installer", path),
            "macOS would not open the installer. It is saved at " + path
                + " -- you can open it from there, or get it from the download page." },
        { messages::installerNotStarted ("the installer's folder did not open: xdg-open could not be started", path),
            "The installer's folder did not open: xdg-open could not be started. It is saved at " + path
                + " -- you can open it from there, or get it from the download page." },
    };

    for (const auto& k : cases)
        EXPECT_EQ (k.text, k.expected);
}

TEST (UpdateMessages, OnlyAnOrdinaryLowerCaseWordStartsASentenceInCapitals)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };

    // The whole first word decides, not just its first letter. An apostrophe inside it or
    // punctuation after it does no harm, so "don't" and "cancelled." are capitalised, while a
    // capital, digit, hyphen, slash or inner dot leaves the text untouched. That is why
    // "cancelled." changes and "open.exe" does not.
    const std::vector<Case> cases {
        { "the installer is gone", "The installer is gone" },
        { "could not write", "Could not write" },
        { "don't start", "Don't start" },
        { "cancelled", "Cancelled" },
        { "cancelled.", "Cancelled." },
        { "a", "A" },
        // Names keep their letters: a capital after the first one marks them.
        { "macOS would not open the installer", "macOS would not open the installer" },
        { "macOS, oddly, said no", "macOS, oddly, said no" },
        { "iOS would not", "iOS would not" },
        { "iPadOS would not", "iPadOS would not" },
        { "eBay said no", "eBay said no" },
        // Programs and paths: capitalised they would name something else.
        { "xdg-open was not found", "xdg-open was not found" },
        { "xdg-open: not found", "xdg-open: not found" },
        { "/usr/bin/open could not be started", "/usr/bin/open could not be started" },
        { "open.exe failed", "open.exe failed" },
        { "x86 only", "x86 only" },
        // Already a sentence, or nothing to start.
        { "Windows would not start the installer", "Windows would not start the installer" },
        { "404 from the server", "404 from the server" },
        { " leading space", " leading space" },
        { "", "" },
    };

    for (const auto& k : cases)
        EXPECT_EQ (messages::sentenceStart (k.text), juce::String (k.expected)) << k.text;
}
