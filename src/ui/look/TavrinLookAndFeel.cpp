/*
 * Gives JUCE's stock widgets the look of the current theme. Colours reach them in two ways:
 * applyTheme copies one column of a table into the look-and-feel's colour ids, which the stock
 * drawing reads, while the draw methods branch on currentTheme at paint time and read
 * currentPalette directly. A change of theme or palette therefore needs applyTheme again, or the
 * ids keep the former colours while the shapes already follow the new theme. The draw methods
 * paint some themes here, pass others to the retro and hardware painters and leave the rest to the
 * JUCE base classes.
 */
#include "ui/look/TavrinLookAndFeel.h"

#include "ui/look/CachedText.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/PaintMath.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/RetroControls.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/StudioPainters.h"
#include "ui/look/Textures.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/look/WindowCloseButton.h"

#include <cmath>

using PaintMath::alphaByte;
using PaintMath::rect;

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    /** The colour ids a theme installs; each row holds, for themes 0..3, either a palette
        colour or (From::fixed) the ARGB constant in the same column of fixed. */
    enum class From { fixed, panel, screen, control, track };

    struct ColourRow
    {
        int id;
        // An empty initialiser zeroes all four entries, and zero is From::fixed because it is the
        // first enumerator. The rows that write {} here rely on that, so fixed has to stay first
        // in From.
        From from[4];
        // Read only where from holds From::fixed in the same column; the zeros beside palette
        // entries are fillers.
        juce::uint32 fixed[4];
    };

    // Several entries of the third column repeat RetroColours as plain words, for instance
    // 0xffc0141f for lacquerRed, 0xffefe6d2 for cream and 0xff3a2a20 for keyText. A colour changed
    // in one place has to be changed in the other too, or the stock-drawn parts drift from the
    // painted ones.
    const ColourRow colourRows[] = {
        { juce::ComboBox::backgroundColourId, { From::control, From::screen, From::screen, From::screen }, {} },
        { juce::ComboBox::outlineColourId, { From::track, From::track, From::track, From::track }, {} },
        { juce::ComboBox::textColourId, {}, { 0xffffffff, 0xffe8eef2, 0xffffcf8a, 0xffe8eef2 } },
        { juce::ComboBox::arrowColourId, {}, { 0x99ffffff, 0x99ffffff, 0xffffb347, 0x99ffffff } },
        { juce::PopupMenu::backgroundColourId, { From::panel, From::panel, From::fixed, From::panel }, { 0, 0, 0xff1c0d0b, 0 } },
        { juce::PopupMenu::highlightedBackgroundColourId, { From::track, From::fixed, From::fixed, From::fixed },
          { 0, 0xff33373f, 0xffc0141f, 0xff33373f } },
        { juce::PopupMenu::textColourId, {}, { 0xffffffff, 0xffffffff, 0xffefe6d2, 0xffffffff } },
        { juce::PopupMenu::highlightedTextColourId, {}, { 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff } },
        { juce::PopupMenu::headerTextColourId, {}, { 0x99ffffff, 0x99ffffff, 0xffffb347, 0x99ffffff } },
        { juce::Label::textColourId, {}, { 0xb2ffffff, 0x9effffff, 0xd9efe6d2, 0x9effffff } },
        { juce::Slider::textBoxTextColourId, {}, { 0xd9ffffff, 0xd9ffffff, 0xd9ffffff, 0xd9ffffff } },
        { juce::Slider::textBoxOutlineColourId, {}, { 0x00000000, 0x00000000, 0x00000000, 0x00000000 } },
        { juce::TextButton::buttonColourId, { From::control, From::control, From::fixed, From::control }, { 0, 0, 0xffefe6d2, 0 } },
        { juce::TextButton::buttonOnColourId, {}, { UiColours::accentAt217, UiColours::accentAt217, UiColours::accentAt217, UiColours::accentAt217 } },
        { juce::TextButton::textColourOffId, {}, { 0xbfffffff, 0xbfffffff, 0xff3a2a20, 0xbfffffff } },
        { juce::TextButton::textColourOnId, {}, { 0xff000000, 0xff000000, 0xff1a0d08, 0xff000000 } },
        { juce::ScrollBar::thumbColourId, { From::track, From::fixed, From::fixed, From::fixed }, { 0, 0xff3a3e46, 0xffb9ab8c, 0xff3a3e46 } },
    };

    // Indexes both arrays with theme unchecked, so it must be 0 to 3; applyTheme clamps it first.
    // The scroll bar thumb, for example, is the palette's track colour for theme 0 and 0xffb9ab8c
    // for theme 2.
    juce::Colour rowColour (const ColourRow& row, int theme)
    {
        const auto& P = currentPalette;
        switch (row.from[theme])
        {
            case From::panel: return P.panel;
            case From::screen: return P.screen;
            case From::control: return P.control;
            case From::track: return P.track;
            case From::fixed: break;
        }
        return juce::Colour (row.fixed[theme]);
    }

    /** A colour set on the component itself, without looking at its parents. */
    juce::Colour ownColour (const juce::Component& c, int id)
    {
        // When the component has no colour of its own, JUCE falls back to its look-and-feel. A
        // button that sets no buttonOnColourId thus gets the one applyTheme installed, and a
        // toggle without a tickColourId gets the stock one, as no table row sets that id.
        return c.findColour (id, false);
    }

    juce::PathStrokeType tavrinLookAndFeelRoundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    /** The power symbol of themes 0 and 1 in the square (X, Y, s, s). */
    juce::Path powerSymbol (float X, float Y, float s)
    {
        // The inset of 0.27 s and the radius of 0.23 s add up to half the side, which puts c at
        // the centre of the square. For s = 20 the inset is 5.4 and the radius 4.6.
        const auto i = 0.27f * s;
        const auto r = juce::jmax (0.0f, s - 2.0f * i) * 0.5f;
        const juce::Point<float> c (X + i + r, Y + i + r);
        juce::Path p;
        // The arc leaves out 0.6 radians on either side of twelve o'clock, and the bar added next
        // stands in that gap, from 1 px above the ring down to its centre.
        p.addCentredArc (c.x, c.y, r, r, 0.0f, 0.6f, twoPi - 0.6f, true);
        p.startNewSubPath (X + i + r, Y + i - 1.0f);
        p.lineTo (c);
        return p;
    }
}

// The settings are loaded first because applyTheme reads currentTheme and currentPalette as they
// stand at that moment.
TavrinLookAndFeel::TavrinLookAndFeel()
{
    loadUiSettings();
    applyTheme();
}

juce::String TavrinLookAndFeel::hardwareTypefaceName()
{
    // The installed fonts are listed once, on the first call, since the scan is slow; the answer
    // holds until the program ends, so a face installed meanwhile is not noticed. The name is
    // empty when the face is absent.
    static const juce::String name = juce::Font::findAllTypefaceNames().contains (hardwareFaceName)
                                         ? juce::String (hardwareFaceName)
                                         : juce::String();
    return name;
}

void TavrinLookAndFeel::applyTheme()
{
    // Keeps the column index inside the four-entry rows: a currentTheme of 7 takes column 3. The
    // draw methods switch on the unclamped value, and there any number without a case of its own
    // lands in the default branch.
    const auto theme = juce::jlimit (0, 3, currentTheme);

    // This only stores colours in the look-and-feel and repaints nothing. Colours set on a
    // component itself still win over these.
    for (const auto& row : colourRows)
        setColour (row.id, rowColour (row, theme));

    setDefaultSansSerifTypefaceName (theme == Theme::modernBlue ? juce::String() : hardwareTypefaceName());
}

//==============================================================================
juce::Font TavrinLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // The button's height plays no part here. Where a low key needs smaller text, the retro branch
    // of drawButtonText shrinks this font itself.
    return juce::FontOptions().withStyle ("Bold").withHeight (12.5f);
}

juce::Font TavrinLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::FontOptions (13.0f);
}

int TavrinLookAndFeel::getSliderPopupPlacement (juce::Slider& slider)
{
    // Both flags together let JUCE choose the side with room, but keep the value bubble from
    // opening to the left or right of a knob.
    if (slider.isRotary())
        return juce::BubbleComponent::above | juce::BubbleComponent::below;
    return juce::LookAndFeel_V4::getSliderPopupPlacement (slider);
}

juce::Button* TavrinLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Only the close button is replaced; minimise and maximise stay stock. The window that asks
    // for the button takes ownership of it.
    if (buttonType == juce::DocumentWindow::closeButton)
        return new WindowCloseButton();
    return juce::LookAndFeel_V4::createDocumentWindowButton (buttonType);
}

// Lets JUCE build the complete window first and only then swaps its look. The window refers to
// alertBoxLook rather than copying it, so that object has to outlive each box made here. The
// caller owns the returned window.
juce::AlertWindow* TavrinLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                      const juce::String& button1, const juce::String& button2,
                                                      const juce::String& button3, juce::MessageBoxIconType iconType,
                                                      int numButtons, juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                            associatedComponent);
    // The box is a window of its own: without a look-and-feel of its own it would take
    // the default one, whatever this one draws.
    window->setLookAndFeel (&alertBoxLook);
    return window;
}

juce::Font TavrinLookAndFeel::getPopupMenuFont()
{
    return juce::FontOptions (14.0f);
}

void TavrinLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& B,
                                              bool highlighted, bool down)
{
    // One pixel less than the button, with the face starting at 0.5, puts a 1 px outline on whole
    // pixels: a button 80 wide gives W = 79, an edge from 0.5 to 79.5 and a stroke covering 0 to
    // 80. The floor at zero covers a button without size.
    const auto W = juce::jmax (0.0f, (float) button.getWidth() - 1.0f);
    const auto H = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);
    const auto on = button.getToggleState();
    const auto face = rect (0.5f, 0.5f, W, H);

    switch (currentTheme)
    {
        case Theme::modernBlue:
        {
            const auto c = down ? B.brighter (0.15f) : (highlighted ? B.brighter (0.07f) : B);
            g.setColour (c);
            g.fillRoundedRectangle (face, 5.0f);
            // A button that is on gets alpha 0, so its outline disappears and only the fill shows.
            g.setColour (alphaByte (juce::Colours::white, on ? 0 : 0x14));
            g.drawRoundedRectangle (face, 5.0f, 1.0f);
            break;
        }
        case Theme::studioHardware:
        {
            const auto e = juce::jmin (0.3f * H, 4.0f);
            // The face is 1.5 px lower than H to leave room for its travel. With a button 25 high,
            // H is 24 and F is 22.5: the face spans 0.5 to 23 at rest and 1.5 to 24 when down. The
            // shadow stays at 2 to 24.5, so its visible strip narrows from 1.5 px to 0.5 px and
            // the button seems to sink.
            const auto F = juce::jmax (0.0f, H - 1.5f);
            const auto t = down ? 1.5f : 0.5f;

            g.setColour (alphaByte (juce::Colours::black, 0x8c));
            g.fillRoundedRectangle (rect (0.5f, 2.0f, W, F), e);

            juce::Colour top, bottom;
            if (on)
            {
                // The glow reaches 2 px past the face on each side and so beyond the component,
                // where the usual clip cuts it. It goes under the face, which leaves just the rim
                // of it visible.
                g.setColour (alphaByte (B, 0x2e));
                g.fillRoundedRectangle (rect (-1.5f, t - 2.0f, W + 4.0f, F + 4.0f), e + 2.0f);
                top = B.brighter (0.25f);
                bottom = B.darker (0.35f);
            }
            else
            {
                const auto c = highlighted ? B.brighter (0.12f) : B;
                top = c.brighter (0.22f);
                bottom = c.darker (0.45f);
            }

            const auto faceRect = rect (0.5f, t, W, F);
            g.setGradientFill (PaintMath::vertical (top, t, bottom, t + F, 0.5f));
            g.fillRoundedRectangle (faceRect, e);

            g.setColour (alphaByte (juce::Colours::white, on ? 0x59 : 0x1f));
            g.drawLine (e + 0.5f, t + 0.8f, W + 0.5f - e, t + 0.8f, 1.0f);

            g.setColour (alphaByte (juce::Colours::black, 0x99));
            g.drawRoundedRectangle (faceRect, e, 1.0f);
            break;
        }
        case Theme::retroRed:
        {
            // A buttonOnColourId with an alpha of 100 or less counts as too faint for a lit key,
            // and the button's background colour B is used instead.
            const auto own = ownColour (button, juce::TextButton::buttonOnColourId);
            drawRetroButton (g, face, on, own.getAlpha() > 100 ? own : B, highlighted, down);
            break;
        }
        default:
        {
            // The threshold is lower than the retro one and the result is made opaque. At alpha
            // 100, for example, the retro theme falls back to B, while this one keeps the button's
            // own colour at full strength.
            const auto own = ownColour (button, juce::TextButton::buttonOnColourId);
            drawHardwareButton (g, face, on, (own.getAlpha() > 0x28 ? own : B).withAlpha ((juce::uint8) 0xff),
                                highlighted, down);
            break;
        }
    }
}

// Takes one of three ways: the stock drawing, a one-line variant for buttons that carry
// oneLineTextProperty, and the retro lettering, which moves with the key. The retro theme ignores
// the property because its text is held to one line anyway.
void TavrinLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (currentTheme != Theme::retroRed && ! button.getProperties().contains (oneLineTextProperty))
    {
        juce::LookAndFeel_V2::drawButtonText (g, button, highlighted, down);
        return;
    }

    if (currentTheme != Theme::retroRed)
    {
        // JUCE's own placement and colours, with the text held to one line: a long name
        // squeezed onto two lines at this height is too small to read.
        const auto font = getTextButtonFont (button, button.getHeight());
        g.setFont (font);
        g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                : juce::TextButton::textColourOffId)
                         .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

        const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
        // A side joined to a neighbour gets a smaller indent. On a button of 80 by 24 the 12.5
        // font gives fontHeight 8 and cornerSize 12, so a free side is indented by 8 and a joined
        // one by 5; two free sides leave 64 px for the text.
        const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
        const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
        const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
        const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
        const auto textWidth = button.getWidth() - leftIndent - rightIndent;

        // On a very narrow button the indents use up the whole width, and no text is drawn.
        // Otherwise the text may be squeezed to 80 % of its width before JUCE shortens it.
        if (textWidth > 0)
            g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth,
                              juce::jmax (0, button.getHeight() - yIndent * 2), juce::Justification::centred, 1, 0.8f);
        return;
    }

    const auto on = button.getToggleState();
    const auto W = juce::jmax (0.0f, (float) button.getWidth() - 1.0f);
    const auto H = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);
    // d is how far the key stands up and p how much of that is left in its present state. For H =
    // 24, d is 3.36 and textTop comes to 0.5 at rest, 2.35 when on and 3.36 while pressed, so the
    // lettering goes down with the key.
    const auto d = juce::jlimit (1.5f, 3.5f, 0.14f * H);
    const auto p = down ? 0.5f : (on ? 0.45f * d : d);
    const auto T = juce::jmax (0.0f, H - d);
    const auto textTop = d - p + 0.5f;

    auto font = getTextButtonFont (button, button.getHeight());
    // Caps the text at 70 % of the key's top face: H = 24 leaves the 12.5 font as it is, while H =
    // 14 reduces it to about 8.4. The lower limit keeps the height above zero when T is 0.
    font.setHeight (juce::jlimit (0.1f, 10000.0f, juce::jmin (0.7f * T, font.getHeight())));
    g.setFont (font);

    const auto colour = on ? RetroColours::keyTextOn : RetroColours::keyText;
    g.setColour (colour.withAlpha ((juce::uint8) (button.isEnabled() ? 0xff : 0x73)));
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (3, juce::roundToInt (textTop) + (on ? 1 : 0),
                                            juce::jmax (0, juce::roundToInt (W) - 6), juce::jmax (0, juce::roundToInt (T))),
                      juce::Justification::centred, 1, 0.8f);
}

void TavrinLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // Fits the largest square into the button less 3 px on each side, and centres it. A button of
    // 40 by 24 gives a = 34, b = 18 and s = 18, placed at X = 11, Y = 3. A button of 6 px or less
    // in either direction gives s = 0.
    const auto a = juce::jmax (0.0f, (float) button.getWidth() - 6.0f);
    const auto b = juce::jmax (0.0f, (float) button.getHeight() - 6.0f);
    const auto s = juce::jmin (a, b);
    const auto X = a / 2.0f + 3.0f - s / 2.0f, Y = b / 2.0f + 3.0f - s / 2.0f;
    const juce::Rectangle<float> S (X, Y, s, s);
    const auto centre = S.getCentre();
    const auto K = ownColour (button, juce::ToggleButton::tickColourId);
    const auto on = button.getToggleState();

    switch (currentTheme)
    {
        case Theme::modernBlue:
        {
            g.setColour (on ? K : currentPalette.control);
            g.fillEllipse (S);
            g.setColour (on ? K.brighter (0.4f) : alphaByte (juce::Colours::white, highlighted ? 0x80 : 0x4c));
            g.drawEllipse (S, 1.5f);
            g.setColour (on ? alphaByte (juce::Colours::black, 0xcc) : alphaByte (juce::Colours::white, 0x99));
            g.strokePath (powerSymbol (X, Y, s), tavrinLookAndFeelRoundStroke (1.6f));
            break;
        }
        case Theme::studioHardware:
        {
            drawDiscShadow (g, centre, s / 2.0f - 1.0f, 1.2f);
            g.setGradientFill (PaintMath::vertical (StudioColours::powerRimTop, Y, StudioColours::powerRimBottom, Y + s, centre.x));
            g.fillEllipse (S);

            // The rim takes a tenth of the size but at least 1.5 px: for s = 18 it is 1.8 and the
            // face 14.4 across. Only the face moves when pressed, by 0.6 px, while rim and shadow
            // stay.
            const auto f = juce::jmax (0.1f * s, 1.5f);
            const auto faceRect = rect (X + f, Y + f + (down ? 0.6f : 0.0f), s - 2.0f * f, s - 2.0f * f);
            const auto top = on ? K.withMultipliedBrightness (0.45f) : StudioColours::powerFace;
            const auto bottom = on ? K.withMultipliedBrightness (0.18f) : StudioColours::powerFaceBottom;
            g.setGradientFill (PaintMath::vertical (top, faceRect.getY(), bottom, faceRect.getBottom(), centre.x));
            g.fillEllipse (faceRect);

            juce::Colour symbol;
            if (on)
            {
                // The light lies over the face and under the symbol, which is stroked last. Its
                // alpha reaches zero at s / 2, the edge of S, so the additional 3 px of the
                // ellipse stay clear.
                g.setGradientFill (PaintMath::radial (alphaByte (K, 0x8c), centre, alphaByte (K, 0), centre.translated (s / 2.0f, 0.0f)));
                g.fillEllipse (rect (X - 3.0f, Y - 3.0f, s + 6.0f, s + 6.0f));
                symbol = K.brighter (0.5f);
            }
            else
            {
                symbol = alphaByte (juce::Colours::white, highlighted ? 0x8c : 0x59);
            }

            g.setColour (symbol);
            g.strokePath (powerSymbol (X, Y, s), tavrinLookAndFeelRoundStroke (1.6f));
            break;
        }
        case Theme::retroRed: drawRetroPowerButton (g, S, on, K, highlighted, down); break;
        default: drawHardwarePowerButton (g, S, on, K, highlighted, down); break;
    }
}

//==============================================================================
void TavrinLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                      int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    if (currentTheme == Theme::modernBlue)
    {
        juce::LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
        return;
    }

    const auto w = (float) width, h = (float) height;
    // Passing true counts the children as well: the box's text is a label of its own, and without
    // this the hover would end as soon as the mouse was over it.
    const auto hovered = box.isMouseOver (true);

    if (currentTheme == Theme::studioHardware)
        drawScreen (g, rect (0.5f, 0.5f, w - 1.0f, h - 1.0f), 3.0f);
    else if (currentTheme == Theme::retroRed)
        drawRetroComboBody (g, rect (0.0f, 0.0f, w, h), hovered);
    else
        drawHardwareComboBody (g, rect (0.0f, 0.0f, w, h), hovered);

    // Drawn after the body so that it lies on top of any of the three. Passing false limits the
    // focus test to the box itself, so focus in a child, such as the text editor of an editable
    // box, does not light the ring.
    if (box.hasKeyboardFocus (false) || hovered)
    {
        g.setColour (alphaByte (juce::Colours::white, 0x1f));
        g.drawRoundedRectangle (rect (1.0f, 1.0f, w - 2.0f, h - 2.0f), 3.0f, 1.0f);
    }

    // The arrow is placed from the box's size, not from the button rectangle passed in. In a box
    // of 100 by 24 it runs from (84, 9.5) down to (88, 14.5) and up to (92, 9.5), which leaves 8
    // px on the right.
    const auto ax = w - 16.0f, ay = (h - 5.0f) / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (ax, ay);
    arrow.lineTo (ax + 4.0f, ay + 5.0f);
    arrow.lineTo (ax + 8.0f, ay);
    // withAlpha replaces the alpha from the colour table instead of scaling it: an entry of
    // 0x99ffffff is drawn at 0xcc, or at 0x4c when the box is disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha ((juce::uint8) (box.isEnabled() ? 0xcc : 0x4c)));
    g.strokePath (arrow, tavrinLookAndFeelRoundStroke (1.5f));
}

void TavrinLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (0, 0, width, height).toFloat();

    switch (currentTheme)
    {
        case Theme::modernBlue:
            g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
            g.setColour (alphaByte (findColour (juce::PopupMenu::textColourId), 0x99));
            g.drawRect (bounds, 1.0f);
            break;
        case Theme::studioHardware:
            g.fillAll (currentPalette.panel);
            // Lays the texture over the panel colour at 60 % opacity. The fillAll without a colour
            // that follows uses the current fill, so nothing may change the fill in between.
            g.setTiledImageFill (getBrushedTexture(), 0, 0, 0.6f);
            g.fillAll();
            g.setColour (alphaByte (juce::Colours::white, 0x14));
            g.drawRect (0, 0, width, height, 1);
            break;
        case Theme::retroRed: drawRetroMenuBackground (g, width, height); break;
        default: drawHardwareMenuBackground (g, width, height); break;
    }
}

void TavrinLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // An inactive item or a separator under the mouse gets no red bar and goes on to the stock
    // drawing below.
    if (currentTheme == Theme::retroRed && isHighlighted && isActive && ! isSeparator)
    {
        const auto R = rect ((float) area.getX() + 2.0f, (float) area.getY() + 1.0f, (float) area.getWidth() - 4.0f,
                             (float) area.getHeight() - 2.0f);
        g.setGradientFill (PaintMath::vertical (RetroColours::menuHighlightTop, R.getY(), RetroColours::menuHighlightBottom, R.getBottom()));
        g.fillRoundedRectangle (R, 3.0f);
        g.setColour (alphaByte (juce::Colours::white, 0x4c));
        g.drawLine (R.getX() + 3.0f, R.getY() + 0.8f, R.getRight() - 3.0f, R.getY() + 0.8f, 1.0f);

        const juce::Colour white (UiColours::white);
        // The highlight flag is passed as false because the stock code would otherwise fill its
        // flat highlight over the gradient just painted. It would then also use the normal text
        // colour, so white is passed explicitly, replacing any colour the item has of its own.
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, false, isTicked, hasSubMenu, text,
                                                 shortcutKeyText, icon, &white);
        return;
    }

    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                             shortcutKeyText, icon, textColour);
}

void TavrinLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // As the stock label, with its text drawn through the text cache.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const auto colour = label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha);
        // As many lines as fit whole, but at least one: an area 40 high with a 15 px font gives 2,
        // and one 10 high still gives 1.
        const auto lines = juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight()));
        // A label between device pixels (at some scales) draws its text where it is.
        if (CachedText::originOnWholePixel (label, g.getInternalContext().getPhysicalPixelScaleFactor()))
        {
            CachedText::drawFittedText (g, label.getText(), font, colour, textArea, label.getJustificationType(), lines,
                                        label.getMinimumHorizontalScale());
        }
        else
        {
            g.setColour (colour);
            g.setFont (font);
            g.drawFittedText (label.getText(), textArea, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
        }
        // Set after the text, since the direct branch leaves the text colour current on g, and the
        // outline at the end is drawn with whatever colour was set last.
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        // While the label is being edited its text is left to the editor on top of it, and only
        // the background and the outline are drawn here.
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}
