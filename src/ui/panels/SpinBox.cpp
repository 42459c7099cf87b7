/*
 * Turns a juce::Slider into a number field with an up and a down arrow at its right edge.
 * mouseDown() decides who owns a press: the right-click handler, an arrow, or the base slider's
 * drag. arrowHeld and sliderPressed remember that choice, so that mouseDrag() and mouseUp() pass
 * on only what belongs to the slider; paint() also uses arrowHeld to light the pressed arrow.
 */
#include "ui/panels/SpinBox.h"

#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"

#include <utility>

SpinBox::SpinBox (juce::Colour accentColour)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), accent (accentColour)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    updateDragSensitivity();
}

double SpinBox::step() const
{
    const auto interval = getInterval();
    // An interval of 0 means a continuous slider. Falling back to 1 gives the arrows a usable step
    // and keeps dragSensitivityPixels() from dividing by zero.
    return interval > 0.0 ? interval : 1.0;
}

int SpinBox::dragSensitivityPixels() const
{
    // Pixels of drag for the whole range, at 6 px per step: 0 to 24 in steps of 1 gives 144. The
    // limits keep short ranges from jumping (0 to 3 gives 60, not 18) and long ones within reach
    // (0 to 127 gives 300, not 762).
    const auto pixels = (int) (6.0 * (getMaximum() - getMinimum()) / step());
    return juce::jlimit (60, 300, pixels);
}

void SpinBox::updateDragSensitivity()
{
    // Computed from the range and interval at the time of the call, so a later setRange() needs
    // another call.
    setMouseDragSensitivity (dragSensitivityPixels());
}

void SpinBox::stepValue (int direction)
{
    auto next = getValue() + direction * step();
    // At either end the value stays put: with a maximum of 10, a step up from 10 gives 11 and is
    // cut back to 10.
    next = next < getMinimum() ? getMinimum() : juce::jmin (next, getMaximum());
    setValue (next, juce::sendNotificationSync);
}

void SpinBox::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);    // closes the value pop-up when one is open
    // The outline and arrow highlights depend on the mouse position, so they have to be redrawn
    // once it leaves.
    repaint();
}

void SpinBox::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first, so a press taken by the right-click handler or an arrow cannot later send the
    // slider a release without its press.
    sliderPressed = false;
    if (e.mods.isRightButtonDown())
    {
        // Without a handler a right press does nothing: passed on to the slider it would
        // begin a drag (and the host's gesture) that nothing drags.
        if (onRightClick)
            onRightClick (e);
        return;
    }

    const auto aw = arrowColumnWidth();
    const auto x = e.getPosition().x, y = e.getPosition().y;
    if (x >= getWidth() - aw && x < getWidth() && y >= 0 && y < getHeight())
    {
        // The upper half steps up and the lower half down, once per press. The sign is kept until
        // the release.
        arrowHeld = y < getHeight() / 2 ? 1 : -1;
        stepValue (arrowHeld);
        repaint();
        return;
    }
    sliderPressed = true;
    juce::Slider::mouseDown (e);
}

void SpinBox::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging away from a held arrow must not change the value, as the slider never saw that
    // press.
    if (arrowHeld != 0 || e.mods.isRightButtonDown() || ! isEnabled())
        return;
    juce::Slider::mouseDrag (e);
}

void SpinBox::mouseUp (const juce::MouseEvent& e)
{
    if (arrowHeld != 0)
    {
        arrowHeld = 0;
        repaint();
        return;
    }
    // Every press the slider saw gets its release, whatever the buttons, so that the drag
    // gesture it began ends.
    if (! std::exchange (sliderPressed, false))
        return;
    juce::Slider::mouseUp (e);
}

void SpinBox::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto aw = arrowColumnWidth();
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, W - 1.0f), juce::jmax (0.0f, H - 1.0f));
    drawScreen (g, r, 3.0f);

    const auto over = isMouseOverOrDragging();
    if (over)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 115));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    // formatValue, when set, replaces the slider's own text. The text is centred in the space left
    // of the arrow column.
    const auto text = formatValue ? formatValue (getValue()) : getTextFromValue (getValue());
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isEnabled() ? 235 : 76)));
    g.setFont (juce::Font (12.5f, juce::Font::bold));
    g.drawText (text, juce::Rectangle<int> (0, 0, juce::roundToInt (juce::jmax (0.0f, W - 1.0f - (float) aw)),
                                            juce::roundToInt (juce::jmax (0.0f, H - 1.0f))),
                juce::Justification::centred, false);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.fillRect (juce::Rectangle<float> (W - (float) aw, 3.0f, 1.0f, juce::jmax (0.0f, H - 4.0f) - 2.0f));

    const auto u = juce::jmax (0.0f, H - 4.0f);
    const auto cx = W - (float) aw + (float) aw / 2.0f + 0.5f;
    const auto cy = u / 2.0f + 2.0f;
    const auto mouse = getMouseXYRelative();
    const auto inColumn = isMouseOver() && mouse.x >= getWidth() - aw;

    auto arrowColour = [&] (int direction)
    {
        // A held arrow keeps the accent colour even when the mouse has moved off it; the hover
        // highlight applies only to arrows that are not held.
        if (arrowHeld == direction)
            return accent.withAlpha (1.0f);
        const auto inHalf = direction > 0 ? (float) mouse.y < H / 2.0f : (float) mouse.y >= H / 2.0f;
        return juce::Colours::white.withAlpha (inColumn && inHalf ? 0.85f : 0.4f);
    };

    juce::Path up, down;
    // The arrows sit 22 % of the inner height above and below the centre, at a fixed size. For a
    // height of 24: u = 20, cy = 12, yu = 7.6 and yd = 16.4.
    const auto yu = cy - 0.22f * u, yd = cy + 0.22f * u;
    up.addTriangle (cx - 3.5f, yu + 2.0f, cx + 3.5f, yu + 2.0f, cx, yu - 2.2f);
    down.addTriangle (cx - 3.5f, yd - 2.0f, cx + 3.5f, yd - 2.0f, cx, yd + 2.2f);
    g.setColour (arrowColour (1));
    g.fillPath (up);
    g.setColour (arrowColour (-1));
    g.fillPath (down);
}
