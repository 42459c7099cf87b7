#include "ui/packs/LockButton.h"

#include "ui/packs/PackDialogs.h"

namespace PresetPacks
{
    LockButton::LockButton() : juce::Button ("Lock Author")
    {
        setClickingTogglesState (true);
    }

    void LockButton::paintButton (juce::Graphics& g, bool highlighted, bool)
    {
        const auto on = getToggleState();
        const auto r = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (on ? juce::Colour (0x2e36e3d0) : PackColours::well);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (highlighted ? juce::Colour (0x4cffffff) : juce::Colour (0x1fffffff));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
        drawPadlock (g, r.reduced (5.0f), on, on ? PackColours::accent : juce::Colour (0x80ffffff));
    }
}
