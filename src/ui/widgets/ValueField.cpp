/*
 * Draws a parameter as a small text screen that is dragged vertically like a rotary knob. The
 * attachment carries values between slider and parameter, while paint() shows the value as text,
 * through the field's formatter when it has one. Modulation slots are drawn over the text as thin
 * bars along the top, one per slot.
 */
#include "ui/widgets/ValueField.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/SliderPrefs.h"

// Goes down from 11.5 in half-point steps and stops at 7.5 even if the text is still too wide.
// With 10 pixels per point and a width of 100, it returns 10.
float valueFieldFontSize (const std::function<float (float)>& measure, float width)
{
    float size = 11.5f;
    while (size > 7.5f && measure (size) > width)
        size -= 0.5f;
    return size;
}

ValueField::ValueField (TavrinAudioProcessor& p, const juce::String& paramId, const juce::String& labelText,
                        juce::Colour accentColour, std::function<juce::String (double)> formatter)
    : ModDropSlider (p), label (labelText), accent (accentColour), formatValue (std::move (formatter))
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (p.apvts, paramId, *this);
    setDestination (paramId);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseDragSensitivity (160);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    if (auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter (paramId)))
    {
        const auto& range = param->getNormalisableRange();
        const double def = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, param->getDefaultValue())));
        // The parameter stores its default as 0 to 1, so it is converted to the slider's units and
        // snapped first. This follows the attachment's creation because that sets a double-click
        // value too.
        setDoubleClickReturnValue (true, def, juce::ModifierKeys::altModifier);
    }
    applySliderPrefs (*this);
}

ValueField::~ValueField()
{
    // The attachment refers to this slider, so it goes before the field's other members.
    attachment.reset();
}

double ValueField::snapValue (double value, DragMode)
{
    return snap ? snap (value) : value;
}

void ValueField::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);
    // The accent outline in paint() depends on the mouse being over the field, so entering and
    // leaving both repaint.
    repaint();
}

void ValueField::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}

juce::String ValueField::valueText()
{
    return formatValue ? formatValue (getValue()) : getTextFromValue (getValue());
}

void ValueField::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax ((float) w - 1.0f, 0.0f), juce::jmax ((float) h - 1.0f, 0.0f));
    drawScreen (g, r, 3.0f);
    if (isMouseOverOrDragging())
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x59));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    const auto text = valueText();
    const int p = textInset (w);
    const int a = textWidth (w);
    const int H = juce::jmax (h, 0);

    if (label.isNotEmpty())
    {
        const auto both = label + " " + text;
        // Measures label and value as one line, so both get the same size and share the width.
        const float size = valueFieldFontSize ([&] (float s) { return juce::Font (s, juce::Font::bold).getStringWidthFloat (both); },
                                               (float) a);
        const juce::Font font (size, juce::Font::bold);
        g.setFont (font);
        const int lw = juce::roundToInt (font.getStringWidthFloat (label)) + 2;
        // A long label takes at most the whole width, so the value's width below cannot become
        // negative.
        const int labelWidth = juce::jmin (a, lw);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        g.drawText (label, p, 0, labelWidth, H, juce::Justification::centredLeft, false);
        g.setColour (accent);
        g.drawFittedText (text, p + labelWidth, 0, a - labelWidth, H, juce::Justification::centredRight, 1, 0.6f);
    }
    else
    {
        g.setFont (juce::Font (11.5f, juce::Font::bold));
        g.setColour (accent);
        g.drawFittedText (text, p, 0, a, H, juce::Justification::centred, 1, 0.6f);
    }

    const float fw = (float) w;
    for (size_t i = 0; i < mods.size(); ++i)
    {
        const auto& slot = mods[i].slot;
        // Each bar is 3 high with a gap of 1, giving tops at 1, 5, 9 and so on.
        const float y = 4.0f * (float) i + 1.0f;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        g.fillRoundedRectangle ({ 4.0f, y, juce::jmax (fw - 8.0f, 0.0f), 3.0f }, 1.5f);
        const float c = (fw - 8.0f) / 2.0f + 4.0f;
        // The bar grows from the centre towards the sign of the amount. At a width of 68 the
        // centre is 34: an amount of 0.5 fills 34 to 49, and -1 fills 4 to 34.
        const float e = c + (fw - 8.0f) * juce::jlimit (-1.0f, 1.0f, slot.amount) / 2.0f;
        g.setColour (modSourceColour (slot.source).withAlpha (slot.bypass ? 0.35f : 1.0f));
        g.fillRoundedRectangle ({ juce::jmin (c, e), y, std::abs (e - c), 3.0f }, 1.5f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        // Drawn last so that the centre mark stays visible over the fill; the cast puts it on a
        // whole pixel.
        g.fillRect (juce::Rectangle<float> ((float) (int) c, y, 1.0f, 3.0f));
    }
}
