#include "DownloadFolder.h"

#include "Sodium.h"

#if ! JUCE_WINDOWS
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace orvane::update
{
namespace
{
    bool productKeyUsable (const juce::String& product)
    {
        return product.isNotEmpty() && ! product.containsAnyOf ("/\\:*?\"<>|") && product != "." && product != "..";
    }

#if JUCE_LINUX || JUCE_BSD
    /** Makes one level of the private folder (or accepts it as it is when it is ours), mode 0700. */
    bool privateFolder (const juce::File& folder, juce::String& error)
    {
        const auto path = folder.getFullPathName();

        if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        {
            error = "could not create " + path;
            return false;
        }

        // Opened without following a link, then checked on what was opened, so nothing can be swapped
        // in between.
        const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

        if (fd < 0)
        {
            error = path + " is not a folder of this user's";
            return false;
        }

        struct stat st
        {
        };
        auto ok = ::fstat (fd, &st) == 0 && S_ISDIR (st.st_mode) && st.st_uid == ::geteuid();

        if (ok && (st.st_mode & 077) != 0)
            ok = ::fchmod (fd, 0700) == 0;

        ::close (fd);

        if (! ok)
            error = path + " is not a folder of this user's";

        return ok;
    }
#endif
} // namespace

juce::File downloadRoot (juce::String& error)
{
#if JUCE_LINUX || JUCE_BSD
    // The temporary folder is shared by every user here; the cache folder is the user's own.
    juce::File cache;
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});

    if (juce::File::isAbsolutePath (xdg))
        cache = juce::File (xdg);
    else
        cache = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");

    if (! cache.isDirectory() && ! cache.createDirectory())
    {
        error = "could not create " + cache.getFullPathName();
        return {};
    }

    const auto maker = cache.getChildFile ("Orvane");
    const auto root = maker.getChildFile ("Updates");

    if (! privateFolder (maker, error) || ! privateFolder (root, error))
        return {};

    return root;
#else
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Orvane Updates");
    if (! root.isDirectory() && ! root.createDirectory())
    {
        error = "could not create " + root.getFullPathName();
        return {};
    }
    return root;
#endif
}

juce::File makeDownloadFolder (const juce::String& product, juce::String& error)
{
    if (! productKeyUsable (product))
    {
        error = "the product key cannot name a folder";
        return {};
    }

    const auto root = downloadRoot (error);

    if (root == juce::File())
        return {};

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        unsigned char random[8];
        sodium::randomBytes (random, sizeof (random));
        const auto folder = root.getChildFile (product + "-" + juce::String::toHexString (random, 8, 0));

#if JUCE_WINDOWS
        if (! folder.exists() && folder.createDirectory().wasOk())
            return folder;
#else
        // mkdir fails on anything already there, links included: the folder is new and ours.
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
            return folder;

        if (errno != EEXIST)
            break;
#endif
    }

    error = "could not create a folder in " + root.getFullPathName();
    return {};
}

void removeDownloadFolders (const juce::String& product)
{
    if (! productKeyUsable (product))
        return;

    juce::String error;
    const auto root = downloadRoot (error);

    if (root == juce::File())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (root, false, product + "-*", juce::File::findFilesAndDirectories))
    {
        const auto f = entry.getFile();

        if (f.isSymbolicLink() || ! f.isDirectory())
        {
            f.deleteFile();
            continue;
        }

        // A folder whose lock file cannot be opened may still be someone's download: it stays.
        if (const auto attempt = DownloadClaim::on (f); attempt.claim != nullptr)
            attempt.claim->removeFolder();
    }
}

std::unique_ptr<DownloadClaim> makeClaimedDownloadFolder (const juce::String& product, juce::String& error)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto folder = makeDownloadFolder (product, error);

        if (folder == juce::File())
            return nullptr;

        auto claimed = DownloadClaim::on (folder);

        if (claimed.claim != nullptr)
            return std::move (claimed.claim);

        // A folder this new is held or taken only by another instance's removal, which deletes it
        // anyway; a failed one is ours. Either way no folder of this attempt is left behind.
        folder.deleteRecursively (false);

        if (claimed.outcome == DownloadClaim::Outcome::failed)
        {
            error = claimed.error;
            return nullptr;
        }
    }

    error = "could not keep a folder for the download";
    return nullptr;
}
} // namespace orvane::update
