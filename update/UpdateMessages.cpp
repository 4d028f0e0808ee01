/*
 * Builds the card's failure sentences by joining a step's error text to fixed wording. An error
 * that opens a sentence goes through sentenceStart, which capitalises it unless its first word is
 * a name; an error put in brackets stays as it came. Nothing is stored, so the functions can be
 * called in any order.
 */
#include "UpdateMessages.h"

namespace orvane::update::messages
{
namespace
{
    // `word` must not be empty: the first scan starts one character in and would step past the
    // terminator. The caller ensures this, as its word begins with a lower-case letter.
    bool isNameOrProgram (const juce::String& word)
    {
        for (auto p = word.getCharPointer() + 1; ! p.isEmpty(); ++p)
            if (juce::CharacterFunctions::isUpperCase (*p))
                return true;

        for (auto p = word.getCharPointer(); ! p.isEmpty(); ++p)
            if (! juce::CharacterFunctions::isLetter (*p) && *p != '\'')
                return true;

        return false;
    }
} // namespace

juce::String sentenceStart (const juce::String& text)
{
    if (text.isEmpty() || ! juce::CharacterFunctions::isLowerCase (text[0]))
        return text;

    // Punctuation that ends the first word ("cancelled." or "open,") is not part of it.
    const auto word = text.initialSectionNotContaining (" \t\r\n").trimCharactersAtEnd (".,;:!?)");

    // "timed out" gives the word "timed" and becomes "Timed out"; "xdg-open failed" stays as it
    // is, because of the hyphen.
    if (isNameOrProgram (word))
        return text;

    return juce::String::charToString (juce::CharacterFunctions::toUpperCase (text[0])) + text.substring (1);
}

juce::String listNotFetched (const juce::String& error)
{
    const juce::String advice (
        ". Check your internet connection and try again, or get the latest version from the download page.");

    // "No answer from the update server (the update server answered 404)" would say it twice, and
    // wrongly: the server's own words say best what happened.
    if (error.containsIgnoreCase ("the update server"))
        return sentenceStart (error) + advice;

    return "No answer from the update server (" + error + ")" + advice;
}

juce::String listRefused (const juce::String& reason)
{
    return "The update information could not be verified (" + reason
           + "), so nothing was downloaded. Please get the latest version from the download page.";
}

juce::String downloadFailed (const juce::String& error)
{
    return "The update could not be downloaded (" + error
           + "). Nothing was installed. Try again, or get the installer from the download page.";
}

juce::String installerNotStarted (const juce::String& error, const juce::String& path)
{
    // The sentence below says the file is saved at `path`, which would be untrue here. The match
    // is on the exact text, so an error worded differently misses this branch.
    if (error == installerGone)
        return installerMissing (path);

    return sentenceStart (error) + ". It is saved at " + path
           + " -- you can open it from there, or get it from the download page.";
}

juce::String installerMissing (const juce::String& path)
{
    return sentenceStart (installerGone) + " (" + path
           + "). Try again, or get the installer from the download page.";
}
} // namespace orvane::update::messages
