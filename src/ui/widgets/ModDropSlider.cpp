/*
 * Lets a slider show and edit the modulation connected to its parameter. mouseDown sends a press
 * to the menu, to the amount strip or to the plain slider, and draggedBar carries that choice on
 * to mouseDrag and mouseUp, where -1 means the plain slider. Changes go to the processor's matrix;
 * mods is only a local copy for hit testing and drawing, replaced by refreshModulations.
 */
#include "ui/widgets/ModDropSlider.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/ModMenu.h"

#include <cmath>

ModDropSlider::ModDropSlider (TavrinAudioProcessor& p) : processor (p)
{
    watchPatchOf (&processor);
}

ModDropSlider::~ModDropSlider() = default;

void ModDropSlider::setDestination (const juce::String& paramId)
{
    destIndex = processor.modMatrix().findDestination (paramId);
    refreshModulations();
}

void ModDropSlider::refreshModulations()
{
    mods.clear();
    if (destIndex >= 0)
    {
        const auto all = collectModulations (processor, destIndex);
        if (! all.empty())
            mods.push_back (all.back());
    }

    // A refresh can arrive in the middle of a drag. If the entry is gone, the index has to go too,
    // since it would point past the end of mods.
    if (draggedBar >= (int) mods.size())
        draggedBar = -1;
    repaint();
}

// The strip keeps 4 units clear at both sides: in a slider 100 wide it spans x from 4 up to 96.
// Row 0 takes y from -0.5 up to 5.5.
int ModDropSlider::amountStripAt (juce::Point<float> point) const
{
    const auto width = (float) juce::jmax (0, getWidth() - 8);
    if (point.x < 4.0f || point.x >= 4.0f + width)
        return -1;

    for (int i = 0; i < (int) mods.size(); ++i)
        if (point.y >= 4.0f * (float) i - 0.5f && point.y < 4.0f * (float) i + 5.5f)
            return i;
    return -1;
}

//==============================================================================
void ModDropSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && destIndex >= 0)
    {
        juce::String paramId;
        // An id left empty here makes ModMenu::build omit the parameter items.
        if (! getProperties().contains ("noParamMenu") && destIndex < (int) processor.modMatrix().destinations().size())
            paramId = processor.modMatrix().destinations()[(size_t) destIndex].id;
        ModMenu::show (processor, this, destIndex, {}, paramId);
        return;
    }

    // A right click gets this far only without a destination, and it must not take hold of the
    // strip.
    draggedBar = e.mods.isPopupMenu() ? -1 : amountStripAt (e.position);
    if (draggedBar < 0)
    {
        juce::Slider::mouseDown (e);
        return;
    }

    // A copy, because a refresh during the drag may put a different slot into mods.
    pressedSlot = mods[(size_t) draggedBar];
    amountAtPress = pressedSlot.slot.amount;
}

void ModDropSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedBar < 0)
    {
        juce::Slider::mouseDrag (e);
        return;
    }

    // Only while the pressed slot is still the same connection (see Knob::mouseDrag).
    if (! isSlotCurrent (processor, pressedSlot))
        return;

    auto entry = pressedSlot;
    // Reads the slot afresh so that only the amount is replaced; a bypass switched since the press
    // is kept.
    entry.slot = processor.modMatrix().slots()[(size_t) entry.slotIndex];
    // Worked out from the amount at the press and the whole distance, not added to the previous
    // result, so steps do not accumulate errors.
    entry.slot.amount = dragModAmount (amountAtPress, (float) e.getDistanceFromDragStartX(), e.mods.isShiftDown());
    writeModSlot (processor, entry);

    // Lets the repaint below show the new amount without waiting for a refresh. The index is
    // checked because mods may have shrunk.
    if (juce::isPositiveAndBelow (draggedBar, (int) mods.size()))
        mods[(size_t) draggedBar].slot = entry.slot;
    repaint();
}

void ModDropSlider::mouseUp (const juce::MouseEvent& e)
{
    if (draggedBar < 0)
    {
        juce::Slider::mouseUp (e);
        return;
    }
    draggedBar = -1;
}

//==============================================================================
void ModDropSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    if (dragHover)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 2),
                                4.0f, 1.5f);
    }

    paintModulation (g);
}

void ModDropSlider::paintModulation (juce::Graphics& g)
{
    // Only the vertical linear style gets a depth bar; other styles get a dot in the source's
    // colour.
    if (getSliderStyle() != juce::Slider::LinearVertical)
    {
        for (size_t k = 0; k < mods.size(); ++k)
        {
            g.setColour (modSourceColour (mods[k].slot.source));
            g.fillEllipse (3.0f + 6.0f * (float) k, 1.0f, 5.0f, 5.0f);
        }
        return;
    }

    // Taken from the look-and-feel's layout, so the bar lines up with the track as drawn and not
    // with the component's edges.
    const auto area = getLookAndFeel().getSliderLayout (*this).sliderBounds.toFloat();
    const auto top = area.getY(), bottom = area.getBottom();

    for (size_t k = 0; k < mods.size(); ++k)
    {
        const auto x = area.getX() + area.getWidth() / 2.0f + 6.0f + 5.0f * (float) k;
        const auto p = (float) getPositionOfValue (getValue());
        const auto amount = mods[k].slot.amount;
        const auto length = std::abs (amount) * area.getHeight();

        // Higher values sit higher on the track: a positive depth reaches up from the value.
        auto from = amount >= 0.0f ? p - length : p;
        // With a track 100 high and the value at y = 60, a depth of 0.25 spans 35 to 60 and a
        // depth of -0.25 spans 60 to 85. The clamps below cut off whatever passes the ends of the
        // track.
        auto to = amount >= 0.0f ? p : p + length;
        from = juce::jlimit (top, bottom, from);
        to = juce::jlimit (top, bottom, to);

        g.setColour (modSourceColour (mods[k].slot.source));
        // At least 2 units tall, so a connection with zero depth can still be seen.
        g.fillRoundedRectangle (x, from, 3.0f, juce::jmax (2.0f, to - from), 1.5f);
    }
}

//==============================================================================
bool ModDropSlider::isInterestedInDragSource (const SourceDetails& details)
{
    // Refusing drags without a destination keeps itemDropped from being reached with an index of
    // -1.
    return destIndex >= 0 && isModSourceDrag (details.description);
}

void ModDropSlider::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void ModDropSlider::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void ModDropSlider::itemDropped (const SourceDetails& details)
{
    // Cleared here as well because a drop need not be followed by itemDragExit, and the outline
    // would stay. The new slot is not put into mods; that is left to refreshModulations.
    dragHover = false;
    (void) processor.modMatrix().dropSource (modSourceFromDrag (details.description), destIndex,
                                             ModMatrixState::DropTarget::slider);
    repaint();
}
