#include "sequencer/clip/ClipPlayer.h"

namespace ClipAdv
{
    Player::Player()
    {
        for (auto& c : clipCommands)
            c.store (0);
        macroValues.fill (-1.0f);
    }

    void Player::prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        expressions = {};
        tickCount = 0;
        volumeGain = 1.0f;
    }

    void Player::process (const Bank*, juce::MidiBuffer&, int, const Transport&,
                          const PlayerSettings&, juce::MidiBuffer&) noexcept
    {
        // No clip plays until the player's launch logic runs: nothing reaches the block.
        tickCount = 0;
        volumeGain = 1.0f;
    }
}

std::vector<float> makeMetronomeClick (double sampleRate, float pitchHz, float gain)
{
    const auto rate = juce::jmax (8000.0, sampleRate);
    const auto length = (int) (0.09 * rate);
    std::vector<float> click ((size_t) length, 0.0f);

    constexpr float ratios[] = { 1.0f, 2.57f, 4.13f };
    constexpr float levels[] = { 1.0f, 0.45f, 0.18f };
    constexpr float decaysMs[] = { 22.0f, 11.0f, 6.0f };

    juce::Random random (1234);
    float noiseState = 0.0f;
    const auto fadeInSamples = juce::jmax (1.0, 0.0004 * rate);

    float peak = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / rate;
        float v = 0.0f;
        for (int p = 0; p < 3; ++p)
            v += levels[p] * (float) (std::sin (juce::MathConstants<double>::twoPi * pitchHz * ratios[p] * t)
                                      * std::exp (-t * 1000.0 / decaysMs[p]));

        // A short low-passed noise burst gives the click its attack.
        noiseState += 0.3f * ((random.nextFloat() * 2.0f - 1.0f) - noiseState);
        v += 0.25f * noiseState * (float) std::exp (-t * 1000.0 / 2.0);

        v *= (float) juce::jmin (1.0, (double) i / fadeInSamples);
        click[(size_t) i] = v;
        peak = juce::jmax (peak, std::abs (v));
    }

    if (peak > 0.0f)
        for (auto& s : click)
            s *= gain / peak;

    return click;
}
