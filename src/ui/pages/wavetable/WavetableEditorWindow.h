#pragma once

#include "ui/widgets/FloatingWindowKeys.h"
#include "ui/widgets/FocusGuard.h"
#include "ui/widgets/TitleBarButtonKeeper.h"
#include "ui/widgets/ValueEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrinAudioProcessor;
class WavetableEditorPanel;

/**
    The wavetable editor's own top-level window, always on top, holding one
    WavetableEditorPanel. The oscillator panel that opens it owns it; closing only hides it,
    so the document and a pending apply survive until the owner deletes the window.
    Message thread only.
*/
class WavetableEditorWindow : public juce::DocumentWindow
{
public:
    /** Builds the window, centred at 1180 × 700, with its panel for oscillator
        `oscillatorIndex` (0 … 2); lookAndFeelToUse may be null. Puts it on the desktop. */
    WavetableEditorWindow (TavrinAudioProcessor& processor, int oscillatorIndex, juce::Colour accent,
                           juce::LookAndFeel* lookAndFeelToUse);
    ~WavetableEditorWindow() override;

    /** Hides the window. */
    void closeButtonPressed() override;
    /** Shows or hides the window; shown again, it keeps its place above the other windows
        (see WindowManagerStates). */
    void setVisible (bool shouldBeVisible) override;
    /** Tells the frame clock that the window painted (see FrameClock::notePainted). */
    void paintOverChildren (juce::Graphics&) override;

    /** The window's content. */
    WavetableEditorPanel& getPanel() noexcept { return *panel; }

    /** The title for oscillator index 0 … 2: "Wavetable Editor - OSC A" … "C". */
    static juce::String titleFor (int oscillatorIndex);

    /** What an oscillator panel's pencil does with the panel's own `window`: the first request
        creates it on oscillator `oscillatorIndex` in `accent` with the opener's look-and-feel;
        a later one applies a pending edit and reloads the table of the oscillator the window
        edits. Either way the window is shown and brought to the front without taking the
        keyboard focus. Returns the window. */
    static WavetableEditorWindow& open (std::unique_ptr<WavetableEditorWindow>& window, TavrinAudioProcessor& processor,
                                        int oscillatorIndex, juce::Colour accent, juce::Component& opener);

    /** [message] After `applied` installed its table: every other window of the same processor
        on the same oscillator that holds no edit of its own reloads it. */
    static void reloadOthersOn (const WavetableEditorPanel& applied);

private:
    TitleBarButtonKeeper titleBarButtons { *this }; // the focus guard keeps the window inactive
    FloatingWindowKeys keys;                         // Escape closes; the rest go to the editor
    WavetableEditorPanel* panel = nullptr;
    std::unique_ptr<KeyboardFocusGuard> focusGuard;
    juce::WeakReference<juce::Component> panelRef;
    ValueEntryListener valueEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableEditorWindow)
};
