#pragma once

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

#include <unordered_map>

class BuiltinTables;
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
    services below, each a forward to its owner.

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
    const juce::String getProgramName (int) override { return soundName.get(); }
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
    EngineMonitor& getEngineMonitor() noexcept { return engineMonitor; }
    const EngineMonitor& getEngineMonitor() const noexcept { return engineMonitor; }
    /** [any] The keys held on the on-screen keyboards; the next block plays their changes. */
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    /** [any] The step sequencer: its steps are atomics the message thread edits (then
        storeSeqSteps), the rest belongs to the audio thread. */
    StepSequencer& getStepSequencer() noexcept { return stepSequencer; }
    const StepSequencer& getStepSequencer() const noexcept { return stepSequencer; }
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
    TavrinSynth& getSynth() noexcept { return synth; }
    const TavrinSynth& getSynth() const noexcept { return synth; }

    /** [message, while the audio is stopped] Seeds every random draw of the sound (each
        voice's start phases, spreads and noise, the step sequencer's random order), which the
        clock seeds otherwise: processors seeded alike render the same events to the same
        samples. */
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
    // Oscillator content: the oscillators' samples, multisamples and user wavetables, the
    // noise source, the wavetable documents and the slices (see OscContentState).
    OscContentState& oscillatorContent() noexcept { return oscContent; }
    const OscContentState& oscillatorContent() const noexcept { return oscContent; }

    void setOscSources (int oscillator, const OscSources& sources) { oscContent.setOscSources (oscillator, sources); }
    void setNoiseCycle (NoiseCycle::Ptr noise) { oscContent.setNoiseCycle (std::move (noise)); }
    bool hasEmbeddedNoise() const { return oscContent.hasEmbeddedNoise(); }
    juce::String loadOscillatorFile (int oscillator, const juce::File& file) { return oscContent.loadOscillatorFile (oscillator, file); }
    juce::String loadSampleWithType (int oscillator, const juce::File& file, int type) { return oscContent.loadSampleWithType (oscillator, file, type); }
    void installUserTable (int oscillator, const std::vector<std::vector<float>>& frames, const juce::String& name, bool keepLevels) { oscContent.installUserTable (oscillator, frames, name, keepLevels); }
    juce::String loadSample (int oscillator, const juce::File& file) { return oscContent.loadSample (oscillator, file); }
    juce::String loadMultiFromAudio (int oscillator, const juce::File& file) { return oscContent.loadMultiFromAudio (oscillator, file); }
    juce::String loadSfz (int oscillator, const juce::File& file) { return oscContent.loadSfz (oscillator, file); }
    juce::String loadTableFromAudio (int oscillator, const juce::File& file) { return oscContent.loadTableFromAudio (oscillator, file); }
    juce::String importAudioAsTable (int oscillator, const juce::File& file, int method) { return oscContent.importAudioAsTable (oscillator, file, method); }
    juce::String convertSampleToTable (int oscillator, int method) { return oscContent.convertSampleToTable (oscillator, method); }
    bool readAudioFile (const juce::File& file, std::vector<float>& samples, double& sampleRate, double maxSeconds,
                        std::vector<float>* side = nullptr, int* damagedValues = nullptr) { return oscContent.readAudioFile (file, samples, sampleRate, maxSeconds, side, damagedValues); }
    juce::String getTableName (int oscillator) const { return oscContent.getTableName (oscillator); }
    int getTableFrameCount (int oscillator) const { return oscContent.getTableFrameCount (oscillator); }
    std::vector<std::vector<float>> getTableFrames (int oscillator) const { return oscContent.getTableFrames (oscillator); }
    OscSources getPendingSources (int oscillator) const { return oscContent.getPendingSources (oscillator); }
    UserTable::Ptr getUserTable (int oscillator) const { return oscContent.getUserTable (oscillator); }
    SampleData::Ptr getSample (int oscillator) const { return oscContent.getSample (oscillator); }
    MultiData::Ptr getMulti (int oscillator) const { return oscContent.getMulti (oscillator); }
    void selectFactoryNoise (int index) { oscContent.selectFactoryNoise (index); }
    juce::String loadNoiseFile (const juce::File& file) { return oscContent.loadNoiseFile (file); }
    void setNoiseCycle (const std::vector<float>& samples, bool select) { oscContent.setNoiseCycle (samples, select); }
    void setNoiseEmbed (bool on) { oscContent.setNoiseEmbed (on); }
    void embedNoiseFile() { oscContent.embedNoiseFile(); }
    bool restoreEmbeddedNoise() { return oscContent.restoreEmbeddedNoise(); }
    void restoreNoiseSource() { oscContent.restoreNoiseSource(); }
    juce::String getNoiseName() const { return oscContent.getNoiseName(); }
    bool isNoiseSample() const { return oscContent.isNoiseSample(); }
    std::vector<float> getNoiseOverview (int count) const { return oscContent.getNoiseOverview (count); }
    NoiseCycle::Ptr getNoiseSource() const { return oscContent.getNoiseSource(); }
    bool hasNoiseSample() const { return oscContent.hasNoiseSample(); }
    void storeTableDocuments() { oscContent.storeTableDocuments(); }
    void writePendingTableDocuments (juce::ValueTree& copy) const { oscContent.writePendingTableDocuments (copy); }
    void restoreOscillatorSources() { oscContent.restoreOscillatorSources(); }
    void setSlicing (int oscillator, SliceSettings settings) { oscContent.setSlicing (oscillator, std::move (settings)); }
    SliceSettings getSlicing (int oscillator) const { return oscContent.getSlicing (oscillator); }
    void publishSlicing (int oscillator) { oscContent.publishSlicing (oscillator); }
    void restoreSlicing() { oscContent.restoreSlicing(); }
    /** [message] Writes one note per slice into the selected clip; an error text, empty on success. */
    juce::String sendSlicesToClip (int oscillator);
    juce::String renderWarpsToTable (int oscillator) { return oscContent.renderWarpsToTable (oscillator, engineSettings.isClassicMode(), drawnCurves.getRemapTable (oscillator)); }
    juce::String importPictureAsSpectralTable (int oscillator, const juce::File& picture) { return oscContent.importPictureAsSpectralTable (oscillator, picture); }
    juce::String spectralTableFromWavetable (int oscillator, int factoryTable) { return oscContent.spectralTableFromWavetable (oscillator, factoryTable); }

    //==============================================================================
    // Drawn curves and drawn filters: remap, spectral, velocity and note curves baked into
    // the tables the voices read, and the drawn filters' bands (see CurveState).
    CurveState& curveState() noexcept { return drawnCurves; }
    const CurveState& curveState() const noexcept { return drawnCurves; }

    const float* getRemapTable (int oscillator) const noexcept { return drawnCurves.getRemapTable (oscillator); }
    void bakeKeyCurve (bool velocity) { drawnCurves.bakeKeyCurve (velocity); }
    void bakeRemapTable (int oscillator) { drawnCurves.bakeRemapTable (oscillator); }
    void bakeSpectralFilter (int oscillator) { drawnCurves.bakeSpectralFilter (oscillator); }
    void setRemapCurve (int oscillator, const std::vector<Mod::ShapePoint>& points) { drawnCurves.setRemapCurve (oscillator, points); }
    void setSpectralCurve (int oscillator, const std::vector<Mod::ShapePoint>& points) { drawnCurves.setSpectralCurve (oscillator, points); }
    void setVelocityCurve (const std::vector<Mod::ShapePoint>& points) { drawnCurves.setVelocityCurve (points); }
    void setNoteCurve (const std::vector<Mod::ShapePoint>& points) { drawnCurves.setNoteCurve (points); }
    std::vector<Mod::ShapePoint> spectralCurve (int oscillator) const { return drawnCurves.spectralCurve (oscillator); }
    std::vector<Mod::ShapePoint> remapCurve (int oscillator) const { return drawnCurves.remapCurve (oscillator); }
    bool spectralFilterActive (int oscillator) const noexcept { return drawnCurves.spectralFilterActive (oscillator); }
    void restoreSpectralCurves() { drawnCurves.restoreSpectralCurves(); }
    void restoreRemapCurves() { drawnCurves.restoreRemapCurves(); }
    void restoreKeyCurves() { drawnCurves.restoreKeyCurves(); }
    void restoreDrawnFilters() { drawnCurves.restoreDrawnFilters(); }
    DrawSvfNodes getDrawSvfNodes (int filter) { return drawnCurves.getDrawSvfNodes (filter); }
    void setDrawSvfNodes (int filter, const DrawSvfNodes& nodes) { drawnCurves.setDrawSvfNodes (filter, nodes); }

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
    void readModMatrix() { modMatrixState.readState(); }
    void readLfoShapes() { lfoShapeState.readState(); }
    void readSeqSteps();
    void readArpState();

    //==============================================================================
    // Engine settings, tuning and the controller map (EngineSettings, TuningState,
    // MidiMapState): each setter writes its part of the state and hands the audio thread
    // what it reads.
    void setEnvelopeOption (int envelope, int bit, bool on) { engineSettings.setEnvelopeOption (envelope, bit, on); }
    bool hasEnvelopeOption (int envelope, int bit) const noexcept { return engineSettings.hasEnvelopeOption (envelope, bit); }
    void restoreEnvelopeOptions() { engineSettings.restoreEnvelopeOptions(); }

    void setMpeEnabled (bool on) { engineSettings.setMpeEnabled (on); }
    void setMpeBendRange (int semitones) { engineSettings.setMpeBendRange (semitones); }
    void setNoteExpressionMode (int mode) { engineSettings.setNoteExpressionMode (mode); }
    void setQuality (int quality) { engineSettings.setQuality (quality); }
    void setA4 (double hz) { engineSettings.setA4 (hz); }
    void setClassicMode (bool on) { engineSettings.setClassicMode (on); }
    void setNoSmoothing (bool on) { engineSettings.setNoSmoothing (on); }
    void setLfoRateOption (bool on) { engineSettings.setLfoRateOption (on); }
    void setLfoScale (float scale) { engineSettings.setLfoScale (scale); }
    void setVoiceControl (const VoiceCtl& record) { engineSettings.setVoiceControl (record); }
    VoiceCtl getVoiceControl() const { return engineSettings.getVoiceControl(); }
    void restoreEngineSettings() { engineSettings.restore(); }
    /** [any] The owner of the engine settings. */
    EngineSettings& getEngineSettings() noexcept { return engineSettings; }
    const EngineSettings& getEngineSettings() const noexcept { return engineSettings; }

    // Tuning (TuningState)
    /** [message] Loads a tuning file into the state, then applies the global settings. */
    juce::String loadTuningFile (const juce::File& file);
    juce::String getTuningName() const { return tuningState.getTuningName(); }
    void clearTuning() { tuningState.clear(); }
    void setMtsNoteOnOnly (bool on) { tuningState.setMtsNoteOnOnly (on); }
    void setMtsEnabled (bool enabled) { tuningState.setMtsEnabled (enabled); }
    /** [any] The owner of the tuning and the microtuning client. */
    TuningState& getTuningState() noexcept { return tuningState; }
    const TuningState& getTuningState() const noexcept { return tuningState; }

    // The controller map (MidiMapState)
    juce::String importMidiMap (const juce::File& file) { return midiMapState.importFile (file); }
    juce::String exportMidiMap (const juce::File& file) const { return midiMapState.exportFile (file); }
    void clearMidiMap() { midiMapState.clear(); }
    int countMappedControllers() const noexcept { return midiMapState.countMappedControllers(); }
    int getMidiCcForParameter (const juce::String& paramId) const { return midiMapState.getMidiCcForParameter (paramId); }
    void removeMidiMapping (const juce::String& paramId) { midiMapState.removeMapping (paramId); }
    void setLearnTarget (const juce::String& paramId) { midiMapState.setLearnTarget (paramId); }
    juce::String getLearnTargetId() const { return midiMapState.getLearnTargetId(); }
    void storeMidiMap() { midiMapState.store(); }
    /** [any] The owner of the controller map. */
    MidiMapState& getMidiMapState() noexcept { return midiMapState; }
    const MidiMapState& getMidiMapState() const noexcept { return midiMapState; }

    //==============================================================================
    // Arpeggiator bank: forwards to the owner of the slots (see ArpSlotBank)

    /** [message] The arpeggiator's slots, patterns and panel settings. */
    ArpSlotBank& arpSlotBank() noexcept { return arpSlots; }
    const ArpSlotBank& arpSlotBank() const noexcept { return arpSlots; }
    /** [any] What the arpeggiator plays now, for the editor (the engine's atomics). */
    ArpAdv::Status& arpStatus() noexcept { return arpEngine.status; }
    const ArpAdv::Status& arpStatus() const noexcept { return arpEngine.status; }

    void publishArpPatterns() { arpSlots.publishPatterns(); }
    void pushArpSlotParams() { arpSlots.pushSlotParams(); }
    void loadArpBank (const juce::ValueTree& bankTree, const juce::String& name) { arpSlots.loadBank (bankTree, name); }
    [[nodiscard]] juce::String loadArpBankFile (const juce::File& file) { return arpSlots.loadBankFile (file); }
    juce::ValueTree saveArpBank() const { return arpSlots.saveBank(); }
    void resetArpBank() { arpSlots.resetBank(); }
    void selectArpSlot (int slot) { arpSlots.selectSlot (slot); }
    void renameArpSlot (int slot, const juce::String& name) { arpSlots.renameSlot (slot, name); }
    juce::String getArpSlotName (int slot) const { return arpSlots.slotName (slot); }
    void setArpSlotParams (int slot, const ArpAdv::SlotParams& settings) { arpSlots.setSlotParams (slot, settings); }
    void setArpPattern (int slot, const ArpAdv::Pattern& pattern, bool markChanged) { arpSlots.setPattern (slot, pattern, markChanged); }
    ArpAdv::Pattern& patternSlot (int i) noexcept { return arpSlots.pattern (i); }
    void writeArpState() { arpSlots.writeState(); }
    void writeArpStateTo (juce::ValueTree& tree) const { arpSlots.writeStateTo (tree); }

    //==============================================================================
    // The clips, the clip page's switches and the recording: ClipBank (see there).

    ClipBank& clipBank() noexcept { return clipBankOwner; }
    const ClipBank& clipBank() const noexcept { return clipBankOwner; }

    juce::String getClipName (int index) const { return clipBankOwner.getClipName (index); }
    void setClip (int index, const ClipAdv::Clip& clip, bool writeNow) { clipBankOwner.setClip (index, clip, writeNow); }
    void selectClip (int index) { clipBankOwner.selectClip (index); }
    void loadClipBank (const juce::ValueTree& bankTree, const juce::String& name) { clipBankOwner.loadClipBank (bankTree, name); }
    [[nodiscard]] juce::String loadClipBankFile (const juce::File& file) { return clipBankOwner.loadClipBankFile (file); }
    juce::ValueTree saveClipBank() const { return clipBankOwner.saveClipBank(); }
    juce::String writeClipBankFile (const juce::File& file) const { return clipBankOwner.writeClipBankFile (file); }
    void resetClipBank() { clipBankOwner.resetClipBank(); }
    void publishClipBank() { clipBankOwner.publishClipBank(); }
    void readClipState() { clipBankOwner.readClipState(); }
    void writeClipState() { clipBankOwner.writeClipState(); }
    void writeClipStateTo (juce::ValueTree& tree) const { clipBankOwner.writeClipStateTo (tree); }
    void startClipRecording() { clipBankOwner.startClipRecording(); }
    void stopClipRecording() { clipBankOwner.stopClipRecording(); }
    void endClipRecording (bool writeState) { clipBankOwner.endClipRecording (writeState); }
    void commitRecordedNotes() { clipBankOwner.commitRecordedNotes(); }
    void discardRecordedNotes() { clipBankOwner.discardRecordedNotes(); }
    void drainRecordedNotes() { clipBankOwner.drainRecordedNotes(); }
    void launchClip (int index) { clipBankOwner.launchClip (index); }
    void stopClip (int index) { clipBankOwner.stopClip (index); }
    void triggerClip (int index) { clipBankOwner.triggerClip (index); }
    int recordingClipIndex() const noexcept { return clipBankOwner.recordingClipIndex(); }
    using HeldRecordingNote = ClipBank::HeldRecordingNote;
    std::vector<HeldRecordingNote> recordingHeldNotes() const { return clipBankOwner.recordingHeldNotes(); }

    //==============================================================================
    // Modulation matrix and shapes: owned by ModMatrixState and LfoShapeState, whose
    // headers document the services below (forwards kept for their callers).

    /** [any] The owners, for pages that take them. */
    ModMatrixState& modMatrix() noexcept { return modMatrixState; }
    const ModMatrixState& modMatrix() const noexcept { return modMatrixState; }
    LfoShapeState& lfoShapes() noexcept { return lfoShapeState; }
    const LfoShapeState& lfoShapes() const noexcept { return lfoShapeState; }

    [[nodiscard]] bool addModSlot (int source, int dest, float amount) { return modMatrixState.addSlot (source, dest, amount); }
    void removeModSlot (int index) { modMatrixState.removeSlot (index); }
    void publishModMatrix() { modMatrixState.publish(); }
    void replaceModSlotsQuietly (const std::vector<Mod::Slot>& slots) { modMatrixState.replaceSlotsQuietly (slots); }
    void writeModMatrix() { modMatrixState.writeState(); }
    std::vector<Mod::Slot> getModSlots() const { return modMatrixState.copySlots(); }
    void buildModDestinations() { modMatrixState.buildDestinations(); }
    int findModDestination (const juce::String& id) const noexcept { return modMatrixState.findDestination (id); }
    ParamRef makeParamRef (const juce::String& id) { return modMatrixState.makeParamRef (id); }

    void setLfoShape (int lfo, const std::vector<Mod::ShapePoint>& points) { lfoShapeState.setShape (lfo, points); }
    void setLfoPath (int lfo, const LfoPath& path) { lfoShapeState.setPath (lfo, path); }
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
    // Effect racks, their engines and display read-outs (FxRackState)

    FxRackState& fxRackState() noexcept { return rackState; }
    const FxRackState& fxRackState() const noexcept { return rackState; }

    Fx::Slot addFxUnit (int bus, int type, int unitIndex, int lane) { return rackState.addFxUnit (bus, type, unitIndex, lane); }
    void removeFxUnit (int bus, Fx::Slot slot) { rackState.removeFxUnit (bus, slot); }
    void setFxRack (int bus, const Fx::Rack& units) { rackState.setFxRack (bus, units); }
    void resetFxUnitParameters (int bus, Fx::Slot slot) { rackState.resetFxUnitParameters (bus, slot); }
    void publishFxRack (int bus, bool writeText) { rackState.publishFxRack (bus, writeText); }
    const Fx::Rack& getFxRack (int bus) const noexcept { return rackState.getFxRack (bus); }
    static juce::Identifier fxLayoutId (int bus) { return FxRackState::fxLayoutId (bus); }
    static juce::Identifier fxOrderId (int bus) { return FxRackState::fxOrderId (bus); }
    void readFxRacks() { rackState.readFxRacks(); }
    // The convolution rebuild and load use the rate prepareToPlay stored.
    void updateConvolutionIrs (bool force) { rackState.updateConvolutionIrs (force, currentSampleRate); }
    bool loadConvolutionFile (int bus, int instance, const juce::File& file) { return rackState.loadConvolutionFile (bus, instance, file, currentSampleRate); }
    const juce::AudioBuffer<float>& getConvolutionSlot (int bus, int instance) const noexcept { return rackState.getConvolutionSlot (bus, instance); }
    juce::String getConvolutionName (int bus, int instance) const { return rackState.getConvolutionName (bus, instance); }
    void restoreConvolutionFiles() { rackState.restoreConvolutionFiles(); }
    std::vector<Mod::ShapePoint> getShaperCurve (int bus, int instance, int curve) const { return rackState.getShaperCurve (bus, instance, curve); }
    void setShaperCurve (int bus, int instance, int curve, const std::vector<Mod::ShapePoint>& points) { rackState.setShaperCurve (bus, instance, curve, points); }
    void bakeShaperTable (int bus, int instance, int curve) { rackState.bakeShaperTable (bus, instance, curve); }
    void restoreShaperCurves() { rackState.restoreShaperCurves(); }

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
    // Previews, auditions and the note sources' services
    void previewNote (int note, int velocity) noexcept { previewPlayer.previewNote (note, velocity); }
    void previewSample (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate) { previewPlayer.previewSample (std::move (sample), sampleRate); }
    /** [message] The same hand-off under the name the clip and cloner panels use. */
    void previewAudio (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate) { previewPlayer.previewSample (std::move (sample), sampleRate); }
    /** [any] The owner of the previews and auditions. */
    PreviewPlayer& getPreviewPlayer() noexcept { return previewPlayer; }
    const PreviewPlayer& getPreviewPlayer() const noexcept { return previewPlayer; }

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
    juce::String editSample (int oscillator, int kind, float fadeMs) { return oscContent.editSample (oscillator, kind, fadeMs); }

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
    EngineMonitor engineMonitor;

    /** The output's last check: silences and counts a block holding a non-finite sample. */
    OutputGuard outputGuard;
    StepSequencer stepSequencer;

    std::atomic<int> pitchWheelRequest { -1 }, modWheelRequest { -1 };
    std::atomic<float> pitchWheelReadout { 0.0f }, modWheelReadout { 0.0f };

    VoiceParamRefs voiceParamRefs;
    /** Holds the synthesiser's voices side by side; made first, so it outlives them. */
    std::unique_ptr<VoiceArena> voiceArena;
    TavrinSynth synth;
    juce::AudioFormatManager formatManager;

    /** Destroyed before the parameters and the state tree, which it listens to. */
    std::unique_ptr<PresetLibraryLink> presetLibrary;
    /** The sound's name for hosts asking on their own threads; follows apvts.state. */
    CurrentSoundName soundName { apvts.state };

    OscContentState oscContent { apvts, patch, formatManager, builtinTables, voiceParamRefs };

    EngineState engineState;
    SpectralTransform voiceSpectralTransform;  ///< lent to every voice through engineState

    std::array<std::array<uint8_t, 128>, 16> keyboardNoteStates {};

    /** Working MIDI buffers of the block, each reserved at construction. */
    enum ScratchMidi
    {
        keyboardEvents, keyboardMerge, triggerOctaveOut, clipOut, transposedClipOut, transposeOut,
        noteStackOut, arpMidiOut, arpBypassNotes, arpZoneOut, scaleOut, numScratchMidi
    };
    std::array<juce::MidiBuffer, numScratchMidi> scratchMidi;

    ModMatrixState modMatrixState { apvts, patch, engineState.macroDestinations };
    LfoShapeState lfoShapeState { apvts, patch };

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
    FxRackState rackState { apvts, patch, formatManager };
    CurveState drawnCurves { apvts, patch };

    ArpAdv::Engine arpEngine;

    std::array<std::atomic<float>*, 5> kmapArpRefs {};
    std::array<std::array<int8_t, 128>, 16> keyMapNotes {};
    std::array<ParamRef, 13> arpModRefs;
    std::array<ParamRef, 4> clipRefs;

    ArpSlotBank arpSlots { apvts, patch, arpEngine };
    ClipBank clipBankOwner { apvts, patch };

    float clipVolumeFade = 1.0f;

    std::vector<float> metronomeClick, metronomeAccentClick;
    int clickPosition = -1;
    bool clickAccent = false;

    PreviewPlayer previewPlayer;

    MidiMapState midiMapState { apvts, patch };
    EngineSettings engineSettings { apvts, patch };

    float lastPitchBend = 0.0f;
    std::array<float, 16> channelSlide {}, channelPressure {};

    TuningState tuningState;

    std::array<juce::AudioBuffer<float>, 3> auxBuffers;
    std::array<std::array<float, 2>, 2> busGains {};
    float directGain = 0.8f;
    std::array<float, 2> busMeters {};
    float directMeter = 0.0f;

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
    /** [audio] The envelopes' unmodulated settings for the voices, from the block's mirrored
        parameter values: called right after the mirror is refreshed. */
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
    void cacheFxParameters (int bus, int instance);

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
    /** [audio] The voices' read-outs, in the order publishReadOuts runs them. The newest
        voice is given by its slot in the synth's voice list, -1 when none sounds. */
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

    /** Lets the tests and benchmarks drive the block's last steps on their own. */
    friend struct OutputStageAccess;
    /** Lets the tests and benchmarks read and plant the block's own state. */
    friend struct ProcessorInternals;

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

    /** [audio] The stages of the note sources, in the order the block runs them. */
    void runOnScreenKeyboard (juce::MidiBuffer& midi, int numSamples) noexcept;
    void runTriggerOctaveKeys (juce::MidiBuffer& midi) noexcept;
    void addWheelRequests (juce::MidiBuffer& midi) noexcept;
    void transposeNotes (juce::MidiBuffer& midi) noexcept;
    void stackNotes (juce::MidiBuffer& midi) noexcept;

    /** [audio] Keeps the on-screen keyboard's events consistent with the keys it holds: a
        repeated note-on is preceded by a note-off, a note-off of a key it does not hold is
        dropped, and controllers 120 and 123 forget the channel's keys. */
    void mergeKeyboardMidi (juce::MidiBuffer& events) noexcept;

    /** [audio] A note moved by "transpose" (clamped to 0..127) and snapped to the block's
        scale when one is chosen. */
    int transposeAndSnap (int note) const noexcept;

    /** [audio] Splits midi by the arpeggiator's key and velocity window: notes inside it
        (folded by octaves when asked) stay in midi as the arpeggiator's input, the others
        and their note-offs go to the bypass buffer (scratchMidi[arpBypassNotes]). */
    void arpKeyZone (juce::MidiBuffer& midi) noexcept;

    /** [audio] After the arpeggiator ran: adds the bypassed notes back into midi, merges
        the note expressions (mergeNoteExpressions) and snaps the notes of midi and of the
        arpeggiator's MIDI output to the scale. arpExpressions: the arpeggiator's 16
        per-channel entries, or nullptr when it has none. */
    void finishArpeggiatorNotes (juce::MidiBuffer& midi, const NoteExpression* arpExpressions = nullptr) noexcept;

    /** [audio] Per channel, the arpeggiator's expression entry when it is active, else the
        clip player's (inactive when the clips are off); the voices then read the merged
        entries. */
    void mergeNoteExpressions (const NoteExpression* arpExpressions) noexcept;

    NoteSourceRefs noteSourceRefs { apvts };
    BlockScale blockScale;
    std::array<NoteExpression, 16> mergedNoteExpressions {};

    /** Lets the tests and benchmarks drive the note-source stages on their own. */
    friend struct NoteSourcesAccess;

    //==============================================================================
    // Effect racks
    /** Lets the tests drive the rack step on its own. */
    friend struct FxRacksAccess;

    /** The offline tools' files (see ContentFiles). */
    static juce::File newContentFile (const juce::File& folder, const juce::String& legalName) { return ContentFiles::newFile (folder, legalName); }
    static juce::String writeContentWav (const juce::File& file, const std::vector<std::vector<float>>& channels,
                                         double sampleRate) { return ContentFiles::writeWav (file, channels, sampleRate); }

    /** The processor's own steps of a restore, beside the owners: the step sequencer's
        steps, the settings that span the controller map, the engine and the tuning, and the
        tables the oscillators' choices need. */
    PatchParts::Step seqStepsPart, globalSettingsPart, playedTablesPart;
    /** The owners and steps in the order applyState rebuilds them; snapshotState and
        defaultState walk the same list. Filled by the constructor. */
    PatchParts patchParts;

    /** Builds a table chosen on the message thread at once (PlayedTables). Last, so that it
        stops watching the parameters first. */
    std::unique_ptr<PlayedTables::Watcher> playedTablesWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinAudioProcessor)
};
