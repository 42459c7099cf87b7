/*
 * Brings audio files, SFZ instruments and converted wavetables into the three oscillators and
 * hands them to the audio thread. A loader builds its content first, then swaps it into the
 * pending sources under the patch's state lock and records the path or document that can bring it
 * back. The audio thread copies pending to active when it gets the content lock at the first try,
 * and the engine receives raw pointers into the active set, so takeContent has to run before
 * publishPointers. Tables made here have no file behind them: their frames wait as pending
 * documents and are encoded into the state later. A restore reads the same keys and mostly reuses
 * the loaders.
 */
#include "plugin/content/OscContentState.h"

#include "content/AudioCleaning.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

#include "content/AudioFileReader.h"
#include "content/SampleToWavetable.h"
#include "content/SfzReader.h"
#include "content/TableDocument.h"
#include "content/WavetableFromAudio.h"
#include "engine/tables/BuiltinTables.h"
#include "engine/tables/Wavetable.h"
#include "engine/tables/WavetableNames.h"
#include "plugin/OscCurveServices.h"
#include "plugin/params/PlainValues.h"

#include <map>

// Oscillator content: the loaders that fill the three oscillators' sample, multisample and
// user-wavetable slots, the queries of the editor pages, the wavetable documents that keep
// user tables in the patch, and the rebuilding of all of it when a state is applied.

namespace
{
    // The most seconds each kind of loader asks readAudioFile for; the multisample limit applies
    // to each zone's file separately.
    constexpr double sampleSeconds = 600.0;
    constexpr double multisampleSeconds = 60.0;
    constexpr double tableSeconds = 30.0;
    constexpr double importSeconds = 60.0;
    // A count of samples, not a time: at 44100 Hz, 256 samples last about 5.8 ms.
    constexpr int shortestConvertible = 256;
    // The two values of the type parameter that need their own loader; loadOscillatorFile treats
    // any other value as a plain sample.
    constexpr int typeWavetable = 0, typeMultisample = 2;

    const juce::String noPitchFound ("No pitch was found in this sound - try an FFT method.");

    // An index out of range lands on the nearest oscillator instead of outside the arrays: -1
    // becomes 0 and 7 becomes 2.
    int clampOscillator (int oscillator) noexcept { return juce::jlimit (0, 2, oscillator); }

    juce::String readError (const juce::File& file)
    {
        return "Could not read audio file: " + AudioFileReader::fileName (file.getFullPathName());
    }

    /** A state path as a file; relative or empty paths name no file. */
    juce::File stateFile (const juce::var& path)
    {
        // juce::File expects an absolute path and asserts on a relative one in debug builds, so
        // the text is checked first. The empty File returned otherwise fails existsAsFile, and the
        // restore treats it like a missing file.
        const auto text = path.toString();
        return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
    }

    bool isSfzFile (const juce::File& file)
    {
        // Judged by the extension alone, in either case; the content is not looked at.
        return file.getFullPathName().endsWithIgnoreCase (".sfz");
    }

    juce::String conversionName (const juce::String& base, int method)
    {
        // The method is clamped to 0..7 before it indexes the names, so a caller may pass an
        // unchecked number.
        return base + " (" + tableConversionMethodNames()[juce::jlimit (0, 7, method)] + ")";
    }
}

OscContentState::OscContentState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState,
                                  juce::AudioFormatManager& formats, const std::shared_ptr<BuiltinTables>& tables,
                                  const VoiceParamRefs& voiceRefs)
    : apvts (state), patchState (sharedState), formatManager (formats), builtinTables (tables), voiceParamRefs (voiceRefs)
{
}

//==============================================================================
void OscContentState::setOscSources (int oscillator, const OscSources& sources)
{
    // Replaces all three kinds of content at once. A caller that changes one kind must start from
    // getPendingSources, or it wipes the other two.
    oscillator = clampOscillator (oscillator);

    // The audio thread can pick these objects up as soon as the content lock is released, so the
    // pool has to know them before that. A kind without content is passed on as nullptr.
    keepAlivePool.add (sources.sample.get());
    keepAlivePool.add (sources.multi.get());
    keepAlivePool.add (sources.userTable.get());

    // Held for nothing but the pointer assignments, because takeContent gives up for the block
    // when it finds the lock taken.
    const juce::SpinLock::ScopedLockType lock (contentLock);
    pendingOscSources[(size_t) oscillator] = sources;
}

void OscContentState::setNoiseCycle (NoiseCycle::Ptr noise)
{
    // The same order as in setOscSources: into the pool first, then published under the lock.
    keepAlivePool.add (noise.get());

    const juce::SpinLock::ScopedLockType lock (contentLock);
    pendingNoise = noise;
}

void OscContentState::sweepKeepAlive()
{
    keepAlivePool.sweep();
}

void OscContentState::takeContent() noexcept
{
    // The audio thread must not wait for a loader. If the lock is busy, the active content plays
    // on and the next call tries again.
    const juce::SpinLock::ScopedTryLockType lock (contentLock);
    if (! lock.isLocked())
        return;

    for (size_t i = 0; i < activeOscSources.size(); ++i)
        activeOscSources[i] = pendingOscSources[i];

    // Comparing first avoids touching the reference counts in the usual block where the noise has
    // not changed.
    if (activeNoise != pendingNoise)
        activeNoise = pendingNoise;
}

void OscContentState::publishPointers (EngineState& engine) const noexcept
{
    // The engine gets plain pointers without a reference of its own. They stay valid because the
    // active sources hold the references, and those change only in takeContent.
    for (size_t i = 0; i < activeOscSources.size(); ++i)
    {
        const auto& s = activeOscSources[i];
        // A UserTable may exist without a built table, so both levels are checked before the
        // pointer is taken.
        engine.userTables[i] = s.userTable != nullptr ? s.userTable->table.get() : nullptr;
        engine.multis[i] = s.multi.get();
        engine.samples[i] = s.sample.get();
    }

    // A noise without samples counts as no noise, so the engine does not get a pointer paired with
    // a length of zero.
    if (activeNoise != nullptr && ! activeNoise->samples.empty())
    {
        engine.noiseSamples = activeNoise->samples.data();
        engine.noiseLength = (int) activeNoise->samples.size();
        engine.noiseSampleRate = activeNoise->sampleRate;
        engine.noiseIsCycle = activeNoise->cycle;
    }
    else
    {
        // The null pointer and the zero length mark the absence; the rate and the cycle flag keep
        // their earlier values.
        engine.noiseSamples = nullptr;
        engine.noiseLength = 0;
    }
}

//==============================================================================
juce::String OscContentState::loadOscillatorFile (int oscillator, const juce::File& file)
{
    const auto osc = clampOscillator (oscillator);

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return "File not found: " + file.getFullPathName();

    // An SFZ file goes to its own loader whatever the current type is, and loadSfz switches the
    // type once zones were found.
    if (isSfzFile (file))
        return loadSfz (osc, file);

    // For other audio files the oscillator's current type decides which slot is filled, and the
    // type itself stays as it is.
    switch ((int) PlainValues::raw (apvts, oscId (osc, ParamSuffix::Osc::type)))
    {
        case typeWavetable:    return loadTableFromAudio (osc, file);
        case typeMultisample:  return loadMultiFromAudio (osc, file);
        default:               return loadSample (osc, file);
    }
}

juce::String OscContentState::loadSampleWithType (int oscillator, const juce::File& file, int type)
{
    const auto osc = clampOscillator (oscillator);
    const auto id = oscId (osc, ParamSuffix::Osc::type);

    // The type is set before the file is read, so it has changed even if the read then fails.
    PlainValues::set (apvts, id, (float) type);
    // Also writes the raw value directly, so code reading it next sees the new type. The trip to
    // 0..1 and back applies the parameter's own range: what is stored is a value the parameter can
    // hold.
    if (auto* raw = apvts.getRawParameterValue (id))
        if (auto* parameter = apvts.getParameter (id))
            raw->store (parameter->convertFrom0to1 (parameter->convertTo0to1 ((float) type)));

    return loadSample (osc, file);
}

bool OscContentState::readAudioFile (const juce::File& file, std::vector<float>& samples, double& sampleRate,
                                          double maxSeconds, std::vector<float>* side, int* damagedValues)
{
    return AudioFileReader::read (formatManager, file, samples, sampleRate, maxSeconds, side, damagedValues);
}

//==============================================================================
juce::String OscContentState::loadSample (int oscillator, const juce::File& file)
{
    const auto osc = clampOscillator (oscillator);

    SampleData::Ptr sample (new SampleData());
    auto damaged = 0;
    // Decoding works on a new object outside every lock; a failed read returns here with the slot
    // and its key untouched.
    if (! readAudioFile (file, sample->left, sample->sampleRate, sampleSeconds, &sample->right, &damaged))
        return readError (file);

    sample->name = AudioFileReader::fileNameWithoutExtension (file.getFullPathName());
    sample->path = file.getFullPathName();
    // Must be finished before setOscSources, since the audio thread may start reading the sample
    // right after that.
    sample->prepare (true);

    {
        // The slot's other content is read and written back in one step that a host's
        // restore on its own thread cannot interleave with.
        const auto lock = patchState.hold();
        auto sources = getPendingSources (osc);
        sources.sample = sample;
        setOscSources (osc, sources);
        // Records the path that restoreOscillatorSources loads the sample from.
        patchState.setProperty (oscFileId (osc, "Sample"), file.getFullPathName());
    }

    // Detected slices belong to the sample they were found in.
    if (const auto slicing = getSlicing (osc); slicing.mode == 1)
        setSlicing (osc, slicing);

    return AudioCleaning::note (damaged, AudioFileReader::fileName (file.getFullPathName()));
}

juce::String OscContentState::loadMultiFromAudio (int oscillator, const juce::File& file)
{
    const auto osc = clampOscillator (oscillator);

    SampleData::Ptr sample (new SampleData());
    auto damaged = 0;
    if (! readAudioFile (file, sample->left, sample->sampleRate, multisampleSeconds, &sample->right, &damaged))
        return readError (file);

    sample->name = AudioFileReader::fileNameWithoutExtension (file.getFullPathName());
    sample->path = file.getFullPathName();
    sample->prepare (false);

    MultiData::Ptr multi (new MultiData());
    multi->name = sample->name;
    multi->path = file.getFullPathName();
    // One zone covers the whole file and keeps the default key and velocity ranges of
    // MultiData::Zone.
    MultiData::Zone zone;
    zone.sample = sample;
    multi->zones.push_back (zone);

    // Taken only now, after the slow decoding, so that a host's save or restore is not held up by
    // it.
    const auto lock = patchState.hold();
    auto sources = getPendingSources (osc);
    sources.multi = multi;
    setOscSources (osc, sources);
    patchState.setProperty (oscFileId (osc, "Multi"), file.getFullPathName());
    return AudioCleaning::note (damaged, AudioFileReader::fileName (file.getFullPathName()));
}

juce::String OscContentState::loadSfz (int oscillator, const juce::File& file)
{
    const auto osc = clampOscillator (oscillator);

    MultiData::Ptr multi (new MultiData());
    multi->name = AudioFileReader::fileNameWithoutExtension (file.getFullPathName());
    multi->path = file.getFullPathName();

    // Regions naming the same file with the same root share one sample; a file that
    // failed once is not read again.
    std::map<juce::String, SampleData::Ptr> loaded;
    // Sums the damaged values over the files read. A file shared by several regions counts once,
    // as it is read once.
    auto damaged = 0;

    for (const auto& region : SfzReader::parseRegions (SfzReader::readText (file)))
    {
        const auto sampleFile = SfzReader::resolveSample (file, region);
        // A region whose sample cannot be resolved is skipped; the others still load.
        if (sampleFile == juce::File())
            continue;

        const auto keys = SfzReader::zoneKeys (region);
        // The root key is part of the cache key because it is stored in the sample itself. Two
        // regions using one file with roots 60 and 62 get the keys "path|60" and "path|62", hence
        // two samples with different rootNote values.
        const auto cacheKey = sampleFile.getFullPathName() + "|" + juce::String (keys.rootKey);

        auto found = loaded.find (cacheKey);
        if (found == loaded.end())
        {
            SampleData::Ptr sample (new SampleData());
            auto damagedInZone = 0;
            if (readAudioFile (sampleFile, sample->left, sample->sampleRate, multisampleSeconds, &sample->right, &damagedInZone))
            {
                damaged += damagedInZone;
                sample->name = AudioFileReader::fileNameWithoutExtension (sampleFile.getFullPathName());
                sample->path = sampleFile.getFullPathName();
                sample->rootNote = keys.rootKey;
                sample->prepare (false);
            }
            else
            {
                // The null pointer is stored in the map as well, and marks this file and root as
                // failed for later regions.
                sample = nullptr;
            }
            found = loaded.emplace (cacheKey, sample).first;
        }

        if (found->second == nullptr)
            continue;

        // Every region gets its own zone with its own ranges, even where the sample behind it is
        // shared.
        MultiData::Zone zone;
        zone.lowKey = keys.lowKey;
        zone.highKey = keys.highKey;
        zone.lowVel = keys.lowVel;
        zone.highVel = keys.highVel;
        zone.rootKey = keys.rootKey;
        zone.sample = found->second;
        multi->zones.push_back (zone);
    }

    // Checked before anything is published: a file without usable regions leaves the oscillator's
    // earlier content and type in place.
    if (multi->zones.empty())
        return "No playable regions found in " + AudioFileReader::fileName (file.getFullPathName());

    {
        const auto lock = patchState.hold();
        auto sources = getPendingSources (osc);
        sources.multi = multi;
        setOscSources (osc, sources);
        patchState.setProperty (oscFileId (osc, "Multi"), file.getFullPathName());
    }
    // Set after the zones are published and the lock is released, so the switch to multisample
    // finds its content in the slot.
    PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::type), (float) typeMultisample);
    return AudioCleaning::note (damaged, AudioFileReader::fileName (file.getFullPathName()));
}

//==============================================================================
juce::String OscContentState::loadTableFromAudio (int oscillator, const juce::File& file)
{
    const auto osc = clampOscillator (oscillator);

    std::vector<float> samples;
    double rate = 44100.0;
    auto damaged = 0;
    // Passes nullptr for the side channel, because slicing uses a single channel.
    if (! readAudioFile (file, samples, rate, tableSeconds, nullptr, &damaged))
        return readError (file);
    if (samples.empty())
        return "Audio file is too short: " + AudioFileReader::fileName (file.getFullPathName());

    const auto name = AudioFileReader::fileNameWithoutExtension (file.getFullPathName());

    UserTable::Ptr table (new UserTable());
    table->name = name;
    table->sourcePath = file.getFullPathName();
    // Built before the lock is taken; inside it only pointers and keys change hands.
    table->table = std::make_shared<const Wavetable> (name, WavetableFromAudio::sliceFrames (samples), false);

    {
        const auto lock = patchState.hold();
        auto sources = getPendingSources (osc);
        sources.userTable = table;
        setOscSources (osc, sources);
        patchState.setProperty (oscFileId (osc, "Table"), file.getFullPathName());
        // The restore prefers a document to a file path, so a document left here would bring the
        // earlier table back instead of this file.
        patchState.removeProperty (tableDocumentKey (osc));

        // A document still waiting from an earlier installation would overwrite the file's
        // table. A host saving on its own thread reads the pending documents under this lock.
        tableDocChanged[(size_t) osc] = false;
        // The frames belong to the dropped document and are not needed once its flag is cleared.
        tableDocFrames[(size_t) osc].clear();
    }

    // The first number past the factory tables selects the user table; findPlayedTable tests for
    // this value or higher.
    PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::table), (float) numFactoryWavetables);
    return AudioCleaning::note (damaged, AudioFileReader::fileName (file.getFullPathName()));
}

juce::String OscContentState::importAudioAsTable (int oscillator, const juce::File& file, int method)
{
    const auto osc = clampOscillator (oscillator);

    std::vector<float> mid, side;
    double rate = 44100.0;
    auto damaged = 0;
    // A file that reads but yields fewer than 256 samples gets the same message as one that cannot
    // be read.
    if (! readAudioFile (file, mid, rate, importSeconds, &side, &damaged) || (int) mid.size() < shortestConvertible)
        return readError (file);

    method = juce::jlimit (0, 7, method);
    const auto frames = sampleToTableFrames (WavetableFromAudio::importChannel (mid, side, osc), rate, method);
    if (frames.empty())
        return noPitchFound;

    // Goes through installUserTable, so the result is saved as a document in the patch and does
    // not depend on the audio file afterwards.
    installUserTable (osc, frames, conversionName (AudioFileReader::fileNameWithoutExtension (file.getFullPathName()), method), true);
    // The type and the position change only after the table is in its slot. Position 0 is the low
    // end of the parameter's range.
    PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::type), (float) typeWavetable);
    if (auto* position = apvts.getParameter (oscId (osc, ParamSuffix::Osc::pos)))
        position->setValueNotifyingHost (0.0f);
    return AudioCleaning::note (damaged, AudioFileReader::fileName (file.getFullPathName()));
}

juce::String OscContentState::convertSampleToTable (int oscillator, int method)
{
    const auto osc = clampOscillator (oscillator);

    // The returned reference keeps the sample alive during the conversion, even if another load
    // replaces it in the slot meanwhile.
    const auto sample = getSample (osc);
    if (sample == nullptr || (int) sample->left.size() < shortestConvertible)
        return "This oscillator has no sample to turn into a wavetable.";

    method = juce::jlimit (0, 7, method);
    // Converts the left channel alone; the right one does not enter the table.
    const auto frames = sampleToTableFrames (sample->left, sample->sampleRate, method);
    if (frames.empty())
        return noPitchFound;

    installUserTable (osc, frames, conversionName (sample->name, method), true);
    PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::type), (float) typeWavetable);
    if (auto* position = apvts.getParameter (oscId (osc, ParamSuffix::Osc::pos)))
        position->setValueNotifyingHost (0.0f);
    return {};
}

void OscContentState::installUserTable (int oscillator, const std::vector<std::vector<float>>& frames,
                                             const juce::String& name, bool keepLevels)
{
    // An empty list leaves the present table and its document as they are.
    if (frames.empty())
        return;

    const auto osc = clampOscillator (oscillator);

    // The document holds at most 256 frames; the table plays what the document keeps.
    std::vector<std::vector<float>> kept (frames.begin(), frames.begin() + (std::ptrdiff_t) juce::jmin (frames.size(), (size_t) maxTableDocumentFrames));

    UserTable::Ptr table (new UserTable());
    table->name = name;
    // Each oscillator hands over its own build cache, so builds for one do not disturb the cache
    // of another.
    table->table = std::make_shared<const Wavetable> (name, kept, keepLevels, &tableBuildCache[(size_t) osc]);

    {
        // The table, its state keys and its pending document change in one step, under the
        // lock a host's save and restore on their own thread take.
        const auto lock = patchState.hold();
        // Whether levels are kept is stored beside the document, because decoding yields just
        // frames and a name; the restore needs this key to build the same table.
        patchState.setProperty (oscId (osc, "TableKeepLevels"), keepLevels);

        auto sources = getPendingSources (osc);
        sources.userTable = table;
        setOscSources (osc, sources);

        // The empty path cuts the tie to a file loaded earlier, which the restore would otherwise
        // fall back to.
        patchState.setProperty (oscFileId (osc, "Table"), juce::String());
        // The frames are moved, not copied, which is possible because the table above has already
        // been built from them.
        tableDocFrames[(size_t) osc] = std::move (kept);
        tableDocNames[(size_t) osc] = name;
        tableDocChanged[(size_t) osc] = true;
        // Restarts the waiting time in storeSettledTableDocuments, so a run of quick edits is
        // encoded once at its end.
        tableDocEditTimeMs = juce::Time::getMillisecondCounterHiRes();
    }

    PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::table), (float) numFactoryWavetables);
}

//==============================================================================
OscSources OscContentState::getPendingSources (int oscillator) const
{
    // Returns the pending sources, not the active ones, so the editor sees a load at once even if
    // no audio block has run. The copy carries references, so the content outlives the lock.
    const juce::SpinLock::ScopedLockType lock (contentLock);
    return pendingOscSources[(size_t) clampOscillator (oscillator)];
}

UserTable::Ptr OscContentState::getUserTable (int oscillator) const
{
    return getPendingSources (oscillator).userTable;
}

SampleData::Ptr OscContentState::getSample (int oscillator) const
{
    return getPendingSources (oscillator).sample;
}

MultiData::Ptr OscContentState::getMulti (int oscillator) const
{
    return getPendingSources (oscillator).multi;
}

namespace
{
    /** The table an oscillator plays and, for a user table, the reference keeping it alive. */
    struct PlayedTable
    {
        UserTable::Ptr holder;
        const Wavetable* table = nullptr;
    };
}

static PlayedTable findPlayedTable (const OscContentState& content, juce::AudioProcessorValueTreeState& apvts,
                                    const BuiltinTables& tables, int osc)
{
    const auto* raw = apvts.getRawParameterValue (oscId (osc, ParamSuffix::Osc::table));
    // Without the parameter the choice falls back to table 0.
    const auto choice = raw != nullptr ? (int) raw->load() : 0;
    const auto last = tables.size() - 1;

    PlayedTable played;
    if (choice >= numFactoryWavetables)
    {
        // The holder is kept in the result because a raw table pointer alone could dangle once
        // another load replaces the user table.
        played.holder = content.getUserTable (osc);
        if (played.holder != nullptr && played.holder->table != nullptr)
        {
            played.table = played.holder->table.get();
            return played;
        }
    }

    // Also reached when a user table is chosen but none is loaded; the number is then clamped to
    // the last built-in table, so the result always names a table.
    played.table = &tables.getTable (juce::jlimit (0, last, choice));
    return played;
}

juce::String OscContentState::getTableName (int oscillator) const
{
    // The temporary result lives until the end of the full expression, so the name is copied
    // before the holder lets go of the table.
    return findPlayedTable (*this, apvts, *builtinTables, clampOscillator (oscillator)).table->getName();
}

int OscContentState::getTableFrameCount (int oscillator) const
{
    return juce::jmax (1, findPlayedTable (*this, apvts, *builtinTables, clampOscillator (oscillator)).table->getFrameCount());
}

std::vector<std::vector<float>> OscContentState::getTableFrames (int oscillator) const
{
    const auto played = findPlayedTable (*this, apvts, *builtinTables, clampOscillator (oscillator));
    const auto& raw = played.table->getFrames();
    // At least one frame is returned even if the table reports none, matching getTableFrameCount.
    const auto count = juce::jmax (1, played.table->getFrameCount());

    // Starts with silence and copies only frames that are fully present: frame 2 begins at 2 *
    // frameSize and needs at least 3 * frameSize values in the source. A frame that falls short
    // stays zero.
    std::vector<std::vector<float>> frames ((size_t) count, std::vector<float> ((size_t) Wavetable::frameSize, 0.0f));
    for (int f = 0; f < count; ++f)
        if (raw.size() >= (size_t) (f + 1) * Wavetable::frameSize)
            std::copy_n (raw.begin() + (std::ptrdiff_t) f * Wavetable::frameSize, Wavetable::frameSize, frames[(size_t) f].begin());
    return frames;
}

//==============================================================================
void OscContentState::storeTableDocuments()
{
    // The live state is changed only on the message thread. On any other thread the documents stay
    // pending, and writePendingTableDocuments can still put them into a saved copy.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const auto lock = patchState.hold();

    for (int osc = 0; osc < 3; ++osc)
    {
        if (! tableDocChanged[(size_t) osc])
            continue;

        tableDocChanged[(size_t) osc] = false;
        patchState.setProperty (tableDocumentKey (osc), encodeTableDocument (tableDocFrames[(size_t) osc], tableDocNames[(size_t) osc]));
        tableDocFrames[(size_t) osc].clear();
        // clear releases the frames' samples but keeps the outer array, which shrink_to_fit asks
        // to free too.
        tableDocFrames[(size_t) osc].shrink_to_fit();
    }
}

void OscContentState::storeSettledTableDocuments()
{
    // One time stamp serves all three oscillators. With installations at 0 ms and 200 ms, nothing
    // is stored until a call comes later than 500 ms.
    if (juce::Time::getMillisecondCounterHiRes() - tableDocEditTimeMs > 300.0)
        storeTableDocuments();
}

void OscContentState::dropPendingTableDocuments()
{
    const auto lock = patchState.hold();
    // Clearing the flags is enough, as both writers check them first; the frames left behind are
    // replaced by the next installation.
    tableDocChanged.fill (false);
}

void OscContentState::writePendingTableDocuments (juce::ValueTree& copy) const
{
    // Works on the caller's copy and leaves the flags set, so the live state still receives the
    // documents later. The lock keeps an installation from swapping the frames during encoding.
    const auto lock = patchState.hold();
    for (int osc = 0; osc < 3; ++osc)
        if (tableDocChanged[(size_t) osc])
            copy.setProperty (tableDocumentKey (osc), encodeTableDocument (tableDocFrames[(size_t) osc], tableDocNames[(size_t) osc]), nullptr);
}

//==============================================================================
void OscContentState::restorePart()
{
    // The sources come first because loadSample may itself call setSlicing; restoring the slicing
    // afterwards gives the state's own settings the last word.
    restoreOscillatorSources();
    restoreSlicing();
}

void OscContentState::restoreOscillatorSources()
{
    restoreNoiseSource();

    for (int osc = 0; osc < 3; ++osc)
    {
        const auto& state = apvts.state;
        // The three paths are read before any loader runs, since the loaders write these same
        // keys.
        const auto samplePath = stateFile (state.getProperty (oscFileId (osc, "Sample")));
        const auto multiPath = stateFile (state.getProperty (oscFileId (osc, "Multi")));
        const auto tablePath = stateFile (state.getProperty (oscFileId (osc, "Table")));

        // A file that is gone, or no longer reads, leaves its slot empty: the state names
        // no other content for it.
        const auto clearSlot = [this, osc] (auto member)
        {
            // The member pointer chooses the kind of content, so one lambda serves both samples
            // and multisamples while the other kinds are written back unchanged.
            auto sources = getPendingSources (osc);
            // A slot that is already empty is not published again.
            if (sources.*member != nullptr)
            {
                sources.*member = nullptr;
                setOscSources (osc, sources);
            }
        };

        if (! samplePath.existsAsFile() || loadSample (osc, samplePath).isNotEmpty())
            clearSlot (&OscSources::sample);

        const auto tableId = oscId (osc, ParamSuffix::Osc::table);
        // Remembered because loadTableFromAudio selects the user table. A patch that holds a user
        // table but plays factory table 3 must still play table 3 afterwards.
        const auto tableChoice = PlainValues::raw (apvts, tableId);

        std::vector<std::vector<float>> frames;
        juce::String name;
        const auto document = state.getProperty (tableDocumentKey (osc)).toString();

        // The document takes precedence over the file path; if it is missing or does not decode,
        // the file is tried instead.
        if (document.isNotEmpty() && decodeTableDocument (document, frames, name))
        {
            UserTable::Ptr table (new UserTable());
            table->name = name;
            // Built here and not through installUserTable, so a document that came from the state
            // is not marked as pending and encoded again. Without the key, levels are not kept.
            table->table = std::make_shared<const Wavetable> (name, frames, (bool) state.getProperty (oscId (osc, "TableKeepLevels"), false));

            auto sources = getPendingSources (osc);
            sources.userTable = table;
            setOscSources (osc, sources);
            PlainValues::set (apvts, tableId, tableChoice);
        }
        else if (tablePath.existsAsFile())
        {
            loadTableFromAudio (osc, tablePath);
            PlainValues::set (apvts, tableId, tableChoice);
        }

        if (! multiPath.existsAsFile())
        {
            clearSlot (&OscSources::multi);
        }
        else
        {
            const auto typeId = oscId (osc, ParamSuffix::Osc::type);
            // Remembered for the same reason as the table choice: loadSfz switches the type to
            // multisample, while the patch may hold an instrument and play something else.
            const auto type = PlainValues::raw (apvts, typeId);
            const auto error = isSfzFile (multiPath) ? loadSfz (osc, multiPath) : loadMultiFromAudio (osc, multiPath);
            if (error.isNotEmpty())
                clearSlot (&OscSources::multi);
            // Puts the patch's own type back, whichever loader ran and whatever it returned.
            PlainValues::set (apvts, typeId, type);
        }
    }
}
