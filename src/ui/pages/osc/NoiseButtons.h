#pragma once

#include "ui/pages/osc/OscPage.h"

/** One of the NOISE section's two face tabs, "Noise" (index 0) and "Geiger" (index 1, with
    a radiation badge): a toggle in a radio group, so the two exclude each other. */
class OscPage::NoiseTab : public juce::Button
{
public:
    NoiseTab (const juce::String& name, int index);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const int index;
};

/** The NOISE section's "loop" or "one shot" button; drawn active while "noiseOneShot"
    matches it. The page sets the parameter on click. */
class OscPage::NoiseModeButton : public juce::Button
{
public:
    explicit NoiseModeButton (bool oneShot);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** True when the enclosing page's "noiseOneShot" matches this button. */
    bool isActive() const;

    const bool oneShot;
};

/** The box showing the current noise's name (the enclosing page's noiseDisplayName, or the
    button's own text outside a page); the page opens the noise menu on click. */
class OscPage::NoiseNameBox : public juce::Button
{
public:
    explicit NoiseNameBox (const juce::String& name);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The text painted: the page's noise name, else the button text. */
    juce::String shownText() const;
};
