#pragma once

#include "ui/pages/arp/ArpPanel.h"

/**
    The notes the arpeggiator played during the last four seconds, as bars scrolling to the
    left with the newest on the right, one row per note number (at least six rows).

    Reads the engine's note history and clock; between the engine's updates the picture moves
    on with the wall clock (FrameClock::timeSource), never more than 0.1 s ahead of the
    engine. Repainted by the panel every frame. Message thread only.
*/
class ArpPanel::NotesView : public juce::Component,
                            public juce::SettableTooltipClient
{
public:
    explicit NotesView (TavrinAudioProcessor& processor);

    /** One history entry taken for drawing; times in seconds of the engine clock. */
    struct Bar
    {
        int note = -1, velocity = 0;
        double start = 0.0, length = 0.0;
    };

    /** The engine clock, carried on by the wall clock since it last moved (at most 0.1 s);
        updates lastEngineTime and stampSeconds. */
    double currentTime();

    /** The history entries that overlap the four seconds up to now (starting at most 0.05 s
        after it), oldest first. */
    std::vector<Bar> visibleBars (double now) const;

    /** The distinct note numbers of bars, ascending: the rows from the bottom. */
    static std::vector<int> rowNotes (const std::vector<Bar>& bars);

    void paint (juce::Graphics&) override;

    TavrinAudioProcessor* processor;
    double lastEngineTime = -1.0;
    double stampSeconds = 0.0;

    static constexpr double windowSeconds = 4.0;
    static constexpr int minRows = 6;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesView)
};
