// ArpPanel: stepping and choosing the shape and range shape of the selected slot.

#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/arp/ArpMenuBox.h"
#include "ui/pages/arp/ArpMenus.h"

namespace
{
    /** The edit that sets the shape (or the range shape) to value. */
    std::function<void (ArpAdv::SlotParams&)> setShape (bool range, int value)
    {
        // range and value are captured by copy, so the edit stays usable after setShape() has
        // returned.
        return [range, value] (ArpAdv::SlotParams& slot)
        {
            if (range)
                slot.rshape = value;
            else
                slot.shape = value;
        };
    }
}

void ArpPanel::stepShape (bool range, int direction)
{
    const auto& s = currentSlot();
    // The step is worked out once from the current slot, so whichever slots applyToSlots() reaches
    // get the same shape instead of each stepping from its own.
    applyToSlots (setShape (range, ArpMenus::steppedShape (range, range ? s.rshape : s.shape, direction)));
}

void ArpPanel::showShapeMenu (bool range)
{
    const auto& s = currentSlot();
    juce::Component* anchor = range ? rangeShapeBox.get() : shapeBox.get();
    ArpMenus::show (ArpMenus::shapeMenu (range, range ? s.rshape : s.shape), anchor,
                    [safe = juce::Component::SafePointer<ArpPanel> (this), range] (int result)
                    {
                        if (safe != nullptr)
                            safe->handleShapeMenu (range, result);
                    });
}

void ArpPanel::handleShapeMenu (bool range, int result)
{
    // Menu results are the shape plus 1, so 0 and below choose nothing. For a range shape the
    // limit is patternMode, which makes patternMode - 1 the highest value it can get; a slot's
    // shape can go up to numModes - 1.
    if (result <= 0 || result > (range ? ArpAdv::patternMode : ArpAdv::numModes))
        return;
    applyToSlots (setShape (range, result - 1));
}
