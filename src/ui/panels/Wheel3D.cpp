/*
 * Turns vertical drags into a clamped value and paints that value as the rotation of a cylinder. A
 * drag is measured from the value stored by mouseDown, and a change is stored and scheduled for
 * repaint before onChange hears of it. paint takes its one angle from markerAngle, so ribs and
 * marker turn together. An angle becomes a height through its sine, while its cosine thins and
 * fades what lies near the top and bottom edges.
 */
#include "ui/panels/Wheel3D.h"

#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{
    constexpr double degrees (double d) noexcept { return d * juce::MathConstants<double>::pi / 180.0; }
}

Wheel3D::Wheel3D (bool isBipolar, juce::Colour markerColour) : bipolar (isBipolar), colour (markerColour)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void Wheel3D::setValue (double newValue)
{
    // Clamped before the comparison, so repeating a value beyond the range causes no further
    // repaints once the wheel is at its end.
    newValue = juce::jlimit (lowerBound(), 1.0, newValue);
    if (newValue == value)
        return;
    value = newValue;
    repaint();
}

double Wheel3D::markerAngle (double v, bool isBipolar) noexcept
{
    // Both kinds are mapped to -1..1 first. The sign is negative because screen y grows downwards:
    // a unipolar 0.75 becomes 0.5 and then -35 degrees, above the centre, while 0 gives +70
    // degrees, near the bottom.
    const auto position = isBipolar ? v : 2.0 * v - 1.0;
    return position * -degrees (70.0);
}

void Wheel3D::mouseDown (const juce::MouseEvent&)
{
    dragStartValue = value;
    dragging = true;
}

void Wheel3D::mouseDrag (const juce::MouseEvent& e)
{
    const auto dy = (double) juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    const auto span = bipolar ? 2.0 : 1.0;
    // A wheel 100 px high needs 130 px for its range, so on a unipolar one 65 px upwards adds 0.5,
    // or 0.1 with Shift. The floor of 40 px keeps a very small wheel from jumping and the divisor
    // above zero.
    const auto pixels = juce::jmax (40.0, 1.3 * getHeight());
    auto step = span / pixels;
    if (e.mods.isShiftDown())
        step *= 0.2;
    const auto next = juce::jlimit (lowerBound(), 1.0, dragStartValue - dy * step);
    // Dragging on past an end leaves the value unchanged, so onChange is not called again with the
    // same number.
    if (next == value)
        return;
    value = next;
    repaint();
    if (onChange)
        onChange (value);
}

void Wheel3D::mouseUp (const juce::MouseEvent&)
{
    // Cleared before onRelease, so a handler that checks dragging already finds the wheel free to
    // be set.
    dragging = false;
    if (onRelease)
        onRelease();
    repaint();
}

void Wheel3D::mouseDoubleClick (const juce::MouseEvent&)
{
    // Zero is the centre of a bipolar wheel and the bottom of a unipolar one. Unlike a drag, this
    // calls onChange even when the value was already 0.
    value = 0.0;
    repaint();
    if (onChange)
        onChange (0.0);
}

void Wheel3D::paint (juce::Graphics& g)
{
    // One pixel less than the size, together with the 0.5 offset, keeps the 1 px outline fully
    // inside the component.
    const auto w = juce::jmax (0.0f, (float) getWidth() - 1.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    const auto hardware = currentTheme == Theme::studioHardware2;

    if (hardware)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::wheelRimLight), 0.5f, 0.5f,
                                                 juce::Colour (UiColours::wheelRimDark), 0.5f, h + 0.5f, false));
        g.fillRoundedRectangle (0.5f, 0.5f, w, h, 5.0f);
    }

    g.setColour (juce::Colour (UiColours::wheelSlot));
    if (hardware)
        g.fillRoundedRectangle (2.1f, 2.1f, juce::jmax (0.0f, w - 3.2f), juce::jmax (0.0f, h - 3.2f), 4.0f);
    else
        g.fillRoundedRectangle (0.5f, 0.5f, w, h, 4.0f);

    g.setColour (isMouseOverOrDragging() ? colour.withAlpha ((juce::uint8) 140) : juce::Colours::black.withAlpha ((juce::uint8) 230));
    g.drawRoundedRectangle (0.5f, 0.5f, w, h, 4.0f, 1.0f);

    const auto dh = juce::jmax (0.0f, h - 7.0f), dw = juce::jmax (0.0f, w - 6.0f);
    const juce::Rectangle<float> drum (3.5f, 4.0f, dw, dh);
    const auto r = dh / 2.0f, cy = r + 4.0f;

    // From here on the drawing is confined to the rounded drum; the saved state returns when paint
    // ends.
    juce::Graphics::ScopedSaveState save (g);
    juce::Path clip;
    clip.addRoundedRectangle (drum, 2.5f);
    g.reduceClipRegion (clip);

    juce::ColourGradient body (juce::Colour (UiColours::wheelBodyTop), 0.0f, 4.0f, juce::Colour (UiColours::wheelBodyBottom), 0.0f, 4.0f + dh, false);
    body.addColour (0.18, juce::Colour (UiColours::wheelBody18));
    body.addColour (0.42, juce::Colour (UiColours::wheelBody42));
    body.addColour (0.52, juce::Colour (UiColours::wheelBody52));
    body.addColour (0.70, juce::Colour (UiColours::wheelBody70));
    body.addColour (0.88, juce::Colour (UiColours::plateBottom));
    g.setGradientFill (body);
    g.fillRect (drum);

    const auto a = markerAngle (value, bipolar);
    const auto rib = degrees (11.0);
    // The ribs repeat every 11 degrees, so only the remainder of the angle matters. fmod keeps the
    // sign of the angle, so a positive remainder is moved down one rib to start the loop above the
    // visible half. For 35 degrees the remainder 2 becomes -9 and the first rib is at -110.
    auto t = std::fmod (a, rib);
    if (t > 0.0)
        t -= rib;
    t = t - degrees (90.0) - rib;
    for (; t < degrees (101.0); t += rib)
    {
        // Skips ribs at the very edge, where the cosine is below 0.05 and they would barely show.
        // Past 90 degrees it would turn negative and give negative heights and opacities.
        if (std::abs (t) >= degrees (87.3))
            continue;
        const auto c = (float) std::cos (t);
        const auto y = r * (float) std::sin (t) + cy;
        g.setColour (juce::Colours::black.withAlpha (0.55f * c));
        g.fillRect (juce::Rectangle<float> (3.5f, y - 0.6f * c, dw, 1.2f * c + 0.2f));
        g.setColour (juce::Colours::white.withAlpha (0.1f * c));
        g.fillRect (juce::Rectangle<float> (3.5f, y + 0.7f * c, dw, 0.8f * c));
    }

    const auto c = (float) std::cos (a);
    // The marker stays within 70 degrees of the centre, so c is at least 0.34 and the thickness
    // runs from about 1.5 to 3.5 px.
    const auto m = 3.0f * c + 0.5f;
    const auto y = r * (float) std::sin (a) + cy;
    if (hardware)
    {
        g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.25f * c)));
        g.fillRoundedRectangle (4.5f, y - 1.3f * m, dw - 2.0f, 2.6f * m, m);
    }
    const auto y2 = y - 0.5f * m;
    g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.6f * c + 0.35f)));
    g.fillRoundedRectangle (5.5f, y2, dw - 4.0f, m, 0.4f * m);
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f * c)));
    g.fillRect (juce::Rectangle<float> (6.5f, y2, dw - 6.0f, juce::jmax (0.5f, 0.25f * m)));

    // The shading comes after the ribs and the marker so that it darkens them too and they seem to
    // lie on the curved surface.
    const auto shade = juce::Colours::black.withAlpha ((juce::uint8) 115);
    juce::ColourGradient sides (shade, 3.5f, 0.0f, shade, 3.5f + dw, 0.0f, false);
    sides.addColour (0.3, juce::Colours::transparentBlack);
    sides.addColour (0.7, juce::Colours::transparentBlack);
    g.setGradientFill (sides);
    g.fillRect (drum);

    juce::ColourGradient specular (juce::Colours::white.withAlpha ((juce::uint8) 0), 3.5f, 0.0f,
                               juce::Colours::white.withAlpha ((juce::uint8) 0), 3.5f + dw, 0.0f, false);
    specular.addColour (0.42, juce::Colours::white.withAlpha ((juce::uint8) 18));
    g.setGradientFill (specular);
    g.fillRect (juce::Rectangle<float> (3.5f, 4.0f + 0.25f * dh, dw, 0.35f * dh));

    const auto dark = juce::Colours::black.withAlpha ((juce::uint8) 191);
    g.setGradientFill (juce::ColourGradient (dark, 0.0f, 4.0f, juce::Colours::transparentBlack, 0.0f, 11.0f, false));
    g.fillRect (juce::Rectangle<float> (3.5f, 4.0f, dw, 7.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, 4.0f + dh - 7.0f, dark, 0.0f, 4.0f + dh, false));
    // dh - 3 is the drum's bottom edge, 4 + dh, less the 7 px of the fade, the same start as in
    // the gradient above.
    g.fillRect (juce::Rectangle<float> (3.5f, dh - 3.0f, dw, 7.0f));
}
