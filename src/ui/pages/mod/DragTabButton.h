#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A numbered modulator tab: a text button that, dragged 7 px or more, starts dragging its
    modulation source onto knobs instead of being clicked. An LFO tab whose LFO has X and Y
    outputs shows an X/Y overlay while hovered and drags the output of the half the press
    began on. Message thread only.
*/
class DragTabButton : public juce::TextButton
{
public:
    explicit DragTabButton (const juce::String& buttonText);

    /** Set only for LFO tabs: whether this LFO currently offers X and Y outputs. */
    std::function<bool()> hasXY;
    int sourceX = -1, sourceY = -1;
    int source = -1;
    /** A modulation drag was started by the current press. */
    bool dragging = false;

    /** Starts the drag of a source; the default hands it to startModSourceDrag. Tests replace it. */
    std::function<void (juce::Component*, int)> startDrag;

    /** True when the X/Y overlay applies (hasXY set and true, X source valid). */
    bool overlayApplies() const;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragTabButton)
};
