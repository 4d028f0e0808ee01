/*
 * Exercises the making and removal of per-product download folders on the real file system. A
 * fixture points XDG_CACHE_HOME at a temporary folder before each test, so makeDownloadFolder and
 * removeDownloadFolders work below it, and maker() and root() name the two levels between the
 * cache and a download. The tests arrange modes, links or owners first, then read the disk back. A
 * refusal shows as an empty File plus a message.
 */
#include "DownloadFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane::update;

namespace
{
// Uses lstat, so a link is described itself instead of its target. The mask keeps the setuid,
// setgid and sticky bits, so comparing with 0700 also fails when one of those is set. A path that
// cannot be read gives -1, which matches no mode.
int modeOf (const juce::File& f)
{
    struct stat st
    {
    };
    return ::lstat (f.getFullPathName().toRawUTF8(), &st) == 0 ? (int) (st.st_mode & 07777) : -1;
}

/** Points the user's cache folder at a fresh folder for the life of a test. */
class UserCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache = juce::File::createTempFile ("cache");
        ASSERT_TRUE (cache.createDirectory());
        const auto* old = std::getenv ("XDG_CACHE_HOME");
        // An unset variable and one set to nothing differ, so the flag records which it was. The
        // text is copied before setenv runs, because setenv may invalidate the pointer from
        // getenv.
        hadOld = old != nullptr;
        oldValue = old != nullptr ? old : "";
        setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (hadOld)
            setenv ("XDG_CACHE_HOME", oldValue.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CACHE_HOME");
        cache.deleteRecursively();
    }

    juce::File maker() const { return cache.getChildFile ("Orvane"); }
    juce::File root() const { return maker().getChildFile ("Updates"); }

    juce::File cache;
    bool hadOld = false;
    juce::String oldValue;
};

TEST_F (UserCache, MakesPrivateFoldersWithUnpredictableNames)
{
    juce::String error;
    const auto a = makeDownloadFolder ("Keelmark", error);
    const auto b = makeDownloadFolder ("Keelmark", error);

    EXPECT_TRUE (error.isEmpty()) << error;
    ASSERT_TRUE (a.isDirectory());
    ASSERT_TRUE (b.isDirectory());
    EXPECT_NE (a, b);
    EXPECT_EQ (a.getParentDirectory(), root());

    for (const auto& f : { a, b })
    {
        const auto name = f.getFileName();
        EXPECT_TRUE (name.startsWith ("Keelmark-")) << name;
        // The prefix with its dash is 9 characters and 16 hex digits follow, 25 in all.
        EXPECT_EQ (name.length(), 9 + 16) << name;
        EXPECT_TRUE (name.substring (9).containsOnly ("0123456789abcdef")) << name;
        EXPECT_EQ (modeOf (f), 0700);
    }

    // The cache started empty, so the call made both parents as well and has to keep them private
    // too.
    EXPECT_EQ (modeOf (maker()), 0700);
    EXPECT_EQ (modeOf (root()), 0700);
}

TEST_F (UserCache, TightensAFolderOfOursThatOthersCouldRead)
{
    ASSERT_TRUE (root().createDirectory());
    // chmod is not cut down by the umask, so the folder really starts at 0777.
    ASSERT_EQ (::chmod (root().getFullPathName().toRawUTF8(), 0777), 0);

    juce::String error;
    EXPECT_TRUE (makeDownloadFolder ("Keelmark", error).isDirectory()) << error;
    EXPECT_EQ (modeOf (root()), 0700);
}

TEST_F (UserCache, RefusesALinkPlantedOnTheWay)
{
    const auto elsewhere = cache.getChildFile ("elsewhere");

    for (const auto& planted : { root(), maker() })
    {
        SCOPED_TRACE (planted.getFullPathName());
        // The first round leaves a link inside a real maker() folder, which has to go before
        // maker() can itself become the link.
        maker().deleteRecursively();
        elsewhere.deleteRecursively();
        ASSERT_TRUE (elsewhere.createDirectory());
        ASSERT_TRUE (planted.getParentDirectory().createDirectory());
        ASSERT_TRUE (elsewhere.createSymbolicLink (planted, true));

        juce::String error;
        EXPECT_EQ (makeDownloadFolder ("Keelmark", error), juce::File());
        EXPECT_EQ (error, planted.getFullPathName() + " is not a folder of this user's");
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        // A chmod through the link would show here as 0700. The expected 0755 is what a new folder
        // gets under a umask of 022.
        EXPECT_EQ (modeOf (elsewhere) & 0777, 0755);
    }
}

TEST_F (UserCache, RefusesAFolderSomeoneElseOwns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can give a folder to someone else";

    ASSERT_TRUE (root().createDirectory());
    ASSERT_EQ (::chown (root().getFullPathName().toRawUTF8(), 65534, 65534), 0);
    // With 0777 the mode bars nobody, which leaves ownership as the reason to refuse.
    ASSERT_EQ (::chmod (root().getFullPathName().toRawUTF8(), 0777), 0);

    juce::String error;
    EXPECT_EQ (makeDownloadFolder ("Keelmark", error), juce::File());
    EXPECT_EQ (error, root().getFullPathName() + " is not a folder of this user's");
    EXPECT_EQ (root().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (modeOf (root()), 0777);
}

TEST_F (UserCache, RefusesProductKeysThatNameOtherFolders)
{
    for (auto* product : { "", "..", "a/b", "../x" })
    {
        juce::String error;
        EXPECT_EQ (makeDownloadFolder (product, error), juce::File()) << product;
        EXPECT_FALSE (error.isEmpty());
    }
}

TEST_F (UserCache, RemovesEarlierDownloadsOfTheProductOnly)
{
    juce::String error;
    const auto first = makeDownloadFolder ("Keelmark", error);
    const auto second = makeDownloadFolder ("Keelmark", error);
    const auto other = makeDownloadFolder ("Other", error);
    ASSERT_TRUE (first.getChildFile ("Keelmark-1.1.0-linux-x64.tar.gz").replaceWithText ("x"));
    ASSERT_TRUE (other.getChildFile ("keep").replaceWithText ("x"));

    const auto elsewhere = cache.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (elsewhere.getChildFile ("keep").replaceWithText ("x"));
    // The link carries the product's prefix, so removal has to delete the link itself without
    // emptying the folder it points to.
    const auto link = root().getChildFile ("Keelmark-link");
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));

    removeDownloadFolders ("Keelmark");

    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_TRUE (other.getChildFile ("keep").existsAsFile());
    EXPECT_TRUE (elsewhere.getChildFile ("keep").existsAsFile());
}
} // namespace
