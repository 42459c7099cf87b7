#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "content/Slicing.h"
#include "engine/EngineState.h"
#include "engine/tables/WavetableBuildCache.h"
#include "plugin/OscSources.h"
#include "plugin/content/NoiseCycle.h"
#include "plugin/rt/KeepAlivePool.h"
#include "plugin/rt/SpinFlag.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class BuiltinTables;
struct VoiceParamRefs;

/** The content the oscillators and the noise source play: samples, multisamples and user
    wavetables in the three oscillators' slots (oscillator index 0..2, clamped), the noise
    source's sampled sounds, the wavetable documents that keep user tables in the patch and
    the sample oscillators' slices.

    Owned by the processor. The message thread builds every object completely, adds it to
    the keep-alive pool and swaps it into the pending slot under contentLock; the block
    callback takes the pending slots with one try of that lock (takeContent) and lends the
    engine plain pointers (publishPointers), so the audio thread never frees content. Slice
    settings reach the audio thread as a fixed-size snapshot under its own flag.

    Loaders that write the state tree do so under the state lock passed in, so a host saving
    or restoring on a thread of its own never sees a slot and its keys disagree.
*/
class OscContentState : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override;
    /** On the message thread: the pending wavetable documents into the live tree. */
    void flushPart() override { storeTableDocuments(); }
    /** The documents still pending (a copy on another thread) go into the copy. */
    void snapshotPart (juce::ValueTree& copy) const override { writePendingTableDocuments (copy); }

    /** apvts, stateLock, formatManager, builtinTables and the voices' parameter views are the
        processor's and outlive this. */
    OscContentState (juce::AudioProcessorValueTreeState& apvts, PatchState& sharedState,
                     juce::AudioFormatManager& formatManager, const std::shared_ptr<BuiltinTables>& builtinTables,
                     const VoiceParamRefs& voiceParamRefs);

    //==============================================================================
    // Hand-off to the audio thread

    /** [message] Hands new content of one oscillator (0..2) to the audio thread; the objects
        go into the keep-alive pool first, so the audio thread never frees them. */
    void setOscSources (int oscillator, const OscSources& sources);
    /** [message] Hands a new noise content to the audio thread, the same way. */
    void setNoiseCycle (NoiseCycle::Ptr noise);

    /** [any, not audio] The content of an oscillator's slots, copied under contentLock; may be null. */
    OscSources getPendingSources (int oscillator) const;
    UserTable::Ptr getUserTable (int oscillator) const;
    SampleData::Ptr getSample (int oscillator) const;
    MultiData::Ptr getMulti (int oscillator) const;
    /** [message] A reference to the current noise source (null when none), taken under
        contentLock. */
    NoiseCycle::Ptr getNoiseSource() const;

    /** [message] Releases the content only the keep-alive pool still holds (the processor's
        timer, last in its tick). */
    void sweepKeepAlive();

    /** [audio] Takes the pending oscillator and noise content when one try of contentLock
        succeeds; otherwise the content of the last block stays. */
    void takeContent() noexcept;
    /** [audio] Lends the engine plain pointers to the content taken last. */
    void publishPointers (EngineState& engine) const noexcept;
    /** [audio] Copies the slice snapshot into the engine when its version changed and one try
        of its flag succeeds. */
    void takeSlices (EngineState& engine) noexcept;

    //==============================================================================
    // Loaders. Every loader builds its object completely before publishing it, changes
    // nothing on failure and returns an error text, empty on success. [message] All of them
    // allocate.

    /** Loads a file by the oscillator's type: SFZ files (by extension) as a multisample,
        otherwise a wavetable, multisample or sample for types 0, 2 and the rest. */
    juce::String loadOscillatorFile (int oscillator, const juce::File& file);
    /** Sets "osc<n>Type" to type, then loads the file as a sample. */
    juce::String loadSampleWithType (int oscillator, const juce::File& file, int type);
    /** Builds a user wavetable from frames of 2048 samples, selects it and keeps it as a
        pending document; an empty list does nothing. */
    void installUserTable (int oscillator, const std::vector<std::vector<float>>& frames,
                           const juce::String& name, bool keepLevels);

    juce::String loadSample (int oscillator, const juce::File& file);
    juce::String loadMultiFromAudio (int oscillator, const juce::File& file);
    juce::String loadSfz (int oscillator, const juce::File& file);
    juce::String loadTableFromAudio (int oscillator, const juce::File& file);
    /** Converts an audio file by a method (0..7) into a user wavetable. */
    juce::String importAudioAsTable (int oscillator, const juce::File& file, int method);
    /** Converts the oscillator's sample by a method (0..7) into a user wavetable. */
    juce::String convertSampleToTable (int oscillator, int method);

    // Baked and spectral tables. [message] Each returns an error text, empty on success,
    // changes nothing on failure, and allocates.
    /** Bakes a wavetable oscillator's two warps, swept together over 256 amounts of the
        frame it plays, into a new user table; switches the warps off and sets the table
        position to the old warp amount, so the oscillator sounds as before. classic and
        remapTable are the warps' engine mode and the oscillator's remap table (may be null). */
    juce::String renderWarpsToTable (int oscillator, bool classic, const float* remapTable);
    /** Reads a picture (capped in file size and pixels) as a spectrogram, writes the audio
        under "Spectral/Images" with a name no existing file has, and loads it by the
        oscillator's type. */
    juce::String importPictureAsSpectralTable (int oscillator, const juce::File& picture);
    /** Plays factory table 0..45 with its position swept over 3 s, writes the audio under
        "Spectral/From Wavetables" (replacing an earlier conversion) and loads it by the
        oscillator's type; "No such wavetable." for any other index. */
    juce::String spectralTableFromWavetable (int oscillator, int factoryTable);

    /** Edits a copy of the oscillator's (clamped to 0..2) sample into a new 24-bit WAV file
        in "Samples/Edited" and loads that file into the oscillator. kind (clamped to 0..3):
        0 fades both edges over fadeMs (at least one sample, at most half the sample), 1
        normalises to a 0.98 peak, 2 reverses, 3 trims from the start point to the loop end
        (or past the last sample at 0.001 or above) and then moves the start and loop points
        to match. The file is named after the sample without earlier edit suffixes, plus
        " (faded)", " (normalized)", " (reversed)" or " (trimmed)"; a taken name gets
        "(2)", "(3)"... "There is no sample to edit." below 8 samples. On any failure the
        oscillator and its parameters stay as they were. */
    juce::String editSample (int oscillator, int kind, float fadeMs);

    /** [any, not audio] Reads an audio file through the processor's formats (see
        AudioFileReader::read). */
    bool readAudioFile (const juce::File& file, std::vector<float>& samples, double& sampleRate,
                        double maxSeconds, std::vector<float>* side = nullptr, int* damagedValues = nullptr);

    /** [message] The table the oscillator plays: its name, its frame count (at least 1) and
        copies of its levelled frames. */
    juce::String getTableName (int oscillator) const;
    int getTableFrameCount (int oscillator) const;
    std::vector<std::vector<float>> getTableFrames (int oscillator) const;

    /** [message] The first step of a state's application, the noise source first: rebuilds
        every slot from the state's files and documents; a file that is gone leaves its slot
        empty. */
    void restoreOscillatorSources();

    //==============================================================================
    // Wavetable documents

    /** [message] Writes pending wavetable documents into the state. Message thread only. */
    void storeTableDocuments();
    /** [message] storeTableDocuments, once no table was installed for 300 ms (the timer). */
    void storeSettledTableDocuments();
    /** [any] Writes the pending wavetable documents into a copy of the state, keeping them pending. */
    void writePendingTableDocuments (juce::ValueTree& copy) const;
    /** [message] Forgets the pending documents (a new state replaces them); under stateLock. */
    void dropPendingTableDocuments();

    //==============================================================================
    // The noise source: a library noise (index 0..19), a noise file, a wavetable cycle (at
    // least 4 samples), the embed switch, and the queries of the noise panel. [message]

    void selectFactoryNoise (int index);
    juce::String loadNoiseFile (const juce::File& file);
    void setNoiseCycle (const std::vector<float>& samples, bool select);
    void setNoiseEmbed (bool on);
    void embedNoiseFile();
    bool restoreEmbeddedNoise();
    /** The first step of restoreOscillatorSources: the noise source from the state. */
    void restoreNoiseSource();
    juce::String getNoiseName() const;
    bool isNoiseSample() const;
    std::vector<float> getNoiseOverview (int count) const;
    /** True when the patch carries its noise sample embedded ("noiseEmbed"). */
    bool hasEmbeddedNoise() const;
    /** True when the patch names a noise file or carries embedded noise audio. */
    bool hasNoiseSample() const;
    /** The noise file the patch names ("noiseFile"; none when it names none or not by a
        full path), read as the editor reads the tree (PatchState::getProperty). */
    juce::File getNoiseFile() const;

    //==============================================================================
    // Slices of the sample oscillators [message]

    /** Normalises (auto detection, sorted, near duplicates dropped, at most 128 points) and
        keeps an oscillator's (clamped to 0..2) slice settings, writes or removes its slice
        keys and publishes them. Allocates. */
    void setSlicing (int oscillator, SliceSettings settings);
    /** A copy of an oscillator's (clamped to 0..2) slice settings. */
    SliceSettings getSlicing (int oscillator) const;
    /** Copies an oscillator's settings into the snapshot the audio thread takes. */
    void publishSlicing (int oscillator);
    /** Reads the three oscillators' slice settings from the state and publishes them. */
    void restoreSlicing();

private:
    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;
    juce::AudioFormatManager& formatManager;
    const std::shared_ptr<BuiltinTables>& builtinTables;
    const VoiceParamRefs& voiceParamRefs;

    std::array<OscSources, 3> pendingOscSources;
    std::array<OscSources, 3> activeOscSources;
    NoiseCycle::Ptr pendingNoise, activeNoise;
    juce::SpinLock contentLock;
    KeepAlivePool keepAlivePool;

    /** Installed tables not yet written into the state as documents (message thread; a
        host's save reads them under stateLock). */
    std::array<std::vector<std::vector<float>>, 3> tableDocFrames;
    std::array<juce::String, 3> tableDocNames;
    std::array<bool, 3> tableDocChanged {};
    double tableDocEditTimeMs = 0.0;
    std::array<WavetableBuildCache, 3> tableBuildCache;

    std::array<SliceSettings, 3> sliceSettings;
    std::array<EngineState::SliceTable, 3> sliceAudioCopies {};
    SpinFlag sliceFlag;
    std::atomic<int> sliceVersion { 0 };
    int sliceAppliedVersion = -1;

    /** Lets the tests see the pending documents and the keep-alive pool. */
    friend struct OscContentStateAccess;

    JUCE_DECLARE_NON_COPYABLE (OscContentState)
};
