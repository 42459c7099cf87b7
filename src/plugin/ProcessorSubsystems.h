#pragma once

// The processor's owners and the block's own state, behind TavrinAudioProcessor::sub. Only
// the processor's own sources and the tests and benchmarks that read or plant the block's
// state include this; everything else reaches an owner through its accessor
// (clipBank(), modMatrix() ...) and includes that owner's header.

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"

#include "content/AcknowledgedTable.h"
#include "content/MtsClient.h"
#include "content/Slicing.h"
#include "engine/EngineState.h"
#include "engine/NoteExpression.h"
#include "engine/ParamMirror.h"
#include "engine/VoiceParamRefs.h"
#include "engine/filter/DrawSvfNode.h"
#include "engine/mod/LfoPath.h"
#include "engine/mod/LfoPathTable.h"
#include "engine/mod/ShapeTable.h"
#include "engine/osc/SpectralTransform.h"
#include "engine/voice/VoiceArena.h"
#include "engine/voice/VoiceCtl.h"
#include "fx/FxBusEngine.h"
#include "fx/FxDisplayFeed.h"
#include "fx/FxUnit.h"
#include "engine/EngineMonitor.h"
#include "engine/OutputGuard.h"
#include "plugin/FxParamRefs.h"
#include "engine/ModDestination.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinSynth.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/ContentFiles.h"
#include "plugin/content/CurveState.h"
#include "plugin/content/NoiseCycle.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/preview/PreviewPlayer.h"
#include "plugin/racks/FxRackState.h"
#include "plugin/rt/DoubleBufferedTable.h"
#include "plugin/rt/KeepAlivePool.h"
#include "plugin/rt/SpinFlag.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/MidiMapState.h"
#include "plugin/settings/TuningState.h"
#include "plugin/state/CurrentSoundName.h"
#include "plugin/state/PatchParts.h"
#include "plugin/state/PatchState.h"
#include "plugin/state/PresetLibraryLink.h"
#include "sequencer/arp/ArpAdv.h"
#include "sequencer/clip/ClipPlayer.h"
#include "sequencer/step/StepSequencer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Everything the processor holds beside its parameters and state tree: the owner of each
    subsystem, the voices, and the block pipeline: its steps and the state it keeps between
    blocks. Made by the processor's constructor right after the parameters and destroyed
    before them; the members are built in the order below. processBlock reaches the steps
    through one pointer per block, and the steps read their state directly. */
struct TavrinAudioProcessor::Subsystems
{
    explicit Subsystems (TavrinAudioProcessor& owner, std::unique_ptr<MtsClient> microtuningClient);

    /** The processor whose parameters and state tree the owners below keep; made first. */
    TavrinAudioProcessor& processor;

    EngineMonitor engineMonitor;

    /** The output's last check: silences and counts a block holding a non-finite sample. */
    OutputGuard outputGuard;
    StepSequencer stepSequencer;

    VoiceParamRefs voiceParamRefs;
    /** Holds the synthesiser's voices side by side; made first, so it outlives them. */
    std::unique_ptr<VoiceArena> voiceArena;
    /** [message, at construction] The synthesiser's voices in slot order, as the engine's type. */
    std::vector<SynthVoice*> engineVoices;
    TavrinSynth synth;

    /** The sound's name for hosts asking on their own threads; follows apvts.state. */
    CurrentSoundName soundName { processor.apvts.state };

    OscContentState oscContent { processor.apvts, processor.patch, processor.formatManager, processor.builtinTables,
                                voiceParamRefs };

    EngineState engineState;
    SpectralTransform voiceSpectralTransform;  ///< lent to every voice through engineState

    std::array<std::array<uint8_t, 128>, 16> keyboardNoteStates {};

    /** The block's working MIDI buffers, each reserved at construction. */
    enum ScratchMidi
    {
        keyboardEvents, keyboardMerge, triggerOctaveOut, clipOut, transposedClipOut, transposeOut,
        noteStackOut, arpMidiOut, arpBypassNotes, arpZoneOut, scaleOut, numScratchMidi
    };
    std::array<juce::MidiBuffer, numScratchMidi> scratchMidi;

    ModMatrixState modMatrixState { processor.apvts, processor.patch, engineState.macroDestinations };
    LfoShapeState lfoShapeState { processor.apvts, processor.patch };

    ParamRef seqGateRef, seqSwingRef;

    double currentSampleRate = 44100.0;
    float modWheelValue = 0.0f, aftertouchValue = 0.0f;
    std::array<float, 2> outputPeaks {};
    std::array<float, 2> lowBandState {};
    float lowBandMeter = 0.0f;
    float lowBandCoefficient = 0.02f;

    std::array<std::array<uint8_t, 128>, 16> inputNoteCounts {};
    std::array<std::array<int8_t, 128>, 16> inputMappedNotes {};
    bool mappedNotesOutstanding = false;

    std::array<FxParamRefs, 9> fxParamRefs;
    /** The racks, their engines, the convolution files and the shaper curves. */
    FxRackState rackState { processor.apvts, processor.patch, processor.formatManager };
    CurveState drawnCurves { processor.apvts, processor.patch };

    ArpAdv::Engine arpEngine;

    std::array<std::atomic<float>*, 5> kmapArpRefs {};
    std::array<std::array<int8_t, 128>, 16> keyMapNotes {};
    std::array<ParamRef, ParamIds::arpMods.size()> arpModRefs;
    std::array<ParamRef, ParamIds::clipControls.size()> clipRefs;

    ArpSlotBank arpSlots { processor.apvts, processor.patch, arpEngine };
    ClipBank clipBankOwner { processor.apvts, processor.patch };

    float clipVolumeFade = 1.0f;

    std::vector<float> metronomeClick, metronomeAccentClick;
    /** [message] Builds the normal and accent metronome clicks for the current rate (at
        least 8000 Hz) and stops a click that is playing. Called by prepareToPlay. */
    void buildMetronomeClicks();
    int clickPosition = -1;
    bool clickAccent = false;

    PreviewPlayer previewPlayer;

    MidiMapState midiMapState { processor.apvts, processor.patch };
    EngineSettings engineSettings { processor.apvts, processor.patch };

    float lastPitchBend = 0.0f;
    std::array<float, 16> channelSlide {}, channelPressure {};

    TuningState tuningState;

    std::array<juce::AudioBuffer<float>, 3> auxBuffers;
    std::array<std::array<float, 2>, 2> busGains {};
    float directGain = 0.8f;
    std::array<float, 2> busMeters {};
    float directMeter = 0.0f;

    /** Parameters the block reads every time, fetched once at construction. */
    struct BlockParamRefs
    {
        ParamRef envScale, lfoScale, clipOn, arpAdvOn, seqMode, directLevel;
        std::array<ParamRef, 2> busOut, busOn, busPan, busLevel;
    };
    BlockParamRefs blockRefs;

    /** The voices' parameters, packed and refreshed once per block; `voiceParamRefs`
        stays the live view every other reader takes. Every cache entry is at least a
        pointer wide, so the capacity covers them all. */
    ParamMirror voiceParamMirror { sizeof (VoiceParamRefs) / sizeof (void*) };
    VoiceParamRefs mirroredVoiceRefs;

    double blockTempoBpm = 120.0, blockPpq = 0.0;
    bool blockPlaying = false;
    int blockLength = 0;

    /** The block size announced in prepareToPlay. A longer block is processed in pieces of
        this size, with its events moved into the piece they fall in and the transport
        advanced by the piece's offset; the buffers for that are sized in prepareToPlay. */
    int preparedBlockSize = 0;
    int pieceOffset = 0;
    juce::MidiBuffer pieceMidi, pieceMidiOut;

    // LFO clocks
    /** The LFO clocks shared by all voices, advanced once per block on the audio thread and
        never reset (not even by prepareToPlay). The free clock runs by itself or follows the
        host's song position; the mono clock restarts at the first key of a block. */
    struct LfoClocks
    {
        std::array<double, 15> freePhase {};     ///< 0..1
        std::array<double, 15> freeCycles {};    ///< kept below 1e9
        std::array<double, 15> monoPhase {};     ///< cycles since the last key, capped at 1e6
        std::array<uint32_t, 15> monoCounter { 17, 29, 31, 37, 41, 43, 47, 53, 59, 61, 0, 0, 0, 0, 0 };
        std::array<ChaosAttractor, 15> freeAttractors {}, monoAttractors {};
        std::array<int, 15> monoStamps {};
        int64_t chaosVersion = 0;
        double keyTimeSeconds = 0.0;             ///< since the last key
    };
    LfoClocks lfoClocks;

    //==============================================================================
    // Output stage
    static constexpr int maxScopeVoices = 64;

    juce::SmoothedValue<float> masterGain;
    std::array<uint32_t, maxScopeVoices> scopeReadCounters {};  ///< per voice slot, wrapping
    std::array<std::array<uint32_t, 2>, maxScopeVoices> filterScopeReadCounters {};  ///< per slot and filter

    /** The voice slots this block's read-outs visit, one bit each (collectVoiceReadOuts sets
        them for the loops after it): a silent voice that has not rendered since its last
        read-outs holds nothing new, and at the end of every block, with the caches cold from
        the other threads, touching each of 64 voices three times cost more than the rest of
        a silent block. */
    uint64_t readOutVoices = 0;
    /** Each slot's voice, valid for the slots readOutVoices marks. */
    std::array<SynthVoice*, maxScopeVoices> readOutVoice {};

    /** The monitor's destination values in groups of 64, one bit per group: set while one
        of the group's shown values may have bits other than zero. Only publishNewestVoice
        writes those values, and the monitor starts with all of them zero. */
    static constexpr int destinationGroupSize = 64;
    static_assert (EngineMonitor::maxDestinations <= 64 * destinationGroupSize, "one bit per group");
    uint64_t shownDestinationGroups = 0;
    static_assert (maxScopeVoices <= 64, "one bit of readOutVoices per slot");
    bool readsOut (int slot) const noexcept { return slot >= maxScopeVoices || ((readOutVoices >> slot) & 1u) != 0; }

    /** Samples through publishReadOuts (written by the audio thread only), and per ring the
        count up to which a view asked for it. */
    std::atomic<uint64_t> readOutSamples { 0 };
    std::array<std::atomic<uint64_t>, 3> readOutWantedUntil {};

    //==============================================================================
    // Random numbers
    /** The seed every random draw of the sound restarts from (each voice's generator and
        note count, the step sequencer's order): at prepare, at setRandomSeed and, through the
        audio thread, at the block after each state load. */
    std::atomic<juce::int64> randomSeed { 0x7a4e5eed };
    /** State loads that asked for a restart (any thread), and those the audio thread made. */
    std::atomic<uint32_t> reseedsAsked { 0 };
    uint32_t reseedsMade = 0;
    /** The count the voices take their voice-control columns from (engineState.notesStarted). */
    int64_t notesStarted = 0;
    /** [audio, or message while the audio is stopped; under the synthesiser's lock] Seeds each
        voice and the step sequencer from `seed`, each with a seed of its own, and restarts
        the note count. */
    void seedGenerators (juce::int64 seed) noexcept;
    /** [audio] The restart a state load asked for, before anything of the block draws. */
    void takeReseed() noexcept;

    //==============================================================================
    // Note sources
    /** The parameters the note sources read every block, fetched once from the layout. */
    struct NoteSourceRefs
    {
        explicit NoteSourceRefs (juce::AudioProcessorValueTreeState& state);
        ParamValue transpose, scaleType, scaleKey, seqRate, seqSteps, arpDir, arpOct;
    };

    /** "transpose", "scaleType" and "scaleKey" as the block read them. */
    struct BlockScale
    {
        int transpose = 0;      ///< semitones
        int scaleType = 0;      ///< 0 "Off" .. 10
        int key = 0;            ///< 0 "C" .. 11
    };

    NoteSourceRefs noteSourceRefs { processor.apvts };
    BlockScale blockScale;
    std::array<NoteExpression, 16> mergedNoteExpressions {};

    /** The processor's own steps of a restore, beside the owners: the step sequencer's
        steps, the settings that span the controller map, the engine and the tuning, the
        tables the oscillators' choices need and the voices' memory the sound plays. */
    PatchParts::Step seqStepsPart, globalSettingsPart, playedTablesPart, playedPagesPart;
    /** The owners and steps in the order applyState rebuilds them; snapshotState and
        defaultState walk the same list. Filled by the constructor. */
    PatchParts patchParts;

    //==============================================================================
    // The block, step by step, in the order the callback runs them.
    void takeOscillatorContent() noexcept;
    void publishContentPointers() noexcept;
    void takeCurveTables() noexcept;
    void takeModulationSlots() noexcept;
    void readTransport() noexcept;
    void updateScales() noexcept;
    void runFreeLfoClocks (int numSamples) noexcept;
    void runNoteSourcesBeforeClips (juce::MidiBuffer& midi, int numSamples) noexcept;
    void takeClipBank() noexcept;
    void runClipPlayer (juce::MidiBuffer& midi, int numSamples) noexcept;
    void publishMacroValues() noexcept;
    void runNoteSourcesAfterClips (juce::MidiBuffer& midi, int numSamples) noexcept;
    void readControllers (const juce::MidiBuffer& midi) noexcept;
    void publishEngineValues() noexcept;
    void publishEnvelopeSettings() noexcept;
    int findFirstKey (const juce::MidiBuffer& midi) const noexcept;
    void runRetriggerLfoClocks (int firstKey, int numSamples) noexcept;
    void runArpeggiator (juce::MidiBuffer& midi, int numSamples) noexcept;
    void runStepSequencer (juce::MidiBuffer& midi, int numSamples) noexcept;
    void publishSequencerStep() noexcept;
    /** [audio] One block no longer than the prepared size; processBlock cuts longer ones. */
    void processPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void prepareInternalBuffers (int numSamples) noexcept;
    void publishReadOuts (int numSamples) noexcept;
    void runBusesAndMainRack (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void runOutputStage (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void chooseMidiOutput (juce::MidiBuffer& midi) noexcept;

    /** [audio] Runs one effect rack (0 main, 1 bus 1, 2 bus 2) over the buffer. */
    void processFxRack (int rack, juce::AudioBuffer<float>& buffer) noexcept;

    void cacheOscParameters();
    /** The id of the parameter each field of the voice cache reads, in the order
        cacheOscParameters fills them. [message] Allocates. */
    static juce::StringArray voiceParameterIds();
    void cacheFxParameters (int bus, int instance);

    //==============================================================================
    // Output stage
    int collectVoiceReadOuts() noexcept;
    void publishNewestVoice (int newest) noexcept;
    void copyScopes (int newest) noexcept;
    void copyLfoTrails (int newest) noexcept;

    /** [audio] The output stage's steps, in the order runOutputStage runs them. */
    void applyMasterGain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    static void applySoftLimiter (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void updateOutputMeters (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void applyClipVolumeFade (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void mixMetronome (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** [audio] Continues the click in progress over the output positions from..to - 1. */
    void mixMetronomeClick (juce::AudioBuffer<float>& buffer, int from, int to) noexcept;

    //==============================================================================
    // Note sources
    /** [audio] The stages of the note sources, in the order the block runs them. */
    void runOnScreenKeyboard (juce::MidiBuffer& midi, int numSamples) noexcept;
    void runTriggerOctaveKeys (juce::MidiBuffer& midi) noexcept;
    void addWheelRequests (juce::MidiBuffer& midi) noexcept;
    void transposeNotes (juce::MidiBuffer& midi) noexcept;
    void stackNotes (juce::MidiBuffer& midi) noexcept;
    // Their parts, documented where they are defined (ProcessorNoteSources.cpp).
    void mergeKeyboardMidi (juce::MidiBuffer& events) noexcept;
    int transposeAndSnap (int note) const noexcept;
    void arpKeyZone (juce::MidiBuffer& midi) noexcept;
    void finishArpeggiatorNotes (juce::MidiBuffer& midi, const NoteExpression* arpExpressions = nullptr) noexcept;
    void mergeNoteExpressions (const NoteExpression* arpExpressions) noexcept;
};
