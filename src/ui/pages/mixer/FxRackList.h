#pragma once

#include "ui/FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/**
    The list of effects inside a BUS or MAIN channel strip: one 22 px row per effect of the
    processor's rack (band-splitter lanes indented under their splitter), each with a power
    switch bound to the effect's "On" parameter, in a viewport that scrolls vertically. A
    click on a row (not a drag, not on the switch) calls the click handler, which opens the
    rack on the FX page.

    Rebuilt, rows and attachments included, from the processor's rack at the first frame after
    the racks' version moved (at once when the list is shown again). Owned by its strip. Message thread only.
*/
class FxRackList : public juce::Component, public FrameTimer
{
public:
    /** The power switch of a row: a power symbol, bright in the row colour while on. */
    class Bypass : public juce::Button
    {
    public:
        Bypass();
        void paintButton (juce::Graphics&, bool mouseOver, bool down) override;
        /** The row colour, brightened while on. */
        juce::Colour colour;
    };

    /** One effect: its name and switch. */
    class Row : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        Row (FxRackList& owner, const juce::String& text, bool nested, juce::Colour colour);

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        /** True while the effect runs; a row without a switch counts as running. */
        bool isActive() const;

        FxRackList& owner;
        const juce::String text;
        const bool nested;
        Bypass bypass;
        juce::Colour colour;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    };

    /** A list of rack 0 (MAIN), 1 (BUS 1) or 2 (BUS 2); onClick runs for a row click. */
    FxRackList (TavrinAudioProcessor& processor, int rack, juce::Colour colour, std::function<void()> onClick);
    ~FxRackList() override;

    /** Rebuilds the rows when the racks' version moved since the last rebuild. */
    void timerCallback() override;
    /** A list shown again checks the version at once (its frames stop while hidden). */
    void visibilityChanged() override;
    /** Rebuilds the rows from the processor's rack. */
    void rebuild();

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int rowHeight = 22;
    static constexpr int scrollBarThickness = 6;

    /** "MAIN", "BUS 1" or "BUS 2" for a rack index (clamped). */
    static juce::String rackName (int rack);

    TavrinAudioProcessor& processor;
    const int rack;
    juce::Colour colour;
    std::function<void()> onClick;
    juce::Component content;
    std::vector<std::unique_ptr<Row>> rows;
    juce::Viewport viewport;
    /** The racks' version at the last rebuild. */
    std::uint32_t seenRackVersion = 0;

private:
    void addRow (int type, int instance, bool nested);
    void layoutRows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRackList)
};
