/*
 * Checks for a sample and slice points, switches slice playing on if needed, and sizes the clip to
 * the sample's duration at the current tempo. An empty result means success.
 */
#include "plugin/ProcessorSubsystems.h"

#include "content/Slicing.h"

// The command that writes a sample oscillator's slices into the selected clip.

juce::String TavrinAudioProcessor::sendSlicesToClip (int oscillator)
{
    auto& s = *sub;
    const auto osc = juce::jlimit (0, 2, oscillator);

    const auto sample = s.oscContent.getSample (osc);
    if (sample == nullptr || sample->left.empty())
        return "Load a sample first.";

    auto settings = s.oscContent.getSlicing (osc);
    if (settings.mode == 0 || settings.points.empty())
        return "Turn on slicing first (Slice Auto or Slice Manual).";

    if (settings.play != 1)
    {
        settings.play = 1;
        sub->oscContent.setSlicing (osc, settings);
        // Read back, so the clip gets the points and root note the owner now holds.
        settings = s.oscContent.getSlicing (osc);
    }

    // At 120 BPM, 2 seconds make 4 beats.
    const auto tempo = juce::jmax (20.0, (double) s.engineMonitor.tempo.load (std::memory_order_relaxed));
    const auto seconds = (double) sample->left.size() / juce::jmax (sample->sampleRate, 1.0);
    const auto length = sliceClipLength (tempo * seconds / 60.0);

    s.clipBankOwner.setSelectedClipSlices (settings.points, length, settings.rootNote);
    return {};
}
