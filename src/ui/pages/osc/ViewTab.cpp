/*
 * Implements a toggle button that draws its icon as a curve computed from its index and size. The
 * constructor fixes name, tooltip and radio behaviour; paintButton() asks iconPath() for a fresh
 * path each time, so nothing is cached across resizes.
 */
#include "ui/pages/osc/ViewTab.h"

#include "ui/look/PanelPainters.h"

#include <cmath>

namespace
{
    struct TabText
    {
        const char* name;
        const char* tooltip;
    };

    constexpr TabText tabTexts[] = {
        { "sample view", "Show the sample" },
        { "grain window", "Edit the grain window (the volume curve of every grain)" },
        { "zone envelope", "Envelope override and velocity tracking of this oscillator" },
    };
}

// The index is clamped twice because the base class needs its name before the member exists.
ViewTab::ViewTab (int i, juce::Colour c)
    : juce::Button (tabTexts[juce::jlimit (0, 2, i)].name), index (juce::jlimit (0, 2, i)), colour (c)
{
    setTooltip (tabTexts[index].tooltip);
    setClickingTogglesState (true);
    setRadioGroupId (radioGroup);
}

juce::Path ViewTab::iconPath (int index, float w, float h)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    // The curve runs from x = 5.5 to w - 5.5.
    const auto iw = juce::jmax (w - 1.0f - 10.0f, 0.0f);
    const auto ih = juce::jmax (h - 1.0f - 8.0f, 0.0f);
    const auto yb = ih + 4.5f;

    juce::Path path;
    for (int i = 0; i <= 20; ++i)
    {
        const auto t = (float) i / 20.0f;
        float y = 0.0f;
        if (index == 0)
        {
            // Two sine cycles whose swing fades to 40 % at the right end.
            y = 4.5f + ih / 2.0f - std::sin (4.0f * pi * t) * ih * 0.45f * (1.0f - 0.6f * t);
        }
        else if (index == 1)
        {
            // A raised cosine: on the baseline at both ends, full height at t = 0.5.
            y = yb - ih * (0.5f - 0.5f * std::cos (2.0f * pi * juce::jlimit (0.0f, 1.0f, t)));
        }
        else
        {
            // Rises to 1 at t = 0.2, falls to 0.6 at 0.45, holds until 0.75 and reaches 0 at 1.
            const auto u = t < 0.2f ? t / 0.2f : (t < 0.45f ? 1.0f - 1.6f * (t - 0.2f) : (t < 0.75f ? 0.6f : 0.6f * (1.0f - 4.0f * (t - 0.75f))));
            y = yb - ih * u;
        }
        const juce::Point<float> p (5.5f + t * iw, y);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

void ViewTab::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> b (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    const auto on = getToggleState();

    drawScreen (g, b, 3.0f);
    if (on)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
        g.fillRoundedRectangle (b, 3.0f);
    }

    g.setColour (on ? colour : juce::Colours::white.withAlpha (highlighted ? 0.7f : 0.45f));
    g.strokePath (iconPath (index, w, h), juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
