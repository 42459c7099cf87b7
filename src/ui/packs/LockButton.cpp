/*
 * Draws a toggle button as a rounded box around a padlock: the toggle state picks the fill, the
 * lock's colour and whether it is shut, while hovering brightens just the outline.
 */
#include "ui/packs/LockButton.h"

#include "ui/look/UiColours.h"
#include "ui/packs/PackDialogs.h"

namespace PresetPacks
{
    LockButton::LockButton() : juce::Button ("Lock Author")
    {
        // Makes a click flip the state that paintButton reads.
        setClickingTogglesState (true);
    }

    void LockButton::paintButton (juce::Graphics& g, bool highlighted, bool)
    {
        const auto on = getToggleState();
        const auto r = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (on ? juce::Colour (UiColours::accentAt46) : PackColours::well);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (highlighted ? juce::Colour (UiColours::whiteAt76) : juce::Colour (UiColours::whiteAt31));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
        drawPadlock (g, r.reduced (5.0f), on, on ? PackColours::accent : juce::Colour (UiColours::whiteAt128));
    }
}
