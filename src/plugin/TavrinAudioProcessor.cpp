#include "plugin/TavrinAudioProcessor.h"

#include "engine/mod/ModShape.h"
#include "engine/tables/BuiltinTables.h"
#include "fx/FxParamId.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "fx/FxShaperCurves.h"
#include "engine/voice/SynthSound.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/OscCurveServices.h"
#include "plugin/PlayedTables.h"
#include "plugin/params/ParameterLayout.h"
#include "presets/GlobalPrefs.h"
#include "presets/PresetManager.h"
#include "ui/EditorWarmUp.h"

namespace
{
    constexpr int numVoices = 64;
    constexpr int scratchMidiBytes = 8192;
}

TavrinAudioProcessor::TavrinAudioProcessor()
    : TavrinAudioProcessor (std::make_unique<MtsClient>())
{
}

TavrinAudioProcessor::TavrinAudioProcessor (std::unique_ptr<MtsClient> microtuningClient)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMS", makeParameterLayout()),
      builtinTables (BuiltinTables::getShared()),
      drawSvfPublished (std::make_unique<DrawSvfBands>()),
      drawSvfActive (std::make_unique<DrawSvfBands>()),
      ownedMtsClient (microtuningClient != nullptr ? std::move (microtuningClient) : std::make_unique<MtsClient>()),
      mtsClient (*ownedMtsClient)
{
    for (auto* bands : { drawSvfPublished.get(), drawSvfActive.get() })
        for (auto& nodes : *bands)
            resetDrawSvfNodes (nodes);

    buildModDestinations();
    apvts.state.setProperty ("lfoRateV2", true, nullptr);
    glbMpe.store (GlobalPrefs::get().prefMpeDefault);

    cacheOscParameters();

    for (auto [i, suffix] : { std::pair { 0, "Lo" }, { 1, "Hi" }, { 2, "VLo" }, { 3, "VHi" }, { 4, "Fold" } })
        kmapArpRefs[(size_t) i] = apvts.getRawParameterValue (juce::String ("kmapArp") + suffix);

    for (auto& channel : keyMapNotes)
        channel.fill (-1);

    const char* arpModIds[] = { "arpModLatch", "arpModThru", "arpModShape", "arpModRate", "arpModRShape",
                                "arpModShift", "arpModRange", "arpModOffset", "arpModRepeats", "arpModGate",
                                "arpModChance", "arpModDecay", "arpModTarget" };
    for (size_t i = 0; i < arpModRefs.size(); ++i)
        arpModRefs[i] = makeParamRef (arpModIds[i]);

    const char* clipIds[] = { "clipLength", "clipTranspose", "clipSpeed", "clipQuant" };
    for (size_t i = 0; i < clipRefs.size(); ++i)
        clipRefs[i] = makeParamRef (clipIds[i]);

    for (int bus = 0; bus < 3; ++bus)
        for (int instance = 0; instance < 3; ++instance)
            cacheFxParameters (bus, instance);

    formatManager.registerBasicFormats();

    for (int osc = 0; osc < 3; ++osc)
    {
        spectralCurves[(size_t) osc] = flatSpecCurve();
        bakeSpectralFilter (osc);
    }

    for (int osc = 0; osc < 3; ++osc)
    {
        remapCurves[(size_t) osc] = identityCurve();
        bakeRemapTable (osc);
    }

    for (int bus = 0; bus < 3; ++bus)
    {
        for (int instance = 0; instance < 3; ++instance)
        {
            auto& curves = shaperCurves[(size_t) (bus * 3 + instance)];
            curves[0] = Fx::defaultShaperCurve (0);
            bakeShaperTable (bus, instance, 0);
            curves[1] = Fx::defaultShaperCurve (1);
            bakeShaperTable (bus, instance, 1);
        }
    }

    for (auto& pattern : arpPatterns)
        pattern = ArpAdv::initPattern();
    publishArpPatterns();

    {
        const juce::SpinLock::ScopedLockType lock (arpLock);
        arpBankCopy = arpBank;
    }
    ++arpBankVersion;

    publishClipBank();

    noteCurve = identityCurve();
    velocityCurve = noteCurve;
    bakeKeyCurve (true);
    bakeKeyCurve (false);

    for (auto& pending : pendingOscSources)
    {
        const juce::SpinLock::ScopedLockType lock (contentLock);
        pending = OscSources();
    }

    for (size_t lfo = 0; lfo < lfoShapes.size(); ++lfo)
    {
        lfoShapes[lfo] = Mod::shapePreset (3);
        lfoShapeTables[lfo].publish (lfoShapes[lfo]);
        lfoPaths[lfo] = LfoPath::preset (0);
        lfoPathTables[lfo].publish (lfoPaths[lfo]);
    }

    engineState.lfoPathTables = lfoPathTables.data();
    engineState.builtinTables = builtinTables.get();
    engineState.modDestinations = &modDestinations;

    for (int m = 1; m <= EngineState::numMacros; ++m)
        engineState.macroDestinations[(size_t) (m - 1)] = findModDestination ("macro" + juce::String (m));

    seqGateRef = makeParamRef ("seqGate");
    seqSwingRef = makeParamRef ("seqSwing");
    engineState.lfoShapeTables = lfoShapeTables.data();
    engineState.spectralTransform = &voiceSpectralTransform;

    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new SynthVoice (mirroredVoiceRefs, engineState));

    synth.addSound (new SynthSound());
    synth.setEngine (&engineState, makeParamRef ("polyVoices"), makeParamRef ("voiceMono"),
                     makeParamRef ("voiceLegato"), makeParamRef ("portaAlways"));

    for (auto& channel : inputMappedNotes)
        channel.fill (-1);

    for (auto& cc : ccMap)
        cc.store (-1);

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            rangedParameters.add (ranged);

    for (auto& buffer : scratchMidi)
        buffer.ensureSize (scratchMidiBytes);
    stepSequencer.output.ensureSize (scratchMidiBytes);

    // A new patch carries its (empty) matrix and rack layouts from the start, exactly as a
    // restored one does, so that saving either gives the same chunk.
    writeModMatrix();
    for (int bus = 0; bus < Fx::numRacks; ++bus)
        apvts.state.setProperty (fxLayoutId (bus), Fx::rackToString (fxRacks[(size_t) bus]), nullptr);

    playedTablesWatcher = std::make_unique<PlayedTables::Watcher> (*this);
    startTimer (250);
}

TavrinAudioProcessor::~TavrinAudioProcessor()
{
    stopTimer();
    clipBankOwner.releaseTimer();
    // The last processor's going can shut the GUI library down, fonts and all.
    EditorWarmUp::waitForWorker();
}

bool TavrinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

//==============================================================================
void TavrinAudioProcessor::buildModDestinations()
{
    static const juce::StringArray excluded { "mainVol", "seqSteps", "arpOct", "transpose", "polyVoices", "pbUp", "pbDown" };

    modDestinations.clear();
    modDestinationIndex.clear();

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        if (dynamic_cast<juce::AudioParameterFloat*> (ranged) == nullptr
            && dynamic_cast<juce::AudioParameterInt*> (ranged) == nullptr)
            continue;

        const auto id = ranged->getParameterID();
        const auto name = ranged->getName (64);

        if (excluded.contains (id) || id.startsWith ("kmap") || name.contains ("(old)"))
            continue;

        if ((int) modDestinations.size() >= ModDestination::maxDestinations)
            break;

        modDestinationIndex.emplace (id, (int) modDestinations.size());
        modDestinations.push_back ({ id, name, apvts.getRawParameterValue (id), ranged->getNormalisableRange() });
    }
}

int TavrinAudioProcessor::findModDestination (const juce::String& id) const noexcept
{
    // Looked up for each of the thousands of parameter references an instance caches while
    // it loads: a search through the list was a visible part of the load time.
    const auto found = modDestinationIndex.find (id);
    return found != modDestinationIndex.end() ? found->second : -1;
}

ParamRef TavrinAudioProcessor::makeParamRef (const juce::String& id)
{
    return { apvts.getRawParameterValue (id), findModDestination (id) };
}

float TavrinAudioProcessor::modulatedParameter (const ParamRef& ref) const noexcept
{
    const auto x = ref.raw();
    const auto d = ref.modIndex;

    if (d < 0 || d >= (int) modDestinations.size() || ! engineMonitor.modulationActive.load (std::memory_order_relaxed))
        return x;

    return modDestinations[(size_t) d].apply (x, engineMonitor.destinationValues[(size_t) d].load (std::memory_order_relaxed));
}

float TavrinAudioProcessor::modulatedValue (ModContext context, const ParamRef& ref) noexcept
{
    const auto x = ref.raw();

    if (ref.modIndex < 0 || ! context.modulationActive || context.processor == nullptr)
        return x;

    const auto d = (size_t) ref.modIndex;
    return context.processor->modDestinations[d].apply (
        x, context.processor->engineMonitor.destinationValues[d].load (std::memory_order_relaxed));
}

void TavrinAudioProcessor::cacheFxParameters (int bus, int instance)
{
    auto& refs = fxParamRefs[(size_t) (bus * 3 + instance)];
    refs.instanceZero = instance == 0;

    const auto& types = Fx::registry();
    for (int type = 0; type < Fx::numTypes; ++type)
    {
        if (Fx::isSplitter (type) && instance != 0)
            continue;

        refs.on[(size_t) type] = apvts.getRawParameterValue (Fx::paramId (type, "On", bus, instance));

        auto& unit = refs.units[(size_t) type];
        for (const auto& parameter : types[(size_t) type].unitParams)
            unit.push_back (makeParamRef (Fx::paramId (type, parameter.suffix, bus, instance)));

        if (Fx::isSplitter (type))
        {
            auto& lanes = refs.lanes[(size_t) (type - 13)];
            for (int lane = 0; lane < Fx::laneCount (type); ++lane)
                lanes.push_back ({ makeParamRef (Fx::paramId (type, Fx::splitterLaneGainId (type, lane), bus, instance)), bus,
                                   apvts.getRawParameterValue (Fx::paramId (type, Fx::splitterLaneBypassId (type, lane), bus, instance)) });
        }
    }
}

