/*
 * The browser shows the manager's preset list through visibleRows, which holds indices into that
 * list in table order. Search text, rating, folder, chips and sort order all meet in refreshList,
 * which rebuilds visibleRows and then the table. Painting, clicks and keys go from row to index to
 * entry and check the range, because a rescan can change the list underneath. rebuildFolders has
 * to run before refreshList, since the filter takes its path from folderRows. While the browser is
 * visible, a moved library version refreshes list and info panel. Saving runs from saveFromInfo,
 * perhaps through a question, to writeInfo.
 */
#include "ui/pages/presets/PresetBrowser.h"

#include "factory/FactoryUpkeepFailures.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetCategories.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/Icons.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 captionColour = UiColours::whiteAt115;
    constexpr juce::uint32 fieldOutline = UiColours::whiteAt20;
    constexpr juce::uint32 chipOnColour = UiColours::accentAt204;
    constexpr juce::uint32 presetBrowserMacroColour = UiColours::macroPink;
    // Also the width of the play icon's click area: cellClicked compares with the table's row
    // height.
    constexpr int tableRowHeight = 24;

    juce::Font presetBrowserBoldFont (float height) { return juce::Font (juce::FontOptions ({}, "Bold", height)); }
    juce::Font plainFont (float height) { return juce::Font (juce::FontOptions ({}, "Regular", height)); }

    /** An accent colour at a fractional alpha, rounded to the nearest byte. */
    juce::Colour accentAt (float alpha)
    {
        // For example 0.18 gives 45.9, rounded to 46. The clamp comes before the conversion, as a
        // value outside 0 to 1 would wrap around in a byte.
        return juce::Colour (PresetBrowser::accent).withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f));
    }

    juce::Colour whiteAt (float alpha)
    {
        return juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f));
    }

    /** A rectangle that never has a negative size. */
    juce::Rectangle<int> presetBrowserBox (int x, int y, int w, int h)
    {
        return { x, y, juce::jmax (0, w), juce::jmax (0, h) };
    }

    juce::Path starPath (float cx, float cy)
    {
        // Ten points alternate between an outer radius of 6 and an inner one of 2.6, 36 degrees
        // apart. Sine for x and minus cosine for y start at the top and run clockwise: k = 0 is
        // the upper tip at 0 degrees, k = 1 the notch at 36, k = 2 the next tip at 72.
        juce::Path p;
        for (int k = 0; k < 10; ++k)
        {
            const auto r = k % 2 == 0 ? 6.0f : 2.6f;
            const auto a = (float) (k / 2) * juce::MathConstants<float>::twoPi / 5.0f
                         + (k % 2 == 0 ? 0.0f : juce::MathConstants<float>::pi / 5.0f);
            const juce::Point<float> point (cx + r * std::sin (a), cy - r * std::cos (a));
            if (k == 0)
                p.startNewSubPath (point);
            else
                p.lineTo (point);
        }
        p.closeSubPath();
        return p;
    }

    void styleField (LazyTextEditor& field)
    {
        field.setColour (juce::TextEditor::backgroundColourId, currentPalette.screen);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (fieldOutline));
    }
}

//==============================================================================
PresetBrowser::FolderModel::FolderModel (PresetBrowser& b, TavrinAudioProcessor& p) : browser (b), processor (p) {}

int PresetBrowser::FolderModel::getNumRows()
{
    return (int) browser.folderRows.size();
}

void PresetBrowser::FolderModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // folderRows can be replaced before the list box has caught up through updateContent, so the
    // row is checked before it is used.
    if (! juce::isPositiveAndBelow (row, (int) browser.folderRows.size()))
        return;

    const auto& folder = browser.folderRows[(size_t) row];
    const auto selected = row == browser.selectedFolder;

    if (selected)
    {
        g.setColour (juce::Colour (UiColours::accentAt41));
        g.fillRect (0, 0, width, height);
    }

    // Each level moves the text by 16: depth 0 starts at 8, depth 1 at 24.
    const auto indent = 16 * folder.depth;
    auto textX = indent + 8;
    // Top-level folders get a triangle and their text moves to 20 to clear it. Row 0 goes without,
    // as it is the row rebuildFolders falls back to when a folder has gone, the one for all
    // presets.
    if (folder.depth == 0 && row != 0)
    {
        const auto h = (float) height;
        juce::Path triangle;
        triangle.addTriangle (8.0f, h / 2.0f - 3.0f, 14.0f, h / 2.0f - 3.0f, 11.0f, h / 2.0f + 2.0f);
        g.setColour (juce::Colour (UiColours::whiteAt128));
        g.fillPath (triangle);
        textX = 20;
    }

    g.setFont (folder.depth == 0 ? presetBrowserBoldFont (12.0f) : plainFont (12.0f));
    g.setColour (selected ? juce::Colour (accent) : whiteAt (folder.depth == 0 ? 0.85f : 0.7f));
    g.drawText (folder.label, presetBrowserBox (textX, 0, width - indent - 8, height), juce::Justification::centredLeft, true);
}

void PresetBrowser::FolderModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // A right click selects too, and it does so first, because the menu is opened for
    // selectedFolder, which selectFolderRow has already forced into range.
    browser.selectFolderRow (row);
    if (e.mods.isPopupMenu())
        browser.showFolderMenu (browser.selectedFolder);
}

//==============================================================================
PresetBrowser::PresetBrowser (TavrinAudioProcessor& p)
    : processor (p),
      manager (PresetManager::of (p)),
      folderModel (*this, p)
{
    folderList.setModel (&folderModel);
    folderList.setRowHeight (20);
    folderList.setColour (juce::ListBox::backgroundColourId, juce::Colour (UiColours::transparentBlack));

    table.setModel (this);
    table.setRowHeight (tableRowHeight);
    table.setMultipleSelectionEnabled (true);
    // Transparent so that the panel and the "no presets" text, both drawn by paint beneath the
    // table, show through.
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (UiColours::transparentBlack));

    auto& header = table.getHeader();
    const auto sized = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                     | juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu
                     | juce::TableHeaderComponent::sortable;
    // The column ids 1 to 5 come back as the column argument of paintCell, cellClicked and
    // sortOrderChanged, where they are compared with PresetListFilter's column constants. The two
    // sets of numbers have to agree.
    header.addColumn ("NAME", 1, 280, 120, 600, sized);
    header.addColumn ("LOCATION", 2, 190, 80, 400, sized);
    header.addColumn ("CATEGORY", 3, 110, 60, 200, sized);
    header.addColumn ("DATE MODIFIED", 4, 110, 60, 200, sized);
    // Not resizable like the others, since the stars sit at fixed distances from the cell's left
    // edge.
    header.addColumn ("RATING", 5, 90, 80, 120, sized & ~juce::TableHeaderComponent::resizable);
    header.setSortColumnId (1, true);
    header.setStretchToFitActive (true);
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colour (UiColours::whiteAt153));
    header.setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (fieldOutline));
    header.setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (UiColours::accentAt38));

    // The left indent of 28 leaves room for the icon that paintOverChildren draws over the field.
    searchField.setIndents (28, 5);
    searchField.setTextToShowWhenEmpty ("Search name, author, category, tags...", juce::Colour (UiColours::whiteAt89));
    searchField.onTextChange = [this] { refreshList(); };

    optionsButton.colour = juce::Colour (accent);
    optionsButton.setTooltip ("Browser options");
    optionsButton.onClick = [this] { showGearMenu(); };

    // The shared radio group keeps one of the two lit. Its number has no meaning beyond being the
    // same for both and different from other groups among the siblings.
    for (auto* b : { &categoriesButton, &tagsButton })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (8800);
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (chipOnColour));
    }
    categoriesButton.setToggleState (true, juce::dontSendNotification);
    // The mode is set before the rebuild, because rebuildChips reads it to decide which list and
    // which selection to show.
    categoriesButton.onClick = [this] { tagsMode = false; rebuildChips(); };
    tagsButton.onClick = [this] { tagsMode = true; rebuildChips(); };

    // Item ids start at 1 because a ComboBox uses 0 for "nothing selected". currentFilter has the
    // id translated into a rating by minRatingForItem.
    ratingFilter.addItemList ({ "Any rating", "1+ stars", "2+ stars", "3+ stars", "4+ stars", "5 stars" }, 1);
    ratingFilter.setTooltip ("Show only presets with at least this rating");
    ratingFilter.setSelectedId (1, juce::dontSendNotification);
    ratingFilter.onChange = [this] { refreshList(); };

    // The arrays count from 0, while parameter names, property names and captions count from 1:
    // index 0 is "macro1".
    for (int i = 0; i < 8; ++i)
    {
        macroKnobs[(size_t) i] = std::make_unique<Knob> (processor, "macro" + juce::String (i + 1), juce::String (i + 1),
                                                         juce::Colour (presetBrowserMacroColour));
        macroKnobs[(size_t) i]->makeCompact();

        auto& label = macroNames[(size_t) i];
        label.setFont (presetBrowserBoldFont (10.5f));
        label.setColour (juce::Label::textColourId, juce::Colour (UiColours::whiteAt153));
        label.setJustificationType (juce::Justification::centred);
        // A single click does not edit, a double click does, and losing the focus keeps the text
        // instead of discarding it, so clicking elsewhere also stores the name.
        label.setEditable (false, true, false);
        label.setTooltip ("Double-click to name this macro (saved with the preset)");
        label.onTextChange = [this, i] { macroNameChanged (i); };
    }

    // Ids are the index in presetCategories() plus 1; updateInfoPanel relies on that when it
    // selects the category.
    categoryBox.addItemList (presetCategories(), 1);
    descriptionField.setMultiLine (true, true);
    // Return does not add a line here although long text wraps; the notes below do accept line
    // breaks.
    descriptionField.setReturnKeyStartsNewLine (false);
    notesField.setMultiLine (true, true);
    notesField.setReturnKeyStartsNewLine (true);

    saveButton.setTooltip ("Save the current sound with these details (user presets)");
    saveButton.onClick = [this] { saveFromInfo (false); };
    saveAsNewButton.setTooltip ("Save the current sound as a new user preset");
    saveAsNewButton.onClick = [this] { saveFromInfo (true); };

    addAndMakeVisible (folderList);
    addAndMakeVisible (table);
    addAndMakeVisible (searchField);
    addAndMakeVisible (optionsButton);
    addAndMakeVisible (categoriesButton);
    addAndMakeVisible (tagsButton);
    addAndMakeVisible (ratingFilter);
    addAndMakeVisible (chipArea);
    for (auto& knob : macroKnobs)
        addAndMakeVisible (*knob);
    for (auto& label : macroNames)
        addAndMakeVisible (label);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &nameField, &authorField, &categoryBox, &descriptionField,
                                                                         &notesField, &tagsField, &saveButton, &saveAsNewButton })
        addAndMakeVisible (c);

    applyThemeColours();
    // Starts with the folder rows of an empty preset list. refreshAll replaces them with the real
    // ones when the browser is shown.
    folderRows = PresetListFilter::folderRows ({});

    seenLibraryVersion = manager.version();
    setWantsKeyboardFocus (true);
    startFrames();
}

PresetBrowser::~PresetBrowser()
{
    stopFrames();
    // The table's model is this object and the folder list's model is one of its members, so both
    // are detached before destruction reaches them.
    table.setModel (nullptr);
    folderList.setModel (nullptr);
}

void PresetBrowser::applyThemeColours()
{
    // Colours taken from the current palette are copied into the components, so they must be set
    // again after a theme change. lookAndFeelChanged and refreshAll both do that.
    table.getHeader().setColour (juce::TableHeaderComponent::backgroundColourId, currentPalette.screen);
    for (auto* field : { &searchField, &nameField, &authorField, &descriptionField, &notesField, &tagsField })
        styleField (*field);
}

//==============================================================================
void PresetBrowser::resized()
{
    const auto W = getWidth(), H = getHeight();

    // Columns.
    const auto leftW = juce::jmin (W, 240);
    // The left column is served first, then the right, and the middle gets the remainder. A width
    // of 1000 gives 240, a gap of 8, 494, another 8 and 250. At 300 the left keeps 240, the right
    // gets 52 and the middle nothing. Limiting each step by what is left keeps all widths at zero
    // or above.
    auto rest = W - leftW;
    const auto gap = juce::jmin (rest, 8);
    rest -= gap;
    const auto rightW = juce::jmin (rest, 250);
    rest -= rightW;
    const auto middleW = rest - juce::jmin (rest, 8);
    leftColumn = presetBrowserBox (0, 0, leftW, H);
    middleColumn = presetBrowserBox (leftW + gap, 0, middleW, H);
    rightColumn = presetBrowserBox (W - rightW, 0, rightW, H);

    // Left column: folders, then the chip buttons with the rating filter, then the chips.
    {
        const auto L = juce::jmax (0, leftW - 16), h = juce::jmax (0, H - 16);
        // The chip block takes half the height but at least 180, as far as there is room. A height
        // of 600 leaves h = 584 and splits it into 292 and 292; at 300, h is 284, the block gets
        // 180 and the folders 104.
        const auto F = juce::jmin (h, juce::jmax (h / 2, 180));
        folderList.setBounds (presetBrowserBox (8, 8, L, h - F));

        auto block = presetBrowserBox (8, 8 + h - F, L, F);
        auto row = block.removeFromTop (juce::jmin (F, 24));
        categoriesButton.setBounds (row.removeFromLeft (juce::jmin (L, 80)));
        row.removeFromLeft (2);
        tagsButton.setBounds (row.removeFromLeft (44));
        row.removeFromLeft (4);
        ratingFilter.setBounds (row);
        block.removeFromTop (6);
        chipArea.setBounds (block);
    }

    // Middle column: search row, table, macro strip.
    {
        auto content = middleColumn.reduced (8);
        auto top = content.removeFromTop (26);
        optionsButton.setBounds (top.removeFromRight (juce::jmin (top.getWidth(), 34)));
        top.removeFromRight (4);
        searchField.setBounds (top);
        content.removeFromTop (6);

        // The strip's 86 are made up of 16 for the "MACROS" caption, 54 for the knobs and 16 for
        // the name labels.
        macroStrip = content.removeFromBottom (86);
        content.removeFromBottom (6);
        table.setBounds (content);

        // Whole pixels per knob; a remainder of up to 7 stays empty on the right. A strip 478 wide
        // gives 59 each and leaves 6.
        const auto columnW = macroStrip.getWidth() / 8;
        for (int i = 0; i < 8; ++i)
        {
            auto column = presetBrowserBox (macroStrip.getX() + i * columnW, macroStrip.getY(), columnW, macroStrip.getHeight());
            column.removeFromTop (16);
            macroNames[(size_t) i].setBounds (column.removeFromBottom (16));
            macroKnobs[(size_t) i]->setBounds (column);
        }
    }

    // Right column: the info fields, each under a caption row, and the two buttons.
    {
        auto content = rightColumn.withTrimmedLeft (10).withTrimmedRight (10).withTrimmedTop (10);
        content.setWidth (juce::jmax (0, rightColumn.getWidth() - 20));
        const auto M = content.getWidth();

        // Each field with its height, from top to bottom. Above each one 18 are kept free, where
        // paint draws the caption relative to the field's own bounds, so reordering this table
        // moves the captions along.
        const std::pair<juce::Component*, int> fields[] = { { &nameField, 24 }, { &authorField, 24 }, { &categoryBox, 24 },
                                                            { &descriptionField, 48 }, { &notesField, 70 }, { &tagsField, 24 } };
        auto first = true;
        for (const auto& [field, height] : fields)
        {
            if (! first)
                content.removeFromTop (6);
            first = false;
            content.removeFromTop (18);
            field->setBounds (content.removeFromTop (height));
        }
        content.removeFromTop (6);
        auto buttons = content.removeFromTop (28);
        // Two equal buttons with 6 between them: a width of 230 gives 115 - 3 = 112 and leaves 112
        // for the second.
        saveButton.setBounds (buttons.removeFromLeft (juce::jmax (0, juce::jmin (M, M / 2 - 3))));
        buttons.removeFromLeft (6);
        saveAsNewButton.setBounds (buttons);
    }

    // Comes last because the chips wrap at the width chipArea was given above.
    placeChips();
}

void PresetBrowser::placeChips()
{
    const auto width = chipArea.getWidth();
    const auto font = presetBrowserBoldFont (12.0f);
    int x = 0, y = 0;

    for (auto& chip : chips)
    {
        // Text width rounded up plus 14 of padding, but no wider than the area. A text of 40.2
        // gives 41 + 14 = 55.
        const auto w = juce::jmin (width, juce::roundToInt (std::ceil (fontStringWidth (font, chip->getButtonText()))) + 14);
        // In an area 224 wide, a chip of 55 at x = 180 would end at 235, so it starts the next
        // row, 23 further down (20 for the chip, 3 for the gap). The test for x > 0 keeps a chip
        // as wide as the area from leaving an empty row above it.
        if (x > 0 && x + w > width)
        {
            x = 0;
            y += 23;
        }
        chip->setBounds (x, y, w, 20);
        x += w + 3;
    }
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    for (const auto& column : { leftColumn, middleColumn, rightColumn })
        drawSectionPanel (g, column, juce::Colour (accent), {}, 0);

    g.setFont (presetBrowserBoldFont (10.5f));
    g.setColour (juce::Colour (captionColour));
    const std::pair<juce::Component*, const char*> captions[] = {
        { &nameField, "PRESET NAME" },     { &authorField, "AUTHOR" }, { &categoryBox, "CATEGORY" },
        { &descriptionField, "DESCRIPTION" }, { &notesField, "NOTES" }, { &tagsField, "TAGS (comma separated)" }
    };
    for (const auto& [field, text] : captions)
    {
        // Placed from the field's bounds, in the free space that resized left above it.
        const auto b = field->getBounds();
        g.drawText (text, presetBrowserBox (b.getX(), b.getY() - 16, b.getWidth(), 14), juce::Justification::centredLeft, true);
    }
    g.drawText ("MACROS", presetBrowserBox (macroStrip.getX() + 8, macroStrip.getY() + 2, macroStrip.getWidth(), 14),
                juce::Justification::centredLeft, true);

    if (visibleRows.empty())
    {
        // Drawn 30 below the table's top to stay clear of the header row.
        const auto t = table.getBounds();
        g.setFont (plainFont (13.0f));
        g.drawText (emptyText, presetBrowserBox (t.getX(), t.getY() + 30, t.getWidth(), t.getHeight() - 30), juce::Justification::centredTop, true);
    }

    // The message stays below the buttons until a save succeeds; writeInfo sets and clears it.
    if (lastSaveError.isNotEmpty())
    {
        const auto b = saveAsNewButton.getBounds();
        g.setFont (plainFont (11.0f));
        g.setColour (juce::Colour (UiColours::presetError));
        g.drawFittedText (lastSaveError, presetBrowserBox (saveButton.getX(), b.getBottom() + 6, b.getRight() - saveButton.getX(), 30),
                          juce::Justification::topLeft, 2);
    }
}

void PresetBrowser::paintOverChildren (juce::Graphics& g)
{
    // Over the search field, whose own background would hide it, in the indent kept for it.
    const auto search = searchField.getBounds();
    // The icon covers x from 4 to 22 of the field, which ends before the text indent of 28.
    drawIcon (g, 7,
              presetBrowserBox (search.getX() + 4, search.getY() + 4, juce::jmin (search.getWidth(), 26) - 8, search.getHeight() - 8).toFloat(),
              juce::Colour (UiColours::whiteAt128));
}

//==============================================================================
bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    // A rescan here can leave visibleRows pointing into the old list, which is why the branches
    // below test an index before they use it.
    if (! manager.isScanned())
        manager.rescan();

    const auto selected = getSelectedPresetIndex();
    const auto character = key.getTextCharacter();
    const auto mods = key.getModifiers();

    if (character == '7')
    {
        // The indices on display are handed over, so the search and the other filters bear on the
        // random choice.
        manager.loadRandom (visibleRows);
        return true;
    }

    // An empty list is ruled out first, because nextInt needs a range above zero. The key is then
    // not consumed and returns false at the end.
    if (character == '8' && ! visibleRows.empty())
    {
        const auto row = juce::Random::getSystemRandom().nextInt ((int) visibleRows.size());
        const auto& list = manager.getPresets();
        if (const auto index = visibleRows[(size_t) row]; juce::isPositiveAndBelow (index, (int) list.size()))
            manager.hybridize (list[(size_t) index], 0.5f);
        return true;
    }

    // The list may have been rescanned since the rows were built: indices are checked.
    if (character == '9' && juce::isPositiveAndBelow (selected, (int) manager.getPresets().size()))
    {
        manager.hybridize (manager.getPresets()[(size_t) selected], 0.7f);
        return true;
    }

    // Only Shift may be held: plain Backspace and combinations with other modifiers are passed on
    // instead of deleting.
    if (key.getKeyCode() == juce::KeyPress::backspaceKey && mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && ! mods.isCommandDown())
    {
        deleteSelected();
        return true;
    }

    const auto up = key.getKeyCode() == juce::KeyPress::upKey, down = key.getKeyCode() == juce::KeyPress::downKey;
    if ((up || down) && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown())
    {
        const auto rows = (int) visibleRows.size();
        // Without rows there is nothing to step to, and the limits below would be 0 and -1. The
        // key still counts as handled.
        if (rows == 0)
            return true;

        // With nothing selected getSelectedRow gives -1: Down then leads to row 0, and Up to -2,
        // which is clamped to 0. At either end the row stays where it is and its preset is loaded
        // again.
        const auto target = juce::jlimit (0, rows - 1, table.getSelectedRow (0) + (up ? -1 : 1));
        table.selectRow (target);
        table.scrollToEnsureRowIsOnscreen (target);

        const auto& list = manager.getPresets();
        if (const auto index = visibleRows[(size_t) target]; juce::isPositiveAndBelow (index, (int) list.size()))
            manager.loadPreset (list[(size_t) index].file);
        return true;
    }

    return false;
}

void PresetBrowser::lookAndFeelChanged()
{
    applyThemeColours();
}

void PresetBrowser::visibilityChanged()
{
    // The text fields' editors exist only while the browser is open.
    for (auto* field : { &searchField, &nameField, &authorField, &descriptionField, &notesField, &tagsField })
        field->setLive (isVisible());

    if (! isVisible())
        return;

    // Noted before the refresh, so that a change happening during it still differs from this value
    // and is picked up by the next frame.
    seenLibraryVersion = manager.version();
    refreshAll();

    // The window may put the browser on screen only after this call: the focus then follows.
    if (isShowing())
        grabKeyboardFocus();
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PresetBrowser> (this)]
                                     {
                                         // hasKeyboardFocus (true) also counts the children, so a
                                         // text field that got the focus in the meantime keeps it.
                                         if (safe != nullptr && safe->isShowing() && ! safe->hasKeyboardFocus (true))
                                             safe->grabKeyboardFocus();
                                     });
}

void PresetBrowser::timerCallback()
{
    const auto version = manager.version();
    // While hidden, the new version is deliberately not noted down; opening the browser refreshes
    // everything through visibilityChanged.
    if (version == seenLibraryVersion || ! isVisible())
        return;
    seenLibraryVersion = version;

    // A list to read again holds files that appeared meanwhile (the factory set being
    // written), which may bring folders and tags of their own; a rename, move, save or
    // delete may have made a folder or emptied one.
    if (! manager.isScanned() || PresetListFilter::folderRows (manager.getPresets()) != folderRows)
    {
        rebuildFolders();
        // Tags are gathered from the library and may have changed with it. The categories come
        // from presetCategories() and need no new chips.
        if (tagsMode)
            rebuildChips();
    }

    refreshList();
    updateInfoPanel();
}

void PresetBrowser::refreshAll()
{
    // The later steps read the manager's list, and the order among them counts: folderRows must be
    // current before refreshList builds its filter from it.
    if (! manager.isScanned())
        manager.rescan();

    applyThemeColours();
    rebuildFolders();
    rebuildChips();
    refreshList();
    updateInfoPanel();
}

int PresetBrowser::getSelectedPresetIndex() const
{
    // The first selected row, translated into an index into the manager's list. The result is -1
    // without a selection or when the row lies beyond visibleRows, so callers must test it.
    const auto row = table.getSelectedRow (0);
    return juce::isPositiveAndBelow (row, (int) visibleRows.size()) ? visibleRows[(size_t) row] : -1;
}

//==============================================================================
// The list.
PresetListFilter::Filter PresetBrowser::currentFilter() const
{
    PresetListFilter::Filter filter;
    filter.search = searchField.getText();
    filter.minRating = PresetListFilter::minRatingForItem (ratingFilter.getSelectedId());
    filter.folder = juce::isPositiveAndBelow (selectedFolder, (int) folderRows.size()) ? folderRows[(size_t) selectedFolder].path
                                                                                      : juce::String();
    // Both selections are passed whichever kind of chip is on display, so chosen categories go on
    // filtering while the tags are shown, and the other way round.
    filter.categories = selectedCategories;
    filter.tags = selectedTags;
    filter.matchAllTags = manager.matchAllTags;
    return filter;
}

void PresetBrowser::refreshList()
{
    if (! manager.isScanned())
        manager.rescan();

    // Taken after the rescan, so that the indices computed next belong to the list as it now
    // stands.
    const auto& list = manager.getPresets();
    visibleRows = PresetListFilter::visibleIndices (list, currentFilter(), sortColumn, sortForwards);
    // Has to follow the new visibleRows, because the table asks getNumRows for its length here.
    table.updateContent();

    const auto current = manager.indexOfFile (manager.getCurrentPresetFile());
    if (current >= 0)
        for (size_t row = 0; row < visibleRows.size(); ++row)
            if (visibleRows[row] == current)
            {
                // Selects the current preset without scrolling to it, so a refresh does not move
                // the list under the user's eyes. A current preset that is filtered out is not
                // selected at all.
                table.selectRow ((int) row, true, true);
                break;
            }

    table.repaint();
    repaint();

    // A factory set that could not be written is reported once, by the list that misses it.
    if (const auto failure = FactoryUpkeepFailures::takeReport (getFactoryPresetsFolder()); failure.isNotEmpty())
        showFailure ("Factory Presets", failure);
}

int PresetBrowser::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetBrowser::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    auto current = false;
    if (juce::isPositiveAndBelow (row, (int) visibleRows.size()))
    {
        // The current preset is recognised by its path, ignoring case, not by its index, which
        // changes with each sort or rescan. A sound without a file marks no row.
        const auto& list = manager.getPresets();
        const auto index = visibleRows[(size_t) row];
        const auto file = manager.getCurrentPresetFile();
        current = file != juce::File() && juce::isPositiveAndBelow (index, (int) list.size())
               && list[(size_t) index].file.getFullPathName().equalsIgnoreCase (file.getFullPathName());
    }
    const auto odd = row % 2 != 0;

    if (currentTheme == Theme::studioHardware2)
    {
        g.setColour (whiteAt (odd ? 0.035f : 0.012f));
        g.fillRect (0, 0, width, height);

        if (selected || current)
        {
            // A tint that fades from the left edge to almost nothing at 70 percent of the width.
            // The current preset gets the stronger one, 0.26 against 0.14 for a row that is merely
            // selected.
            g.setGradientFill (juce::ColourGradient (accentAt (current ? 0.26f : 0.14f), 0.0f, 0.0f,
                                                     juce::Colour (accent).withAlpha ((juce::uint8) 5), 0.7f * (float) width, 0.0f, false));
            g.fillRect (0, 0, width, height);
            g.setColour (accentAt (current ? 0.9f : 0.5f));
            g.fillRect (0, 0, 2, height);
        }

        g.setColour (juce::Colour (UiColours::blackAt89));
        g.fillRect (0, height - 1, width, 1);
        return;
    }

    // Current is tested first, so a row that is both current and selected shows as current.
    if (current)
        g.setColour (accentAt (0.18f));
    else if (selected)
        g.setColour (accentAt (0.1f));
    else
        g.setColour (whiteAt (odd ? 0.025f : 0.0f));
    g.fillRect (0, 0, width, height);

    g.setColour (juce::Colour (UiColours::whiteAt10));
    g.fillRect (0, height - 1, width, 1);
}

void PresetBrowser::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    const auto& list = manager.getPresets();
    if (! juce::isPositiveAndBelow (row, (int) visibleRows.size()))
        return;
    // Two steps that can each be out of date: the row may lie beyond visibleRows, and the index
    // found there beyond the manager's list. In either case the cell stays blank.
    const auto index = visibleRows[(size_t) row];
    if (! juce::isPositiveAndBelow (index, (int) list.size()))
        return;
    const auto& entry = list[(size_t) index];

    g.setFont (column == PresetListFilter::nameColumn ? presetBrowserBoldFont (12.5f) : plainFont (12.5f));
    const auto textBox = presetBrowserBox (6, 0, width - 8, height);

    switch (column)
    {
        case PresetListFilter::nameColumn:
        {
            // In a row 24 high the icon is 18 square at x = 4, and the name starts at 28.
            const auto side = (float) juce::jmax (0, height - 6);
            const juce::Rectangle<float> icon (4.0f, 3.0f, side, side);
            g.setColour (juce::Colour (UiColours::whiteAt20));
            g.fillRoundedRectangle (icon, 3.0f);
            drawIcon (g, 8, icon, juce::Colour (UiColours::whiteAt178));
            g.setColour (juce::Colour (accent));
            g.drawText (entry.name, presetBrowserBox (height + 4, 0, width - height - 6, height), juce::Justification::centredLeft, true);
            break;
        }
        case PresetListFilter::locationColumn:
            g.setColour (juce::Colour (UiColours::whiteAt178));
            g.drawText (entry.folder, textBox, juce::Justification::centredLeft, true);
            break;
        case PresetListFilter::categoryColumn:
            g.setColour (juce::Colour (UiColours::whiteAt178));
            g.drawText (entry.category, textBox, juce::Justification::centredLeft, true);
            break;
        case PresetListFilter::dateColumn:
            g.setColour (juce::Colour (UiColours::whiteAt153));
            g.drawText (juce::Time (entry.modificationTime).formatted ("%Y-%m-%d"), textBox, juce::Justification::centredLeft, true);
            break;
        case PresetListFilter::ratingColumn:
            // Star centres lie at 10, 25, 40, 55 and 70. cellClicked reverses this spacing, so the
            // two have to change together.
            for (int i = 0; i < 5; ++i)
            {
                g.setColour (juce::Colour (i < entry.rating ? UiColours::gold : UiColours::whiteAt46));
                g.fillPath (starPath (10.0f + 15.0f * (float) i, (float) height / 2.0f));
            }
            break;
        default:
            break;
    }
}

void PresetBrowser::cellClicked (int row, int column, const juce::MouseEvent& e)
{
    // A click in the list hands the keys to the browser, away from a text field that had
    // them, so that Up and Down step on from the clicked row. While the window leaves the
    // keyboard to the host the browser does not want the focus, and nothing is taken.
    if (getWantsKeyboardFocus() && ! hasKeyboardFocus (false))
        grabKeyboardFocus();

    if (! manager.isScanned())
        manager.rescan();

    const auto& list = manager.getPresets();
    if (! juce::isPositiveAndBelow (row, (int) visibleRows.size()))
        return;
    const auto index = visibleRows[(size_t) row];
    if (! juce::isPositiveAndBelow (index, (int) list.size()))
        return;

    auto& header = table.getHeader();
    // The event's x counts from the left of the row, so the column's position is taken off. It is
    // looked up among the visible columns, because they can be dragged or hidden.
    const auto cellX = e.x - header.getColumnPosition (header.getIndexOfColumnId (column, true)).getX();

    if (column == PresetListFilter::ratingColumn)
    {
        // Each star owns 15 pixels, the first with 2 more on its left: x = 10 gives 8 / 15 + 1 =
        // 1, x = 25 gives 2 and x = 70 gives 5. Clicks further right are held at 5.
        const auto stars = juce::jlimit (0, 5, (cellX - 2) / 15 + 1);
        const auto& entry = list[(size_t) index];
        // Clicking the star that equals the present rating removes the rating, as no other click
        // position means zero.
        manager.setRating (entry.file, stars == entry.rating ? 0 : stars);
        return;
    }

    // With these keys held a click extends or changes the selection and must not load a preset.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown())
        return;

    // The leftmost square of the name column, as wide as a row is high, counts as the play icon;
    // the rest of the row just loads.
    playOrLoad (index, column == PresetListFilter::nameColumn && cellX < table.getRowHeight());
}

void PresetBrowser::playOrLoad (int index, bool onPlayIcon)
{
    // Copied: loading rescans nothing, but a frame that sees the library move may rebuild the list later.
    const auto file = manager.getPresets()[(size_t) index].file;
    // Worked out before the load, which changes the manager's current file and would make the
    // answer meaningless.
    const auto isCurrent = file.getFullPathName().equalsIgnoreCase (manager.getCurrentPresetFile().getFullPathName());

    // The icon on the preset already loaded skips the load, so edits made to the sound since then
    // are not thrown away just to hear it. If a load fails, nothing is previewed.
    if (! (onPlayIcon && isCurrent))
        if (! manager.loadPreset (file))
            return;

    // A load already asked for the preview when previews play automatically.
    if (onPlayIcon || manager.autoPlayPreviews)
        manager.requestPreview();
}

void PresetBrowser::sortOrderChanged (int column, bool forwards)
{
    // Kept in members because later refreshes, from a search or a frame for example, must sort the
    // same way.
    sortColumn = column;
    sortForwards = forwards;
    refreshList();
}

//==============================================================================
// Folders and chips.
void PresetBrowser::rebuildFolders()
{
    if (! manager.isScanned())
        manager.rescan();

    // The selection follows its folder, not its row number: rows move when folders come
    // and go, and a vanished folder falls back to all presets.
    const auto path = juce::isPositiveAndBelow (selectedFolder, (int) folderRows.size()) ? folderRows[(size_t) selectedFolder].path
                                                                                        : juce::String();
    folderRows = PresetListFilter::folderRows (manager.getPresets());
    // The search gives a negative row when the folder is missing, which jmax turns into row 0.
    selectedFolder = juce::jmax (0, PresetListFilter::findFolderRow (folderRows, path));

    folderList.updateContent();
    folderList.repaint();
}

void PresetBrowser::selectFolderRow (int row)
{
    // With 5 rows, 7 becomes 4 and -1 becomes 0. The inner jmax keeps the upper limit at 0 when
    // there are no rows.
    selectedFolder = juce::jlimit (0, juce::jmax (0, (int) folderRows.size() - 1), row);
    folderList.repaint();
    refreshList();
}

void PresetBrowser::rebuildChips()
{
    // Destroys the old buttons, which also takes them out of chipArea. For that reason this method
    // must not be reached from chipClicked, which runs inside a chip's own click handler.
    chips.clear();

    const auto items = tagsMode ? manager.getAllTags() : presetCategories();
    const auto& selection = tagsMode ? selectedTags : selectedCategories;

    for (const auto& item : items)
    {
        auto chip = std::make_unique<juce::TextButton> (item);
        chip->setClickingTogglesState (true);
        // The selections live in the two string lists, not in the buttons, so they survive a
        // rebuild and a switch between categories and tags.
        chip->setToggleState (selection.contains (item), juce::dontSendNotification);
        chip->setColour (juce::TextButton::buttonOnColourId, juce::Colour (chipOnColour));
        // The handler is owned by the chip it points to, so the plain pointer cannot outlive it.
        auto* raw = chip.get();
        chip->onClick = [this, raw] { chipClicked (*raw); };
        chipArea.addAndMakeVisible (*chip);
        chips.push_back (std::move (chip));
    }

    // New chips have no bounds yet; the full layout ends in placeChips, which sets them.
    resized();
}

void PresetBrowser::chipClicked (juce::TextButton& chip)
{
    auto& selection = tagsMode ? selectedTags : selectedCategories;
    const auto text = chip.getButtonText();

    // The button has already flipped its state when the click handler runs, so this is the new
    // state.
    if (chip.getToggleState())
        selection.addIfNotAlreadyThere (text);
    else
        selection.removeString (text);

    refreshList();
}

//==============================================================================
// Hooks.
void PresetBrowser::showGearMenu()
{
    // The browser only forwards these three requests. Each hook is tested first, since calling an
    // empty std::function throws.
    if (onShowGearMenu)
        onShowGearMenu();
}

void PresetBrowser::showFolderMenu (int row)
{
    if (onShowFolderMenu)
        onShowFolderMenu (row);
}

void PresetBrowser::deleteSelected()
{
    if (onDeleteSelected)
        onDeleteSelected();
}

//==============================================================================
// Info panel and macro names.
void PresetBrowser::updateInfoPanel()
{
    const auto info = manager.getCurrentInfo();

    // All fields are filled without notification, so that showing a preset is not taken for an
    // edit by the user. Text typed but not saved is replaced.
    nameField.setText (info.name, juce::dontSendNotification);
    authorField.setText (info.author, juce::dontSendNotification);
    authorField.setReadOnly (info.authorLocked);
    authorField.setTooltip (info.authorLocked ? lockedAuthorTip : "");
    descriptionField.setText (info.description, juce::dontSendNotification);
    notesField.setText (info.notes, juce::dontSendNotification);
    tagsField.setText (info.tags, juce::dontSendNotification);

    // A known category is selected by its id, index plus 1. One that is not in the list, as an
    // imported preset may have, is shown as plain text instead of being lost.
    const auto categoryIndex = presetCategories().indexOf (info.category);
    if (categoryIndex >= 0)
        categoryBox.setSelectedId (categoryIndex + 1, juce::dontSendNotification);
    else
        categoryBox.setText (info.category, juce::dontSendNotification);

    // The same folder test decides in saveFromInfo whether the current file may be overwritten.
    saveButton.setEnabled (isInUserPresetsFolder (manager.getCurrentPresetFile()));

    for (int i = 0; i < 8; ++i)
    {
        // A macro without a stored name shows as "MACRO 1" to "MACRO 8". That default is put into
        // the label only and is not written to the patch.
        const auto name = processor.patchState().getProperty ("macroName" + juce::String (i + 1), {}).toString();
        macroNames[(size_t) i].setText (name.isNotEmpty() ? name : "MACRO " + juce::String (i + 1), juce::dontSendNotification);
    }
}

void PresetBrowser::macroNameChanged (int index)
{
    // Uses the key updateInfoPanel reads: index 0 writes "macroName1". An emptied label stores an
    // empty name, and the next update shows the default again.
    processor.patchState().setProperty ("macroName" + juce::String (index + 1), macroNames[(size_t) index].getText());
}

PresetInfo PresetBrowser::infoFromFields (const juce::String& name, const juce::String& author, const juce::String& category,
                                          const juce::String& description, const juce::String& tags, const juce::String& notes,
                                          const PresetInfo& current)
{
    // Works on its arguments alone, without touching the browser. Texts lose spaces at both ends,
    // except the notes, which are kept exactly as typed, and the category.
    PresetInfo info;
    info.name = name.trim();
    info.author = author.trim();
    info.category = category;
    info.description = description.trim();
    info.tags = tags.trim();
    info.notes = notes;
    info.authorLocked = false;

    // Tested after trimming, so a name of nothing but spaces also becomes "Untitled".
    if (info.name.isEmpty())
        info.name = "Untitled";

    // A locked author wins over whatever the field holds, and the lock is carried into the saved
    // file, so saving under a new name does not remove it.
    if (current.authorLocked)
    {
        info.author = current.author;
        info.authorLocked = true;
    }
    return info;
}

juce::String PresetBrowser::replaceQuestion (const juce::String& name)
{
    return "\"" + name + "\" already exists. Replace it?";
}

void PresetBrowser::saveFromInfo (bool asNew)
{
    const auto info = infoFromFields (nameField.getText(), authorField.getText(), categoryBox.getText(), descriptionField.getText(),
                                      tagsField.getText(), notesField.getText(), manager.getCurrentInfo());

    const auto currentFile = manager.getCurrentPresetFile();
    // "Save" on a user preset writes to its present file, even if the name field was changed. In
    // the other cases the path is made from name and category.
    const auto inPlace = ! asNew && isInUserPresetsFolder (currentFile);
    const auto target = inPlace ? currentFile : makeUserPresetFile (info.name, info.category);

    if (asNew && target.existsAsFile())
    {
        // The answer comes later, so target and info are captured by value: what is written is
        // what the question was about, even if the fields have changed by then.
        juce::Component::SafePointer<PresetBrowser> safe (this);
        askToReplace (replaceQuestion (info.name), [safe, target, info]
                      {
                          if (safe != nullptr)
                              safe->writeInfo (target, info);
                      });
        return;
    }

    writeInfo (target, info);
}

void PresetBrowser::writeInfo (const juce::File& target, const PresetInfo& info)
{
    if (manager.saveCurrentAs (target, info))
    {
        // A success also removes the message left by an earlier failure, and the repaint takes it
        // off the panel.
        lastSaveError.clear();
        repaint();
        return;
    }

    // The fields keep what was typed, so the user can change the name and try again.
    lastSaveError = "Could not save the preset file " + target.getFileName();
    repaint();
    showFailure ("Save Preset", lastSaveError);
}

void PresetBrowser::askToReplace (const juce::String& question, std::function<void()> replace)
{
    Prompts::ask ({ juce::MessageBoxIconType::QuestionIcon, "Save Preset", question, "Replace", "Cancel", this },
                  [replace = std::move (replace)] (bool yes)
                  {
                      // Any other answer drops the request; nothing has been written up to this
                      // point.
                      if (yes)
                          replace();
                  });
}

void PresetBrowser::showFailure (const juce::String& title, const juce::String& text)
{
    Prompts::tell ({ juce::MessageBoxIconType::WarningIcon, title, text, this, "OK" });
}
