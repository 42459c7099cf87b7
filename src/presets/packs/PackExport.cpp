/*
 * Builds a preset pack by editing preset XML in memory and gathering the content files it names
 * into one zip; the presets on disk are only read. For each preset, exportPack first applies the
 * pack options, then packContentProperty replaces absolute paths with pack references while
 * PackWriter stores the files and remembers which ones it already holds. PackWriter also updates
 * the counts in the shared ExportResult, which is why pack.xml can only be built after the last
 * preset. The remaining public functions scan SFZ text for sample names and count presets and
 * authors below a folder.
 */
#include "presets/packs/PackExport.h"

#include "content/AudioFileReader.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "platform/SafeFile.h"
#include "platform/XmlDepth.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "presets/packs/PackZipWriter.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <limits>
#include <map>
#include <set>

namespace PresetPacks
{
    namespace
    {
        /** Largest SFZ text scanned for sample names, in bytes. */
        constexpr juce::int64 maxSfzBytes = (juce::int64) 16 * 1024 * 1024;

        // Passed as a size limit that no file can exceed, for checks where the length does not
        // matter.
        constexpr juce::int64 anySize = std::numeric_limits<juce::int64>::max();

        // Decides how far back an SFZ opcode name reaches from its equals sign. iswalnum follows
        // the C locale, so the answer for letters outside ASCII can vary with it.
        bool isIdentifierChar (juce::juce_wchar c)
        {
            return std::iswalnum ((wint_t) c) != 0 || c == '_';
        }

        juce::Array<juce::File> presetFilesBelow (const juce::File& folder)
        {
            if (! folder.isDirectory())
                return {};
            // Linked folders are followed, but noCycles stops a link that points back to one of
            // its parents from recursing without end.
            return folder.findChildFiles (juce::File::findFiles, true, "*.tavrin", juce::File::FollowSymlinks::noCycles);
        }

        std::unique_ptr<juce::XmlElement> parseSmallXml (const juce::File& file)
        {
            return XmlDepth::parseFile (file, maxPresetFileBytes);
        }

        // Tag names are compared without case but ids exactly. The returned element still belongs
        // to state and must not be deleted or outlive it.
        juce::XmlElement* findParam (juce::XmlElement& state, const juce::String& id)
        {
            for (auto* child : state.getChildIterator())
                if (child->getTagName().equalsIgnoreCase ("PARAM") && child->getStringAttribute ("id") == id)
                    return child;
            return nullptr;
        }

        using Defaults = std::map<juce::String, juce::String>;

        // Maps each parameter id to its default as text, in the form the state XML stores it. The
        // map stays empty if no XML could be made, and applyPackOptions then resets nothing.
        Defaults readDefaultValues()
        {
            // A processor built only to read the parameters' defaults: never prepared, never
            // seen by the audio thread.
            Defaults values;
            auto processor = std::make_unique<TavrinAudioProcessor>();
            if (const auto xml = processor->snapshotState().createXml())
                for (auto* child : xml->getChildIterator())
                    if (child->getTagName().equalsIgnoreCase ("PARAM"))
                        values[child->getStringAttribute ("id")] = child->getStringAttribute ("value");
            return values;
        }

        // Resets one section of a preset in two ways: its PARAM children get their default value
        // back, while its attributes on the state element are removed altogether.
        void resetToDefaults (const Defaults& defaults, juce::XmlElement& state, const juce::String& prefix, const juce::String& switchId)
        {
            for (auto* child : state.getChildIterator())
            {
                if (! child->getTagName().equalsIgnoreCase ("PARAM"))
                    continue;

                const auto id = child->getStringAttribute ("id");
                // The switch keeps its own value; resetting it could turn the section on again if
                // its default is on. The prefix test keeps "osc1" from also clearing "osc12Type".
                if (id == switchId || ! hasPrefixBeforeNonDigit (id, prefix))
                    continue;

                // A parameter without a known default keeps the value it has.
                if (const auto found = defaults.find (id); found != defaults.end())
                    child->setAttribute ("value", found->second);
            }

            // Counts down because removing an attribute shifts the later ones forward; counting up
            // would skip the one after each removal.
            for (int i = state.getNumAttributes(); --i >= 0;)
                if (const auto name = state.getAttributeName (i); hasPrefixBeforeNonDigit (name, prefix))
                    state.removeAttribute (name);
        }

        /** One export: the archive under construction and what it holds so far. */
        class PackWriter
        {
        public:
            explicit PackWriter (ExportResult& r) : result (r) {}

            PackZipWriter zip;

            // Reserves a name that no earlier call returned, ignoring case. A second
            // "Samples/Kick.wav" becomes "Samples/2_Kick.wav", a third "Samples/3_Kick.wav".
            juce::String uniqueArchivePath (const juce::String& proposed)
            {
                auto answer = proposed;
                if (usedNames.count (answer.toLowerCase()) != 0)
                {
                    // The number goes in front of the last path segment, so the entry stays in its
                    // folder and keeps its extension.
                    const auto slash = proposed.lastIndexOfChar ('/');
                    const auto head = slash >= 0 ? proposed.substring (0, slash + 1) : juce::String();
                    const auto tail = slash >= 0 ? proposed.substring (slash + 1) : proposed;
                    for (int n = 2;; ++n)
                    {
                        answer = head + juce::String (n) + "_" + tail;
                        if (usedNames.count (answer.toLowerCase()) == 0)
                            break;
                    }
                }
                usedNames.insert (answer.toLowerCase());
                return answer;
            }

            // Stores a single sample and returns its archive name. A file already packed for an
            // earlier preset returns the name it got then, without a second copy or count.
            juce::String addSampleFile (const juce::File& file)
            {
                const auto path = file.getFullPathName();
                if (const auto found = filesByPath.find (path); found != filesByPath.end())
                    return found->second;

                const auto name = uniqueArchivePath ("Samples/" + file.getFileName());
                zip.addFile (file, 6, name);
                filesByPath[path] = name;
                ++result.sampleCount;
                return name;
            }

            // Stores an SFZ together with its samples in a folder of its own, keeping their
            // positions relative to each other so that the paths inside the SFZ text still hold
            // without rewriting it. Returns the archive name of the SFZ itself.
            juce::String addMultisample (const juce::File& sfz)
            {
                const auto path = sfz.getFullPathName();
                if (const auto found = filesByPath.find (path); found != filesByPath.end())
                    return found->second;

                // The SFZ is outside input: only audio files go into the pack, so a region
                // naming some other file of the user's never leaves the computer with it, nor
                // moves the base folder towards it.
                juce::Array<juce::File> samples;
                for (const auto& f : sfzSampleFiles (sfz))
                {
                    if (isPackableAudioFile (f))
                        samples.add (f);
                    else
                        noteMissing (f);
                }

                // The base is the folder that relative paths are taken from. It starts beside the
                // SFZ and climbs until it contains all samples: for Piano/sfz/a.sfz naming
                // ../wav/c4.wav, one step up to Piano gives Samples/a/sfz/a.sfz and
                // Samples/a/wav/c4.wav.
                auto base = sfz.getParentDirectory();
                const auto allInside = [&]
                {
                    for (const auto& f : samples)
                        if (! f.isAChildOf (base))
                            return false;
                    return true;
                };
                // At most four steps, so one sample stored far away cannot pull the base up to the
                // root of the disk. Samples still outside after that are listed as missing below.
                for (int moves = 0; moves < 4 && ! samples.isEmpty() && ! allInside(); ++moves)
                    base = base.getParentDirectory();

                // Only the folder name is made unique. Two different files called Piano.sfz get
                // Samples/Piano/ and Samples/2_Piano/, which also keeps their samples apart.
                const auto folder = uniqueArchivePath ("Samples/" + sfz.getFileNameWithoutExtension()) + "/";

                for (const auto& f : samples)
                {
                    if (f.isAChildOf (base) && AudioFileReader::isRegularFile (f, anySize))
                    {
                        // getRelativePathFrom uses the separator of the platform, whereas zip
                        // entry names need forward slashes.
                        zip.addFile (f, 6, folder + f.getRelativePathFrom (base).replaceCharacter ('\\', '/'));
                        ++result.sampleCount;
                    }
                    else
                    {
                        noteMissing (f);
                    }
                }

                // The SFZ lies below the base as well, so its own subfolder is kept. It is not
                // added to sampleCount, which covers audio files only.
                const auto name = folder + sfz.getRelativePathFrom (base).replaceCharacter ('\\', '/');
                zip.addFile (sfz, 9, name);
                filesByPath[path] = name;
                return name;
            }

            void noteMissing (const juce::File& file)
            {
                // Only the file name is kept, so missing files of the same name in different
                // folders appear as one entry.
                result.missing.addIfNotAlreadyThere (file.getFileName());
            }

            void addText (const juce::String& text, int level, const juce::String& name, juce::Time time)
            {
                // MemoryBlock takes a copy, so the text may be a temporary. The byte count leaves
                // out the terminating null, which therefore does not end up in the entry.
                zip.addData (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), level, name, time);
            }

        private:
            // Borrowed from the caller, whose result must outlive the writer.
            ExportResult& result;
            // Full source path to archive name, shared by single samples and SFZ files; this is
            // what keeps a file from being stored twice.
            std::map<juce::String, juce::String> filesByPath;
            // Names handed out so far in lower case, so that Kick.wav and kick.wav cannot
            // overwrite each other when unpacked on a file system that ignores case.
            std::set<juce::String> usedNames;
        };

        /** Points one content property at its copy in the pack (or drops or keeps it). */
        void packContentProperty (PackWriter& writer, juce::XmlElement& state, const juce::String& key)
        {
            // A missing property reads as empty, so keys a preset does not use end here, as do
            // references that already point into a pack.
            const auto value = state.getStringAttribute (key);
            if (value.isEmpty() || value.startsWith (packReferencePrefix))
                return;

            // A relative path does not say which file is meant, so the property is dropped without
            // being listed as missing.
            if (! juce::File::isAbsolutePath (value))
            {
                state.removeAttribute (key);
                return;
            }

            // Presets travel between users, so a path in one is outside input: only regular
            // audio and SFZ files are packed, never whatever else a property may name.
            const juce::File file (value);
            const auto isSfz = file.hasFileExtension ("sfz");
            if (! AudioFileReader::isRegularFile (file, anySize) || ! (isSfz || isPackableAudioFile (file)))
            {
                writer.noteMissing (file);
                return;
            }

            // An SFZ named by any property takes the multisample route, since it is of no use
            // without the samples it refers to.
            const auto entry = key.endsWith ("MultiFile") || isSfz ? writer.addMultisample (file)
                                                                   : writer.addSampleFile (file);
            state.setAttribute (key, packReferencePrefix + entry);
        }

        // Edits the preset in memory only. The author and lock are written both to the root and to
        // the state. An empty author or an unset lock leaves what the preset already says, so
        // packing never unlocks a preset.
        void applyPackOptions (juce::XmlElement& root, juce::XmlElement& state, const PackInfo& info, const Defaults& defaults)
        {
            if (info.author.isNotEmpty())
            {
                root.setAttribute ("author", info.author);
                state.setAttribute ("presetAuthor", info.author);
            }

            if (info.authorLocked)
            {
                root.setAttribute ("authorLocked", "1");
                state.setAttribute ("presetAuthorLock", "1");
            }

            // Without defaults there is nothing to reset to, so the sections stay as they are.
            if (! info.initDisabledOscillators || defaults.empty())
                return;

            // Resets a section whose switch is below 0.5. A switch with no value counts as off,
            // but a preset that lacks the switch parameter altogether is left alone.
            const auto resetWhenOff = [&] (const juce::String& prefix, const juce::String& switchId)
            {
                if (const auto* param = findParam (state, switchId))
                    if (param->getStringAttribute ("value", "0").getDoubleValue() < 0.5)
                        resetToDefaults (defaults, state, prefix, switchId);
            };

            // oscId with an empty suffix supplies the prefix shared by the parameters of one
            // oscillator.
            for (int n = 0; n < 3; ++n)
                resetWhenOff (oscId (n, {}), oscId (n, ParamSuffix::Osc::on));
            resetWhenOff ("noise", ParamIds::noiseOn.getParamID());
        }

        // Writes the attributes that parsePackXml reads back, so the names on both sides must
        // match. The counts are taken from result as it stands, hence the call after all presets
        // have been added.
        std::unique_ptr<juce::XmlElement> buildPackXml (const PackInfo& info, const ExportResult& result, juce::Time start)
        {
            auto xml = std::make_unique<juce::XmlElement> ("TavrinPack");
            xml->setAttribute ("version", "1");
            xml->setAttribute ("name", info.name);
            xml->setAttribute ("author", info.author);
            xml->setAttribute ("authorLocked", info.authorLocked ? "1" : "0");
            xml->setAttribute ("url", info.url);
            xml->setAttribute ("created", start.toISO8601 (true));
            xml->setAttribute ("presets", result.presetCount);
            xml->setAttribute ("samples", result.sampleCount);
            xml->createNewChildElement ("Description")->addTextElement (info.description);
            return xml;
        }

        // Returns false on failure without having touched an existing target. On the early returns
        // the TemporaryFile removes its partial file when it goes out of scope.
        bool writeArchive (PackZipWriter& zip, const juce::File& target)
        {
            if (! target.getParentDirectory().createDirectory())
                return false;

            juce::TemporaryFile temp (target);
            {
                // The inner scope closes the stream before the file is moved; Windows would
                // otherwise refuse to replace the target with a file that is still open.
                juce::FileOutputStream out (temp.getFile(), 16384);
                if (! out.openedOk() || ! zip.writeTo (out))
                    return false;
                // The last bytes may still sit in the 16384-byte buffer, so a full disk can show
                // up only here. The status has to be checked after the flush.
                out.flush();
                if (out.getStatus().failed())
                    return false;
            }
            return temp.overwriteTargetFileWithTemporary();
        }
    }

    //==============================================================================
    bool hasPrefixBeforeNonDigit (const juce::String& name, const juce::String& prefix)
    {
        if (! name.startsWith (prefix))
            return false;
        const auto next = name.substring (prefix.length());
        return next.isEmpty() || ! juce::CharacterFunctions::isDigit (next[0]);
    }

    // Goes by the extension alone, without regard to case, and opens no file.
    bool isPackableAudioFile (const juce::File& file)
    {
        const auto isAudioName = [] (const juce::File& f)
        { return f.hasFileExtension ("wav;wave;aif;aiff;aifc;flac;ogg;mp3"); };

        // A link named like a sample must also point at one.
        return isAudioName (file) && (! file.isSymbolicLink() || isAudioName (file.getLinkedTarget()));
    }

    // Works from one equals sign to the next: the word before it is the opcode, and the value runs
    // to the end of the line, the next header or the next opcode. This lets file names contain
    // spaces, which splitting at blanks would break.
    juce::Array<juce::File> sfzSampleFiles (const juce::File& sfz)
    {
        juce::Array<juce::File> files;
        juce::String sfzText;
        if (! SafeFile::readText (sfz, maxSfzBytes, sfzText))
            return files;

        // Comments are cut off first so that a sample in a disabled line is not picked up.
        // Rejoining with a plain newline gives the scan a single line ending to look for.
        juce::StringArray lines;
        lines.addLines (sfzText);
        for (auto& line : lines)
            if (const auto comment = line.indexOf ("//"); comment >= 0)
                line = line.substring (0, comment);

        // Indexing a juce::String walks its UTF-8 bytes, so scan a UTF-32 copy.
        const auto joined = lines.joinIntoString ("\n");
        const std::u32string text (reinterpret_cast<const char32_t*> (joined.toUTF32().getAddress()));
        const auto size = text.size();
        // Returns the text length instead of npos when nothing is found, so the result can go
        // straight into std::min and the loop condition.
        const auto find = [&] (char32_t c, size_t from) { const auto at = text.find (c, from); return at == std::u32string::npos ? size : at; };
        // Steps back over identifier characters to the start of a word, but not past limit, which
        // keeps it from running into the text before the current value.
        const auto runStart = [&] (size_t end, size_t limit)
        {
            while (end > limit && isIdentifierChar ((juce::juce_wchar) text[end - 1]))
                --end;
            return end;
        };
        const auto toString = [&] (size_t from, size_t to)
        { return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (text.data() + from)), to - from); };

        const auto folder = sfz.getParentDirectory();
        juce::String defaultPath;

        for (auto eq = find ('=', 0); eq < size; eq = find ('=', eq + 1))
        {
            const auto opcode = toString (runStart (eq, 0), eq);
            const auto valueStart = eq + 1;
            auto valueEnd = std::min (find ('\n', valueStart), find ('<', valueStart));
            // In "sample=Grand C4.wav key=60" the next equals sign follows "key"; stepping back
            // over that word leaves "Grand C4.wav " as the value, and the trim below removes the
            // final space.
            if (const auto nextEq = find ('=', valueStart); nextEq < valueEnd)
                valueEnd = runStart (nextEq, valueStart);

            const auto value = toString (valueStart, valueEnd).trim().replaceCharacter ('\\', '/');

            // Applies to the samples that follow, until another default_path replaces it. An empty
            // one returns to the folder of the SFZ.
            if (opcode == "default_path")
            {
                defaultPath = value;
            }
            else if (opcode == "sample" && value.isNotEmpty())
            {
                const auto base = defaultPath.isEmpty() ? folder : folder.getChildFile (defaultPath);
                const auto file = base.getChildFile (value);
                const auto known = std::any_of (files.begin(), files.end(), [&] (const juce::File& f)
                                                { return f.getFullPathName().equalsIgnoreCase (file.getFullPathName()); });
                if (! known)
                    files.add (file);
            }
        }
        return files;
    }

    // Counts by extension without opening the files, so the number can be higher than the
    // presetCount of an export, which skips files that are not valid presets.
    int countPresetFiles (const juce::File& folder)
    {
        return presetFilesBelow (folder).size();
    }

    juce::StringArray authorsByUse (const juce::File& folder)
    {
        std::map<juce::String, int> tally;
        for (const auto& file : presetFilesBelow (folder))
            if (const auto xml = parseSmallXml (file))
                if (const auto author = xml->getStringAttribute ("author").trim(); author.isNotEmpty())
                    ++tally[author];

        std::vector<std::pair<juce::String, int>> ordered (tally.begin(), tally.end());
        // The map delivers authors in string order and a stable sort keeps that order for equal
        // counts: A 2, B 3, C 2 becomes B, A, C.
        std::stable_sort (ordered.begin(), ordered.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });

        juce::StringArray authors;
        for (const auto& [author, count] : ordered)
            authors.add (author);
        return authors;
    }

    //==============================================================================
    ExportResult exportPack (const juce::File& sourceFolder, const juce::File& target, const PackInfo& info)
    {
        ExportResult result;
        if (! sourceFolder.isDirectory())
        {
            result.message = "The folder does not exist.";
            return result;
        }

        // Reading the defaults constructs a whole processor, so it is done once for all presets
        // and only when the option asks for it.
        const auto defaults = info.initDisabledOscillators ? readDefaultValues() : Defaults();
        // One time for the whole export, shared by the text entries, the artwork and the "created"
        // attribute.
        const auto start = juce::Time::getCurrentTime();

        auto files = presetFilesBelow (sourceFolder);
        // The search order is not guaranteed. Sorting fixes which of two samples with the same
        // name keeps it and which gets a number.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

        PackWriter writer (result);

        for (const auto& file : files)
        {
            const auto root = parseSmallXml (file);
            // Files that cannot be parsed, have another root tag or contain no state are passed
            // over; they are neither counted nor reported.
            if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("TavrinPreset") || root->getFirstChildElement() == nullptr)
                continue;

            auto& state = *root->getFirstChildElement();
            // Has to come before the packing loop: a content property removed with a switched-off
            // oscillator is then empty, and its file stays out of the pack.
            applyPackOptions (*root, state, info, defaults);

            for (const auto* key : sampleStateKeys)
                packContentProperty (writer, state, key);

            // The path below the source folder is kept, so subfolders reappear under Presets/.
            writer.addText (root->toString(), 9,
                            "Presets/" + file.getRelativePathFrom (sourceFolder).replaceCharacter ('\\', '/'), start);
            ++result.presetCount;
        }

        if (result.presetCount == 0)
        {
            result.message = "There are no Tavrin presets in this folder.";
            return result;
        }

        // Added after the loop because it records the final preset and sample counts.
        writer.addText (buildPackXml (info, result, start)->toString(), 9, "pack.xml", start);

        // Artwork is optional: without a valid picture, or if encoding fails, the pack is written
        // without it. Level 0 stores the PNG as it is, since its data is already compressed.
        if (const auto artwork = renderArtwork (info.artwork); artwork.isValid())
        {
            juce::MemoryOutputStream png;
            if (juce::PNGImageFormat().writeImageToStream (artwork, png))
                writer.zip.addData (png.getMemoryBlock(), 0, "artwork.png", start);
        }

        if (! writeArchive (writer.zip, target))
        {
            result.message = "Could not write " + target.getFullPathName();
            return result;
        }

        result.bytes = target.getSize();
        result.ok = true;
        return result;
    }
}
