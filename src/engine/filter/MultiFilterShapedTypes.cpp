// The shaped family of MultiFilter: equalisers, vowel formants, the saturating SVFs, the
// one-knob DJ filter and the SVFs whose cutoff follows their own output.

#include "engine/filter/MultiFilter.h"

#include <algorithm>
#include <cmath>

using FilterSaturators::flushTiny;
using FilterSaturators::softClip;

namespace
{
using VowelTable = float[5][3];

// Formant frequencies in Hz, one row per vowel; Var sweeps from row 0 to row 4.
constexpr VowelTable formantOneVowels { { 730, 1090, 2440 }, { 530, 1840, 2480 }, { 270, 2290, 3010 },
                                        { 570, 840, 2410 }, { 300, 870, 2240 } };
// Used by type 99, with the same row and column layout as the first table.
constexpr VowelTable formantTwoVowels { { 850, 1220, 2810 }, { 610, 2330, 2990 }, { 310, 2790, 3310 },
                                        { 590, 920, 2710 }, { 370, 950, 2670 } };
constexpr VowelTable formantThreeVowels { { 1030, 1370, 3170 }, { 690, 2610, 3570 }, { 370, 3200, 3730 },
                                          { 680, 1060, 3180 }, { 430, 1170, 3260 } };
} // namespace

// Tunes the three formant filters that types 26, 99 and 100 run in parallel. It has to run again
// when type, Var, cutoff or resonance changes.
void MultiFilter::setupFormants() noexcept
{
    const auto& table = type == 26 ? formantOneVowels : (type == 99 ? formantTwoVowels : formantThreeVowels);
    const auto p = 4.0f * var;
    // Capped at 3 so that row r + 1 exists. Var 0.6 gives p = 2.4, so the first formant of type 26
    // lies 0.4 of the way from 270 to 570 Hz, at 390 Hz.
    const auto r = std::min ((int) p, 3);
    const auto f = p - (float) r;
    const auto h = type == 100 ? 0.75f : 0.6f;
    // Even at zero resonance the formants keep a base of 0.6 or 0.75, since broad bands would blur
    // the vowel; resonance 1 reaches 0.99.
    const auto q = h + (0.99f - h) * resonance;
    // A cutoff of 1 kHz plays the table as written; 2 kHz moves every formant up an octave.
    const auto scale = cutoff / 1000.0f;
    FilterSvf* stages[] { &svfFormant1, &svfFormant2, &svfFormant3 };

    for (int i = 0; i < 3; ++i)
    {
        const auto a = table[r][i];
        const auto b = table[r + 1][i];
        stages[i]->setup (scale * (a + f * (b - a)), q, sampleRate);
    }
}

void MultiFilter::setupDjMixer() noexcept
{
    // The cutoff's place on a log scale from 20 Hz to 20 kHz; the middle, 0.5, is about 632 Hz.
    const auto p = std::clamp (std::log (cutoff / 20.0f) / std::log (1000.0f), 0.0f, 1.0f);
    djLowSide = p < 0.5f;
    // Each half of the knob sweeps the full range. A 200 Hz cutoff gives p = 1/3 and q = 2/3, a
    // low-pass at 2 kHz. At the middle the low-pass has opened to 20 kHz and the high-pass starts
    // from 20 Hz, so both sides meet nearly flat.
    const auto q = djLowSide ? std::min (2.0f * p, 1.0f) : std::max (2.0f * (p - 0.5f), 0.0f);
    const auto f = 20.0f * std::pow (1000.0f, q);
    svfMain.setup (f, 0.85f * resonance, sampleRate);
    svfSecond.setup (f, 0.85f * resonance, sampleRate);
    djBypass = std::abs (p - 0.5f) < 0.004f;
}

float MultiFilter::processShapedFamily (int c, float x) noexcept
{
    auto& ch = channels[(size_t) c];
    auto& A = svfMain;
    // The equalisers add a filtered copy scaled by gain minus one, so a varGain of 1 leaves the
    // input untouched and 2 doubles the chosen band.
    const auto gainMinusOne = varGain - 1.0f;

    switch (type)
    {
        case 87: // "Low Shelf 6"
            ch.lowState = flushTiny (ch.lowState + (x - ch.lowState) * onePoleCoef);
            return x + ch.lowState * gainMinusOne;

        case 90: // "High Shelf 6"
            ch.lowState = flushTiny (ch.lowState + (x - ch.lowState) * onePoleCoef);
            return x + (x - ch.lowState) * gainMinusOne;

        case 88: return x + A.process (c, x).low * gainMinusOne;
        case 89: return x + A.process (c, x).normBand() * gainMinusOne;
        case 91: return x + A.process (c, x).high * gainMinusOne;

        case 26: case 99: case 100:
        {
            const auto y = svfFormant1.process (c, x).normBand() + 0.75f * svfFormant2.process (c, x).normBand()
                           + 0.5f * svfFormant3.process (c, x).normBand();
            return (type == 100 ? 2.0f : 1.6f) * y;
        }

        case 106: case 107: // "Shriek LP", "Shriek BP"
        {
            const auto v = softClip (x * (6.0f * drive + 1.5f));
            const auto o = A.process (c, v);
            // Bending the stored state limits the resonance itself, and it affects the next
            // sample. It must come after process, which updates that state.
            A.ic1eq[c] = softClip (0.7f * A.ic1eq[c]) / 0.7f;
            const auto y = type == 106 ? o.low : 1.5f * o.normBand();
            return softClip (1.2f * y);
        }

        case 109: // "DJ Mixer"
        {
            if (djBypass)
                return x;

            const auto a = A.process (c, x);
            const auto first = djLowSide ? a.low : a.high;
            // The second filter has the same tuning and side as the first, so the slope doubles.
            const auto b = svfSecond.process (c, first);
            auto y = djLowSide ? b.low : b.high;

            // At Var 1 the signal is driven by 4 and divided by 2, so the level rises with the
            // drive.
            if (var > 0.001f)
                y = softClip (y * (3.0f * var + 1.0f)) / (var + 1.0f);

            return y;
        }

        case 117: case 118: // "Exp Multi", "Exp Band"
        {
            const auto fs = (float) sampleRate;
            // The previous output bends the cutoff in octaves: output 0.5 at Var 0.5 gives 1.5
            // octaves, about 2.8 times the cutoff. The clamp limits the swing to four octaves
            // either way.
            const auto m = std::clamp (ch.lastOutput * var * 6.0f, -4.0f, 4.0f);
            const auto f = m == 0.0f ? cutoff : cutoff * std::exp2 (m);
            const auto fc = f < 20.0f ? 20.0f : std::min (f, 0.45f * fs);
            const auto w = 3.14159265358979f * fc / fs;
            // A cubic in place of tan keeps the per-sample retune cheap.
            svfExp.setCoefficients (w * (1.0f + 0.3333f * w * w), expDamping);
            // setCoefficients takes no channel, so each channel's retune has to come directly
            // before its own process call.
            const auto o = svfExp.process (c, x);
            return type == 117 ? o.low : o.normBand();
        }

        default:
            return x;
    }
}
