// ArpPanel: where the controls sit and what the panel paints behind them.

#include "ui/pages/arp/ArpPanel.h"

#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/arp/ArpCheck.h"
#include "ui/pages/arp/ArpColours.h"
#include "ui/pages/arp/ArpField.h"
#include "ui/pages/arp/ArpIconToggle.h"
#include "ui/pages/arp/ArpKnob.h"
#include "ui/pages/arp/ArpMenuBox.h"
#include "ui/pages/arp/ArpNotesView.h"
#include "ui/pages/arp/ArpSlotCell.h"
#include "ui/pages/arp/ArpUnitPair.h"

namespace
{
    // Height of the strip at the top of a section that holds its title, or a control in its place;
    // inner() keeps the other controls below it.
    constexpr int headingH = 22;
    // Room kept under a control for its label. paint() draws the label there, 12 high and starting
    // 1 below the control, so the two have to be changed together.
    constexpr int labelH = 14;
    constexpr int arrowW = 17;

    /** A w x h box centred in area (sizes below 0 count as 0). */
    juce::Rectangle<int> centredIn (juce::Rectangle<int> area, int w, int h)
    {
        w = juce::jmax (0, w);
        h = juce::jmax (0, h);
        return { area.getX() + (area.getWidth() - w) / 2, area.getY() + (area.getHeight() - h) / 2, w, h };
    }

    /** A control of height h above its label, the pair centred in area. */
    juce::Rectangle<int> aboveLabel (juce::Rectangle<int> area, int w, int h)
    {
        // The pair is centred by its joint height and only the upper part is returned. In an area
        // 38 high, a control of 22 makes a pair of 36 and so starts 1 below the top.
        auto r = centredIn (area, w, h + labelH);
        return r.withHeight (juce::jmax (0, h));
    }

    /** A selector row: the box fills, then a gap of 3 and the two arrows. */
    void placeSelector (juce::Rectangle<int> row, juce::Component& box, juce::Component& previous, juce::Component& next)
    {
        // Cutting from the right puts next outermost and previous beside it. The arrows keep their
        // width as long as the row has room, and the box takes what remains.
        next.setBounds (row.removeFromRight (arrowW));
        previous.setBounds (row.removeFromRight (arrowW));
        row.removeFromRight (3);
        box.setBounds (row.withWidth (juce::jmax (0, row.getWidth())));
    }
}

// Splits the panel into six sections above and the slot row below. The sections come first because
// each block carves its controls out of one of them. sections, cellArea and restArea are kept for
// paint(), which draws from the same rectangles.
void ArpPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // Usable width between margins of 8 on both sides.
    const int U = juce::jmax (0, W - 16);
    // The slot row takes 88, or less when half of the remaining height is smaller. At a height of
    // 300 it is 88 high and starts at 206, and the sections are 194 high, ending 6 above it.
    const int rowH = juce::jmin (88, juce::jmax (0, H - 12) / 2);
    const int sectionH = juce::jmax (0, H - 18 - rowH);
    const int rowY = H - 6 - rowH;

    // Section widths: shares of 8.15 of the width less the gaps.
    const double s = W <= 16 ? -40.0 : (double) (W - 56);
    // These five add up to 7.2 of the 8.15 shares, and the other 0.95 is what remains for the last
    // section. At W = 871, s is 815 and the widths are 130, 175, 105, 210 and 100, leaving 95.
    const double shares[] { 1.3, 1.75, 1.05, 2.1, 1.0 };
    int x = 8, free = U;
    for (size_t i = 0; i < 5; ++i)
    {
        // Limited to the width still free, so a narrow panel gives empty sections on the right
        // instead of ones that run over the edge. Up to W = 16, s is negative and the widths
        // become 0.
        const int w = juce::jlimit (0, free, (int) std::lround (s * shares[i] / 8.15));
        sections[i] = { x, 6, w, sectionH };
        x += w;
        free -= w;
        const int gap = juce::jmin (8, free);
        x += gap;
        free -= gap;
    }
    // x + free stays at 8 + U throughout the loop, so the last section ends exactly at the right
    // margin and absorbs the rounding of the other five.
    sections[5] = { x, 6, free, sectionH };

    const auto inner = [] (juce::Rectangle<int> r)
    {
        // Insets the sides by 6 and drops the heading strip, but keeps no margin at the bottom.
        return juce::Rectangle<int> (r.getX() + 6, r.getY() + headingH, juce::jmax (0, r.getWidth() - 12),
                                     juce::jmax (0, r.getHeight() - headingH));
    };

    // GLOBAL
    {
        const auto sec = sections[0];
        auto in = inner (sec);
        moduleButton.setBounds (sec.getRight() - 2 - 20, sec.getY(), 20, 16);
        placeSelector (in.removeFromTop (22), *bankBox, bankPrev, bankNext);
        in.removeFromTop (12);
        auto block = in.removeFromTop (38);
        // The field is the wider control, 78 against 44, so it gets three fifths of the block.
        const int left = block.getWidth() * 3 / 5;
        launchQuantField->setBounds (aboveLabel (block.removeFromLeft (left), 78, 22));
        editAllToggle->setBounds (aboveLabel (block, 44, 22));
    }

    // PATTERN
    {
        auto in = inner (sections[1]);
        auto row = in.removeFromTop (22);
        // The shape selector gives up 33 pixels only while this toggle is visible, so the layout
        // has to run again whenever its visibility changes.
        if (editPatternToggle->isVisible())
        {
            editPatternToggle->setBounds (row.removeFromLeft (30));
            row.removeFromLeft (3);
        }
        placeSelector (row, *shapeBox, shapePrev, shapeNext);
        in.removeFromTop (6);

        // Taken before any column is cut off, so that the percentages below all refer to the full
        // width: 18, 22 and 22, with the last 38 split between the two toggles.
        const int iw = in.getWidth();
        auto unitColumn = in.removeFromLeft (iw * 18 / 100);
        auto knobColumn = in.removeFromLeft (iw * 22 / 100);
        auto fieldColumn = in.removeFromLeft (iw * 22 / 100);
        unitPair->setBounds (centredIn (unitColumn, unitColumn.getWidth(), 14).translated (0, -6));

        // The knob is square, so its side is the least of the column's width, the height left
        // between the 3 above it and its label, and 40.
        const int side = juce::jmax (0, juce::jmin (knobColumn.getWidth(), in.getHeight() - 3 - labelH, 40));
        knobColumn.removeFromTop (3);
        rateKnob->setBounds (knobColumn.getX() + (knobColumn.getWidth() - side) / 2, knobColumn.getY(), side, side);

        // The band taken up by the knob and its label. The field and the toggles are centred in
        // it, not in the whole section, so they stay beside the knob in a tall panel. With a side
        // of 40 it is 54 high and the 20 high field starts 10 below its top.
        const auto controlsRow = knobColumn.withHeight (side + labelH);
        rateField->setBounds (aboveLabel (fieldColumn.withY (controlsRow.getY()).withHeight (controlsRow.getHeight()),
                                          juce::jmin (48, fieldColumn.getWidth()), 20));
        const int half = in.getWidth() / 2;
        auto tripArea = in.removeFromLeft (half).withY (controlsRow.getY()).withHeight (controlsRow.getHeight());
        auto dotArea = in.withY (controlsRow.getY()).withHeight (controlsRow.getHeight());
        tripToggle->setBounds (aboveLabel (tripArea, 28, 24));
        dotToggle->setBounds (aboveLabel (dotArea, 28, 24));
    }

    // TRANSPOSE
    {
        const auto sec = sections[2];
        auto in = inner (sec);
        placeSelector (in.removeFromTop (22), *rangeShapeBox, rangeShapePrev, rangeShapeNext);
        in.removeFromTop (12);
        auto block = in.removeFromTop (38);
        const int half = block.getWidth() / 2;
        auto left = block.removeFromLeft (half);
        shiftField->setBounds (aboveLabel (left, juce::jmin (52, sec.getWidth() - 20), 22));
        rangeField->setBounds (aboveLabel (block, juce::jmin (52, block.getWidth() - 8), 22));
    }

    // PLAYBACK
    {
        auto in = inner (sections[3]);
        // A column of at most 52 stacks the two toggles, each centred in its half, before the rest
        // is divided among the knobs.
        auto column = in.removeFromLeft (juce::jmin (52, in.getWidth()));
        auto upper = column.removeFromTop (column.getHeight() / 2);
        latchToggle->setBounds (aboveLabel (upper, 36, 22));
        thruToggle->setBounds (aboveLabel (column, 30, 22));
        in.removeFromLeft (4);

        // Four equal columns, each with a field of 18, a gap of 3 and then the knob, which leaves
        // labelH free below it. Up to 3 pixels lost in the division stay empty on the right.
        const int colW = in.getWidth() / 4;
        const std::pair<Field*, ArpKnob*> columns[] { { offsetField.get(), offsetKnob.get() },
                                                      { repeatsField.get(), repeatsKnob.get() },
                                                      { gateField.get(), gateKnob.get() },
                                                      { chanceField.get(), chanceKnob.get() } };
        for (auto [field, knob] : columns)
        {
            auto col = in.removeFromLeft (colW);
            const int fw = juce::jmin (44, col.getWidth());
            field->setBounds (col.getX() + (col.getWidth() - fw) / 2, col.getY(), fw, 18);
            col.removeFromTop (18 + 3);
            const int side = juce::jmax (0, juce::jmin (col.getWidth(), col.getHeight() - labelH, 40));
            knob->setBounds (col.getX() + (col.getWidth() - side) / 2, col.getY(), side, side);
        }
    }

    // RETRIGGER
    {
        auto in = inner (sections[4]);
        launchCheck->setBounds (in.removeFromTop (20).withWidth (juce::jmin (80, in.getWidth())));
        in.removeFromTop (5);
        auto row = in.removeFromTop (20);
        const int half = row.getWidth() / 2;
        // The check stops 4 short of the middle and those 4 are then skipped, so the field starts
        // at half, in line with firstCheck in the row below. This holds once half is at least 4.
        retrigRateCheck->setBounds (row.removeFromLeft (juce::jmax (0, half - 4)));
        row.removeFromLeft (juce::jmin (4, row.getWidth()));
        retrigRateField->setBounds (row.withSizeKeepingCentre (row.getWidth(), 18));
        in.removeFromTop (5);
        row = in.removeFromTop (20);
        noteCheck->setBounds (row.removeFromLeft (half));
        firstCheck->setBounds (row);
    }

    // velocity
    {
        const auto sec = sections[5];
        // Sits in the heading strip where the other sections have a painted title; paint() leaves
        // a break of 96 in the rule for its 84.
        velocityCheck->setBounds (sec.getX() + (sec.getWidth() - 84) / 2, sec.getY(), 84, 16);
        auto in = inner (sec);
        velRetrigCheck->setBounds (in.removeFromTop (20).withWidth (juce::jmin (76, in.getWidth())));
        in.removeFromTop (5);
        const int half = in.getWidth() / 2;
        const int side = juce::jmax (0, juce::jmin (in.getHeight() - labelH, half, 40));
        decayKnob->setBounds (aboveLabel (in.removeFromLeft (half), side, side));
        targetKnob->setBounds (aboveLabel (in, side, side));
    }

    // The slot row: cells on the left, the notes view and MIDI OUT to their right.
    const int cw = juce::jmax (0, juce::jmin ((W <= 16 ? -220 : W - 236) / 12, rowH + 4));
    // The cells share one whole width, which leaves at least 236 of a wide enough panel for the
    // margins and the right part and is never more than rowH + 4. At W = 1004 and rowH = 88, cw is
    // 64 and gw 768.
    const int gw = juce::jmin (U, 12 * cw);
    cellArea = { 8, rowY, gw, rowH };
    restArea = { 8 + gw, rowY, U - gw, rowH };
    const int rw = juce::jmax (0, U - gw - 12);
    // Keeps 82 of the right part free for the caption that paint() puts before the box. In the
    // example above, 138 would be available, so the box gets its full 130.
    const int bw = juce::jmax (0, juce::jmin (130, U - gw - 82, rw));
    const int bh = juce::jmin (20, juce::jmax (0, rowH - 8));
    midiOutBox.setBounds (W - 14 - bw, rowY + rowH - 4 - bh, bw, bh);

    // Neighbouring cells share their edge pixel.
    for (int i = 0; i < slotCells.size(); ++i)
        slotCells[i]->setBounds (8 + i * cw, rowY, cw + 1, rowH);

    // The height above the box at the bottom. With rowH = 88 and bh = 20 it is 60, so the view
    // gets 56 and ends 4 above the box. bh is never more than rowH - 8, so this cannot go
    // negative.
    const int viewSpace = juce::jmax (0, rowH - 8) - bh;
    notesView->setBounds (gw + 14, rowY + 4, rw, viewSpace - juce::jmin (4, viewSpace));
}

// Draws only what lies behind the child components, which paint over it afterwards. Positions come
// from the rectangles and control bounds that resized() set, so labels and rules follow the
// layout.
void ArpPanel::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    drawSectionPanel (g, { 0, 0, W, H }, ArpColours::accent, {}, 12);

    const bool retro = currentTheme == Theme::retroRed;
    const auto heading = retro ? RetroColours::arpHeading : juce::Colours::white.withAlpha ((juce::uint8) 0x99);
    // Kept as a plain number because the dividers between the sections are drawn at 60 percent of
    // it.
    const auto ruleAlpha = retro ? 0x59 : 0x21;
    const auto rule = juce::Colours::white.withAlpha ((juce::uint8) ruleAlpha);
    const auto labels = juce::Colours::white.withAlpha ((juce::uint8) (retro ? 0xd9 : 0x8c));

    // Read with the same index as sections, so there must be an entry for each of them, in the
    // same order. The empty last one marks the section headed by velocityCheck.
    static const char* const titles[] { "GLOBAL", "PATTERN", "TRANSPOSE", "PLAYBACK", "RETRIGGER", "" };
    const juce::Font titleFont (10.5f, juce::Font::bold);
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto r = sections[i];
        const juce::String title (titles[i]);
        // Width of the break in the rule: the text with 8 on both sides, or 96 around the 84 wide
        // check, which leaves 6 on both sides.
        const int gap = title.isEmpty() ? 96 : juce::roundToInt (fontStringWidth (titleFont, title)) + 16;
        const int x = r.getX(), y = r.getY(), w = r.getWidth();

        g.setColour (rule);
        // The rule is drawn in two pieces that stay 4 away from the section's edges. With w = 130
        // and gap = 60 they run from 4 to 35 and from 95 to 126. In a narrow section they shrink
        // to nothing.
        g.fillRect (x + 4, y + 8, juce::jmax (0, w / 2 - gap / 2 - 4), 1);
        g.fillRect (x + w / 2 + gap / 2, y + 8, juce::jmax (0, w - w / 2 - gap / 2 - 4), 1);
        if (title.isNotEmpty())
        {
            g.setColour (heading);
            g.setFont (titleFont);
            g.drawText (title, x, y, w, 16, juce::Justification::centred, false);
        }
        if (i > 0)
        {
            g.setColour (juce::Colours::white.withAlpha ((float) ruleAlpha / 255.0f * 0.6f));
            // In the middle of the gap of 8 before the section, so the first section has none.
            g.fillRect (x - 4, y + 4, 1, juce::jmax (0, r.getHeight() - 8));
        }
    }

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.setColour (labels);
    for (const auto& [control, label] : controlLabels)
    {
        const auto b = control->getBounds();
        // The text area is 14 wider than the control on both sides, so a label may be longer than
        // a narrow control and still be centred under it.
        g.drawText (label, b.getX() - 14, b.getBottom() + 1, b.getWidth() + 28, 12, juce::Justification::centredTop, true);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (restArea);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.drawRect (cellArea.getUnion (restArea), 1);

    const auto box = midiOutBox.getBounds();
    // The caption starts 8 to the right of the cells and stops 4 before the box, shrinking to
    // nothing when they meet.
    const int captionX = cellArea.getRight() + 8;
    g.setColour (heading);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText ("MIDI OUT:", captionX, box.getY(), juce::jmax (0, box.getX() - 4 - captionX), box.getHeight(),
                juce::Justification::centredLeft, false);
}
