/*
 * Lays out and paints the LFO section. resized() places a header strip, then splits the body from
 * left to right into editor, control column and knobs. The helpers for the tool column and bottom
 * row cut their share off the area they get by reference, and the editor takes what remains, so
 * they must run before it. Widths and heights are budgets that shrink with each part and stop at
 * zero, so a small section squeezes controls instead of giving them negative sizes. The bar's
 * shown mode and the unit switch decide which controls are visible, so a change of either needs a
 * new layout.
 */
#include "ui/pages/mod/LfoSection.h"

#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/mod/TwoRowLayout.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"

#include <vector>

namespace
{
    const juce::Colour lfoSectionLayoutAccent (UiColours::modOrange);

    /** Takes min(left, wanted) from a budget that never goes below zero. */
    int take (int& left, int wanted) noexcept
    {
        // A negative request takes nothing, and a short budget gives what it has: 16 wanted from
        // 10 returns 10 and leaves 0.
        const auto w = juce::jlimit (0, juce::jmax (left, 0), wanted);
        left -= w;
        return w;
    }
}

void LfoSection::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), lfoSectionLayoutAccent, "LFO", 12);
    // The column stays empty until a layout has reached layoutToolColumn, and an empty one gets no
    // backdrop.
    if (toolColumn.getWidth() > 0 && toolColumn.getHeight() > 0)
        drawScreen (g, toolColumn.toFloat(), 4.0f);
}

void LfoSection::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto cw = juce::jmax (W - 12, 0), ch = juce::jmax (H - 10, 0);
    const auto xr = 6 + cw;

    const auto hh = juce::jmin (ch, 20);
    const auto bh = ch - hh;

    // The header hands out width by priority: title, drag chip, MONO box, and the tabs get the
    // rest. With a 40 px title and cw = 588, 548 remain; chip 74, gap 4, MONO 62 and gap 4 leave
    // 404 for the tabs.
    const auto tw = juce::jmin (juce::jmax (sectionTitleWidth ("LFO") + 2, 40), cw);
    auto g = cw - tw;
    if (chip != nullptr)
    {
        const auto c = juce::jmin (g, 74);
        chip->setBounds (xr - c, 5, c, hh);
        g -= c;
    }
    g -= juce::jmin (g, 4);

    const auto m = juce::jmin (g, 62);
    monoCheck.setBounds (6 + tw + g - m, 5, m, hh);
    auto t = g - m;
    t -= juce::jmin (t, 4);
    tabs.setBounds (6 + tw, 5, t, hh);

    const auto by = 5 + hh + juce::jmin (bh, 3);
    const auto b = bh - juce::jmin (bh, 3);

    // layoutKnobs indexes nine knobs, so the body waits until all of them exist. The header above
    // is already placed by then.
    if (knobs.size() < 9)
        return;

    const auto sync = unitSwitch.getToggleState();
    syncShown = sync;
    const auto chaos = bar.shownMode == 2 || bar.shownMode == 3;

    // The knobs take their width first, then the control column, and the editor side gets the
    // remainder. At W = 600, cw is 588: knobs 150, gap 4, controls 160, which leaves e = 274, of
    // which 6 is a gap.
    const auto ka = juce::jmin (cw, 150);
    auto r = cw - ka;
    r -= juce::jmin (r, 4);
    const auto col = juce::jmin (r, 160);
    const auto e = r - col;

    // The tool column is cut before the bottom row, so it runs the full height and the row ends to
    // its left.
    juce::Rectangle<int> area (6, by, e - juce::jmin (e, 6), b);
    layoutToolColumn (area);
    layoutBottomRow (area);
    editor.setBounds (area);

    layoutControlColumn (6 + e, by, col, b, sync, chaos);
    layoutKnobs ({ xr - ka, by, ka, b }, sync, chaos);
}

void LfoSection::layoutToolColumn (juce::Rectangle<int>& area)
{
    const auto tc = juce::jmin (area.getWidth(), 28);
    toolColumn = { area.getRight() - tc, area.getY(), tc, area.getHeight() };
    area.setWidth (area.getWidth() - tc);
    area.setWidth (area.getWidth() - juce::jmin (area.getWidth(), 2));

    const auto x = toolColumn.getX() + 3, w = juce::jmax (tc - 6, 0);
    auto u = juce::jmax (toolColumn.getHeight() - 8, 0);
    // Spare height goes into the gaps: 120 px give four 24 px buttons with gaps of 8. At 60 px the
    // buttons are 15 high, the gaps keep their minimum of 2, and the last button gets the 9 px
    // left over.
    const auto bh = juce::jmin (u / 4, 24);
    const auto sp = juce::jmax ((u - 4 * bh) / 3, 2);
    auto y = toolColumn.getY() + 4;
    // The three gap buttons lie on the first three tool slots. The visibility set below shows one
    // group in mode 0, the other in mode 1 and neither in other modes.
    for (int i = 0; i < 4; ++i)
    {
        const auto h = take (u, bh);
        bar.toolButtons[(size_t) i]->setBounds (x, y, w, h);
        if (i < 3)
            gapButtons[(size_t) i]->setBounds (x, y, w, h);
        y += h + take (u, sp);
    }

    for (auto& button : bar.toolButtons)
        button->setVisible (bar.shownMode == 0);
    for (auto& button : gapButtons)
        button->setVisible (bar.shownMode == 1);
    syncGapButtons();
}

void LfoSection::layoutBottomRow (juce::Rectangle<int>& area)
{
    const auto rowH = juce::jmin (area.getHeight(), 20);
    bottomRow = area.removeFromBottom (rowH);
    area.setHeight (area.getHeight() - juce::jmin (area.getHeight(), 3));

    const auto ex = bottomRow.getX(), ey = bottomRow.getY(), ew = bottomRow.getWidth();
    // The row fills from the right: m is the width still free, so after each take ex + m is the
    // left edge of the part just taken. In shape mode with ew = 260 the grid boxes start at 222
    // and 180 and the direction box at 96, which leaves 90 for the presets.
    auto m = ew;

    const auto shape = bar.shownMode == 0;
    bar.gridX.setVisible (shape);
    bar.gridY.setVisible (shape);
    if (shape)
    {
        const auto nw = juce::jlimit (38, 56, ew / 7);
        const auto wx = take (m, nw);
        bar.gridX.setBounds (ex + m, ey, wx, rowH);
        take (m, 4);
        const auto wy = take (m, nw);
        bar.gridY.setBounds (ex + m, ey, wy, rowH);
        take (m, 6);
    }

    viewPicker.setVisible (bar.shownMode == 4);
    if (bar.shownMode == 4)
    {
        // The explicit repaint is needed because setBounds with unchanged bounds redraws nothing,
        // while the selected LFO may have changed.
        viewPicker.lfoIndex = selected;
        viewPicker.repaint();
        const auto pw = juce::jmin (m, 190);
        viewPicker.setBounds (ex + (m - pw) / 2, ey, pw, rowH);
    }

    const auto hidden = bar.shownMode == 2 || bar.shownMode == 3 || bar.shownMode == 4;
    for (auto* c : std::initializer_list<juce::Component*> { &bar.dirBox, &bar.presetBox, bar.prevButton.get(), bar.nextButton.get() })
        c->setVisible (! hidden);
    if (hidden)
        return;

    const auto dw = take (m, juce::jlimit (78, 104, ew / 4));
    bar.dirBox.setBounds (ex + m, ey, dw, rowH);
    take (m, 6);

    // The preset group stays at the left edge and is capped at 188: 150 for the box, 4 gap, 16 for
    // one arrow, 2 gap, 16 for the other.
    auto r = juce::jmin (m, 188);
    const auto nextW = take (r, 16);
    bar.nextButton->setBounds (ex + r, ey, nextW, rowH);
    take (r, 2);
    const auto prevW = take (r, 16);
    bar.prevButton->setBounds (ex + r, ey, prevW, rowH);
    take (r, 4);
    bar.presetBox.setBounds (ex, ey, r, rowH);
}

void LfoSection::layoutControlColumn (int x0, int y, int col, int height, bool sync, bool chaos)
{
    // The 9 stands for three gaps of 3 between four rows. The minimum of 18 can exceed the height:
    // at 60, three rows and two gaps use everything and the fourth row gets height 0.
    const auto rh = juce::jlimit (18, 24, (height - 9) / 4);
    const auto lw = juce::jmin (col, 84);
    const auto xR = x0 + lw + juce::jmin (col - lw, 4);
    const auto rw = col - lw - juce::jmin (col - lw, 4);

    auto left = height;
    int rowY[4], rowH[4];
    for (int i = 0; i < 4; ++i)
    {
        rowY[i] = y;
        rowH[i] = take (left, rh);
        y += rowH[i] + take (left, 3);
    }

    modeBox.setBounds (x0, rowY[0], lw, rowH[0]);
    unitSwitch.setBounds (xR, rowY[0], rw, rowH[0]);

    // The start box and the TRIP / DOT pair share the left slot of the second row. Chaos modes
    // take it for the start box even when synced, while the rate box depends on sync alone.
    startBox.setVisible (chaos);
    startBox.setBounds (x0, rowY[1], lw, rowH[1]);
    const auto noteToggles = sync && ! chaos;
    tripToggle.setVisible (noteToggles);
    dotToggle.setVisible (noteToggles);
    const auto tw2 = juce::jmax (0, juce::jmin (lw, lw / 2 - 2));
    const auto dg = juce::jmin (lw - tw2, 4);
    tripToggle.setBounds (x0, rowY[1], tw2, rowH[1]);
    dotToggle.setBounds (x0 + tw2 + dg, rowY[1], lw - tw2 - dg, rowH[1]);
    rateBox.setVisible (sync);
    rateBox.setBounds (xR, rowY[1], rw, rowH[1]);

    triggerBox.setBounds (x0, rowY[2], lw, rowH[2]);
    axisBox.setVisible (bar.shownMode != 0 && bar.shownMode != 4);
    axisBox.setBounds (xR, rowY[2], rw, rowH[2]);

    const auto s = juce::jmin (lw, 52);
    const auto q = juce::jmin (lw - s, 4);
    seqButton.setBounds (x0, rowY[3], s, rowH[3]);
    hostButton.setBounds (x0 + s + q, rowY[3], juce::jmin (rh + 6, lw - s - q), rowH[3]);
    editButton.setBounds (xR, rowY[3], rw, rowH[3]);
}

void LfoSection::layoutKnobs (juce::Rectangle<int> area, bool sync, bool chaos)
{
    // Knob order: Rate, Phase, Rise, Delay, Smooth, Chaos, Beat, RiseB, DelayB.
    const bool shown[9] { ! sync, ! chaos, ! sync, ! sync, true, chaos, sync, sync, sync };
    // This table and the index list below must agree: a knob missing from both would keep its old
    // visibility and bounds.
    for (int i = 0; i < 9; ++i)
        if (! shown[i])
            knobs[i]->setVisible (false);

    std::vector<juce::Component*> list;
    // Sync swaps Rate, Rise and Delay for their beat versions, and chaos swaps Phase for Chaos.
    // The list therefore has five entries in any state, and a swapped knob takes over its
    // partner's place. Synced without chaos it is 6, 1, 7, 8, 4.
    for (const auto i : { sync ? 6 : 0, chaos ? 5 : 1, sync ? 7 : 2, sync ? 8 : 3, 4 })
    {
        knobs[i]->setVisible (true);
        list.push_back (knobs[i]);
    }
    layoutTwoRows (list, area);
}
