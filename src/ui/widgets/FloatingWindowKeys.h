#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  The keys of one of the editor's floating windows, a document window that closing hides:
    Escape without a modifier closes it, and the keys nothing in it uses go on to the editor
    of its processor, as if the editor's window had them (its shortcuts, the computer keys of
    its on-screen keyboard). The window holds the focus only where it keeps the keyboard
    (windowsKeepKeyboard); elsewhere its focus guard hands the keys to the host and none come
    here. The window carries a mark while this lives, so that the keyboard can tell a window
    whose key-ups still reach it (passesKeys). Message thread only; the window owns this and
    outlives it.
*/
class FloatingWindowKeys final : private juce::KeyListener
{
public:
    FloatingWindowKeys (juce::DocumentWindow& window, juce::AudioProcessor& processor);
    ~FloatingWindowKeys() override;

    /** True when c lies in a floating window whose unused keys go on to the editor. */
    static bool passesKeys (const juce::Component& c);

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;

    juce::DocumentWindow& window;
    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (FloatingWindowKeys)
};
