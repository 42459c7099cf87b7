/*
 * Draws a slider as a small text field with an optional label or grip, leaving the dragging to
 * juce::Slider. The constructor sets up the range, start value and drag distance. After that,
 * paint asks valueText for the text on each redraw, so the display follows the slider's own value
 * and keeps no copy.
 */
#include "ui/widgets/DragNumber.h"

#include "ui/look/PanelPainters.h"
#include "ui/widgets/SliderPrefs.h"

int dragNumberSensitivity (double minimum, double maximum, double interval)
{
    // A range of 0 to 20 in steps of 1 gives 120 px, while 0 to 127 would give 762 and is cut to
    // 400. The floor under the interval avoids a division by zero for a continuous range.
    const double pixels = (maximum - minimum) / juce::jmax (interval, 1.0e-6) * 6.0;
    return (int) juce::jlimit (60.0, 400.0, pixels);
}

DragNumber::DragNumber (const juce::String& labelText, juce::Colour accentColour, double minimum, double maximum,
                        double interval, double initial, std::function<juce::String (double)> formatter)
    : label (labelText), accent (accentColour), formatValue (std::move (formatter))
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (minimum, maximum, interval);
    // Follows setRange because the slider constrains a value to the range it has at that moment.
    // No listener hears of the initial value.
    setValue (initial, juce::dontSendNotification);
    setDoubleClickReturnValue (true, initial, juce::ModifierKeys::altModifier);
    setMouseDragSensitivity (dragNumberSensitivity (minimum, maximum, interval));
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    applySliderPrefs (*this);
}

DragNumber::~DragNumber() = default;

void DragNumber::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);
    // The accent outline depends on the pointer being over the component, so entering and leaving
    // both need a redraw.
    repaint();
}

void DragNumber::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}

juce::String DragNumber::valueText() const
{
    if (formatValue)
        return formatValue (getValue());
    return juce::String (juce::roundToInt (getValue()));
}

void DragNumber::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The half-pixel inset keeps the 1 px outline inside the bounds; jmax keeps tiny components
    // from giving negative sizes.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    drawScreen (g, r, 3.0f);
    if (isMouseOverOrDragging())
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x59));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    const auto text = valueText();
    g.setFont (juce::Font (11.5f, juce::Font::bold));
    const float tw = juce::jmax (w - 10.0f, 0.0f);
    const float H = juce::jmax (h, 0.0f);
    const auto dim = juce::Colours::white.withAlpha ((juce::uint8) 0x73);

    // A grip takes the label's place: this branch returns before the label is drawn.
    if (gripStyle != 0)
    {
        const float gw = juce::jmin (tw, 12.0f);
        // Centres the grip in its column after the 5 px margin. At full width gx is (12 - 10) / 2
        // + 5 = 6, and the text then starts at 17.
        const float gx = (gw - 10.0f) / 2.0f + 5.0f, gy = (H - 9.0f) / 2.0f;
        g.setColour (dim);
        for (int i = 0; i < 3; ++i)
            g.fillRect (gripStyle == 1 ? juce::Rectangle<float> (gx, gy + 3.5f * (float) i, 10.0f, 1.5f)
                                       : juce::Rectangle<float> (gx + 4.0f * (float) i, gy, 1.5f, 9.0f));
        g.setColour (accent);
        g.drawText (text, juce::Rectangle<float> (gw + 5.0f, 0.0f, tw - gw, H), juce::Justification::centred, true);
        return;
    }

    const juce::Rectangle<float> area (5.0f, 0.0f, tw, H);
    if (label.isNotEmpty())
    {
        g.setColour (dim);
        g.drawText (label, area, juce::Justification::centredLeft, true);
        g.setColour (accent);
        g.drawText (text, area, juce::Justification::centredRight, true);
        return;
    }
    g.setColour (accent);
    g.drawText (text, area, juce::Justification::centred, true);
}
