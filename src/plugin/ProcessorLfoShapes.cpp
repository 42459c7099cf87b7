/*
 * Converts the sequencer's steps between atomics and one text property of the patch tree, and
 * reads and writes two clamped counts there. storeSeqSteps joins steps with ";" and their four
 * fields with ",", the same layout readSeqSteps splits again. The count setters change the patch
 * under its hold and announce the change afterwards.
 */
#include "plugin/ProcessorSubsystems.h"

#include <cmath>

// The step sequencer's steps and the envelope and LFO counts in the patch.

namespace
{
    constexpr int defaultCount = 4;
    constexpr int maxCount = 15;

    int clampCount (int n) noexcept { return juce::jlimit (1, maxCount, n); }

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // The modulation default is a rising ramp: index 0 gives 0.0, index 3 gives 0.2 and index 15
    // gives 1.0.
    void setStepDefaults (StepSequencer::Step& step, int index) noexcept
    {
        step.on.store (1);
        step.pitch.store (0);
        step.velocity.store (0.8f);
        step.modulation.store ((float) index / 15.0f);
    }
}

//==============================================================================
void TavrinAudioProcessor::readSeqSteps()
{
    const auto text = apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString();
    const auto entries = juce::StringArray::fromTokens (text, ";", "");

    auto& steps = sub->stepSequencer.steps;
    // Every step is reset first, so a missing child, a short list or a skipped entry leaves
    // defaults instead of the previous patch's values.
    for (int i = 0; i < StepSequencer::numSteps; ++i)
        setStepDefaults (steps[(size_t) i], i);

    for (int i = 0; i < juce::jmin (entries.size(), StepSequencer::numSteps); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (entries[i], ",", "");
        // An entry with too few fields is dropped whole, while fields after the fourth are
        // ignored.
        if (fields.size() < 4)
            continue;

        // Values are kept as stored, out-of-range ones included; only a non-number (which
        // would reach the MIDI velocity and the modulation source) keeps the default.
        auto& step = steps[(size_t) i];
        step.on.store (fields[0].getIntValue());
        step.pitch.store (fields[1].getIntValue());
        step.velocity.store (finiteOr (fields[2].getFloatValue(), step.velocity.load()));
        step.modulation.store (finiteOr (fields[3].getFloatValue(), step.modulation.load()));
    }
}

void TavrinAudioProcessor::storeSeqSteps()
{
    juce::StringArray entries;
    // Three decimals are kept, so a default modulation of 1/15 is stored as 0.067 and reads back
    // as that.
    for (const auto& step : sub->stepSequencer.steps)
        entries.add (juce::String (step.on.load()) + "," + juce::String (step.pitch.load()) + ","
                     + juce::String (step.velocity.load(), 3) + "," + juce::String (step.modulation.load(), 3));

    patch.edit ([&] (juce::ValueTree& state)
    {
        state.getOrCreateChildWithName ("SEQSTEPS", nullptr).setProperty ("steps", entries.joinIntoString (";"), nullptr);
    });
}

//==============================================================================
void TavrinAudioProcessor::setEnvelopeCount (int n)
{
    {
        // The inner scope ends the hold before announceChange runs.
        const auto lock = patch.hold();
        patch.setProperty ("envCount", clampCount (n));
    }
    patch.announceChange();
}

void TavrinAudioProcessor::setLfoCount (int n)
{
    {
        const auto lock = patch.hold();
        patch.setProperty ("lfoCount", clampCount (n));
    }
    patch.announceChange();
}

int TavrinAudioProcessor::getEnvelopeCount() const
{
    // Clamped on reading too, since the state may hold any number: 40 reads as 15, 0 as 1, and an
    // absent property as 4.
    return clampCount ((int) apvts.state.getProperty ("envCount", defaultCount));
}

int TavrinAudioProcessor::getLfoCount() const
{
    return clampCount ((int) apvts.state.getProperty ("lfoCount", defaultCount));
}
