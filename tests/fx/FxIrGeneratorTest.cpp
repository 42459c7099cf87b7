/*
 * Checks the impulse responses made for the convolution effect, both the 15 generated kinds and
 * those taken from a user's file. Most tests fill an IrSettings, build a response and compare it
 * with another by exact bits or by the energy in a part of it. The generator is deterministic,
 * which is what lets bit equality show that a setting had no effect. The random source and the
 * minimum-phase conversion are also tested by themselves.
 */
#include "fx/FxIrGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fxIrGeneratorTest
{

namespace
{
    constexpr double testRate = 22050.0;
    // Positions in the list of kinds, which also index the table of lengths further down.
    constexpr int speakerCab = 12, telephone = 13, reverseSwell = 10, noiseBurst = 14, smallRoom = 0;

    Fx::IrSettings kindSettings (int kind)
    {
        Fx::IrSettings s;
        s.kind = kind;
        return s;
    }

    juce::AudioBuffer<float> build (const Fx::IrSettings& s, double rate = testRate)
    {
        // Generated kinds need no file, so none is passed and its rate is 0. Tests of userIrKind
        // call buildImpulseResponse directly.
        return Fx::buildImpulseResponse (s, rate, nullptr, 0.0);
    }

    // Sums the squares over all channels for samples from up to but not including to; a negative
    // to means the end of the buffer.
    double energy (const juce::AudioBuffer<float>& b, int from = 0, int to = -1)
    {
        if (to < 0)
            to = b.getNumSamples();

        double sum = 0.0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = from; i < to; ++i)
                sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
        return sum;
    }

    // Compares bits without tolerance. The sizes are checked first so that memcmp stays inside
    // both buffers.
    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    }

    // Needs a buffer with at least two channels.
    bool channelsEqual (const juce::AudioBuffer<float>& b)
    {
        return std::memcmp (b.getReadPointer (0), b.getReadPointer (1), sizeof (float) * (size_t) b.getNumSamples()) == 0;
    }
}

TEST (FxIrGenerator, RandomSourceIsTheSeeded48BitGenerator)
{
    // juce::Random runs the same LCG; its nextInt() is the upper 32 of the 48 bits.
    Fx::IrRandom ours (Fx::irSeed (3));
    // The same seed that irSeed gives for kind 3: 3 * 77 + 1234 = 1465.
    juce::Random reference (3 * 77 + 1234);

    for (int i = 0; i < 1000; ++i)
    {
        // The unsigned cast maps negative integers to the upper half of the range, so the quotient
        // lies in 0 to 1. A draw of -1 becomes 4294967295 / 4294967296, which the cap lowers to
        // 0.9999999.
        const auto expected = (double) (juce::uint32) reference.nextInt() / 4294967296.0;
        ASSERT_DOUBLE_EQ (juce::jmin (expected, 0.9999999), ours.next()) << i;
    }
}

TEST (FxIrGenerator, EveryKindIsDeterministicStereoAndNormalised)
{
    // Seconds at size 1, by kind. The sample count is cut to a whole number: kind 0 at size 0.5
    // gives 0.5 * 0.45 * 22050 = 4961.25, so 4961 samples.
    const std::array<double, 15> lengths { 0.45, 0.8, 1.4, 3.0, 6.5, 2.4, 2.2, 4.0, 2.5, 1.8, 2.5, 0.35, 0.04, 0.05, 0.2 };

    for (int kind = 0; kind < 15; ++kind)
    {
        auto settings = kindSettings (kind);
        settings.size = 0.5f;
        const auto a = build (settings);
        const auto b = build (settings);

        ASSERT_EQ (2, a.getNumChannels()) << kind;
        EXPECT_EQ ((int) (0.5 * lengths[(size_t) kind] * testRate), a.getNumSamples()) << kind;
        EXPECT_TRUE (identical (a, b)) << kind;
        // The target of 0.5 is the sum over both channels, not the energy of each.
        EXPECT_NEAR (0.5, energy (a), 1.0e-4) << kind;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (a.getSample (ch, i))) << kind;
    }
}

TEST (FxIrGenerator, FilterKindsHaveIdenticalChannelsAndNoiseKindsDoNot)
{
    EXPECT_TRUE (channelsEqual (build (kindSettings (speakerCab))));
    EXPECT_TRUE (channelsEqual (build (kindSettings (telephone))));
    EXPECT_FALSE (channelsEqual (build (kindSettings (smallRoom))));
}

TEST (FxIrGenerator, ReverseSwellRisesTowardItsEnd)
{
    const auto ir = build (kindSettings (reverseSwell));
    // Whole-number division may leave up to three samples at the very end unmeasured.
    const auto quarter = ir.getNumSamples() / 4;
    EXPECT_GT (energy (ir, 3 * quarter, 4 * quarter), 100.0 * energy (ir, 0, quarter));
}

TEST (FxIrGenerator, SizeIsClampedAndTheShortestResponseHasEightSamples)
{
    auto settings = kindSettings (smallRoom);
    // Sizes are held between 0.25 and 2, so a value outside has to give the same bits as the
    // nearer limit.
    settings.size = 0.25f;
    const auto smallest = build (settings);
    settings.size = 0.01f;
    EXPECT_TRUE (identical (smallest, build (settings)));

    settings.size = 2.0f;
    const auto largest = build (settings);
    settings.size = 9.0f;
    EXPECT_TRUE (identical (largest, build (settings)));

    settings = kindSettings (noiseBurst);
    settings.size = 0.25f;
    // 0.25 * 0.2 s * 100 Hz is only 5 samples, so the minimum of 8 applies.
    EXPECT_EQ (8, build (settings, 100.0).getNumSamples());
}

TEST (FxIrGenerator, ShapingThresholdsLeaveTheResponseUnfiltered)
{
    const auto plain = build (kindSettings (smallRoom));

    struct Case { const char* name; float tone, damp, decay, attack; };
    // Each row moves one control and keeps the others neutral: tone 0, damp 0, decay 1, attack 0.
    // Bit equality shows that the stage is skipped, not merely run with a tiny effect.
    const Case cases[] { { "tone within 0.01", 0.009f, 0.0f, 1.0f, 0.0f },
                         { "damp at 0.01", 0.0f, 0.01f, 1.0f, 0.0f },
                         { "decay at 0.999", 0.0f, 0.0f, 0.999f, 0.0f } };

    for (const auto& c : cases)
    {
        auto s = kindSettings (smallRoom);
        s.tone = c.tone;
        s.damp = c.damp;
        s.decay = c.decay;
        s.attack = c.attack;
        EXPECT_TRUE (identical (plain, build (s))) << c.name;
    }

    // The same controls, now past their thresholds, so each one alone has to change the response.
    const Case shaping[] { { "tone", -0.5f, 0.0f, 1.0f, 0.0f },
                           { "damp", 0.0f, 0.5f, 1.0f, 0.0f },
                           { "decay", 0.0f, 0.0f, 0.5f, 0.0f },
                           { "attack", 0.0f, 0.0f, 1.0f, 0.5f } };

    for (const auto& c : shaping)
    {
        auto s = kindSettings (smallRoom);
        s.tone = c.tone;
        s.damp = c.damp;
        s.decay = c.decay;
        s.attack = c.attack;
        EXPECT_FALSE (identical (plain, build (s))) << c.name;
    }
}

TEST (FxIrGenerator, AttackFadesInFromSilence)
{
    auto s = kindSettings (noiseBurst);
    s.attack = 1.0f;
    const auto ir = build (s);
    const auto half = ir.getNumSamples() / 2;

    EXPECT_EQ (0.0f, ir.getSample (0, 0));
    // Compares the first and last eighths of the response's first half, where the fade is rising.
    EXPECT_LT (energy (ir, 0, half / 4), energy (ir, half - half / 4, half));
}

TEST (FxIrGenerator, MinimumPhaseOfADelayedImpulseIsAnImpulseAtTheStart)
{
    std::vector<float> x (300, 0.0f);
    // A pure delay changes only the phase. The spectrum's magnitude is flat, and the minimum-phase
    // signal with a flat magnitude is an impulse at sample 0.
    x[100] = 1.0f;
    Fx::makeMinimumPhase (x.data(), (int) x.size());

    EXPECT_NEAR (1.0f, x[0], 1.0e-3f);
    for (size_t i = 1; i < x.size(); ++i)
        ASSERT_NEAR (0.0f, x[i], 1.0e-3f) << i;
}

TEST (FxIrGenerator, MinimumPhaseMovesTheEnergyToTheFront)
{
    auto s = kindSettings (reverseSwell);
    s.size = 0.25f;
    const auto plain = build (s);
    s.minimumPhase = true;
    const auto minimum = build (s);

    const auto tenth = minimum.getNumSamples() / 10;
    EXPECT_NEAR (0.5, energy (minimum), 1.0e-4);
    // 0.25 is half of the total energy, here packed into the first tenth. The plain swell holds
    // nearly all of its energy later.
    EXPECT_GT (energy (minimum, 0, tenth), 0.25);
    EXPECT_LT (energy (plain, 0, tenth), 0.01);
}

TEST (FxIrGenerator, UserFileIsResampledAndStretched)
{
    juce::AudioBuffer<float> file (1, 48000);
    for (int i = 0; i < file.getNumSamples(); ++i)
        file.setSample (0, i, std::sin ((float) i * 0.01f) * std::exp (-(float) i / 8000.0f));

    auto s = kindSettings (Fx::userIrKind);
    const auto at44 = Fx::buildImpulseResponse (s, 44100.0, &file, 48000.0);
    ASSERT_EQ (2, at44.getNumChannels());
    EXPECT_EQ (44100, at44.getNumSamples()); // about 0.92 x the file's 48000 samples
    EXPECT_TRUE (channelsEqual (at44));
    EXPECT_NEAR (0.5, energy (at44), 1.0e-4);

    s.size = 2.0f;
    // 48000 samples become 44100 at the new rate, and size 2 doubles that to 88200.
    EXPECT_EQ (88200, Fx::buildImpulseResponse (s, 44100.0, &file, 48000.0).getNumSamples());

    // Never longer than 10 s.
    juce::AudioBuffer<float> longFile (2, 48000 * 8);
    longFile.clear();
    longFile.setSample (0, 0, 1.0f);
    // 8 s at size 2 would be 16 s; the limit leaves 10 s * 48000 = 480000 samples.
    EXPECT_EQ (480000, Fx::buildImpulseResponse (s, 48000.0, &longFile, 48000.0).getNumSamples());
}

TEST (FxIrGenerator, UnusableUserFileGivesAnEmptyResponse)
{
    const auto s = kindSettings (Fx::userIrKind);
    // The names count samples, not channels: one has two channels of one sample, two has one
    // channel of two samples. JUCE leaves a new buffer's contents undefined, hence the clearing.
    juce::AudioBuffer<float> one (2, 1), two (1, 2);
    one.clear();
    two.clear();

    EXPECT_EQ (0, Fx::buildImpulseResponse (s, 48000.0, nullptr, 48000.0).getNumChannels());
    EXPECT_EQ (0, Fx::buildImpulseResponse (s, 48000.0, &one, 48000.0).getNumChannels());

    // The smallest positive rate makes the resampling step vanish: refused like rate 0.
    for (const auto rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min() })
        EXPECT_EQ (0, Fx::buildImpulseResponse (s, 48000.0, &two, rate).getNumSamples()) << rate;

    // Two samples are enough; a silent file stays silent instead of being blown up.
    const auto silent = Fx::buildImpulseResponse (s, 48000.0, &two, 48000.0);
    // energy also returns 0 for a buffer without channels, so this check is what tells a silent
    // response from a refused one.
    ASSERT_EQ (2, silent.getNumChannels());
    EXPECT_EQ (0.0, energy (silent));
}

} // namespace fxIrGeneratorTest
