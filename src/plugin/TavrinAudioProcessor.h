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
#include "engine/voice/VoiceCtl.h"
#include "fx/FxBusEngine.h"
#include "fx/FxDisplayFeed.h"
#include "fx/FxUnit.h"
#include "engine/EngineMonitor.h"
#include "engine/OutputGuard.h"
#include "plugin/FxParamRefs.h"
#include "engine/ModDestination.h"
#include "engine/tables/WavetableBuildCache.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinSynth.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/rt/DoubleBufferedTable.h"
#include "plugin/rt/KeepAlivePool.h"
#include "plugin/rt/SpinFlag.h"
#include "plugin/state/CurrentSoundName.h"
#include "sequencer/arp/ArpAdv.h"
#include "sequencer/clip/ClipPlayer.h"
#include "sequencer/step/StepSequencer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <unordered_map>

class BuiltinTables;
class PresetManager;
namespace PlayedTables { class Watcher; }

/** The plug-in's audio processor and the hub of the program: parameters and patch state,
    the voice engine, the sequencers, the effect buses and all loaded content.

    The host builds one per plug-in instance; the program builds temporary ones of its own
    (offline renders, cloner workers), each fully independent. The block callback runs on
    the audio thread and never allocates, locks or waits; everything else runs on the
    message thread unless its comment says otherwise.
*/
class TavrinAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster,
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
    /** [message] Sets one property of the live state tree (no undo manager) under stateLock,
        so that a host saving on its own thread never copies the tree mid-change. */
    void setStateProperty (const juce::Identifier& name, const juce::var& value);
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** [message] The 250 ms housekeeping tick: deferred wavetable documents, the controller
        map, impulse responses, then the keep-alive pool sweep. Skips its turn while another
        thread holds stateLock (a host's restore or prepare). */
    void timerCallback() override;

    //==============================================================================
    /** The content the noise source plays: a user or library noise. Reference-counted and
        handed to the audio thread like oscillator content. */
    struct NoiseCycle : public juce::ReferenceCountedObject
    {
        using Ptr = juce::ReferenceCountedObjectPtr<NoiseCycle>;
        std::vector<float> samples;
        double sampleRate = 44100.0;
        bool cycle = true;
        juce::String name;
    };

    //==============================================================================
    /** [message] Hands new content of one oscillator (0..2) to the audio thread; the objects
        go into the keep-alive pool first, so the audio thread never frees them. */
    void setOscSources (int oscillator, const OscSources& sources);

    /** [message] Hands a new noise content to the audio thread, the same way. */
    void setNoiseCycle (NoiseCycle::Ptr noise);
    /** [message] True when the patch carries its noise sample embedded ("noiseEmbed"). */
    bool hasEmbeddedNoise() const;

    //==============================================================================
    // Oscillator content: samples, multisamples and user wavetables in the oscillators'
    // slots (oscillator index 0..2), and the noise source's sampled sounds. Every loader
    // builds its object completely before publishing it, changes nothing on failure and
    // returns an error text, empty on success. [message] All of them allocate.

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
        position to the old warp amount, so the oscillator sounds as before. */
    juce::String renderWarpsToTable (int oscillator);
    /** Reads a picture (capped in file size and pixels) as a spectrogram, writes the audio
        under "Spectral/Images" with a name no existing file has, and loads it by the
        oscillator's type. */
    juce::String importPictureAsSpectralTable (int oscillator, const juce::File& picture);
    /** Plays factory table 0..45 with its position swept over 3 s, writes the audio under
        "Spectral/From Wavetables" (replacing an earlier conversion) and loads it by the
        oscillator's type; "No such wavetable." for any other index. */
    juce::String spectralTableFromWavetable (int oscillator, int factoryTable);

    /** Reads an audio file through the processor's formats (see AudioFileReader::read). */
    bool readAudioFile (const juce::File& file, std::vector<float>& samples, double& sampleRate,
                        double maxSeconds, std::vector<float>* side = nullptr, int* damagedValues = nullptr);

    /** The table the oscillator plays: its name, its frame count (at least 1) and copies of
        its levelled frames. */
    juce::String getTableName (int oscillator) const;
    int getTableFrameCount (int oscillator) const;
    std::vector<std::vector<float>> getTableFrames (int oscillator) const;

    /** The content of an oscillator's slots, copied under contentLock; may be null. */
    OscSources getPendingSources (int oscillator) const;
    UserTable::Ptr getUserTable (int oscillator) const;
    SampleData::Ptr getSample (int oscillator) const;
    MultiData::Ptr getMulti (int oscillator) const;

    /** The noise source: a library noise (index 0..19), a noise file, a wavetable cycle
        (at least 4 samples), the embed switch, and the queries of the noise panel. */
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
    /** [message] A reference to the current noise source (null when none), taken under
        contentLock. */
    NoiseCycle::Ptr getNoiseSource() const;
    /** [message] True when the patch names a noise file or carries embedded noise audio. */
    bool hasNoiseSample() const;

    /** [message] The preset library, created on first request with the ratings loaded. A
        successful setStateInformation (any thread) raises its loadCount once it exists. */
    PresetManager& getPresetManager();

    /** [message] True once getPresetManager() has created the library. */
    bool hasPresetManager() const noexcept { return presetManager != nullptr; }

    /** [any] The 257-value remap table in use for an oscillator (clamped to 0..2), or
        nullptr while its remap curve is the identity. */
    const float* getRemapTable (int oscillator) const noexcept;

    /** [message] Bakes the velocity (true) or note (false) curve into its table. */
    void bakeKeyCurve (bool velocity);
    /** [message] Bakes an oscillator's warp remap curve into its 257-value table. */
    void bakeRemapTable (int oscillator);
    /** [message] Bakes one shaper curve (bus 0..2, instance 0..2, curve 0 = A, 1 = B). */
    void bakeShaperTable (int bus, int instance, int curve);
    /** [message] Bakes an oscillator's spectral-filter curve into its 256-gain table. */
    void bakeSpectralFilter (int oscillator);

    /** [message] Writes pending wavetable documents into the state. Message thread only. */
    void storeTableDocuments();
    /** [any] Writes the pending wavetable documents into a copy of the state, keeping them pending. */
    void writePendingTableDocuments (juce::ValueTree& copy) const;
    /** [message] Writes the controller map into "glbMidiMap". */
    void storeMidiMap();
    /** [any, not audio] Rebuilds the impulse responses whose settings changed (all when
        forced), under stateLock. */
    void updateConvolutionIrs (bool force);
    /** [message] Loads an audio file (regular files only, the first 8 s, 1 or 2 channels)
        as the user impulse response of a Convolve unit (bus and instance clamped to 0..2):
        embeds it in the state as "fxConvIR<bus><inst>", names it, sets the unit's IR to
        "User IR" and rebuilds. Returns false, changing nothing, when the file cannot be
        read or holds fewer than 2 samples. Allocates. */
    bool loadConvolutionFile (int bus, int instance, const juce::File& file);
    /** [message] The current impulse response of a Convolve unit (empty when none). */
    const juce::AudioBuffer<float>& getConvolutionSlot (int bus, int instance) const noexcept;
    /** [message] The name of a Convolve unit's loaded file ("fxConvName<bus><inst>"). */
    juce::String getConvolutionName (int bus, int instance) const;

    /** [message] A Distortion unit's X-Shaper curve (bus, instance 0..2; curve 0 = A, 1 = B). */
    std::vector<Mod::ShapePoint> getShaperCurve (int bus, int instance, int curve) const;
    /** [message] Sets a shaper curve (indices clamped), normalised; stores it under its
        "fxShaper" key and bakes its table. Allocates. */
    void setShaperCurve (int bus, int instance, int curve, const std::vector<Mod::ShapePoint>& points);

    //==============================================================================
    /** [message] Applies a complete state tree: migrations, carried-over settings, the new
        parameter state, then every part of the processor rebuilt from it in a fixed order.
        keepGlobals is true for preset loads (editor and global settings stay as they are). */
    void applyState (const juce::ValueTree& state, bool keepGlobals);
    /** [message] Brings the controller map, MPE, microtuning and tuning in line with the state. */
    void applyGlobalSettings();
    /** [message] Switches the microtuning client on or off and stores "glbMts". */
    void setMtsEnabled (bool enabled);
    /** [message] Publishes the two drawn filters' bands from "drawSvf1" and "drawSvf2". */
    void restoreDrawnFilters();
    /** [message] A copy of one drawn filter's 32 bands (filter clamped to 0..1), as last
        published; taken under the store's flag. */
    DrawSvfNodes getDrawSvfNodes (int filter);
    /** [message] Publishes one drawn filter's 32 bands (filter clamped to 0..1): copies them into
        the store under its flag, bumps the version for the audio thread, writes "drawSvf1" or
        "drawSvf2" and sends the change message (also on drawSvfBroadcaster). */
    void setDrawSvfNodes (int filter, const DrawSvfNodes& nodes);
    /** [message] Reads the engine options and the voice control from the state. */
    void restoreEngineSettings();

    /** [message] Rebuild routines of the state application, each publishing its part. */
    void restoreOscillatorSources();
    void readModMatrix();
    void readLfoShapes();
    void readSeqSteps();
    void readFxRacks();
    void restoreSlicing();
    void restoreSpectralCurves();
    void restoreRemapCurves();
    void restoreShaperCurves();
    void readArpState();
    void restoreConvolutionFiles();
    void restoreKeyCurves();

    //==============================================================================
    // Curves, envelope options, slicing, engine settings, tuning and the controller map.
    // All run on the message thread; each writes its part of the state and hands the audio
    // thread what it reads (a baked table, an atomic or a published snapshot).

    /** Sets a curve (normalised first) and bakes it. The remap and spectral curves of an
        oscillator (clamped to 0..2) keep their key only while they are not the identity
        (not flat); the velocity and note curves always store theirs. Allocates. */
    void setRemapCurve (int oscillator, const std::vector<Mod::ShapePoint>& points);
    void setSpectralCurve (int oscillator, const std::vector<Mod::ShapePoint>& points);
    void setVelocityCurve (const std::vector<Mod::ShapePoint>& points);
    void setNoteCurve (const std::vector<Mod::ShapePoint>& points);

    /** [message] A copy of an oscillator's (clamped to 0..2) spectral filter curve: the flat
        curve while the patch holds none. Allocates. */
    std::vector<Mod::ShapePoint> spectralCurve (int oscillator) const;
    /** [message] A copy of an oscillator's (clamped to 0..2) warp remap curve: the identity
        while the patch holds none. Allocates. */
    std::vector<Mod::ShapePoint> remapCurve (int oscillator) const;
    /** [any] True when the last bake of an oscillator's (clamped to 0..2) spectral filter
        found the curve not flat, so the voices apply it. */
    bool spectralFilterActive (int oscillator) const noexcept;

    /** Sets or clears bit (taken modulo 32) of envelope index's (0..14) option mask and
        stores "env<n>Opts" while the mask is not 0; other indices are ignored. */
    void setEnvelopeOption (int envelope, int bit, bool on);
    /** [any] True when the index is 0..14 and the bit (modulo 32) is set. */
    bool hasEnvelopeOption (int envelope, int bit) const noexcept;
    /** Reads the 15 option masks from the state. */
    void restoreEnvelopeOptions();

    /** Normalises (auto detection, sorted, near duplicates dropped, at most 128 points) and
        keeps an oscillator's (clamped to 0..2) slice settings, writes or removes its slice
        keys and publishes them. Allocates. */
    void setSlicing (int oscillator, SliceSettings settings);
    /** A copy of an oscillator's (clamped to 0..2) slice settings. */
    SliceSettings getSlicing (int oscillator) const;
    /** Copies an oscillator's settings into the snapshot the audio thread takes. */
    void publishSlicing (int oscillator);
    /** Writes one note per slice into the selected clip; an error text, empty on success. */
    juce::String sendSlicesToClip (int oscillator);

    /** Engine settings: each stores its clamped value into its atomic and then the state. */
    void setMpeEnabled (bool on);
    void setMpeBendRange (int semitones);
    void setNoteExpressionMode (int mode);
    void setQuality (int quality);
    void setA4 (double hz);
    void setClassicMode (bool on);
    void setNoSmoothing (bool on);
    void setLfoRateOption (bool on);
    /** Sets the parameter "lfoScale" to the scale clamped to 0.1..10. */
    void setLfoScale (float scale);
    /** Hands the voices a voice-control record and stores its text under "voiceCtl". */
    void setVoiceControl (const VoiceCtl& record);
    /** The stored voice-control record, the default one when none is stored. */
    VoiceCtl getVoiceControl() const;

    /** Loads a ".scl" (any case) or AnaMark tuning file into the state and the voices;
        "Could not read the tuning file: " + the file name when it gives no tuning, and
        then nothing changes. Allocates. */
    juce::String loadTuningFile (const juce::File& file);
    /** The loaded tuning's name, empty while no tuning is active. */
    juce::String getTuningName() const;
    /** Removes the tuning from the state; the voices return to equal temperament. */
    void clearTuning();
    /** Stores the microtuning client's note-on-only switch ("glbMtsNoteOn"). */
    void setMtsNoteOnOnly (bool on);

    /** The controller map's file services and edits (the table itself is learned and
        applied by the block callback). Errors are texts, empty on success. */
    juce::String importMidiMap (const juce::File& file);
    juce::String exportMidiMap (const juce::File& file) const;
    void clearMidiMap();
    int countMappedControllers() const noexcept;
    /** The lowest controller mapped to the parameter, -1 when none. */
    int getMidiCcForParameter (const juce::String& paramId) const;
    void removeMidiMapping (const juce::String& paramId);
    /** The parameter the next controller message is mapped to; an unknown id cancels. */
    void setLearnTarget (const juce::String& paramId);
    juce::String getLearnTargetId() const;

    /** [message] Publishes the 12 arpeggiator patterns as a new immutable snapshot. */
    void publishArpPatterns();
    /** [message] Copies the slot settings into the engine's copy of the bank. */
    void pushArpSlotParams();

    //==============================================================================
    // Arpeggiator bank services (message thread; slot indexes clamped to 0..11). Every
    // change writes "ARPADV" at once; slot and pattern edits mark the bank name with "*".

    /** Replaces the 12 slots (settings, names, patterns) by the children of a bank tree,
        by position, and takes name as the bank name. Allocates. */
    void loadArpBank (const juce::ValueTree& bankTree, const juce::String& name);
    /** Reads a ".tavrinarp" file and loads it under the file's name; an error text and no
        change when it cannot be read, else empty. Allocates. */
    [[nodiscard]] juce::String loadArpBankFile (const juce::File& file);
    /** The 12 slots as a "TavrinArpBank" tree. Allocates. */
    juce::ValueTree saveArpBank() const;
    /** Default slots, empty names, "Init" patterns, bank name "Init". */
    void resetArpBank();
    void selectArpSlot (int slot);
    /** Stores the name without surrounding white space. */
    void renameArpSlot (int slot, const juce::String& name);
    /** The slot's name, or its mode's name when it has none. */
    juce::String getArpSlotName (int slot) const;
    void setArpSlotParams (int slot, const ArpAdv::SlotParams& settings);
    void setArpPattern (int slot, const ArpAdv::Pattern& pattern, bool markChanged);
    /** [message] Pattern slot i, i clamped to 0..11. */
    ArpAdv::Pattern& patternSlot (int i) noexcept;
    /** Replaces the "ARPADV" child of the state. */
    void writeArpState();
    /** [any] Writes "ARPADV" into the given tree. */
    void writeArpStateTo (juce::ValueTree& tree) const;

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
    // Modulation matrix and shapes

    /** [message] Appends a matrix slot from a source (0..83) to a destination index with
        the given depth, and publishes the matrix. Returns false, changing nothing, for an
        invalid source or destination, a full list (32 slots), a macro aimed at its own
        parameter, or a source and destination pair already in the list. */
    [[nodiscard]] bool addModSlot (int source, int dest, float amount);
    /** [message] Removes the slot at that list index and publishes; ignores other indexes. */
    void removeModSlot (int index);
    /** [message] Hands the first 32 slots of modSlotList to the audio thread (taken at its
        next block), rewrites "MODS" in the state and sends a change message. Editors that
        change modSlotList directly call it afterwards. */
    void publishModMatrix();
    /** [message, or the one thread that drives a private processor] Replaces modSlotList
        by slots and hands the first 32 to the audio thread as publishModMatrix does, but
        leaves "MODS" and sends no change message: the quick form for processors nobody
        edits or saves (cloner workers). Allocates when the list grows. */
    void replaceModSlotsQuietly (const std::vector<Mod::Slot>& slots);
    /** [message] Rewrites the state's "MODS" child from modSlotList. */
    void writeModMatrix();
    /** [message] A copy of modSlotList in list order. Allocates. */
    std::vector<Mod::Slot> getModSlots() const;

    /** [message] Sets LFO lfo's (0..14) shape: normalised, compiled for the voices and
        written into "LFOSHAPES". Allocates. */
    void setLfoShape (int lfo, const std::vector<Mod::ShapePoint>& points);
    /** [message] Sets LFO lfo's (0..14) path; fewer than 3 points give the "Circle" preset.
        Rendered for the voices and written into "LFOSHAPES". Allocates. */
    void setLfoPath (int lfo, const LfoPath& path);
    /** [message] Writes the 16 steps of the step sequencer into "SEQSTEPS". */
    void storeSeqSteps();

    /** [message] Stores the number of envelopes or LFOs in use, clamped to 1..15, and sends
        a change message. */
    void setEnvelopeCount (int n);
    void setLfoCount (int n);
    /** [any] The number of envelopes or LFOs in use, 1..15 (4 when the state has none). */
    int getEnvelopeCount() const;
    int getLfoCount() const;

    //==============================================================================
    // Effect rack services

    /** [message] Adds a unit of a type (0..16) to a rack (bus clamped to 0..2) with the
        type's lowest free instance: at the end of lane `lane` of the splitter at top-level
        position unitIndex when that names a splitter, the new type is no splitter and the
        lane exists, otherwise at the end of the rack. The unit's parameters are reset and
        it is switched on. Returns the new slot, or type -1 when refused (bad type, no free
        instance, 24 units, or 12 entries in the lane). */
    Fx::Slot addFxUnit (int bus, int type, int unitIndex, int lane);
    /** [message] Removes a unit (with everything in its lanes) or a lane entry. */
    void removeFxUnit (int bus, Fx::Slot slot);
    /** [message] Replaces a rack as a whole (reordering, rack presets): the rack is
        normalised through its layout text, units that left it are switched off, the text is
        stored and the rack is published. */
    void setFxRack (int bus, const Fx::Rack& units);
    /** [message] Sets one unit's parameters to their defaults and its "On" switch to on. */
    void resetFxUnitParameters (int bus, Fx::Slot slot);
    /** [message] Compiles a rack into its plan and hands it to the audio thread (taken at
        its next block), storing the layout text in the state first when writeText is set;
        then sends a change message from fxRackBroadcaster. */
    void publishFxRack (int bus, bool writeText);
    /** [message] The editor-side rack of a bus (clamped to 0..2). */
    const Fx::Rack& getFxRack (int bus) const noexcept;
    /** [any] The state keys of a bus's layout text ("fxLayout", "fxLayout1", "fxLayout2")
        and of its legacy order ("fxOrder", "fxOrder1", "fxOrder2"). */
    static juce::Identifier fxLayoutId (int bus);
    static juce::Identifier fxOrderId (int bus);

    //==============================================================================
    /** [message] Fills the modulation destinations from the layout. */
    void buildModDestinations();
    /** [any] Index of the destination with that id, -1 when none. */
    int findModDestination (const juce::String& id) const noexcept;
    /** [message] The cached value pointer and destination index of a parameter id. */
    ParamRef makeParamRef (const juce::String& id);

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
    /** Guards the live state tree against a host saving or restoring on another thread
        while the message thread writes it. Never taken on the audio thread. */
    juce::CriticalSection stateLock;

    juce::ChangeBroadcaster fxRackBroadcaster;
    juce::ChangeBroadcaster drawSvfBroadcaster;
    juce::AudioProcessorValueTreeState apvts;
    juce::MidiKeyboardState keyboardState;
    std::shared_ptr<BuiltinTables> builtinTables;
    EngineMonitor engineMonitor;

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

    /** The output's last check: silences and counts a block holding a non-finite sample. */
    OutputGuard outputGuard;
    StepSequencer stepSequencer;

    std::atomic<int> pitchWheelRequest { -1 }, modWheelRequest { -1 };
    std::atomic<float> pitchWheelReadout { 0.0f }, modWheelReadout { 0.0f };

    std::array<FxDisplayFeed, 9> fxDisplayFeeds;
    VoiceParamRefs voiceParamRefs;
    TavrinSynth synth;
    juce::AudioFormatManager formatManager;

private:
    std::unique_ptr<PresetManager> presetManager;
    /** The sound's name for hosts asking on their own threads; follows apvts.state. */
    CurrentSoundName soundName { apvts.state };

public:
    std::atomic<int> auditionRequest { -1 };
    int auditionCountdown = 0;
    std::array<int, 4> auditionNotes {};    ///< the first auditionNoteCount entries sound
    int auditionNoteCount = 0;

    std::array<OscSources, 3> pendingOscSources;
    std::array<OscSources, 3> activeOscSources;
    NoiseCycle::Ptr pendingNoise, activeNoise;
    juce::SpinLock contentLock;
    KeepAlivePool keepAlivePool;

    EngineState engineState;
    SpectralTransform voiceSpectralTransform;  ///< lent to every voice through engineState

    /** Both drawn filters' bands: the copy the message thread publishes and the audio copy. */
    using DrawSvfBands = std::array<DrawSvfNodes, 2>;
    std::unique_ptr<DrawSvfBands> drawSvfPublished, drawSvfActive;
    SpinFlag drawSvfFlag;
    std::atomic<int> drawSvfVersion { 1 };
    int drawSvfAppliedVersion = 0;

    std::array<std::array<uint8_t, 128>, 16> keyboardNoteStates {};

    /** Working MIDI buffers of the block, each reserved at construction. */
    enum ScratchMidi
    {
        keyboardEvents, keyboardMerge, triggerOctaveOut, clipOut, transposedClipOut, transposeOut,
        noteStackOut, arpMidiOut, arpBypassNotes, arpZoneOut, scaleOut, numScratchMidi
    };
    std::array<juce::MidiBuffer, numScratchMidi> scratchMidi;

    std::vector<ModDestination> modDestinations;
    std::unordered_map<juce::String, int> modDestinationIndex;  ///< id to index in modDestinations
    std::vector<Mod::Slot> modSlotList;
    std::array<Mod::Slot, Mod::maxSlots> modSlots {};
    int modSlotCount = 0;
    std::atomic<bool> modSlotsDirty { true };
    juce::SpinLock modSlotsLock;

    std::array<std::vector<Mod::ShapePoint>, 15> lfoShapes;
    std::atomic<int> lfoShapeVersion { 0 };
    std::array<ShapeTable, 15> lfoShapeTables;
    std::array<LfoPath, 15> lfoPaths;
    std::array<LfoPathTable, 15> lfoPathTables;

    ParamRef seqGateRef, seqSwingRef;

    std::array<std::vector<std::vector<float>>, 3> tableDocFrames;
    std::array<juce::String, 3> tableDocNames;
    std::array<bool, 3> tableDocChanged {};
    double tableDocEditTimeMs = 0.0;
    std::array<WavetableBuildCache, 3> tableBuildCache;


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
    /** One background loader for the convolution engines of all three racks (they run on
        the audio thread one after another), started by the first engine; declared first so
        that it outlives them. */
    ConvolutionLoader convolutionLoader;
    std::array<FxBusEngine, 3> fxBuses;

    std::vector<Mod::ShapePoint> velocityCurve, noteCurve;
    AcknowledgedTable<float, 129> velocityCurveTable, noteCurveTable;
    std::array<std::vector<Mod::ShapePoint>, 3> spectralCurves, remapCurves;
    std::array<AcknowledgedTable<float, 257>, 3> remapTables;

    ArpAdv::Engine arpEngine;
    std::array<std::atomic<float>*, 5> kmapArpRefs {};
    std::array<std::array<int8_t, 128>, 16> keyMapNotes {};
    std::array<ParamRef, 13> arpModRefs;
    std::array<ParamRef, 4> clipRefs;
    ArpAdv::Bank arpBank;
    std::array<juce::String, 12> arpSlotNames;
    juce::String arpBankName { "Init" };
    int arpSelectedSlot = 0;
    bool arpEditAll = false, arpLocked = false, arpShowNames = false;
    std::atomic<int> launchQuant { 11 }, arpTrigOct { 0 }, midiOut { 0 };
    juce::SpinLock arpLock;
    ArpAdv::Bank arpBankCopy;
    std::atomic<int> arpBankVersion { 0 };
    int arpBankAppliedVersion = -1;
    std::array<ArpAdv::Pattern, 12> arpPatterns;
    std::shared_ptr<const ArpAdv::PatternBank> patternBankSnapshot;
    std::vector<std::shared_ptr<const ArpAdv::PatternBank>> patternBankKeepAlive;
    std::atomic<int> patternBankVersion { 0 };
    int patternBankAppliedVersion = -1;
    std::shared_ptr<const ArpAdv::PatternBank> audioPatternBank;

private:
    ClipBank clipBankOwner { apvts, stateLock };

public:
    SpinFlag patternFlag;

    float clipVolumeFade = 1.0f;

    std::vector<float> metronomeClick, metronomeAccentClick;
    int clickPosition = -1;
    bool clickAccent = false;

    std::atomic<int> previewNoteRequest { -1 }, previewVelocity { 100 };

    SpinFlag previewFlag;
    std::shared_ptr<juce::AudioBuffer<float>> pendingPreview, currentPreview, retiredPreview;
    bool previewPending = false;
    double previewSampleRate = 44100.0;
    double previewIncrement = 1.0;
    double previewPosition = -1.0;
    std::atomic<bool> previewStopRequest { false }, previewPlaying { false };

    int soundingPreviewNote = -1, soundingPreviewCountdown = 0;

    std::array<std::array<std::vector<Mod::ShapePoint>, 2>, 9> shaperCurves;
    std::array<std::array<DoubleBufferedTable<float, 257>, 2>, 9> shaperTables;

    /** The user impulse responses embedded in the state, per Convolve unit (bus * 3 +
        instance): 1 or 2 channels, empty when none, and their sample rates. */
    std::array<juce::AudioBuffer<float>, 9> convolutionFiles;
    std::array<double, 9> convolutionFileRates {};

    std::array<AcknowledgedTable<float, 256>, 3> spectralTables;

    std::array<SliceSettings, 3> sliceSettings;
    std::array<EngineState::SliceTable, 3> sliceAudioCopies {};
    SpinFlag sliceFlag;
    std::atomic<int> sliceVersion { 0 };
    int sliceAppliedVersion = -1;

    std::array<std::atomic<int>, 15> envelopeOptions {};

    juce::Array<juce::RangedAudioParameter*> rangedParameters;
    std::array<std::atomic<int>, 128> ccMap {};
    std::atomic<int> midiLearnTarget { -1 };
    std::atomic<bool> midiMapDirty { false };

    std::atomic<bool> glbMpe { false };
    std::atomic<int> glbMpeRange { 48 };
    std::atomic<int> glbNoteExp { 0 };
    float lastPitchBend = 0.0f;
    std::array<float, 16> channelSlide {}, channelPressure {};

    std::array<std::array<float, 128>, 2> tuningTables {};
    std::atomic<int> tuningTableIndex { -1 };
    ReaderAcknowledgement tuningReader;

    std::atomic<int> engQuality { 1 };
    std::atomic<double> engA4 { 440.0 };
    std::atomic<bool> engClassic { false }, engNoSmooth { false }, engLfoRate { false };
    std::atomic<float> envScaleValue { 1.0f }, lfoScaleValue { 1.0f };

    VoiceCtl voiceControl, voiceControlAudio;
    SpinFlag voiceControlFlag;
    std::atomic<bool> voiceControlSet { false };

    std::unique_ptr<MtsClient> ownedMtsClient;
    MtsClient& mtsClient;   ///< *ownedMtsClient, for the whole life of the processor
    std::atomic<bool> glbMts { false }, glbMtsNoteOn { false };
    std::array<float, 128> mtsTuning {};

    std::array<juce::AudioBuffer<float>, 3> auxBuffers;
    std::array<std::array<float, 2>, 2> busGains {};
    float directGain = 0.8f;
    std::array<float, 2> busMeters {};
    float directMeter = 0.0f;

private:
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
    void takeArpeggiatorHandOffs() noexcept;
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

    /** [message] Copies the first 32 slots of modSlotList to the audio side under
        modSlotsLock and raises modSlotsDirty; the next block takes them. */
    void copyModSlotsForAudio();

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
    void mixSamplePreview (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void takePendingPreview() noexcept;
    void updateOutputMeters (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void applyClipVolumeFade (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void mixMetronome (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** [audio] Continues the click in progress over the output positions from..to - 1. */
    void mixMetronomeClick (juce::AudioBuffer<float>& buffer, int from, int to) noexcept;

public:
    /** [any] The master gain (linear) for a "mainVol" value, clamped to 0..1: 1.57 at full scale. */
    static float masterGainFor (float mainVol) noexcept;

private:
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
    static_assert (maxScopeVoices <= 64, "one bit of readOutVoices per slot");
    bool readsOut (int slot) const noexcept { return slot >= maxScopeVoices || ((readOutVoices >> slot) & 1u) != 0; }

    /** Samples through publishReadOuts (written by the audio thread only), and per ring the
        count up to which a view asked for it. */
    std::atomic<uint64_t> readOutSamples { 0 };
    std::array<std::atomic<uint64_t>, 3> readOutWantedUntil {};

    /** Lets the tests and benchmarks drive the block's last steps on their own. */
    friend struct OutputStageAccess;

    //==============================================================================
    // Note sources
public:
    /** [message] Sounds a note briefly (0.35 s) for the editors: stores the velocity, then
        the note clamped to 0..127; the next block plays it on channel 1 and cuts a preview
        note still sounding. */
    void previewNote (int note, int velocity) noexcept;

    /** [message] Plays an audio buffer once on the main output, from its start, at its own
        rate (Hz): the next block that takes the preview flag replaces the preview playing.
        A null sample stops the preview; a buffer with no channel or fewer than 2 samples,
        or a rate that is not positive, is ignored and the current preview plays on. Frees
        the sample the audio thread retired, here on the message thread. */
    void previewSample (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate);

    /** [message] The same hand-off under the name the clip and cloner panels use. */
    void previewAudio (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate)
    {
        previewSample (std::move (sample), sampleRate);
    }

    /** [message] Builds the normal and accent metronome clicks for the current rate (at
        least 8000 Hz) and stops a click that is playing. Called by prepareToPlay. */
    void buildMetronomeClicks();

    /** [any] The note nearest to `note` whose pitch class above `key` (0..11) is in the
        scale row `scaleType` (0 "Off" .. 10 "Blues", clamped); the lower neighbour wins a
        tie, and a note with no allowed neighbour comes back unchanged. */
    static int snapToScale (int note, int scaleType, int key) noexcept;

private:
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
    void runAuditions (juce::MidiBuffer& midi, int numSamples) noexcept;
    void runOnScreenKeyboard (juce::MidiBuffer& midi, int numSamples) noexcept;
    void runTriggerOctaveKeys (juce::MidiBuffer& midi) noexcept;
    void runPreviewNote (juce::MidiBuffer& midi, int numSamples) noexcept;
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

    /** [audio] Learns a pending MIDI-learn target on this controller (0..119), then sets
        the parameter the controller is mapped to (value 0..1). */
    void applyControllerMap (int controller, float value) noexcept;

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
    /** The editor-side racks (message thread) and their compiled plans: the published plan
        and version are written by publishFxRack under rackFlag; the audio thread copies a
        plan whose version it has not applied yet when one try of the flag succeeds, and
        otherwise keeps running its active plan. */
    std::array<Fx::Rack, 3> fxRacks;
    std::array<FxChainPlan, 3> publishedRackPlans {}, activeRackPlans {};
    std::array<std::atomic<int>, 3> publishedRackVersions {};
    std::array<int, 3> appliedRackVersions { -1, -1, -1 };
    SpinFlag rackFlag;

    /** Lets the tests see which plan the audio side runs. */
    friend struct FxRacksAccess;

    //==============================================================================
    // Offline sample tools: destructive sample edits and resampling the whole sound.
    // [message] All allocate; the edits and the resampling write a new WAV file below the
    // presets root and return an error text, empty on success.
public:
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

private:
    /** The first file named legalName + ".wav" (numbered when taken) that does not exist in
        the folder, always a direct child of it: a leading "~" is dropped. */
    static juce::File newContentFile (const juce::File& folder, const juce::String& legalName);

    /** Writes 1 or 2 equally long channels as a 24-bit WAV file. "Could not write " + the
        full path when the file cannot be opened, no writer is made or the write fails; a
        partly written file is deleted. */
    static juce::String writeContentWav (const juce::File& file, const std::vector<std::vector<float>>& channels,
                                         double sampleRate);

    /** Builds a table chosen on the message thread at once (PlayedTables). Last, so that it
        stops watching the parameters first. */
    std::unique_ptr<PlayedTables::Watcher> playedTablesWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinAudioProcessor)
};
