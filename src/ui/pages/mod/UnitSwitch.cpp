/*
 * Draws both halves on each paint and takes the selected one from the button's toggle state, so
 * the switch holds no selection of its own.
 */
#include "ui/pages/mod/UnitSwitch.h"
#include "ui/look/UiColours.h"

UnitSwitch::UnitSwitch (const juce::String& on, const juce::String& off, juce::Colour c)
    : juce::Button (on), onText (on), offText (off), colour (c)
{
    setButtonText (on);
    setClickingTogglesState (true);
}

void UnitSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The half-pixel offset puts the 1 px outline on whole pixels.
    const juce::Rectangle<float> f (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0));
    g.setColour (juce::Colour (UiColours::well));
    g.fillRoundedRectangle (f, 4.0f);

    const auto w = f.getWidth(), h = f.getHeight();
    const juce::Rectangle<float> left (0.5f, 0.5f, w / 2.0f, h);
    const juce::Rectangle<float> right (0.5f + w / 2.0f, 0.5f, w - w / 2.0f, h);
    const auto on = getToggleState();
    const auto sel = on ? left : right;
    // The 1.5 px margin keeps the highlight off the outline; the clamps stop a tiny button from
    // giving negative sizes.
    const juce::Rectangle<float> inset (sel.getX() + 1.5f, sel.getY() + 1.5f, juce::jmax (sel.getWidth() - 3.0f, 0.0f), juce::jmax (sel.getHeight() - 3.0f, 0.0f));
    g.setColour (colour.withAlpha (highlighted ? 0.85f : 0.7f));
    g.fillRoundedRectangle (inset, 3.0f);

    g.setColour (juce::Colour (UiColours::whiteAt38));
    g.drawRoundedRectangle (f, 4.0f, 1.0f);

    g.setFont (juce::Font (10.0f, juce::Font::bold));
    // The text over the highlight is black and the other is whiteAt115, so both colours must swap
    // together with the toggle state.
    g.setColour (on ? juce::Colour (UiColours::black) : juce::Colour (UiColours::whiteAt115));
    g.drawText (onText, left, juce::Justification::centred, false);
    g.setColour (on ? juce::Colour (UiColours::whiteAt115) : juce::Colour (UiColours::black));
    g.drawText (offText, right, juce::Justification::centred, false);
}
