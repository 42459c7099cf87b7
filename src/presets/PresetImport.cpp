#include "presets/PresetImport.h"

#include "platform/SafeFile.h"
#include "platform/PresetFolders.h"

#include <sys/stat.h>

namespace PresetImport
{
    namespace
    {
        /** Files compared byte for byte: presets are at most 64 MB. */
        constexpr juce::int64 maxComparedBytes = (juce::int64) 64 * 1024 * 1024;

        /** The largest archive opened: every accepted entry at most once, plus what the
            archive may hold beside them. */
        juce::int64 maxArchiveBytes (const Limits& limits)
        {
            return limits.maxTotalBytes * 2;
        }

        bool isPresetName (const juce::String& name)
        {
            return name.endsWithIgnoreCase (".tavrin");
        }

        /** One file under two spellings (a link, or a file system that ignores case) counts
            as the same file. */
        bool isSameFile (const juce::File& a, const juce::File& b)
        {
            if (a == b)
                return true;

            struct stat first {}, second {};
            return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0
                && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
                && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
        }

        /** The User folder a source is imported into: its name made legal, "Imported" when
            nothing usable is left of it. */
        juce::File destinationFor (const juce::String& baseName)
        {
            auto name = juce::File::createLegalFileName (baseName.trim());
            if (name.isEmpty() || name.containsOnly ("."))
                name = "Imported";
            return getUserPresetsFolder().getChildFile (name);
        }

        void addItem (Plan& plan, const juce::File& source, int zipEntry, const juce::File& target)
        {
            Item item;
            item.source = source;
            item.zipEntry = zipEntry;
            item.target = target;
            item.inPlace = zipEntry < 0 && isSameFile (source, target);
            item.replaces = ! item.inPlace && target.existsAsFile()
                         && (zipEntry >= 0 || ! sameContent (source, target));
            plan.items.push_back (item);
        }

        /** The presets below a folder (extension in any case) in path order, gathered before
            anything is written. */
        juce::Array<juce::File> presetsBelow (const juce::File& folder)
        {
            juce::Array<juce::File> files;
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
                if (isPresetName (entry.getFile().getFileName()))
                    files.add (entry.getFile());
            files.sort();
            return files;
        }

        /** Writes data from a stream into a temporary file beside target and moves it over
            target once complete; at most maxBytes are taken, and more is a failure, as is a
            length other than expectedBytes when that is not negative (a damaged archive
            entry ends early). */
        bool writeStream (juce::InputStream& in, const juce::File& target, juce::int64 maxBytes, juce::int64 expectedBytes = -1)
        {
            if (! target.getParentDirectory().createDirectory())
                return false;

            juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
            {
                // Unbuffered: every block reaches the file at once, so the status below covers
                // all of it without a flush (which would sync the disk once per preset).
                juce::FileOutputStream out (temp.getFile(), 0);
                if (! out.openedOk())
                    return false;

                const auto written = out.writeFromInputStream (in, maxBytes + 1);
                if (written < 0 || written > maxBytes || out.getStatus().failed() || ! in.isExhausted()
                    || (expectedBytes >= 0 && written != expectedBytes))
                    return false;
            }
            return temp.overwriteTargetFileWithTemporary();
        }

        bool copyFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes)
        {
            const auto in = SafeFile::openStream (source, maxBytes);
            return in != nullptr && writeStream (*in, target, maxBytes);
        }
    }

    //==============================================================================
    int Plan::replacements() const
    {
        int count = 0;
        for (const auto& item : items)
            count += item.replaces ? 1 : 0;
        return count;
    }

    juce::File importedFolder()
    {
        return getUserPresetsFolder().getChildFile ("Imported");
    }

    bool sameContent (const juce::File& a, const juce::File& b)
    {
        if (! SafeFile::isRegular (a, maxComparedBytes) || ! SafeFile::isRegular (b, maxComparedBytes) || a.getSize() != b.getSize())
            return false;
        return a.hasIdenticalContentTo (b);
    }

    juce::File entryTarget (const juce::String& entryName, const juce::File& destination)
    {
        const auto name = entryName.replaceCharacter ('\\', '/');

        if (! isPresetName (name) || name.startsWithChar ('/') || name.containsChar (':') || name.contains ("..")
            || juce::File::isAbsolutePath (name))
            return {};

        const auto target = destination.getChildFile (name);
        return target.isAChildOf (destination) ? target : juce::File();
    }

    //==============================================================================
    Plan planFile (const juce::File& presetFile)
    {
        Plan plan;
        plan.source = presetFile;
        plan.destination = importedFolder();

        if (presetFile.existsAsFile())
            addItem (plan, presetFile, -1, plan.destination.getChildFile (presetFile.getFileName()));
        return plan;
    }

    Plan planArchiveOrFolder (const juce::File& source, const Limits& limits)
    {
        Plan plan;
        plan.source = source;

        if (source.isDirectory())
        {
            plan.destination = destinationFor (source.getFileName().upToLastOccurrenceOf (".", false, false));
            const auto destinationInside = plan.destination.isAChildOf (source);

            for (const auto& file : presetsBelow (source))
            {
                // Importing User itself: the copies of an earlier import stay out.
                if (destinationInside && file.isAChildOf (plan.destination))
                    continue;
                addItem (plan, file, -1, plan.destination.getChildFile (file.getRelativePathFrom (source)));
            }
            return plan;
        }

        if (! source.hasFileExtension ("zip"))
            return plan;

        const auto archive = SafeFile::openZip (source, maxArchiveBytes (limits));
        if (archive == nullptr)
            return plan;

        plan.destination = destinationFor (source.getFileNameWithoutExtension());

        auto& zip = *archive;
        const auto count = juce::jmin (zip.getNumEntries(), limits.maxEntries);
        juce::int64 total = 0;

        for (int i = 0; i < count; ++i)
        {
            const auto* entry = zip.getEntry (i);
            if (entry == nullptr || ! isPresetName (entry->filename))
                continue;

            const auto target = entryTarget (entry->filename, plan.destination);
            total += entry->uncompressedSize;
            if (target == juce::File() || entry->uncompressedSize > limits.maxEntryBytes || total > limits.maxTotalBytes)
            {
                ++plan.skipped;
                continue;
            }
            addItem (plan, source, i, target);
        }
        plan.skipped += zip.getNumEntries() - count;
        return plan;
    }

    Plan planFlatFolder (const juce::File& folder)
    {
        Plan plan;
        plan.source = folder;
        plan.destination = importedFolder();

        if (! folder.isDirectory())
            return plan;

        const auto destinationInside = plan.destination.isAChildOf (folder) || plan.destination == folder;
        for (const auto& file : presetsBelow (folder))
        {
            if (destinationInside && file.isAChildOf (plan.destination))
                continue;
            addItem (plan, file, -1, plan.destination.getChildFile (file.getFileName()));
        }
        return plan;
    }

    //==============================================================================
    Outcome carryOut (const Plan& plan, const Limits& limits)
    {
        Outcome outcome;
        std::unique_ptr<juce::ZipFile> zip;
        juce::int64 total = 0;

        const auto fail = [&outcome] (const Item& item)
        {
            ++outcome.failed;
            outcome.failedNames.add (item.target.getFileName());
        };

        for (const auto& item : plan.items)
        {
            if (item.inPlace)
            {
                ++outcome.placed;
                continue;
            }

            if (item.zipEntry < 0)
            {
                if (copyFile (item.source, item.target, limits.maxEntryBytes))
                    ++outcome.placed;
                else
                    fail (item);
                continue;
            }

            if (zip == nullptr)
                zip = SafeFile::openZip (item.source, maxArchiveBytes (limits));

            const auto* entry = zip != nullptr ? zip->getEntry (item.zipEntry) : nullptr;
            std::unique_ptr<juce::InputStream> in (entry != nullptr ? zip->createStreamForEntry (item.zipEntry) : nullptr);
            // The entry's stated size is outside input: what is actually read is capped too.
            const auto room = juce::jmin (limits.maxEntryBytes, limits.maxTotalBytes - total);
            if (in == nullptr || room < 0 || ! writeStream (*in, item.target, room, entry->uncompressedSize))
            {
                fail (item);
                continue;
            }
            total += item.target.getSize();
            ++outcome.placed;
        }
        return outcome;
    }
}
