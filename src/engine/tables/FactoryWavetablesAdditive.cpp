/*
 * Computes single cycles of the additive, vowel and noise tables by summing harmonics whose
 * amplitudes depend on the table position. Most recipes make a HarmonicSum, add their harmonics
 * and return, and the samples reach the caller's buffer when the sum is destroyed; brightNoise
 * adds into the buffer itself because its harmonics have phases of their own. FactoryMorph picks
 * the two rows to blend where a recipe works from listed spectra or vowels. The shared sine, phase
 * and random tables are function-local statics, made on first use and constant afterwards, so
 * several threads can run recipes at once.
 */
#include "engine/tables/FactoryWavetablesRecipes.h"
#include "engine/tables/FactoryMorph.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Additive and formant factory recipes: sums of sine harmonics, all starting at phase 0
// except the random phases of "Bright Noise".

namespace
{
constexpr double factoryWavetablesAdditiveTwoPi = juce::MathConstants<double>::twoPi;
constexpr double negligibleAmplitude = 0.000001;
constexpr int cycleSize = 2048;

double factoryWavetablesAdditiveClamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

/** One cycle of sin(2 pi j / n), so harmonic h at sample i reads entry (h * i) mod n. */
std::vector<double> makeSineCycle (int n)
{
    std::vector<double> cycle ((size_t) std::max (n, 0));
    for (int j = 0; j < n; ++j)
        cycle[(size_t) j] = std::sin (factoryWavetablesAdditiveTwoPi * j / n);
    return cycle;
}

const std::vector<double>& defaultSineCycle()
{
    static const auto cycle = makeSineCycle (cycleSize);
    return cycle;
}

/** Sums harmonics into a cleared cycle and writes it out when done. */
class HarmonicSum
{
public:
    // The caller's buffer must outlive this object, because it is written in the destructor. A
    // count of zero or less gives an empty sum, and add then does nothing.
    HarmonicSum (float* output, int count)
        : out (output), n (count), sum ((size_t) std::max (count, 0), 0.0)
    {
        // The usual length shares one sine table; another length pays for its own n sines on every
        // construction.
        if (n == cycleSize)
            sine = &defaultSineCycle();
        else
            sine = &(ownSine = makeSineCycle (n));
    }

    // Rounds to float once, after all harmonics were added in double. Until this runs, out still
    // holds whatever the caller left there.
    ~HarmonicSum()
    {
        for (int i = 0; i < n; ++i)
            out[i] = (float) sum[(size_t) i];
    }

    void add (int harmonic, double amplitude)
    {
        // Besides saving a pass over the cycle for an inaudible harmonic, this keeps the remainder
        // below from dividing by zero.
        if (std::abs (amplitude) < negligibleAmplitude || n <= 0)
            return;

        const auto step = harmonic % n;
        const auto* cycle = sine->data();

        // True for powers of two, where the mask equals the remainder: with n = 8, harmonic 3 at
        // sample 5 reads 15 & 7 = 7. At 2048 samples step * i stays below 2048 * 2048, far inside
        // int.
        if ((n & (n - 1)) == 0)
        {
            // (h i) mod n as a mask: no index carried from one sample to the next.
            const auto mask = n - 1;
            for (int i = 0; i < n; ++i)
                sum[(size_t) i] += amplitude * cycle[(step * i) & mask];
            return;
        }

        // index and step are both below n, so one subtraction is enough to wrap. With n = 6,
        // harmonic 4 reads entries 0, 4, 2, 0, 4, 2.
        int index = 0;
        for (int i = 0; i < n; ++i)
        {
            sum[(size_t) i] += amplitude * cycle[(size_t) index];
            index += step;
            if (index >= n)
                index -= n;
        }
    }

private:
    float* out;
    int n;
    std::vector<double> sum;
    std::vector<double> ownSine;
    // Points at the shared table or at this object's own ownSine, so the object has to stay where
    // it was built.
    const std::vector<double>* sine = nullptr;
};


//==============================================================================
/** The 48-bit linear congruential generator the seeded tables are drawn from. */
class TableRandom
{
public:
    explicit TableRandom (int64_t seed) noexcept : state ((uint64_t) seed & mask) {}

    float next() noexcept
    {
        // The product may wrap at 64 bits without harm, since the mask keeps the low 48 bits
        // alone.
        state = (state * 25214903917ull + 11ull) & mask;
        const auto bits = (uint32_t) (state >> 16);
        // Takes the upper 32 of the 48 bits. The largest values round up to 2^32 as floats and
        // would give exactly 1, so the cap keeps the result below it.
        return std::min ((float) bits * (1.0f / 4294967296.0f), 0.9999999f);
    }

private:
    static constexpr uint64_t mask = (1ull << 48) - 1;
    uint64_t state;
};

using SpectraRows = std::array<std::array<float, 64>, 4>;

const SpectraRows& randomSpectraRows()
{
    // Drawn row by row from a fixed seed, so every process gets the same spectra; another seed or
    // draw order would change the table's sound.
    static const auto rows = []
    {
        SpectraRows r {};
        TableRandom random (1234);

        for (auto& row : r)
            for (int h = 1; h <= 64; ++h)
            {
                const auto u1 = random.next();
                const auto u2 = random.next();
                // A product of two uniform draws leans towards small values, which leaves a few
                // harmonics standing out. The divisor then weakens the high ones: about 12 at
                // harmonic 64.
                row[(size_t) h - 1] = (float) (u1 * u2 / std::pow ((double) h, 0.6));
            }

        return r;
    }();

    return rows;
}

const std::array<float, 256>& brightNoisePhases()
{
    static const auto phases = []
    {
        std::array<float, 256> p {};
        TableRandom random (99);

        // Entries are indexed by the harmonic number itself, so harmonic 1 takes the second draw.
        for (auto& phase : p)
            phase = juce::MathConstants<float>::twoPi * random.next();

        return p;
    }();

    return phases;
}

bool isPrime (int h) noexcept
{
    if (h < 2)
        return false;

    // A divisor above the square root would have a partner below it, so the search stops there: 9
    // fails at d = 3, while 2 skips the loop and passes.
    for (int d = 2; d * d <= h; ++d)
        if (h % d == 0)
            return false;

    return true;
}

//==============================================================================
struct Vowel
{
    double f1, f2, f3;
};

template <size_t rows>
Vowel morphVowels (const std::array<Vowel, rows>& vowels, float x) noexcept
{
    // There is one segment fewer than rows. With five rows, x = 0.375 gives segment 1 and t = 0.5,
    // halfway between the second and third; x = 1 gives segment 3 and t = 1, so the row after the
    // segment still exists.
    const FactoryMorph m (x, (int) rows - 1);
    const auto& a = vowels[(size_t) m.segment];
    const auto& b = vowels[(size_t) m.segment + 1];
    return { m.between (a.f1, b.f1), m.between (a.f2, b.f2), m.between (a.f3, b.f3) };
}

double formantAmplitude (int h, double f0, const Vowel& v, const Vowel& bandwidth,
                         double weight2, double floor) noexcept
{
    // The harmonic's own frequency, which is then weighed against three bell curves. With f0 =
    // 110, harmonic 7 lies at 770; for a centre of 730 and a width of 137.6 the bell gives about
    // 0.92.
    const auto u = h * f0;
    const auto bump = [u] (double centre, double width)
    {
        const auto d = (u - centre) / width;
        return std::exp (-d * d);
    };

    // floor keeps harmonics between the formants from vanishing, and the root tilts the whole
    // spectrum downwards.
    return (bump (v.f1, bandwidth.f1) + weight2 * bump (v.f2, bandwidth.f2)
            + 0.3 * bump (v.f3, bandwidth.f3) + floor)
         / std::sqrt ((double) h);
}

/** The sung-vowel routine shared by the later vowel tables. */
template <size_t rows>
void singVowels (const std::array<Vowel, rows>& vowels, double f0, double widthFactor,
                 double floor, float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto v = morphVowels (vowels, x);
    const auto width = [widthFactor] (double f) { return (0.1 * f + 40.0) * widthFactor; };
    // A Vowel here holds the three widths, not frequencies. They grow with the formant: 700 at a
    // factor of 1.6 gives 176.
    const Vowel bandwidth { width (v.f1), width (v.f2), width (v.f3) };
    // Stops at a frequency of 5000, so a higher f0 means fewer harmonics: 22 at 220, 38 at 130 and
    // 45 at 110.
    const auto harmonics = std::min ((int) (5000.0 / f0), 255);

    for (int h = 1; h <= harmonics; ++h)
        sum.add (h, formantAmplitude (h, f0, v, bandwidth, 0.55, floor));
}

/** Amplitude law shared by the two analog tables: a gentle low-pass at c. */
double rollOff (int h, double c, double power) noexcept
{
    // A saw's 1/h times a low-pass that is down to 0.71 at h = c. Far above c the low-pass falls
    // as 1/h for power 2 and as 1/h^2 for power 4. sawFilter and warmPulse use it too.
    return 1.0 / (h * std::sqrt (1.0 + std::pow (h / c, power)));
}
} // namespace

namespace FactoryRecipes
{
void harmonicSweep (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    // The whole part counts the harmonics at full level and the fraction fades in the next, so the
    // sweep has no steps: x = 0.5 gives 32.5, so 1 to 32 are full and 33 is at half.
    const auto a = 63.0 * x + 1.0;
    const auto m = (int) a;

    for (int h = 1; h <= 64; ++h)
        sum.add (h, h <= m ? 1.0 / h : (h == m + 1 ? (a - m) / h : 0.0));
}

void oddHarmonics (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto a = 31.0 * x + 1.0;

    // (h + 1) / 2 is the place of h among the odd numbers, 1 for harmonic 1 and 32 for 63. At x =
    // 0.5, a is 16.5, so the 16th (31) is full and the 17th (33) at half.
    for (int h = 1; h <= 64; h += 2)
        sum.add (h, factoryWavetablesAdditiveClamp01 (a + 1.0 - (h + 1) / 2) / h);
}

void organ (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    constexpr int harmonics[] = { 1, 2, 3, 4, 6, 8, 10, 16 };
    constexpr double registrations[4][8] = {
        { 1, 1, 0, 0, 0, 0, 0, 0 },
        { 1, 0.8, 0.6, 0.5, 0, 0.3, 0, 0.2 },
        { 0.5, 1, 0.8, 0, 0.6, 0, 0.5, 0.4 },
        { 1, 0.5, 1, 0.5, 1, 0.5, 1, 0.5 }
    };
    // Four registrations make three segments. At x = 0.5 the second and third mix equally, so
    // harmonic 1 gets 0.75.
    const FactoryMorph m (x, 3);

    for (int j = 0; j < 8; ++j)
        sum.add (harmonics[j], m.between (registrations[m.segment][j], registrations[m.segment + 1][j]));
}

void metallic (float x, float* out, int n)
{
    HarmonicSum sum (out, n);

    // The cosine ripples over the harmonic number and tightens as x grows, while the decay eases
    // from 0.12 to 0.02 per harmonic, which brightens the sound.
    for (int h = 1; h <= 64; ++h)
        sum.add (h, (0.5 + 0.5 * std::cos (h * (2.3 * x + 0.7))) * std::exp (-h * (0.12 - 0.1 * x)));
}

void sawFilter (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto c = std::pow (128.0, (double) x);

    for (int h = 1; h <= 256; ++h)
        sum.add (h, rollOff (h, c, 4.0));
}

void resonant (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto c = 46.0 * x + 2.0;
    // The peak widens as it climbs, from 1.16 harmonics at c = 2 to 4.84 at c = 48.
    const auto w = 0.08 * c + 1.0;

    for (int h = 1; h <= 128; ++h)
    {
        const auto d = (h - c) / w;
        sum.add (h, (1.0 / std::sqrt (1.0 + std::pow (h / c, 4.0)) + 4.0 * std::exp (-d * d)) / h);
    }
}

void randomSpectra (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto& rows = randomSpectraRows();
    const FactoryMorph m (x, 3);

    for (int h = 1; h <= 64; ++h)
        sum.add (h, m.between (rows[(size_t) m.segment][(size_t) h - 1],
                               rows[(size_t) m.segment + 1][(size_t) h - 1]));
}

void comb (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    // The notches lie where h * a is halfway between whole numbers: at x = 1, a is 0.25, so
    // harmonics 2, 6 and 10 vanish and 4, 8 and 12 are full.
    const auto a = 0.23 * x + 0.02;

    for (int h = 1; h <= 128; ++h)
        sum.add (h, (0.5 + 0.5 * std::cos (factoryWavetablesAdditiveTwoPi * h * a)) / h);
}

void analogSaw (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto c = 3.0 * std::pow (85.0, (double) x);

    for (int h = 1; h <= 256; ++h)
        sum.add (h, (h % 2 == 1 ? 1.0 : 0.92) * rollOff (h, c, 2.0));
}

void analogSquare (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto c = 3.0 * std::pow (85.0, (double) x);

    for (int h = 1; h <= 256; h += 2)
        sum.add (h, rollOff (h, c, 4.0));
}

void sineToSaw (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    // Starts at 2 so that x = 0 leaves harmonic 1 full and harmonic 2 at zero, a pure sine; x = 1
    // gives 129, which makes all 128 full.
    const auto a = 127.0 * x + 2.0;

    for (int h = 1; h <= 128; ++h)
        sum.add (h, factoryWavetablesAdditiveClamp01 (a - h) / h);
}

void sineToSquare (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto a = 127.0 * x + 1.0;

    for (int h = 1; h <= 255; h += 2)
        sum.add (h, factoryWavetablesAdditiveClamp01 (a + 1.0 - h) / h);
}

void triToSaw (float x, float* out, int n)
{
    HarmonicSum sum (out, n);

    for (int h = 1; h <= 128; ++h)
    {
        // With sine phases a triangle needs alternating signs on its odd harmonics: 0.81 for
        // harmonic 1, -0.09 for harmonic 3. The latter passes through zero on its way to the saw's
        // 0.18.
        const auto triangle = h % 4 == 1 ? 0.81 / (h * h) : (h % 4 == 3 ? -0.81 / (h * h) : 0.0);
        sum.add (h, triangle + (0.55 / h - triangle) * x);
    }
}

void warmPulse (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    // The pulse width, from 0.5 down to 0.05. At 0.5 the sine removes the even harmonics; at 0.05
    // the first gap moves up to harmonic 20.
    const auto w = 0.5 - 0.45 * x;

    for (int h = 1; h <= 160; ++h)
        sum.add (h, std::sin (juce::MathConstants<double>::pi * h * w) * rollOff (h, 40.0, 2.0));
}

void evenHarmonics (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto a = 63.0 * x + 1.0;
    // The fundamental stays at full level for every x, since the loop adds even harmonics alone.
    // Harmonic 2 is already full at x = 0, where a + 1 - 1 = 1.
    sum.add (1, 1.0);

    for (int h = 2; h <= 128; h += 2)
        sum.add (h, factoryWavetablesAdditiveClamp01 (a + 1.0 - h / 2) / h);
}

void primeHarmonics (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto c = 8.0 * std::pow (32.0, (double) x);

    for (int h = 1; h <= 255; ++h)
        if (h == 1 || isPrime (h))
            sum.add (h, std::exp (-h / c) / std::sqrt ((double) h));
}

void harmonicLadder (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    const auto c = 63.0 * x + 1.0;

    for (int h = 1; h <= 80; ++h)
    {
        const auto d = (h - c) / 1.2;
        // The extra 0.5 keeps the fundamental sounding once the peak has climbed away from it.
        sum.add (h, std::exp (-d * d) + (h == 1 ? 0.5 : 0.0));
    }
}

void spectralBands (float x, float* out, int n)
{
    HarmonicSum sum (out, n);

    for (int h = 1; h <= 200; ++h)
    {
        double bands = 0.0;

        for (int j = 0; j < 3; ++j)
        {
            // The bands spread apart as they rise: centres 4, 34 and 64 at x = 0 become 24, 104
            // and 184 at x = 1. The higher ones are also wider and weaker.
            const auto centre = (50.0 * j + 20.0) * x + 30.0 * j + 4.0;
            const auto d = (h - centre) / (3.0 * j + 3.0);
            bands += std::exp (-d * d) / (j + 1);
        }

        sum.add (h, 0.7 * bands + (h == 1 ? 0.6 : 0.0));
    }
}

void fibonacci (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    constexpr int series[] = { 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233 };

    // The exponent runs from -1.2 to -0.3, so the high members gain level with x while harmonic 1
    // stays at 1.
    for (const auto h : series)
        sum.add (h, std::pow ((double) h, -0.3 - 0.9 * (1.0 - x)));
}

void octaves (float x, float* out, int n)
{
    HarmonicSum sum (out, n);
    // Above 1 while x is below 0.375, so there each octave is louder than the one beneath it; at x
    // = 0 harmonic 2 gets 1.15.
    const auto b = 0.75 - 0.4 * x + 0.4;

    for (int k = 0; k <= 7; ++k)
        if (k <= 6.0 * x + 1.0)
            sum.add (1 << k, std::pow (b, (double) k));
}

constexpr int brightNoiseHarmonics = 199;

/** Harmonic h of "Bright Noise" at sample i of an n-sample cycle, before its amplitude. */
float brightNoiseSine (int h, int i, int n) noexcept
{
    constexpr auto twoPiF = juce::MathConstants<float>::twoPi;
    return std::sin (twoPiF * (float) h * (float) i / (float) n + brightNoisePhases()[(size_t) h]);
}

/** The harmonics of a 2048-sample "Bright Noise" cycle, which every position shares (only
    their amplitudes move): harmonic h at row h - 1. Made once per process. */
const std::vector<float>& brightNoiseSines()
{
    static const auto sines = []
    {
        // 199 rows of 2048 floats, about 1.6 MB, held until the process ends.
        std::vector<float> rows ((size_t) brightNoiseHarmonics * cycleSize);
        for (int h = 1; h <= brightNoiseHarmonics; ++h)
            for (int i = 0; i < cycleSize; ++i)
                rows[(size_t) (h - 1) * cycleSize + (size_t) i] = brightNoiseSine (h, i, cycleSize);
        return rows;
    }();

    return sines;
}

void brightNoise (float x, float* out, int n)
{
    // The harmonics are added straight into out, which may hold old samples.
    std::fill (out, out + std::max (n, 0), 0.0f);
    // The stored rows fit one cycle length; for another, the sines are computed in place by the
    // same function.
    const auto* sines = n == cycleSize ? brightNoiseSines().data() : nullptr;

    for (int h = 1; h <= brightNoiseHarmonics; ++h)
    {
        // The exponent runs from -1.2 at x = 0 to 0 at x = 1, where all 199 harmonics are equally
        // loud.
        const auto amplitude = (float) std::pow ((double) h, -(1.2 - 1.2 * x));
        if (std::abs (amplitude) < negligibleAmplitude)
            continue;

        if (sines != nullptr)
        {
            const auto* row = sines + (size_t) (h - 1) * cycleSize;
            for (int i = 0; i < n; ++i)
                out[i] += amplitude * row[i];
        }
        else
        {
            for (int i = 0; i < n; ++i)
                out[i] += amplitude * brightNoiseSine (h, i, n);
        }
    }
}

//==============================================================================
void vowels (float x, float* out, int n)
{
    static constexpr std::array<Vowel, 5> rows { { { 730, 1090, 2440 }, { 530, 1840, 2480 },
                                                   { 270, 2290, 3010 }, { 570, 840, 2410 },
                                                   { 300, 870, 2240 } } };
    // This recipe has its own width law and second-formant weight, and its fixed 100 harmonics
    // reach 11000 where singVowels stops at 5000.
    constexpr double f0 = 110.0;
    HarmonicSum sum (out, n);
    const auto v = morphVowels (rows, x);
    const auto width = [] (double f) { return 0.12 * f + 50.0; };
    const Vowel bandwidth { width (v.f1), width (v.f2), width (v.f3) };

    for (int h = 1; h <= 100; ++h)
        sum.add (h, formantAmplitude (h, f0, v, bandwidth, 0.6, 0.02));
}

void vowelsFemale (float x, float* out, int n)
{
    static constexpr std::array<Vowel, 5> rows { { { 850, 1220, 2810 }, { 600, 2350, 3000 },
                                                   { 310, 2790, 3310 }, { 590, 920, 2710 },
                                                   { 370, 950, 2670 } } };
    singVowels (rows, 220.0, 1.0, 0.02, x, out, n);
}

void choir (float x, float* out, int n)
{
    static constexpr std::array<Vowel, 3> rows { { { 700, 1150, 2600 }, { 600, 950, 2500 },
                                                   { 450, 800, 2650 } } };
    // Three rows give two segments. The factor of 1.6 and the higher floor blur the formants.
    singVowels (rows, 130.0, 1.6, 0.05, x, out, n);
}

void talkBox (float x, float* out, int n)
{
    static constexpr std::array<Vowel, 5> rows { { { 300, 870, 2240 }, { 570, 840, 2410 },
                                                   { 730, 1090, 2440 }, { 530, 1840, 2480 },
                                                   { 270, 2290, 3010 } } };
    // The rows are those of vowels in another order. At 0.6 a formant can be narrower than the
    // harmonic spacing: the first, at 300, is 42 wide, so harmonic 3 (330) gets about 0.6 of it
    // and harmonic 2 (220) about 0.03.
    singVowels (rows, 110.0, 0.6, 0.01, x, out, n);
}
} // namespace FactoryRecipes
