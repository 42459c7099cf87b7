/*
 * Synthesizes pitched, vocal, drum and texture samples as plain arithmetic on time, at 44100 Hz.
 * tonalLibrary builds its list of records once; each holds settings and a generator that renders
 * only when called. Most generators go through renderSamples, which calls a per-sample function in
 * time order; the vocal ones use renderVoice, a saw and noise source through three moving
 * band-passes. Filters, phases and random generators are made afresh inside each call, so a record
 * gives the same samples each time it is rendered.
 */
#include "factory/TonalSamples.h"

#include "factory/HarmonicSum.h"

#include <cmath>

namespace FactorySamples
{
namespace
{
    constexpr double rateHz = 44100.0;
    constexpr double twoPi = 6.283185307179586476925286766559;
    constexpr double pi = twoPi / 2.0;
    constexpr double c3 = 130.81278265, c4 = 261.6255653, c6 = 1046.5022612;

    double frac (double x) { return x - std::floor (x); }
    double noiseOf (juce::Random& r) { return 2.0 * r.nextDouble() - 1.0; }

    using PerSample = std::function<double (double, juce::Random&)>;
    using Generator = std::function<std::vector<float>()>;

    // seconds only states the length; g carries its own copy of the figure, so the two must be
    // changed together in each entry.
    Def def (const char* name, const char* folder, int type, std::vector<Setting> settings, double seconds, Generator g)
    {
        Def d;
        d.name = name;
        d.folder = folder;
        d.type = type;
        d.settings = std::move (settings);
        d.seconds = seconds;
        d.generate = std::move (g);
        return d;
    }

    std::vector<Setting> oneShot() { return { { "SmpLoopMode", 0 }, { "SmpStart", 0 } }; }

    std::vector<Setting> looped (float start, float end, float xfade)
    {
        return { { "SmpLoopMode", 1 }, { "SmpLoopStart", start }, { "SmpLoopEnd", end }, { "SmpXFade", xfade } };
    }

    std::vector<Setting> grains (float pos, float size, float density, float spray, float pitch, float scan)
    {
        return { { "GrPos", pos }, { "GrSize", size }, { "GrDensity", density },
                 { "GrSpray", spray }, { "GrPitch", pitch }, { "GrScan", scan } };
    }

    std::vector<Setting> spectral (float speed) { return { { "SpPos", 0 }, { "SpSpeed", speed } }; }

    /** A generator from a factory of fresh per-sample functions, so each call starts at 0. */
    Generator samples (double seconds, int seed, std::function<PerSample()> makePerSample)
    {
        // makePerSample runs again at each call, so phases, filters and previous values start from
        // their initial state. Sharing one PerSample would let a second render continue where the
        // first had stopped.
        return [=] { return renderSamples (seconds, makePerSample(), seed); };
    }

    /** One-pole low-pass step towards x at a cutoff in Hz. */
    double onePole (double& s, double x, double cutoffHz)
    {
        // The factor lies between 0 and 1 for a cutoff of 0 or more, so s moves towards x without
        // overshooting. At 400 Hz it is 1 - exp(-0.057), about 0.055.
        s += (x - s) * (1.0 - std::exp (-twoPi * cutoffHz / rateHz));
        return s;
    }

    struct Event { double start, hz; };

    /** Renders seconds of the sum of the events whose age lies in [0, window). */
    std::vector<float> renderEvents (double seconds, int seed, std::vector<Event> events, double window,
                                     std::function<double (double age, double hz)> voice,
                                     std::function<double (juce::Random&)> bed = {})
    {
        // The lambda copies the events and both functions, and scans the whole event list for each
        // sample: 264600 samples times 400 events in Rain Field. An event past its window is
        // skipped, so window has to be long enough for the voice to fade, as in Glass Cloud, where
        // exp(-3.0 * 1.6) leaves 0.8 percent.
        return renderSamples (seconds, [=] (double t, juce::Random& r) {
            auto value = bed ? bed (r) : 0.0;
            for (const auto& e : events)
            {
                const auto age = t - e.start;
                if (age >= 0.0 && age < window)
                    value += voice (age, e.hz);
            }
            return value;
        }, seed);
    }

    std::vector<float> sumVoices (std::vector<std::vector<float>> voices)
    {
        // The first voice fixes the length and longer ones are cut to it; front() requires at
        // least one voice. Nothing is scaled down, so the level grows with the number of voices.
        auto out = voices.front();
        for (size_t v = 1; v < voices.size(); ++v)
            for (size_t i = 0; i < out.size() && i < voices[v].size(); ++i)
                out[i] += voices[v][i];
        return out;
    }

    void addDrumsAndFx (std::vector<Def>& list)
    {
        list.push_back (def ("Kick 808", "Drums", 1, oneShot(), 1.2, samples (1.2, 1, [] {
            return PerSample ([phase = 0.0] (double t, juce::Random&) mutable {
                // The pitch changes with t, so the phase is summed step by step; sin(2 pi f(t) t)
                // would give another pitch curve. The sweep falls from 155 Hz towards 45 Hz.
                phase += (110.0 * std::exp (-30.0 * t) + 45.0) / rateHz;
                return std::exp (-2.6 * t) * std::sin (twoPi * phase) * std::min (2000.0 * t, 1.0);
            });
        })));
        list.push_back (def ("Snare Tight", "Drums", 1, oneShot(), 0.5, samples (0.5, 3, [] {
            return PerSample ([previous = 0.0] (double t, juce::Random& r) mutable {
                const auto n = noiseOf (r);
                const auto d = n - previous;
                previous = n;
                return std::sin (twoPi * 190.0 * t) * std::exp (-30.0 * t) + 0.7 * d * std::exp (-16.0 * t);
            });
        })));
        list.push_back (def ("Clap", "Drums", 1, oneShot(), 0.6, samples (0.6, 5, [] {
            BandPass bp;
            bp.setBandPass (1200.0, 1.2);
            return PerSample ([bp] (double t, juce::Random& r) mutable {
                auto envelope = std::exp (-9.0 * t);
                // Three bursts, 11 and 12 ms apart, each fall to 12 to 14 percent before the next.
                // A burst still to come must be skipped: at t = 0 the one at 0.023 would add 1.5 *
                // exp(4.14), about 94.
                for (auto burst : { 0.0, 0.011, 0.023 })
                    if (burst <= t)
                        envelope += 1.5 * std::exp (-180.0 * (t - burst));
                return bp.process (noiseOf (r)) * envelope;
            });
        })));
        list.push_back (def ("Hat Closed", "Drums", 1, oneShot(), 0.25, samples (0.25, 7, [] {
            return PerSample ([previous = 0.0] (double t, juce::Random& r) mutable {
                const auto n = noiseOf (r);
                const auto d = n - previous;
                previous = n;
                return d * std::exp (-55.0 * t);
            });
        })));
        list.push_back (def ("Sub Drop", "FX", 1, oneShot(), 1.8, samples (1.8, 1, [] {
            return PerSample ([phase = 0.0] (double t, juce::Random&) mutable {
                phase += (80.0 * std::exp (-1.6 * t) + 30.0) / rateHz;
                // The last factor fades out from 1.55 s to the end at 1.8 s. The 1.8 repeats the
                // length given above, so a new length has to be entered here too.
                return std::sin (twoPi * phase) * std::min (300.0 * t, 1.0) * std::min (4.0 * (1.8 - t), 1.0);
            });
        })));
        list.push_back (def ("Noise Riser", "FX", 1, oneShot(), 3.0, samples (3.0, 9, [] {
            return PerSample ([bp = BandPass()] (double t, juce::Random& r) mutable {
                // The centre rises exponentially from 200 Hz to 8000 Hz, equal musical steps in
                // equal times: 1265 Hz at 1.5 s. The coefficients change on each sample while the
                // filter keeps its history.
                bp.setBandPass (200.0 * std::pow (40.0, t / 3.0), 3.0);
                return bp.process (noiseOf (r)) * (0.85 * t / 3.0 + 0.15) * 2.5;
            });
        })));
    }

    void addVoicesAndSynths (std::vector<Def>& list)
    {
        list.push_back (def ("Vocal Ah", "Voices", 1, looped (0.35f, 0.9f, 0.35f), 2.5, [] {
            return renderVoice (2.5, c4, [] (double) { return 0.0; }, 0.012, 11, 0.04);
        }));
        list.push_back (def ("Choir Oo", "Voices", 1, looped (0.3f, 0.92f, 0.4f), 3.0, [] {
            std::vector<std::vector<float>> voices;
            // a - 1.5 spreads the voices evenly around c4, by -9, -3, 3 and 9 cents. Seeds 20 to
            // 23 give each voice its own breath noise.
            for (int a = 0; a < 4; ++a)
                voices.push_back (renderVoice (3.0, c4 * std::pow (2.0, (a - 1.5) * 0.06 / 12.0),
                                               [] (double) { return 3.6; }, 0.008, a + 20, 0.08));
            return sumVoices (std::move (voices));
        }));
        list.push_back (def ("Analog Brass", "Synth", 1, looped (0.4f, 0.9f, 0.3f), 2.0, samples (2.0, 1, [] {
            return PerSample ([s = 0.0] (double t, juce::Random&) mutable {
                const auto saw = bandlimitedSaw (frac (c4 * t), c4);
                const auto cutoff = (1.0 - std::exp (-6.0 * t)) * 3500.0 * (0.3 * std::exp (-2.0 * t) + 0.7) + 400.0;
                return onePole (s, saw, cutoff) * std::min (20.0 * t, 1.0);
            });
        })));
        list.push_back (def ("Vinyl Crackle", "Texture", 1, looped (0.0f, 1.0f, 0.2f), 4.0, samples (4.0, 13, [] {
            return PerSample ([h = 0.0] (double, juce::Random& r) mutable {
                h += (noiseOf (r) - h) * 0.05;
                // A chance of 0.0006 per sample means about 26 clicks a second at 44100 Hz.
                const auto click = r.nextDouble() < 0.0006 ? noiseOf (r) * 0.9 : 0.0;
                return 0.4 * h + click;
            });
        })));
    }

    void addGranular (std::vector<Def>& list)
    {
        list.push_back (def ("Glass Cloud", "Texture", 3, grains (0.3f, 0.12f, 40, 0.4f, 0, 0.3f), 6.0, [] {
            juce::Random r (17);
            std::vector<Event> events;
            for (int i = 0; i < 60; ++i)
            {
                // One draw per statement fixes the order in which the seeded generator is read;
                // inside a single expression the order of operands is not fixed, and the cloud
                // could differ between builds.
                const auto start = r.nextDouble() * 5.5;
                const auto multiplier = r.nextBool() ? 2.0 : 4.0;
                const auto a = r.nextInt (5);
                const auto b = r.nextInt (2);
                events.push_back ({ start, c4 * std::pow (2.0, (4 * a + 7 * b) / 12.0) * multiplier });
            }
            return renderEvents (6.0, 1, std::move (events), 1.6, [] (double d, double f) {
                return std::sin (twoPi * f * d) * std::exp (-3.0 * d) * 0.25;
            });
        }));
        list.push_back (def ("Vocal Pad", "Voices", 3, grains (0.2f, 0.2f, 25, 0.2f, 0, 0.15f), 6.0, [] {
            return renderVoice (6.0, c4, [] (double t) { return t / 6.0 * 3.99; }, 0.01, 31, 0.06);
        }));
        list.push_back (def ("Rain Field", "Texture", 3, grains (0.5f, 0.05f, 80, 0.8f, 3, 0), 6.0, [] {
            juce::Random r (41);
            std::vector<Event> events;
            for (int i = 0; i < 400; ++i)
            {
                const auto start = r.nextDouble() * 6.0;
                events.push_back ({ start, r.nextDouble() * 3500.0 + 1500.0 });
            }
            auto bed = [b = 0.0] (juce::Random& rng) mutable {
                b += (noiseOf (rng) - b) * 0.08;
                return 0.3 * b;
            };
            return renderEvents (6.0, 43, std::move (events), 0.03, [] (double d, double f) {
                // The squared age makes the drop chirp upwards: its momentary frequency is f * (1
                // + 40 d), 2.2 times f at the window's end of 0.03 s.
                return std::sin (twoPi * f * d * (1.0 + 20.0 * d)) * std::exp (-160.0 * d) * 0.4;
            }, bed);
        }));
        list.push_back (def ("Metal Drone", "Texture", 3, grains (0.4f, 0.3f, 20, 0.3f, 0, 0.1f), 6.0, samples (6.0, 1, [] {
            return PerSample ([] (double t, juce::Random&) {
                static constexpr double ratios[] = { 1, 1.007, 2.41, 3.83, 5.97, 6.02 };
                double sum = 0.0;
                // Close ratios beat against each other: 1 and 1.007 differ by 0.92 Hz at c3, 5.97
                // and 6.02 by 6.5 Hz. Adding k to the phase keeps the partials from starting in
                // step.
                for (int k = 0; k < 6; ++k)
                    sum += std::sin (ratios[k] * twoPi * c3 * t + k) / (1.0 + 0.6 * k);
                return sum * 0.35 * std::min (2.0 * t, 1.0);
            });
        })));
        list.push_back (def ("Wind Chimes", "Texture", 3, grains (0.3f, 0.15f, 30, 0.6f, 0, 0.2f), 6.0, [] {
            static constexpr int steps[] = { 0, 2, 4, 7, 9, 12, 14, 16 };
            juce::Random r (53);
            std::vector<Event> events;
            for (int i = 0; i < 24; ++i)
            {
                const auto start = r.nextDouble() * 5.0;
                events.push_back ({ start, c6 * std::pow (2.0, steps[r.nextInt (8)] / 12.0) });
            }
            return renderEvents (6.0, 1, std::move (events), 2.5, [] (double d, double f) {
                return (0.4 * std::sin (twoPi * 2.76 * f * d) + std::sin (twoPi * f * d)) * std::exp (-1.8 * d) * 0.25;
            });
        }));
        list.push_back (def ("Sine Sweep", "Synth", 3, grains (0.1f, 0.08f, 50, 0.1f, 0, 0.5f), 6.0, samples (6.0, 1, [] {
            return PerSample ([phase = 0.0] (double t, juce::Random&) mutable {
                phase += 100.0 * std::pow (20.0, t / 6.0) / rateHz;
                return 0.8 * std::sin (twoPi * phase);
            });
        })));
        list.push_back (def ("Choir Cloud", "Voices", 3, grains (0.3f, 0.25f, 35, 0.5f, 0.2f, 0.1f), 6.0, [] {
            static constexpr int semis[] = { 0, 3, 7, 12 };
            std::vector<std::vector<float>> voices;
            // Voice i starts at vowel i and moves on by half a vowel per second. fmod wraps it, so
            // voice 3 reaches 4 at 2 s and jumps back to vowel 0.
            for (int i = 0; i < 4; ++i)
                voices.push_back (renderVoice (6.0, c4 * std::pow (2.0, semis[i] / 12.0),
                                               [i] (double t) { return std::fmod (i + 0.5 * t, 4.0); }, 0.01, i + 60, 0.07));
            return sumVoices (std::move (voices));
        }));
        list.push_back (def ("Granite", "Texture", 3, grains (0.5f, 0.03f, 120, 1, 7, 0), 5.0, samples (5.0, 71, [] {
            return PerSample ([] (double t, juce::Random& r) {
                const auto u = r.nextDouble();
                const auto f = c4 * std::pow (2.0, std::floor (6.0 * std::sin (3.1 * t)) / 12.0);
                return 0.4 * std::sin (twoPi * f * t) * (0.5 * std::sin (13.0 * t) + 0.5) + 0.25 * (2.0 * u - 1.0);
            });
        })));
    }

    void addSpectral (std::vector<Def>& list)
    {
        list.push_back (def ("Formant Sweep", "Voices", 4, spectral (0.5f), 5.0, [] {
            return renderVoice (5.0, c4, [] (double t) { return 2.0 + 1.99 * std::sin (1.3 * t); }, 0.0, 81, 0.02);
        }));
        list.push_back (def ("Harmonic Bloom", "Synth", 4, spectral (1.0f), 5.0, samples (5.0, 1, [] {
            return PerSample ([] (double t, juce::Random&) {
                double sum = 0.0;
                for (int k = 1; k <= 24; ++k)
                {
                    // Partial k stays silent until 0.15 k seconds and then rises over 0.5 s, so
                    // the 24th starts at 3.6 s and is full at 4.1 s, before the end at 5 s.
                    const auto g = juce::jlimit (0.0, 1.0, 2.0 * (t - 0.15 * k));
                    if (g > 0.0 && k * c4 < 18000.0)
                        sum += g * std::sin (twoPi * k * c4 * t) / k;
                }
                return sum * 0.6;
            });
        })));
        list.push_back (def ("Bell Spectrum", "Texture", 4, spectral (0.3f), 5.0, samples (5.0, 1, [] {
            return PerSample ([] (double t, juce::Random&) {
                static constexpr double ratios[] = { 1, 2, 2.76, 4.07, 5.4, 8.93 };
                static constexpr double taus[] = { 4, 3, 2.2, 1.5, 1, 0.6 };
                double sum = 0.0;
                for (int k = 0; k < 6; ++k)
                    sum += std::exp (-t / taus[k]) * std::sin (ratios[k] * twoPi * c4 * t) / (1.0 + 0.4 * k);
                return sum * 0.5 * std::min (800.0 * t, 1.0);
            });
        })));
        list.push_back (def ("Noise Tilt", "Texture", 4, spectral (1.0f), 5.0, samples (5.0, 91, [] {
            return PerSample ([bp = BandPass()] (double t, juce::Random& r) mutable {
                // The cosine takes the exponent from 0 to 1 and back, so the centre climbs from
                // 150 Hz to 12000 Hz at about 2.5 s and has returned by about 5 s, the length of
                // the sample.
                bp.setBandPass (150.0 * std::pow (80.0, 0.5 - 0.5 * std::cos (1.25 * t)), 1.5);
                return bp.process (noiseOf (r)) * 1.6;
            });
        })));
        list.push_back (def ("Organ Morph", "Synth", 4, spectral (0.5f), 5.0, samples (5.0, 1, [] {
            return PerSample ([] (double t, juce::Random&) {
                static constexpr double harmonics[] = { 1, 2, 3, 4, 6, 8, 10 };
                double sum = 0.0;
                for (int k = 0; k < 7; ++k)
                    if (harmonics[k] * c4 < 18000.0)
                        sum += (0.5 * std::sin (0.9 * t + 0.9 * k) + 0.5) * std::sin (twoPi * harmonics[k] * c4 * t) / (1.0 + 0.3 * k);
                return sum * 0.35;
            });
        })));
        list.push_back (def ("Talking Synth", "Voices", 4, spectral (1.0f), 5.0, [] {
            return renderVoice (5.0, c4, [] (double t) {
                static constexpr int seq[] = { 0, 1, 2, 3, 0, 2, 1, 3, 0, 1 };
                const auto x = 2.0 * t;
                const auto j = std::min ((int) x, 9);
                const auto next = std::min (j + 1, 9);
                // The vowel holds for 70 percent of its half-second step and then glides to the
                // next. At t = 0.45, x is 0.9 and j is 0, so glide is 0.2 * 3.3 = 0.66 and the
                // position is 0.66, between vowels 0 and 1.
                const auto glide = juce::jlimit (0.0, 1.0, (x - j - 0.7) * 3.3);
                return seq[j] + (seq[next] - seq[j]) * glide;
            }, 0.0, 97, 0.01);
        }));
        list.push_back (def ("Resonant Sweep", "Synth", 4, spectral (0.7f), 5.0, samples (5.0, 1, [] {
            return PerSample ([bp = BandPass()] (double t, juce::Random&) mutable {
                bp.setBandPass (300.0 * std::pow (20.0, 0.5 - 0.5 * std::cos (1.25 * t)), 8.0);
                const auto saw = bandlimitedSaw (frac (c3 * t), c3);
                return bp.process (saw) * 1.2 + 0.35 * saw;
            });
        })));
        list.push_back (def ("Spectral Pad", "Synth", 4, spectral (0.25f), 6.0, samples (6.0, 1, [] {
            return PerSample ([s = 0.0] (double t, juce::Random&) mutable {
                double sum = 0.0;
                for (auto d : { -0.13, 0.0, 0.12 })
                {
                    const auto f = c4 * std::pow (2.0, d / 12.0);
                    sum += bandlimitedSaw (frac (f * t), f);
                }
                const auto cutoff = (0.5 - 0.5 * std::cos (0.9 * t)) * 3000.0 + 500.0;
                return 0.4 * onePole (s, sum, cutoff) * std::min (1.5 * t, 1.0);
            });
        })));
    }
}

//==============================================================================
void BandPass::setBandPass (double frequencyHz, double q) noexcept
{
    // The upper limit is 0.45 times the sample rate, which keeps w below pi, where the sine would
    // fall to zero and the filter lose its band.
    const auto w = twoPi * juce::jlimit (20.0, 19845.0, frequencyHz) / rateHz;
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto a0 = 1.0 + alpha;
    // Scaling by a0 gives a gain of 1 at the centre. The middle input coefficient of this
    // band-pass is 0, which is why process has no x1 term. The history is left alone, so the
    // centre can move between samples.
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos (w) / a0;
    a2 = (1.0 - alpha) / a0;
}

double BandPass::process (double x) noexcept
{
    const auto y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value has to move first; otherwise x2 and y2 would take the new sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

const double formantTable[5][3] = {
    { 800, 1150, 2900 }, { 400, 1700, 2600 }, { 300, 2200, 3000 }, { 450, 800, 2830 }, { 325, 700, 2530 }
};

std::array<double, 3> formantsAt (double vowelPosition) noexcept
{
    // The limit of 3.999 keeps r at 3 or less, so row r + 1 exists. Position 1.5 blends rows 1 and
    // 2 into 350, 1950 and 2800 Hz.
    const auto v = juce::jlimit (0.0, 3.999, vowelPosition);
    const auto r = (int) std::floor (v);
    const auto fraction = v - r;
    std::array<double, 3> f {};
    for (int k = 0; k < 3; ++k)
        f[(size_t) k] = formantTable[r][k] + (formantTable[r + 1][k] - formantTable[r][k]) * fraction;
    return f;
}

double bandlimitedSaw (double phase01, double frequencyHz) noexcept
{
    // Partials stop near 16000 Hz to stay under half the sample rate: 16 of them at 1000 Hz, while
    // c4 would allow 61 and gets the cap of 40. Above 16000 Hz one is kept.
    const auto partials = juce::jlimit (1, 40, (int) (16000.0 / std::max (frequencyHz, 20.0)));
    // The plain sum peaks near 1.85, so 0.55 brings the saw to about 1.
    return 0.55 * harmonicSawSum (phase01, partials);
}

std::vector<float> renderSamples (double seconds, const std::function<double (double, juce::Random&)>& perSample, int seed)
{
    std::vector<float> out (seconds > 0.0 ? (size_t) (seconds * rateHz) : 0);
    juce::Random random ((juce::int64) seed);
    // perSample may keep state between calls, so it is called once per sample in time order. Time
    // comes from the index, which adds up no rounding error.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) perSample ((double) i / rateHz, random);
    return out;
}

std::vector<float> renderVoice (double seconds, double frequencyHz, const std::function<double (double)>& vowel,
                                double vibratoDepth, int seed, double noise)
{
    static constexpr double qs[] = { 6.0, 8.0, 10.0 };
    std::vector<float> out (seconds > 0.0 ? (size_t) (seconds * rateHz) : 0);
    juce::Random random ((juce::int64) seed);
    BandPass filters[3];
    double phase = 0.0;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = (double) i / rateHz;
        // Vibrato at 5.2 Hz fades in over 0.67 s. With a depth of 0.012 at c4 the pitch swings
        // about 3.1 Hz either way.
        const auto w = frequencyHz * (1.0 + std::sin (twoPi * 5.2 * t) * vibratoDepth * std::min (1.5 * t, 1.0));
        phase = frac (phase + w / rateHz);
        const auto v = vowel (t);

        // Formants move at a control rate; 32 samples is well below what an ear follows.
        if (i % 32 == 0)
        {
            // i = 0 takes this branch, so the filters have their coefficients before the first
            // process call.
            const auto formants = formantsAt (v);
            for (int k = 0; k < 3; ++k)
                filters[k].setBandPass (formants[(size_t) k], qs[k]);
        }

        const auto source = bandlimitedSaw (phase, w) + noiseOf (random) * noise;
        const auto f0 = filters[0].process (source);
        const auto f1 = filters[1].process (source);
        const auto f2 = filters[2].process (source);
        out[i] = (float) ((f0 + 0.6 * f1 + 0.3 * f2) * std::min (8.0 * t, 1.0));
    }
    return out;
}

const std::vector<Def>& tonalLibrary()
{
    // Built by the first call and kept until the program ends, so the reference stays valid; C++
    // makes this initialization thread-safe. The order of the four calls is the order of the list.
    static const std::vector<Def> list = [] {
        std::vector<Def> l;
        addDrumsAndFx (l);
        addVoicesAndSynths (l);
        addGranular (l);
        addSpectral (l);
        return l;
    }();
    return list;
}
}
