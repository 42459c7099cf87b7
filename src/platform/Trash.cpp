/*
 * Moves a file to the desktop's trash, on Linux and BSD by writing the trash folders directly and
 * elsewhere through JUCE. moveToTrash() picks a trash on the file's own file system, because the
 * final step is a rename, which can't cross to another. It uses homeTrash() when the devices match
 * and otherwise a per-user folder at the top found by mountTop(). moveInto() then writes the info
 * record before moving the file, and removes the record if the move fails.
 */
#include "platform/Trash.h"

#include <cstring>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace Trash
{
    // Percent-encodes the UTF-8 bytes for the record's Path line, keeping slashes: "a b" becomes
    // "a%20b" and "é" becomes "%C3%A9".
    juce::String encodePath (const juce::String& path)
    {
        static constexpr char hex[] = "0123456789ABCDEF";
        juce::String result;
        for (auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            // Unsigned, so that bytes from 0x80 up give table indices of 0 to 15 rather than
            // negative ones.
            const auto byte = (unsigned char) *p;
            if (juce::CharacterFunctions::isLetterOrDigit ((char) byte) && byte < 0x80)
                result << (char) byte;
            else if (byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/')
                result << (char) byte;
            else
                result << '%' << hex[byte >> 4] << hex[byte & 15];
        }
        return result;
    }

    juce::File homeTrash()
    {
        const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        // A relative or unset XDG_DATA_HOME is ignored in favour of the default below the home
        // folder.
        const auto base = juce::File::isAbsolutePath (dataHome)
                              ? juce::File (dataHome)
                              : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
        return base.getChildFile ("Trash");
    }

    juce::String displayName()
    {
       #if JUCE_WINDOWS
        return "Recycle Bin";
       #else
        return "Trash";
       #endif
    }

#if JUCE_LINUX || JUCE_BSD
    namespace
    {
        bool lstatPath (const juce::File& file, struct stat& info)
        {
            // lstat does not follow links, so a link counts as itself, even when its target is
            // gone.
            return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
        }

        bool makeFolder (const juce::File& folder)
        {
            if (folder.isDirectory())
                return true;
            // Parents come first, since mkdir makes one level only; the recursion ends at the
            // first folder that exists.
            if (! makeFolder (folder.getParentDirectory()))
                return false;
            // Mode 0700 keeps trashed files private to the user. EEXIST is success because another
            // process may have made the folder since the check above.
            return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST;
        }

        /** The top folder of the file system that holds the folder. */
        juce::File mountTop (juce::File folder, dev_t device)
        {
            for (;;)
            {
                // Climbs while the parent is on the same device. For a disk mounted at
                // /media/disk, a start in /media/disk/a/b ends at /media/disk. The root is its own
                // parent, which stops the climb there.
                const auto parent = folder.getParentDirectory();
                struct stat info {};
                if (parent == folder || ::stat (parent.getFullPathName().toRawUTF8(), &info) != 0 || info.st_dev != device)
                    return folder;
                folder = parent;
            }
        }

        /** Reserves a name in the trash by creating its info record exclusively, then moves
            the file under that name. */
        bool moveInto (const juce::File& trash, const juce::File& file, const juce::String& pathValue)
        {
            const auto files = trash.getChildFile ("files");
            const auto infos = trash.getChildFile ("info");
            if (! makeFolder (files) || ! makeFolder (infos))
                return false;

            const auto stem = file.getFileNameWithoutExtension();
            const auto extension = file.getFileExtension();
            const auto date = juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
            const auto record = "[Trash Info]\nPath=" + pathValue + "\nDeletionDate=" + date + "\n";

            for (int n = 1; n < 10000; ++n)
            {
                // Successive names for "song.txt" are "song.txt", "song.2.txt", "song.3.txt".
                const auto name = n == 1 ? file.getFileName() : stem + "." + juce::String (n) + extension;
                const auto info = infos.getChildFile (name + ".trashinfo");
                // O_EXCL makes the creation atomic: of two processes trying the same name, one
                // gets it and the other moves on to the next number.
                const auto fd = ::open (info.getFullPathName().toRawUTF8(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                if (fd < 0)
                {
                    if (errno == EEXIST)
                        continue;
                    return false;
                }

                const auto* text = record.toRawUTF8();
                const auto size = std::strlen (text);
                const auto written = ::write (fd, text, size);
                ::close (fd);

                struct stat taken {};
                const auto target = files.getChildFile (name);
                // A file may lie in the trash without a record. Rename would silently replace it,
                // so a taken target gives up this name and tries the next.
                if (written != (ssize_t) size || lstatPath (target, taken))
                {
                    ::unlink (info.getFullPathName().toRawUTF8());
                    if (written != (ssize_t) size)
                        return false;
                    continue;
                }

                if (::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
                    return true;

                ::unlink (info.getFullPathName().toRawUTF8());
                // The record was removed first, so the trash lists no file that never arrived.
                return false;
            }

            return false;
        }
    }

    bool moveToTrash (const juce::File& file)
    {
        struct stat fileInfo {};
        // A path with nothing there counts as success, as there is nothing left to move.
        if (! lstatPath (file, fileInfo))
            return true;

        const auto home = homeTrash();
        struct stat trashInfo {};
        if (makeFolder (home) && ::stat (home.getFullPathName().toRawUTF8(), &trashInfo) == 0
            && trashInfo.st_dev == fileInfo.st_dev)
            return moveInto (home, file, encodePath (file.getFullPathName()));

        // Another file system: its own top-level trash, with the path relative to its top.
        const auto top = mountTop (file.getParentDirectory(), fileInfo.st_dev);
        // The user id in the name gives each user a separate trash on a shared disk.
        const auto trash = top.getChildFile (".Trash-" + juce::String ((int) ::getuid()));
        // The relative path stays valid when the disk is mounted elsewhere: /media/disk/a/b.txt is
        // recorded as "a/b.txt".
        return moveInto (trash, file, encodePath (file.getRelativePathFrom (top)));
    }
#else
    bool moveToTrash (const juce::File& file)
    {
        return file.moveToTrash();
    }
#endif
}
