/*
 * Checks sha256Of against real files in a temporary folder that the fixture makes and deletes
 * around each test. A digest comes back as lower-case hex, and an empty string stands for a result
 * without one: a missing file, a link, a folder, an unreadable file or a stop on request.
 */
#include "AsOrdinaryUser.h"
#include "FileHash.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <sys/stat.h>

using orvane::update::sha256Of;

namespace
{
class FileHash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("hash");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File fileWith (const juce::String& name, const juce::MemoryBlock& content) const
    {
        const auto f = folder.getChildFile (name);
        // replaceWithData deletes the file when given no bytes.
        EXPECT_TRUE (content.isEmpty() ? f.create().wasOk() : f.replaceWithData (content.getData(), content.getSize()));
        return f;
    }

    juce::File folder;
};

TEST_F (FileHash, HashesWholeFilesInLowerCase)
{
    // An empty file has a digest of its own, which keeps it apart from a failure's empty string.
    EXPECT_EQ (sha256Of (fileWith ("empty", {})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ (sha256Of (fileWith ("abc", { "abc", 3 })), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // Several chunks and a partial last one.
    juce::MemoryBlock big (3 * orvane::update::fileHashChunk + 5);
    // 31 is odd, so the low byte passes through all 256 values before it repeats: 7, 38, 69 and so
    // on.
    for (size_t i = 0; i < big.getSize(); ++i)
        big[i] = (char) (i * 31 + 7);
    const auto f = fileWith ("big", big);
    EXPECT_EQ (sha256Of (f), juce::SHA256 (big).toHexString().toLowerCase());
}

TEST_F (FileHash, GivesNothingForWhatCannotBeRead)
{
    const auto real = fileWith ("real", { "abc", 3 });
    const auto link = folder.getChildFile ("link");
    ASSERT_TRUE (real.createSymbolicLink (link, true));

    EXPECT_EQ (sha256Of (folder.getChildFile ("missing")), juce::String());
    EXPECT_EQ (sha256Of (link), juce::String());
    EXPECT_EQ (sha256Of (folder), juce::String());
    EXPECT_EQ (sha256Of (juce::File()), juce::String());
}

TEST_F (FileHash, StopsBetweenChunksWhenAsked)
{
    const auto f = fileWith ("big", juce::MemoryBlock (4 * orvane::update::fileHashChunk, true));
    int asked = 0;

    // The callback answers false, false, true, so hashing stops at the third question with part of
    // the file unread. The count of 3 shows it is not asked again.
    EXPECT_EQ (sha256Of (f, [&]
                   { return ++asked > 2; }),
        juce::String());
    EXPECT_EQ (asked, 3);
}

TEST_F (FileHash, GivesNothingForAFileTheUserCannotRead)
{
    const auto f = fileWith ("secret", { "abc", 3 });
    ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0), 0);
    // The folder is opened up so that the file's own mode of 0 is what bars the reader.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);

    EXPECT_EQ (checkAsOrdinaryUser ([&]
                   { return sha256Of (f).isEmpty(); }),
        0);
}
} // namespace
