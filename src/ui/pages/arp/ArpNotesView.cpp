/*
 * Draws the arpeggiator's recent notes as bars that scroll left as they age. paint takes a
 * smoothed time from currentTime, copies the entries in view from the status ring with
 * visibleBars, and gives each distinct pitch a row through rowNotes. currentTime updates the
 * stored engine time and its stamp, so painting changes state.
 */
#include "ui/pages/arp/ArpNotesView.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/FrameClock.h"
#include "ui/look/PanelPainters.h"
#include "ui/pages/arp/ArpColours.h"

#include <algorithm>

ArpPanel::NotesView::NotesView (TavrinAudioProcessor& p) : processor (&p)
{
    setTooltip ("The notes the arpeggiator plays (newest on the right)");
}

double ArpPanel::NotesView::currentTime()
{
    const double engine = processor->arpStatus().engineTime.load();
    const double wall = FrameClock::timeSource();
    // Between changes of the engine time the wall clock fills in, so the bars glide. An engine
    // time of 12.0 unchanged for 0.03 s gives 12.03; the 0.1 s limit stops the view at 12.1 if the
    // engine stands still.
    if (engine != lastEngineTime)
    {
        lastEngineTime = engine;
        stampSeconds = wall;
    }
    return engine + juce::jlimit (0.0, 0.1, wall - stampSeconds);
}

std::vector<ArpPanel::NotesView::Bar> ArpPanel::NotesView::visibleBars (double now) const
{
    const auto& status = processor->arpStatus();
    const int newest = status.ringIndex.load();

    std::vector<Bar> bars;
    for (int k = 0; k < ArpAdv::Status::ringSize; ++k)
    {
        // ringIndex is the next entry to be written, so it holds the oldest note.
        const auto& entry = status.ring[(size_t) ((newest + k) % ArpAdv::Status::ringSize)];
        const Bar bar { entry.note.load(), entry.velocity.load(), (double) entry.start.load(), (double) entry.length.load() };
        // A negative note marks an entry to skip. The rest stay until their end leaves the window,
        // and may start up to 0.05 s ahead of now.
        if (bar.note >= 0 && bar.start + bar.length >= now - windowSeconds && bar.start <= now + 0.05)
            bars.push_back (bar);
    }
    return bars;
}

std::vector<int> ArpPanel::NotesView::rowNotes (const std::vector<Bar>& bars)
{
    std::vector<int> notes;
    for (const auto& bar : bars)
        notes.push_back (bar.note);
    // unique removes equal neighbours only, so the sort must come first: 67, 60, 64, 60 becomes
    // 60, 64, 67. paint's binary search needs this order too.
    std::sort (notes.begin(), notes.end());
    notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
    return notes;
}

void ArpPanel::NotesView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    drawScreen (g, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, 3.0f);

    const double now = currentTime();
    const auto bars = visibleBars (now);
    const auto notes = rowNotes (bars);
    // The minimum keeps bars from filling the whole height when few pitches are in view.
    const int rows = juce::jmax (minRows, (int) notes.size());

    const float W = juce::jmax (0.0f, w - 9.0f), H = juce::jmax (0.0f, h - 9.0f);
    const float rh = H / (float) rows;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
    for (int j = 1; j < rows; ++j)
        g.fillRect (4.5f, 4.5f + H - (float) j * rh, W, 1.0f);

    // Bars may reach past either end of the time window; the clip keeps them inside the frame.
    g.reduceClipRegion (4, 4, juce::roundToInt (W), juce::roundToInt (H));
    const float pixelsPerSecond = W / (float) windowSeconds;
    for (const auto& bar : bars)
    {
        // Row 0, the lowest pitch, is at the bottom. Rows are indices among the visible pitches,
        // so neighbouring rows can be any interval apart.
        const auto row = (int) (std::lower_bound (notes.begin(), notes.end(), bar.note) - notes.begin());
        // A bar's left edge lies its age away from the right side. At 50 pixels per second and W =
        // 200, a note begun 1 s ago starts at 154.5, and a length of 0.5 s is 24 pixels wide.
        const juce::Rectangle<float> r (4.5f + W - (float) (now - bar.start) * pixelsPerSecond,
                                        4.5f + H - (float) (row + 1) * rh + 1.0f,
                                        juce::jmax (3.0f, (float) bar.length * pixelsPerSecond - 1.0f),
                                        juce::jmax (rh - 2.0f, 2.5f));
        g.setColour (ArpColours::accent.withAlpha (0.45f + 0.5f * (float) bar.velocity / 127.0f));
        g.fillRoundedRectangle (r, 1.5f);
        // A note whose end is still to come gets a pale outline.
        if (now < bar.start + bar.length)
        {
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.drawRoundedRectangle (r, 1.5f, 0.8f);
        }
    }
}
