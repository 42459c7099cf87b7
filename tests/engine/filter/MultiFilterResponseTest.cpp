// Measured small-signal responses of the linear filter types against their designs: the
// bilinear SVF and ladder prototypes, the one-pole, and the mixes each type makes of them.

#include <gtest/gtest.h>

#include <functional>

#include "FilterTestHelpers.h"

namespace multiFilterResponseTest
{

namespace
{
using FilterTest::Complex;
using FilterTest::Settings;

// The rate and cutoff that the expected responses assume unless a case passes its own.
constexpr double fs = 48000.0;
constexpr double fc = 1000.0;
const Complex j { 0.0, 1.0 };

// At 48 kHz the upper limit is 21,600 Hz. Staying below half the sample rate keeps the tangent in
// svf finite and positive.
double clampCutoff (double f, double sampleRate = fs) { return f < 20.0 ? 20.0 : std::min (f, 0.45 * sampleRate); }

/** The outputs of one SVF stage at a frequency, as the bilinear image of its prototype. */
struct Svf
{
    Complex low, band, high;
    // The damping: the smaller it is, the sharper the resonance.
    double k;

    // At the centre s is j, so band is 1 / k and this product is exactly 1 whatever the resonance.
    Complex norm() const { return k * band; }
    // Low plus high is (1 + s * s) / d, which is zero at the centre.
    Complex notch() const { return low + high; }
    // The band is added to the dry signal: at the centre with res 0.5 the gain is 1 + 3.25 = 4.25,
    // about 12.6 dB.
    Complex peak (double res) const { return 1.0 + k * band * (5.5 * res + 0.5); }
    // The numbers are those in the lists given to morph. The resonance is needed for the peak
    // alone, and it may differ from the one the stage was built with.
    Complex mode (int m, double res) const
    {
        switch (m)
        {
            case 0: return low;
            case 1: return norm();
            case 2: return high;
            case 3: return notch();
            default: return peak (res);
        }
    }
};

Svf svfWithG (double f, double g, double res, double sampleRate = fs)
{
    // Runs from 2.006 at res 0 to 0.006 at res 1. The small constant keeps the damping above zero,
    // so d does not vanish at the centre.
    const auto k = 2.0 * std::pow (1.0 - res, 1.6) + 0.006;
    // The bilinear transform turns frequency into a tangent. Dividing by g puts s at exactly j
    // when f is the stage's own frequency.
    const auto s = j * std::tan (juce::MathConstants<double>::pi * f / sampleRate) / g;
    const auto d = s * s + k * s + 1.0;
    return { 1.0 / d, s / d, s * s / d, k };
}

Svf svf (double f, double stageHz, double res, double sampleRate = fs)
{
    // With the tangent of the stage frequency as g, the centre lands on stageHz without any
    // warping.
    return svfWithG (f, std::tan (juce::MathConstants<double>::pi * clampCutoff (stageHz, sampleRate) / sampleRate), res, sampleRate);
}

Complex onePole (double f, double a, double sampleRate = fs)
{
    const auto zInv = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / sampleRate);
    // The response of y = a * x + (1 - a) * previous y, whose gain at 0 Hz is 1.
    return a / (1.0 - (1.0 - a) * zInv);
}

Complex onePoleAt (double f, double poleHz, double sampleRate = fs)
{
    // The coefficient comes from the exponential decay of the pole: 1 kHz at 48 kHz gives 1 -
    // exp(-0.1309) = 0.1227.
    return onePole (f, 1.0 - std::exp (-juce::MathConstants<double>::twoPi * poleHz / sampleRate), sampleRate);
}

/** The zero-delay ladder: output tap p of four bilinear poles inside the feedback loop. */
Complex ladder (double f, int poles, double k, double res, double sampleRate = fs)
{
    // The cutoff is fixed at fc, so this design fits only cases set to 1 kHz.
    const auto t = std::tan (juce::MathConstants<double>::pi * fc / sampleRate);
    const auto h1 = 1.0 / (1.0 + j * std::tan (juce::MathConstants<double>::pi * f / sampleRate) / t);
    // With res 0.5 and k 4.5 the feedback is 0.5548 * 4.5, about 2.5.
    const auto fb = std::pow (res, 0.85) * k;
    // The feedback goes round all four poles whichever tap is heard, hence the fixed power of 4
    // below the line. The factor on top makes up part of the bass the feedback removes: with
    // feedback 2.5 the gain at 0 Hz is 2.5 / 3.5, about -2.9 dB.
    return (1.0 + 0.6 * fb) * std::pow (h1, poles) / (1.0 + fb * std::pow (h1, 4));
}

Complex morph (const Svf& o, std::initializer_list<int> modes, double var, double res)
{
    // Expects two or three modes. Two are blended in a straight line over the whole range of var.
    const std::vector<int> m (modes);

    if (m.size() == 2)
        return o.mode (m[0], res) + (o.mode (m[1], res) - o.mode (m[0], res)) * var;

    // Three modes make two segments, each covering half of var: 0.75 gives l = 1.5, halfway
    // between the second and third modes.
    const auto l = 2.0 * var;
    // The limit of 1 keeps var 1 in the last segment with a blend of 1, where index 2 would read
    // past the list.
    const auto i = std::min ((int) l, 1);
    return o.mode (m[(size_t) i], res) + (o.mode (m[(size_t) i + 1], res) - o.mode (m[(size_t) i], res)) * (l - i);
}

// The factor by which paired stages move apart: var 0.3 gives 2 to the 1.25, or 2.38, which puts
// the stages around 1 kHz at about 420 and 2378 Hz.
double spreadU (double var) { return std::pow (2.0, 2.5 * var + 0.5); }

using Formants = std::array<double, 3>;

Complex formantBank (double f, Formants hz, double h, double res, double scale)
{
    // Resonance moves each formant's sharpness from h up to 0.99: h 0.6 with res 0.5 gives 0.795.
    const auto q = h + (0.99 - h) * res;
    // The three bands run side by side and get quieter with their order.
    return scale * (svf (f, hz[0], q).norm() + 0.75 * svf (f, hz[1], q).norm() + 0.5 * svf (f, hz[2], q).norm());
}

struct ResponseCase
{
    const char* label;
    Settings settings;
    // The design gives a complex value so that stages can be multiplied and added with their
    // phases; the test compares only the magnitude.
    std::function<Complex (double)> expected;
};

std::vector<ResponseCase> responseCases()
{
    // Var spans -24 to +24 dB with 0 dB at 0.5. The 1 is taken off because the shelves add this
    // share of a filtered signal to the dry one: var 0.8 is 14.4 dB, a gain of 5.25, so 4.25 is
    // added.
    const auto eq = [] (double var) { return std::pow (10.0, (48.0 * var - 24.0) / 20.0) - 1.0; };

    // Settings are listed as type, cutoff, resonance, drive and var, and those left out keep their
    // defaults. The gain helper is captured by value, as the lambdas outlive this function.
    return {
        { "MG Low 6 r0", { 0, 1000, 0.0f }, [] (double f) { return ladder (f, 1, 3.4, 0.0); } },
        { "MG Low 12 r.5", { 1, 1000, 0.5f }, [] (double f) { return ladder (f, 2, 3.4, 0.5); } },
        { "MG Low 18 r.5", { 2, 1000, 0.5f }, [] (double f) { return ladder (f, 3, 4.5, 0.5); } },
        { "MG Low 24 r0", { 3, 1000, 0.0f }, [] (double f) { return ladder (f, 4, 4.5, 0.0); } },
        { "MG Low 24 r.6", { 3, 1000, 0.6f }, [] (double f) { return ladder (f, 4, 4.5, 0.6); } },
        { "Low 12 r0", { 4, 1000, 0.0f }, [] (double f) { return svf (f, fc, 0.0).low; } },
        { "Low 12 r.7", { 4, 1000, 0.7f }, [] (double f) { return svf (f, fc, 0.7).low; } },
        { "Low 24 r.3", { 5, 1000, 0.3f }, [] (double f) { return std::pow (svf (f, fc, 0.3).low, 2); } },
        { "High 12 r.4", { 6, 1000, 0.4f }, [] (double f) { return svf (f, fc, 0.4).high; } },
        { "High 24 r0", { 7, 1000, 0.0f }, [] (double f) { return std::pow (svf (f, fc, 0.0).high, 2); } },
        { "Band 12 r.5", { 8, 1000, 0.5f }, [] (double f) { return svf (f, fc, 0.5).norm(); } },
        { "Band 24 r.2", { 9, 1000, 0.2f }, [] (double f) { return std::pow (svf (f, fc, 0.2).norm(), 2); } },
        { "Peak 12 r.5", { 10, 1000, 0.5f }, [] (double f) { return svf (f, fc, 0.5).peak (0.5); } },
        { "Notch 12 r.3", { 11, 1000, 0.3f }, [] (double f) { return svf (f, fc, 0.3).notch(); } },
        { "Notch 24 r0", { 12, 1000, 0.0f }, [] (double f) { return std::pow (svf (f, fc, 0.0).notch(), 2); } },
        { "Low <> High v.3", { 13, 1000, 0.2f, 0, 0.3f }, [] (double f) { return morph (svf (f, fc, 0.2), { 0, 2 }, 0.3, 0.2); } },
        { "Low <> Band v.6", { 14, 1000, 0.2f, 0, 0.6f }, [] (double f) { return morph (svf (f, fc, 0.2), { 0, 1 }, 0.6, 0.2); } },
        { "Band <> High v.6", { 15, 1000, 0.2f, 0, 0.6f }, [] (double f) { return morph (svf (f, fc, 0.2), { 1, 2 }, 0.6, 0.2); } },
        { "Dual Band v.3", { 16, 1000, 0.4f, 0, 0.3f }, [] (double f) {
              const auto u = spreadU (0.3);
              // Side-by-side stages are added, whereas stages in series, as in the dual notch
              // below, are multiplied.
              return 0.7 * (svf (f, fc / u, 0.4).norm() + svf (f, fc * u, 0.4).norm()); } },
        { "Dual Notch v.3", { 17, 1000, 0.4f, 0, 0.3f }, [] (double f) {
              const auto u = spreadU (0.3);
              return svf (f, fc / u, 0.4).notch() * svf (f, fc * u, 0.4).notch(); } },
        { "Low + Notch v.2", { 18, 1000, 0.3f, 0, 0.2f }, [] (double f) {
              // The notch sits above the cutoff, at 2 kHz for var 0.2; in the high-pass pairing
              // below it sits as far beneath, at 500 Hz.
              return svf (f, fc, 0.3).low * svf (f, fc * spreadU (0.2), 0.3).notch(); } },
        { "High + Notch v.2", { 19, 1000, 0.3f, 0, 0.2f }, [] (double f) {
              return svf (f, fc, 0.3).high * svf (f, fc / spreadU (0.2), 0.3).notch(); } },
        { "Low + High v.4", { 20, 1000, 0.3f, 0, 0.4f }, [] (double f) {
              const auto u = spreadU (0.4);
              return 0.7 * (svf (f, fc / u, 0.3).low + svf (f, fc * u, 0.3).high); } },
        { "Acid v.2", { 31, 1000, 0.3f, 0, 0.2f }, [] (double f) { return 0.8 * 1.6 * 1.5 * ladder (f, 3, 4.5, 0.3); } },
        { "Distort LP v.5", { 32, 1000, 0.3f, 0, 0.5f }, [] (double f) { return 0.7 * 2.0 * 2.0 * ladder (f, 4, 4.5, 0.3); } },
        { "Low 6", { 33, 1000 }, [] (double f) { return onePoleAt (f, fc); } },
        { "Low 18 r.4", { 34, 1000, 0.4f }, [] (double f) { return svf (f, fc, 0.4).low * onePoleAt (f, fc); } },
        { "High 6", { 35, 1000 }, [] (double f) { return 1.0 - onePoleAt (f, fc); } },
        { "High 18 r.4", { 36, 1000, 0.4f }, [] (double f) { return svf (f, fc, 0.4).high * (1.0 - onePoleAt (f, fc)); } },
        { "Peak 24 r.4", { 37, 1000, 0.4f }, [] (double f) { return std::pow (svf (f, fc, 0.4).peak (0.4), 2); } },
        { "LH 6 v.3", { 38, 1000, 0, 0, 0.3f }, [] (double f) { const auto l = onePoleAt (f, fc); return l + (1.0 - 2.0 * l) * 0.3; } },
        { "LP 12 v.4", { 41, 1000, 0.3f, 0, 0.4f }, [] (double f) { return morph (svf (f, fc, 0.3), { 0, 4 }, 0.4, 0.3); } },
        { "HN 12 v.7", { 45, 1000, 0.3f, 0, 0.7f }, [] (double f) { return morph (svf (f, fc, 0.3), { 2, 3 }, 0.7, 0.3); } },
        { "PN 12 v.5", { 49, 1000, 0.3f, 0, 0.5f }, [] (double f) { return morph (svf (f, fc, 0.3), { 4, 3 }, 0.5, 0.3); } },
        { "PP 12 v.3", { 48, 1000, 0.4f, 0, 0.3f }, [] (double f) {
              const auto u = spreadU (0.3);
              return 0.7 * svf (f, fc / u, 0.4).peak (0.4) * svf (f, fc * u, 0.4).peak (0.4); } },
        { "NN 12 v.6", { 50, 1000, 0.4f, 0, 0.6f }, [] (double f) {
              const auto u = spreadU (0.6);
              return svf (f, fc / u, 0.4).notch() * svf (f, fc * u, 0.4).notch(); } },
        { "L/B/H 12 v.3", { 51, 1000, 0.3f, 0, 0.3f }, [] (double f) { return morph (svf (f, fc, 0.3), { 0, 1, 2 }, 0.3, 0.3); } },
        { "L/P/H 24 v.75", { 54, 1000, 0.5f, 0, 0.75f }, [] (double f) {
              // The second stage has the lower resonance of 0.3, but its peak mix still uses the
              // 0.5 of the setting. Var 0.75 lies halfway between peak and high.
              return morph (svf (f, fc, 0.5), { 0, 4, 2 }, 0.75, 0.5) * morph (svf (f, fc, 0.3), { 0, 4, 2 }, 0.75, 0.5); } },
        { "B/P/N 24 v.4", { 58, 1000, 0.5f, 0, 0.4f }, [] (double f) {
              // Var 0.4 gives 0.8 of the way from band to peak, in the first segment.
              return morph (svf (f, fc, 0.5), { 1, 4, 3 }, 0.4, 0.5) * morph (svf (f, fc, 0.3), { 1, 4, 3 }, 0.4, 0.5); } },
        { "Low Shelf 6 v.8", { 87, 1000, 0, 0, 0.8f }, [eq] (double f) { return 1.0 + onePoleAt (f, fc) * eq (0.8); } },
        { "Low Shelf 12 v.2", { 88, 1000, 0.5f, 0, 0.2f }, [eq] (double f) { return 1.0 + svf (f, fc, 0.275).low * eq (0.2); } },
        { "Band EQ 12 v.9", { 89, 1000, 0.5f, 0, 0.9f }, [eq] (double f) { return 1.0 + svf (f, fc, 0.275).norm() * eq (0.9); } },
        { "High Shelf 6 v.8", { 90, 1000, 0, 0, 0.8f }, [eq] (double f) { return 1.0 + (1.0 - onePoleAt (f, fc)) * eq (0.8); } },
        { "High Shelf 12 v.8", { 91, 1000, 0.5f, 0, 0.8f }, [eq] (double f) { return 1.0 + svf (f, fc, 0.275).high * eq (0.8); } },
        { "Paris LP r.5", { 96, 1000, 0.5f }, [] (double f) { return ladder (f, 4, 4.2, 0.5); } },
        { "Berlin LP r.5", { 97, 1000, 0.5f }, [] (double f) { return ladder (f, 4, 4.6, 0.5); } },
        { "Bass Boost v.5", { 98, 1000, 0.2f, 0, 0.5f }, [] (double f) {
              // The added bass is a one-pole low-pass with a fixed pole: 691.1504 is 2 pi times
              // 110 Hz, so it does not depend on the cutoff.
              return ladder (f, 4, 4.5, 0.2) + 1.25 * onePole (f, 1.0 - std::exp (-691.1504 / fs)); } },
        { "Formant-I v0", { 26, 1000, 0, 0, 0.0f }, [] (double f) { return formantBank (f, { 730, 1090, 2440 }, 0.6, 0.0, 1.6); } },
        { "Formant-I v.875", { 26, 1000, 0.5f, 0, 0.875f }, [] (double f) {
              // The middle value, 855 Hz, lies below both ends of the range, 1090 at var 0 and 870
              // at var 1, so var does not run straight from one end to the other.
              return formantBank (f, { 435, 855, 2325 }, 0.6, 0.5, 1.6); } },
        { "Formant-I v1", { 26, 1000, 0, 0, 1.0f }, [] (double f) { return formantBank (f, { 300, 870, 2240 }, 0.6, 0.0, 1.6); } },
        { "Formant-II v.5 c2k", { 99, 2000, 0.2f, 0, 0.5f }, [] (double f) {
              return formantBank (f, { 620, 5580, 6620 }, 0.6, 0.2, 1.6); } },
        { "Formant-III v.25", { 100, 1000, 0.3f, 0, 0.25f }, [] (double f) {
              return formantBank (f, { 690, 2610, 3570 }, 0.75, 0.3, 2.0); } },
        { "Band Reject v.3", { 101, 1000, 0.9f, 0, 0.3f }, [] (double f) {
              const auto w = std::pow (2.0, 2.0 * 0.3 + 0.2);
              // Both stages use resonance 0 although the setting is 0.9: this type must ignore the
              // control. The edges are at about 574 and 1741 Hz.
              return svf (f, fc / w, 0.0).low + svf (f, fc * w, 0.0).high; } },
        { "DJ Mixer high side", { 109, 1000, 0.4f }, [] (double f) {
              // The position of the cutoff on a logarithmic scale from 20 Hz to 20 kHz. 1 kHz
              // gives 0.566, just past the middle, and so falls on the high-pass side.
              const auto p = std::log (1000.0 / 20.0) / std::log (1000.0);
              // The upper half of the scale is stretched over the full range: 0.566 becomes 0.133,
              // which puts the stage at 50 Hz.
              const auto stage = 20.0 * std::pow (1000.0, 2.0 * (p - 0.5));
              return std::pow (svf (f, stage, 0.34).high, 2); } },
        { "DJ Mixer low side", { 109, 300, 0.4f }, [] (double f) {
              const auto p = std::log (300.0 / 20.0) / std::log (1000.0);
              // The lower half is stretched in the same way: 300 Hz is at 0.392, which doubles to
              // 0.784, a low-pass at 4500 Hz.
              const auto stage = 20.0 * std::pow (1000.0, 2.0 * p);
              return std::pow (svf (f, stage, 0.34).low, 2); } },
        { "PF Ladder r.5", { 111, 1000, 0.5f }, [] (double f) { return ladder (f, 4, 4.9, 0.5); } },
        { "Acid Ladder r.3", { 112, 1000, 0.3f }, [] (double f) {
              // A one-pole high-pass at 25 Hz follows the gain factors; it takes a little off the
              // lowest probe at 100 Hz.
              return 0.85 * 1.3 * 1.3 * (1.0 - onePoleAt (f, 25.0)) * ladder (f, 3, 4.4, 0.3); } },
        { "Exp Multi v0", { 117, 1000, 0.4f }, [] (double f) {
              const auto w = juce::MathConstants<double>::pi * fc / fs;
              // The bracket holds the first two terms of the tangent's series, x + x^3 / 3. At 1
              // kHz it gives 0.06554, so the centre hardly differs from that of the exact tangent.
              return svfWithG (f, w * (1.0 + 0.3333 * w * w), 0.4).low; } },
        { "Exp Band v0", { 118, 1000, 0.4f }, [] (double f) {
              const auto w = juce::MathConstants<double>::pi * fc / fs;
              return svfWithG (f, w * (1.0 + 0.3333 * w * w), 0.4).norm(); } },
    };
}
} // namespace

TEST (MultiFilterResponse, MeasuredMagnitudeMatchesTheTypeDesign)
{
    // The probes lie on both sides of the 1 kHz cutoff and on it, where resonance and notches show
    // most.
    const double probesHz[] { 100.0, 300.0, 700.0, 1000.0, 1400.0, 2500.0, 6000.0 };

    for (const auto& c : responseCases())
    {
        // The impulse is small, so types with saturation are measured in their linear range too.
        const auto h = FilterTest::run (c.settings, FilterTest::impulse (16384));

        for (auto f : probesHz)
        {
            const auto expectedDb = FilterTest::toDb (c.expected (f));

            // Skips points the design all but silences, such as the notches at exactly 1 kHz,
            // where tiny numeric errors become large differences in dB.
            if (expectedDb < -60.0)
                continue;

            EXPECT_NEAR (FilterTest::toDb (FilterTest::responseAt (h, f, fs)), expectedDb, 0.5)
                << c.label << " at " << f << " Hz";
        }
    }
}

TEST (MultiFilterResponse, SlopesFarFromCutoffMatchTheTypeName)
{
    // At 192 kHz the bilinear warping is small in an octave two octaves away from 1 kHz.
    constexpr double rate = 192000.0;
    enum Side { above, below, both };
    struct SlopeCase
    {
        int type;
        // Says on which side of the cutoff the response falls; a band-pass falls on both.
        Side side;
        double dbPerOctave;
    };

    // A band-pass shares its poles between its two sides, so type 8 falls by 6 dB per octave on
    // each, half the slope of the 12 dB low-pass.
    const SlopeCase cases[] {
        { 0, above, 6 }, { 1, above, 12 }, { 2, above, 18 }, { 3, above, 24 }, { 33, above, 6 }, { 4, above, 12 },
        { 34, above, 18 }, { 5, above, 24 }, { 31, above, 18 }, { 32, above, 24 }, { 96, above, 24 }, { 97, above, 24 },
        { 111, above, 24 }, { 112, above, 18 }, { 117, above, 12 }, { 35, below, 6 }, { 6, below, 12 }, { 36, below, 18 },
        { 7, below, 24 }, { 8, both, 6 }, { 9, both, 12 }, { 118, both, 6 },
    };

    for (const auto& c : cases)
    {
        // Resonance, drive and var stay at 0, so no resonant peak bends the slope near the cutoff.
        const auto h = FilterTest::run ({ c.type, 1000.0f }, FilterTest::impulse (32768), rate);
        const auto db = [&] (double f) { return FilterTest::toDb (FilterTest::responseAt (h, f, rate)); };
        const auto name = FilterTypes::name (c.type);

        if (c.side != below)
        {
            // From 4 to 8 kHz is one octave, so the difference is the slope itself. The lower
            // frequency comes first, as the level falls with rising frequency.
            EXPECT_NEAR (db (4000.0) - db (8000.0), c.dbPerOctave, 1.0) << name << " above the cutoff";
        }

        if (c.side != above)
        {
            // The mirror image under the cutoff: the level falls towards 125 Hz, so 250 Hz comes
            // first.
            EXPECT_NEAR (db (250.0) - db (125.0), c.dbPerOctave, 1.0) << name << " below the cutoff";
        }
    }
}

TEST (MultiFilterResponse, NotchesAreFlatFarFromTheirCentre)
{
    for (const int type : { 11, 12, 17, 50 })
    {
        const auto h = FilterTest::run ({ type, 1000.0f, 0.3f }, FilterTest::impulse (32768), 192000.0);
        EXPECT_NEAR (FilterTest::toDb (FilterTest::responseAt (h, 20.0, 192000.0)), 0.0, 0.5) << FilterTypes::name (type);
        // 50 kHz is a valid probe because half of the 192 kHz rate is 96 kHz.
        EXPECT_NEAR (FilterTest::toDb (FilterTest::responseAt (h, 50000.0, 192000.0)), 0.0, 0.5) << FilterTypes::name (type);

        // Only these two have their zero at the cutoff itself. The dual types 17 and 50 move
        // theirs apart, at var 0 by a factor of 1.41 each way, to about 707 and 1414 Hz.
        if (type == 11 || type == 12)
        {
            EXPECT_LT (FilterTest::toDb (FilterTest::responseAt (h, 1000.0, 192000.0)), -30.0) << FilterTypes::name (type);
        }
    }
}

} // namespace multiFilterResponseTest
