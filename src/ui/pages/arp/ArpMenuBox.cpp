/*
 * Paints a small screen with an optional caption and a value text, and passes clicks on as a
 * button. The hook sees mouse events before juce::Button, so a drag on the modulation bar runs no
 * onClick. setText changes what the next paintButton shows, and the hook's mark goes on last, over
 * the text.
 */
#include "ui/pages/arp/ArpMenuBox.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/arp/ArpColours.h"

ArpPanel::MenuBox::MenuBox (const juce::String& captionText, bool accentText)
    : juce::Button ({}), ArpModHook (static_cast<juce::Component&> (*this)), caption (captionText), accent (accentText)
{
}

void ArpPanel::MenuBox::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void ArpPanel::MenuBox::mouseDown (const juce::MouseEvent& e)
{
    if (! hookMouseDown (e))
        juce::Button::mouseDown (e);
}

void ArpPanel::MenuBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! hookMouseDrag (e))
        juce::Button::mouseDrag (e);
}

void ArpPanel::MenuBox::mouseUp (const juce::MouseEvent& e)
{
    if (! hookMouseUp (e))
        juce::Button::mouseUp (e);
}

void ArpPanel::MenuBox::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> frame (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    drawScreen (g, frame, 3.0f);
    if (highlighted)
    {
        g.setColour (ArpColours::accent.withAlpha ((juce::uint8) 0x66));
        g.drawRoundedRectangle (frame, 3.0f, 1.0f);
    }

    float cw = 0.0f;
    if (caption.isNotEmpty())
    {
        const juce::Font font (10.0f, juce::Font::bold);
        // The caption takes its rounded width plus a gap of 6, at most the width inside the 7
        // pixel margins. In a very narrow box cw can be negative, hence the clamp where the
        // rectangle is built.
        cw = juce::jmin (w - 14.0f, (float) juce::roundToInt (font.getStringWidthFloat (caption)) + 6.0f);
        g.setFont (font);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
        g.drawText (caption, juce::Rectangle<float> (7.0f, 0.0f, juce::jmax (cw, 0.0f), h),
                    juce::Justification::centredLeft, true);
    }

    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.setColour (accent ? ArpColours::lighten (ArpColours::accent, 0.2f) : juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    // With a caption the value is centred in what is left, less 20 pixels on the right. For w =
    // 120 and a caption 31 wide, cw is 37 and the area runs from 44 to 93.
    const auto area = caption.isNotEmpty()
                          ? juce::Rectangle<float> (7.0f + cw, 0.0f, juce::jmax (w - 14.0f - cw - 20.0f, 0.0f), h)
                          : juce::Rectangle<float> (7.0f, 0.0f, juce::jmax (w - 14.0f, 0.0f), h);
    g.drawText (text, area, juce::Justification::centred, true);

    paintMark (g);
}
