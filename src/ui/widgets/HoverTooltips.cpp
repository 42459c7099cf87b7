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
        window = std::make_unique<Window> (&owner, delayMs);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (enabled && window == nullptr)
        window = std::make_unique<Window> (&owner, delayMs);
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

juce::String HoverTooltips::Window::getTipFor (juce::Component& c)
{
    // The base class also asks that the process be the active application, which the focus
    // guard keeps it from being; this window only lives while the mouse is over the owner.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || c.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        return client->getTooltip();
    return {};
}
