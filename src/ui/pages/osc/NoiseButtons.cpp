/*
 * Draws the noise section's tabs, mode buttons and name box in code, each within the half-pixel
 * frame that frameOf gives. The tabs show juce::Button's own toggle state. The mode button and the
 * name box keep no copy of the noise state: at paint time they look up the enclosing OscPage and
 * ask it for the parameter or the name. A change therefore shows only after a repaint, which
 * NoiseView's timer callback requests for them when its signature changes.
 */
#include "ui/pages/osc/NoiseButtons.h"

#include "params/ParamIds.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/osc/RadiationIcon.h"

namespace
{
    const juce::Colour grey (UiColours::noiseGrey);

    // Insetting by half a pixel centres a one-pixel outline on whole pixels, so it stays sharp: a
    // width of 81 gives a frame from 0.5 to 80.5. The clamps keep a zero-sized component from
    // producing a negative size.
    juce::Rectangle<float> frameOf (const juce::Component& c)
    {
        return { 0.5f, 0.5f, (float) juce::jmax (c.getWidth() - 1, 0), (float) juce::jmax (c.getHeight() - 1, 0) };
    }
}

//==============================================================================
OscPage::NoiseTab::NoiseTab (const juce::String& name, int i) : juce::Button (name), index (i)
{
    // With a radio group set, a click on the tab that is already on leaves it on, so clicking
    // cannot switch both off. JUCE applies the group among siblings, so the tabs must share a
    // parent.
    setClickingTogglesState (true);
    setRadioGroupId (7731);
}

void OscPage::NoiseTab::paintButton (juce::Graphics& g, bool hover, bool)
{
    const auto on = getToggleState();
    const auto frame = frameOf (*this);
    const auto w = frame.getWidth(), h = frame.getHeight();

    // The uint8 cast selects the 0 to 255 overload of withAlpha; the float overload used elsewhere
    // takes 0 to 1.
    g.setColour (on ? grey.withAlpha ((juce::uint8) 71) : juce::Colour (UiColours::well));
    g.fillRoundedRectangle (frame, 4.0f);
    g.setColour (on ? grey.withAlpha ((juce::uint8) 230) : juce::Colours::white.withAlpha (hover ? 0.3f : 0.14f));
    g.drawRoundedRectangle (frame, 4.0f, 1.0f);

    auto textX = 0.5f, textW = w;
    if (index == 1)
    {
        // The badge takes a square at the left end and the text gets the rest. In a frame of 80 by
        // 20, s is 20, the disc is 14 wide, and the text starts at 25.5 and is 55 wide, ending at
        // the frame's right edge. A narrow tab gives up the margin first.
        const auto s = juce::jmin (w, h);
        const auto d = juce::jmax (s - 6.0f, 0.0f), e = juce::jmax (h - 6.0f, 0.0f);
        const auto cy = 3.5f + e / 2.0f;
        g.setColour (juce::Colour (UiColours::geigerAmber).withAlpha (on ? 1.0f : 0.6f));
        g.fillEllipse (3.5f, 3.5f, d, e);
        drawRadiationIcon (g, { 3.5f + d / 2.0f, cy }, 0.34f * d, 0.0f, juce::Colour (UiColours::noiseIconInk), juce::Colours::transparentBlack);
        // The three dots sit between the disc's right edge at 3.5 + d and the start of the text.
        g.setColour (juce::Colours::white.withAlpha (on ? 0.8f : 0.4f));
        g.fillEllipse (d + 5.0f, cy - 4.0f, 1.6f, 1.6f);
        g.fillEllipse (d + 7.2f, cy - 0.5f, 1.3f, 1.3f);
        g.fillEllipse (d + 5.6f, cy + 3.0f, 1.4f, 1.4f);
        const auto margin = juce::jmin (w - s, 5.0f);
        textX = s + 0.5f + margin;
        textW = w - s - margin;
    }

    g.setFont (juce::FontOptions (11.0f));
    g.setColour (on ? juce::Colours::white : juce::Colours::white.withAlpha (hover ? 0.75f : 0.5f));
    g.drawText (getButtonText(), juce::Rectangle<float> (textX, 0.5f, juce::jmax (textW, 0.0f), h),
                index == 1 ? juce::Justification::centredLeft : juce::Justification::centred, true);
}

//==============================================================================
OscPage::NoiseModeButton::NoiseModeButton (bool isOneShot)
    : juce::Button (isOneShot ? "one shot" : "loop"), oneShot (isOneShot)
{
}

bool OscPage::NoiseModeButton::isActive() const
{
    // The 0.5 threshold turns the float parameter into a bool, so of a loop and one-shot pair on
    // the same page exactly one is active. Outside an OscPage neither is.
    const auto* page = findParentComponentOfClass<OscPage>();
    return page != nullptr && (page->parameter (ParamIds::noiseOneShot.getParamID()) > 0.5f) == oneShot;
}

void OscPage::NoiseModeButton::paintButton (juce::Graphics& g, bool hover, bool)
{
    const auto active = isActive();
    const auto frame = frameOf (*this);
    const auto w = frame.getWidth(), h = frame.getHeight();

    drawScreen (g, frame, 3.0f);
    if (active)
    {
        // The tint starts one pixel inside the frame so that it leaves the screen's edge visible.
        g.setColour (grey.withAlpha ((juce::uint8) 46));
        g.fillRoundedRectangle ({ 1.5f, 1.5f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) }, 3.0f);
    }
    if (hover)
    {
        g.setColour (grey.withAlpha ((juce::uint8) 89));
        g.drawRoundedRectangle (frame, 3.0f, 1.0f);
    }

    g.setColour (active ? juce::Colour (UiColours::noiseActive) : juce::Colours::white.withAlpha ((juce::uint8) 115));
    // All glyph sizes scale with s, taken from the shorter side; the added 0.5 matches the frame's
    // offset. A frame of 40 by 20 gives s = 6.4.
    const auto cx = w / 2.0f + 0.5f, cy = h / 2.0f + 0.5f, s = 0.32f * juce::jmin (w, h);

    if (oneShot)
    {
        g.drawLine (cx - 1.6f * s, cy, cx + 0.9f * s, cy, 1.5f);
        juce::Path head;
        head.addTriangle (cx + 0.3f * s, cy - 0.6f * s, cx + 1.1f * s, cy, cx + 0.3f * s, cy + 0.6f * s);
        g.fillPath (head);
        g.fillRect (juce::Rectangle<float> (cx + 1.3f * s, cy - 0.8f * s, 1.6f, 1.6f * s));
        return;
    }

    // JUCE measures arc angles clockwise from the top, so this ellipse is left open around twelve
    // o'clock. The sine and cosine below use the same convention to put the triangle at the arc's
    // 0.6 radian end; change both angles together.
    juce::Path arc;
    arc.addCentredArc (cx, cy, 1.4f * s, s, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.3f, true);
    g.strokePath (arc, juce::PathStrokeType (1.4f));
    const auto px = cx + 1.4f * s * std::sin (0.6f), py = cy - s * std::cos (0.6f);
    juce::Path head;
    head.addTriangle (px - 3.0f, py - 3.0f, px + 3.5f, py - 0.5f, px - 2.0f, py + 3.0f);
    g.fillPath (head);
}

//==============================================================================
OscPage::NoiseNameBox::NoiseNameBox (const juce::String& name) : juce::Button (name) {}

juce::String OscPage::NoiseNameBox::shownText() const
{
    if (const auto* page = findParentComponentOfClass<OscPage>())
        return page->noiseDisplayName();
    return getButtonText();
}

void OscPage::NoiseNameBox::paintButton (juce::Graphics& g, bool hover, bool)
{
    const auto frame = frameOf (*this);
    drawScreen (g, frame, 3.0f);
    if (hover)
    {
        g.setColour (grey.withAlpha ((juce::uint8) 89));
        g.drawRoundedRectangle (frame, 3.0f, 1.0f);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
    g.setFont (juce::FontOptions (11.5f).withStyle ("Bold"));
    // A long name is squeezed to no less than 80 percent of its width on its single line before it
    // is cut with an ellipsis.
    g.drawFittedText (shownText(), juce::Rectangle<int> (5, 0, juce::jmax (getWidth() - 10, 0), getHeight()),
                      juce::Justification::centredLeft, 1, 0.8f);
}
