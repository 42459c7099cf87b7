/*
 * Paints the map window from back to front: title band, label column, tabs and reset button, axis
 * grid, zone bars, drag read-out and key strip. Positions come from the rectangles set in resized
 * and from xOf and barBounds, the same geometry the mouse code tests, so what is drawn and what
 * can be clicked stay aligned. Zones and switches are read from the parameters on each paint. The
 * row being dragged, or otherwise the hovered one, sets the highlight and is passed to
 * paintKeyStrip, which tints the matching keys or velocities.
 */
#include "ui/pages/oscmap/OscMapWindow.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "ui/look/UiColours.h"
#include "ui/pages/oscmap/KeyMapText.h"
#include "ui/pages/oscmap/OscMapPalette.h"

namespace
{
// Indexed by the same row number that selects the parameters, so the order must match theirs.
const char* const rowLabels[OscMapWindow::numRows] { "SUB", "OSC A", "OSC B", "OSC C", "NOISE", "ARP" };
const juce::Colour heldKey (UiColours::oscMapHeldKey);

juce::Font oscMapWindowPaintBoldFont (float height) { return juce::Font (height, juce::Font::bold); }

bool oscMapWindowPaintIsBlackKey (int note)
{
    // Pitch classes count from C, so 61 gives 1, a C sharp. Expects a note of 0 or more.
    const auto pc = note % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

void fillGradient (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom, float corner)
{
    // The gradient runs straight down, from the top edge of r to its bottom.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    if (corner > 0.0f)
        g.fillRoundedRectangle (r, corner);
    else
        g.fillRect (r);
}

void paintSwitch (juce::Graphics& g, juce::Rectangle<float> box, bool on, juce::Colour accent)
{
    if (on)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (box, 2.0f);
        // The glow is translucent and reaches 2 pixels beyond the box on every side.
        g.setColour (accent.withAlpha ((juce::uint8) 0x40));
        g.fillRoundedRectangle (box.expanded (2.0f), 3.0f);
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (box, 2.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1f));
        // Inset by half a pixel so the 1 pixel outline lies within the box.
        g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, 1.0f);
    }
}
} // namespace

void OscMapWindow::paint (juce::Graphics& g)
{
    // Fetched on each paint, so a theme change needs no more than a repaint.
    const auto pal = oscMapPalette();
    const auto t = titleArea.getHeight();

    g.fillAll (pal.background);

    // Title band and close cross.
    fillGradient (g, titleArea.toFloat(), pal.title.brighter (0.08f), pal.title.darker (0.12f), 0.0f);
    g.setColour (pal.titleText);
    g.setFont (oscMapWindowPaintBoldFont (12.0f));
    g.drawText ("OSC MAP", titleArea, juce::Justification::centred);
    {
        const auto c = closeArea.toFloat().getCentre();
        // mouseMove sets hoverRow to -2 over the close area, which brings the cross to full
        // strength.
        g.setColour (pal.titleText.withMultipliedAlpha (hoverRow == -2 ? 1.0f : 0.75f));
        g.drawLine (c.x - 5, c.y - 5, c.x + 5, c.y + 5, 1.6f);
        g.drawLine (c.x - 5, c.y + 5, c.x + 5, c.y - 5, 1.6f);
    }

    // Label column with the switches.
    g.setColour (pal.column);
    g.fillRect (columnArea);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (columnArea.getRight() - 1, columnArea.getY(), 1, columnArea.getHeight());

    g.setFont (oscMapWindowPaintBoldFont (10.5f));
    // The headings fade in VEL view, where the rows below show no switches.
    g.setColour (velocityMode ? pal.dimText.withMultipliedAlpha (0.5f) : pal.dimText);
    g.drawText ("FOLD", juce::Rectangle<int> (6, t + 8, 34, 14), juce::Justification::centred);
    g.drawText ("WARP", juce::Rectangle<int> (38, t + 8, 34, 14), juce::Justification::centred);

    const auto rowH = zoneArea.getHeight() / numRows;
    for (int row = 0; row < numRows; ++row)
    {
        g.setColour (pal.text);
        g.setFont (oscMapWindowPaintBoldFont (11.0f));
        g.drawText (rowLabels[row], juce::Rectangle<int> (0, zoneArea.getY() + row * rowH, 120, rowH),
                    juce::Justification::centredRight);
        // Matches mouseDown, which accepts switch clicks in KEY view only.
        if (velocityMode)
            continue;
        const auto centre = (float) rowCentre (row);
        paintSwitch (g, { 17.0f, centre - 5.0f, 10.0f, 10.0f }, switchOn (row, ParamSuffix::Kmap::fold), pal.accent);
        // Row 5, ARP, has no Warp switch.
        if (row < 5)
            paintSwitch (g, { 49.0f, centre - 5.0f, 10.0f, 10.0f }, switchOn (row, ParamSuffix::Kmap::warp), pal.accent);
    }

    // KEY / VEL tabs and RESET ALL.
    const auto tabs = keyTab.getUnion (velTab);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (tabs.toFloat(), 3.0f);
    g.setFont (oscMapWindowPaintBoldFont (10.5f));
    g.setColour (velocityMode ? pal.dimText : pal.accent);
    g.drawText ("KEY", keyTab, juce::Justification::centred);
    g.setColour (velocityMode ? pal.accent : pal.dimText);
    g.drawText ("VEL", velTab, juce::Justification::centred);
    g.setColour (pal.dimText.withMultipliedAlpha (0.5f));
    g.fillRect (velTab.getX(), tabs.getY() + 5, 1, juce::jmax (0, tabs.getHeight() - 10));

    // A hoverRow of -3 means the pointer is over RESET ALL.
    g.setColour (juce::Colours::white.withAlpha (hoverRow == -3 ? 0.16f : 0.09f));
    g.fillRoundedRectangle (resetArea.toFloat(), 3.0f);
    g.setColour (pal.text);
    g.drawText ("RESET ALL", resetArea, juce::Justification::centred);

    // Zone area with its axis background.
    g.setColour (pal.zoneBackground);
    // The union also fills the gap between the bars and the strip.
    g.fillRect (zoneArea.getUnion (keyStrip));
    for (int v = axisMin(); v <= 127; ++v)
    {
        const auto x = xOf (v);
        if (! velocityMode && oscMapWindowPaintIsBlackKey (v))
        {
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            // The next value's left edge closes the cell, so 127 uses xOf (128), the right end of
            // the axis.
            g.fillRect (juce::Rectangle<float> (x, (float) zoneArea.getY(), xOf (v + 1) - x, (float) zoneArea.getHeight()));
        }
        // Grid lines mark each C in KEY view and each multiple of 8 in VEL view.
        if (velocityMode ? v % 8 == 0 : v % 12 == 0)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
            g.fillRect (juce::Rectangle<float> (x, (float) zoneArea.getY(), 1.0f, (float) zoneArea.getHeight()));
        }
    }

    // Bars.
    const auto highlighted = dragRow >= 0 ? dragRow : hoverRow;
    const auto highlightPart = dragRow >= 0 ? dragPart : hoverPart;
    const auto plain = pal.accent.withSaturation (juce::jmin (1.0f, pal.accent.getSaturation() * 0.85f))
                           .withMultipliedBrightness (0.85f);
    for (int row = 0; row < numRows; ++row)
    {
        const auto bar = barBounds (row);
        const auto colour = row == highlighted ? pal.accent.brighter (0.25f) : plain;
        fillGradient (g, bar, colour.brighter (0.15f), colour.darker (0.15f), 2.0f);
        // Marks the edge that a drag would move. For the whole bar, part 2, the brighter colour is
        // the only sign.
        if (row == highlighted && (highlightPart == 0 || highlightPart == 1))
        {
            const auto edge = highlightPart == 0 ? bar.getX() : bar.getRight();
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
            g.fillRect (juce::Rectangle<float> (edge - 1.0f, bar.getY() - 2.0f, 2.0f, bar.getHeight() + 4.0f));
        }
    }

    // Read-out while dragging.
    if (dragRow >= 0)
    {
        const auto bar = barBounds (dragRow);
        // Read back from the parameters rather than the pointer, so the text shows the values
        // after clamping.
        const auto low = zoneLow (dragRow), high = zoneHigh (dragRow);
        const auto text = dragPart == 2 ? valueText (low) + " - " + valueText (high)
                                        : valueText (dragPart == 0 ? low : high);
        // An edge label is centred on the cell of its value, not on the bar's end. With 5 pixel
        // keys starting at x 142, note 60 gives 444.5.
        const auto anchor = dragPart == 2 ? bar.getCentreX()
                            : dragPart == 0 ? (xOf (low) + xOf (low + 1)) * 0.5f
                                            : (xOf (high) + xOf (high + 1)) * 0.5f;

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1f));
        // The guide leads from the bar down to the strip to show which keys or velocities it
        // covers. The strip is painted later and goes over its lower part.
        const auto guideH = (float) keyStrip.getBottom() - bar.getBottom();
        if (dragPart == 2)
            g.fillRect (juce::Rectangle<float> (bar.getX(), bar.getBottom(), bar.getWidth(), guideH));
        else
            g.fillRect (juce::Rectangle<float> (anchor - 2.0f, bar.getBottom(), 4.0f, guideH));

        const auto font = oscMapWindowPaintBoldFont (11.0f);
        const auto width = (float) font.getStringWidth (text) + 10.0f;
        // Keeps the label inside the zone area: with the area at 142..782, a 60 pixel label
        // centred on 144.5 starts at 142 instead of 114.5, and none starts beyond 722.
        const auto left = anchor - width / 2 < (float) zoneArea.getX() ? (float) zoneArea.getX()
                                                                       : juce::jmin (anchor - width / 2, (float) zoneArea.getRight() - width);
        const juce::Rectangle<float> label (left, bar.getBottom() + 6.0f, width, 16.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        g.fillRoundedRectangle (label, 3.0f);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, label, juce::Justification::centred);
    }

    paintKeyStrip (g, pal, highlighted);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.drawRect (getLocalBounds(), 1);
}

void OscMapWindow::paintKeyStrip (juce::Graphics& g, const OscMapPalette& pal, int zoneRow) const
{
    g.setColour (juce::Colour (UiColours::oscMapKeyBed));
    g.fillRect (keyStrip);
    // With no area there are no keys to place, and the parameter reads below are skipped too.
    if (keyStrip.isEmpty())
        return;

    // zoneRow is negative when no bar is dragged or hovered. The strip is then drawn without a
    // zone tint.
    const auto hasZone = zoneRow >= 0 && zoneRow < numRows;
    const auto low = hasZone ? zoneLow (zoneRow) : 0, high = hasZone ? zoneHigh (zoneRow) : -1;
    const auto inZone = [&] (int v) { return hasZone && v >= low && v <= high; };
    const auto sy = (float) keyStrip.getY(), sh = (float) keyStrip.getHeight();
    const auto cell = (float) zoneArea.getWidth() / (float) axisCells();
    const auto cellCentre = [this] (int v) { return (xOf (v) + xOf (v + 1)) * 0.5f; };

    if (velocityMode)
    {
        if (hasZone)
        {
            g.setColour (pal.accent.withAlpha (0.18f));
            g.fillRect (juce::Rectangle<float> (xOf (low), sy, xOf (high + 1) - xOf (low), sh));
        }
        g.setFont (oscMapWindowPaintBoldFont (10.0f));
        // Multiples of 8 plus both ends of the axis, each with a tick above and below its number.
        for (const auto v : { 1, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127 })
        {
            const auto c = cellCentre (v);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
            g.fillRect (juce::Rectangle<float> (c, sy + 2.0f, 1.0f, 8.0f));
            g.fillRect (juce::Rectangle<float> (c, sy + sh - 10.0f, 1.0f, 8.0f));
            g.setColour (pal.text);
            g.drawText (juce::String (v), juce::Rectangle<float> (c - 20.0f, sy, 40.0f, sh), juce::Justification::centred);
        }
        // The marker shows only while a key is held. shownVelocity stays at -1 until the first
        // note, which also keeps it hidden.
        if (shownVelocity > 0 && heldNotes.any())
        {
            g.setColour (heldKey);
            // One cell wide, but at least 3 pixels so it can be seen on a narrow axis.
            g.fillRect (juce::Rectangle<float> (xOf (shownVelocity), sy, juce::jmax (3.0f, cell), sh));
        }
        return;
    }

    // White keys take 62 percent of the strip, about 28.5 of 46 pixels, and the octave labels get
    // the rest.
    const auto kw = juce::jmax (0.0f, sh * 0.62f);
    // White keys go first because the black ones are painted over them in the second loop.
    for (int k = 0; k < 128; ++k)
    {
        if (oscMapWindowPaintIsBlackKey (k))
            continue;
        // A white key reaches to the middle of each black neighbour, so the white keys join up
        // without gaps. With 5 pixel cells from x 142, D at 62 runs from 449.5 to 459.5, while C
        // at 60 starts at its own cell edge, 442, because B lies below it.
        const auto left = k > 0 && oscMapWindowPaintIsBlackKey (k - 1) ? cellCentre (k - 1) : xOf (k);
        const auto right = k < 127 && oscMapWindowPaintIsBlackKey (k + 1) ? cellCentre (k + 1) : xOf (k + 1);
        auto top = juce::Colour (UiColours::ivoryTop), bottom = juce::Colour (UiColours::oscMapIvoryBottom);
        // A held key outranks the zone tint, so playing stays visible inside the zone.
        if (heldNotes[(size_t) k])
        {
            top = heldKey.brighter (0.3f);
            bottom = heldKey;
        }
        else if (inZone (k))
        {
            top = top.interpolatedWith (pal.accent, 0.25f);
            bottom = bottom.interpolatedWith (pal.accent, 0.35f);
        }
        const juce::Rectangle<float> key (left, sy + 1.0f, right - left, juce::jmax (0.0f, kw - 1.0f));
        g.setGradientFill (juce::ColourGradient (top, 0.0f, sy + 1.0f, bottom, 0.0f, sy + kw, false));
        g.fillRect (key);
        g.setColour (juce::Colour (UiColours::keyLabelInk).withAlpha ((juce::uint8) 0xcc));
        // A thin line at the right edge separates neighbouring white keys.
        g.fillRect (juce::Rectangle<float> (right - 1.0f, sy + 1.0f, 1.0f, key.getHeight()));
    }
    for (int k = 0; k < 128; ++k)
    {
        if (! oscMapWindowPaintIsBlackKey (k))
            continue;
        auto top = juce::Colour (UiColours::ebonyTop), bottom = juce::Colour (UiColours::ebonyBottom);
        if (heldNotes[(size_t) k])
        {
            top = heldKey;
            bottom = heldKey.darker (0.45f);
        }
        else if (inZone (k))
        {
            top = top.interpolatedWith (pal.accent, 0.35f);
        }
        // Black keys keep to their own cell, less a pixel, and cover 62 percent of the white key's
        // height.
        fillGradient (g, { xOf (k) + 0.5f, sy + 1.0f, juce::jmax (1.5f, cell - 1.0f), kw * 0.62f }, top, bottom, 1.0f);
    }

    g.setFont (oscMapWindowPaintBoldFont (10.0f));
    const auto labelY = sy + kw, labelH = sh - kw;
    // One label for each C from 0 to 120, placed just right of its line: value 60 reads C3.
    for (int v = 0; v <= 120; v += 12)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
        g.fillRect (juce::Rectangle<float> (xOf (v), labelY, 1.0f, labelH));
        g.setColour (pal.text);
        g.drawText (KeyMapText::noteName (v), juce::Rectangle<float> (xOf (v) + 4.0f, labelY, 40.0f, labelH),
                    juce::Justification::centredLeft);
    }
}
