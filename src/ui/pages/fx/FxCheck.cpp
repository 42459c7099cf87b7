/*
 * Paints a toggle button as a box at the left and its label beside it, scaling each alpha by the
 * enabled state.
 */
#include "ui/pages/fx/FxCheck.h"

#include "ui/look/FontShim.h"

FxCheck::FxCheck (const juce::String& label, juce::Colour c) : juce::Button (label), colour (c)
{
    setClickingTogglesState (true);
}

void FxCheck::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto e = isEnabled() ? 1.0f : 0.35f;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto s = juce::jmin (w, h);
    const auto on = getToggleState();

    // The box is inset by 3 px, the tick by 5 and the ring by 1.5, so they nest; the clamps stop
    // tiny sizes going negative.
    const juce::Rectangle<float> box { 3.0f, 3.0f, juce::jmax (0.0f, s - 6.0f), juce::jmax (0.0f, h - 6.0f) };
    g.setColour (juce::Colours::black.withAlpha (0.45f * e));
    g.fillRoundedRectangle (box, 2.0f);

    if (on)
    {
        g.setColour (colour.withMultipliedAlpha (e));
        g.fillRoundedRectangle ({ 5.0f, 5.0f, juce::jmax (0.0f, s - 10.0f), juce::jmax (0.0f, h - 10.0f) }, 1.5f);
        g.setColour (colour.withAlpha (0.35f * e));
        g.drawRoundedRectangle ({ 1.5f, 1.5f, s - 3.0f, h - 3.0f }, 3.0f, 1.0f);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((highlighted ? 0.45f : 0.28f) * e));
        g.drawRoundedRectangle (box, 2.0f, 1.0f);
    }

    // The label starts 4 px after the square: at 74 x 20 it begins at x = 24. Without spare width
    // the gap shrinks to nothing.
    const auto textX = s + juce::jmin (w - s, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((on ? 0.9f : 0.6f) * e));
    g.setFont (juce::FontOptions (10.5f).withStyle ("Bold"));
    g.drawText (getButtonText().toUpperCase(), juce::Rectangle<float> (textX, 0.0f, juce::jmax (0.0f, w - textX), h),
                juce::Justification::centredLeft, false);
}
