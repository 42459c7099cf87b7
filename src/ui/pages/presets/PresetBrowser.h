#pragma once

#include "presets/PresetInfo.h"
#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"
#include "ui/pages/presets/PresetListFilter.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/IconButton.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LazyTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PresetManager;
class TavrinAudioProcessor;

/**
    The preset browser, shown in the editor's page area while its browse mode is on.

    Three columns: on the left the folder list, the "CATEGORIES" / "TAGS" chips and the
    rating filter; in the middle the search field, the options button, the preset table and
    the eight macro knobs with their names; on the right the current sound's metadata with
    "SAVE" and "SAVE AS NEW".

    The table's rows (visibleRows) are also the order in which the preset bar and the editor's
    Left / Right keys step. The filter state lives only here, for the editor's life. The
    browser reads and changes the library only through the processor's PresetManager and
    refreshes at the first frame after the library's version moved while showing (at once
    when shown again). Built once by the editor.
    Message thread only; the one value it hands the audio thread is the preview request.
*/
class PresetBrowser : public juce::Component,
                      public juce::TableListBoxModel,
                      public FrameTimer
{
public:
    using FolderRow = PresetListFilter::FolderRow;

    /** The folder list's model: the browser's folder rows and selection. */
    class FolderModel : public juce::ListBoxModel
    {
    public:
        FolderModel (PresetBrowser& browser, TavrinAudioProcessor& processor);

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;

        PresetBrowser& browser;
        TavrinAudioProcessor& processor;
    };

    explicit PresetBrowser (TavrinAudioProcessor& processor);
    ~PresetBrowser() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibilityChanged() override;
    /** A theme change while the browser shows: its fields and the list header take the
        new theme's colours. */
    void lookAndFeelChanged() override;
    /** Each frame while showing: the list, its folders and the info panel follow the
        library when its version moved. */
    void timerCallback() override;

    //==============================================================================
    // The preset table.
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked (int row, int column, const juce::MouseEvent&) override;
    void sortOrderChanged (int column, bool forwards) override;

    //==============================================================================
    /** Rescans when needed, then rebuilds the folders and chips and refreshes the list and
        the info panel. */
    void refreshAll();
    /** Rebuilds visibleRows from the filters, sorts it and selects the current preset's row. */
    void refreshList();
    /** Rebuilds the folder rows; the selected folder is kept by its path ("All Presets" when
        that folder has gone). */
    void rebuildFolders();
    /** Rebuilds the chips of the current mode (categories or tags). */
    void rebuildChips();
    /** Fills the info fields, "SAVE"'s state and the macro names from the current sound. */
    void updateInfoPanel();
    /** Saves the current sound with the info fields: over the current user preset, or
        (asNew, or no current user preset) as User/<category>/<name>.tavrin. */
    void saveFromInfo (bool asNew);

    /** The library index of the first selected row, -1 when none. */
    int getSelectedPresetIndex() const;
    /** The filter state as the list applies it. */
    PresetListFilter::Filter currentFilter() const;
    /** Selects a folder row (clamped) and refreshes the list, as a click on it does. */
    void selectFolderRow (int row);

    /** [any] The info built from the fields: trimmed texts, "Untitled" for an empty name,
        the locked author of the current sound kept. */
    static PresetInfo infoFromFields (const juce::String& name, const juce::String& author, const juce::String& category,
                                      const juce::String& description, const juce::String& tags, const juce::String& notes,
                                      const PresetInfo& current);
    /** The question asked before "SAVE AS NEW" replaces a file. */
    static juce::String replaceQuestion (const juce::String& name);

    //==============================================================================
    // Hooks. The options menu, the folder menu and deleting presets belong to the library
    // menus; until they are set these do nothing.
    std::function<void()> onShowGearMenu;
    std::function<void (int folderRow)> onShowFolderMenu;
    std::function<void()> onDeleteSelected;

    /** The options button's action. */
    void showGearMenu();
    /** A right click on a folder row. */
    void showFolderMenu (int row);
    /** Shift+Backspace. */
    void deleteSelected();

    /** Asks before a save replaces a file; calls replace on "Replace". A test may stand in. */
    virtual void askToReplace (const juce::String& question, std::function<void()> replace);
    /** Shows a failure text in a message box. A test may stand in. */
    virtual void showFailure (const juce::String& title, const juce::String& text);

    //==============================================================================
    TavrinAudioProcessor& processor;
    PresetManager& manager;

    /** Indices into the preset manager's list of the rows shown, in display order; empty
        before anything was listed. */
    std::vector<int> visibleRows;

    std::vector<FolderRow> folderRows;
    int selectedFolder = 0;
    juce::String selectedFolderPath;

    int sortColumn = PresetListFilter::nameColumn;
    bool sortForwards = true;

    juce::StringArray selectedCategories, selectedTags;
    bool tagsMode = false;
    /** The library's version the list was last brought up to. */
    std::uint32_t seenLibraryVersion = 0;

    /** The last save failure shown, empty after a successful save. */
    juce::String lastSaveError;

    //==============================================================================
    FolderModel folderModel;
    juce::ListBox folderList;
    juce::TableListBox table;
    LazyTextEditor searchField;
    IconButton optionsButton { 6, "Browser options" };
    juce::TextButton categoriesButton { "CATEGORIES" }, tagsButton { "TAGS" };
    DragComboBox ratingFilter;
    juce::Component chipArea;
    std::vector<std::unique_ptr<juce::TextButton>> chips;
    std::array<std::unique_ptr<Knob>, 8> macroKnobs;
    std::array<juce::Label, 8> macroNames;
    LazyTextEditor nameField, authorField;
    DragComboBox categoryBox;
    LazyTextEditor descriptionField, notesField, tagsField;
    juce::TextButton saveButton { "SAVE" }, saveAsNewButton { "SAVE AS NEW" };

    juce::Rectangle<int> leftColumn, middleColumn, rightColumn, macroStrip;

    static constexpr juce::uint32 accent = UiColours::accent;
    static constexpr const char* emptyText = "No presets match the search / filters";
    static constexpr const char* lockedAuthorTip = "The pack's maker locked the author of this preset";

private:
    void applyThemeColours();
    void placeChips();
    void chipClicked (juce::TextButton& chip);
    void macroNameChanged (int index);
    void writeInfo (const juce::File& target, const PresetInfo& info);
    void playOrLoad (int index, bool onPlayIcon);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
