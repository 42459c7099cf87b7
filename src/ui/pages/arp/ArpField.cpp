/*
 * Puts a hook in front of a draggable number: mouse presses, drags and releases go to the hook
 * first and reach the number when the hook declines them. Painting is done here from the number's
 * current value, with the hook's mark on top.
 */
#include "ui/pages/arp/ArpField.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/arp/ArpColours.h"

// The text function is copied into the base and moved into the member afterwards; bases are
// initialised before members, so the base still receives it intact.
ArpPanel::Field::Field (double minimum, double maximum, double step, double value,
                        std::function<juce::String (double)> text, bool accentFill)
    : DragNumber ({}, ArpColours::accent, minimum, maximum, step, value, text),
      ArpModHook (static_cast<juce::Component&> (*this)),
      accent (accentFill),
      toText (std::move (text))
{
}

void ArpPanel::Field::mouseDown (const juce::MouseEvent& e)
{
    if (! hookMouseDown (e))
        DragNumber::mouseDown (e);
}

void ArpPanel::Field::mouseDrag (const juce::MouseEvent& e)
{
    if (hookMouseDrag (e))
        return;
    // The hook comes before this check, so it sees drags on a disabled field as well, while the
    // value stays put.
    if (isEnabled())
        DragNumber::mouseDrag (e);
}

void ArpPanel::Field::mouseUp (const juce::MouseEvent& e)
{
    if (! hookMouseUp (e))
        DragNumber::mouseUp (e);
}

juce::String ArpPanel::Field::shownText() const
{
    if (toText)
        return toText (getValue());
    return juce::String (juce::roundToInt (getValue()));
}

void ArpPanel::Field::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Qualified because this class has its own accent, a bool that hides the base's colour.
    const auto colour = DragNumber::accent;

    // The bounds at zero keep sizes from turning negative in a field narrower than its margins.
    drawScreen (g, { 0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f) }, 3.0f);
    if (accent)
    {
        // The cast selects the 0 to 255 overload of withAlpha; 0x33 is 51, one fifth opaque.
        g.setColour (colour.withAlpha ((juce::uint8) 0x33));
        g.fillRoundedRectangle (1.5f, 1.5f, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f), 3.0f);
    }
    if (isMouseOverOrDragging())
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0x73));
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 3.0f, 1.0f);
    }

    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.setColour (isEnabled() ? ArpColours::lighten (colour, 0.2f) : juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    g.drawText (shownText(), juce::Rectangle<float> (3.0f, 0.0f, juce::jmax (w - 6.0f, 0.0f), h),
                juce::Justification::centred, true);

    paintMark (g);
}
