/*
 * Draws a six-stage envelope from live parameter values beside two switches and a value field
 * bound to their own parameters. On each frame timerCallback() compares the seven values that the
 * picture depends on with the previous ones, and repaints only on a difference. paint() reads the
 * parameters again and gets its geometry from envelopePoints(), which maps seconds and level into
 * plotArea(). That rectangle comes from graphArea, which resized() sets.
 */
#include "ui/pages/osc/ZoneEnvView.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    // Exactly the parameters paint() depends on, seven to match the signature's size. A further
    // parameter used in the drawing has to be added here as well, or a change to it would not
    // trigger a repaint. The velocity parameters are absent because their child controls show
    // them.
    constexpr std::array<const char*, 7> zoneEnvViewSignatureSuffixes { ParamSuffix::Osc::zoneOn, ParamSuffix::Osc::zoneDelay, ParamSuffix::Osc::zoneA, ParamSuffix::Osc::zoneH, ParamSuffix::Osc::zoneD, ParamSuffix::Osc::zoneS, ParamSuffix::Osc::zoneR };
}

// velocityField's initialiser uses oscIndex, which works because oscIndex is declared earlier in
// the class; members are initialised in declaration order. The field shows its value as a
// percentage, 0.5 as "50".
ZoneEnvView::ZoneEnvView (TavrinAudioProcessor& p, int index, juce::Colour c)
    : processor (p), oscIndex (juce::jlimit (0, 2, index)), colour (c),
      velocityField (p, oscId (oscIndex, ParamSuffix::Osc::velTrk), "VEL TRACK", c,
                     [] (double v) { return juce::String (juce::roundToInt (v * 100.0)); })
{
    overrideSwitch.setColour (juce::ToggleButton::tickColourId, colour);
    overrideSwitch.setTooltip ("Envelope override: this oscillator follows this envelope instead of Env 1");
    // The attachment refers to the switch, so the switch has to outlive it. The class declares the
    // attachments after the switches, which destroys them first.
    overrideAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::zoneOn), overrideSwitch);

    velocitySwitch.setColour (juce::ToggleButton::tickColourId, colour);
    velocitySwitch.setTooltip ("Velocity track on / off: softer notes play this oscillator quieter");
    velocityAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::velTrkOn), velocitySwitch);

    velocityField.setTooltip ("How much the velocity changes this oscillator's level");

    addAndMakeVisible (overrideSwitch);
    addAndMakeVisible (velocitySwitch);
    addAndMakeVisible (velocityField);
    // Started last, so that a frame finds the attachments and child controls already set up.
    startFrames();
}

ZoneEnvView::~ZoneEnvView()
{
    // Frames stop before the members go, since timerCallback() uses the signature and the
    // processor.
    stopFrames();
}

float ZoneEnvView::paramValue (const juce::String& suffix) const
{
    return getParameterValue (processor.apvts, oscId (oscIndex, suffix));
}

void ZoneEnvView::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto iw = juce::jmax (w - 12, 0), ih = juce::jmax (h - 8, 0);
    // The right column takes half the inner width, at most 124, and the graph gets the rest less a
    // gap of 8. At 400 x 100 the inner area is 388 x 92, the column 124 and the graph 256 wide.
    const auto c = juce::jmin (iw / 2, 124);
    const auto l = iw - c;
    graphArea = { 6, 4, l - juce::jmin (l, 8), ih };

    const auto e = juce::jlimit (14, 22, ih / 3);
    // Each of the three rows takes only what the rows above left over, so they never exceed the
    // inner height: with ih = 36 the row height is 14, and the rows become 14, 14 and 8.
    const auto e1 = juce::jmin (ih, e), e2 = juce::jmin (ih - e1, e), e3 = juce::jmin (ih - e1 - e2, e);
    const auto s = juce::jmin (c, e);
    titleArea = { l + 6, 4, c, e1 };

    overrideSwitch.setBounds (l + 7, e1 + 5, juce::jmax (s - 2, 0), juce::jmax (e2 - 2, 0));
    velocitySwitch.setBounds (l + 7, e1 + e2 + 5, juce::jmax (s - 2, 0), juce::jmax (e3 - 2, 0));
    const auto g = juce::jmin (c - s, 2);
    velocityField.setBounds (l + 6 + s + g, e1 + e2 + 4, juce::jmax (c - s - g, 0), e3);
}

juce::Rectangle<float> ZoneEnvView::plotArea() const
{
    // The inset leaves room for the curve's 5-pixel stroke, which reaches 2.5 pixels past the
    // points on the plot's edges.
    return { (float) graphArea.getX() + 4.0f, (float) graphArea.getY() + 5.0f,
             (float) juce::jmax (graphArea.getWidth() - 8, 0), (float) juce::jmax (graphArea.getHeight() - 10, 0) };
}

float ZoneEnvView::sustainSeconds() const
{
    // Sustain has no length of its own, so it gets one in proportion to the other stages. Times
    // adding up to 0.8 s give 0.25 s, about 24 % of the 1.05 s drawn. The constant 0.05 keeps the
    // stage visible when all times are zero.
    return 0.25f * (paramValue (ParamSuffix::Osc::zoneDelay) + paramValue (ParamSuffix::Osc::zoneA) + paramValue (ParamSuffix::Osc::zoneH) + paramValue (ParamSuffix::Osc::zoneD) + paramValue (ParamSuffix::Osc::zoneR)) + 0.05f;
}

std::array<juce::Point<float>, 7> ZoneEnvView::envelopePoints() const
{
    const auto dl = paramValue (ParamSuffix::Osc::zoneDelay), a = paramValue (ParamSuffix::Osc::zoneA), hold = paramValue (ParamSuffix::Osc::zoneH);
    const auto d = paramValue (ParamSuffix::Osc::zoneD), r = paramValue (ParamSuffix::Osc::zoneR), s = paramValue (ParamSuffix::Osc::zoneS);
    const auto m = sustainSeconds();
    const auto total = juce::jmax (dl + a + hold + d + m + r, 0.01f);
    const auto p = plotArea();
    const auto yb = p.getBottom();
    // Time runs linearly across the plot, scaled so that the end of the release falls on its right
    // edge. Any change to one stage therefore moves the others too.
    const auto at = [&] (float t) { return p.getX() + p.getWidth() * t / total; };
    const auto sustainY = yb - p.getHeight() * s;

    // paint() relies on this order: stage i lies between points i and i + 1, point 5 is the
    // note-off and point 6 the end.
    return { juce::Point<float> { p.getX(), yb }, { at (dl), yb }, { at (dl + a), p.getY() }, { at (dl + a + hold), p.getY() },
             { at (dl + a + hold + d), sustainY }, { at (dl + a + hold + d + m), sustainY }, { at (dl + a + hold + d + m + r), yb } };
}

void ZoneEnvView::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto on = paramValue (ParamSuffix::Osc::zoneOn) > 0.5f;
    // With the override off the curve is still drawn from the same values, but at 35 % strength.
    const auto k = on ? 1.0f : 0.35f;
    const auto p = plotArea();
    const auto x0 = p.getX(), y0 = p.getY(), width = p.getWidth(), height = p.getHeight(), yb = p.getBottom();

    drawScreen (g, getLocalBounds().toFloat(), 6.0f);

    if (width > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        // Lines at a quarter, half and three quarters of the height, cut to whole pixels so that
        // they stay sharp.
        for (int j = 1; j <= 3; ++j)
            g.fillRect (x0, (float) (int) (y0 + (float) j * height / 4.0f), width, 1.0f);
    }

    const auto points = envelopePoints();
    juce::Path curve;
    curve.startNewSubPath (points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        curve.lineTo (points[i]);

    // A copy is closed along the baseline for the fill; the original stays open, so the strokes
    // below follow only the envelope.
    auto fill = curve;
    fill.lineTo (points[6].x, yb);
    fill.lineTo (x0, yb);
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (k * 0.32f), x0, y0, colour.withAlpha ((juce::uint8) 8), x0, yb, false));
    g.fillPath (fill);

    // The wide, faint stroke goes first and forms a glow around the narrow one drawn over it.
    g.setColour (colour.withAlpha (k * 0.2f));
    g.strokePath (curve, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colour.withAlpha (k));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (height > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
        g.fillRect ((float) (int) points[5].x, y0, 1.0f, height);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 76));
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    static const char* const stageNames[] = { "DL", "A", "H", "D", "S", "R" };
    for (size_t i = 0; i < 6; ++i)
    {
        const auto stageWidth = points[i + 1].x - points[i].x;
        // Stages of 12 pixels or less go unnamed, as the letters would crowd into their
        // neighbours.
        if (stageWidth > 12.0f)
            g.drawText (stageNames[i], juce::Rectangle<float> (points[i].x, yb - 11.0f, stageWidth, 10.0f), juce::Justification::centred, false);
    }

    if (! on)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 140));
        g.setFont (juce::Font (10.0f, juce::Font::bold));
        g.drawText ("OFF: uses Env 1", juce::Rectangle<float> (x0 + 4.0f, y0 + 2.0f, juce::jmax (width - 8.0f, 0.0f), juce::jmax (height - 4.0f, 0.0f)),
                    juce::Justification::topRight, true);
    }

    // The divider stands in the 8-pixel gap that resized() leaves to the right of the graph.
    if (graphArea.getHeight() - 4 > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
        g.fillRect (graphArea.getRight() + 3, graphArea.getY() + 2, 1, graphArea.getHeight() - 4);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText ("ZONE ENVELOPE", titleArea, juce::Justification::centredLeft, true);

    const auto sw = overrideSwitch.getBounds();
    // The word is painted by this view beside the switch and is not part of it, so only the box
    // itself takes the click. The limit w - 6 keeps the text inside the right margin.
    const auto left = juce::jmin (w - 6, sw.getRight() + 3);
    g.setColour (on ? colour : juce::Colours::white.withAlpha ((juce::uint8) 153));
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.drawText ("OVERRIDE", juce::Rectangle<int> (left, sw.getY(), juce::jmax (w - 6 - (sw.getRight() + 3), 0), sw.getHeight()),
                juce::Justification::centredLeft, true);
}

// Checking also stores the new values, so each change is reported once. Another caller would use
// up the change, and timerCallback() would then miss its repaint.
bool ZoneEnvView::signatureChanged()
{
    // The values as they would print with four decimals.
    return signature.update ([this] (size_t i) { return paramValue (zoneEnvViewSignatureSuffixes[i]); });
}

void ZoneEnvView::timerCallback()
{
    if (signatureChanged())
        repaint();
}
