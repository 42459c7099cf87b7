// What a channel strip paints itself: background, header, send labels, the DIRECT strip's
// empty rack area, the fader's dB scale, and the veil over a strip that is switched off.

#include "ui/pages/mixer/ChannelStrip.h"

#include "ui/look/LayerCache.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr juce::uint32 channelStripPaintingPlateTop = UiColours::stripPlateTop;
    constexpr juce::uint32 channelStripPaintingPlateBottom = UiColours::stripPlateBottom;
    constexpr juce::uint32 plateText = UiColours::stripPlateText;
    constexpr int headerHeight = 26;
    constexpr double backgroundPainterId = 16102.0;

    juce::Font boldFont (float height, float kerning)
    {
        juce::Font font (height, juce::Font::bold);
        font.setExtraKerningFactor (kerning);
        return font;
    }

    /** Moves label centres (sorted from top to bottom) apart until neighbours are at least
        gap pixels apart. Labels that would crowd form a group spaced by gap and centred on
        the mean of their own centres, so each moves as little as the others; a group that
        would pass bottom is lifted to it. */
    void spreadScaleLabels (std::vector<int>& centres, int gap, int bottom)
    {
        struct Group { size_t first, count; double meanCentre; };
        std::vector<Group> groups;
        const auto topOf = [gap] (const Group& group) { return group.meanCentre - 0.5 * gap * (double) (group.count - 1); };

        for (size_t i = 0; i < centres.size(); ++i)
        {
            groups.push_back ({ i, 1, (double) centres[i] });
            while (groups.size() > 1)
            {
                auto& upper = groups[groups.size() - 2];
                const auto& lower = groups.back();
                if (topOf (lower) - (topOf (upper) + gap * (double) (upper.count - 1)) >= gap)
                    break;
                const auto count = upper.count + lower.count;
                upper.meanCentre = (upper.meanCentre * (double) upper.count + lower.meanCentre * (double) lower.count) / (double) count;
                upper.count = count;
                groups.pop_back();
            }
        }

        for (const auto& group : groups)
        {
            const auto top = juce::jmin (topOf (group), (double) bottom - gap * (double) (group.count - 1));
            for (size_t k = 0; k < group.count; ++k)
                centres[group.first + k] = (int) std::lround (top + gap * (double) k);
        }
    }
}

void ChannelStrip::paint (juce::Graphics& g)
{
    const auto on = isOn();

    // Panel, tint and header change only with the theme, the size and the power: one cached
    // layer in place of a gradient over the whole strip on every repaint.
    const auto key = LayerCache::makeKey ({ backgroundPainterId, (double) currentTheme, (double) colour.getARGB(), on ? 1.0 : 0.0,
                                            hasPower() ? 1.0 : 0.0, (double) name.hashCode() });
    // Every theme paints the panel opaque 6 px in from its edges, so that part is copied.
    const auto bounds = getLocalBounds().toFloat();
    LayerCache::drawWithOpaqueCore (g, bounds, key, bounds.reduced (6.0f), [this, on] (juce::Graphics& lg)
    {
        if (currentTheme == Theme::modernBlue)
        {
            lg.setColour (currentPalette.panel);
            lg.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
        }
        else
        {
            drawSectionPanel (lg, getLocalBounds(), colour, {}, 12);
        }
        paintHeader (lg, on);
    });

    if (kind == Kind::Source || kind == Kind::Filter)
        paintSends (g);

    if (kind == Kind::Direct && ! rackArea.isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.fillRect (rackArea);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.setFont (juce::Font (9.5f));
        g.drawFittedText ("no effects", rackArea.reduced (4, 0), juce::Justification::centred, 2);
    }

    paintFaderScale (g);
}

void ChannelStrip::paintHeader (juce::Graphics& g, bool on)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto whole = getLocalBounds().toFloat();
    const auto toggleInset = hasPower() ? 20 : 0;

    if (currentTheme == Theme::studioHardware2)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (on ? 0.07f : 0.02f), 0.0f, 0.0f,
                                                 colour.withAlpha (0.0f), 0.0f, 120.0f, false));
        g.fillRoundedRectangle (whole, 6.0f);

        const auto plate = juce::Rectangle<float> (3.0f, 3.0f, juce::jmax (0.0f, w - 6.0f), 20.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (channelStripPaintingPlateTop), 0.0f, plate.getY(),
                                                 juce::Colour (channelStripPaintingPlateBottom), 0.0f, plate.getBottom(), false));
        g.fillRoundedRectangle (plate, 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.drawLine (6.0f, 3.7f, juce::jmax (6.0f, w - 6.0f), 3.7f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (plate, 3.0f, 1.0f);

        const auto lamp = juce::Point<float> (w - 14.5f, 10.5f);
        if (on)
        {
            g.setColour (colour.withAlpha (0.35f));
            g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (lamp));
            g.setColour (colour);
        }
        else
        {
            g.setColour (colour.withAlpha (0.25f));
        }
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (lamp));

        const auto left = 3 + toggleInset;
        const auto right = (int) plate.getRight() - 14;
        g.setColour (on ? juce::Colour (plateText) : juce::Colours::white.withAlpha (0.4f));
        g.setFont (boldFont (12.0f, 0.08f));
        g.drawText (name, juce::Rectangle<int> (left, 3, juce::jmax (0, right - left), 20), juce::Justification::centred, true);
        return;
    }

    g.setGradientFill (juce::ColourGradient (colour.withAlpha (on ? 0.14f : 0.05f), 0.0f, 0.0f,
                                             colour.withAlpha (on ? 0.05f : 0.02f), 0.0f, h, false));
    g.fillRoundedRectangle (whole, 6.0f);

    g.setColour (on ? colour.withAlpha (0.35f) : currentPalette.control);
    g.fillRoundedRectangle (whole.withHeight (juce::jmin (h, (float) headerHeight)), 6.0f);

    const auto left = hasPower() ? 22 : 0;
    g.setColour (juce::Colours::white.withAlpha (on ? 1.0f : 0.45f));
    g.setFont (boldFont (12.5f, 0.0f));
    g.drawText (name, juce::Rectangle<int> (left, 0, juce::jmax (0, getWidth() - left), headerHeight), juce::Justification::centred, true);
}

void ChannelStrip::paintSends (juce::Graphics& g)
{
    g.setFont (juce::Font (9.5f));
    const ModDropSlider* sends[] { &sendKnob1, &sendKnob2 };
    for (int bus = 0; bus < 2; ++bus)
    {
        const auto& knob = *sends[bus];
        const auto value = knob.getValue();
        g.setColour (juce::Colours::white.withAlpha (value > 0.001 ? 0.85f : 0.4f));
        g.drawText (sendText (bus, value), juce::Rectangle<int> (knob.getX() - 6, knob.getBottom(), knob.getWidth() + 12, 12),
                    juce::Justification::centred, false);
    }

    const auto between = juce::Rectangle<int> (sendKnob1.getRight(), sendKnob1.getY(),
                                                juce::jmax (0, sendKnob2.getX() - sendKnob1.getRight()), sendKnob1.getHeight());
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawText ("SENDS", between, juce::Justification::centred, false);
}

void ChannelStrip::paintFaderScale (juce::Graphics& g)
{
    if (scaleArea.isEmpty() || levelFader.getHeight() <= 0)
        return;

    const auto range = levelFader.getRange();
    g.setFont (juce::Font (9.5f));
    g.setColour (juce::Colours::white.withAlpha (0.4f));

    std::vector<int> marks, ticks;
    for (const auto db : scaleMarksDb (kind))
    {
        const auto value = markValue (kind, db);
        // The top mark of the level law is its own maximum up to rounding of the power.
        const auto slack = 1.0e-4 * juce::jmax (1.0, std::abs (range.getEnd()));
        if (value < range.getStart() - slack || value > range.getEnd() + slack)
            continue;

        marks.push_back (db);
        ticks.push_back (levelFader.getY() + juce::roundToInt (levelFader.getPositionOfValue (juce::jlimit (range.getStart(), range.getEnd(), value))));
    }

    // Low marks lie close together on a gain fader (-24 and -48 dB are a few pixels apart):
    // their numbers move apart, by as little as keeps them readable, the ticks stay.
    constexpr auto lineHeight = 12;
    auto centres = ticks;
    spreadScaleLabels (centres, lineHeight, scaleArea.getBottom() - lineHeight / 2);

    const auto textX = scaleArea.getX() + 5;
    for (size_t i = 0; i < marks.size(); ++i)
    {
        g.fillRect (scaleArea.getX(), ticks[i], 4, 1);
        g.drawText (juce::String (marks[i]),
                    juce::Rectangle<int> (textX, centres[i] - lineHeight / 2, juce::jmax (0, scaleArea.getRight() - textX), lineHeight),
                    juce::Justification::centredLeft, false);
    }
}

void ChannelStrip::paintOverChildren (juce::Graphics& g)
{
    if (isOn())
        return;

    // A rounded rectangle in three pieces: only the corners need edge antialiasing, the
    // middle is a plain fill (much cheaper over a tall strip).
    const auto w = (float) getWidth(), top = (float) headerHeight, bottom = (float) getHeight();
    const auto corner = juce::jmin (6.0f, (bottom - top) / 2.0f, w / 2.0f);
    if (corner <= 0.0f)
        return;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    juce::Path ends;
    ends.addRoundedRectangle (0.0f, top, w, corner, corner, corner, true, true, false, false);
    ends.addRoundedRectangle (0.0f, bottom - corner, w, corner, corner, corner, false, false, true, true);
    g.fillPath (ends);
    g.fillRect (juce::Rectangle<float> (0.0f, top + corner, w, bottom - top - 2.0f * corner));
}
