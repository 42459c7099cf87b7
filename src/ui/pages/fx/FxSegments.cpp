/*
 * Draws the segment stack and turns clicks into parameter values. No selection is stored: paint
 * asks selectedSegment, which reads the parameter, and mouseDown writes the parameter and then
 * repaints, so the lit segment follows the parameter. paint and segmentAt divide the height by the
 * same item count, which keeps the drawn segments and the clickable ones aligned.
 */
#include "ui/pages/fx/FxSegments.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/look/FontShim.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    /** A colour moved 23 % of the way toward white, alpha kept. */
    juce::Colour lifted (juce::Colour c)
    {
        // Shrinks the distance to 255: a channel at 0 becomes 255 - 196 = 59, and one at 255 stays
        // 255.
        const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.7692f)); };
        return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
    }
}

FxSegments::FxSegments (TavrinAudioProcessor& p, const juce::String& id, const juce::StringArray& labels,
                        juce::Colour c, bool icons)
    : processor (p), paramId (id), items (labels), colour (c), iconMode (icons)
{
    setTitle (id);
}

int FxSegments::segmentAt (int y) const noexcept
{
    const auto n = items.size();
    if (n == 0 || getHeight() <= 0)
        return 0;
    // With 3 items in 90 px, y = 59 gives 1.97 and so segment 1. At y = 90 the result would be 3,
    // so the clamp keeps a position on or past an edge inside the stack.
    return juce::jlimit (0, n - 1, (int) ((double) y / getHeight() * n));
}

int FxSegments::selectedSegment() const
{
    // A missing parameter lights nothing, the same as a value outside the items.
    if (processor.apvts.getParameter (paramId) == nullptr)
        return -1;
    const auto index = (int) getParameterValue (processor.apvts, paramId);
    return juce::isPositiveAndBelow (index, items.size()) ? index : -1;
}

void FxSegments::paint (juce::Graphics& g)
{
    const auto n = items.size();
    if (n == 0)
        return;

    // The pitch stays fractional so that the segments fill the height: 3 items in 100 px are 33.3
    // px apart.
    const auto pitch = (float) getHeight() / (float) n;
    const auto selected = selectedSegment();
    g.setFont (juce::FontOptions (10.5f).withStyle ("Bold"));

    for (int k = 0; k < n; ++k)
    {
        const juce::Rectangle<float> segment { 1.0f, (float) k * pitch + 1.0f, juce::jmax (0.0f, (float) getWidth() - 2.0f),
                                               juce::jmax (0.0f, pitch - 2.0f) };
        // The cast selects the 0..255 overload of withAlpha; the float overload takes 0..1.
        auto ink = juce::Colours::white.withAlpha ((juce::uint8) 82);
        if (k == selected)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 46));
            g.fillRoundedRectangle (segment, 3.0f);
            ink = lifted (colour);
        }

        if (iconMode)
        {
            paintIcon (g, segment, k, ink);
        }
        else
        {
            g.setColour (ink);
            g.drawText (items[k], segment, juce::Justification::centred, false);
        }
    }
}

void FxSegments::paintIcon (juce::Graphics& g, juce::Rectangle<float> segment, int index, juce::Colour ink) const
{
    const auto ih = juce::jmin (12.0f, segment.getHeight() - 4.0f);
    const auto iw = juce::jmin (22.0f, segment.getWidth() - 6.0f);
    if (ih <= 0.0f || iw <= 0.0f)
        return;

    const auto box = segment.withSizeKeepingCentre (iw, ih);
    const auto left = box.getX(), right = box.getRight(), top = box.getY(), bottom = box.getBottom();
    const auto cx = box.getCentreX();
    // StringArray returns an empty string for an index out of range, so fewer than three items
    // give the high-band shapes.
    const auto lowBand = items[2].contains ("H");

    juce::Path p;
    if (index == 0)
    {
        const auto from = lowBand ? top : bottom, to = lowBand ? bottom : top;
        p.startNewSubPath (left, from);
        p.lineTo (cx - 3.0f, from);
        p.lineTo (cx + 3.0f, to);
        p.lineTo (right, to);
    }
    else if (index == 1)
    {
        p.startNewSubPath (left, bottom);
        // The curve reaches only halfway to its control point, so a control point 0.8 ih above the
        // box puts the peak 0.1 ih below the top.
        p.quadraticTo (cx, top - 0.8f * ih, right, bottom);
    }
    else if (lowBand)
    {
        p.startNewSubPath (left + 2.0f, bottom);
        p.quadraticTo (left + 6.0f, top, cx, top);
        p.lineTo (right, top);
    }
    else
    {
        p.startNewSubPath (left, top);
        p.lineTo (cx, top);
        p.quadraticTo (right - 6.0f, top, right - 2.0f, bottom);
    }

    g.setColour (ink);
    g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void FxSegments::mouseDown (const juce::MouseEvent& e)
{
    const auto index = segmentAt (e.getPosition().y);

    if (auto* parameter = processor.apvts.getParameter (paramId))
        PlainValues::setAsGesture (*parameter, (float) index);
    repaint();
}
