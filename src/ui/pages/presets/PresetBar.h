#pragma once

#include "ui/FrameTimer.h"
#include "ui/widgets/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

class TavrinAudioProcessor;

/**
    The preset bar in the editor's header: a screen with the current sound's name (and "  *"
    while modified), an "ARTIST:" / "DESC:" line below it, and the save, previous, next,
    preset browser and "MENU" buttons. Clicking the name lists the library.

    Everything shown is read from the processor's preset library when painting; the bar
    repaints at the first frame after the library's version moved, and when what it shows
    changed at a look every 250 ms. Created once by the editor, which wires the three
    callbacks. Message thread only.
*/
class PresetBar : public juce::Component,
                  public FrameTimer
{
public:
    explicit PresetBar (TavrinAudioProcessor& processor);
    ~PresetBar() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Each frame: a repaint when the library's version moved; every 250 ms a look at
        what the bar shows. */
    void timerCallback() override;

    //==============================================================================
    /** The "MENU" button's action: the main menu of library, MIDI-map and tuning actions
        (MainMenu), attached to a component. */
    static void showMainMenu (TavrinAudioProcessor& processor, juce::Component& attachTo);
    /** Opens the "Save Preset" dialog for the current sound; owner may be null. */
    static void showSaveDialog (TavrinAudioProcessor& processor, juce::Component* owner);

    /** [message] The file the save button writes over without asking: the current preset
        file when it exists and lies below Presets/User; otherwise an empty file, and the
        button opens the save dialog. */
    static juce::File inPlaceSaveTarget (TavrinAudioProcessor& processor);
    /** [message] "Save" from the save button or the main menu: overwrites inPlaceSaveTarget,
        or without one opens the save dialog; owner may be null. */
    static void saveInPlaceOrAsk (TavrinAudioProcessor& processor, juce::Component* owner);

    /** What the save button does: saveInPlaceOrAsk, attached to this bar. */
    void save();
    /** Opens the preset menu below the name screen (a test may stand in for the window). */
    virtual void showPresetMenu();

    //==============================================================================
    bool namePressed = false;

    /** Shows or hides the preset browser; empty does nothing. */
    std::function<void()> onToggleBrowser;
    /** True while the preset browser is shown; empty counts as false. */
    std::function<bool()> isBrowserOpen;
    /** Indices into the library's list in the browser's order; empty counts as none. */
    std::function<std::vector<int>()> getVisiblePresets;

    TavrinAudioProcessor& audioProcessor;

    IconButton saveButton { 0, "Save preset" };
    IconButton prevButton { 4, "Previous preset" };
    IconButton nextButton { 5, "Next preset" };
    IconButton browserButton { 1, "Preset browser" };
    juce::TextButton menuButton { "MENU" };

    juce::Rectangle<int> nameArea;
    juce::Rectangle<int> infoArea;
    /** What the bar showed at the last look of its timer (texts, browser state, theme). */
    juce::String shownText;
    /** The library's version at the last frame. */
    std::uint32_t seenLibraryVersion = 0;

    /** Text colour of the info line in the current theme (alpha to be applied). */
    static juce::Colour infoColour();
    /** The name screen's text: "- name -", then "  *" while modified. */
    static juce::String nameText (const juce::String& name, bool modified);
    /** The author piece of the info line: "@" + author, or "-" without one. */
    static juce::String authorText (const juce::String& author);

private:
    void step (int delta);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
