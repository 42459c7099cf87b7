/*
 * Paints a toggle button by layering a rounded face, a translucent white veil while highlighted,
 * and a sine stroke whose colour flips with the toggle state so that it contrasts with the face.
 */
#include "ui/widgets/WaveIconButton.h"

#include "ui/look/ThemeState.h"

WaveIconButton::WaveIconButton (const juce::String& name, juce::Colour c) : juce::Button (name), colour (c) {}

void WaveIconButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The face is inset by half a pixel on each side, so its size is one pixel less; the clamps
    // keep a zero-sized button from giving a negative width or height.
    const float W = juce::jmax ((float) getWidth() - 1.0f, 0.0f);
    const float H = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const juce::Rectangle<float> face (0.5f, 0.5f, W, H);
    const bool on = getToggleState();

    g.setColour (on ? colour : currentPalette.control.withAlpha ((juce::uint8) 0xd9));
    g.fillRoundedRectangle (face, 5.0f);
    if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
        g.fillRoundedRectangle (face, 5.0f);
    }

    const float hw = juce::jmax (H - 8.0f, 0.0f);
    const float ww = juce::jmax (W - 12.0f, 0.0f);
    // Vertical middle of the wave. A height of 25 gives H 24, hw 16 and m 12.5, with peaks 7.2
    // above and below; the sine is subtracted because y grows downwards.
    const float m = hw / 2.0f + 4.5f;
    juce::Path wave;
    for (int i = 0; i <= 24; ++i)
    {
        const float t = (float) i / 24.0f;
        const juce::Point<float> p (ww * t + 6.5f, m - std::sin (t * juce::MathConstants<float>::twoPi * 1.5f) * hw * 0.45f);
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }
    g.setColour (on ? juce::Colours::black.withAlpha ((juce::uint8) 0xcc) : juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.strokePath (wave, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
