/*
 * Listens to one window's keys, closes the window on Escape and offers other keys to the
 * processor's active editor. A property on the window, set and removed with the listener, lets
 * passesKeys recognise it from any component inside.
 */
#include "ui/widgets/FloatingWindowKeys.h"

namespace
{
    const juce::Identifier floatingWindowPassesKeys ("passesKeys");
}

FloatingWindowKeys::FloatingWindowKeys (juce::DocumentWindow& w, juce::AudioProcessor& p) : window (w), processor (p)
{
    window.addKeyListener (this);
    window.getProperties().set (floatingWindowPassesKeys, true);
}

FloatingWindowKeys::~FloatingWindowKeys()
{
    window.getProperties().remove (floatingWindowPassesKeys);
    window.removeKeyListener (this);
}

bool FloatingWindowKeys::passesKeys (const juce::Component& c)
{
    const auto* top = c.getTopLevelComponent();
    return top != nullptr && top->getProperties().contains (floatingWindowPassesKeys);
}

bool FloatingWindowKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The comparison includes modifiers, so Shift+Escape goes to the editor.
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        window.closeButtonPressed();
        return true;
    }
    // Asked anew for each key, since the editor can come and go while the window exists.
    if (auto* editor = processor.getActiveEditor())
        return editor->keyPressed (key);
    return false;
}

bool FloatingWindowKeys::keyStateChanged (bool isKeyDown, juce::Component*)
{
    if (auto* editor = processor.getActiveEditor())
        return editor->keyStateChanged (isKeyDown);
    return false;
}
