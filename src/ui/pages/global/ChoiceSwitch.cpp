/*
 * Holds the selected index and the hovered half, and paints both in one of two styles chosen by
 * the current theme. Clicks and programmatic changes both go through setIndex, which repaints and
 * calls onChange only for a real change. Mouse moves touch only the hover state.
 */
#include "ui/pages/global/ChoiceSwitch.h"

#include "ui/look/HardwareControls.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"

ChoiceSwitch::ChoiceSwitch (const juce::String& option0, const juce::String& option1, juce::Colour accent)
    : options { option0, option1 }, colour (accent)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ChoiceSwitch::~ChoiceSwitch() = default;

void ChoiceSwitch::setIndex (int newIndex, bool notify)
{
    // Clamping comes before the comparison, so 5 counts as no change when option 1 is selected.
    newIndex = juce::jlimit (0, 1, newIndex);
    if (newIndex == index)
        return;

    index = newIndex;
    repaint();

    // The index is already stored here, so an owner that calls setIndex with the same value from
    // onChange hits the early return and causes no loop.
    if (notify && onChange != nullptr)
        onChange (index);
}

void ChoiceSwitch::mouseDown (const juce::MouseEvent& e)
{
    setIndex (halfAt (e.getPosition().x), true);
}

void ChoiceSwitch::mouseMove (const juce::MouseEvent& e)
{
    setHover (halfAt (e.getPosition().x));
}

void ChoiceSwitch::mouseExit (const juce::MouseEvent&)
{
    setHover (-1);
}

void ChoiceSwitch::setHover (int half)
{
    // Mouse moves arrive for every pixel, so only a change of half repaints.
    if (half != hover)
    {
        hover = half;
        repaint();
    }
}

void ChoiceSwitch::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto half = (float) juce::jmax (0, w - 1) / 2.0f;
    // The stored half counts only while the mouse is over the switch.
    const auto hovered = isMouseOver() ? hover : -1;

    if (currentTheme == Theme::studioHardware2)
    {
        juce::Font font (11.5f, juce::Font::bold);
        font.setExtraKerningFactor (0.06f);
        g.setFont (font);

        for (int i = 0; i < 2; ++i)
        {
            const juce::Rectangle<float> r ((float) i * half + 2.0f, 0.5f, juce::jmax (0.0f, half - 3.0f),
                                            (float) juce::jmax (0, h - 1));
            drawHardwareButton (g, r, i == index, colour, i == hovered, false);

            g.setColour (juce::Colours::white.withAlpha (i == index ? (juce::uint8) 255 : (juce::uint8) 140));
            g.drawText (options[(size_t) i], r.withTrimmedBottom (2.0f), juce::Justification::centred, true);
        }
        return;
    }

    drawScreen (g, { 0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1) }, 4.0f);
    g.setFont (juce::Font (11.5f, juce::Font::bold));

    for (int i = 0; i < 2; ++i)
    {
        // At width 121, half is 60, and the two fills span 2.5..58.5 and 62.5..118.5. The jmax
        // calls keep a tiny switch from giving negative sizes.
        const juce::Rectangle<float> r ((float) i * half + 2.5f, 2.5f, juce::jmax (0.0f, half - 4.0f),
                                        (float) juce::jmax (0, h - 5));
        if (i == index)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x33));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (colour.withAlpha ((juce::uint8) 0xD9));
            g.drawRoundedRectangle (r, 3.0f, 1.0f);
        }
        else if (i == hovered)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0F));
            g.fillRoundedRectangle (r, 3.0f);
        }

        g.setColour (i == index ? colour : juce::Colours::white.withAlpha ((juce::uint8) 0x73));
        g.drawText (options[(size_t) i], r, juce::Justification::centred, true);
    }
}
