#include "presets/packs/PackImport.h"

#include "platform/SafeFile.h"
#include "platform/XmlDepth.h"
#include "presets/PresetFile.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace PresetPacks
{
    namespace
    {
        bool isUsableFolderName (const juce::String& name)
        {
            return name.removeCharacters (". ").isNotEmpty() && ! name.containsChar ('/');
        }

        juce::String legalName (const juce::String& text)
        {
            const auto name = juce::File::createLegalFileName (text.trim()).trim();
            return isUsableFolderName (name) ? name : juce::String();
        }

        /** True when folder lies directly inside packs: the only folders an import may delete. */
        bool isPackFolder (const juce::File& folder, const juce::File& packs)
        {
            return folder.getParentDirectory() == packs && folder.isAChildOf (packs)
                && isUsableFolderName (folder.getFileName());
        }

        /** Where an entry goes below the pack folder, or an empty text to skip it. */
        juce::String targetPathFor (const juce::String& name)
        {
            if (name.startsWith ("Presets/") && name.endsWithIgnoreCase (".tavrin"))
                return name.substring (8);
            if (name.startsWith ("Samples/"))
                return name;
            if (name == "pack.xml" || name == "artwork.png")
                return name;
            return {};
        }

        enum class Copy { written, unreadable, failed, tooLarge };

        constexpr const char* replacedPrefix = ".replaced-";

        /** Bytes copied from an entry's stream at a time. */
        constexpr int copyBufferBytes = 65536;

        /** Imports running in this process: their swaps are not interrupted ones. */
        std::atomic<int> importsRunning { 0 };

        /** One worker for every background import, so imports run one at a time; the pool's
            destructor waits for a running one when the module unloads. */
        juce::ThreadPool& importPool()
        {
            static juce::ThreadPool pool (1);
            return pool;
        }

        /** True for the files whose "pack:" references the import turns into paths: every
            "*.tavrin" it writes, matched as a folder search would match it. */
        bool isRelinked (const juce::File& target)
        {
            return target.getFileName().matchesWildcard ("*.tavrin", ! juce::File::areFileNamesCaseSensitive());
        }

        /** Turns every "pack:" property of the preset's state (the root's first child) into
            a path below installFolder; false when there was none. */
        bool relinkXml (juce::XmlElement& xml, const juce::File& installFolder)
        {
            auto* state = xml.getFirstChildElement();
            if (state == nullptr)
                return false;

            bool changed = false;
            for (int i = 0; i < state->getNumAttributes(); ++i)
            {
                const auto value = state->getAttributeValue (i);
                if (! value.startsWith (packReferencePrefix))
                    continue;

                const auto entry = value.substring (juce::String (packReferencePrefix).length());
                state->setAttribute (state->getAttributeName (i),
                                     isSafeEntryPath (entry) ? installFolder.getChildFile (entry).getFullPathName() : juce::String());
                changed = true;
            }
            return changed;
        }

        /** The preset text to write for the bytes of a preset entry: relinked when it parses
            and names pack entries, else null (the bytes are written as they are). Parsed as
            a preset file is read (XmlDepth::parseFile). */
        std::unique_ptr<juce::MemoryOutputStream> relinkedText (const void* data, size_t size, const juce::File& installFolder)
        {
            juce::MemoryInputStream in (data, size, false);
            const auto xml = XmlDepth::parse (in.readEntireStreamAsString());
            if (xml == nullptr || ! relinkXml (*xml, installFolder))
                return {};

            auto text = std::make_unique<juce::MemoryOutputStream>();
            xml->writeTo (*text);
            return text;
        }

        /** Relinks a preset file that was too large to relink in memory as it was copied.
            False only when a changed preset could not be written back. */
        bool relinkPresetFile (const juce::File& file, const juce::File& installFolder)
        {
            const auto xml = XmlDepth::parseFile (file, maxPresetFileBytes);
            if (xml == nullptr || ! relinkXml (*xml, installFolder))
                return true;

            // The file lies in the unpacking folder, which nothing else reads until the swap:
            // written in place, without the temporary file and sync of XmlElement::writeTo.
            juce::MemoryOutputStream text;
            xml->writeTo (text);
            if (! file.deleteFile())
                return false;
            juce::FileOutputStream out (file, 0);
            return out.openedOk() && out.write (text.getData(), text.getDataSize()) && out.getStatus().wasOk();
        }

        /** Copies one entry to target through buffer (copyBufferBytes) and relinks it when
            it is a preset (isRelinked), so that each file is written once. Nothing is synced
            here: one sync for the whole unpacked folder (syncVolume) comes before the swap,
            as a sync per file made an import of many small entries take many seconds. */
        Copy copyEntry (juce::ZipFile& zip, int index, const juce::File& target, const juce::File& installFolder,
                        juce::int64& budget, char* buffer)
        {
            const auto* entry = zip.getEntry (index);
            std::unique_ptr<juce::InputStream> in (entry != nullptr ? zip.createStreamForEntry (index) : nullptr);
            if (in == nullptr)
                return Copy::unreadable;

            // Never more than the entry declares: a damaged entry may inflate far beyond it.
            auto left = entry->uncompressedSize;
            if (left < 0)
                return Copy::unreadable;

            if (! target.getParentDirectory().createDirectory())
                return Copy::failed;
            target.deleteFile();

            // Unbuffered: every chunk goes straight to the file, so a failed write shows in
            // write() and never waits for the destructor, which cannot report it.
            std::optional<juce::FileOutputStream> out;
            out.emplace (target, 0);
            if (! out->openedOk())
                return Copy::failed;

            // A preset is held until it is whole, within what a preset file may hold; a larger
            // one streams to the file and is relinked from there.
            const auto relink = isRelinked (target);
            const auto inMemory = relink && left <= maxPresetFileBytes;
            juce::MemoryOutputStream held ((size_t) (inMemory ? juce::jmin (left, (juce::int64) copyBufferBytes) : 0));

            // Count what really comes out of the stream: an entry's stated size is outside input.
            while (left > 0)
            {
                const auto got = in->read (buffer, (int) juce::jmin ((juce::int64) copyBufferBytes, left));
                if (got <= 0)
                    break;
                left -= got;
                if ((budget -= got) < 0)
                    return Copy::tooLarge;
                if (! (inMemory ? held.write (buffer, (size_t) got) : out->write (buffer, (size_t) got)))
                    return Copy::failed;
            }

            if (inMemory)
            {
                const auto text = relinkedText (held.getData(), held.getDataSize(), installFolder);
                const auto& bytes = text != nullptr ? *text : held;
                if (bytes.getDataSize() > 0 && ! out->write (bytes.getData(), bytes.getDataSize()))
                    return Copy::failed;
            }

            if (! out->getStatus().wasOk())
                return Copy::failed;
            out.reset();

            if (relink && ! inMemory && ! relinkPresetFile (target, installFolder))
                return Copy::failed;
            return Copy::written;
        }

        /** Puts everything the import wrote on disk before the pack is swapped in: one sync
            of the volume holding folder. False when the volume reports a failed write. */
        bool syncVolume (const juce::File& folder)
        {
           #if JUCE_LINUX
            const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                return false;
            const auto synced = ::syncfs (fd) == 0;
            ::close (fd);
            return synced;
           #else
            juce::ignoreUnused (folder);
            return true;
           #endif
        }

        /** Deletes unpacking folders that an import cut short (a crash, a killed host) left
            behind, so their presets never reach the library. Only day-old ones: a younger one
            may belong to an import running in another process. */
        void removeAbandonedImports (const juce::File& packs)
        {
            const auto cutoff = juce::Time::getCurrentTime() - juce::RelativeTime::days (1);
            for (const auto& folder : packs.findChildFiles (juce::File::findDirectories, false, ".import-*", juce::File::FollowSymlinks::no))
                if (folder.getLastModificationTime() < cutoff && ! folder.isSymbolicLink())
                    folder.deleteRecursively();
        }

                /** Puts the unpacked folder in place of dest, keeping the old pack until that worked. */
        bool swapIn (const juce::File& unpacked, const juce::File& dest, const juce::File& packs)
        {
            if (! dest.exists())
                return unpacked.moveFileTo (dest);

            if (! isPackFolder (dest, packs))
                return false;

            // One fixed name per pack, so that finishInterruptedSwaps knows whose it is.
            const auto old = packs.getChildFile (replacedPrefix + dest.getFileName());
            if (old.exists() && ! old.deleteRecursively())
                return false;
            if (! dest.moveFileTo (old))
                return false;

            if (! unpacked.moveFileTo (dest))
            {
                old.moveFileTo (dest);
                return false;
            }

            old.deleteRecursively();
            return true;
        }
    }

    void finishInterruptedSwaps (const juce::File& packs)
    {
        if (importsRunning.load() > 0 || ! packs.isDirectory())
            return;

        for (const auto& old : packs.findChildFiles (juce::File::findDirectories, false, juce::String (replacedPrefix) + "*",
                                                     juce::File::FollowSymlinks::no))
        {
            if (old.isSymbolicLink())
                continue;

            const auto dest = packs.getChildFile (old.getFileName().substring (juce::String (replacedPrefix).length()));
            if (! dest.exists() && isPackFolder (dest, packs))
                old.moveFileTo (dest);
            else
                old.deleteRecursively();
        }
    }

    juce::String packFolderName (const juce::String& packName, const juce::File& archive)
    {
        if (const auto name = legalName (packName); name.isNotEmpty())
            return name;
        if (const auto name = legalName (archive.getFileNameWithoutExtension()); name.isNotEmpty())
            return name;
        return "Pack";
    }

    void importPackInBackground (const juce::File& archive, std::function<void (const ImportResult&)> onDone,
                                 const ImportLimits& limits)
    {
        importPool().addJob ([archive, limits, onDone = std::move (onDone)]
        {
            const auto result = importPack (archive, limits);
            juce::MessageManager::callAsync ([onDone, result]
            {
                if (onDone)
                    onDone (result);
            });
        });
    }

    ImportResult importPack (const juce::File& archive, const ImportLimits& limits)
    {
        ImportResult result;
        const auto notAPack = archive.getFileName() + " is not a Tavrin preset pack.";

        // Only a regular file opens: a FIFO or device chosen as the pack is refused at once.
        const auto zipFile = SafeFile::openZip (archive, limits.maxBytes);
        if (zipFile == nullptr)
        {
            result.message = notAPack;
            return result;
        }

        auto& zip = *zipFile;
        if (! readPackInfo (zip, result.info))
        {
            result.message = notAPack;
            return result;
        }

        if (zip.getNumEntries() > limits.maxEntries)
        {
            result.message = archive.getFileName() + " holds too many files to unpack.";
            return result;
        }

        const auto packs = packsFolder();
        const auto dest = packs.getChildFile (packFolderName (result.info.name, archive));

        removeAbandonedImports (packs);
        finishInterruptedSwaps (packs);

        ++importsRunning;
        const juce::ScopeGuard running { [] { --importsRunning; } };

        // Unpack beside the installed packs (same volume, so the swap is a rename).
        const auto unpacked = packs.getNonexistentChildFile (".import-" + dest.getFileName(), {}, false);
        if (! unpacked.createDirectory())
        {
            result.message = "Could not create " + dest.getFullPathName();
            return result;
        }

        const auto fail = [&] (const juce::String& message)
        {
            unpacked.deleteRecursively();
            result.presetCount = result.sampleCount = 0;
            result.message = message;
            return result;
        };

        auto budget = limits.maxBytes;
        juce::HeapBlock<char> buffer (copyBufferBytes);

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto name = zip.getEntry (i)->filename.replaceCharacter ('\\', '/');
            if (! isSafeEntryPath (name))
                continue;

            const auto relative = targetPathFor (name);
            if (relative.isEmpty())
                continue;

            const auto target = unpacked.getChildFile (relative);
            if (! target.isAChildOf (unpacked))
                continue;

            switch (copyEntry (zip, i, target, dest, budget, buffer))
            {
                case Copy::written:
                    if (name.startsWith ("Presets/"))
                        ++result.presetCount;
                    else if (name.startsWith ("Samples/"))
                        ++result.sampleCount;
                    break;
                case Copy::unreadable:
                    break;
                case Copy::tooLarge:
                    return fail (archive.getFileName() + " unpacks to more than " + sizeText (limits.maxBytes) + ".");
                case Copy::failed:
                    return fail ("Could not write " + dest.getChildFile (relative).getFullPathName());
            }
        }

        if (result.presetCount == 0)
            return fail ("The pack has no presets.");

        if (! syncVolume (unpacked))
            return fail ("Could not write " + dest.getFullPathName());

        const auto presets = result.presetCount;
        const auto samples = result.sampleCount;
        if (! swapIn (unpacked, dest, packs))
            return fail ("Could not create " + dest.getFullPathName());

        result.presetCount = presets;
        result.sampleCount = samples;
        result.folder = dest;
        result.ok = true;
        return result;
    }
}
