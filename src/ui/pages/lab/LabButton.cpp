/*
 * Draws a button whose top left and bottom right corners are cut off. The constructor fixes
 * whether clicks flip the toggle state, and paintButton reads that state back to choose its
 * alphas.
 */
#include "ui/pages/lab/LabButton.h"

#include "ui/pages/lab/LabDrawing.h"

TavrinLab::LabButton::LabButton (const juce::String& buttonText, juce::Colour c, bool togglesState)
    : juce::Button (buttonText), colour (c)
{
    setClickingTogglesState (togglesState);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TavrinLab::LabButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // One pixel is left free on each side so that the 1.2 pixel outline is not cut off at the
    // component's edge. A button 24 pixels high gives h = 22 and c = 6, since 0.33 * 22 = 7.26 is
    // capped; lower buttons get smaller cuts.
    const float w = std::max ((float) getWidth() - 2.0f, 0.0f), h = std::max ((float) getHeight() - 2.0f, 0.0f);
    const float c = std::min (0.33f * h, 6.0f);

    juce::Path path;
    path.startNewSubPath (c + 1, 1);
    path.lineTo (w + 1, 1);
    path.lineTo (w + 1, h + 1 - c);
    path.lineTo (w + 1 - c, h + 1);
    path.lineTo (1, h + 1);
    path.lineTo (1, c + 1);
    path.closeSubPath();

    const bool on = getToggleState();
    const float e = isEnabled() ? 1.0f : 0.35f;

    g.setGradientFill (juce::ColourGradient (labAlpha (colour, (on ? 0.4f : highlighted ? 0.22f : 0.11f) * e), 1, 1,
                                             labAlpha (colour, (on ? 0.14f : 0.03f) * e), 1, h + 1, false));
    g.fillPath (path);

    if (highlighted || on)
    {
        g.setColour (labAlpha (colour, 0.25f * e));
        g.strokePath (path, juce::PathStrokeType (4.0f));
    }
    g.setColour (labAlpha (colour, (down ? 1.0f : 0.85f) * e));
    g.strokePath (path, juce::PathStrokeType (1.2f));

    g.setFont (labFont (std::min (0.55f * h, 12.0f), juce::Font::bold));
    g.setColour (labAlpha (juce::Colours::white, (on || highlighted ? 1.0f : 0.82f) * e));
    g.drawText (getButtonText(), juce::Rectangle<float> (1, 1, w, h), juce::Justification::centred, true);
}
