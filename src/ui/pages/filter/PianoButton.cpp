/*
 * Draws a toggle button as a tiny keyboard, with colours that follow the toggle state.
 */
#include "ui/pages/filter/PianoButton.h"

#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

void PianoButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) juce::jmax (getWidth() - 2, 0), h = (float) juce::jmax (getHeight() - 2, 0);
    const auto on = getToggleState();
    const juce::Colour accent (UiColours::filterOrange);
    const juce::Rectangle<float> face (1.0f, 1.0f, w, h);

    g.setColour (on ? accent.withAlpha ((juce::uint8) 0x40) : currentPalette.control);
    g.fillRoundedRectangle (face, 4.0f);
    g.setColour (on ? accent : juce::Colours::white.withAlpha (highlighted ? 0.4f : 0.2f));
    g.drawRoundedRectangle (face, 4.0f, 1.0f);

    // The lower bounds keep sizes from going negative on a tiny button. A button 42 wide gives w =
    // 40 and kw = 7.5.
    const auto kw = juce::jmax (w - 10.0f, 0.0f) * 0.25f, kh = juce::jmax (h - 10.0f, 0.0f);
    g.setColour (on ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8) 0x8C));
    for (int i = 0; i < 4; ++i)
        g.fillRect (6.5f + (float) i * kw, 6.0f, juce::jmax (kw - 1.0f, 0.0f), kh);
    // Drawn after the white keys to lie over them, each centred on the gap between two, at 6 + t *
    // kw.
    g.setColour (currentPalette.screen);
    for (int t = 1; t <= 2; ++t)
        g.fillRect (6.0f + (float) t * kw - 0.3f * kw, 6.0f, 0.6f * kw, 0.58f * kh);
}
