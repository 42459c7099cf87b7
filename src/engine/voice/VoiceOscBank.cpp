#include "engine/voice/VoiceOscBank.h"

#include "engine/CachePrefetch.h"
#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/VoiceParamRefs.h"
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpModes.h"
#include "engine/voice/InlineDraws.h"
#include "engine/voice/PhaseGrid.h"

#include <cmath>

namespace
{
    double voiceOscBankFrac (double x) noexcept
    {
        const auto f = x - std::floor (x);
        return f >= 1.0 ? 0.0 : f;
    }

    int voiceOscBankRoundHalfAway (float x) noexcept { return (int) std::lround (x); }

    /** Unison voice l's share of the playhead spread (-1..1) in a stack of v voices, made
        once when the library loads: the sine in it would otherwise cost every note start
        up to 24 calls per oscillator. */
    struct VoiceOscBankSpreads
    {
        static constexpr int maxUnison = VoiceOscillator::maxUnison;
        std::array<std::array<float, maxUnison>, maxUnison + 1> values {};

        VoiceOscBankSpreads() noexcept
        {
            for (int voices = 2; voices <= maxUnison; ++voices)
            {
                for (int l = 1; l < maxUnison; ++l)
                {
                    const auto sign = (l % 2) == 1 ? 1.0f : -1.0f;
                    const auto pair = (l + 1) / 2;
                    const auto half = voices / 2;
                    auto sp = (float) pair / (float) juce::jmax (half, 1);
                    // Read back through a volatile so the compiler cannot fold the sine at
                    // build time: the library's sinf must give the value, as it did per note.
                    volatile float angle = 1.1f * sign + 2.7f * (float) pair;
                    if (pair < half)
                        sp *= 1.0f + 0.09f * std::sin ((float) angle);
                    values[(size_t) voices][(size_t) l] = juce::jlimit (0.0f, 1.0f, sp) * sign;
                }
            }
        }
    };

    const VoiceOscBankSpreads unisonSpreads;

    /** The length of an oscillator's sample content, 0 without one. */
    double voiceOscBankContentLength (const SampleData* sample) noexcept
    {
        return sample != nullptr ? (double) sample->left.size() : 0.0;
    }
}

VoiceOscBank::VoiceOscBank (const VoiceParamRefs& parameters, const EngineState& engineState, const VoiceMatrix& modulation,
                            juce::Random& voiceRandom, WarpSources warpSources)
    : params (parameters), engine (engineState), matrix (modulation), random (voiceRandom), sources (warpSources)
{
    // Sixty-four voices each building a 2048-point transform made up most of an instance's
    // load time: the engine normally lends one to all of them.
    if (engine.spectralTransform == nullptr)
        ownSpectralTransform = std::make_unique<SpectralTransform>();
}

VoiceOscBank::~VoiceOscBank() = default;

void VoiceOscBank::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    const auto ramp = (int) std::floor (newSampleRate * 0.02);
    for (auto& o : osc)
        for (auto* s : { &o.position, &o.warp1Amount, &o.warp2Amount })
        {
            s->rampLength = ramp;
            s->jumpTo (s->target);
        }
}

SpectralTransform& VoiceOscBank::spectralTransform() const noexcept
{
    return engine.spectralTransform != nullptr ? *engine.spectralTransform : *ownSpectralTransform;
}


double VoiceOscBank::noteFrequencyHz (const SetupInputs& in, float offset, PitchMemo& memo) const noexcept
{
    return engine.a4Hz * memo ((offset + in.glidePitch + in.pitchOffset + in.tuning - 69.0) / 12.0, [] (double x) { return std::exp2 (x); });
}

bool VoiceOscBank::setup (const SetupInputs& in) noexcept
{
    // One that is off keeps its settings over the call, a wavetable one while nothing it
    // reads moves.
    takeInputs (in);
    auto setUp = false;
    for (size_t k = 0; k < oscSettings.size(); ++k)
        if (! keeps (k, in.serial, in.modulationKept))
        {
            setupOscillator (in, (int) k, oscSettings[k], in.fmDepths[k]);
            setUp = true;
        }
    for (size_t k = 0; k < oscSettings.size(); ++k)
        osc[k].zoneEnvOn = oscSettings[k].active && oscSettings[k].zoneEnvOn;
    return setUp;
}

int VoiceOscBank::oscOversampling (const OscRenderSettings& s) const noexcept
{
    const auto q = engine.oversampling >= 4 ? 4 : (engine.oversampling >= 2 ? 2 : 1);
    const auto shaper = WarpModes::isShaper (s.warp1Mode) || WarpModes::isShaper (s.warp2Mode);
    return shaper ? 2 * q : q;
}

void VoiceOscBank::prefetchNoteStart() const noexcept
{
    for (size_t i = 0; i < osc.size(); ++i)
    {
        osc[i].prefetchNoteStart();
        sampleSources[i].prefetchNoteStart();
    }
    CachePrefetch::object (oscPitchMemos);
    // The kept set-ups' serials, what the renders keep of the inputs and the references the
    // start reads through.
    CachePrefetch::span (&oscSetupSerial, reinterpret_cast<const char*> (this) + sizeof (*this));
}

void VoiceOscBank::prefetchFirstRender() const noexcept
{
    // The settings of the oscillators that are on, their unison memos and ring primes.
    for (size_t i = 0; i < osc.size(); ++i)
    {
        const auto& p = params.osc[i];
        const auto on = ParamRead::on (p.on);
        if (on)
        {
            CachePrefetch::object (oscSettings[i]);
            const auto voices = juce::jlimit (1, VoiceOscillator::maxUnison, (int) std::lround (p.uniVoices.raw()));
            CachePrefetch::bytes (&unisonPanMemos[i], (size_t) voices * sizeof (unisonPanMemos[i][0]));
            if (ParamRead::index (p.type) == OscRenderSettings::typeWavetable)
                osc[i].prefetchFirstRender (oscOversampling (oscSettings[i]), voices);
            else
                CachePrefetch::object (sampleSources[i].outputWarps);
        }
        else
        {
            CachePrefetch::object (oscSettings[i].active);
        }
    }
    CachePrefetch::object (oscPitchMemos);
    CachePrefetch::span (&bassTanMemos, &rootPitchMemos);
    CachePrefetch::bytes (&spectralTransform(), 1);
    CachePrefetch::bytes (&spectral, 1);
}

void VoiceOscBank::start (int note, float velocity, int64_t startStamp) noexcept
{
    // One hold of the generator's seed for the whole note start, handed back only around
    // the Spectral start, which draws from the generator itself.
    InlineDraws draws (random);
    static_assert (std::tuple_size_v<decltype (VoiceOscillator::phase)> == 16);
    for (size_t i = 0; i < osc.size(); ++i)
    {
        auto& o = osc[i];
        const auto& p = params.osc[i];
        const auto type = ParamRead::index (p.type);

        const auto rand = modulated (p.rand);
        draws.nextSixteen (o.phase.data());
        o.phase[0] = voiceOscBankFrac (modulated (p.phase) + o.phase[0] * rand);
        for (auto& phase : o.phase)
            phase = PhaseGrid::phase (phase);
        if (o.unisonStateStale)
        {
            o.unisonState.fill (1);
            o.unisonFlag.fill (false);
            o.unisonStateStale = false;
        }
        if (o.warpsTouched)
            o.resetWarps();
        startSampleSource ((int) i);

        o.zoneIndex = -1;
        o.zoneSource = nullptr;
        const SampleData* content = nullptr;
        if (type == 2)
        {
            if (const auto* multi = engine.multis[i])
                if (const auto zone = multi->findZone (note, (int) std::nearbyint (velocity * 127.0f)); zone >= 0)
                    content = multi->zones[(size_t) zone].sample.get();
        }
        else
        {
            content = engine.samples[i];
        }

        o.sliceIndex = -1;
        o.outsideSlices = false;
        const auto& slices = engine.slices[i];
        if (slices.mode != 0 && slices.pointCount > 0 && (type == 1 || type == 3 || type == 4))
        {
            const auto index = note - slices.rootNote;
            if (index < 0 || index >= slices.pointCount)
            {
                o.outsideSlices = true;
            }
            else
            {
                o.sliceIndex = index;
                o.sliceStart = slices.points[(size_t) index];
                o.sliceEnd = index + 1 < slices.pointCount ? slices.points[(size_t) index + 1] : 1.0;
            }
        }

        const auto length = voiceOscBankContentLength (content);
        auto start = 0.0; // no content (a wavetable): every start fraction, 0 to 1, starts at 0
        if (length != 0.0)
        {
            const auto reverse = type == 1 && modulated (p.smpScan) < 0.0f;
            const auto slice = o.sliceIndex >= 0;
            const auto startFraction = reverse ? (slice ? o.sliceEnd : 1.0 - modulated (p.smpStart))
                                               : (slice ? o.sliceStart : (double) modulated (p.smpStart));
            start = length * startFraction;
        }

        // The unison settings, read only where the playheads or a Spectral start use them.
        auto voices = 1;
        auto uniStart = 0.0f;
        if (length > 4.0 || type == OscRenderSettings::typeSpectral)
        {
            voices = juce::jlimit (1, 16, voiceOscBankRoundHalfAway (modulated (p.uniVoices)));
            uniStart = modulated (p.uniStart);
        }

        // Content of four frames or less (none, for a wavetable) leaves every playhead at the
        // start: the draws for their random offsets are then only passed over.
        auto& playheadDraws = draws;
        if (length > 4.0)
        {
            const auto& spreads = unisonSpreads.values[(size_t) voices];
            for (int l = 0; l < VoiceOscillator::maxUnison; ++l)
            {
                const auto spread = spreads[(size_t) l];
                const auto a = l < voices ? spread * uniStart * 0.25 * length : 0.0;
                const auto draw = playheadDraws.next();
                const auto r = (type == 1 || type == 2) ? draw * rand * 0.25 * length : 0.0;
                o.playhead[(size_t) l] = juce::jlimit (0.0, length - 4.0, start + a + r);
            }
        }
        else
        {
            playheadDraws.skip<VoiceOscillator::maxUnison>();
            o.playhead.fill (start);
        }

        // A Spectral oscillator starts its resynthesis with the note: fresh random bin phases,
        // silent rings and the unison scan offsets over the content's analysis frames. Other
        // types skip the 16 x 1025 phase draws; should one turn Spectral during the note, its
        // render starts the resynthesis then.
        if (type == OscRenderSettings::typeSpectral)
        {
            draws.release();
            spectral[i].startNote (random, voices, uniStart, content != nullptr ? content->mid.frameCount : 0);
            spectral[i].startedNote = startStamp;
            draws.retake();
        }

        o.position.jumpTo (modulated (p.pos));
        o.warp1Amount.jumpTo (modulated (p.warp1Amt));
        o.warp2Amount.jumpTo (modulated (p.warp2Amt));
        o.lastOutput = 0.0f;
        o.zoneEnvOn = false;
    }
    draws.release();
}
