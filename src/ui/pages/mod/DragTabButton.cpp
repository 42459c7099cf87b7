/*
 * Turns a press on a tab into either a click or a modulation drag. The dragging flag ties the
 * mouse handlers together: once it is set, further movement is ignored and the release is kept
 * from the base button, so no click follows. When the X/Y overlay applies, painting covers the
 * normal face with two halves.
 */
#include "ui/pages/mod/DragTabButton.h"

#include "ui/look/FontShim.h"
#include "ui/widgets/EditorModSources.h"

DragTabButton::DragTabButton (const juce::String& buttonText) : juce::TextButton (buttonText)
{
    startDrag = [] (juce::Component* from, int s) { startModSourceDrag (from, s); };
}

bool DragTabButton::overlayApplies() const
{
    return hasXY != nullptr && sourceX >= 0 && hasXY();
}

void DragTabButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& lf = getLookAndFeel();
    const auto background = findColour (getToggleState() ? buttonOnColourId : buttonColourId);
    lf.drawButtonBackground (g, *this, background, highlighted, down);
    lf.drawButtonText (g, *this, highlighted, down);

    if (! overlayApplies() || ! (highlighted || dragging))
        return;

    const auto w = juce::jmax (getWidth() - 2, 0);
    const auto h = juce::jmax (getHeight() - 2, 0);
    const auto half = w / 2;
    const auto base = findColour (buttonColourId);
    // Darkens a channel to five sevenths and truncates, so 200 becomes 142.
    const auto scale = [] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * 0.71428573f); };
    g.setColour (juce::Colour (scale (base.getRed()), scale (base.getGreen()), scale (base.getBlue()), (juce::uint8) 255));
    g.fillRoundedRectangle (juce::Rectangle<int> (1, 1, w, h).toFloat(), 3.0f);

    const auto on = findColour (buttonOnColourId);
    // The half under the pointer is drawn stronger.
    const auto leftUnder = getMouseXYRelative().x < getWidth() / 2;
    g.setColour (on.withAlpha (leftUnder ? 0.55f : 0.22f));
    g.fillRoundedRectangle (juce::Rectangle<int> (2, 1, juce::jmax (half - 2, 0), h).toFloat(), 3.0f);
    g.setColour (on.withAlpha (leftUnder ? 0.22f : 0.55f));
    g.fillRoundedRectangle (juce::Rectangle<int> (half + 2, 1, juce::jmax (w - half - 2, 0), h).toFloat(), 3.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText ("X", juce::Rectangle<int> (1, 1, half, h), juce::Justification::centred, false);
    g.drawText ("Y", juce::Rectangle<int> (half + 1, 1, w - half, h), juce::Justification::centred, false);
}

void DragTabButton::mouseMove (const juce::MouseEvent& e)
{
    juce::TextButton::mouseMove (e);
    // Moving between the halves does not change the button's state, so the highlight needs its own
    // repaint.
    if (overlayApplies())
        repaint();
}

void DragTabButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        return;
    if (juce::roundToInt (e.getDistanceFromDragStart()) < 7)
    {
        juce::TextButton::mouseDrag (e);
        return;
    }

    dragging = true;
    auto s = source;
    // Uses where the press began, so crossing the middle before the threshold does not switch the
    // output.
    if (overlayApplies())
        s = juce::roundToInt (e.getMouseDownPosition().x) < getWidth() / 2 ? sourceX : sourceY;
    if (startDrag != nullptr)
        startDrag (this, s);
}

void DragTabButton::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        dragging = false;
        // The base class does not see this release, so the pressed look is cleared by hand.
        setState (juce::Button::buttonNormal);
        return;
    }
    juce::TextButton::mouseUp (e);
}
