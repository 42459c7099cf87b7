#pragma once

#include "engine/filter/DrawSvfNode.h"
#include "fx/FxUnit.h"
#include "plugin/clips/ClipRecorder.h"
#include "plugin/content/NoiseCycle.h"
#include "plugin/state/PatchState.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The owners and the services' argument types: a file that uses an owner or calls a
// service with one of these includes its header itself.
class ArpSlotBank; class ClipBank; class CurveState; class EngineSettings; class FxRackState;
class LfoShapeState; class MidiMapState; class ModMatrixState; class OscContentState;
class PreviewPlayer; class StepSequencer; class TavrinSynth; class TuningState;
class BuiltinTables; class MtsClient; class MultiData; class PresetLibraryLink; class SampleData;
class UserTable; class VoiceCtl;
struct EngineMonitor; struct LfoPath; struct NoteExpression; struct OscSources; struct ParamRef;
struct SliceSettings;
namespace ArpAdv { struct Pattern; struct SlotParams; struct Status; }
namespace ClipAdv { struct Clip; }
namespace Mod { struct ShapePoint; struct Slot; }
namespace PlayedTables { class Watcher; }

/** The plug-in's audio processor: the parameters and the patch's state tree, the block
    pipeline, and the owners of each subsystem's state, which keep their own data, rules and
    hand-off to the audio thread:
      ModMatrixState, LfoShapeState   the modulation matrix and the LFO shapes and paths
      ArpSlotBank, ClipBank           the arpeggiator's slots and the clips and recording
      FxRackState                     the effect racks, convolution files and shaper curves
      OscContentState, CurveState     the oscillator content and the drawn curves and filters
      EngineSettings, TuningState,
      MidiMapState                    the engine options, the tuning and the controller map
      PreviewPlayer                   the editors' note, audition and sample previews
    Pages take the owners they use (modMatrix(), clipBank() ...) or call the processor's
    services below, each a forward to its owner. The owners and the block pipeline are held
    in Subsystems (ProcessorSubsystems.h), which only the processor's own sources include.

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
    const juce::String getName() const override { return "Tavrin"; }
    /** [any, not audio] A host may prepare on a thread of its own: runs under stateLock. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 10.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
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
    /** [any] A copy of the whole patch as it stands, the one every save, copy and snapshot
        takes: under stateLock, with the parameters flushed into the tree, and the wavetable
        documents and clip edits that have not reached the tree yet written into the copy.
        On the message thread the pending documents are stored in the live tree first. */
    juce::ValueTree snapshotState();
    /** [message] The patch a new processor's snapshotState gives, built from the parameters'
        defaults without building one: every parameter at its default, the empty matrix and
        rack layouts. Allocates. */
    juce::ValueTree defaultState() const;
    // The live state tree and its lock (PatchState).
    PatchState& patchState() noexcept { return patch; }
    const PatchState& patchState() const noexcept { return patch; }
    void setStateProperty (const juce::Identifier& name, const juce::var& value) { patch.setProperty (name, value); }
    juce::var getStateProperty (const juce::Identifier& name, const juce::var& fallback) const { return patch.getProperty (name, fallback); }
    template <typename Read> auto readUnderStateLock (Read&& read) const { return patch.readLocked (std::forward<Read> (read)); }
    template <typename Read> bool tryReadUnderStateLock (Read&& read) const { return patch.tryReadLocked (std::forward<Read> (read)); }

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

    /** [message, while the audio is stopped] Seeds every random draw of the sound (each
        voice's start phases, spreads and noise, the step sequencer's random order) from now
        on, and again at every prepare and state load. Without it a fixed seed does: the same
        events, state and settings render to the same samples in any processor, while the
        draws still differ from note to note. */
    void setRandomSeed (juce::int64 seed);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** [message] The 250 ms housekeeping tick: deferred wavetable documents, the controller
        map, impulse responses, then the keep-alive pool sweep. Skips its turn while another
        thread holds stateLock (a host's restore or prepare). */
    void timerCallback() override;

    //==============================================================================
    /** The content the noise source plays (see NoiseCycle). */
    using NoiseCycle = ::NoiseCycle;

    //==============================================================================
    // Oscillator content (samples, multisamples, user wavetables, noise, wavetable documents,
    // slices): forwards to OscContentState, plugin/content/OscContentState.h, which documents them.
    OscContentState& oscillatorContent() noexcept;
    const OscContentState& oscillatorContent() const noexcept;

    void setOscSources (int oscillator, const OscSources& sources);
    void setNoiseCycle (NoiseCycle::Ptr noise);
    bool hasEmbeddedNoise() const;
    juce::String loadOscillatorFile (int oscillator, const juce::File& file);
    juce::String loadSampleWithType (int oscillator, const juce::File& file, int type);
    void installUserTable (int oscillator, const std::vector<std::vector<float>>& frames, const juce::String& name, bool keepLevels);
    juce::String loadSample (int oscillator, const juce::File& file);
    juce::String loadMultiFromAudio (int oscillator, const juce::File& file);
    juce::String loadSfz (int oscillator, const juce::File& file);
    juce::String loadTableFromAudio (int oscillator, const juce::File& file);
    juce::String importAudioAsTable (int oscillator, const juce::File& file, int method);
    juce::String convertSampleToTable (int oscillator, int method);
    bool readAudioFile (const juce::File& file, std::vector<float>& samples, double& sampleRate, double maxSeconds,
                        std::vector<float>* side = nullptr, int* damagedValues = nullptr);
    juce::String getTableName (int oscillator) const;
    int getTableFrameCount (int oscillator) const;
    std::vector<std::vector<float>> getTableFrames (int oscillator) const;
    OscSources getPendingSources (int oscillator) const;
    juce::ReferenceCountedObjectPtr<UserTable> getUserTable (int oscillator) const;
    juce::ReferenceCountedObjectPtr<SampleData> getSample (int oscillator) const;
    juce::ReferenceCountedObjectPtr<MultiData> getMulti (int oscillator) const;
    void selectFactoryNoise (int index);
    juce::String loadNoiseFile (const juce::File& file);
    void setNoiseCycle (const std::vector<float>& samples, bool select);
    void setNoiseEmbed (bool on);
    void embedNoiseFile();
    bool restoreEmbeddedNoise();
    juce::String getNoiseName() const;
    bool isNoiseSample() const;
    std::vector<float> getNoiseOverview (int count) const;
    NoiseCycle::Ptr getNoiseSource() const;
    bool hasNoiseSample() const;
    juce::File getNoiseFile() const;
    void storeTableDocuments();
    void writePendingTableDocuments (juce::ValueTree& copy) const;
    void restoreOscillatorSources();
    void setSlicing (int oscillator, SliceSettings settings);
    SliceSettings getSlicing (int oscillator) const;
    void publishSlicing (int oscillator);
    void restoreSlicing();
    /** [message] Writes one note per slice into the selected clip; an error text, empty on success. */
    juce::String sendSlicesToClip (int oscillator);
    juce::String renderWarpsToTable (int oscillator);
    juce::String importPictureAsSpectralTable (int oscillator, const juce::File& picture);
    juce::String spectralTableFromWavetable (int oscillator, int factoryTable);

    //==============================================================================
    // Drawn curves (remap, spectral, velocity, note) and drawn filters' bands: forwards to
    // CurveState, plugin/content/CurveState.h, which documents them.
    CurveState& curveState() noexcept;
    const CurveState& curveState() const noexcept;

    const float* getRemapTable (int oscillator) const noexcept;
    void bakeKeyCurve (bool velocity);
    void bakeRemapTable (int oscillator);
    void bakeSpectralFilter (int oscillator);
    void setRemapCurve (int oscillator, const std::vector<Mod::ShapePoint>& points);
    void setSpectralCurve (int oscillator, const std::vector<Mod::ShapePoint>& points);
    void setVelocityCurve (const std::vector<Mod::ShapePoint>& points);
    void setNoteCurve (const std::vector<Mod::ShapePoint>& points);
    std::vector<Mod::ShapePoint> spectralCurve (int oscillator) const;
    std::vector<Mod::ShapePoint> remapCurve (int oscillator) const;
    bool spectralFilterActive (int oscillator) const noexcept;
    void restoreSpectralCurves();
    void restoreRemapCurves();
    void restoreKeyCurves();
    void restoreDrawnFilters();
    DrawSvfNodes getDrawSvfNodes (int filter);
    void setDrawSvfNodes (int filter, const DrawSvfNodes& nodes);

    //==============================================================================
    /** [message] The preset library attached to this processor (see PresetManager::of), or
        nullptr before one attached itself. A successful setStateInformation (any thread)
        tells it of the restore once it exists. */
    PresetLibraryLink* getPresetLibrary() const noexcept { return presetLibrary.get(); }

    /** [message] Keeps the library for the processor's life; attached once. */
    void attachPresetLibrary (std::unique_ptr<PresetLibraryLink> library);

    /** [message] True once a preset library is attached. */
    bool hasPresetLibrary() const noexcept { return presetLibrary != nullptr; }

    //==============================================================================
    /** [message] Applies a complete state tree: migrations, carried-over settings, the new
        parameter state, then every part of the processor rebuilt from it in the order of the
        list of parts (PatchParts).
        keepGlobals is true for preset loads (editor and global settings stay as they are). */
    void applyState (const juce::ValueTree& state, bool keepGlobals);
    /** [message] Brings the controller map, MPE, microtuning and tuning in line with the state. */
    void applyGlobalSettings();

    /** [message] Rebuild routines of the state application, each publishing its part. */
    void readModMatrix();
    void readLfoShapes();
    void readSeqSteps();
    void readArpState();

    //==============================================================================
    // Engine settings: forwards to EngineSettings, plugin/settings/EngineSettings.h (each
    // setter writes its part of the state and hands the audio thread what it reads).
    void setEnvelopeOption (int envelope, int bit, bool on);
    bool hasEnvelopeOption (int envelope, int bit) const noexcept;
    void restoreEnvelopeOptions();

    void setMpeEnabled (bool on);
    void setMpeBendRange (int semitones);
    void setNoteExpressionMode (int mode);
    void setQuality (int quality);
    void setA4 (double hz);
    void setClassicMode (bool on);
    void setNoSmoothing (bool on);
    void setLfoRateOption (bool on);
    void setLfoScale (float scale);
    void setVoiceControl (const VoiceCtl& record);
    VoiceCtl getVoiceControl() const;
    void restoreEngineSettings();
    /** [any] The owner of the engine settings. */
    EngineSettings& getEngineSettings() noexcept;
    const EngineSettings& getEngineSettings() const noexcept;

    // Tuning: forwards to TuningState, plugin/settings/TuningState.h
    /** [message] Loads a tuning file into the state, then applies the global settings. */
    juce::String loadTuningFile (const juce::File& file);
    juce::String getTuningName() const;
    void clearTuning();
    void setMtsNoteOnOnly (bool on);
    void setMtsEnabled (bool enabled);
    /** [any] The owner of the tuning and the microtuning client. */
    TuningState& getTuningState() noexcept;
    const TuningState& getTuningState() const noexcept;

    // The controller map: forwards to MidiMapState, plugin/settings/MidiMapState.h
    juce::String importMidiMap (const juce::File& file);
    juce::String exportMidiMap (const juce::File& file) const;
    void clearMidiMap();
    int countMappedControllers() const noexcept;
    int getMidiCcForParameter (const juce::String& paramId) const;
    void removeMidiMapping (const juce::String& paramId);
    void setLearnTarget (const juce::String& paramId);
    juce::String getLearnTargetId() const;
    void storeMidiMap();
    /** [any] The owner of the controller map. */
    MidiMapState& getMidiMapState() noexcept;
    const MidiMapState& getMidiMapState() const noexcept;

    //==============================================================================
    // Arpeggiator bank: forwards to ArpSlotBank, plugin/arp/ArpSlotBank.h

    /** [message] The arpeggiator's slots, patterns and panel settings. */
    ArpSlotBank& arpSlotBank() noexcept;
    const ArpSlotBank& arpSlotBank() const noexcept;
    /** [any] What the arpeggiator plays now, for the editor (the engine's atomics). */
    ArpAdv::Status& arpStatus() noexcept;
    const ArpAdv::Status& arpStatus() const noexcept;

    void publishArpPatterns();
    void pushArpSlotParams();
    void loadArpBank (const juce::ValueTree& bankTree, const juce::String& name);
    [[nodiscard]] juce::String loadArpBankFile (const juce::File& file);
    juce::ValueTree saveArpBank() const;
    void resetArpBank();
    void selectArpSlot (int slot);
    void renameArpSlot (int slot, const juce::String& name);
    juce::String getArpSlotName (int slot) const;
    void setArpSlotParams (int slot, const ArpAdv::SlotParams& settings);
    void setArpPattern (int slot, const ArpAdv::Pattern& pattern, bool markChanged);
    ArpAdv::Pattern& patternSlot (int i) noexcept;
    void writeArpState();
    void writeArpStateTo (juce::ValueTree& tree) const;

    //==============================================================================
    // The clips, the clip page's switches and the recording: forwards to ClipBank,
    // plugin/clips/ClipBank.h

    ClipBank& clipBank() noexcept;
    const ClipBank& clipBank() const noexcept;

    juce::String getClipName (int index) const;
    void setClip (int index, const ClipAdv::Clip& clip, bool writeNow);
    void selectClip (int index);
    void loadClipBank (const juce::ValueTree& bankTree, const juce::String& name);
    [[nodiscard]] juce::String loadClipBankFile (const juce::File& file);
    juce::ValueTree saveClipBank() const;
    juce::String writeClipBankFile (const juce::File& file) const;
    void resetClipBank();
    void publishClipBank();
    void readClipState();
    void writeClipState();
    void writeClipStateTo (juce::ValueTree& tree) const;
    void startClipRecording();
    void stopClipRecording();
    void commitRecordedNotes();
    void discardRecordedNotes();
    void drainRecordedNotes();
    void launchClip (int index);
    void stopClip (int index);
    void triggerClip (int index);
    int recordingClipIndex() const noexcept;
    using HeldRecordingNote = ClipRecorder::HeldNote;
    std::vector<HeldRecordingNote> recordingHeldNotes() const;

    //==============================================================================
    // Modulation matrix and LFO shapes: forwards to ModMatrixState and LfoShapeState
    // (plugin/mod/), whose headers document them.

    /** [any] The owners, for pages that take them. */
    ModMatrixState& modMatrix() noexcept;
    const ModMatrixState& modMatrix() const noexcept;
    LfoShapeState& lfoShapes() noexcept;
    const LfoShapeState& lfoShapes() const noexcept;

    [[nodiscard]] bool addModSlot (int source, int dest, float amount);
    void removeModSlot (int index);
    void publishModMatrix();
    void replaceModSlotsQuietly (const std::vector<Mod::Slot>& slots);
    void writeModMatrix();
    std::vector<Mod::Slot> getModSlots() const;
    void buildModDestinations();
    int findModDestination (const juce::String& id) const noexcept;
    ParamRef makeParamRef (const juce::String& id);

    void setLfoShape (int lfo, const std::vector<Mod::ShapePoint>& points);
    void setLfoPath (int lfo, const LfoPath& path);
    /** [message] Writes the 16 steps of the step sequencer into "SEQSTEPS". */
    void storeSeqSteps();

    /** [message] Stores the number of envelopes or LFOs in use, clamped to 1..15, and moves
        the patch's changeVersion. */
    void setEnvelopeCount (int n);
    void setLfoCount (int n);
    /** [any] The number of envelopes or LFOs in use, 1..15 (4 when the state has none). */
    int getEnvelopeCount() const;
    int getLfoCount() const;

    //==============================================================================
    // Effect racks, convolution files and shaper curves: forwards to FxRackState,
    // plugin/racks/FxRackState.h

    FxRackState& fxRackState() noexcept;
    const FxRackState& fxRackState() const noexcept;

    Fx::Slot addFxUnit (int bus, int type, int unitIndex, int lane);
    void removeFxUnit (int bus, Fx::Slot slot);
    void setFxRack (int bus, const Fx::Rack& units);
    void resetFxUnitParameters (int bus, Fx::Slot slot);
    void publishFxRack (int bus, bool writeText);
    const Fx::Rack& getFxRack (int bus) const noexcept;
    static juce::Identifier fxLayoutId (int bus);
    static juce::Identifier fxOrderId (int bus);
    void readFxRacks();
    // The convolution rebuild and load use the rate prepareToPlay stored.
    void updateConvolutionIrs (bool force);
    bool loadConvolutionFile (int bus, int instance, const juce::File& file);
    const juce::AudioBuffer<float>& getConvolutionSlot (int bus, int instance) const noexcept;
    juce::String getConvolutionName (int bus, int instance) const;
    void restoreConvolutionFiles();
    std::vector<Mod::ShapePoint> getShaperCurve (int bus, int instance, int curve) const;
    void setShaperCurve (int bus, int instance, int curve, const std::vector<Mod::ShapePoint>& points);
    void bakeShaperTable (int bus, int instance, int curve);
    void restoreShaperCurves();

    //==============================================================================
    // What the block's readers of modulated values share.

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

    //==============================================================================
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
    // Previews and auditions: forwards to PreviewPlayer, plugin/preview/PreviewPlayer.h;
    // then the note sources' services
    void previewNote (int note, int velocity) noexcept;
    void previewSample (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate);
    /** [message] The same hand-off under the name the clip and cloner panels use. */
    void previewAudio (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate);
    /** [any] The owner of the previews and auditions. */
    PreviewPlayer& getPreviewPlayer() noexcept;
    const PreviewPlayer& getPreviewPlayer() const noexcept;

    /** [message] Builds the normal and accent metronome clicks for the current rate (at
        least 8000 Hz) and stops a click that is playing. Called by prepareToPlay. */
    void buildMetronomeClicks();

    /** [any] The note nearest to `note` whose pitch class above `key` (0..11) is in the
        scale row `scaleType` (0 "Off" .. 10 "Blues", clamped); the lower neighbour wins a
        tie, and a note with no allowed neighbour comes back unchanged. */
    static int snapToScale (int note, int scaleType, int key) noexcept;

    /** [any] The master gain (linear) for a "mainVol" value, clamped to 0..1: 1.57 at full scale. */
    static float masterGainFor (float mainVol) noexcept;

    //==============================================================================
    // Offline sample tools: destructive sample edits and resampling the whole sound.
    // [message] All allocate; the edits and the resampling write a new WAV file below the
    // presets root and return an error text, empty on success.
    /** The oscillator content's destructive sample edit (see OscContentState). */
    juce::String editSample (int oscillator, int kind, float fadeMs);

    /** Sets the parameter "osc<n>" + name of an oscillator (clamped to 0..2) to a plain
        value, snapped to its range, notifying the host; an unknown name does nothing. */
    void setOscParameter (int oscillator, const juce::String& name, float value);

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
        and the host reach the parameters here; the tree is written through setStateProperty
        and the owners, under the patch state's lock. */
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

    /** The offline tools' files (see ContentFiles). */
    static juce::File newContentFile (const juce::File& folder, const juce::String& legalName);
    static juce::String writeContentWav (const juce::File& file, const std::vector<std::vector<float>>& channels,
                                         double sampleRate);

    /** Builds a table chosen on the message thread at once (PlayedTables). Last, so that it
        stops watching the parameters first. */
    std::unique_ptr<PlayedTables::Watcher> playedTablesWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinAudioProcessor)
};
