#pragma once

#include "plugin/state/PatchState.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The owners the accessors give and the services' argument types: a file that uses an owner
// includes its header itself.
class ArpSlotBank; class ClipBank; class CurveState; class EngineSettings; class FxRackState;
class LfoShapeState; class MidiMapState; class ModMatrixState; class OscContentState;
class PreviewPlayer; class StepSequencer; class TavrinSynth; class TuningState;
class BuiltinTables; class MtsClient; class PresetLibraryLink;
struct EngineMonitor; struct ParamRef;
namespace ArpAdv { struct Status; }
namespace PlayedTables { class Watcher; }

/** The plug-in's audio processor: the host's interface (the AudioProcessor overrides), the
    parameters and the patch's state tree, the block pipeline, and one owner per subsystem
    (the accessors below), which keeps its own data, rules and hand-off to the audio thread.
    The editor, the tests and the tools reach each owner through its accessor only
    (processor.clipBank().setClip (...)); the processor itself holds the host's interface,
    the accessors and the services of the block and of the whole patch. The owners and the
    block pipeline are held in Subsystems (ProcessorSubsystems.h), which only the
    processor's own sources include.

    The host builds one per plug-in instance; the program builds temporary ones of its own
    (offline renders, cloner workers), each fully independent. The block callback runs on
    the audio thread and never allocates, locks or waits; everything else runs on the
    message thread unless its comment says otherwise.
*/
class TavrinAudioProcessor : public juce::AudioProcessor,
                             public juce::Timer
{
public:
    /** Looks for the microtuning service's library in its standard place. */
    TavrinAudioProcessor();
    /** Uses the given microtuning client (a library at another place, or a stand-in for
        tests); null means the standard one. */
    explicit TavrinAudioProcessor (std::unique_ptr<MtsClient> microtuningClient);
    ~TavrinAudioProcessor() override;

    //==============================================================================
    // The host's interface
    const juce::String getName() const override { return "Tavrin"; }
    /** [any, not audio] A host may prepare on a thread of its own: runs under stateLock. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 10.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    /** [message] The editor made by the function registered with EditorLink; nullptr where
        none is registered. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** [any] The one program's name: the current sound's name, "Init" where it has none. */
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** [message] The 250 ms housekeeping tick: deferred wavetable documents, the controller
        map, impulse responses, then the keep-alive pool sweep. Skips its turn while another
        thread holds stateLock (a host's restore or prepare). */
    void timerCallback() override;

    //==============================================================================
    // The owners, each documented in its header (plugin/<folder>/<Owner>.h)
    /** [any] The live state tree and its lock: every read and write of the tree. */
    PatchState& patchState() noexcept { return patch; }
    const PatchState& patchState() const noexcept { return patch; }
    /** Samples, multisamples, user wavetables, noise, wavetable documents and slices. */
    OscContentState& oscillatorContent() noexcept;
    const OscContentState& oscillatorContent() const noexcept;
    /** The drawn curves (remap, spectral, velocity, note) and the drawn filters' bands. */
    CurveState& curveState() noexcept;
    const CurveState& curveState() const noexcept;
    /** The modulation matrix and the LFO shapes and paths. */
    ModMatrixState& modMatrix() noexcept;
    const ModMatrixState& modMatrix() const noexcept;
    LfoShapeState& lfoShapes() noexcept;
    const LfoShapeState& lfoShapes() const noexcept;
    /** [message] The arpeggiator's slots, patterns and panel settings. */
    ArpSlotBank& arpSlotBank() noexcept;
    const ArpSlotBank& arpSlotBank() const noexcept;
    /** [any] What the arpeggiator plays now, for the editor (the engine's atomics). */
    ArpAdv::Status& arpStatus() noexcept;
    const ArpAdv::Status& arpStatus() const noexcept;
    /** The clips, the clip page's switches and the recording. */
    ClipBank& clipBank() noexcept;
    const ClipBank& clipBank() const noexcept;
    /** The effect racks, the convolution files and the shaper curves. */
    FxRackState& fxRackState() noexcept;
    const FxRackState& fxRackState() const noexcept;
    /** [any] The engine options: each setter writes its part of the state and hands the
        audio thread what it reads. */
    EngineSettings& getEngineSettings() noexcept;
    const EngineSettings& getEngineSettings() const noexcept;
    /** [any] The tuning and the microtuning client. */
    TuningState& getTuningState() noexcept;
    const TuningState& getTuningState() const noexcept;
    /** [any] The controller map and its learning. */
    MidiMapState& getMidiMapState() noexcept;
    const MidiMapState& getMidiMapState() const noexcept;
    /** [any] The previews and auditions. */
    PreviewPlayer& getPreviewPlayer() noexcept;
    const PreviewPlayer& getPreviewPlayer() const noexcept;

    //==============================================================================
    // What the editor watches and plays: the engine's readouts, the on-screen keyboard, the
    // step sequencer's steps, the wheels, the audio file formats and the factory wavetables.
    /** [any] The readouts the audio thread publishes for the views (lock-free atomics). */
    EngineMonitor& getEngineMonitor() noexcept;
    const EngineMonitor& getEngineMonitor() const noexcept;
    /** [any] The keys held on the on-screen keyboards; the next block plays their changes. */
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    /** [any] The step sequencer: its steps are atomics the message thread edits (then
        storeSeqSteps), the rest belongs to the audio thread. */
    StepSequencer& getStepSequencer() noexcept;
    const StepSequencer& getStepSequencer() const noexcept;
    /** [message] Sends a pitch-wheel value (clamped to 0..16383, 8192 the centre) on
        channel 1 at the start of the next block; a newer request replaces one not yet sent. */
    void requestPitchWheel (int value) noexcept { pitchWheelRequest.exchange (juce::jlimit (0, 16383, value)); }
    /** [message] The same for the mod wheel (controller 1, clamped to 0..127). */
    void requestModWheel (int value) noexcept { modWheelRequest.exchange (juce::jlimit (0, 127, value)); }
    /** [any] The global pitch bend the last block played, -1..1. */
    float getPitchWheelReadout() const noexcept { return pitchWheelReadout.load (std::memory_order_relaxed); }
    /** [any] The mod wheel the last block played, 0..1. */
    float getModWheelReadout() const noexcept { return modWheelReadout.load (std::memory_order_relaxed); }
    /** [message] The formats the processor reads audio files with. */
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }
    /** [any] The factory wavetables the voices play. */
    const BuiltinTables& getBuiltinTables() const noexcept { return *builtinTables; }
    /** The voices and their allocator; the block renders them, a private processor's
        owner may stop them ([message], or the one thread driving that processor). */
    TavrinSynth& getSynth() noexcept;
    const TavrinSynth& getSynth() const noexcept;

    /** The monitor's sample rings that only a few views read, copied from the newest voice
        by the audio thread only while a view showing them asks: the voice's output (scope),
        the filter lanes (filterScope) and the LFO trails (lfoTrail...). */
    enum class ReadOutRing { voiceScope, filterLanes, lfoTrails };
    /** [message] Asked on every frame by a view that shows the ring; the audio thread keeps
        copying it for readOutHoldSeconds of audio after the last ask. Lock-free. */
    void requestReadOut (ReadOutRing) noexcept;
    /** [any] True while the ring is copied. */
    bool isReadOutRequested (ReadOutRing) const noexcept;
    static constexpr double readOutHoldSeconds = 0.5;

    //==============================================================================
    // The whole patch: its state, the parts no single owner keeps, the preset library
    /** [any] A copy of the whole patch as it stands, the one every save, copy and snapshot
        takes: under stateLock, with the parameters flushed into the tree, and the wavetable
        documents and clip edits that have not reached the tree yet written into the copy.
        On the message thread the pending documents are stored in the live tree first. */
    juce::ValueTree snapshotState();
    /** [message] The patch a new processor's snapshotState gives, built from the parameters'
        defaults without building one: every parameter at its default, the empty matrix and
        rack layouts. Allocates. */
    juce::ValueTree defaultState() const;
    /** [message] Applies a complete state tree: migrations, carried-over settings, the new
        parameter state, then every part of the processor rebuilt from it in the order of the
        list of parts (PatchParts).
        keepGlobals is true for preset loads (editor and global settings stay as they are). */
    void applyState (const juce::ValueTree& state, bool keepGlobals);
    /** [message] Brings the controller map, MPE, microtuning and tuning in line with the state. */
    void applyGlobalSettings();
    /** [message] Loads a tuning file into the state, then applies the global settings. */
    juce::String loadTuningFile (const juce::File& file);

    /** [message] Rebuilds the step sequencer's steps from the state (a part of PatchParts). */
    void readSeqSteps();
    /** [message] Writes the 16 steps of the step sequencer into "SEQSTEPS". */
    void storeSeqSteps();
    /** [message] Stores the number of envelopes or LFOs in use, clamped to 1..15, and moves
        the patch's changeVersion. */
    void setEnvelopeCount (int n);
    void setLfoCount (int n);
    /** [any] The number of envelopes or LFOs in use, 1..15 (4 when the state has none). */
    int getEnvelopeCount() const;
    int getLfoCount() const;

    /** [message, while the audio is stopped] Seeds every random draw of the sound (each
        voice's start phases, spreads and noise, the step sequencer's random order) from now
        on, and again at every prepare and state load. Without it a fixed seed does: the same
        events, state and settings render to the same samples in any processor, while the
        draws still differ from note to note. */
    void setRandomSeed (juce::int64 seed);

    /** [message] The preset library attached to this processor (see PresetManager::of), or
        nullptr before one attached itself. A successful setStateInformation (any thread)
        tells it of the restore once it exists. */
    PresetLibraryLink* getPresetLibrary() const noexcept { return presetLibrary.get(); }
    /** [message] Keeps the library for the processor's life; attached once. */
    void attachPresetLibrary (std::unique_ptr<PresetLibraryLink> library);
    /** [message] True once a preset library is attached. */
    bool hasPresetLibrary() const noexcept { return presetLibrary != nullptr; }

    //==============================================================================
    // The block's services
    /** The modulation flag of one block, passed by copy to every reader of the block. */
    struct ModContext
    {
        const TavrinAudioProcessor* processor = nullptr;
        bool modulationActive = false;
    };
    /** [audio] An LFO's (0..14) global rate in cycles per second at the tempo. */
    double lfoRate (int lfo, double bpm) const noexcept;
    /** [audio] A parameter as modulated by the newest sounding voice. */
    float modulatedParameter (const ParamRef& ref) const noexcept;
    /** [audio] The same with the block's modulation flag taken once. */
    static float modulatedValue (ModContext context, const ParamRef& ref) noexcept;

    /** [any] The note nearest to `note` whose pitch class above `key` (0..11) is in the
        scale row `scaleType` (0 "Off" .. 10 "Blues", clamped); the lower neighbour wins a
        tie, and a note with no allowed neighbour comes back unchanged. */
    static int snapToScale (int note, int scaleType, int key) noexcept;
    /** [any] The master gain (linear) for a "mainVol" value, clamped to 0..1: 1.57 at full scale. */
    static float masterGainFor (float mainVol) noexcept;

    //==============================================================================
    // Offline tools that take more than one owner or the whole sound. [message] All
    // allocate; those that write a file write a new WAV below the presets root. An error
    // text, empty on success.
    /** Sets the parameter "osc<n>" + name of an oscillator (clamped to 0..2) to a plain
        value, snapped to its range, notifying the host; an unknown name does nothing. */
    void setOscParameter (int oscillator, const juce::String& name, float value);
    /** Writes one note per slice of the oscillator's sample into the selected clip. */
    juce::String sendSlicesToClip (int oscillator);
    /** Bakes the oscillator's warps into a user wavetable (OscContentState::renderWarpsToTable)
        with the engine's classic mode and the oscillator's remap curve. */
    juce::String renderWarpsToTable (int oscillator);

    /** Renders the patch offline (renderSoundOffline) at the current sample rate (48 kHz
        when none), writes it as a stereo 24-bit "<preset name> C3.wav" ("Tavrin" for an
        empty name; a taken name gets "_2", "_3"...) in "Resampled", cuts it into a user
        wavetable of up to 256 single cycles for the oscillator (clamped to 0..2), switches
        the oscillator on as a sample oscillator and loads the file into it. writtenFile,
        when given, receives the file once it is written. Blocks for the whole render. */
    juce::String resampleToWav (int oscillator, juce::File* writtenFile = nullptr);
    /** A copy of the patch played by a temporary processor as note 60 at velocity 100,
        released after 2 s, in 512-sample stereo blocks: up to 10 s, ending once the blocks
        after the release have stayed below 0.0001 for more than 0.25 s. */
    juce::AudioBuffer<float> renderSoundOffline (double sampleRate);
    /** Frames of 2048 samples, each one cycle of 261.63 Hz of the mono mix of the first
        numSamples of a stereo render: consecutive cycles, or 256 spread from the first
        cycle to the last whole one; scaled to a peak of 1. None below two cycles. */
    static std::vector<std::vector<float>> cutCycleFrames (const juce::AudioBuffer<float>& audio, int numSamples,
                                                           double sampleRate);

    //==============================================================================
private:
    /** The live state tree's lock and its locked reads and writes; built first. */
    PatchState patch { apvts };

public:
    /** The parameters and the patch's state tree (apvts.state). The editor's attachments
        and the host reach the parameters here; the tree is written through patchState() and
        the owners, under the patch state's lock. */
    juce::AudioProcessorValueTreeState apvts;

private:
    juce::MidiKeyboardState keyboardState;
    std::shared_ptr<BuiltinTables> builtinTables;

    std::atomic<int> pitchWheelRequest { -1 }, modWheelRequest { -1 };
    std::atomic<float> pitchWheelReadout { 0.0f }, modWheelReadout { 0.0f };

    juce::AudioFormatManager formatManager;

    /** Destroyed before the parameters and the state tree, which it listens to. */
    std::unique_ptr<PresetLibraryLink> presetLibrary;

    /** The owners and the block's own state (ProcessorSubsystems.h); made right after the
        parameters, and destroyed before them. */
    struct Subsystems;
    std::unique_ptr<Subsystems> sub;

    /** The tests and benchmarks that drive the block's steps on their own (through sub) or
        read and plant the block's state (ProcessorInternals). */
    friend struct OutputStageAccess;
    friend struct ProcessorInternals;
    friend struct NoteSourcesAccess;
    friend struct FxRacksAccess;

    /** Builds a table chosen on the message thread at once (PlayedTables). Last, so that it
        stops watching the parameters first. */
    std::unique_ptr<PlayedTables::Watcher> playedTablesWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinAudioProcessor)
};
