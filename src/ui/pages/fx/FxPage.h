#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/fx/FxRackView.h"
#include "ui/widgets/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TavrinAudioProcessor;

/**
    Page 3, FX: edits one of the three effect racks (0 MAIN, 1 BUS 1, 2 BUS 2) at a time.

    A header row holds the three rack buttons, "+  FX" (adds at the end of the rack), the
    rack-preset button with its menu, a save button and a one-line hint; below it a
    vertically scrolling viewport holds the rack view. The page compares the patch's and the
    racks' versions in its frames (and at once when it is shown again) and rebuilds the rack
    view only when the selected rack's layout text changed, so a change elsewhere keeps the
    modules alive. "fxRack" in the patch state
    remembers the rack shown (an editor-only property).

    Menus and prompts are kept apart from what their answers do, so the answers run without
    a display. Message thread only.
*/
class FxPage : public juce::Component,
               public FrameTimer
{
public:
    explicit FxPage (TavrinAudioProcessor& processor);
    ~FxPage() override;

    /** Shows rack n (clamped to 0 .. 2: MAIN, BUS 1, BUS 2), stores it as "fxRack", rebuilds
        the rack view and scrolls it to the top. */
    void selectRack (int rack);
    /** The rack shown, 0..2. */
    int getRack() const noexcept { return rack; }

    /** Rebuilds the rack view when the selected rack's layout changed, and shows the rack's
        preset name on the preset button; notes the versions it has seen. */
    void refresh();
    /** Refreshes when the patch's or the racks' version moved since the last refresh. */
    void timerCallback() override;
    /** A page shown again checks the versions at once (its frames stop while hidden). */
    void visibilityChanged() override;

    /** The preset menu for a list of user preset files (see listFxRackPresetFiles). */
    juce::PopupMenu buildPresetMenu (const juce::Array<juce::File>& userFiles) const;
    /** Opens the preset menu on the preset button. */
    void showPresetMenu();
    /** Acts on a preset menu result for the files the menu was built with. */
    void handlePresetMenuResult (int result, const juce::Array<juce::File>& userFiles);

    /** Opens the save prompt. */
    void saveRackPreset();
    /** The file a typed name saves to (trimmed, made a legal file name, in "FX Presets");
        nothing for a name that is empty then. */
    static std::optional<juce::File> presetFileForName (const juce::String& typed);
    /** What saving under a typed name did. */
    enum class SaveOutcome
    {
        nothing,      ///< the name is empty once trimmed and made legal
        written,      ///< a new file was written
        failed,       ///< writing the new file failed
        needsReplace  ///< the file exists: nothing written, the user must be asked
    };
    /** Saves the selected rack under a typed name when no such file exists yet; shows
        nothing. */
    SaveOutcome saveUnderName (const juce::String& typed);
    /** The save prompt's answer: saveUnderName, then the error message for a failed write
        or the replace question for an existing file. */
    void handleSaveName (const juce::String& typed);
    /** Writes a rack to a file and refreshes; returns the error text shown when writing
        failed ("Could not write " + the file name), empty on success. */
    juce::String writePreset (const juce::File& file, int rackToSave);

    /** The replace question for a preset name. */
    static juce::String replaceQuestion (const juce::String& name);

    /** Sizes the rack view to the viewport's width and its content height, keeping the
        scroll position. */
    void updateContentSize();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The hint's text for the selected rack. */
    juce::String hintText() const;
    /** The preset button's text for the selected rack. */
    juce::String presetButtonText() const;

    TavrinAudioProcessor& processor;

    juce::TextButton rackButtons[3] { juce::TextButton ("MAIN"), juce::TextButton ("BUS 1"), juce::TextButton ("BUS 2") };
    juce::TextButton addButton { "+  FX" };
    juce::TextButton presetButton;
    IconButton saveButton { 0, "Save this rack as an FX preset" };
    juce::Viewport viewport;
    FxRackView rackView;

    juce::Rectangle<int> headerArea, bodyArea;

    /** Ids of the preset menu. */
    static constexpr int initId = 1, saveId = 2, openFolderId = 3, factoryBaseId = 100, userBaseId = 1000;

private:
    void showWriteError (const juce::String& text);

    int rack = 0;
    juce::String lastLayoutText;
    std::uint32_t seenPatchVersion = 0, seenRackVersion = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxPage)
};
