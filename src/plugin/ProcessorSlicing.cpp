#include "plugin/TavrinAudioProcessor.h"

#include "content/Slicing.h"

#include <algorithm>
#include <cmath>

// Slices of the sample oscillators: the settings each oscillator keeps, their keys in the
// patch, the fixed-size snapshot the audio thread copies when its version changes, and the
// command that writes the slices into the selected clip.

namespace
{
    const char* const sliceKeyNames[] = { "Mode", "Play", "Root", "Thr", "Points" };

    SampleData::Ptr takeSample (juce::SpinLock& lock, const OscSources& sources)
    {
        const juce::SpinLock::ScopedLockType scoped (lock);
        return sources.sample;
    }
}

void TavrinAudioProcessor::setSlicing (int oscillator, SliceSettings settings)
{
    const auto osc = juce::jlimit (0, 2, oscillator);

    if (settings.mode == 1)
        if (const auto sample = takeSample (contentLock, pendingOscSources[(size_t) osc]); sample != nullptr)
            settings.points = detectSlices (*sample, settings.threshold);

    normaliseSlicePoints (settings.points);
    sliceSettings[(size_t) osc] = settings;

    {
        const juce::ScopedLock lock (stateLock);
        auto& state = apvts.state;
        if (settings.mode != 0 || ! settings.points.empty())
        {
            state.setProperty (sliceKey (osc, "Mode"), settings.mode, nullptr);
            state.setProperty (sliceKey (osc, "Play"), settings.play, nullptr);
            state.setProperty (sliceKey (osc, "Root"), settings.rootNote, nullptr);
            state.setProperty (sliceKey (osc, "Thr"), (double) settings.threshold, nullptr);
            state.setProperty (sliceKey (osc, "Points"), slicePointsToString (settings.points), nullptr);
        }
        else
        {
            for (auto* name : sliceKeyNames)
                state.removeProperty (sliceKey (osc, name), nullptr);
        }
    }

    publishSlicing (osc);
}

SliceSettings TavrinAudioProcessor::getSlicing (int oscillator) const
{
    return sliceSettings[(size_t) juce::jlimit (0, 2, oscillator)];
}

void TavrinAudioProcessor::restoreSlicing()
{
    const auto& state = apvts.state;

    for (int osc = 0; osc < 3; ++osc)
    {
        SliceSettings s;
        s.mode = juce::jlimit (0, 2, (int) state.getProperty (sliceKey (osc, "Mode"), 0));
        s.play = juce::jlimit (0, 1, (int) state.getProperty (sliceKey (osc, "Play"), 1));
        s.rootNote = juce::jlimit (0, 127, (int) state.getProperty (sliceKey (osc, "Root"), 60));
        s.threshold = (float) (double) state.getProperty (sliceKey (osc, "Thr"), 0.5);
        if (! std::isfinite (s.threshold))
            s.threshold = 0.5f;

        // Stored points are not detected again, but a hand-edited patch must not hand the
        // voices unsorted or too many points.
        s.points = slicePointsFromString (state.getProperty (sliceKey (osc, "Points")).toString());
        normaliseSlicePoints (s.points);

        sliceSettings[(size_t) osc] = std::move (s);
        publishSlicing (osc);
    }
}

void TavrinAudioProcessor::publishSlicing (int oscillator)
{
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    const auto& s = sliceSettings[osc];

    EngineState::SliceTable snapshot;
    snapshot.mode = s.mode;
    snapshot.playMode = s.play;
    snapshot.rootNote = s.rootNote;
    snapshot.pointCount = juce::jmin ((int) s.points.size(), EngineState::maxSlicePoints);
    std::copy_n (s.points.begin(), snapshot.pointCount, snapshot.points.begin());

    const SpinFlag::ScopedEnter enter (sliceFlag);
    sliceAudioCopies[osc] = snapshot;
    ++sliceVersion;
}

juce::String TavrinAudioProcessor::sendSlicesToClip (int oscillator)
{
    const auto osc = juce::jlimit (0, 2, oscillator);

    const auto sample = takeSample (contentLock, pendingOscSources[(size_t) osc]);
    if (sample == nullptr || sample->left.empty())
        return "Load a sample first.";

    auto settings = sliceSettings[(size_t) osc];
    if (settings.mode == 0 || settings.points.empty())
        return "Turn on slicing first (Slice Auto or Slice Manual).";

    if (settings.play != 1)
    {
        settings.play = 1;
        setSlicing (osc, settings);
        settings = sliceSettings[(size_t) osc];
    }

    const auto tempo = juce::jmax (20.0, (double) engineMonitor.tempo.load (std::memory_order_relaxed));
    const auto seconds = (double) sample->left.size() / juce::jmax (sample->sampleRate, 1.0);
    const auto length = sliceClipLength (tempo * seconds / 60.0);

    clipBankOwner.setSelectedClipSlices (settings.points, length, settings.rootNote);
    return {};
}
