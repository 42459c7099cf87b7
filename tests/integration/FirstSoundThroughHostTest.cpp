/*
 * Loads the built VST3 module, switches the sub oscillator on and the first oscillator off by
 * parameter name, then renders one note through the host. Pitch, level and the silence after
 * release are all measured on the first output channel.
 */
#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace firstSoundThroughHostTest
{

namespace
{
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        // Gives null when no parameter bears the name, so callers assert on the result before
        // using it.
        for (auto* p : instance.getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }
}

TEST (FirstSoundThroughHost, ANoteSoundsTheSubOscillatorAnOctaveDown)
{
    PluginHost host;
    ASSERT_TRUE (host.load (juce::File (TAVRIN_VST3_BUNDLE), 48000.0, 512).wasOk());
    auto& instance = *host.getInstance();

    auto* subOn = findParameter (instance, "Sub On");
    ASSERT_NE (subOn, nullptr);
    subOn->setValueNotifyingHost (1.0f);

    // The sub on its own: the first oscillator is on in a new patch.
    auto* oscOn = findParameter (instance, "Osc A On");
    ASSERT_NE (oscOn, nullptr);
    oscOn->setValueNotifyingHost (0.0f);

    juce::MidiBuffer schedule;
    schedule.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    schedule.addEvent (juce::MidiMessage::noteOff (1, 60), 48000);

    PluginHost::RenderResult rendered;
    // 72000 samples are 140.625 blocks, rounded up to 141, or 72192 samples. The silence check at
    // the end starts at sample 72000 and measures the 192 left over.
    ASSERT_TRUE (host.render (schedule, PluginHost::blocksForSeconds (1.5, 48000.0, 512), rendered).wasOk());
    ASSERT_TRUE (rendered.isFinite());

    // Pitch from the rising zero crossings of the held part.
    const auto* x = rendered.audio.getReadPointer (0);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    float peak = 0.0f;
    for (int i = 4801; i < 48000; ++i)
    {
        peak = juce::jmax (peak, std::abs (x[i]));
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Interpolates the crossing between two samples: -0.1 followed by 0.3 puts it 0.25 of
            // a sample after i - 1.
            const auto t = (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            first = first < 0.0 ? t : first;
            last = t;
            ++crossings;
        }
    }

    ASSERT_GT (crossings, 2);
    // N crossings span N - 1 periods. Note 60 is 261.63 Hz, so an octave down is 130.81 Hz.
    EXPECT_NEAR (48000.0 * (crossings - 1) / (last - first), 130.81, 0.05);
    EXPECT_GT (peak, 0.1f);
    EXPECT_LT (peak, 0.5f);

    // After the note-off the voice releases and the output falls silent.
    EXPECT_LT (rendered.audio.getMagnitude (0, 48000 + 24000, rendered.audio.getNumSamples() - 72000), 1.0e-4f);
}

} // namespace firstSoundThroughHostTest
