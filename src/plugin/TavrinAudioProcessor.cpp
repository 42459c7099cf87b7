/*
 * Builds the processor, takes it down and reads parameters with their modulation added. The
 * constructor registers the patch parts in restore order, resolves parameter ids into cached
 * references, points the shared engine state at its tables, then places the voices, seeds them and
 * starts the watcher and the timer. Subsystems holds nearly all of that state, and the engine
 * reads it through plain pointers, so those objects must stay where they are while the voices
 * exist. The modulated readers combine a cached reference with the values held in the engine
 * monitor.
 */
#include "plugin/ProcessorSubsystems.h"

#include "engine/mod/ModShape.h"
#include "engine/tables/BuiltinTables.h"
#include "fx/FxParamId.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "engine/voice/SynthSound.h"
#include "engine/voice/SynthVoice.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/EditorLink.h"
#include "plugin/OscCurveServices.h"
#include "plugin/PlayedPages.h"
#include "plugin/PlayedTables.h"
#include "plugin/params/ParameterLayout.h"
#include "platform/GlobalPrefs.h"

namespace
{
    // Sizes the arena and bounds the loop that fills it, so the slots and the voices always agree
    // in number.
    constexpr int numVoices = 64;
    // Bytes reserved in each MIDI scratch buffer up front; a block whose events outgrow this would
    // make the buffer allocate.
    constexpr int scratchMidiBytes = 8192;
}

TavrinAudioProcessor::TavrinAudioProcessor()
    : TavrinAudioProcessor (std::make_unique<MtsClient>())
{
}

// The lambdas keep a reference to the processor, so the parts must not outlive it. The processor
// is still under construction here: its parameters and patch state exist, but its pointer to this
// object is not set yet, so a lambda that goes through it can only run later.
TavrinAudioProcessor::Subsystems::Subsystems (TavrinAudioProcessor& owner, std::unique_ptr<MtsClient> microtuningClient)
    : processor (owner),
      tuningState (owner.apvts, owner.patch, std::move (microtuningClient)),
      seqStepsPart ([&owner] { owner.readSeqSteps(); }),
      globalSettingsPart ([&owner] { owner.applyGlobalSettings(); }),
      playedTablesPart ([&owner] { PlayedTables::prepare (owner); }),
      // A chord right after a restore or a preset load must not be the first to write the
      // lines and spectra of the filter types and oscillators the sound turned on.
      playedPagesPart ([&owner] { PlayedPages::commit (owner); })
{
}

// Members are built in the order the header declares them, whatever order is written here: the
// parameters come before the subsystems, which take references to them.
TavrinAudioProcessor::TavrinAudioProcessor (std::unique_ptr<MtsClient> microtuningClient)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMS", makeParameterLayout()),
      builtinTables (BuiltinTables::getShared()),
      sub (std::make_unique<Subsystems> (*this, std::move (microtuningClient)))
{
    auto& s = *sub;

    // The order a restore needs: the content before everything that plays it, the settings
    // that span several owners before the engine's own, and the tables last.
    for (auto* part : std::initializer_list<PatchPart*> { &s.oscContent, &s.modMatrixState, &s.lfoShapeState, &s.seqStepsPart,
                                                          &s.rackState, &s.globalSettingsPart, &s.engineSettings, &s.drawnCurves,
                                                          &s.arpSlots, &s.clipBankOwner, &s.playedTablesPart,
                                                          &s.playedPagesPart })
        s.patchParts.add (*part);

    // Done before the findDestination calls below and before the engine takes the address of the
    // destination list.
    sub->modMatrixState.buildDestinations();
    patch.setProperty ("lfoRateV2", true);

    s.cacheOscParameters();

    {
        namespace K = ParamSuffix::Kmap;
        // The position here is the index in kmapArpRefs, so reordering these suffixes changes
        // which parameter a reader of that array gets. The assertion catches a change of length,
        // not of order.
        const char* const arpKeyMap[] = { K::lo, K::hi, K::velLo, K::velHi, K::fold };
        static_assert (std::size (arpKeyMap) == std::tuple_size_v<decltype (s.kmapArpRefs)>);
        for (size_t i = 0; i < std::size (arpKeyMap); ++i)
            s.kmapArpRefs[i] = apvts.getRawParameterValue (kmapId (K::arpKeyMap, arpKeyMap[i]));
    }

    // -1 lies outside the MIDI notes 0..127, so an unused entry cannot be taken for note 0.
    for (auto& channel : s.keyMapNotes)
        channel.fill (-1);

    for (size_t i = 0; i < s.arpModRefs.size(); ++i)
        s.arpModRefs[i] = sub->modMatrixState.makeParamRef (ParamIds::arpMods[i]->getParamID());

    for (size_t i = 0; i < s.clipRefs.size(); ++i)
        s.clipRefs[i] = sub->modMatrixState.makeParamRef (ParamIds::clipControls[i]->getParamID());

    for (int bus = 0; bus < 3; ++bus)
        for (int instance = 0; instance < 3; ++instance)
            s.cacheFxParameters (bus, instance);

    formatManager.registerBasicFormats();

    sub->clipBankOwner.publishClipBank();

    // The engine gets raw pointers and owns none of this. The processor's shared pointer keeps the
    // built-in tables alive until after the subsystems are destroyed.
    s.engineState.lfoPathTables = s.lfoShapeState.pathTables();
    s.engineState.builtinTables = builtinTables.get();
    s.engineState.modDestinations = &s.modMatrixState.destinations();

    static_assert (EngineState::numMacros == (int) ParamIds::macros.size());
    // Macros count from 1 and the array from 0: macro 1 fills entry 0.
    for (int m = 1; m <= EngineState::numMacros; ++m)
        s.engineState.macroDestinations[(size_t) (m - 1)] = sub->modMatrixState.findDestination (ParamIds::macros[(size_t) (m - 1)]->getParamID());

    s.seqGateRef = sub->modMatrixState.makeParamRef (ParamIds::seqGate.getParamID());
    s.seqSwingRef = sub->modMatrixState.makeParamRef (ParamIds::seqSwing.getParamID());
    s.engineState.lfoShapeTables = s.lfoShapeState.shapeTables();
    s.engineState.spectralTransform = &s.voiceSpectralTransform;

    s.voiceArena = std::make_unique<VoiceArena> (SynthVoice::arenaSlotBytes(), numVoices);
    s.engineVoices.reserve ((size_t) numVoices);
    for (int i = 0; i < numVoices; ++i)
    {
        // Each voice is constructed in the arena rather than on the general heap. The synth and
        // engineVoices receive the same pointers in the same order, so the arena has to outlast
        // both uses.
        auto* voice = new (*s.voiceArena) SynthVoice (s.mirroredVoiceRefs, s.engineState);
        s.synth.addVoice (voice);
        s.engineVoices.push_back (voice);
    }
    s.engineState.notesStarted = &s.notesStarted;
    // Runs after the loop above because the seed covers the voices' own random draws, and those
    // need the voices to exist.
    s.seedGenerators (s.randomSeed.load());

    s.synth.addSound (new SynthSound());
    s.synth.setEngine (&s.engineState, sub->modMatrixState.makeParamRef (ParamIds::polyVoices.getParamID()), sub->modMatrixState.makeParamRef (ParamIds::voiceMono.getParamID()),
                       sub->modMatrixState.makeParamRef (ParamIds::voiceLegato.getParamID()), sub->modMatrixState.makeParamRef (ParamIds::portaAlways.getParamID()));

    for (auto& channel : s.inputMappedNotes)
        channel.fill (-1);

    // This reserves capacity only; the buffers stay empty. It happens here because the block
    // callback may not allocate.
    for (auto& buffer : s.scratchMidi)
        buffer.ensureSize (scratchMidiBytes);
    s.stepSequencer.output.ensureSize (scratchMidiBytes);

    // A new patch carries its (empty) matrix and rack layouts from the start, exactly as a
    // restored one does, so that saving either gives the same chunk.
    sub->modMatrixState.writeState();
    for (int bus = 0; bus < Fx::numRacks; ++bus)
        patch.setProperty (FxRackState::fxLayoutId (bus), Fx::rackToString (sub->rackState.getFxRack (bus)));

    playedTablesWatcher = std::make_unique<PlayedTables::Watcher> (*this);
    // Started last, so that no tick can find a part that is not built yet.
    startTimer (250);
}

TavrinAudioProcessor::~TavrinAudioProcessor()
{
    // Stopped while every member is still alive; the Timer base would stop itself only after the
    // members were gone, leaving a gap in which a tick could reach them.
    stopTimer();
    sub->clipBankOwner.releaseTimer();
    // The last processor's going can shut the GUI library down, fonts and all.
    if (const auto* editorLink = EditorLink::installed())
        editorLink->waitForWorker();
}

void TavrinAudioProcessor::setRandomSeed (juce::int64 seed)
{
    auto& s = *sub;
    s.randomSeed = seed;
    // Holding the synth's lock keeps other holders of it from meeting generators that are only
    // partly seeded.
    const juce::ScopedLock sl (s.synth.getLock());
    s.seedGenerators (seed);
    // Counts every reseed asked for so far as met by this one: with 3 asked and 1 made, made
    // becomes 3.
    s.reseedsMade = s.reseedsAsked.load();
}

juce::AudioProcessorEditor* TavrinAudioProcessor::createEditor()
{
    if (const auto* editorLink = EditorLink::installed())
        return editorLink->makeEditor (*this);
    return nullptr;
}

bool TavrinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the output is checked, since the constructor declares no input bus. A disabled output
    // is neither mono nor stereo and is refused.
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

//==============================================================================
float TavrinAudioProcessor::modulatedParameter (const ParamRef& ref) const noexcept
{
    const auto x = ref.raw();
    const auto d = ref.modIndex;

    const auto& destinations = sub->modMatrixState.destinations();
    // A negative index marks a parameter without a destination. That case, an index past the list
    // and a block without modulation all give the raw value.
    if (d < 0 || d >= (int) destinations.size() || ! sub->engineMonitor.modulationActive.load (std::memory_order_relaxed))
        return x;

    return destinations[(size_t) d].apply (x, sub->engineMonitor.destinationValues[(size_t) d].load (std::memory_order_relaxed));
}

// The flag comes from the context, so all reads within a block agree even if the monitor's flag
// changes meanwhile. The index is used without an upper check, so the reference must belong to the
// context's processor. A default context gives the raw value.
float TavrinAudioProcessor::modulatedValue (ModContext context, const ParamRef& ref) noexcept
{
    const auto x = ref.raw();

    if (ref.modIndex < 0 || ! context.modulationActive || context.processor == nullptr)
        return x;

    const auto d = (size_t) ref.modIndex;
    return context.processor->sub->modMatrixState.destinations()[d].apply (
        x, context.processor->sub->engineMonitor.destinationValues[d].load (std::memory_order_relaxed));
}

void TavrinAudioProcessor::Subsystems::cacheFxParameters (int bus, int instance)
{
    // Three instances per bus lie side by side: bus 2, instance 1 is entry 7. The lists below are
    // appended to, so each pair may be cached only once.
    auto& refs = fxParamRefs[(size_t) (bus * 3 + instance)];
    refs.instanceZero = instance == 0;

    const auto& types = Fx::registry();
    for (int type = 0; type < Fx::numTypes; ++type)
    {
        // Splitters have parameters in instance 0 alone; in the other instances their entries stay
        // as they were constructed.
        if (Fx::isSplitter (type) && instance != 0)
            continue;

        refs.on[(size_t) type] = processor.apvts.getRawParameterValue (Fx::paramId (type, "On", bus, instance));

        auto& unit = refs.units[(size_t) type];
        // Keeps the registry's order, so a parameter's position in unitParams is also its index in
        // unit.
        for (const auto& parameter : types[(size_t) type].unitParams)
            unit.push_back (processor.modMatrix().makeParamRef (Fx::paramId (type, parameter.suffix, bus, instance)));

        if (Fx::isSplitter (type))
        {
            // Lane lists are indexed from the first splitter, splitterLowHigh, which gets 0; this
            // relies on the splitter types following one another in the enumeration.
            auto& lanes = refs.lanes[(size_t) (type - Fx::index (FxType::splitterLowHigh))];
            for (int lane = 0; lane < Fx::laneCount (type); ++lane)
                lanes.push_back ({ processor.modMatrix().makeParamRef (Fx::paramId (type, Fx::splitterLaneGainId (type, lane), bus, instance)), bus,
                                   processor.apvts.getRawParameterValue (Fx::paramId (type, Fx::splitterLaneBypassId (type, lane), bus, instance)) });
        }
    }
}

