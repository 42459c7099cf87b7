#include "ui/widgets/FloatingWindowKeys.h"

FloatingWindowKeys::FloatingWindowKeys (juce::DocumentWindow& w, juce::AudioProcessor& p) : window (w), processor (p)
{
    window.addKeyListener (this);
}

FloatingWindowKeys::~FloatingWindowKeys()
{
    window.removeKeyListener (this);
}

bool FloatingWindowKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        window.closeButtonPressed();
        return true;
    }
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
