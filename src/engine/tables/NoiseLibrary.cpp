/*
 * Synthesises short mono noises in memory at one fixed rate. generateLibraryNoise picks a recipe
 * by number, hands it a zeroed buffer and a freshly seeded generator, then closes the seam of a
 * loop and normalises the result. A recipe takes its random numbers from that one stream in loop
 * order, so adding, dropping or reordering a draw changes the samples that follow.
 */
#include "engine/tables/NoiseLibrary.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

namespace
{
    constexpr double rate = libraryNoiseSampleRate;
    constexpr double noiseLibraryTwoPi = juce::MathConstants<double>::twoPi;
    constexpr double noiseLibraryPi = juce::MathConstants<double>::pi;
    constexpr int seamLength = 2205;   ///< 50 ms crossfade of a loop's end into its start

    using Buffer = std::vector<float>;

    /** The draws of a recipe: juce::Random's 48-bit generator, nextFloat capped below 1. */
    struct Draws
    {
        explicit Draws (int64_t seed) : random (seed) {}

        double unit() noexcept { return (double) random.nextFloat(); }
        double white() noexcept { return 2.0 * unit() - 1.0; }

        juce::Random random;
    };

    /** A one-pole low-pass: y += (x - y) * k, starting at 0. */
    struct OnePole
    {
        double y = 0.0;
        double operator() (double x, double k) noexcept { return y += (x - y) * k; }
    };

    double timeOf (int i) noexcept { return (double) i / rate; }

    //==============================================================================
    // Attacks

    void render808 (Buffer& out, Draws& r)
    {
        // p counts cycles and is accumulated, so the pitch can glide from 228 Hz toward 48 Hz
        // without a phase jump.
        double p = 0.0;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            p += (180.0 * std::exp (-40.0 * t) + 48.0) / rate;
            // Noise is drawn for the first 177 samples only (0.004 s is 176.4 samples), fading
            // linearly on top of the sine.
            const auto click = t < 0.004 ? (1.0 - t / 0.004) * 0.6 * r.white() : 0.0;
            out[(size_t) i] = (float) (std::sin (noiseLibraryTwoPi * p) * std::exp (-6.0 * t) + click);
        }
    }

    void renderBlip (Buffer& out, Draws&)
    {
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            out[(size_t) i] = (float) (std::exp (-40.0 * t) * std::sin (noiseLibraryTwoPi * 1400.0 * t));
        }
    }

    void renderClick (Buffer& out, Draws& r)
    {
        // d is the output of a one-pole high-pass and e its preceding input, so e must be updated
        // after d is computed.
        double d = 0.0, e = 0.0;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto g = r.white();
            d = 0.6 * (g + d - e);
            out[(size_t) i] = (float) (std::exp (-300.0 * timeOf (i)) * d + (i < 3 ? 1.0 : 0.0));
            e = g;
        }
    }

    void renderSnap (Buffer& out, Draws& r)
    {
        OnePole a, b;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto x = a (r.white(), 0.35);
            const auto y = b (x, 0.35);
            // The difference of the two cascaded low-passes is a band-pass: x has already lost the
            // highs, and subtracting y removes the lows.
            out[(size_t) i] = (float) (std::exp (-45.0 * timeOf (i)) * 3.0 * (x - y));
        }
    }

    void renderThump (Buffer& out, Draws&)
    {
        double p = 0.0;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            p += (40.0 * std::exp (-30.0 * t) + 70.0) / rate;
            out[(size_t) i] = (float) (std::sin (noiseLibraryTwoPi * p) * std::exp (-14.0 * t));
        }
    }

    void renderZap (Buffer& out, Draws&)
    {
        double p = 0.0;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            p += (4000.0 * std::exp (-30.0 * t) + 100.0) / rate;
            out[(size_t) i] = (float) (std::exp (-12.0 * t) * 0.6 * (2.0 * (p - std::floor (p)) - 1.0));
        }
    }

    //==============================================================================
    // Organics

    void renderBubbles (Buffer& out, Draws& r)
    {
        const auto length = (int) out.size();
        for (int event = 0; event < 40; ++event)
        {
            const auto position = r.unit();
            const auto frequency = 900.0 * r.unit() + 300.0;
            // The latest start lies 4410 samples before the end and a bubble lasts 3528 samples
            // (80 ms), so each one fits whole; by its end the envelope is down to exp (-3.6),
            // about 0.03.
            const auto start = (int) ((length - 4410) * position);

            double q = 0.0;
            for (int k = 0; k < 3528 && start + k < length; ++k)
            {
                const auto tk = timeOf (k);
                // The pitch climbs while the bubble fades, to almost double: 600 Hz ends near 1176
                // Hz.
                q += (12.0 * tk + 1.0) * frequency / rate;
                out[(size_t) (start + k)] += (float) (0.5 * std::exp (-45.0 * tk) * std::sin (noiseLibraryTwoPi * q));
            }
        }
    }

    void renderCicadas (Buffer& out, Draws& r)
    {
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            const auto h = 0.03 * r.white();
            const auto swell = 0.4 * std::sin (noiseLibraryPi * t) + 0.6;
            // The sixth power narrows the 38 Hz pulses: the midpoint of 0.5 becomes about 0.016.
            const auto pulse = std::pow (std::sin (noiseLibraryTwoPi * 38.0 * t) * 0.5 + 0.5, 6.0) * swell;
            out[(size_t) i] = (float) (std::sin (noiseLibraryTwoPi * 4600.0 * t + 0.6 * std::sin (noiseLibraryTwoPi * 90.0 * t)) * pulse * 0.6 + h);
        }
    }

    void renderFizz (Buffer& out, Draws& r)
    {
        double e = 0.0;
        for (auto& sample : out)
        {
            const auto a = r.unit();
            // About 2 % of the samples carry an impulse. The gate is drawn first and the impulse
            // only when it passes, so the number of draws per sample varies. Taking d - e below
            // turns a lone impulse into a spike followed by its mirror image, which removes the
            // low end.
            const auto d = a < 0.02 ? r.white() : 0.0;
            const auto hiss = r.white();
            sample = (float) (0.04 * hiss + 0.9 * (d - e));
            e = d;
        }
    }

    void renderPebbles (Buffer& out, Draws& r)
    {
        const auto length = (int) out.size();
        for (int event = 0; event < 70; ++event)
        {
            const auto position = r.unit();
            const auto omega = (3000.0 * r.unit() + 1500.0) * noiseLibraryTwoPi;
            const auto amplitude = 0.6 * r.unit() + 0.2;
            const auto start = (int) ((length - 2205) * position);

            for (int k = 0; k < 1764 && start + k < length; ++k)
            {
                const auto tk = timeOf (k);
                out[(size_t) (start + k)] += (float) (amplitude * std::sin (omega * tk) * std::exp (-120.0 * tk));
            }
        }
    }

    void renderFireCrackle (Buffer& out, Draws& r)
    {
        OnePole rumble;
        for (auto& sample : out)
        {
            const auto low = rumble (r.white(), 0.05);
            const auto a = r.unit();
            // At 44100 samples a second this probability gives about 66 crackles a second, each
            // one sample long.
            const auto crackle = a < 0.0015 ? r.white() : 0.0;
            sample = (float) (0.6 * low + crackle);
        }
    }

    void renderStream (Buffer& out, Draws& r)
    {
        OnePole a, b;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            const auto x = a (r.white(), 0.25);
            const auto y = b (x, 0.25);
            // The product of the two slow sines stays within -1..1, so the level wanders between
            // 0.4 and 1.0.
            out[(size_t) i] = (float) ((0.3 * std::sin (noiseLibraryTwoPi * 3.1 * t) * std::sin (noiseLibraryTwoPi * 0.7 * t) + 0.7) * 2.5 * (x - y));
        }
    }

    //==============================================================================
    // Risers: x runs 0..1 over the buffer; g is x, or 1 - x for the falling wind.

    void renderWind (Buffer& out, Draws& r, bool falling)
    {
        const auto length = (double) out.size();
        OnePole a, b;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto x = i / length;
            const auto g = falling ? 1.0 - x : x;
            // The same coefficient drives both low-passes, so the band they leave between them
            // moves up and down with g: k spans 0.01 to 0.31.
            const auto k = 0.3 * g + 0.01;
            const auto lowA = a (r.white(), k);
            const auto lowB = b (lowA, k);
            out[(size_t) i] = (float) ((0.7 * std::sin (noiseLibraryPi * x) + 0.3) * 3.0 * (lowA - lowB));
        }
    }

    void renderRisingWind (Buffer& out, Draws& r)  { renderWind (out, r, false); }
    void renderFallingWind (Buffer& out, Draws& r) { renderWind (out, r, true); }

    void renderSweepUp (Buffer& out, Draws& r)
    {
        const auto length = (double) out.size();
        double y = 0.0;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto x = i / length;
            y += (0.6 * x * x + 0.002) * (r.white() - y);
            out[(size_t) i] = (float) ((0.6 * x + 0.4) * y);
        }
    }

    void renderNoiseSwell (Buffer& out, Draws& r)
    {
        const auto length = (double) out.size();
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto x = i / length;
            out[(size_t) i] = (float) (0.8 * x * x * r.white());
        }
    }

    //==============================================================================
    // Textures

    void renderTapeHiss (Buffer& out, Draws& r)
    {
        double e = 0.0;
        for (auto& sample : out)
        {
            const auto d = r.white();
            // Subtracting part of the preceding sample tilts the noise upward: before the 0.35,
            // steady input is scaled by 0.4 and sample-by-sample alternation by 1.6.
            sample = (float) (0.35 * (d - 0.6 * e));
            e = d;
        }
    }

    void renderRadioStatic (Buffer& out, Draws& r)
    {
        double held = 0.0;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            // Holding each draw for six samples lowers the noise's update rate to 7350 Hz, which
            // gives it a coarse, stepped character.
            if (i % 6 == 0)
                held = r.white();
            out[(size_t) i] = (float) (0.03 * std::sin (noiseLibraryTwoPi * 1000.0 * t)
                                       + (0.6 * std::abs (std::sin (noiseLibraryTwoPi * 2.3 * t)) + 0.4) * 0.6 * held);
        }
    }

    void renderAirHum (Buffer& out, Draws& r)
    {
        OnePole low;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            const auto t = timeOf (i);
            const auto y = low (r.white(), 0.01);
            out[(size_t) i] = (float) (0.08 * std::sin (noiseLibraryTwoPi * 120.0 * t) + 0.15 * std::sin (noiseLibraryTwoPi * 60.0 * t) + 4.0 * y);
        }
    }

    void renderVinylBed (Buffer& out, Draws& r)
    {
        OnePole low;
        for (auto& sample : out)
        {
            const auto y = low (r.white(), 0.2);
            const auto a = r.unit();
            // Averages about 35 pops a second.
            const auto pop = a < 0.0008 ? 0.9 * r.white() : 0.0;
            sample = (float) (0.15 * y + pop);
        }
    }

    //==============================================================================
    /** One built-in noise: its list entry, its length before the loop seam and its recipe. */
    struct Recipe
    {
        LibraryNoise entry;
        int lengthSamples;
        void (*render) (Buffer&, Draws&);
    };

    // The row index is the number passed to generateLibraryNoise and also feeds the seed, so
    // moving a row changes its sound. Lengths are in samples: 176400 is 4 s, and a loop loses 2205
    // of them at its seam, leaving 174195, or 3.95 s.
    constexpr std::array<Recipe, numLibraryNoises> recipes { {
        { { "Attacks", "808 Transient", true }, 26460, render808 },
        { { "Attacks", "Blip", true }, 6615, renderBlip },
        { { "Attacks", "Click", true }, 2205, renderClick },
        { { "Attacks", "Snap", true }, 5292, renderSnap },
        { { "Attacks", "Thump", true }, 13230, renderThump },
        { { "Attacks", "Zap", true }, 8820, renderZap },
        { { "Organics", "Bubbles", false }, 176400, renderBubbles },
        { { "Organics", "Cicadas", false }, 176400, renderCicadas },
        { { "Organics", "Fizz", false }, 176400, renderFizz },
        { { "Organics", "Pebbles", false }, 176400, renderPebbles },
        { { "Organics", "Fire Crackle", false }, 176400, renderFireCrackle },
        { { "Organics", "Stream", false }, 176400, renderStream },
        { { "Risers", "Rising Wind", true }, 176400, renderRisingWind },
        { { "Risers", "Falling Wind", true }, 176400, renderFallingWind },
        { { "Risers", "Sweep Up", true }, 176400, renderSweepUp },
        { { "Risers", "Noise Swell", true }, 176400, renderNoiseSwell },
        { { "Textures", "Tape Hiss", false }, 176400, renderTapeHiss },
        { { "Textures", "Radio Static", false }, 176400, renderRadioStatic },
        { { "Textures", "Air Hum", false }, 176400, renderAirHum },
        { { "Textures", "Vinyl Bed", false }, 176400, renderVinylBed },
    } };

    // Copied from recipes at compile time, so the public list and the recipe behind each number
    // cannot drift apart.
    constexpr std::array<LibraryNoise, numLibraryNoises> entries = []
    {
        std::array<LibraryNoise, numLibraryNoises> list {};
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = recipes[i].entry;
        return list;
    }();

    /** Crossfades the last 2205 samples into the first ones and drops them, so that a loop
        wraps from its end into its start without a click. */
    void closeLoop (Buffer& out)
    {
        const auto length = (int) out.size();
        // Head and tail must be separate stretches with at least one sample between them; shorter
        // buffers are left as they are.
        if (length < 2 * seamLength + 1)
            return;

        for (int i = 0; i < seamLength; ++i)
        {
            const auto x = (double) i / seamLength;
            const auto tail = out[(size_t) (length - seamLength + i)];
            // At i = 0 the result is the first tail sample alone, the one that followed the last
            // sample kept, so the wrap continues the sound. By i = 2204 it is almost all head and
            // runs on into out[2205].
            out[(size_t) i] = (float) ((1.0 - x) * tail + x * out[(size_t) i]);
        }
        out.resize ((size_t) (length - seamLength));
    }

    void normalise (Buffer& out)
    {
        float peak = 0.0f;
        for (const auto x : out)
            peak = std::max (peak, std::abs (x));

        // A near-silent buffer is left alone, since its tiny or zero peak would give a huge or
        // infinite gain.
        if (peak > 1.0e-6f)
        {
            // A constant factor over a whole recipe cancels out here; what survives is the balance
            // between its parts.
            const auto gain = 0.95f / peak;
            for (auto& x : out)
                x *= gain;
        }
    }
}

const std::array<LibraryNoise, numLibraryNoises>& noiseLibrary() noexcept
{
    return entries;
}

std::vector<float> generateLibraryNoise (int n, double& sampleRate)
{
    // Clamps the choice of recipe only: n = -1 plays entry 0 with the seed -7919 + 1000 = -6919.
    const auto& recipe = recipes[(size_t) juce::jlimit (0, numLibraryNoises - 1, n)];

    // The seed is n * 7919 + 1000 with 32-bit wrap-around, from n as given.
    const auto seed = (int32_t) ((uint32_t) n * 7919u + 1000u);
    Draws draws (seed);

    // The zero fill is required: the bubble and pebble recipes add their events to what is already
    // there.
    Buffer out ((size_t) recipe.lengthSamples, 0.0f);
    recipe.render (out, draws);

    if (! recipe.entry.oneShot)
        closeLoop (out);

    // Runs after the seam is closed, so the peak is taken from the samples that are actually
    // returned.
    normalise (out);
    sampleRate = rate;
    return out;
}
