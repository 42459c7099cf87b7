/*
 * Draws six small icons from paths and rectangles and wraps them in a toggle button that can also
 * carry a modulation mark. Mouse events go to the ArpModHook part first and reach juce::Button
 * when the hook declines them, so dragging the mark does not toggle the button. paintButton picks
 * a colour from the toggle, hover and enabled states, hands it to drawIcon and paints the mark on
 * top. drawIcon is static and reads no member, so it can be used without an IconToggle.
 */
#include "ui/pages/arp/ArpIconToggle.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/arp/ArpColours.h"

// Button stands first in the base list, so the component is already built when the hook receives
// the reference it keeps as its host.
ArpPanel::IconToggle::IconToggle (Icon iconKind, bool isFramed)
    : juce::Button ({}), ArpModHook (static_cast<juce::Component&> (*this)), icon (iconKind), framed (isFramed)
{
    setClickingTogglesState (true);
}

void ArpPanel::IconToggle::mouseDown (const juce::MouseEvent& e)
{
    // When the hook takes a press on the mark, Button never enters its down state, so the release
    // cannot count as a click.
    if (! hookMouseDown (e))
        juce::Button::mouseDown (e);
}

void ArpPanel::IconToggle::mouseDrag (const juce::MouseEvent& e)
{
    if (! hookMouseDrag (e))
        juce::Button::mouseDrag (e);
}

void ArpPanel::IconToggle::mouseUp (const juce::MouseEvent& e)
{
    if (! hookMouseUp (e))
        juce::Button::mouseUp (e);
}

void ArpPanel::IconToggle::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool on = getToggleState();
    const auto accent = ArpColours::accent;

    if (framed)
    {
        drawScreen (g, { 0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f) }, 3.0f);
        if (on)
        {
            // Pencil gets an almost solid fill under a white icon; the others get a faint tint
            // under a lightened accent icon.
            g.setColour (accent.withAlpha (icon == Pencil ? 0.85f : 0.18f));
            g.fillRoundedRectangle (1.5f, 1.5f, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f), 3.0f);
        }
    }

    // When off, Pencil stays in the accent and brightens on hover. The other icons are white at
    // 0.4, or 0.65 under the pointer; the disabled test comes first and gives 0.15.
    juce::Colour colour;
    if (on)
        colour = icon == Pencil ? juce::Colours::white : ArpColours::lighten (accent, 1.0f / 6.0f);
    else if (icon == Pencil)
        colour = ArpColours::lighten (accent, highlighted ? 1.0f / 3.0f : 1.0f / 5.0f);
    else
        colour = juce::Colours::white.withAlpha (! isEnabled() ? 0.15f : highlighted ? 0.65f : 0.4f);

    drawIcon (g, icon, w, h, colour);
    paintMark (g);
}

void ArpPanel::IconToggle::drawIcon (juce::Graphics& g, Icon kind, float w, float h, juce::Colour colour)
{
    // R is half the shorter side less a pixel, and the shapes scale with it: a 24 x 18 box gives
    // min (23, 17) / 2 = 8.5. A box of one pixel or less leaves nothing to draw.
    const float R = juce::jmin (w - 1.0f, h - 1.0f) / 2.0f;
    const float cx = w / 2.0f, cy = h / 2.0f;
    if (R <= 0.0f)
        return;

    const juce::PathStrokeType thin (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (colour);

    switch (kind)
    {
        case EditAll:
        {
            juce::Path rise;
            rise.startNewSubPath (cx - 1.25f * R, cy + 0.6f * R);
            rise.lineTo (cx - 0.4f * R, cy - 0.6f * R);
            g.strokePath (rise, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
            // The bars start at 0.15, 0.57 and 0.99 R right of the centre, so the last one ends at
            // 1.19 R, beyond R.
            for (int k = 0; k < 3; ++k)
                g.fillRect (juce::Rectangle<float> (cx + 0.15f * R + 0.42f * R * (float) k, cy - 0.6f * R, 0.2f * R, 1.2f * R));
            break;
        }
        case Latch:
        {
            for (int k = 0; k < 3; ++k)
                g.drawRect (juce::Rectangle<float> (cx - R + 0.5f * R * (float) k, cy - 0.55f * R, 0.5f * R, 1.1f * R), 1.0f);
            // The black blocks are centred on the two seams between the boxes, at cx - 0.5 R and
            // cx. They must follow the outlines to cover them, and the icon colour is then
            // restored for the plus sign.
            g.setColour (juce::Colours::black);
            g.fillRect (juce::Rectangle<float> (cx - 0.675f * R, cy - 0.55f * R, 0.35f * R, 0.605f * R));
            g.fillRect (juce::Rectangle<float> (cx - 0.175f * R, cy - 0.55f * R, 0.35f * R, 0.605f * R));
            g.setColour (colour);
            const float arm = 0.6f * R;
            g.fillRect (juce::Rectangle<float> (cx + 0.85f * R - arm / 2.0f, cy - 0.6f, arm, 1.2f));
            g.fillRect (juce::Rectangle<float> (cx + 0.85f * R - 0.6f, cy - arm / 2.0f, 1.2f, arm));
            break;
        }
        case Thru:
        {
            g.drawEllipse (cx - 0.6f * R, cy - 0.6f * R, 1.2f * R, 1.2f * R, 1.3f);
            juce::Path arrow;
            arrow.startNewSubPath (cx - 1.1f * R, cy);
            arrow.lineTo (cx + R, cy);
            arrow.startNewSubPath (cx + 0.65f * R, cy - 0.35f * R);
            arrow.lineTo (cx + R, cy);
            arrow.lineTo (cx + 0.65f * R, cy + 0.35f * R);
            g.strokePath (arrow, thin);
            break;
        }
        case Trip:
        {
            for (const float x : { cx - 0.55f * R, cx + 0.35f * R })
            {
                // The head's centre lies at cy + 0.45 R, which is also where the stem ends; the
                // stem's right edge meets the head's at x + 0.36 R.
                g.fillEllipse (x - 0.36f * R, cy + 0.19f * R, 0.72f * R, 0.52f * R);
                g.fillRect (juce::Rectangle<float> (x + 0.36f * R - 1.2f, cy - 0.55f * R, 1.2f, R));
            }
            // The beam runs from the left edge of the first stem (-0.55 + 0.36 = -0.19 R, less
            // 1.2) to the right edge of the second (0.35 + 0.36 = 0.71 R). Moving the heads means
            // changing these numbers too.
            g.fillRect (juce::Rectangle<float> (cx - 0.19f * R - 1.2f, cy - 0.62f * R, 0.9f * R + 1.2f, 2.0f));
            g.setFont (juce::Font (8.0f, juce::Font::bold));
            g.drawText ("3", juce::Rectangle<float> (cx + 0.55f * R, cy - 1.05f * R, 0.8f * R, 0.7f * R),
                        juce::Justification::centred, false);
            break;
        }
        case Dot:
        {
            const float x = cx - 0.2f * R;
            g.fillEllipse (x - 0.36f * R, cy + 0.19f * R, 0.72f * R, 0.52f * R);
            g.fillRect (juce::Rectangle<float> (x + 0.36f * R - 1.2f, cy - 0.6f * R, 1.2f, 1.05f * R));
            g.fillEllipse (cx + 0.41f * R - 0.11f * R, cy + 0.38f * R - 0.11f * R, 0.22f * R, 0.22f * R);
            break;
        }
        case Pencil:
        {
            juce::Path shaft;
            shaft.startNewSubPath (cx - 0.5225f * R, cy + 0.5225f * R);
            shaft.lineTo (cx + 0.475f * R, cy - 0.475f * R);
            g.strokePath (shaft, juce::PathStrokeType (0.42f * R, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            juce::Path tip;
            // The base of the tip is centred 0.46 R from the middle on both axes, inside the shaft
            // that starts at 0.5225 R, so the two overlap without a gap.
            tip.addTriangle (cx - 0.7025f * R, cy + 0.7025f * R, cx - 0.684f * R, cy + 0.2375f * R,
                             cx - 0.2375f * R, cy + 0.684f * R);
            g.fillPath (tip);
            break;
        }
    }
}
