/*
 * Links a panel control to one modulation destination: it shows the newest slot there, lets its
 * amount be dragged and accepts dropped sources. attach sets the processor and destination, and
 * refreshModulations then copies the slot that hit testing, dragging and painting work from. A
 * press on the mark sets grabbed, which makes the drag and release belong to the hook until
 * hookMouseUp clears it. Amounts are written to the processor's matrix and to the local copy, so
 * the mark follows the pointer at once.
 */
#include "ui/pages/arp/ArpModHook.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/ModMenu.h"

#include <cmath>

ArpModHook::ArpModHook (juce::Component& h) : host (h) {}

ArpModHook::~ArpModHook()
{
    watchPatchOf (nullptr);
    modulations.clear();
    addMenuItems = nullptr;
    onMenuResult = nullptr;
}

void ArpModHook::attach (TavrinAudioProcessor& p, const juce::String& destinationId, bool drawRing)
{
    processor = &p;
    // The processor and destination must be set before refreshModulations, which reads both.
    destination = p.modMatrix().findDestination (destinationId);
    ring = drawRing;
    watchPatchOf (&p);
    refreshModulations();
}

void ArpModHook::refreshModulations()
{
    modulations.clear();
    if (processor != nullptr && destination >= 0)
    {
        auto all = collectModulations (*processor, destination);
        // Of several slots on the destination just the last is kept, so with three connections the
        // mark shows and edits the third.
        if (! all.empty())
            modulations.push_back (all.back());
    }
    // If the slot vanished during a drag, index 0 no longer exists and the grab is dropped.
    if (grabbed >= (int) modulations.size())
        grabbed = -1;
    host.repaint();
}

//==============================================================================
bool ArpModHook::hitsMark (juce::Point<float> p) const
{
    if (modulations.empty())
        return false;

    const float w = (float) host.getWidth(), h = (float) host.getHeight();
    if (ring)
    {
        // The ring is easier to hit than its thin line suggests: on a 40 x 40 knob it is drawn at
        // radius 18.5 and takes presses more than 14 and up to 21 pixels from the centre.
        const float R = juce::jmin (w, h) / 2.0f;
        const float d = p.getDistanceFrom ({ w / 2.0f, h / 2.0f });
        return d > R - 6.0f && d <= R + 1.0f;
    }
    // The bar is 2.5 pixels high, but the bottom 7 pixels take the press.
    return p.y > h - 7.0f;
}

void ArpModHook::showModulationMenu()
{
    if (processor != nullptr)
        ModMenu::show (*processor, &host, destination, {}, {}, addMenuItems, onMenuResult);
}

bool ArpModHook::hookMouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        grabbed = -1;
        if (destination >= 0 && ! addMenuItems)
        {
            showModulationMenu();
            return true;
        }
        return false;
    }

    if (! modulations.empty() && hitsMark (e.position))
    {
        grabbed = 0;
        // The amount and position at the press are kept so that each drag event is measured from
        // the start; rounding does not add up.
        grabAmount = modulations.front().slot.amount;
        pressPosition = e.position;
        return true;
    }
    grabbed = -1;
    return false;
}

bool ArpModHook::hookMouseDrag (const juce::MouseEvent& e)
{
    // With no grab the host gets the drag. A grab that has no usable entry still reports the drag
    // as taken, which keeps the host from reacting to it.
    if (grabbed < 0 || processor == nullptr || ! juce::isPositiveAndBelow (grabbed, (int) modulations.size()))
        return grabbed >= 0;

    // A ring moves by vertical travel, 80 pixels for 1.0, so 40 pixels up adds 0.5. A bar moves by
    // horizontal travel, half the host's width for 1.0 but at least 20 pixels: at width 100, 25
    // pixels right adds 0.5.
    float delta;
    if (ring)
        delta = -(float) juce::roundToInt (e.position.y - pressPosition.y) / 80.0f;
    else
        delta = (float) juce::roundToInt (e.position.x - pressPosition.x)
              / juce::jmax ((float) host.getWidth() / 2.0f, 20.0f);

    auto& entry = modulations[(size_t) grabbed];
    const float amount = juce::jlimit (-1.0f, 1.0f, grabAmount + delta);

    // Only the amount goes back, and only while the slot at that index is still the same
    // connection: a preset load, an undo or the matrix page may have replaced it meanwhile.
    if (isSlotCurrent (*processor, entry))
        processor->modMatrix().setSlotAmount (entry.slotIndex, amount);
    entry.slot.amount = amount;
    host.repaint();
    return true;
}

bool ArpModHook::hookMouseUp (const juce::MouseEvent&)
{
    if (grabbed < 0)
        return false;
    grabbed = -1;
    return true;
}

//==============================================================================
void ArpModHook::paintMark (juce::Graphics& g)
{
    const float w = (float) host.getWidth(), h = (float) host.getHeight();

    // Drawn before the early return below, so a control without modulation also lights up as a
    // drop target.
    if (dragOver)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 4.0f, 1.5f);
    }

    if (modulations.empty())
        return;

    const auto& slot = modulations.front().slot;
    const auto colour = modSourceColour (slot.source);
    const float a = juce::jlimit (-1.0f, 1.0f, slot.amount);

    if (ring)
    {
        const float cx = w / 2.0f, cy = h / 2.0f;
        const float r = juce::jmin (w, h) / 2.0f - 1.5f;
        if (r <= 0.0f)
            return;
        g.setColour (colour.withAlpha ((juce::uint8) 0x40));
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.0f);

        if (a != 0.0f)
        {
            juce::Path arc;
            // Angles start at twelve o'clock and grow clockwise: 0.5 sweeps to three o'clock, and
            // -1 sweeps anticlockwise to six.
            arc.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, a * juce::MathConstants<float>::pi, true);
            g.setColour (colour);
            g.strokePath (arc, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        return;
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillRect (juce::Rectangle<float> (3.0f, h - 3.0f, juce::jmax (w - 6.0f, 0.0f), 2.5f));
    // The bar grows from the centre towards the sign of the amount. For w = 100 and a = -0.5, t is
    // -23, so it starts at 27 and is 24 wide; at zero a one pixel tick remains.
    const float c = w / 2.0f, t = (w / 2.0f - 4.0f) * a;
    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (juce::jmin (c + t, c), h - 3.0f, std::abs (t) + 1.0f, 2.5f));
}

//==============================================================================
bool ArpModHook::isInterestedInDragSource (const SourceDetails& details)
{
    return destination >= 0 && isModSourceDrag (details.description);
}

void ArpModHook::itemDragEnter (const SourceDetails&)
{
    dragOver = true;
    host.repaint();
}

void ArpModHook::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    host.repaint();
}

void ArpModHook::itemDropped (const SourceDetails& details)
{
    // JUCE may not call itemDragExit after a drop, so the highlight is cleared here as well.
    dragOver = false;
    if (processor != nullptr && destination >= 0)
        (void) processor->modMatrix().dropSource (modSourceFromDrag (details.description), destination,
                                                  ModMatrixState::DropTarget::slider);
    host.repaint();
}
