/*
 * Turns a mouse x into a value from 0 to 1 and paints it as a bar. A press, a drag and a
 * double-click all end in setValue, so each one clamps, repaints and reports to onChange in that
 * order. paint works from the stored value alone, so a value assigned from outside shows up at the
 * next repaint.
 */
#include "ui/pages/lab/LabSlider.h"

#include "ui/pages/lab/LabDrawing.h"

TavrinLab::LabSlider::LabSlider (const juce::String& n, juce::Colour c, float initialValue, float defaultV)
    : name (n), colour (c), value (juce::jlimit (0.0f, 1.0f, initialValue)), defaultValue (defaultV)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void TavrinLab::LabSlider::setValue (float v)
{
    value = juce::jlimit (0.0f, 1.0f, v);
    repaint();
    if (onChange)
        onChange (value);
}

void TavrinLab::LabSlider::setFromX (float x)
{
    // At x = 50 in a bar 200 wide the value is 0.25. A drag beyond either end gives a fraction
    // outside 0..1, which setValue clamps; the minimum of 1 avoids dividing by a zero width.
    setValue (x / (float) std::max (getWidth(), 1));
}

void TavrinLab::LabSlider::mouseDown (const juce::MouseEvent& e) { setFromX (e.position.x); }
void TavrinLab::LabSlider::mouseDrag (const juce::MouseEvent& e) { setFromX (e.position.x); }
void TavrinLab::LabSlider::mouseDoubleClick (const juce::MouseEvent&) { setValue (defaultValue); }

juce::String TavrinLab::LabSlider::readoutText() const
{
    return valueToText ? valueToText (value) : juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

void TavrinLab::LabSlider::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // At height 25 the caption takes 12 and leaves R = 13; the track is then 7.28 tall with 2.86
    // above and below it.
    const float L = std::min (H, 0.48f * H);
    const juce::Rectangle<float> caption (0, 0, W, L);

    g.setFont (labFont (std::min (L, 10.5f), juce::Font::bold));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.drawText (name, caption, juce::Justification::centredLeft, true);
    g.setColour (colour);
    g.drawText (readoutText(), caption, juce::Justification::centredRight, false);

    const float R = H - L;
    const juce::Rectangle<float> track (0, L + 0.22f * R, W, 0.56f * R);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1f));
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    // Since value can be assigned without a clamp, a negative one is drawn as an empty bar.
    const float v = std::max (W * value, 0.0f);
    if (v > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x59), 0, 0, colour.withAlpha (1.0f), v, 0, false));
        g.fillRoundedRectangle (track.withWidth (v), 2.0f);
    }
    g.setColour (juce::Colours::white);
    g.fillRect (v - 1.0f, track.getY() - 1.0f, 2.0f, track.getHeight() + 2.0f);
}
