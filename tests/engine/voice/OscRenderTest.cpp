#include "OscTestRig.h"
#include "VoiceModulationAccess.h"
#include "VoiceFiltersAccess.h"

#include "engine/tables/BuiltinTables.h"
#include "engine/tables/WarpModes.h"
#include "support/AllocationCounter.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace oscRenderTest
{

using namespace OscTest;

namespace
{
    std::vector<float> renderMono (Rig& rig, int n, int i = 0)
    {
        std::vector<float> out ((size_t) n);
        rig.render (n, [&] (int k, float l, float r) { out[(size_t) k] = 0.5f * (l + r); }, i);
        return out;
    }

    /** Rising zero crossings per second over a run of samples. */
    double frequencyOf (const std::vector<float>& x, size_t from)
    {
        return SignalMeasures::zeroCrossingFrequency (x, from, rate);
    }
}

TEST (OscRender, EveryWarpAtEveryAmountStaysFiniteAndBounded)
{
    Rig rig;
    VoiceModulationAccess::glidePitch (rig.voice->modulation) = 57.0f;
    rig.engine.oversampling = 2;
    auto& o = rig.osc();
    set (o.uniVoices, 3.0f);
    set (o.uniWarp1, 1.0f);
    set (o.uniWarp2, 1.0f);

    float loudest = 0.0f;
    int loudestMode = -1;
    for (int slot = 0; slot < 2; ++slot)
    {
        for (int mode = 0; mode < WarpMode::count; ++mode)
        {
            for (const auto amount : { 0.0f, 0.5f, 1.0f })
            {
                set (slot == 0 ? o.warp1Mode : o.warp2Mode, (float) mode);
                set (slot == 0 ? o.warp1Amt : o.warp2Amt, amount);
                // The other slot holds a phase bend, so both slots' paths meet.
                set (slot == 0 ? o.warp2Mode : o.warp1Mode, 3.0f);
                set (slot == 0 ? o.warp2Amt : o.warp1Amt, 0.5f);
                rig.setup();
                rig.restart();

                float peak = 0.0f;
                bool finite = true;
                rig.render (1024, [&] (int k, float l, float r)
                {
                    finite = finite && std::isfinite (l) && std::isfinite (r);
                    peak = juce::jmax (peak, std::abs (l), std::abs (r));

                    // Every warp source moves: the other oscillators, noise, sub and filters.
                    const auto x = std::sin (0.013f * (float) k);
                    rig.voice->oscBank.oscillator (1).lastOutput = x;
                    rig.voice->oscBank.oscillator (2).lastOutput = -x;
                    rig.voice->noiseOutput = (k * 7919 % 13) / 6.0f - 1.0f;
                    rig.voice->mixer.subOutput = x * x;
                    VoiceFiltersAccess::outputs (rig.voice->filters) = { 0.5f * x, -0.5f };
                });

                ASSERT_TRUE (finite) << "mode " << mode << " amount " << amount << " slot " << slot + 1;
                EXPECT_LT (peak, 6.0f) << "mode " << mode << " amount " << amount << " slot " << slot + 1;
                if (peak > loudest)
                {
                    loudest = peak;
                    loudestMode = mode;
                }
            }
        }
    }
    RecordProperty ("loudestMode", loudestMode);
}

TEST (OscRender, PrimingStartsEveryRateWithoutATransient)
{
    // A fresh sine note at 1, 2, 4 and 8 times the rate: with the phases moved ahead by the
    // chain's delay and the rings filled as if the oscillator had been running, the output
    // is the plain sine from its first sample, ahead by what the last sub-samples add. A
    // shaper at amount 0 delays by half a sub-sample, which the unwarped rings do not hold:
    // a sixteenth of a sample at the start.
    struct Case { int engineFactor; int warp; double leadSamples; float tolerance; };
    const Case cases[] = { { 1, 0, 0.0, 0.002f }, { 2, 0, 0.5, 0.002f }, { 4, 0, 0.75, 0.002f },
                           { 4, 28, 0.875 - 0.0625, 0.008f } };

    for (const auto& c : cases)
    {
        Rig rig;
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = 81.0f;  // 880 Hz, where a misplaced ring would show
        rig.engine.userTables[0] = rig.sine.get();
        rig.engine.oversampling = c.engineFactor;
        set (rig.osc().warp1Mode, (float) c.warp);
        const auto& s = rig.setup();
        rig.restart();
        const auto x = renderMono (rig, 256);

        float worst = 0.0f;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const auto expected = std::sin (2.0 * juce::MathConstants<double>::pi * ((double) i + c.leadSamples) * s.increment[0]);
            worst = juce::jmax (worst, std::abs (x[i] - (float) expected));
        }
        EXPECT_LT (worst, c.tolerance) << "factor " << c.engineFactor << " warp " << c.warp;
    }
}

TEST (OscRender, PrimedNoteMatchesAnOscillatorThatRanBefore)
{
    // A fresh note's rings are filled with the waveform it would have made before its first
    // sample: its first block must be what an oscillator that started 128 samples earlier at
    // the matching phases makes over the same stretch. At twice the rate the ring holds the
    // very sub-samples the running oscillator fed it (float rounding apart); at four times
    // the later ring holds the waveform where the running one holds the first stage's output,
    // which differs by that filter's ripple. One voice (its histories) and unison (its rings),
    // on a frame and cross-fading, low and high notes.
    const auto twoFrames = makeSawToSineTable();
    struct Case { int factor, voices; float pitch, position, tolerance; };
    const Case cases[] = {
        { 2, 1, 45.0f, 0.0f, 3.0e-6f }, { 2, 1, 81.0f, 0.6667f, 3.0e-6f }, { 2, 1, 100.0f, 0.3f, 3.0e-6f },
        { 2, 5, 57.0f, 0.3f, 3.0e-6f }, { 4, 1, 69.0f, 0.3f, 1.0e-3f },     { 4, 3, 33.0f, 0.0f, 1.0e-3f },
    };
    constexpr int before = 128, length = 64;

    for (const auto& c : cases)
    {
        Rig fresh, running;
        for (auto* rig : { &fresh, &running })
        {
            rig->engine.userTables[0] = twoFrames.get();
            rig->engine.oversampling = c.factor;
            VoiceModulationAccess::glidePitch (rig->voice->modulation) = c.pitch;
            set (rig->osc().pos, c.position);
            set (rig->osc().uniVoices, (float) c.voices);
            set (rig->osc().uniStack, 1.0f); // no bass filter, whose integrators a fresh note clears
            rig->setup();
            rig->restart();
        }
        const auto& s = fresh.setup();
        for (size_t k = 0; k < (size_t) c.voices; ++k)
        {
            const auto p = 0.61 + 0.17 * (double) k;
            fresh.voice->oscBank.oscillator (0).phase[k] = p - std::floor (p);
            const auto q = p - before * s.increment[k];
            running.voice->oscBank.oscillator (0).phase[k] = q - std::floor (q);
        }

        std::array<float, SynthVoice::maxSubBlock> l, r, m;
        for (int done = 0; done < before; done += SynthVoice::maxSubBlock)
            running.voice->oscBank.renderOscillatorBlock (0, running.setup(), SynthVoice::maxSubBlock, l.data(), r.data(), m.data());

        float worst = 0.0f, peak = 0.0f;
        for (int done = 0; done < length; done += SynthVoice::maxSubBlock)
        {
            std::array<float, SynthVoice::maxSubBlock> fl, fr, fm;
            fresh.voice->oscBank.renderOscillatorBlock (0, fresh.setup(), SynthVoice::maxSubBlock, fl.data(), fr.data(), fm.data());
            running.voice->oscBank.renderOscillatorBlock (0, running.setup(), SynthVoice::maxSubBlock, l.data(), r.data(), m.data());
            for (size_t i = 0; i < l.size(); ++i)
            {
                peak = juce::jmax (peak, std::abs (l[i]));
                worst = juce::jmax (worst, std::abs (fl[i] - l[i]), std::abs (fr[i] - r[i]), std::abs (fm[i] - m[i]));
            }
        }
        EXPECT_GT (peak, 0.1f);
        EXPECT_LT (worst, c.tolerance) << "factor " << c.factor << ", voices " << c.voices << ", pitch " << c.pitch;
    }
}

TEST (OscRender, AStageFirstUsedMidNoteStartsAsTheNoteStartLeftIt)
{
    // A held note whose quality or shaper warp raises its oversampling brings decimator
    // stages into use that it has not run yet. They must start from what the note start gave
    // them, not from what an earlier note on the same voice left there: a voice that played a
    // loud eight-times note first renders the same samples as a fresh one. The table once as
    // the oscillator's own and once as a factory choice (whose single voice primes those
    // stages only when they are first run). Quality is the engine's factor; a shaper doubles
    // it. One voice (its histories) and unison (its rings), through the block and the
    // sample-by-sample renders.
    struct Case { int quality, laterQuality, laterWarp, voices; };
    const Case cases[] = {
        { 1, 2, WarpMode::off, 1 },  { 2, 4, WarpMode::off, 1 },  { 1, 4, WarpMode::off, 3 },
        { 2, 2, WarpMode::tube, 1 }, { 1, 1, WarpMode::tube, 5 }, { 4, 4, WarpMode::tube, 2 },
        { 1, 4, WarpMode::tube, 1 }, { 1, 4, WarpMode::off, 1 },
    };
    const auto factory = BuiltinTables::getShared();
    constexpr int factoryIndex = 7; // "Vowels": the position moves through frames of its own
    const auto& table = factory->getTable (factoryIndex);

    const auto renderRun = [] (Rig& rig, int n, std::vector<float>& out)
    {
        std::array<float, SynthVoice::maxSubBlock> l, r, m;
        for (int done = 0; done < n; done += SynthVoice::maxSubBlock)
        {
            const auto& s = rig.setup();
            if (rig.voice->oscBank.oscillatorRendersAsBlock (0, s))
                rig.voice->oscBank.renderOscillatorBlock (0, s, SynthVoice::maxSubBlock, l.data(), r.data(), m.data());
            else
                for (size_t i = 0; i < l.size(); ++i)
                    rig.voice->oscBank.renderOscillatorSample (0, s, 0.0f, l[i], r[i]);
            for (size_t i = 0; i < l.size(); ++i)
            {
                out.push_back (l[i]);
                out.push_back (r[i]);
            }
        }
    };

    for (const auto& c : cases)
    {
        // The reference, a fresh voice playing the table as its own; then voices that played
        // before, on the table as their own and as the factory choice.
        std::array<Rig, 3> rigs;
        std::array<std::vector<float>, 3> out;
        for (size_t v = 0; v < rigs.size(); ++v)
        {
            auto& rig = rigs[v];
            rig.engine.builtinTables = factory.get();

            if (v > 0)
            {
                // The earlier note, at eight times the rate, unison and a warp: every stage
                // and history holds its frames.
                std::vector<float> scrap;
                rig.engine.oversampling = 4;
                set (rig.osc().warp1Mode, (float) WarpMode::tube);
                set (rig.osc().warp1Amt, 0.8f);
                set (rig.osc().uniVoices, 4.0f);
                VoiceModulationAccess::glidePitch (rig.voice->modulation) = 93.0f;
                rig.setup();
                rig.restart();
                renderRun (rig, 256, scrap);
            }

            rig.engine.userTables[0] = &table;
            set (rig.osc().table, v == 2 ? (float) factoryIndex : (float) numFactoryWavetables);
            rig.engine.oversampling = c.quality;
            VoiceModulationAccess::glidePitch (rig.voice->modulation) = 64.0f;
            set (rig.osc().warp1Mode, (float) WarpMode::off);
            set (rig.osc().warp1Amt, 0.3f);
            set (rig.osc().pos, 0.4f);
            set (rig.osc().uniVoices, (float) c.voices);
            rig.setup();
            rig.restart();
            renderRun (rig, 96, out[v]);

            rig.engine.oversampling = c.laterQuality;
            set (rig.osc().warp1Mode, (float) c.laterWarp);
            renderRun (rig, 256, out[v]);
        }

        const auto caseName = "quality " + std::to_string (c.quality) + " to " + std::to_string (c.laterQuality) + ", warp "
                            + std::to_string (c.laterWarp) + ", voices " + std::to_string (c.voices);
        float peak = 0.0f;
        for (const auto x : out[0])
            peak = juce::jmax (peak, std::abs (x));
        EXPECT_GT (peak, 0.1f) << caseName;

        for (size_t v = 1; v < rigs.size(); ++v)
        {
            ASSERT_EQ (out[v].size(), out[0].size());
            size_t firstDifference = 0;
            while (firstDifference < out[0].size() && out[v][firstDifference] == out[0][firstDifference])
                ++firstDifference;
            EXPECT_EQ (firstDifference, out[0].size()) << caseName << (v == 2 ? ", factory table" : ", own table")
                                                      << ": the voices part at sample " << firstDifference / 2;
        }
    }
}

TEST (OscRender, PlainStackMatchesDirectTableReads)
{
    Rig rig;
    auto& o = rig.osc();
    set (o.uniVoices, 3.0f);
    set (o.uniStack, 1.0f);   // no bass filter: every voice reaches the sides
    set (o.pan, -0.3f);
    const auto& s = rig.setup();
    rig.restart();
    rig.voice->oscBank.oscillator (0).phase = { 0.0, 0.25, 0.6 };

    std::array<double, 3> phase { 0.0, 0.25, 0.6 };
    rig.render (300, [&] (int, float l, float r)
    {
        float el = 0.0f, er = 0.0f, em = 0.0f;
        for (size_t k = 0; k < 3; ++k)
        {
            const auto v = rig.saw->sample (0.0f, s.mipLevel[k], phase[k]);
            el += s.gainLeft[k] * v;
            er += s.gainRight[k] * v;
            em += s.gainMono[k] * v;
            phase[k] += s.increment[k];
            phase[k] -= std::floor (phase[k]);
        }
        EXPECT_NEAR (l, el, 1.0e-4f);
        EXPECT_NEAR (r, er, 1.0e-4f);
        EXPECT_NEAR (rig.voice->oscBank.oscillator (0).lastOutput, em, 1.0e-4f);
    });
}

TEST (OscRender, PlainStacksInLanesMatchDirectTableReads)
{
    // Stacks of four or more voices render eight at a time in vector lanes: a part-filled and
    // a full group of lanes, two groups, on one frame and between two, with a spread table
    // position (every voice between its own frames); a low note on the largest level and a
    // high one whose runs of eight sub-samples often hold a point at a level's ends. Each
    // output sample against the voices read one by one from the table, within -100 dB of the
    // peak.
    struct Case
    {
        int voices;
        float position, spreadPosition;
        float pitch = 69.0f;
    };
    const Case cases[] = { { 5, 0.0f, 0.0f }, { 8, 0.45f, 0.0f }, { 13, 1.0f, 0.0f }, { 16, 0.45f, 0.0f }, { 16, 0.3f, 0.6f },
                           { 16, 0.45f, 0.0f, 21.0f }, { 12, 0.45f, 0.0f, 105.0f } };

    std::vector<std::vector<float>> frames (3, std::vector<float> (Wavetable::frameSize));
    for (size_t f = 0; f < frames.size(); ++f)
        for (size_t j = 0; j < frames[f].size(); ++j)
        {
            const auto ph = (double) j / (double) Wavetable::frameSize;
            frames[f][j] = (float) ((1.0 - 0.4 * (double) f) * (1.0 - 2.0 * ph) + 0.3 * (double) f * std::sin (6.0 * juce::MathConstants<double>::pi * ph));
        }
    const Wavetable table ("three", frames, false);

    for (const auto& c : cases)
    {
        Rig rig;
        rig.engine.userTables[0] = &table;
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = c.pitch;
        auto& o = rig.osc();
        set (o.uniVoices, (float) c.voices);
        set (o.uniStack, 1.0f); // no bass filter: every voice reaches the sides
        set (o.pos, c.position);
        set (o.uniWTPos, c.spreadPosition);
        const auto& s = rig.setup();
        rig.restart();
        ASSERT_TRUE (rig.voice->oscBank.oscillatorRendersAsBlock (0, s));

        std::array<double, OscRenderSettings::maxUnison> phase {};
        for (size_t k = 0; k < (size_t) c.voices; ++k)
            rig.voice->oscBank.oscillator (0).phase[k] = phase[k] = 0.137 * (double) k - std::floor (0.137 * (double) k);

        std::array<float, SynthVoice::maxSubBlock> left, right, mono;
        double worst = 0.0, peak = 0.0;
        for (int block = 0; block < 40; ++block)
        {
            const auto& settings = rig.setup();
            rig.voice->oscBank.renderOscillatorBlock (0, settings, SynthVoice::maxSubBlock, left.data(), right.data(), mono.data());
            for (int i = 0; i < SynthVoice::maxSubBlock; ++i)
            {
                double el = 0.0, er = 0.0;
                for (size_t k = 0; k < (size_t) c.voices; ++k)
                {
                    const auto at = settings.spreadPos ? juce::jlimit (0.0f, 1.0f, c.position + settings.posOffset[k]) : c.position;
                    const auto v = (double) table.sample (at, settings.mipLevel[k], phase[k]);
                    el += (double) settings.gainLeft[k] * v;
                    er += (double) settings.gainRight[k] * v;
                    phase[k] += settings.increment[k];
                    phase[k] -= std::floor (phase[k]);
                }
                peak = juce::jmax (peak, std::abs (el), std::abs (er));
                worst = juce::jmax (worst, std::abs (el - (double) left[(size_t) i]), std::abs (er - (double) right[(size_t) i]));
            }
        }
        EXPECT_GT (peak, 0.5) << c.voices << " voices";
        EXPECT_LT (worst, 1.0e-5 * peak) << c.voices << " voices at position " << c.position << ", spread " << c.spreadPosition
                                         << ", pitch " << c.pitch;
    }
}

TEST (OscRender, BassFilterKeepsTheMonoSumAndThePowerOfTheLows)
{
    Rig rig;
    rig.engine.userTables[0] = rig.sine.get();
    auto& o = rig.osc();
    set (o.uniVoices, 2.0f);
    set (o.uniDetune, 1.0f);
    set (o.uniBlend, 1.0f);
    set (o.uniWidth, 0.0f);
    const auto& s = rig.setup();
    ASSERT_TRUE (s.bassFilter);
    rig.restart();

    // A sine lies below the cut-off: the sides lose the detuned voice and keep the centre
    // voice, lifted so the power of the two is kept; the mono sum is never filtered.
    double monoError = 0.0, sideEnergy = 0.0, plainEnergy = 0.0;
    std::array<double, 2> phase {};
    rig.render (48000, [&] (int k, float l, float)
    {
        float plainLeft = 0.0f, plainMono = 0.0f;
        for (size_t v = 0; v < 2; ++v)
        {
            const auto x = rig.sine->sample (0.0f, s.mipLevel[v], phase[v]);
            plainLeft += s.gainLeft[v] * x;
            plainMono += s.gainMono[v] * x;
            phase[v] += s.increment[v];
            phase[v] -= std::floor (phase[v]);
        }
        monoError = juce::jmax (monoError, (double) std::abs (rig.voice->oscBank.oscillator (0).lastOutput - plainMono));
        if (k >= 4800)
        {
            sideEnergy += (double) l * l;
            plainEnergy += (double) plainLeft * plainLeft;
        }
    });

    EXPECT_LT (monoError, 1.0e-4);
    EXPECT_NEAR (10.0 * std::log10 (sideEnergy / plainEnergy), 0.0, 1.0);
}

TEST (OscRender, FmLaws)
{
    auto render = [] (int law, float amount, float source, int note, bool saw = false)
    {
        Rig rig;
        rig.engine.userTables[0] = saw ? rig.saw.get() : rig.sine.get();
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = (float) note;
        set (rig.osc().warp1Mode, 39.0f);   // FM from Osc B
        set (rig.osc().warp1FM, (float) law);
        set (rig.osc().warp1Amt, amount);
        rig.setup();
        rig.restart();
        rig.voice->oscBank.oscillator (1).lastOutput = source;
        return renderMono (rig, 4800);
    };

    // Linear FM never runs backwards: a strongly negative source stops the wave.
    const auto stopped = render (2, 1.0f, -1.0f, 69);
    EXPECT_LT (*std::max_element (stopped.begin() + 10, stopped.end()) - *std::min_element (stopped.begin() + 10, stopped.end()), 1.0e-4f);

    // Thru-zero runs the falling saw backwards: it rises from sample to sample.
    auto risingShare = [] (const std::vector<float>& x)
    {
        int rising = 0;
        for (size_t i = 100; i < x.size(); ++i)
            rising += x[i] > x[i - 1] ? 1 : 0;
        return (double) rising / (double) (x.size() - 100);
    };
    EXPECT_GT (risingShare (render (0, 0.1f, -1.0f, 45, true)), 0.8);
    EXPECT_LT (risingShare (render (0, 0.1f, 0.0f, 45, true)), 0.2);

    // Exp at full amount and source 1: six octaves up. A source of 2 counts as 1.5.
    EXPECT_NEAR (frequencyOf (render (1, 1.0f, 1.0f, 24), 100), 32.703 * 64.0, 2.0);
    EXPECT_EQ (render (1, 0.5f, 2.0f, 24), render (1, 0.5f, 1.5f, 24));
}

TEST (OscRender, OddEvenOnASine)
{
    // A sine is all odd: its even part is silence and its odd part is the sine itself.
    struct Case { const char* name; bool classic; float amount; float expectedPeak; };
    const Case cases[] = {
        { "amount 0 leaves the wave", false, 0.0f, 1.0f },
        { "full amount keeps the even part", false, 1.0f, 0.0f },
        { "classic at 0.5 is the odd part", true, 0.5f, 1.0f },
        { "classic at 1 is the even part", true, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.engine.userTables[0] = rig.sine.get();
        rig.engine.classic = c.classic;
        set (rig.osc().warp1Mode, 27.0f);
        set (rig.osc().warp1Amt, c.amount);
        rig.setup();
        rig.restart();
        const auto x = renderMono (rig, 2000);
        EXPECT_NEAR (*std::max_element (x.begin(), x.end()), c.expectedPeak, 0.01f) << c.name;
    }
}

TEST (OscRender, PwmMutesTheRestOfTheCycle)
{
    Rig rig;
    set (rig.osc().warp1Mode, 6.0f);
    set (rig.osc().warp1Amt, 1.0f);
    rig.setup();
    rig.restart();
    const auto x = renderMono (rig, 48000);
    const auto silent = std::count (x.begin(), x.end(), 0.0f);
    EXPECT_NEAR ((double) silent / (double) x.size(), 0.95, 0.005) << "the cycle sounds for its first 5 %";
}

TEST (OscRender, WarpSourcesByMode)
{
    Rig rig;
    auto& v = *rig.voice;
    v.oscBank.oscillator (0).lastOutput = 0.1f;
    v.oscBank.oscillator (1).lastOutput = 0.2f;
    v.oscBank.oscillator (2).lastOutput = 0.3f;
    v.noiseOutput = 0.4f;
    v.mixer.subOutput = 0.5f;
    VoiceFiltersAccess::outputs (v.filters) = { 0.6f, 0.7f };

    struct Case { int osc; int mode; float expected; };
    const Case cases[] = {
        { 0, 39, 0.2f }, { 0, 40, 0.3f }, { 0, 41, 0.4f }, { 0, 42, 0.5f }, { 0, 43, 0.6f }, { 0, 44, 0.7f },
        { 0, 51, 0.1f }, { 1, 45, 0.1f }, { 1, 46, 0.3f }, { 1, 51, 0.2f }, { 2, 52, 0.1f }, { 2, 53, 0.2f },
        { 2, 58, 0.1f }, { 0, 12, 0.2f }, { 1, 13, 0.1f }, { 2, 14, 0.1f }, { 0, 87, 0.2f }, { 2, 98, 0.7f },
        { 0, 0, 0.0f }, { 0, 28, 0.0f }, { 0, 64, 0.0f }, { 0, 70, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (v.oscBank.warpSourceValue (c.osc, c.mode), c.expected) << "osc " << c.osc << " mode " << c.mode;
}

TEST (OscRender, PositionGlidesOverTwentyMilliseconds)
{
    Rig rig;
    rig.setup();
    rig.restart();
    auto& smoother = rig.voice->oscBank.oscillator (0).position;

    set (rig.osc().pos, 0.0f);
    rig.setup();
    float l, r;
    for (int i = 0; i < 480; ++i)
        rig.voice->oscBank.renderOscillatorSample (0, rig.voice->oscBank.settings()[0], 0.0f, l, r);
    EXPECT_NEAR (smoother.current, 0.5f * 0.6667f, 1.0e-4f) << "half way after 10 ms";
    for (int i = 0; i < 480; ++i)
        rig.voice->oscBank.renderOscillatorSample (0, rig.voice->oscBank.settings()[0], 0.0f, l, r);
    EXPECT_EQ (smoother.current, 0.0f);

    rig.engine.noSmoothing = true;
    set (rig.osc().pos, 1.0f);
    rig.setup();
    EXPECT_EQ (smoother.current, 1.0f);
}

TEST (OscRender, ThreeOscillatorsRenderWithoutAllocating)
{
    Rig rig;
    rig.engine.oversampling = 4;
    for (int i = 0; i < 3; ++i)
    {
        auto& o = rig.osc (i);
        set (o.on, 1.0f);
        set (o.uniVoices, 16.0f);
        set (o.uniWarp1, 0.5f);
        set (o.uniWTPos, 0.5f);
        set (o.warp1Mode, 28.0f);
        set (o.warp1Amt, 0.7f);
        set (o.warp2Mode, 40.0f + (float) i);
        set (o.warp2Amt, 0.3f);
        rig.setup (i);
        rig.restart (i);
    }

    const AllocationCounter counter;
    float l, r;
    for (int k = 0; k < 256; ++k)
        for (int i = 0; i < 3; ++i)
        {
            if (k % 32 == 0)
                rig.setup (i, 0.5f);
            rig.voice->oscBank.renderOscillatorSample (i, rig.voice->oscBank.settings()[(size_t) i], 0.1f, l, r);
        }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (OscRender, BlockRenderMatchesSampleBySample)
{
    // The block render's reads and decimators may fuse their products into their sums: the
    // outputs agree within -100 dB of an oscillator's full scale (1).
    constexpr float tolerance = 1.0e-5f;

    // Table: mode, amount, voices, oversampling (engine factor), spread warp, position glide.
    struct Case
    {
        int mode1, mode2;
        float amount;
        int voices, quality;
        bool spread, glide;
        bool stackedNoBass = false; ///< every voice straight to the sides
    };
    const Case cases[] = {
        { WarpMode::off, WarpMode::off, 0.0f, 1, 1, false, false },
        { WarpMode::off, WarpMode::off, 0.0f, 1, 2, false, true },
        { WarpMode::off, WarpMode::off, 0.0f, 5, 4, false, true },
        { WarpMode::off, WarpMode::off, 0.0f, 2, 1, false, false, true },
        { WarpMode::off, WarpMode::off, 0.0f, 7, 1, false, true },
        { WarpMode::off, WarpMode::off, 0.0f, 8, 2, false, false, true },
        { WarpMode::off, WarpMode::off, 0.0f, 13, 2, false, true },
        { WarpMode::off, WarpMode::off, 0.0f, 16, 4, false, true },
        { WarpMode::bendUp, WarpMode::off, 0.6f, 16, 2, true, false },
        { WarpMode::sync, WarpMode::oddEven, 0.4f, 3, 1, false, true },
        { WarpMode::tube, WarpMode::off, 0.5f, 4, 4, false, false },      // shaper: eight times
        { WarpMode::pwm, WarpMode::lowPass, 0.7f, 2, 2, true, false },
        { WarpMode::pdFirst + 6, WarpMode::bendUp, 0.5f, 3, 2, false, true }, // PD reads its own output
    };

    for (const auto& c : cases)
    {
        // The mixed rig takes turns: a sub-block as a block, the next sample by sample.
        Rig single, block, mixed;
        for (auto* rig : { &single, &block, &mixed })
        {
            VoiceModulationAccess::glidePitch (rig->voice->modulation) = 45.0f;
            rig->engine.oversampling = c.quality;
            auto& o = rig->osc();
            set (o.warp1Mode, (float) c.mode1);
            set (o.warp2Mode, (float) c.mode2);
            set (o.warp1Amt, c.amount);
            set (o.warp2Amt, 0.5f * c.amount);
            set (o.uniVoices, (float) c.voices);
            set (o.uniWarp1, c.spread ? 0.8f : 0.0f);
            set (o.uniWTPos, c.spread ? 0.5f : 0.0f);
            set (o.uniStack, c.stackedNoBass ? 1.0f : 0.0f);
            rig->setup();
            rig->restart();
        }

        // Uneven sub-blocks, with the position and the amount moving part of the way.
        const int lengths[] = { 32, 7, 32, 1, 19, 32, 32, 13, 32, 32, 32, 32 };
        std::array<float, SynthVoice::maxSubBlock> bl, br, bm;
        int sample = 0, subBlock = 0;
        for (const auto n : lengths)
        {
            if (c.glide && sample >= 64 && sample < 96)
                for (auto* rig : { &single, &block, &mixed })
                {
                    set (rig->osc().pos, 0.9f);
                    set (rig->osc().warp1Amt, 0.5f * c.amount);
                }

            const auto& s1 = single.setup();
            const auto& s2 = block.setup();
            const auto& s3 = mixed.setup();
            ASSERT_TRUE (block.voice->oscBank.oscillatorRendersAsBlock (0, s2));
            block.voice->oscBank.renderOscillatorBlock (0, s2, n, bl.data(), br.data(), bm.data());

            const auto mixedAsBlock = (++subBlock % 2) == 0;
            std::array<float, SynthVoice::maxSubBlock> ml, mr, mm;
            if (mixedAsBlock)
                mixed.voice->oscBank.renderOscillatorBlock (0, s3, n, ml.data(), mr.data(), mm.data());
            else
                for (int i = 0; i < n; ++i)
                    mixed.voice->oscBank.renderOscillatorSample (0, s3, 0.0f, ml[(size_t) i], mr[(size_t) i]);

            for (int i = 0; i < n; ++i)
            {
                float l = 0.0f, r = 0.0f;
                single.voice->oscBank.renderOscillatorSample (0, s1, 0.0f, l, r);
                ASSERT_NEAR (l, bl[(size_t) i], tolerance)
                    << "mode " << c.mode1 << " quality " << c.quality << " sample " << sample + i;
                ASSERT_NEAR (r, br[(size_t) i], tolerance) << "sample " << sample + i;
                ASSERT_NEAR (single.voice->oscBank.oscillator (0).lastOutput, bm[(size_t) i], tolerance) << "sample " << sample + i;
                ASSERT_NEAR (l, ml[(size_t) i], tolerance) << "mixed, sample " << sample + i;
                ASSERT_NEAR (r, mr[(size_t) i], tolerance) << "mixed, sample " << sample + i;
            }
            sample += n;
        }
    }
}

TEST (OscRender, SingleVoiceBlockReadsCrossFadeAndWrapAsTheScalarRead)
{
    // A single plain voice reads its table eight points at a time; a table position between
    // two frames blends them before the interpolation, and points near the level's ends fall
    // back to the scalar read. Low and high notes (large and small levels) at a position on a
    // frame and between frames, against the sample-by-sample render: within -100 dB of full
    // scale. The low notes' points lie less than two table steps apart (pitch 65 at quality 2
    // nearly two), the lower ones less than one, the lowest (pitch 12 at quality 2) less than
    // half a step: the reads that take every neighbour of eight points from three, two or
    // one runs of eight floats.
    const auto twoFrames = makeSawToSineTable();
    const auto& table = *twoFrames;

    for (const auto pitch : { 12.0f, 20.0f, 30.0f, 45.0f, 57.0f, 65.0f, 69.0f, 112.0f })
        for (const auto position : { 0.0f, 0.6667f })
            for (const auto quality : { 1, 2 })
            {
                Rig single, block;
                for (auto* rig : { &single, &block })
                {
                    rig->engine.userTables[0] = &table;
                    rig->engine.oversampling = quality;
                    VoiceModulationAccess::glidePitch (rig->voice->modulation) = pitch;
                    set (rig->osc().pos, position);
                    rig->setup();
                    rig->restart();
                }

                std::array<float, SynthVoice::maxSubBlock> bl, br, bm;
                float peak = 0.0f, worst = 0.0f;
                for (int subBlock = 0; subBlock < 40; ++subBlock)
                {
                    const auto& s1 = single.setup();
                    const auto& s2 = block.setup();
                    block.voice->oscBank.renderOscillatorBlock (0, s2, SynthVoice::maxSubBlock, bl.data(), br.data(), bm.data());
                    for (size_t i = 0; i < bl.size(); ++i)
                    {
                        float l = 0.0f, r = 0.0f;
                        single.voice->oscBank.renderOscillatorSample (0, s1, 0.0f, l, r);
                        peak = juce::jmax (peak, std::abs (l));
                        worst = juce::jmax (worst, std::abs (l - bl[i]), std::abs (r - br[i]));
                    }
                }
                EXPECT_GT (peak, 0.1f) << "pitch " << pitch << ", position " << position << ", quality " << quality;
                EXPECT_LT (worst, 1.0e-5f) << "pitch " << pitch << ", position " << position << ", quality " << quality;
            }
}

TEST (OscRender, WarpsReadingOtherSourcesRenderSampleBySample)
{
    Rig rig;
    auto& o = rig.osc();
    for (const auto mode : { WarpMode::pdOtherOsc, WarpMode::fmFirst, WarpMode::amFirst + 2, WarpMode::rmFirst + 4 })
    {
        set (o.warp1Mode, (float) mode);
        EXPECT_FALSE (rig.voice->oscBank.oscillatorRendersAsBlock (0, rig.setup())) << "mode " << mode;
    }
    for (const auto mode : { WarpMode::off, WarpMode::bendUp, WarpMode::tube, WarpMode::pdFirst + 6 })
    {
        set (o.warp1Mode, (float) mode);
        EXPECT_TRUE (rig.voice->oscBank.oscillatorRendersAsBlock (0, rig.setup())) << "mode " << mode;
    }
}

} // namespace oscRenderTest
