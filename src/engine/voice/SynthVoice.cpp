#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceArena.h"
#include "engine/voice/PhaseGrid.h"

#include "engine/CachePrefetch.h"
#include "engine/CpuFeatures.h"
#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/NoteExpression.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/ModShape.h"
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"
#include "engine/voice/SynthSound.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include <immintrin.h>
#endif

namespace
{
    /** [message] The gains of one fade of `length` samples, made once per process and
        shared by every voice that fades over that length: a chord's voices then read one
        table instead of a copy each. The tables are never freed or changed once made. */
    std::span<const float> sharedFadeGains (int length, float (*gain) (int, int))
    {
        static std::mutex lock;
        static std::map<std::pair<int, float (*) (int, int)>, std::vector<float>> tables;

        const std::scoped_lock hold (lock);
        auto& table = tables[{ length, gain }];
        if (table.empty())
        {
            table.resize ((size_t) length);
            for (int c = 0; c < length; ++c)
                table[(size_t) c] = gain (c, length);
        }
        return { table.data(), table.size() };
    }

    // Shared by every processor instance in the process.
    std::atomic<int64_t> noteCounter { 0 };

    constexpr float synthVoiceMaxUnitFloat = 0.99999988f;

    float synthVoiceUnitFloat (juce::Random& r) noexcept { return juce::jmin (r.nextFloat(), synthVoiceMaxUnitFloat); }

    double synthVoiceFrac (double x) noexcept
    {
        const auto f = x - std::floor (x);
        return f >= 1.0 ? 0.0 : f;
    }

    int synthVoiceRoundHalfAway (float x) noexcept { return (int) std::lround (x); }

    /** The generator's step applied `count` times, as one multiply and add: { mul, add }. */
    template <int count>
    constexpr std::array<uint64_t, 2> synthVoiceRandomJump() noexcept
    {
        uint64_t mul = 1, add = 0;
        for (int i = 0; i < count; ++i)
        {
            mul = (mul * 0x5deece66dULL) & 0xffffffffffffULL;
            add = (add * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        }
        return { mul, add };
    }

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    /** x * m modulo 2^48 in each lane, for 48-bit x and m: the low 32 bits of x times m plus
        its high 16 bits times m's low 32, shifted; the rest lies above bit 63. */
    __attribute__ ((target ("avx2"))) inline __m256i synthVoiceMul48 (__m256i x, __m256i m, __m256i mHigh) noexcept
    {
        const auto low = _mm256_mul_epu32 (x, m);
        const auto cross = _mm256_add_epi64 (_mm256_mul_epu32 (x, mHigh), _mm256_mul_epu32 (_mm256_srli_epi64 (x, 32), m));
        return _mm256_add_epi64 (low, _mm256_slli_epi64 (cross, 32));
    }

    /** Sixteen draws of juce::Random's nextDouble from `seed`, four generator states at a
        time, into out; the seed after them. The same states and the same doubles as sixteen
        single draws: the 32 bits a draw takes are put into the mantissa of 2^52 and the 2^52
        taken off again, which is exact, and the division by 2^32 is exact as a multiply. */
    __attribute__ ((target ("avx2"))) uint64_t synthVoiceSixteenDraws (uint64_t seed, double* out) noexcept
    {
        static constexpr auto j1 = synthVoiceRandomJump<1>(), j2 = synthVoiceRandomJump<2>();
        static constexpr auto j3 = synthVoiceRandomJump<3>(), j4 = synthVoiceRandomJump<4>();
        const auto mask = _mm256_set1_epi64x (0xffffffffffffLL);
        const auto low32 = _mm256_set1_epi64x (0xffffffffLL);
        const auto exponent = _mm256_set1_epi64x (0x4330000000000000LL); // 2^52
        const auto two52 = _mm256_set1_pd (4503599627370496.0);
        const auto scale = _mm256_set1_pd (1.0 / 4294967296.0);

        // States 1 .. 4 from the seed, then four on at a time.
        const auto firstMul = _mm256_set_epi64x ((long long) j4[0], (long long) j3[0], (long long) j2[0], (long long) j1[0]);
        const auto firstAdd = _mm256_set_epi64x ((long long) j4[1], (long long) j3[1], (long long) j2[1], (long long) j1[1]);
        auto state = _mm256_and_si256 (_mm256_add_epi64 (synthVoiceMul48 (_mm256_set1_epi64x ((long long) seed), firstMul,
                                                                          _mm256_srli_epi64 (firstMul, 32)),
                                                         firstAdd),
                                       mask);
        const auto stepMul = _mm256_set1_epi64x ((long long) j4[0]), stepMulHigh = _mm256_set1_epi64x ((long long) (j4[0] >> 32));
        const auto stepAdd = _mm256_set1_epi64x ((long long) j4[1]);
        for (int g = 0;; g += 4)
        {
            const auto bits = _mm256_or_si256 (_mm256_and_si256 (_mm256_srli_epi64 (state, 16), low32), exponent);
            _mm256_storeu_pd (out + g, _mm256_mul_pd (_mm256_sub_pd (_mm256_castsi256_pd (bits), two52), scale));
            if (g == 12)
                break;
            state = _mm256_and_si256 (_mm256_add_epi64 (synthVoiceMul48 (state, stepMul, stepMulHigh), stepAdd), mask);
        }
        return (uint64_t) _mm256_extract_epi64 (state, 3);
    }
#endif

    /** juce::Random's nextDouble and nextInt, inline: a note start draws about thirty numbers per
        oscillator, and the library's out-of-line call costs more than the draw. Takes the
        generator's seed and hands it back with release(), so that the sequence goes on
        exactly as if every number had been drawn from the generator itself. */
    struct InlineDraws
    {
        explicit InlineDraws (juce::Random& r) noexcept : source (r), seed ((uint64_t) r.getSeed()) {}

        /** Sixteen calls of next() into out. */
        void nextSixteen (double* out) noexcept
        {
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
            if (CpuFeatures::hasAvx2Fma)
            {
                seed = synthVoiceSixteenDraws (seed, out);
                return;
            }
#endif
            for (int i = 0; i < 16; ++i)
                out[i] = next();
        }

        /** Takes the generator's seed again, after others drew from it. */
        void retake() noexcept { seed = (uint64_t) source.getSeed(); }

        double next() noexcept
        {
            seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
            return (double) (uint32_t) (int) (seed >> 16) / ((double) std::numeric_limits<uint32_t>::max() + 1.0);
        }

        /** juce::Random's nextInt. */
        int nextInt() noexcept
        {
            seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
            return (int) (seed >> 16);
        }

        /** Moves on by `count` draws without making them, as `count` calls of next() would:
            the generator's step applied `count` times, folded into one multiply and add. */
        template <int count>
        void skip() noexcept
        {
            static constexpr auto jump = synthVoiceRandomJump<count>();
            seed = (seed * jump[0] + jump[1]) & 0xffffffffffffULL;
        }

        void release() noexcept { source.setSeed ((juce::int64) seed); }

        juce::Random& source;
        uint64_t seed;
    };

    /** Unison voice l's share of the playhead spread (-1..1) in a stack of v voices, made
        once when the library loads: the sine in it would otherwise cost every note start
        up to 24 calls per oscillator. */
    struct UnisonSpreads
    {
        static constexpr int maxUnison = VoiceOscillator::maxUnison;
        std::array<std::array<float, maxUnison>, maxUnison + 1> values {};

        UnisonSpreads() noexcept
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

    const UnisonSpreads unisonSpreads;

    /** The length of an oscillator's sample content, 0 without one. */
    double contentLength (const SampleData* sample) noexcept
    {
        return sample != nullptr ? (double) sample->left.size() : 0.0;
    }
}

SynthVoice::SynthVoice (const VoiceParamRefs& p, const EngineState& e)
    : noise (p, e), params (p), engine (e)
{
    // Sixty-four voices each building a 2048-point transform made up most of an instance's
    // load time: the engine normally lends one to all of them.
    if (engine.spectralTransform == nullptr)
        ownSpectralTransform = std::make_unique<SpectralTransform>();

    filterEnv.setSampleRate (44100.0);
    filterEnv.setParameters ({ 0.1f, 0.1f, 1.0f, 0.1f });
    mixer.prepare (44100.0);
    random.setSeedRandomly();
}

SynthVoice::~SynthVoice() = default;

namespace
{
    // Each voice's memory starts with a line that says where it came from: what delete does
    // with it.
    constexpr size_t voiceTagBytes = 64;
    constexpr uint64_t voiceFromHeap = 0x7061656865636976ull, voiceInArena = 0x616e657261636976ull;

    void* taggedVoice (void* block, uint64_t tag) noexcept
    {
        *static_cast<uint64_t*> (block) = tag;
        return static_cast<char*> (block) + voiceTagBytes;
    }
}

void* SynthVoice::operator new (size_t bytes)
{
    return taggedVoice (::operator new (bytes + voiceTagBytes), voiceFromHeap);
}

void* SynthVoice::operator new (size_t bytes, VoiceArena& arena)
{
    if (auto* slot = arena.take (bytes + voiceTagBytes))
        return taggedVoice (slot, voiceInArena);
    return SynthVoice::operator new (bytes);
}

void SynthVoice::operator delete (void* p) noexcept
{
    if (p == nullptr)
        return;
    auto* block = static_cast<char*> (p) - voiceTagBytes;
    if (*reinterpret_cast<const uint64_t*> (block) == voiceFromHeap)
        ::operator delete (block);
}

void SynthVoice::operator delete (void* p, VoiceArena&) noexcept
{
    SynthVoice::operator delete (p);
}

size_t SynthVoice::arenaSlotBytes() noexcept
{
    return sizeof (SynthVoice) + voiceTagBytes;
}

SpectralTransform& SynthVoice::spectralTransform() const noexcept
{
    return engine.spectralTransform != nullptr ? *engine.spectralTransform : *ownSpectralTransform;
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return playsSound (sound);
}

bool SynthVoice::playsSound (const juce::SynthesiserSound* sound) noexcept
{
    // The exact type is one comparison, and only another type pays for the cast.
    if (sound != nullptr && typeid (*sound) == typeid (SynthSound))
        return true;
    return dynamic_cast<const SynthSound*> (sound) != nullptr;
}

void SynthVoice::prepare (double newSampleRate)
{
    Decimator::prepareTables();
    sampleRate = newSampleRate;
    globalCutoffBase = -1.0f; // coefficients depend on the rate

    killFadeGains = sharedFadeGains (killFadeLength (newSampleRate), killFadeGain);
    fadeInGains = sharedFadeGains (fadeInFadeLength (newSampleRate), fadeInGain);
    filterEnv.setSampleRate (newSampleRate);
    mixer.prepare (newSampleRate);

    for (auto& lane : filters)
        lane.filter.prepare (newSampleRate);

    const auto ramp = (int) std::floor (newSampleRate * 0.02);
    for (auto& o : osc)
        for (auto* s : { &o.position, &o.warp1Amount, &o.warp2Amount })
        {
            s->rampLength = ramp;
            s->jumpTo (s->target);
        }
}

//==============================================================================
float SynthVoice::curveVelocity (float v) const noexcept
{
    v = juce::jlimit (0.0f, 1.0f, v);

    if (const auto* table = engine.velocityCurve)
    {
        const auto x = 128.0f * v;
        const auto i = juce::jmin ((int) std::floor (x), 127);
        v = table[i] + (table[i + 1] - table[i]) * (x - (float) i);
    }

    return shapeCurve (v, -params.veloCurve.raw());
}

void SynthVoice::startGlide() noexcept
{
    const auto from = engine.glide ? engine.glideFromNote : -1;
    const auto time = params.portaTime.raw();

    if (from >= 0 && time > 0.0005f && from != note)
    {
        glidePitch = glideStart = (float) from;
        glideElapsed = 0.0;
        glideDuration = ParamRead::on (params.portaScaled) ? std::abs (note - from) * time / 12.0 : (double) time;
    }
    else
    {
        glideDuration = 0.0;
        glidePitch = glideStart = (float) note;
    }
}

void SynthVoice::startNote (int midiNote, float newVelocity, juce::SynthesiserSound*, int pitchWheel)
{
    velocity = newVelocity;
    note = midiNote;
    released = false;

    // The plain path skips no reset: all the state a note start clears counts as touched.
    if (VoicePath::plain) [[unlikely]]
        markAllTouched();

    // The voice's generator (seeded at random, or by setRandomSeed) stirs the clicks' and the
    // noise start's state: a render with fixed seeds repeats them.
    const auto entropy = (uint32_t) random.nextInt();
    const auto h = (uint32_t) midiNote * 0x9E37u + entropy * 0x9E3779B1u;
    auto s = h == xorshift ? 0x9E3779B9u : (xorshift ^ h);
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    xorshift = s;
    const auto firstClickSamples = (double) (s >> 8) * (1.0 / 16777216.0) * 0.05 * getSampleRate();

    curvedVelocity = curveVelocity (newVelocity);
    startGlide();

    channel = 1;
    for (int c = 1; c <= 16; ++c)
        if (isPlayingChannel (c))
        {
            channel = c;
            break;
        }

    mpeBend = 0.0f;
    mixer.restartOutputGain();
    expressionPitch = 0.0f;
    releaseVelocity = 0.0f;
    slide = engine.slide[(size_t) (channel - 1)];
    pressure = engine.pressure[(size_t) (channel - 1)];

    pitchWheelMoved (pitchWheel);
    sampleRate = getSampleRate();

    // One locked add per note: the column goes round with the note count.
    noteStamp = ++noteCounter;
    voiceColumn = (int) ((noteStamp - 1) & 7);

    for (auto& q : spreadRandoms)
        q = synthVoiceUnitFloat (random) * 2.0f - 1.0f;

    keyCurveValue = keyCurve ((float) midiNote);
    applyVoiceCtl();

    if (ampEnv.stage == envIdle)
    {
        for (auto& o : osc)
            o.reset = true;

        globalFilter.reset();
        globalOnSmoother = ParamRead::on (params.fltOn) ? 1.0f : 0.0f;
        // A filter runs only while on; one that has not run since its last reset (off, or
        // on for no sample) is as the reset left it.
        for (size_t k = 0; k < filters.size(); ++k)
        {
            auto& lane = filters[k];
            if (lane.historyWrite != filterRunAtReset[k])
                lane.filter.reset();
            filterRunAtReset[k] = lane.historyWrite;
        }
        mixer.restDcBlockers();
        cutoffRampsPrimed = false;
    }

    timeSinceStart = 0.0;
    noteRandom = synthVoiceUnitFloat (random);

    InlineDraws lfoDraws (random);
    VoiceLfos::Seeds lfoSeeds;
    for (auto& seed : lfoSeeds)
        seed = (uint32_t) lfoDraws.nextInt();
    lfoDraws.release();
    lfos.startNote (params, engine, lfoSeeds);

    // The envelopes no slot reads and that start from silence only log their attack, as
    // their steps are logged: the note start then leaves their state (ten cache lines a
    // voice) alone, and the log's replay starts them before it replays their steps. The
    // modulation step below starts the log with them.
    catchUpSkippedEnvelopes();
    const auto unread = envelopesNoSlotReads();
    const auto starting = envelopesStartingLogged();
    for (auto bits = ~starting & ((1u << modEnvs.size()) - 1u); bits != 0; bits &= bits - 1)
    {
        const auto k = (size_t) std::countr_zero (bits);
        modEnvs[k].attackFrom (engine.envelopeOptionB[k] ? modEnvs[k].level : 0.0f);
    }
    envelopesLogged = unread;
    envelopesStarting = (uint16_t) starting;

    mixer.unprimeRamps();
    // Only the destinations the matrix wrote last are non-zero: clearing them clears the
    // sums and the mask without sweeping all of them (most of a voice's note-start cost).
    matrix.clear();
    updateModulation (0, blockStart);

    startOscillators();

    mixer.restartSub();
    noiseOutput = 0.0f;
    const auto hasNoiseSample = engine.noiseSamples != nullptr && engine.noiseLength > 0 && ! engine.noiseIsCycle;
    const auto noiseStart = hasNoiseSample ? synthVoiceFrac (random.nextDouble() * modulatedValue (params.noiseRand) + modulatedValue (params.noiseStart))
                                           : 0.0;
    noise.start (noiseStart, firstClickSamples);

    updateEnvelopeSettings();

    ampEnv.attackFrom (engine.envelopeOptionB[0] ? ampEnv.level : 0.0f);
    fadeOutCounter = -1;
    tailCounter = -1;
    quietSamples = 0;
    fadeInCounter = ampEnv.startLevel < 0.0001f ? 0 : noFadeIn;

    filterEnvelopeOn();

    for (auto& o : osc)
        o.zoneEnv = {};
}

void SynthVoice::markAllTouched() noexcept
{
    noise.markTouched();
    for (auto& o : osc)
        o.unisonStateStale = o.warpsTouched = o.grainsTouched = o.outputWarpsTouched = true;
    for (size_t k = 0; k < filters.size(); ++k)
        filterRunAtReset[k] = filters[k].historyWrite - 1u;
    matrix.clearEverySum();
}

void SynthVoice::prefetchNoteStart() const noexcept
{
    // The base class's note (its first line, and its last fields on the line before the
    // voice's own), the voice's note, expression, envelopes and LFOs, the sources and the
    // first words of the modulation mask, then the modulation sums and the key map: the
    // state every note start rewrites.
    CachePrefetch::bytes (this, 1);
    CachePrefetch::span (reinterpret_cast<const char*> (&fadeOutCounter) - 1, &modEnvs);
    // Of the modulation envelopes, only those the note start writes: those a slot reads
    // and those that start from their level (the others' start is logged).
    for (auto bits = ~envelopesStartingLogged() & ((1u << modEnvs.size()) - 1u); bits != 0; bits &= bits - 1)
        CachePrefetch::object (modEnvs[(size_t) std::countr_zero (bits)]);
    CachePrefetch::span (&filterEnv, &lfos);
    lfos.prefetchNoteStart();
    CachePrefetch::span (&sources, &matrix);
    matrix.prefetchNoteStart();
    CachePrefetch::span (&matrix + 1, &osc);

    for (size_t i = 0; i < osc.size(); ++i)
    {
        osc[i].prefetchNoteStart();
        sampleSources[i].prefetchNoteStart();
    }

    // The noise and geiger start, the generator and the voice-control memos; the envelope
    // settings and the ramps' flags.
    noise.prefetchNoteStart();
    CachePrefetch::span (&noise + 1, &unisonPanMemos);
    CachePrefetch::span (&ampA, &filters);

    // The filters that are on (a note start resets them and the block runs them); of one
    // that is off, only whether it needs a reset.
    for (size_t k = 0; k < filters.size(); ++k)
    {
        const auto& lane = filters[k];
        if (ParamRead::on (params.filter[k].on))
            lane.filter.prefetchNoteStart();
        CachePrefetch::object (lane.historyWrite);
    }

    // The resets, serials and kept sums of the modulation step, then the envelopes' log but
    // for its settings: a log start keeps those the last note left while they are the same.
    CachePrefetch::span (&cutoffRampsPrimed, &filterReads);
    CachePrefetch::span (&filterEnvStillSerial, &filterKeyMemos);
    mixer.prefetchNoteStart();
    CachePrefetch::span (&envelopesUnread, &skippedArgs);
    CachePrefetch::span (&skippedRunDt, reinterpret_cast<const char*> (this) + sizeof (SynthVoice));
}

void SynthVoice::prefetchFirstRender() const noexcept
{
    // What the first block after a note start reads and writes beyond what the note start
    // touched: the oscillators' settings, their unison memos and ring primes, the read-outs
    // and the scope's next samples (while a read-out wants them), the noise settings, the
    // filters' cutoff ramps and history, the mixer's kept reads and memos, and the fade-in's
    // gains.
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
                osc[i].prefetchFirstRender (oscOversampling (oscSettings[i]));
            else
                CachePrefetch::object (sampleSources[i].outputWarps);
        }
        else
        {
            CachePrefetch::object (oscSettings[i].active);
        }
    }
    CachePrefetch::span (&oscPitchMemos, &unisonPanMemos);
    CachePrefetch::span (&bassTanMemos, &ampA);

    mixer.prefetchFirstRender();
    CachePrefetch::span (&filterPeaks, &filterOutput + 1);

    CachePrefetch::bytes (&spectralTransform(), 1);
    CachePrefetch::bytes (&spectral, 1);
    noise.prefetchFirstRender();

    constexpr size_t historyLength = 1024, historyBlock = 64;
    for (size_t k = 0; k < filters.size(); ++k)
    {
        const auto& lane = filters[k];
        if (ParamRead::on (params.filter[k].on))
        {
            CachePrefetch::span (&lane.cutoffMemory, &lane.history);
            CachePrefetch::bytes (lane.history.data() + (lane.historyWrite & (historyLength - 1)), historyBlock * sizeof (float));
        }
    }

    CachePrefetch::span (&filterReads, &mixPlan + 1);
    CachePrefetch::span (&filterKeyMemos, &rootPitchMemos);
    if (! fadeInGains.empty())
        CachePrefetch::bytes (fadeInGains.data(), fadeInGains.size() * sizeof (float));
}

void SynthVoice::startOscillators() noexcept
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

        const auto rand = modulatedValue (p.rand);
        draws.nextSixteen (o.phase.data());
        o.phase[0] = synthVoiceFrac (modulatedValue (p.phase) + o.phase[0] * rand);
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

        const auto length = contentLength (content);
        auto start = 0.0; // no content (a wavetable): every start fraction, 0 to 1, starts at 0
        if (length != 0.0)
        {
            const auto reverse = type == 1 && modulatedValue (p.smpScan) < 0.0f;
            const auto slice = o.sliceIndex >= 0;
            const auto startFraction = reverse ? (slice ? o.sliceEnd : 1.0 - modulatedValue (p.smpStart))
                                               : (slice ? o.sliceStart : (double) modulatedValue (p.smpStart));
            start = length * startFraction;
        }

        // The unison settings, read only where the playheads or a Spectral start use them.
        auto voices = 1;
        auto uniStart = 0.0f;
        if (length > 4.0 || type == OscRenderSettings::typeSpectral)
        {
            voices = juce::jlimit (1, 16, synthVoiceRoundHalfAway (modulatedValue (p.uniVoices)));
            uniStart = modulatedValue (p.uniStart);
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
            spectral[i].startedNote = noteStamp;
            draws.retake();
        }

        o.position.jumpTo (modulatedValue (p.pos));
        o.warp1Amount.jumpTo (modulatedValue (p.warp1Amt));
        o.warp2Amount.jumpTo (modulatedValue (p.warp2Amt));
        o.lastOutput = 0.0f;
        o.zoneEnvOn = false;
    }
    draws.release();
}

void SynthVoice::filterEnvelopeOn() noexcept
{
    filterEnv.noteOn();
}

//==============================================================================
void SynthVoice::stopNote (float newVelocity, bool allowTailOff)
{
    catchUpSkippedEnvelopes();
    releaseVelocity = juce::jlimit (0.0f, 1.0f, newVelocity);

    if (! allowTailOff)
    {
        ampEnv.cut();
        filterEnv.reset();
        for (auto& e : modEnvs)
            e.cut();
        for (auto& o : osc)
        {
            o.zoneEnv.stage = 0;
            o.zoneEnv.time = 0.0;
        }
        tailCounter = -1;
        clearCurrentNote();
        return;
    }

    ampEnv.release();
    filterEnv.noteOff();
    for (auto& e : modEnvs)
        e.release();

    for (auto& o : osc)
    {
        auto& z = o.zoneEnv;
        if (z.stage != 0)
        {
            z.releaseLevel = z.level;
            z.stage = 5;
            z.time = 0.0;
        }
    }

    released = true;
}

void SynthVoice::legatoNote (int midiNote, float newVelocity, bool glide, bool retrigger) noexcept
{
    catchUpSkippedEnvelopes();
    note = midiNote;
    curvedVelocity = curveVelocity (newVelocity);

    const auto time = params.portaTime.raw();
    if (glide && time > 0.0005f && std::abs (glidePitch - (float) midiNote) >= 0.0001f)
    {
        glideStart = glidePitch;
        glideElapsed = 0.0;
        glideDuration = ParamRead::on (params.portaScaled) ? std::abs ((float) midiNote - glidePitch) * time / 12.0 : (double) time;
    }
    else
    {
        glidePitch = glideStart = (float) midiNote;
        glideDuration = 0.0;
    }

    releaseVelocity = 0.0f;

    if (retrigger || released)
    {
        timeSinceStart = 0.0;
        lfos.restartTriggered (params, random);

        for (auto& e : modEnvs)
            e.attackFrom (e.level);
        ampEnv.attackFrom (ampEnv.level);
        filterEnvelopeOn();
        fadeOutCounter = -1;
        tailCounter = -1;
    }
    else
    {
        for (size_t k = 0; k < modEnvs.size(); ++k)
            if (engine.envelopeOptionA[k])
                modEnvs[k].attackFrom (modEnvs[k].level);

        if (engine.envelopeOptionA[0])
            ampEnv.attackFrom (ampEnv.level);
    }

    released = false;
}

//==============================================================================
void SynthVoice::pitchWheelMoved (int value)
{
    const auto b = (float) (value - 8192) * (1.0f / 8192.0f);

    if (engine.mpeOn)
    {
        if (channel != 1)
            mpeBend = b * engine.mpeBendRange;
        return;
    }

    wheel = b;
    bend = b * ParamRead::value (b >= 0.0f ? params.pbUp : params.pbDown);
}

void SynthVoice::controllerMoved (int controller, int value)
{
    if (controller == 74)
        slide = (float) value / 127.0f;
}

void SynthVoice::aftertouchChanged (int value)
{
    pressure = (float) value / 127.0f;
}

void SynthVoice::channelPressureChanged (int value)
{
    aftertouchChanged (value);
}

float SynthVoice::currentPitchOffset() const noexcept
{
    return (engine.mpeOn ? mpeBend + engine.globalBendSemitones : bend) + expressionPitch;
}

float SynthVoice::keyCurve (float x) const noexcept
{
    const auto* t = engine.tuningTable;
    if (t == nullptr)
        return 0.0f;

    const auto a = juce::jlimit (0.0f, 127.0f, x);
    const auto i = (int) std::floor (a);
    return t[i] + (t[juce::jmin (i + 1, 127)] - t[i]) * (a - (float) i);
}

double SynthVoice::pitchToFrequency (float offset) const noexcept
{
    const auto tuning = engine.retuneAtNoteOnOnly ? keyCurveValue : keyCurve (glidePitch);
    return engine.a4Hz * std::exp2 ((offset + glidePitch + currentPitchOffset() + tuning - 69.0) / 12.0);
}

double SynthVoice::pitchToFrequency (float offset, PitchMemo& memo) const noexcept
{
    const auto tuning = engine.retuneAtNoteOnOnly ? keyCurveValue : keyCurve (glidePitch);
    return engine.a4Hz * memo ((offset + glidePitch + currentPitchOffset() + tuning - 69.0) / 12.0, [] (double x) { return std::exp2 (x); });
}

float SynthVoice::applyModulation (float x, int d) const noexcept
{
    if (engine.modDestinations == nullptr || d >= (int) engine.modDestinations->size())
        return x;

    return (*engine.modDestinations)[(size_t) d].apply (x, matrix.sum (d));
}
