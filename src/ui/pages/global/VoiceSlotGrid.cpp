/*
 * Shows one lane of per-voice values as eight vertical bars and turns mouse positions and menu
 * choices into new values. Each edit takes the same path: copy the processor's voice control
 * record, change the copy, then hand it to commit, which stores it, repaints and tells the owner.
 * slotAt and valueAt map a point to a slot and a value, and yForValue maps back for painting.
 * lastSlot links the steps of one drag, so mouseDown has to clear it first.
 */
#include "ui/pages/global/VoiceSlotGrid.h"

#include "engine/voice/VoiceCtl.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/EngineSettings.h"
#include "ui/Prompts.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{
const juce::Colour valueColour (UiColours::lavender);

/** Half the height of the value area, px (may be 0). */
float halfArea (int height) noexcept
{
    // A height of 124 leaves 100 px below the header, so the half is 50 and the zero line lies at
    // y 73.
    return (float) juce::jmax (0, height - VoiceSlotGrid::headerHeight - 1) / 2.0f;
}

float roundToHundredth (float v) noexcept
{
    return std::round (v * 100.0f) / 100.0f;
}
}

VoiceSlotGrid::VoiceSlotGrid (TavrinAudioProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

VoiceSlotGrid::~VoiceSlotGrid() = default;

juce::StringArray VoiceSlotGrid::voiceLaneNames()
{
    // The position of a name is the row index used in the settings, so the order must match the
    // rows there.
    return { "PAN", "DETUNE", "CUTOFF", "ENVS", "MOD 1", "MOD 2" };
}

//==============================================================================
int VoiceSlotGrid::slotAt (float x) const noexcept
{
    const auto span = (float) (getWidth() - 2);
    if (span <= 0.0f)
        return 0;
    // With a width of 162 the span is 160 and a slot is 20 px wide: x 61 gives 3. A drag beyond
    // either edge is clamped to slot 0 or 7.
    const auto slot = (x - 1.0f) / span * 8.0f;
    return std::isfinite (slot) ? juce::jlimit (0, 7, (int) std::floor (slot)) : 0;
}

float VoiceSlotGrid::valueAt (float y) const noexcept
{
    const auto half = halfArea (getHeight());
    // Below 31 px the bars have no room to move: every press reads full scale up or down.
    const auto scale = juce::jmax (half - 3.0f, 0.001f);
    // At height 124 the scale is 47: y 26 gives 1, y 49.5 gives 0.5 and y 73 gives 0.
    auto v = juce::jlimit (-1.0f, 1.0f, (half + (float) headerHeight - y) / scale);
    // The dead band makes an exact 0 easy to hit. The finite test follows the clamp because a NaN
    // passes through jlimit unchanged.
    if (! std::isfinite (v) || std::abs (v) < 0.03f)
        v = 0.0f;
    return roundToHundredth (v);
}

float VoiceSlotGrid::yForValue (float value) const noexcept
{
    const auto half = halfArea (getHeight());
    // The inverse of valueAt apart from its dead band and rounding. The 3 px margin keeps a
    // full-scale bar off the edges of the value area: at height 124, 1 is drawn at y 26 and -1 at
    // y 120.
    return (float) headerHeight + half - juce::jmax (0.0f, half - 3.0f) * value;
}

juce::String VoiceSlotGrid::valueText (float value)
{
    return juce::String ((int) std::lround (value * 100.0f));
}

//==============================================================================
void VoiceSlotGrid::commit (const VoiceCtl& settings)
{
    // The store comes first, because paint reads the values back from the processor and onChange
    // may do the same.
    processor.getEngineSettings().setVoiceControl (settings);
    repaint();
    if (onChange != nullptr)
        onChange();
}

void VoiceSlotGrid::editAt (juce::Point<float> position, bool isDrag)
{
    const auto slot = slotAt (position.x);
    const auto v = valueAt (position.y);
    auto settings = processor.getEngineSettings().getVoiceControl();
    auto& row = settings.s[(size_t) currentLane()];

    // A press sets one slot. A drag from slot 2 to slot 5 in one step gives slots 2 to 5 the
    // newest value, so a fast mouse leaves no gaps.
    if (! isDrag || lastSlot < 0)
        row[(size_t) slot] = v;
    else
        for (int i = juce::jmin (lastSlot, slot); i <= juce::jmax (lastSlot, slot); ++i)
            row[(size_t) i] = v;

    lastSlot = slot;
    commit (settings);
}

void VoiceSlotGrid::mouseDown (const juce::MouseEvent& e)
{
    lastSlot = -1;
    // Tested before the left button, since a ctrl-click on macOS is a left press that also asks
    // for the menu and must not edit a bar.
    if (e.mods.isPopupMenu())
    {
        showMenu();
        return;
    }
    if (e.mods.isLeftButtonDown())
        editAt (e.position, false);
}

void VoiceSlotGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu())
        editAt (e.position, true);
}

void VoiceSlotGrid::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The presses of the double-click have already gone through mouseDown and stored a value
    // there; this replaces it with 0.
    auto settings = processor.getEngineSettings().getVoiceControl();
    settings.s[(size_t) currentLane()][(size_t) slotAt (e.position.x)] = 0.0f;
    commit (settings);
}

//==============================================================================
juce::PopupMenu VoiceSlotGrid::buildMenu (int laneIndex)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (voiceLaneNames()[juce::jlimit (0, 5, laneIndex)]);
    menu.addItem (resetRow, "Reset row (all 0)");
    menu.addItem (alternate, "Alternate  (- + - + ...)");
    menu.addItem (rampUp, "Ramp up");
    menu.addItem (rampDown, "Ramp down");
    menu.addItem (randomize, "Randomize");
    menu.addItem (invert, "Invert");
    menu.addSeparator();
    menu.addItem (resetAll, "Reset every row");
    return menu;
}

void VoiceSlotGrid::applyMenuResult (int result, juce::int64 seed)
{
    // Relies on the menu ids running without gaps from resetRow to resetAll. A dismissed menu
    // returns 0 and ends here.
    if (result < resetRow || result > resetAll)
        return;

    auto settings = processor.getEngineSettings().getVoiceControl();

    if (result == resetAll)
    {
        for (auto& row : settings.s)
            row.fill (0.0f);
    }
    else
    {
        juce::Random random (seed);
        auto& row = settings.s[(size_t) currentLane()];

        for (int i = 0; i < VoiceCtl::columnCount; ++i)
        {
            auto& v = row[(size_t) i];
            switch (result)
            {
                case resetRow:  v = 0.0f; break;
                case alternate: v = (i % 2 == 0) ? -0.5f : 0.5f; break;
                // Slot 0 gets -1, slot 3 about -0.14 and slot 7 gets 1. The divisor 7 is the last
                // slot's index, so it must change with the column count.
                case rampUp:    v = 2.0f * (float) i / 7.0f - 1.0f; break;
                case rampDown:  v = 1.0f - 2.0f * (float) i / 7.0f; break;
                case randomize:
                {
                    // The cap keeps r below 1. A draw of 0.75 becomes 0.5.
                    const auto r = juce::jmin (random.nextFloat(), 0.9999999f);
                    v = roundToHundredth (r * 2.0f - 1.0f);
                    break;
                }
                case invert:    v = -v; break;
                default: break;
            }
        }
    }

    commit (settings);
}

void VoiceSlotGrid::showMenu()
{
    // The menu's callback may run after the grid has been deleted; the safe pointer is null by
    // then and the result is dropped.
    juce::Component::SafePointer<VoiceSlotGrid> safe (this);
    Prompts::showMenu (buildMenu (lane), juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result) {
        if (safe != nullptr && result > 0)
            safe->applyMenuResult (result, juce::Time::currentTimeMillis());
    });
}

//==============================================================================
void VoiceSlotGrid::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto e = (float) juce::jmax (0, w - 2) / 8.0f;
    const auto zeroY = yForValue (0.0f);
    const auto settings = processor.getEngineSettings().getVoiceControl();
    const auto& row = settings.s[(size_t) currentLane()];

    drawScreen (g, { 0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1) }, 4.0f);

    for (int i = 0; i < VoiceCtl::columnCount; ++i)
    {
        const auto x = 1.0f + (float) i * e;

        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, 2.5f, juce::jmax (0.0f, e - 2.0f), 18.0f));
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (x, 0.5f, e, 22.0f), juce::Justification::centred, false);

        if (i > 0)
        {
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillRect (juce::Rectangle<float> (x, 2.5f, 1.0f, juce::jmax (0.0f, (float) h - 2.5f)));
        }

        // A stored value that is not finite is drawn as 0, so it can't reach the bar geometry or
        // the rounding in valueText.
        const auto v = std::isfinite (row[(size_t) i]) ? row[(size_t) i] : 0.0f;
        const auto active = std::abs (v) > 0.0001f;

        // The bar is inset by 4 px on both sides, so a slot needs more than 8 px to have any bar
        // at all.
        if (active && e > 8.0f)
        {
            const auto valueY = yForValue (v);
            // Positive values lie above the zero line and negative ones below it, so the two y
            // values are sorted to keep the rectangle's height from going negative.
            const auto bar = juce::Rectangle<float>::leftTopRightBottom (x + 4.0f, juce::jmin (valueY, zeroY),
                                                                         x + e - 4.0f, juce::jmax (valueY, zeroY));
            g.setGradientFill (juce::ColourGradient (valueColour.withAlpha (0.55f), 0.0f, valueY,
                                                     valueColour.withAlpha (0.12f), 0.0f, zeroY, false));
            g.fillRect (bar);
            g.setColour (valueColour);
            g.fillRect (juce::Rectangle<float> (x + 4.0f, valueY - 1.0f, e - 8.0f, 2.0f));
        }

        g.setColour (juce::Colours::white.withAlpha (active ? 0.75f : 0.25f));
        g.setFont (juce::Font (10.5f));
        g.drawText (valueText (v), juce::Rectangle<float> (x, (float) h - 17.0f, e, 16.0f), juce::Justification::centred,
                    false);
    }

    // Drawn after the bars so that it stays visible across them.
    const juce::Rectangle<float> zeroLine (3.0f, zeroY, juce::jmax (0.0f, (float) w - 6.0f), 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (zeroLine);
    g.setColour (valueColour.withAlpha (0.6f));
    g.fillRect (zeroLine);
}
