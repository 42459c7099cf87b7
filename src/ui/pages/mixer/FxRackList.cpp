/*
 * Lists the effects of one rack as rows in a scrolling viewport, with the contents of a splitter's
 * lanes indented below it. The rack state in the processor stays the source: each timer tick
 * compares its version number with the last one seen, and a difference throws away all rows and
 * builds them again. A row's switch is tied to its effect's "On" parameter by an attachment, while
 * a click elsewhere on the row calls the handler given at construction.
 */
#include "ui/pages/mixer/FxRackList.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/DestinationNames.h"
#include "plugin/racks/FxRackState.h"

#include <cmath>

namespace
{
    constexpr float bypassArcRadius = 4.5f;
    constexpr float bypassArcGap = 0.65f; // radians either side of twelve o'clock
}

//==============================================================================
FxRackList::Bypass::Bypass() : juce::Button ("on")
{
    setClickingTogglesState (true);
    setTooltip ("Effect on / bypassed");
}

void FxRackList::Bypass::paintButton (juce::Graphics& g, bool mouseOver, bool)
{
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;

    juce::Path symbol;
    // Angles run clockwise from twelve o'clock, so the arc goes from 0.65 to about 5.63 radians
    // and leaves the gap at the top for the stem.
    symbol.addCentredArc (cx, cy + 0.5f, bypassArcRadius, bypassArcRadius, 0.0f, bypassArcGap,
                          juce::MathConstants<float>::twoPi - bypassArcGap, true);
    // In a 20 px high switch the stem runs from y 4 to the centre at 10, starting 2 px above the
    // top of the ring.
    symbol.startNewSubPath (cx, ((float) getHeight() - 11.0f) / 2.0f - 0.5f);
    symbol.lineTo (cx, cy);

    g.setColour (getToggleState() ? colour.brighter (0.5f) : juce::Colours::white.withAlpha (mouseOver ? 0.55f : 0.3f));
    g.strokePath (symbol, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
FxRackList::Row::Row (FxRackList& o, const juce::String& t, bool isNested, juce::Colour c)
    : owner (o), text (t), nested (isNested), colour (c)
{
    bypass.colour = colour;
    // The switch's hover and every toggle (a click here, or the FX page through the
    // attachment) change how the row reads.
    bypass.onStateChange = [this] { repaint(); };
    addAndMakeVisible (bypass);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

bool FxRackList::Row::isActive() const
{
    // A row whose switch is hidden has nothing to bypass and reads as active.
    return ! bypass.isVisible() || bypass.getToggleState();
}

void FxRackList::Row::paint (juce::Graphics& g)
{
    // Passing true counts the switch as part of the row, so the highlight stays while the pointer
    // is over it.
    if (isMouseOver (true))
    {
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (getLocalBounds());
    }

    juce::Font font (nested ? 9.5f : 10.5f, juce::Font::bold);
    font.setExtraKerningFactor (0.04f);
    g.setFont (font);
    g.setColour (juce::Colours::white.withAlpha (isActive() ? 0.85f : 0.35f));
    const auto x = nested ? 14 : 5;
    g.drawText (text, juce::Rectangle<int> (x, 0, juce::jmax (0, getWidth() - 18 - x), getHeight()),
                juce::Justification::centredLeft, true);
}

void FxRackList::Row::resized()
{
    bypass.setBounds (getLocalBounds().removeFromRight (18));
}

void FxRackList::Row::mouseUp (const juce::MouseEvent& e)
{
    // The switch is a child that takes its own clicks, so toggling it does not open the rack;
    // releasing after a drag does nothing either.
    if (! e.mouseWasDraggedSinceMouseDown() && owner.onClick)
        owner.onClick();
}

void FxRackList::Row::mouseEnter (const juce::MouseEvent&) { repaint(); }
void FxRackList::Row::mouseExit (const juce::MouseEvent&) { repaint(); }

//==============================================================================
FxRackList::FxRackList (TavrinAudioProcessor& p, int rackIndex, juce::Colour c, std::function<void()> handler)
    : processor (p), rack (juce::jlimit (0, Fx::numRacks - 1, rackIndex)), colour (c), onClick (std::move (handler))
{
    // With false the viewport does not delete content, which is a member of this list.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::thumbColourId, colour.withAlpha (0.7f));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::black.withAlpha (0.3f));
    addAndMakeVisible (viewport);

    rebuild();
    startFrames();
}

FxRackList::~FxRackList()
{
    // Ticks end before the rows go, so none can start a rebuild during destruction.
    stopFrames();
    rows.clear();
}

juce::String FxRackList::rackName (int index)
{
    const char* const names[] { "MAIN", "BUS 1", "BUS 2" };
    return names[juce::jlimit (0, 2, index)];
}

void FxRackList::timerCallback()
{
    if (processor.fxRackState().version() != seenRackVersion)
        rebuild();
}

void FxRackList::visibilityChanged()
{
    if (isVisible())
        timerCallback();
}

void FxRackList::rebuild()
{
    // Read before the rack itself: if the version moves on during the rebuild, the next tick sees
    // a difference and builds again.
    seenRackVersion = processor.fxRackState().version();
    rows.clear();

    for (const auto& unit : processor.fxRackState().getFxRack (rack))
    {
        // Slots with a negative type get no row, so the list has no holes.
        if (unit.slot.type < 0)
            continue;
        addRow (unit.slot.type, unit.slot.instance, false);

        // Lanes follow one another without a divider: a splitter with one effect in its first lane
        // and two in its second gives four rows.
        if (Fx::isSplitter (unit.slot.type))
            for (int lane = 0; lane < Fx::laneCount (unit.slot.type); ++lane)
                for (const auto& entry : unit.lanes[(size_t) lane])
                    if (entry.type >= 0)
                        addRow (entry.type, entry.instance, true);
    }

    layoutRows();
    repaint();
}

void FxRackList::addRow (int type, int instance, bool nested)
{
    auto row = std::make_unique<Row> (*this, fxTypeDisplayName (type).toUpperCase(), nested, colour);
    row->setTooltip ("Click: open the " + rackName (rack) + " effects rack");

    const auto onId = Fx::paramId (type, "On", rack, instance);
    // Without a matching parameter there is nothing to attach to, so the switch is hidden.
    if (processor.apvts.getParameter (onId) != nullptr)
        row->attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, onId, row->bypass);
    else
        row->bypass.setVisible (false);

    content.addAndMakeVisible (*row);
    rows.push_back (std::move (row));
}

//==============================================================================
void FxRackList::resized()
{
    viewport.setBounds (getLocalBounds().reduced (2));
    layoutRows();
}

void FxRackList::layoutRows()
{
    const auto total = (int) rows.size() * rowHeight;
    // Rows give up width for the scroll bar, plus 1 px of space, only when they are taller than
    // the viewport.
    const auto overflow = total > viewport.getHeight();
    const auto width = juce::jmax (1, viewport.getWidth() - (overflow ? scrollBarThickness + 1 : 0));

    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, (int) i * rowHeight, width, rowHeight);

    // Resizing content can move the view, so the position is saved and put back; a rebuild then
    // keeps the user's place, within what a shorter list allows.
    const auto position = viewport.getViewPosition();
    content.setSize (width, juce::jmax (1, total));
    viewport.setViewPosition (position);
}

void FxRackList::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (colour.withAlpha (0.18f));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);

    if (rows.empty())
    {
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.setFont (juce::Font (10.0f));
        g.drawFittedText ("no effects\n(FX to add)", getLocalBounds().reduced (4, 0), juce::Justification::centred, 2);
    }
}
