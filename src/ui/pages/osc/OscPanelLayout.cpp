// OscPanel: placing the controls and what the panel paints itself.

#include "ui/pages/osc/OscPanel.h"

#include "params/ParamSuffix.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PanelOcclusion.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/FilterPencilButton.h"
#include "ui/pages/osc/WaveImportOverlay.h"
#include "ui/widgets/RowLayout.h"

namespace
{
/** Bounds with negative sizes held at 0. */
void place (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, juce::jmax (0, w), juce::jmax (0, h));
}

void place (juce::Component& c, juce::Rectangle<int> r)
{
    place (c, r.getX(), r.getY(), r.getWidth(), r.getHeight());
}

/** Knobs left to right from area's left edge, each min(70, W / n) wide, full height. */
void placeKnobRow (const std::vector<Knob*>& knobs, juce::Rectangle<int> area, int panelW)
{
    if (knobs.empty())
        return;
    // The share is taken from panelW, not from area's width, and capped at 70. With panelW = 384,
    // six knobs get 64 each, while three get 70 and leave the right end empty. The loop
    // dereferences each pointer, so the list must hold no null.
    const auto each = juce::jmax (0, juce::jmin (70, panelW / (int) knobs.size()));
    auto x = area.getX();
    for (auto* knob : knobs)
    {
        place (*knob, x, area.getY(), each, area.getHeight());
        x += each;
    }
}
} // namespace

// Works by cutting strips off one shrinking rectangle, so the order of the removeFrom calls is the
// layout itself. Both modes share the two top rows; the simple mode then finishes here, and the
// advanced mode passes what is left to layoutAdvanced.
void OscPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto t = sourceType();
    const auto W = juce::jmax (w - 16, 0), H = juce::jmax (h - 12, 0);
    juce::Rectangle<int> area (8, 6, W, H);

    // Row 1: power, title (painted), route, type.
    auto row1 = area.removeFromTop (24);
    place (powerToggle, 8, 6, 24, 24);
    row1.removeFromLeft (24);
    // Reserves the space where paint draws the title; the type box therefore starts at x = 8 + 24
    // + 62 = 94.
    row1.removeFromLeft (62);
    const auto route = row1.removeFromRight (30);
    place (routeButton, route.getX(), 7, route.getWidth(), row1.getHeight() - 2);
    if (advanced)
    {
        row1.removeFromRight (6);
        place (typeBox, row1.getX(), 7, row1.getWidth(), 22);
    }

    // Row 2: table menu or name, arrows, pencil, Load.
    area.removeFromTop (3);
    auto row2 = area.removeFromTop (22);
    const auto centredArrow = [&row2] (StepArrow& arrow, juce::Rectangle<int> slice)
    { place (arrow, slice.getX() + (slice.getWidth() - 18) / 2, row2.getY() + (row2.getHeight() - 18) / 2, 18, 18); };
    place (loadButton, row2.removeFromRight (60));
    row2.removeFromRight (4);
    // Only type 0 gives up these 28 pixels to the pencil; for other types the arrows move right
    // and the name field grows by as much.
    if (t == 0)
    {
        place (pencilButton, row2.removeFromRight (24));
        row2.removeFromRight (4);
    }
    centredArrow (soundNext, row2.removeFromRight (18));
    row2.removeFromRight (2);
    centredArrow (soundPrev, row2.removeFromRight (18));
    row2.removeFromRight (6);
    // The menu and the label get the same rectangle, so visibility, not layout, has to pick
    // between them.
    place (tableBox, row2);
    place (sourceLabel, row2);

    area.removeFromTop (4);

    if (! advanced)
    {
        // Clearing both rectangles keeps paint off the framed hardware panel, which it draws only
        // for a frame with a positive size.
        frameArea = {};
        screenArea = {};
        // The 92 pixels leave room for the knob row and a gap. With h = 300 the area starts at y =
        // 59, the display ends at 202, and the knobs run from 210 to 294.
        place (display, 8, area.getY(), W, area.getHeight() - 92);
        std::vector<juce::Component*> row;
        if (t == 0)
            row.push_back (positionKnobs[0].get());
        for (const auto* suffix : { ParamSuffix::Osc::oct, ParamSuffix::Osc::semi, ParamSuffix::Osc::fine, ParamSuffix::Osc::level })
            row.push_back (knobFor (suffix));
        row.push_back (&unisonControl);
        row.push_back (unisonKnobs[0].get());
        layoutRow (row, { 8, h - 90, W, 84 }, 90);
        return;
    }

    layoutAdvanced (area, t);
}

// The control rows are taken from the bottom up at fixed heights, 198 pixels with their gaps, and
// the display gets the remainder, so a shorter panel shrinks the display first. Row B ends up
// above row A, and the warp row lies lowest. Expects the body left over by resized, already inset
// by 8 at the sides.
void OscPanel::layoutAdvanced (juce::Rectangle<int> body, int t)
{
    const auto w = getWidth();
    const auto W = juce::jmax (w - 16, 0);

    const auto warpRow = body.removeFromBottom (46);
    body.removeFromBottom (2);
    const auto rowA = body.removeFromBottom (72);
    body.removeFromBottom (2);
    const auto rowB = body.removeFromBottom (72);
    body.removeFromBottom (4);
    auto displayArea = body;

    juce::Rectangle<int> unisonRow, views;
    // The hardware theme puts the unison row inside the frame, under the screen, where the other
    // themes give it a strip of its own below the display.
    if (currentTheme != Theme::studioHardware2)
    {
        unisonRow = displayArea.removeFromBottom (20);
        displayArea.removeFromBottom (3);
        views = displayArea;
        frameArea = {};
        screenArea = {};
    }
    else
    {
        frameArea = displayArea;
        // The screen starts 8 below the frame's top and ends 28 above its bottom. For a frame 137
        // high it spans 8 to 109 and the unison row 112 to 134, which leaves 3 pixels on either
        // side of the row. Changing one offset means changing the other.
        screenArea = { 17, displayArea.getY() + 8, juce::jmax (w - 34, 0), juce::jmax (displayArea.getHeight() - 36, 0) };
        views = screenArea;
        unisonRow = { 21, displayArea.getBottom() - 25, juce::jmax (w - 42, 0), 22 };
    }
    // The three views are stacked on one rectangle, so switching between them needs no change of
    // bounds.
    place (display, views);
    place (grainWindowView, views);
    place (zoneEnvView, views);

    // Unison row.
    place (unisonControl, unisonRow.removeFromRight (118));
    if (t == 0)
    {
        place (phaseField, unisonRow.removeFromLeft (84));
        unisonRow.removeFromLeft (4);
        place (randField, unisonRow.removeFromLeft (84));
    }
    else
    {
        // Types 2 and 3 share the first tab but differ in the second. The tab not chosen keeps its
        // earlier bounds, so it must be hidden.
        if (t == 2 || t == 3)
        {
            place (viewTab0, unisonRow.removeFromLeft (26));
            unisonRow.removeFromLeft (2);
            place (t == 2 ? viewTab2 : viewTab1, unisonRow.removeFromLeft (26));
            unisonRow.removeFromLeft (4);
        }
        const auto rest = unisonRow.getWidth();
        // The mode box flexes between 62 and 84 pixels but never exceeds the space left; the three
        // fields then share the remainder, at most 54 each. With rest = 266 the box takes 84 and
        // the fields 54; with rest = 208 the box takes 62 and the fields (142 - 8) / 3 = 44.
        place (loopModeBox, unisonRow.removeFromLeft (juce::jmin (juce::jmax (rest - 166, 62), 84, rest)));
        unisonRow.removeFromLeft (4);
        const auto d = juce::jmax (0, juce::jmin ((unisonRow.getWidth() - 8) / 3, 54));
        for (auto* field : { &loopStartField, &loopEndField, &loopXFadeField })
        {
            place (*field, unisonRow.removeFromLeft (d));
            unisonRow.removeFromLeft (3);
        }
    }

    // Row B: the knobs of the source type.
    const auto knobs = [] (const std::vector<std::unique_ptr<Knob>>& group)
    {
        std::vector<Knob*> list;
        for (auto& k : group)
            list.push_back (k.get());
        return list;
    };
    const juce::Rectangle<int> rowBArea (8, rowB.getY(), W, rowB.getHeight());
    if (t == 0)
    {
        placeKnobRow ({ positionKnobs[0].get(), unisonKnobs[0].get(), unisonKnobs[1].get() }, rowBArea, W);
    }
    else if (t == 1)
    {
        placeKnobRow (knobs (sampleKnobs), rowBArea, W);
    }
    else if (t == 2)
    {
        // The zone knobs join only while their tab is on. Since the width is shared out by knob
        // count, toggling the tab calls for a new layout.
        std::vector<Knob*> row { knobFor (ParamSuffix::Osc::smpStart), knobFor (ParamSuffix::Osc::rand) };
        if (viewTab2.getToggleState())
            for (auto& k : zoneKnobs)
                row.push_back (k.get());
        placeKnobRow (row, rowBArea, W);
    }
    else if (t == 3)
    {
        placeKnobRow (knobs (granularKnobs), rowBArea, W);
    }
    else
    {
        // One unit is 2/15 of the width: two units go to the left pair, three to the right trio,
        // and the middle third holds the small filter view between two knobs. With W = 384, u is
        // 51 and the middle m = 384 - 255 = 129.
        const auto u = 2 * W / 15;
        const auto y = rowB.getY(), rh = rowB.getHeight();
        layoutRow ({ spectralKnobs[0].get(), spectralKnobs[1].get() }, { 8, y, juce::jmax (0, 2 * u), rh }, 70);
        layoutRow ({ spectralKnobs[4].get(), spectralKnobs[5].get(), spectralKnobs[6].get() },
                   { 8 + W - 3 * u, y, juce::jmax (0, 3 * u), rh }, 70);
        const auto m = W - 5 * u;
        // Each middle knob takes a quarter of the space, at most 38. For m = 129, k is 31: the
        // knobs cover x = 112 to 143 and 206 to 237, and the filter view 146 to 203, so 3 pixels
        // separate neighbours.
        const auto k = juce::jmin (38, juce::jmax (m - 4, 0) / 4);
        const auto kh = juce::jmin (48, rh);
        const auto ky = y + (rh - kh) / 2;
        place (*spectralKnobs[2], 8 + 2 * u + 2, ky, k, kh);
        place (*spectralKnobs[3], 8 + 2 * u + m - 2 - k, ky, k, kh);
        place (specFilterMini, 8 + 2 * u + 5 + k, ky, m - 10 - 2 * k, kh);
    }

    // Row A: pitch, pan and level.
    placeKnobRow ({ knobFor (ParamSuffix::Osc::oct), knobFor (ParamSuffix::Osc::semi), knobFor (ParamSuffix::Osc::fine), knobFor (ParamSuffix::Osc::coarse), knobFor (ParamSuffix::Osc::pan), knobFor (ParamSuffix::Osc::level) },
                  { 8, rowA.getY(), W, rowA.getHeight() }, W);

    // Warp row: two halves of label space, box with arrows, amount knob.
    const auto y0 = warpRow.getY();
    const std::array<WarpBox*, 2> boxes { &warpBox1, &warpBox2 };
    const std::array<std::pair<StepArrow*, StepArrow*>, 2> arrows { { { &warpPrev1, &warpNext1 }, { &warpPrev2, &warpNext2 } } };
    for (int s = 0; s < 2; ++s)
    {
        auto half = juce::Rectangle<int> (8 + s * (W / 2), y0, W / 2, warpRow.getHeight()).reduced (2, 0);
        // These 46 pixels stay empty for the caption that paint draws; warpLabelArea repeats the
        // same 46, so the two must change together.
        half.removeFromLeft (46);
        place (*warpAmountKnobs[(size_t) s], half.removeFromRight (58));
        const auto boxArea = half.reduced (3, 0);
        place (*boxes[(size_t) s], boxArea.getX(), y0 + 1, boxArea.getWidth(), 24);
        // The arrow pair is 28 + 12 + 28 = 68 wide and centred under its box. With W = 384 the
        // first box is 78 wide from x = 59, so the arrows start at 64 and 104.
        const auto bx = boxArea.getX() + (boxArea.getWidth() - 68) / 2;
        place (*arrows[(size_t) s].first, bx, y0 + 26, 28, 16);
        place (*arrows[(size_t) s].second, bx + 40, y0 + 26, 28, 16);
    }

    updateGraphButton();
}

//==============================================================================
juce::Rectangle<int> OscPanel::warpLabelArea (int slot) const
{
    // Derives the caption from the box's current bounds, so it follows the layout and is valid
    // only after it. Slots count from 1 here, unlike s in layoutAdvanced, and a value other than 2
    // means the first box.
    const auto box = (slot == 2 ? warpBox2 : warpBox1).getBounds();
    return { box.getX() - 46, box.getY(), 44, box.getHeight() };
}

void OscPanel::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto title = "OSC " + letterFor (oscIndex);

    // The display paints its screen over all of its bounds: the opaque middle of that screen
    // needs nothing of the panel beneath it.
    juce::Graphics::ScopedSaveState beneathDisplay (g);
    // A transformed or translucent display would let the panel show through, so the exclusion is
    // skipped then. The saved state lasts until paint returns, so the captions below are clipped
    // too.
    if (display.isVisible() && ! display.isTransformed() && display.getAlpha() >= 1.0f)
        if (const auto covered = LayerCache::opaqueCoreFor (PanelOcclusion::screenCore (display.getBounds().toFloat(), OscDisplay::screenCorner),
                                                            g.getInternalContext().getPhysicalPixelScaleFactor());
            ! covered.isEmpty())
            g.excludeClipRegion (covered);

    // The size test matters in simple mode, where resized empties the frame: this theme then falls
    // through to the plain section panel.
    if (currentTheme == Theme::studioHardware2 && frameArea.getWidth() > 0 && frameArea.getHeight() > 0)
    {
        drawHardwarePanelWithFrame (g, getLocalBounds().toFloat(), colour, title, 38, frameArea.toFloat(), screenArea.toFloat());
    }
    else if (currentTheme != Theme::modernBlue)
    {
        drawSectionPanel (g, getLocalBounds(), colour, title, 38);
    }
    else
    {
        g.setColour (currentPalette.panel);
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 8.0f);
        g.setColour (colour.withAlpha ((juce::uint8) 0x4c));
        // The half-pixel inset centres the one-pixel outline on the edge pixels, so it stays sharp
        // and inside the bounds.
        g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), 8.0f, 1.0f);
        g.setColour (colour);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawText (title, juce::Rectangle<int> (40, 8, 70, 24), juce::Justification::centredLeft, true);
    }

    if (advanced)
    {
        g.setFont (juce::Font (10.5f));
        // The red panels of theme 2 would swallow a faint white: there the captions take
        // the theme's label colour, as the knobs' captions beside them do.
        g.setColour (currentTheme == Theme::retroRed ? findColour (juce::Label::textColourId)
                                                     : juce::Colour (UiColours::whiteAt102));
        for (int slot = 1; slot <= 2; ++slot)
        {
            const auto r = warpLabelArea (slot);
            // A caption that the graph button overlaps is left out, so its text does not stick out
            // around the button.
            if (graphButton.isVisible() && graphButton.getBounds().intersects (r))
                continue;
            g.drawText ("WARP " + juce::String (slot), r, juce::Justification::centredLeft, true);
        }
    }
}

juce::String OscPanel::dropHintText (int type)
{
    return juce::String ("Drop to load the ") + (type == 0 ? "wavetable" : type == 2 ? "multisample" : "sample");
}

void OscPanel::paintOverChildren (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    // Drawn above the child components, and only when the import overlay is not already showing
    // its own choices.
    if (fileDragOver && (importOverlay == nullptr || ! importOverlay->isVisible()))
    {
        const juce::Rectangle<float> r (2.0f, 2.0f, (float) juce::jmax (w - 4, 0), (float) juce::jmax (h - 4, 0));
        g.setColour (colour.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (colour);
        g.drawRoundedRectangle (r, 5.0f, 2.0f);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawText (dropHintText (sourceType()),
                    juce::Rectangle<int> (10, 10, juce::jmax (w - 20, 0), juce::jmax (h - 20, 0)),
                    juce::Justification::centred, true);
    }

    if (! powerToggle.getToggleState())
    {
        const auto h4 = juce::jmax (h - 4, 0);
        // The dimming starts just below the power toggle, which stays bright while the rest looks
        // switched off. With h = 400 and the toggle's bottom at 30, y1 is 29 and the veil covers
        // 31 to 398; on a very low panel its height drops to 0.
        const auto y1 = juce::jmin (h4, powerToggle.getBottom() - 1);
        g.setColour (currentPalette.background.withAlpha ((juce::uint8) 0x94));
        g.fillRoundedRectangle (2.0f, (float) (y1 + 2), (float) juce::jmax (w - 4, 0), (float) (h4 - y1), 5.0f);
    }
}

//==============================================================================
OscPanel::PencilButton::PencilButton() : juce::Button ("edit wavetable") {}

void OscPanel::PencilButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // One pixel less in each direction, together with the 0.5 offset, keeps the screen's edge
    // inside the button. A 24 by 22 button gives 23 by 21, so the pencil is centred at (12, 11)
    // with size 0.32 * 21 = 6.72.
    const auto w = (float) juce::jmax (getWidth() - 1, 0), h = (float) juce::jmax (getHeight() - 1, 0);
    drawScreen (g, { 0.5f, 0.5f, w, h }, 3.0f);

    g.setColour (highlighted || down ? colour : juce::Colour (UiColours::whiteAt191));
    g.fillPath (FilterPencilButton::pencilShape ({ 0.5f + w / 2.0f, 0.5f + h / 2.0f }, 0.32f * juce::jmin (w, h)));
}
