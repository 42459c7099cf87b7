/*
 * Turns the clip page's control values into edits, and stored values into field text. The
 * conversions are pure; the ClipPage callbacks use them and hand page and recording switches
 * straight to the processor's banks, while clip settings go through applyClipEdit as a lambda that
 * works on whichever clip it is given. RATE reads one field value in two ways: with bpm on it is
 * an index into the rows from rateRows, otherwise a 0..1 position on a logarithmic millisecond
 * scale.
 */
#include "ui/pages/clip/ClipPageActions.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/ClipPageWidgets.h"

#include <cmath>

namespace ClipPageActions
{
    juce::String formatRateMs (double ms)
    {
        if (ms >= 999.5)
            return "1.00 s";
        if (ms >= 100.0)
            return juce::String (juce::roundToInt (ms)) + " ms";
        if (ms >= 10.0)
            return juce::String (ms, 1) + " ms";
        return juce::String (ms, 2) + " ms";
    }

    double rateMsToPosition (double ms)
    {
        // Clamping before the logarithm keeps zero and negative input out of it; 10 ms gives -0.25
        // * log10 (0.01) = 0.5.
        return juce::jlimit (0.0, 1.0, -0.25 * std::log10 (juce::jlimit (0.1, 1000.0, ms) / 1000.0));
    }

    double positionToRateMs (double position)
    {
        return 1000.0 * std::pow (10.0, -4.0 * juce::jlimit (0.0, 1.0, position));
    }

    const juce::StringArray& launchQuantNames()
    {
        static const juce::StringArray names { "Off", "1/32T", "1/32", "1/16T", "1/16", "1/8T", "1/8",
                                               "1/4T", "1/4", "1/2", "1 bar", "2 bars", "4 bars" };
        return names;
    }

    juce::String launchQuantText (double value)
    {
        const auto i = juce::roundToInt (value);
        return juce::isPositiveAndBelow (i, launchQuantNames().size()) ? launchQuantNames()[i] : juce::String();
    }

    juce::String transText (double value)
    {
        const auto n = juce::roundToInt (value);
        return n > 0 ? "+" + juce::String (n) : juce::String (n);
    }

    double snapToStep (double value, double step)
    {
        return step > 0.0 ? std::round (value / step) * step : value;
    }

    double msPerBeat (double hostTempo)
    {
        const auto tempo = hostTempo > 0.0 ? hostTempo : 120.0;
        return 60000.0 / juce::jmax (tempo, 20.0);
    }

    juce::String noteName (int pitch)
    {
        static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // Integer division truncates towards zero, so negative pitches take their own branch: -1
        // gives -(12 / 12) - 2 = -3 and name index 11, hence "B-3".
        const auto octave = pitch >= 0 ? pitch / 12 - 2 : -((-pitch + 11) / 12) - 2;
        return juce::String (names[((pitch % 12) + 12) % 12]) + juce::String (octave);
    }
}

//==============================================================================
namespace
{
    /** The rows RATE steps through under the clip's TRIP and DOT, never empty. */
    std::vector<int> rateRows (const ClipAdv::Clip& clip)
    {
        auto rows = ClipAdv::allowedRates (clip.trip, clip.dot);
        if (rows.empty())
            rows.push_back (ClipAdv::defaultRate());
        return rows;
    }

    // value is a position in rows, not a rate table row; the clamp needs at least one entry, which
    // rateRows ensures.
    int rowAt (const std::vector<int>& rows, double value)
    {
        return rows[(size_t) juce::jlimit (0, (int) rows.size() - 1, juce::roundToInt (value))];
    }
}

void ClipPage::setShowMacros (bool on)
{
    processor.clipBank().setShowMacros (on);
    resized();
    repaint();
}

void ClipPage::setPoly (bool on)
{
    processor.clipBank().setPoly (on);
}

void ClipPage::setEditAll (bool on)
{
    processor.clipBank().setEditAll (on);
}

void ClipPage::setExtend (bool on)
{
    processor.clipBank().setExtend (on);
}

void ClipPage::setMetronome (bool on)
{
    processor.clipBank().setMetronome (on);
}

void ClipPage::setMidiOut (int index)
{
    if (updating)
        return;
    processor.arpSlotBank().setMidiOut (index);
}

void ClipPage::setLength (double beats)
{
    applyClipEdit ([beats] (ClipAdv::Clip& c)
    {
        c.end = c.start + beats;
        // Shortening can leave the offset at or past the new end: start 0, 4 beats and offset 5
        // give 3.999999.
        c.offset = juce::jmin (c.offset, c.end - 1e-6);
    });
}

void ClipPage::setRateValue (double value)
{
    if (editClip.bpm)
    {
        const auto row = rowAt (rateRows (editClip), value);
        applyClipEdit ([row] (ClipAdv::Clip& c) { c.rate = row; });
    }
    else
    {
        const auto ms = ClipPageActions::positionToRateMs (value);
        applyClipEdit ([ms] (ClipAdv::Clip& c) { c.rateMs = ms; });
    }
}

void ClipPage::setBpm (bool on)
{
    // Both directions aim to keep the speed: at 120 BPM a beat lasts 500 ms, so 125 ms asks
    // nearestRate for speed 4, and a row of speed 4 turns back into 125 ms. The 0.1 floor prevents
    // division by zero.
    const auto msPerBeat = ClipPageActions::msPerBeat (processor.getEngineMonitor().tempo.load());
    applyClipEdit ([on, msPerBeat] (ClipAdv::Clip& c)
    {
        if (on)
            c.rate = ClipAdv::nearestRate (msPerBeat / juce::jmax (c.rateMs, 0.1), c.trip, c.dot);
        else
            c.rateMs = juce::jlimit (0.1, 1000.0, msPerBeat / c.rateSpeed());
        c.bpm = on;
    });
}

void ClipPage::setTrip (bool on)
{
    applyClipEdit ([on] (ClipAdv::Clip& c)
    {
        // The flag changes first so that nearestRate searches under the new setting, while c.rate
        // still holds the old row for rateSpeed().
        c.trip = on;
        c.rate = ClipAdv::nearestRate (c.rateSpeed(), c.trip, c.dot);
    });
}

void ClipPage::setDot (bool on)
{
    applyClipEdit ([on] (ClipAdv::Clip& c)
    {
        c.dot = on;
        c.rate = ClipAdv::nearestRate (c.rateSpeed(), c.trip, c.dot);
    });
}

juce::String ClipPage::rateText (double value) const
{
    // Uses the same row lookup as setRateValue, so the text names the row an edit would store.
    if (editClip.bpm)
        return ClipAdv::rateTable()[(size_t) rowAt (rateRows (editClip), value)].label;
    return ClipPageActions::formatRateMs (ClipPageActions::positionToRateMs (value));
}

void ClipPage::toggleRecording()
{
    if (processor.clipBank().isRecording())
        processor.clipBank().stopClipRecording();
    else
        processor.clipBank().startClipRecording();
    updateRecordButtons();
}

void ClipPage::commitTake()
{
    processor.clipBank().commitRecordedNotes();
    refresh (true);
}

void ClipPage::undoTake()
{
    processor.clipBank().discardRecordedNotes();
    refresh (true);
}
