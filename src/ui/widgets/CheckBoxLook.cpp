/*
 * Paints a check box in layers, from the fill through mark and outline to the label, so the order
 * of the calls decides what covers what. Fill, square and outline share the one rectangle from
 * boxFor().
 */
#include "ui/widgets/CheckBoxLook.h"

juce::Rectangle<float> CheckBoxLook::boxFor (float h) const noexcept
{
    // A button 20 high with a box of 10 puts the box at y 5 to 15.
    return { boxX, h * 0.5f - boxSize * 0.5f, boxSize, boxSize };
}

void CheckBoxLook::paint (juce::Graphics& g, const juce::Button& button, bool highlighted) const
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto on = button.getToggleState();
    const auto box = boxFor (h);

    g.setColour (on ? boxOn : boxOff);
    g.fillRoundedRectangle (box, boxCorner);

    if (on && mark == Mark::square)
    {
        g.setColour (markColour);
        g.fillRoundedRectangle (box.reduced (squareInset), squareCorner);
    }

    g.setColour (on ? (highlighted ? outlineOnHover : outlineOn) : (highlighted ? outlineOffHover : outlineOff));
    g.drawRoundedRectangle (box, boxCorner, outlineWidth);

    if (on && mark == Mark::tick)
    {
        juce::Path tick;
        // Only y follows the box; x ignores boxX, so a look that moves the box must move its tick
        // points too.
        tick.startNewSubPath (tickPoints[0].x, box.getY() + tickPoints[0].y);
        tick.lineTo (tickPoints[1].x, box.getY() + tickPoints[1].y);
        tick.lineTo (tickPoints[2].x, box.getY() + tickPoints[2].y);
        g.setColour (markColour);
        g.strokePath (tick, tickStroke);
    }

    g.setColour (on ? labelOn : (highlighted ? labelHover : labelOff));
    g.setFont (labelFont);
    g.drawText (button.getButtonText(), juce::Rectangle<float> (labelX, 0.0f, juce::jmax (w - labelX, 0.0f), h),
                juce::Justification::centredLeft, labelEllipsis);
}
