/*
 * Listens to a window and its title-bar buttons, and re-enables a button as soon as it is
 * disabled. A change of the window's children makes it collect the buttons afresh.
 */
#include "ui/widgets/TitleBarButtonKeeper.h"

TitleBarButtonKeeper::TitleBarButtonKeeper (juce::DocumentWindow& w)
    : window (&w)
{
    w.addComponentListener (this);
    watchButtons();
}

juce::DocumentWindow* TitleBarButtonKeeper::getWindow() const noexcept
{
    return dynamic_cast<juce::DocumentWindow*> (window.getComponent());
}

TitleBarButtonKeeper::~TitleBarButtonKeeper()
{
    forgetButtons();
    if (auto* w = window.getComponent())
        w->removeComponentListener (this);
}

void TitleBarButtonKeeper::watchButtons()
{
    // Drops the earlier registrations first, so a button that stayed is not listed twice.
    forgetButtons();

    auto* w = getWindow();
    if (w == nullptr)
        return;

    for (auto* button : { w->getCloseButton(), w->getMinimiseButton(), w->getMaximiseButton() })
    {
        if (button == nullptr)
            continue;

        button->addComponentListener (this);
        buttons.add (button);
        button->setEnabled (true);
    }
}

void TitleBarButtonKeeper::forgetButtons()
{
    for (auto* button : buttons)
        button->removeComponentListener (this);
    buttons.clear();
}

void TitleBarButtonKeeper::componentChildrenChanged (juce::Component& component)
{
    if (&component == window.getComponent())
        watchButtons();
}

void TitleBarButtonKeeper::componentEnablementChanged (juce::Component& component)
{
    // Enabling calls this method again, but the button then reads as enabled and the recursion
    // ends.
    if (buttons.contains (&component) && ! component.isEnabled())
        component.setEnabled (true);
}

void TitleBarButtonKeeper::componentBeingDeleted (juce::Component& component)
{
    if (&component == window.getComponent())
    {
        forgetButtons();
        return;
    }

    component.removeComponentListener (this);
    // Keeps the list free of dangling pointers, which forgetButtons() would otherwise call.
    buttons.removeFirstMatchingValue (&component);
}
