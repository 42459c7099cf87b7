/*
 * Keeps each oscillator's slice settings in three places: the working copy in sliceSettings, the
 * keyed properties of the patch, and a plain table for the audio thread. A change from outside
 * goes through setSlicing, which writes all three, while restoreSlicing starts from the patch and
 * refills the other two. Both end in publishSlicing, which swaps in the new table under sliceFlag
 * and raises sliceVersion. The audio side calls takeSlices, which compares that version with the
 * last one it applied and copies without waiting.
 */
#include "plugin/content/OscContentState.h"

#include "content/Slicing.h"

#include <algorithm>
#include <cmath>

// Slices of the sample oscillators: the settings each oscillator keeps, their keys in the
// patch and the fixed-size snapshot the audio thread copies when its version changes.

namespace
{
    const char* const sliceKeyNames[] = { "Mode", "Play", "Root", "Thr", "Points" };
}

void OscContentState::setSlicing (int oscillator, SliceSettings settings)
{
    const auto osc = juce::jlimit (0, 2, oscillator);

    // Mode 1 replaces the caller's points with ones detected at the given threshold; with no
    // sample loaded, the points passed in are kept.
    if (settings.mode == 1)
        if (const auto sample = getSample (osc); sample != nullptr)
            settings.points = detectSlices (*sample, settings.threshold);

    normaliseSlicePoints (settings.points);
    sliceSettings[(size_t) osc] = settings;

    {
        const auto lock = patchState.hold();
        // Mode 0 without points is stored as no keys at all, which restoreSlicing reads back as
        // its defaults. Mode 0 with points is still written, so the points outlast switching
        // slicing off.
        if (settings.mode != 0 || ! settings.points.empty())
        {
            patchState.setProperty (sliceKey (osc, "Mode"), settings.mode);
            patchState.setProperty (sliceKey (osc, "Play"), settings.play);
            patchState.setProperty (sliceKey (osc, "Root"), settings.rootNote);
            patchState.setProperty (sliceKey (osc, "Thr"), (double) settings.threshold);
            patchState.setProperty (sliceKey (osc, "Points"), slicePointsToString (settings.points));
        }
        else
        {
            for (auto* name : sliceKeyNames)
                patchState.removeProperty (sliceKey (osc, name));
        }
    }

    publishSlicing (osc);
}

SliceSettings OscContentState::getSlicing (int oscillator) const
{
    return sliceSettings[(size_t) juce::jlimit (0, 2, oscillator)];
}

void OscContentState::restoreSlicing()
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

void OscContentState::publishSlicing (int oscillator)
{
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    const auto& s = sliceSettings[osc];

    EngineState::SliceTable snapshot;
    snapshot.mode = s.mode;
    snapshot.playMode = s.play;
    snapshot.rootNote = s.rootNote;
    // The capped count also drives the copy below, so a longer list cannot run past the fixed
    // array.
    snapshot.pointCount = juce::jmin ((int) s.points.size(), EngineState::maxSlicePoints);
    std::copy_n (s.points.begin(), snapshot.pointCount, snapshot.points.begin());

    const SpinFlag::ScopedEnter enter (sliceFlag);
    sliceAudioCopies[osc] = snapshot;
    ++sliceVersion;
}

void OscContentState::takeSlices (EngineState& engine) noexcept
{
    // Read before the copy on purpose. If version 5 is read and a publish then makes it 6, the
    // newer table is recorded as 5, and the next call merely copies again. When the flag is busy,
    // nothing is recorded and a later call retries.
    const auto version = sliceVersion.load (std::memory_order_acquire);
    if (version != sliceAppliedVersion && sliceFlag.tryEnter())
    {
        engine.slices = sliceAudioCopies;
        sliceAppliedVersion = version;
        sliceFlag.exit();
    }
}
