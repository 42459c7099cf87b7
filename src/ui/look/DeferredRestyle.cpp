#include "ui/look/DeferredRestyle.h"

#include <algorithm>

DeferredRestyle::~DeferredRestyle()
{
    for (auto* c : waiting)
        c->removeComponentListener (this);
}

void DeferredRestyle::restyle (juce::Component& c)
{
    // As Component::sendLookAndFeelChange, but a hidden child is left for later. A component
    // restyled now no longer waits.
    forget (c);
    const juce::Component::SafePointer<juce::Component> alive (&c);
    c.repaint();
    c.lookAndFeelChanged();
    if (alive == nullptr)
        return;
    c.colourChanged();
    if (alive == nullptr)
        return;

    for (int i = c.getNumChildComponents(); --i >= 0;)
    {
        auto* child = c.getChildComponent (i);
        if (child->isVisible())
            restyle (*child);
        else
            wait (*child);
        if (alive == nullptr)
            return;
        i = juce::jmin (i, c.getNumChildComponents());
    }
}

bool DeferredRestyle::isWaiting (const juce::Component& c) const
{
    return std::find (waiting.begin(), waiting.end(), &c) != waiting.end();
}

void DeferredRestyle::wait (juce::Component& c)
{
    if (isWaiting (c))
        return;
    waiting.push_back (&c);
    c.addComponentListener (this);
}

bool DeferredRestyle::forget (juce::Component& c)
{
    const auto found = std::find (waiting.begin(), waiting.end(), &c);
    if (found == waiting.end())
        return false;
    waiting.erase (found);
    c.removeComponentListener (this);
    return true;
}

void DeferredRestyle::componentVisibilityChanged (juce::Component& c)
{
    // Shown: restyled whole before its first paint (hidden branches below it included, as
    // they are few once a page is in view).
    if (c.isVisible() && forget (c))
        c.sendLookAndFeelChange();
}

void DeferredRestyle::componentBeingDeleted (juce::Component& c)
{
    forget (c);
}
