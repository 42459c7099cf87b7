#include "plugin/TavrinAudioProcessor.h"

#include "content/Slicing.h"

// The command that writes a sample oscillator's slices into the selected clip.

juce::String TavrinAudioProcessor::sendSlicesToClip (int oscillator)
{
    const auto osc = juce::jlimit (0, 2, oscillator);

    const auto sample = oscContent.getSample (osc);
    if (sample == nullptr || sample->left.empty())
        return "Load a sample first.";

    auto settings = oscContent.getSlicing (osc);
    if (settings.mode == 0 || settings.points.empty())
        return "Turn on slicing first (Slice Auto or Slice Manual).";

    if (settings.play != 1)
    {
        settings.play = 1;
        setSlicing (osc, settings);
        settings = oscContent.getSlicing (osc);
    }

    const auto tempo = juce::jmax (20.0, (double) engineMonitor.tempo.load (std::memory_order_relaxed));
    const auto seconds = (double) sample->left.size() / juce::jmax (sample->sampleRate, 1.0);
    const auto length = sliceClipLength (tempo * seconds / 60.0);

    auto clip = clips[(size_t) juce::jlimit (0, ClipAdv::numClips - 1, selectedClip)];
    clip.notes.clear();
    clip.start = 0.0;
    clip.end = length;
    clip.offset = 0.0;

    const auto& points = settings.points;
    for (size_t k = 0; k < points.size(); ++k)
    {
        ClipAdv::Note note;
        note.start = points[k] * length;
        const auto end = k + 1 < points.size() ? points[k + 1] * length : length;
        note.length = juce::jmax (end - note.start, 1.0 / 64.0);
        note.pitch = juce::jlimit (0, 127, (int) k + settings.rootNote);
        note.attributes = ClipAdv::defaultAttributes();
        clip.notes.push_back (note);
    }
    clip.sortNotes();

    setClip (selectedClip, clip, true);
    ++clipChangeCounter;
    return {};
}
