#include "ui/widgets/HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& o, int millisecondsBeforeTipAppears)
    : owner (o), delayMs (millisecondsBeforeTipAppears)
{
    owner.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    cancelPendingUpdate();
    owner.removeMouseListener (this);
}

void HoverTooltips::setEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled;
    if (! enabled)
        window.reset();
    else if (window == nullptr && owner.isMouseOver (true))
        window = std::make_unique<juce::TooltipWindow> (&owner, delayMs);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (enabled && window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (&owner, delayMs);
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving between two children also leaves one; whether the mouse left the owner is asked
    // after the event (and the window is not dropped inside a call that may be about it).
    if (window != nullptr)
        triggerAsyncUpdate();
}

void HoverTooltips::handleAsyncUpdate()
{
    if (! owner.isMouseOver (true))
        window.reset();
}
