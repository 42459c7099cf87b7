#pragma once

#include <array>
#include <cmath>

class Wavetable;
class SampleData;

/** What one oscillator of a voice plays during one sub-block: made by
    `SynthVoice::setupOscillator` before the sub-block's samples and read unchanged by the
    per-sample render. A plain value owned by the voice; audio thread only.

    All pitch, detune, pan and filter-coefficient work happens when the settings are made,
    so the per-sample render only reads tables, interpolates and warps.
*/
struct OscRenderSettings
{
    static constexpr int maxUnison = 16;

    /** Oscillator types, the values of the "Type" choice. */
    static constexpr int typeWavetable = 0;
    static constexpr int typeSample = 1;
    static constexpr int typeMultisample = 2;
    static constexpr int typeGranular = 3;
    static constexpr int typeSpectral = 4;

    bool active = false;    ///< the oscillator renders this sub-block
    int type = typeWavetable;
    int voices = 1;         ///< unison voices, 1..16
    int warp1Mode = 0, warp2Mode = 0;  ///< warp modes 0..98
    int warp1Fm = 0, warp2Fm = 0;      ///< FM law: 0 Thru-Zero, 1 Exp, 2 Linear
    int oscIndex = 0;
    int oversampling = 1;   ///< a wavetable's render rate over the output rate: 1, 2, 4 or 8

    const Wavetable* wavetable = nullptr; ///< the table a wavetable oscillator plays
    bool lastingTable = false;            ///< that table lives as long as the process (a factory table)
    const SampleData* sample = nullptr;   ///< the audio of the sample types, null when there is none

    float level = 0.0f;                 ///< linear, velocity tracking applied
    float pan = 0.0f;                   ///< -1..1
    float panLeft = 1.0f, panRight = 1.0f;

    double baseFrequency = 261.63;      ///< Hz, before unison detune

    // Per unison voice
    std::array<double, maxUnison> increment {};  ///< cycles per output sample (wavetable), source samples per output sample (sample types)
    std::array<double, maxUnison> ratio {};      ///< detune and stack ratio
    std::array<int, maxUnison> mipLevel {};      ///< band-limited level 0..10 of the table read
    std::array<float, maxUnison> gainLeft {}, gainRight {}, gainMono {};
    std::array<float, maxUnison> posOffset {};   ///< added to the table position
    std::array<float, maxUnison> warp1Offset {}, warp2Offset {}; ///< added to the warp amounts
    std::array<float, maxUnison> spread {};      ///< the voice's spread position -1..1

    float span = 0.0f, width = 0.0f;
    bool spreadPos = false, spreadWarp1 = false, spreadWarp2 = false;

    // Unison bass filter: the side voices lose their lows, the centre voice makes up for them.
    bool bassFilter = false;
    float bassBoost = 0.0f;
    float bassK = 1.4142f, bassA1 = 0.0f, bassA2 = 0.0f, bassA3 = 0.0f;

    // Sample playback and loop (sample types)
    int loopMode = 0;               ///< 0 One-shot, 1 Fwd Loop, 2 Fwd/Rev Loop, 3 Rev Loop, 4 Tailed
    bool manual = false;
    bool loopGrains = false;
    double endLimit = 0.0;          ///< samples
    double scanSpeed = 1.0;
    double loopStart = 0.0, loopEnd = 0.0; ///< samples
    double crossfadeLength = 0.0;   ///< samples
    float loopStartFraction = 0.0f, loopEndFraction = 1.0f;
    float crossfadeAmount = 0.0f;
    double rootRate = 1.0;          ///< source samples per output sample at the base frequency

    // Zone envelope (multisample), seconds except the sustain level
    bool zoneEnvOn = false;
    float zoneDelay = 0.0f, zoneAttack = 0.0f, zoneHold = 0.0f, zoneDecay = 0.0f, zoneSustain = 0.0f, zoneRelease = 0.0f;

    // Granular
    int grainWindow = 0;
    float grainWindowAmount = 1.0f, grainWindowAmountRand = 0.0f, grainSkew = 0.0f, grainSkewRand = 0.0f;
    float grainPosition = 0.0f;
    float grainSize = 0.1f;        ///< seconds
    float grainDensity = 10.0f;     ///< grains per second
    float grainSpray = 0.0f;
    float grainPitchRand = 0.0f;    ///< semitones
    float grainScan = 0.0f;
    float grainNorm = 1.0f;

    // Spectral
    float spectralPosition = 0.0f, spectralSpeed = 0.0f;
    float spectralLowCut = 20.0f, spectralHighCut = 20000.0f; ///< Hz
    float spectralTilt = 0.0f, spectralShift = 0.0f, spectralStretch = 1.0f; ///< shift in Hz
    float spectralCut = 0.5f, spectralMix = 1.0f;
    const float* spectralCurve = nullptr; ///< the oscillator's spectral filter curve, null when flat
};

/** The signed stereo spread position -1..1 of unison voice `voice` out of `count`: 0 for the
    centre voice 0 and for a single voice; odd voices to the right, even voices to the left,
    in pairs moving outwards, the outermost pair at +-1 and the inner pairs slightly
    irregular. With an even count the last voice sits at the right edge alone. [any] */
inline float unisonSpreadPosition (int voice, int count) noexcept
{
    if (voice <= 0 || count < 2)
        return 0.0f;

    const auto half = count / 2;
    const auto pair = (voice + 1) / 2;
    const auto sign = (voice % 2) == 1 ? 1.0f : -1.0f;
    auto d = (float) pair / (float) half;
    if (pair < half)
        d *= 1.0f + 0.09f * std::sin (2.7f * (float) pair + 1.1f * sign);

    return (d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d)) * sign;
}
