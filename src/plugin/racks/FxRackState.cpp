#include "plugin/racks/FxRackState.h"

#include "content/AudioCleaning.h"
#include "content/AudioFileReader.h"
#include "engine/ParamRef.h"
#include "engine/mod/ModShape.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"
#include "fx/FxParamNames.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"
#include "fx/FxShaperCurves.h"

#include <cmath>
#include <cstring>

// The three effect racks as the editor sees them. Every edit goes through setFxRack or
// readFxRacks, which keep the editor-side rack, its text in the patch state and the plan
// the audio thread runs in step. Below them: the rack engines, the shaper curves and the
// convolution files.

namespace
{
    juce::Identifier busKey (const char* base, int bus)
    {
        const auto b = juce::jlimit (0, Fx::numRacks - 1, bus);
        return b == 0 ? juce::Identifier (base) : juce::Identifier (base + juce::String (b));
    }
}

//==============================================================================
FxRackState::FxRackState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState,
                          juce::AudioFormatManager& formats)
    : apvts (state), patchState (sharedState), formatManager (formats)
{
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
}

int FxRackState::clampBus (int bus) noexcept
{
    return juce::jlimit (0, Fx::numRacks - 1, bus);
}

juce::Identifier FxRackState::fxLayoutId (int bus)
{
    return busKey ("fxLayout", bus);
}

juce::Identifier FxRackState::fxOrderId (int bus)
{
    return busKey ("fxOrder", bus);
}

const Fx::Rack& FxRackState::getFxRack (int bus) const noexcept
{
    return fxRacks[(size_t) clampBus (bus)];
}

//==============================================================================
Fx::Slot FxRackState::addFxUnit (int bus, int type, int unitIndex, int lane)
{
    const auto patchLock = patchState.hold();
    const auto b = clampBus (bus);
    auto rack = fxRacks[(size_t) b];

    if (type < 0 || type >= Fx::numTypes)
        return {};

    const Fx::Slot slot { type, Fx::freeInstance (rack, type) };
    if (slot.instance < 0)
        return {};

    const auto intoLane = juce::isPositiveAndBelow (unitIndex, (int) rack.size())
                          && Fx::isSplitter (rack[(size_t) unitIndex].slot.type)
                          && ! Fx::isSplitter (type)
                          && juce::isPositiveAndBelow (lane, Fx::laneCount (rack[(size_t) unitIndex].slot.type));

    if (intoLane)
    {
        auto& entries = rack[(size_t) unitIndex].lanes[(size_t) lane];
        if ((int) entries.size() >= Fx::maxLaneEntries)
            return {};
        entries.push_back (slot);
    }
    else
    {
        if ((int) rack.size() >= Fx::maxRackUnits)
            return {};
        rack.push_back ({ slot, {} });
    }

    resetFxUnitParameters (b, slot);
    setFxRack (b, rack);
    return slot;
}

void FxRackState::removeFxUnit (int bus, Fx::Slot slot)
{
    const auto patchLock = patchState.hold();
    const auto b = clampBus (bus);
    auto rack = fxRacks[(size_t) b];
    Fx::removeUnit (rack, slot);
    setFxRack (b, rack);
}

void FxRackState::setFxRack (int bus, const Fx::Rack& units)
{
    const auto patchLock = patchState.hold();
    const auto b = clampBus (bus);
    const auto old = fxRacks[(size_t) b];
    fxRacks[(size_t) b] = Fx::rackFromString (Fx::rackToString (units));

    for (const auto& slot : Fx::flattenRack (old))
    {
        if (Fx::rackContains (fxRacks[(size_t) b], slot) || ! Fx::hasInstance (slot.type, slot.instance))
            continue;

        if (auto* onSwitch = apvts.getParameter (Fx::paramId (slot.type, "On", b, slot.instance)))
            onSwitch->setValueNotifyingHost (0.0f);
    }

    publishFxRack (b, true);
}

void FxRackState::resetFxUnitParameters (int bus, Fx::Slot slot)
{
    if (! Fx::hasInstance (slot.type, slot.instance))
        return;

    // The type's catalogue rows are exactly the unit's parameters: "On", every module
    // parameter, the splitter lanes and the legacy rows older states still carry.
    for (const auto& row : Fx::registry()[(size_t) slot.type].unitParams)
    {
        auto* parameter = apvts.getParameter (Fx::paramId (slot.type, row.suffix, clampBus (bus), slot.instance));
        if (parameter == nullptr)
            continue;

        parameter->setValueNotifyingHost (row.suffix == "On" ? 1.0f : parameter->getDefaultValue());
    }
}

void FxRackState::publishFxRack (int bus, bool writeText)
{
    const auto b = (size_t) clampBus (bus);

    const auto patchLock = patchState.hold();
    if (writeText)
        patchState.setProperty (fxLayoutId ((int) b), Fx::rackToString (fxRacks[b]));

    const auto plan = FxChainPlan::fromRack (fxRacks[b]);
    {
        const SpinFlag::ScopedEnter hold (rackFlag);
        publishedRackPlans[b] = plan;
        publishedRackVersions[b].fetch_add (1, std::memory_order_release);
    }

    rackChanges.fetch_add (1, std::memory_order_relaxed);
}

void FxRackState::readFxRacks()
{
    const auto patchLock = patchState.hold();
    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        const auto layoutKey = fxLayoutId (bus);

        if (apvts.state.hasProperty (layoutKey))
        {
            fxRacks[(size_t) bus] = Fx::rackFromString (apvts.state.getProperty (layoutKey).toString());
            publishFxRack (bus, false);
            continue;
        }

        // An older state: its order list and its switched-on units make the rack, and from
        // now on the state carries the layout text.
        Fx::Rack rack;
        for (const auto type : Fx::legacyOrder (apvts.state.getProperty (fxOrderId (bus)).toString()))
            if (ParamRead::on (apvts.getRawParameterValue (Fx::paramId (type, "On", bus, 0))))
                rack.push_back ({ { type, 0 }, {} });

        fxRacks[(size_t) bus] = std::move (rack);
        publishFxRack (bus, true);
    }
}

//==============================================================================
// The rack engines: prepared here, run by processRack, and read by the editor through
// their unit banks and display read-outs.

void FxRackState::restorePart()
{
    readFxRacks();
    restoreShaperCurves();
    restoreConvolutionFiles();
    updateConvolutionIrs (true, preparedSampleRate);
}

void FxRackState::defaultPart (juce::ValueTree& patch) const
{
    for (int bus = 0; bus < Fx::numRacks; ++bus)
        patch.setProperty (fxLayoutId (bus), Fx::rackToString ({}), nullptr);
}

void FxRackState::prepare (double sampleRate, int maximumBlockSize)
{
    const auto lock = patchState.hold();
    preparedSampleRate = sampleRate;

    // A unit's prepare rebuilds its response from its copy. Where that copy is out of date
    // for this rate or these settings, updateConvolutionIrs makes the response anew right
    // after: the copy goes first, so that the response is built once.
    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            Fx::ConvolveResponse response;
            auto& unit = fxBuses[(size_t) bus].bank (instance).getConvolve();
            if (switchedOnResponse (bus, instance, response)
                && convolutionSignature (bus, instance, response, sampleRate) != unit.getSignature())
                unit.setImpulseResponse ({}, sampleRate, response);
        }
    }

    for (auto& bus : fxBuses)
        bus.prepare (sampleRate, maximumBlockSize, &convolutionLoader);

    for (int bus = 0; bus < 3; ++bus)
        for (int instance = 0; instance < 3; ++instance)
            for (int curve = 0; curve < 2; ++curve)
                bakeShaperTable (bus, instance, curve);
}

void FxRackState::resetEngines() noexcept
{
    for (auto& bus : fxBuses)
        bus.reset();
}

const FxUnitBank& FxRackState::unitBank (int bus, int instance) const noexcept
{
    return fxBuses[(size_t) clampBus (bus)].bank (instance);
}

FxDisplayFeed& FxRackState::displayFeed (int bus, int instance) noexcept
{
    return fxDisplayFeeds[(size_t) (clampBus (bus) * 3 + juce::jlimit (0, 2, instance))];
}

const FxDisplayFeed& FxRackState::displayFeed (int bus, int instance) const noexcept
{
    return fxDisplayFeeds[(size_t) (clampBus (bus) * 3 + juce::jlimit (0, 2, instance))];
}

//==============================================================================
// The X-Shaper curves of the nine Distortion units: point lists kept here, their text in
// the state under Fx::shaperCurveKey, baked into each unit's tables by bakeShaperTable.

std::vector<Mod::ShapePoint> FxRackState::getShaperCurve (int bus, int instance, int curve) const
{
    const auto unit = (size_t) (clampBus (bus) * Fx::numInstances + juce::jlimit (0, Fx::numInstances - 1, instance));
    return shaperCurves[unit][(size_t) juce::jlimit (0, 1, curve)];
}

void FxRackState::setShaperCurve (int bus, int instance, int curve, const std::vector<Mod::ShapePoint>& points)
{
    const auto b = clampBus (bus);
    const auto i = juce::jlimit (0, Fx::numInstances - 1, instance);
    const auto c = juce::jlimit (0, 1, curve);

    const auto patchLock = patchState.hold();
    auto& stored = shaperCurves[(size_t) (b * Fx::numInstances + i)][(size_t) c];
    stored = Mod::normaliseShape (points);
    patchState.setProperty (Fx::shaperCurveKey (b, i, c), Mod::shapeToString (stored));
    bakeShaperTable (b, i, c);
}

void FxRackState::restoreShaperCurves()
{
    const auto patchLock = patchState.hold();
    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            for (int curve = 0; curve < 2; ++curve)
            {
                const auto text = apvts.state.getProperty (Fx::shaperCurveKey (bus, instance, curve)).toString();
                shaperCurves[(size_t) (bus * Fx::numInstances + instance)][(size_t) curve]
                    = text.isNotEmpty() ? Mod::shapeFromString (text) : Fx::defaultShaperCurve (curve);
                bakeShaperTable (bus, instance, curve);
            }
        }
    }
}

void FxRackState::bakeShaperTable (int bus, int instance, int curve)
{
    const auto patchLock = patchState.hold();
    const auto b = juce::jlimit (0, 2, bus), i = juce::jlimit (0, 2, instance);
    const auto unit = (size_t) (b * 3 + i);
    const auto which = (size_t) juce::jlimit (0, 1, curve);
    auto& table = shaperTables[unit][which];

    auto* out = table.spare();
    for (int k = 0; k < 257; ++k)
        out[k] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (shaperCurves[unit][which], (float) k / 256.0f));

    // The Distortion unit reads its own copy, taken once per block: the write waits until
    // the unit has taken its current half, then fills the other one and flips it in.
    fxBuses[(size_t) b].bank (i).getShaperTables().write ((int) which, out);
    table.publish (true);
}

//==============================================================================
// The user impulse responses of the nine Convolve units and the rebuilding of every unit's
// response. A loaded file lives in the patch state as a small binary block (int32 channels,
// int32 samples per channel, float64 sample rate, then int16 samples channel by channel,
// all little-endian) in the GUI library's base-64 text form; the decoded audio is kept per
// unit and fed to the generator whenever the unit's settings change.

namespace
{
    constexpr int convolveType = 16;
    constexpr int headerBytes = 16;

    /** The longest file audio a load keeps, in seconds. */
    constexpr double maxFileSeconds = 8.0;
    /** Whatever a header claims, a load never keeps more than 8 s at 384 kHz. */
    constexpr juce::int64 maxLoadSamples = 8 * 384000;
    /** The most samples per channel an embedded block may announce. */
    constexpr juce::int64 maxEmbeddedSamples = 20000000;
    /** Files larger than this are not opened. */
    constexpr juce::int64 maxFileBytes = (juce::int64) 512 * 1024 * 1024;

    int clampIndex (int index) noexcept { return juce::jlimit (0, 2, index); }

    /** The saved key of an embedded impulse: the main rack's impulse-choice id ("fxConvIR")
        followed by the bus and the instance, as states have always stored it. */
    juce::Identifier irKey (int bus, int instance)
    {
        return Fx::paramId<FxParam::Convolve> (FxParam::Convolve::ir) + juce::String (bus) + juce::String (instance);
    }

    juce::Identifier nameKey (int bus, int instance)
    {
        return "fxConvName" + juce::String (bus) + juce::String (instance);
    }


    template <typename Value>
    void writeLittleEndian (char* destination, Value value) noexcept
    {
        static_assert (sizeof (Value) == 2 || sizeof (Value) == 4 || sizeof (Value) == 8);
        std::memcpy (destination, &value, sizeof (Value));
#if JUCE_BIG_ENDIAN
        std::reverse (destination, destination + sizeof (Value));
#endif
    }

    /** The embedded block of an audio buffer at a rate, its samples scaled to full scale. */
    juce::MemoryBlock encodeFileAudio (const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        const auto channels = audio.getNumChannels();
        const auto n = audio.getNumSamples();

        auto peak = 0.000001f;
        for (int ch = 0; ch < channels; ++ch)
            peak = juce::jmax (peak, audio.getMagnitude (ch, 0, n));

        juce::MemoryBlock block ((size_t) headerBytes + (size_t) channels * (size_t) n * 2);
        auto* data = static_cast<char*> (block.getData());

        juce::int64 rateBits = 0;
        std::memcpy (&rateBits, &sampleRate, sizeof (rateBits));
        writeLittleEndian (data, (juce::int32) channels);
        writeLittleEndian (data + 4, (juce::int32) n);
        writeLittleEndian (data + 8, rateBits);

        auto* out = data + headerBytes;
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* x = audio.getReadPointer (ch);
            for (int i = 0; i < n; ++i, out += 2)
                writeLittleEndian (out, (juce::int16) juce::roundToInt (juce::jlimit (-1.0f, 1.0f, x[i] / peak) * 32767.0f));
        }

        return block;
    }

    /** The file audio and rate of an embedded block, or false when the block is unusable:
        shorter than its header or than the samples it announces, fewer than 2 or more than
        20 million samples, or a rate that is not positive and finite. */
    bool decodeFileAudio (const juce::MemoryBlock& block, juce::AudioBuffer<float>& audio, double& sampleRate)
    {
        if (block.getSize() < (size_t) headerBytes)
            return false;

        const auto* data = static_cast<const char*> (block.getData());
        const auto channels = juce::jlimit (1, 2, (int) juce::ByteOrder::littleEndianInt (data));
        const auto n = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (data + 4);
        const auto rateBits = juce::ByteOrder::littleEndianInt64 (data + 8);
        double rate = 0.0;
        std::memcpy (&rate, &rateBits, sizeof (rate));

        if (n < 2 || n > maxEmbeddedSamples || ! std::isfinite (rate) || rate <= 0.0)
            return false;

        if ((juce::int64) block.getSize() < headerBytes + (juce::int64) channels * n * 2)
            return false;

        audio.setSize (channels, (int) n);
        const auto* in = data + headerBytes;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* x = audio.getWritePointer (ch);
            for (int i = 0; i < (int) n; ++i, in += 2)
                x[i] = (float) (juce::int16) juce::ByteOrder::littleEndianShort (in) / 32767.0f;
        }

        sampleRate = rate;
        return true;
    }
}

//==============================================================================
bool FxRackState::loadConvolutionFile (int bus, int instance, const juce::File& file)
{
    return loadConvolutionFile (bus, instance, file, preparedSampleRate);
}

bool FxRackState::loadConvolutionFile (int bus, int instance, const juce::File& file, double sampleRate)
{
    const auto b = clampIndex (bus), i = clampIndex (instance);

    // Only a regular file with a sane header opens: a header claiming thousands of channels
    // or an absurd rate is refused before anything is read.
    const auto reader = AudioFileReader::openChecked (formatManager, file, maxFileBytes);
    if (reader == nullptr)
        return false;

    const auto rate = reader->sampleRate;
    if (reader->lengthInSamples < 2 || ! std::isfinite (rate) || rate <= 0.0)
        return false;

    const auto channels = juce::jlimit (1, 2, (int) reader->numChannels);
    // The header's length and rate are only believed up to the cap: nothing is sized from them beyond it.
    const auto maxSamples = (juce::int64) juce::jmin (rate * maxFileSeconds, (double) maxLoadSamples);
    const auto n = (int) juce::jmin (reader->lengthInSamples, maxSamples,
                                     AudioFileReader::framesInFile (*reader, file.getSize()));
    if (n < 2)
        return false;

    juce::AudioBuffer<float> audio (channels, n);
    audio.clear();
    if (! reader->read (&audio, 0, n, 0, true, channels == 2))
        return false;

    // A float file may carry NaN, infinity or huge values; they would poison the peak and the samples.
    for (int ch = 0; ch < channels; ++ch)
        AudioCleaning::clean (audio.getWritePointer (ch), (size_t) n);

    {
        const auto lock = patchState.hold();
        patchState.setProperty (irKey (b, i), encodeFileAudio (audio, rate).toBase64Encoding());
        patchState.setProperty (nameKey (b, i), file.getFileNameWithoutExtension());
        restoreConvolutionFiles();
    }

    if (auto* parameter = apvts.getParameter (Fx::paramId (convolveType, "IR", b, i)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) Fx::userIrKind));

    const auto lock = patchState.hold();
    fxBuses[(size_t) b].bank (i).getConvolve().setSignature ({});
    updateConvolutionIrs (false, sampleRate);
    return true;
}

const juce::AudioBuffer<float>& FxRackState::getConvolutionSlot (int bus, int instance) const noexcept
{
    return fxBuses[(size_t) clampIndex (bus)].bank (clampIndex (instance)).getConvolve().getCurrentImpulseResponse();
}

juce::String FxRackState::getConvolutionName (int bus, int instance) const
{
    // Painted beside a host's restore on its own thread: read under the lock, and without
    // waiting while the restore holds it.
    return patchState.getProperty (nameKey (clampIndex (bus), clampIndex (instance)), {}).toString();
}

void FxRackState::restoreConvolutionFiles()
{
    // The editor's loads and a host's restore on its own thread both come here.
    const auto lock = patchState.hold();

    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            const auto unit = (size_t) (bus * Fx::numInstances + instance);
            auto& audio = convolutionFiles[unit];
            audio.setSize (0, 0);
            convolutionFileRates[unit] = 0.0;

            const auto text = apvts.state.getProperty (irKey (bus, instance)).toString();
            juce::MemoryBlock block;
            double rate = 0.0;

            auto& convolve = fxBuses[(size_t) bus].bank (instance).getConvolve();
            if (text.isNotEmpty() && block.fromBase64Encoding (text) && decodeFileAudio (block, audio, rate))
            {
                convolutionFileRates[unit] = rate;
                convolve.setSignature ({});
            }
            else
            {
                audio.setSize (0, 0);
            }

            // The worker builds "User IR" from the unit's own copy.
            convolve.setUserFile (audio.getNumChannels() > 0 ? &audio : nullptr, convolutionFileRates[unit]);
        }
    }
}

juce::String FxRackState::convolutionSignature (int bus, int instance, const Fx::ConvolveResponse& settings,
                                                double rate) const
{
    const auto slot = (size_t) (bus * Fx::numInstances + instance);
    return juce::StringArray { juce::String (settings.kind), juce::String (settings.size),
                               juce::String (settings.tone), settings.minimumPhase ? "1" : "0",
                               juce::String (settings.attack), juce::String (settings.decay),
                               juce::String (settings.damp), juce::String (rate),
                               juce::String (convolutionFiles[slot].getNumSamples()), juce::String (convolutionFileRates[slot]) }
        .joinIntoString ("|");
}

bool FxRackState::switchedOnResponse (int bus, int instance, Fx::ConvolveResponse& response) const
{
    const auto value = [&] (const char* suffix)
    {
        const auto* raw = apvts.getRawParameterValue (Fx::paramId (convolveType, suffix, bus, instance));
        jassert (raw != nullptr);
        return raw != nullptr ? raw->load() : 0.0f;
    };

    if (value ("On") < 0.5f)
        return false;

    // Read as the audio thread reads them (FxParamRefs), so that it knows the response it
    // is handed as the one its settings ask for.
    response.kind = juce::jlimit (0, Fx::userIrKind, (int) value ("IR"));
    response.size = value ("Size");
    response.tone = value ("Tone");
    response.minimumPhase = value ("Min") > 0.5f;
    response.attack = value ("Attack");
    response.decay = value ("Decay");
    response.damp = value ("Damp");
    return true;
}

void FxRackState::updateConvolutionIrs (bool force)
{
    updateConvolutionIrs (force, preparedSampleRate);
}

void FxRackState::updateConvolutionIrs (bool force, double sampleRate)
{
    // The files, the signatures and the units' responses are shared by the editor's loads
    // and a host's restore or prepare: one rebuild at a time.
    const auto lock = patchState.hold();

    // The rate prepareToPlay stored (44100 before the first prepare). The host's own rate
    // is no help here: it is 0 until the host prepares, and a processor driven directly
    // (offline renders, tests) never sets it.
    const auto rate = sampleRate > 0.0 ? sampleRate : 48000.0;

    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            Fx::ConvolveResponse response;
            if (! switchedOnResponse (bus, instance, response))
                continue;

            Fx::IrSettings settings;
            settings.kind = response.kind;
            settings.size = response.size;
            settings.tone = response.tone;
            settings.minimumPhase = response.minimumPhase;
            settings.attack = response.attack;
            settings.decay = response.decay;
            settings.damp = response.damp;

            const auto slot = (size_t) (bus * Fx::numInstances + instance);
            const auto& file = convolutionFiles[slot];
            const auto* fileAudio = file.getNumChannels() > 0 ? &file : nullptr;
            const auto signature = convolutionSignature (bus, instance, response, rate);

            auto& unit = fxBuses[(size_t) bus].bank (instance).getConvolve();
            if (! force && signature == unit.getSignature())
                continue;

            unit.setSignature (signature);
            unit.setImpulseResponse (Fx::buildImpulseResponse (settings, rate, fileAudio, convolutionFileRates[slot]), rate, response);
        }
    }
}

void FxRackState::collectConvolutionResponses()
{
    const auto lock = patchState.hold();

    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            auto& unit = fxBuses[(size_t) bus].bank (instance).getConvolve();
            Fx::ConvolveResponse settings;
            if (unit.adoptBuiltResponse (settings))
                unit.setSignature (convolutionSignature (bus, instance, settings, preparedSampleRate));
        }
    }
}
