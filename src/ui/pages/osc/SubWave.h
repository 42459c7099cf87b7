#pragma once

#include "ui/pages/osc/OscPage.h"

/** The SUB section's picture of two cycles of the sub oscillator's shape ("subShape"),
    faded while "subOn" is off. No state, no timer: the page repaints it when the shape or
    the switch changes. Message thread only. */
class OscPage::SubWave : public juce::Component
{
public:
    explicit SubWave (TavrinAudioProcessor& processor);
    void paint (juce::Graphics&) override;

    /** The shape's value (-1 .. 1) at u (0 .. 1 within one cycle); unknown shapes as Sine. */
    static float shapeValue (int shape, float u) noexcept;

    TavrinAudioProcessor& processor;
};
