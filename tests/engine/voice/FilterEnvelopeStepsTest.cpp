#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace filterEnvelopeStepsTest
{

// The voice skips the filter envelope's steps once two in a row return the same value. That
// holds only if such an envelope would keep returning that value and keep its state until
// the next note event or setting: checked here on the envelope class itself.

TEST (FilterEnvelopeSteps, TwoEqualStepsMeanItStandsStill)
{
    struct Case
    {
        const char* what;
        juce::ADSR::Parameters parameters;
    };

    const Case cases[] = {
        { "the default settings", { 0.005f, 0.4f, 0.3f, 0.3f } },
        { "no attack, no decay", { 0.0f, 0.0f, 0.6f, 0.01f } },
        { "sustain 0", { 0.001f, 0.005f, 0.0f, 0.01f } },
        { "sustain 1", { 0.002f, 0.01f, 1.0f, 0.0f } },
        { "a decay too slow to move", { 0.0f, 50.0f, 0.99999f, 50.0f } },
        { "no release", { 0.001f, 0.002f, 0.5f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        juce::ADSR env;
        env.setSampleRate (48000.0);
        env.setParameters (c.parameters);
        env.noteOn();

        auto previous = env.getNextSample();
        for (int i = 1; i < 1200; ++i)
        {
            if (i == 600)
                env.noteOff();

            const auto value = env.getNextSample();
            if (value == previous)
            {
                // Steps skipped now must change neither the values nor what a release makes.
                auto skipped = env;
                for (int k = 0; k < 40; ++k)
                    ASSERT_EQ (skipped.getNextSample(), value) << c.what << ", sample " << i << " + " << k;

                auto kept = env;
                kept.noteOff();
                skipped.noteOff();
                for (int k = 0; k < 50; ++k)
                    ASSERT_EQ (skipped.getNextSample(), kept.getNextSample()) << c.what << ", sample " << i;
            }
            previous = value;
        }
    }
}

} // namespace filterEnvelopeStepsTest
