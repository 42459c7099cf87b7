/*
 * Tests the preset browser against real preset files in a fresh presets root: filtering, folders,
 * ratings, keys, saving, layout and painting. BrowserRig writes the files and opens a TestBrowser
 * over the same processor; a test then works the browser's controls, or calls its handlers
 * directly, and compares the rows, the library's state or the files on disk. The rows are indices
 * into the library's preset list, so they hold only for the scan they were made from, and files
 * written to disk later need a rescan. Posted clicks and text changes need pump() before they can
 * be checked. The last tests use a whole editor, so that the bar, the browser and the audio block
 * act together.
 */
#include "factory/FactoryPresetUpkeep.h"
#include "plugin/TavrinSynth.h"
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "presets/PresetCategories.h"
#include "ui/pages/presets/PresetBrowser.h"
#include "factory/FactoryPass.h"

#include "support/GuiTestSupport.h"
#include "ui/FrameClock.h"
#include "support/ProcessorRender.h"
#include "support/PreviewPlayerAccess.h"

#include <functional>

namespace presetBrowserTest
{

namespace
{
    /** Delivers pending messages (text-change and click callbacks), then one frame, in which
        a browser that shows follows the library's version. */
    void pump()
    {
        // The messages go first, so that the frame below already sees what the callbacks changed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // There may be no frame clock at the moment; then delivering the messages is all there is
        // to do.
        if (auto* clock = FrameClock::getInstance())
        {
            // The browser in these tests sits in no window, so it would not count as showing. The
            // setter lifts that condition for this one tick and then puts the old value back.
            const juce::ScopedValueSetter<bool> windowless (FrameClock::windowlessTopShows, true);
            clock->tick();
        }
    }

    /** A browser whose message boxes are recorded instead of shown (they need a display). */
    struct TestBrowser : PresetBrowser
    {
        using PresetBrowser::PresetBrowser;

        // The answer is given at once, within the call. With answerReplace false nothing is called
        // back, which acts as Cancel.
        void askToReplace (const juce::String& question, std::function<void()> replace) override
        {
            questions.add (question);
            if (answerReplace)
                replace();
        }

        // The title is dropped; the tests compare only the message text.
        void showFailure (const juce::String&, const juce::String& text) override { failures.add (text); }

        juce::StringArray questions, failures;
        bool answerReplace = true;
    };

    /** A library of generated presets in a fresh root and a shown browser over it. */
    struct BrowserRig : PresetRig
    {
        explicit BrowserRig (const juce::String& name, int theme = 3) : PresetRig ("browser-" + name, theme) {}

        // A second call replaces the first browser, and references to the old one dangle from then
        // on. The size is set before the browser becomes visible, so it is shown with its real
        // bounds.
        TestBrowser& open (int w = 1580, int h = 700)
        {
            browser = std::make_unique<TestBrowser> (processor);
            browser->setBounds (0, 0, w, h);
            browser->setVisible (true);
            return *browser;
        }

        /** Writes a preset at a path below the root with a name, category and tags. */
        juce::File add (const juce::String& path, const juce::String& category = {}, const juce::String& tags = {},
                        const juce::String& description = {})
        {
            PresetInfo info;
            // The preset's name is the last part of the path: "User/Bass/Sub/Sub Bass" gives "Sub
            // Bass". The slash in front only makes the path absolute for juce::File, and no file
            // is touched. A dot in the last part would cut the name short.
            info.name = juce::File::createFileWithoutCheckingPath ("/" + path).getFileNameWithoutExtension();
            info.category = category;
            info.tags = tags;
            info.description = description;
            return write (path + ".tavrin", info);
        }

        /** The names of the table's rows, in order. */
        juce::StringArray rowNames()
        {
            juce::StringArray names;
            // A row holds the index of a preset in the library's list, not a position in the
            // table.
            for (const auto index : browser->visibleRows)
                names.add (manager.getPresets()[(size_t) index].name);
            return names;
        }

        int rowOf (const juce::String& name)
        {
            return rowNames().indexOf (name);
        }

        /** A click in a cell, x from the cell's left edge. */
        void click (int row, int column, int x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            // The column's left edge is looked up from the header, so x stays valid when columns
            // move or change width. The browser's handler is called directly, so the table's own
            // selection by mouse is not part of this click.
            auto& header = browser->table.getHeader();
            const auto left = header.getColumnPosition (header.getIndexOfColumnId (column, true)).getX();
            const juce::Point<float> at ((float) (left + x), 12.0f);
            browser->cellClicked (row, column, GuiTest::mouse (*browser, at, at, mods));
        }

        // Being a member of the derived struct, the browser is destroyed before the processor and
        // the manager in PresetRig, which it uses.
        std::unique_ptr<TestBrowser> browser;
    };

    /** About thirty presets across the three roots, with categories, tags and ratings. */
    void addLibrary (BrowserRig& rig)
    {
        const char* categories[] = { "Bass", "Lead", "Pad", "Keys", "Pluck" };
        const char* tags[] = { "warm, deep", "bright", "Warm,airy", "dark", "" };
        // The roots take turns by i % 3, eight presets each, while category and tags go together
        // by i % 5. For i = 7 this gives "User/Set 4/Pad 7" with the tags "Warm,airy". The five
        // Bass presets (0, 5, 10, 15, 20) all carry "warm, deep", and the counts in the filter
        // test build on that.
        for (int i = 0; i < 24; ++i)
        {
            const auto root = i % 3 == 0 ? "Factory/" : (i % 3 == 1 ? "User/Set " : "Packs/Foo/");
            rig.add (juce::String (root) + juce::String (i % 3 == 1 ? juce::String (i % 4 + 1) + "/" : juce::String())
                         + categories[i % 5] + " " + juce::String (i),
                     categories[i % 5], tags[i % 5]);
        }
        // The six added by hand are the awkward ones: a category in lower case, folders whose
        // names start like another folder's, tags in capitals and a deeply nested folder. They
        // bring the library to thirty.
        rig.add ("User/Bass/Sub/Sub Bass", "Bass", "deep", "slow evolving texture");
        rig.add ("User/Bassline/Line", "bass");
        rig.add ("Packs/Foobar/Bell", "Bell", "WARM");
        rig.add ("Packs/Foo/Bar/Keys Bar", "Keys", "DEEP");
        rig.add ("User/Lead", "Lead", "bright");
        rig.add ("User/A/B/C/D/E/Deep", "Pad");
        rig.manager.rescan();
    }
}

//==============================================================================
TEST (PresetBrowser, FiltersThroughItsControlsOverAGeneratedLibrary)
{
    BrowserRig rig ("filters");
    addLibrary (rig);
    auto& b = rig.open();
    // With no filter set, each preset of the library has a row.
    ASSERT_EQ (b.visibleRows.size(), rig.manager.getPresets().size());
    ASSERT_EQ (b.visibleRows.size(), 30u);

    b.searchField.setText ("sub  bass", juce::sendNotification);
    pump();
    EXPECT_EQ (rig.rowNames(), juce::StringArray ({ "Sub Bass" })) << "two spaces act as one";
    b.searchField.setText ("ass", juce::sendNotification);
    // The text-change callback is posted, so the rows follow only after the pump.
    pump();
    EXPECT_EQ (rig.rowNames().size(), 7) << "inside words: six Bass plus Bassline's folder";
    b.searchField.setText ("evolving", juce::sendNotification);
    pump();
    EXPECT_EQ (rig.rowNames(), juce::StringArray ({ "Sub Bass" })) << "description";
    b.searchField.setText ("foobar", juce::sendNotification);
    pump();
    EXPECT_EQ (rig.rowNames(), juce::StringArray ({ "Bell" })) << "folder";
    // The search is emptied again, because the filters add up and it would narrow the checks that
    // follow.
    b.searchField.setText ("", juce::sendNotification);
    pump();

    // Folder Packs/Foo takes Packs/Foo/Bar, not Packs/Foobar.
    b.selectFolderRow (PresetListFilter::findFolderRow (b.folderRows, "Packs/Foo"));
    // Eight generated presets lie in Packs/Foo itself, and Keys Bar in its subfolder makes nine.
    EXPECT_EQ (rig.rowNames().size(), 9);
    EXPECT_TRUE (rig.rowNames().contains ("Keys Bar"));
    EXPECT_FALSE (rig.rowNames().contains ("Bell"));
    // Row 0 is "All Presets", which lifts the folder filter again.
    b.selectFolderRow (0);

    // Categories exact and case-sensitive; both chip selections apply across mode switches.
    b.chips[(size_t) presetCategories().indexOf ("Bass")]->triggerClick();
    pump();
    EXPECT_EQ (b.selectedCategories, juce::StringArray ({ "Bass" }));
    // These are the five generated Bass presets and Sub Bass.
    EXPECT_EQ (rig.rowNames().size(), 6) << "\"bass\" of Bassline is not Bass";
    EXPECT_FALSE (rig.rowNames().contains ("Line"));

    b.tagsButton.triggerClick();
    pump();
    ASSERT_TRUE (b.tagsMode);
    // In tags mode the chips follow the library's tag list, so a chip is found by the tag's index
    // there and no longer by the category's.
    const auto deep = rig.manager.getAllTags().indexOf ("deep", true);
    ASSERT_GE (deep, 0);
    b.chips[(size_t) deep]->triggerClick();
    pump();
    EXPECT_EQ (rig.rowNames().size(), 6) << "every Bass preset is tagged deep";
    // The selection is set directly here, without a chip, so the list has to be refreshed by hand.
    b.selectedTags = { "warm" };
    b.refreshList();
    // Sub Bass drops out, because it is tagged only "deep".
    EXPECT_EQ (rig.rowNames().size(), 5) << "tags ignore case";

    b.categoriesButton.triggerClick();
    pump();
    EXPECT_TRUE (b.chips[(size_t) presetCategories().indexOf ("Bass")]->getToggleState()) << "survives the switch";
    EXPECT_EQ (b.selectedTags, juce::StringArray ({ "warm" }));

    // Match all vs any.
    b.selectedCategories.clear();
    b.selectedTags = { "deep", "warm" };
    // With "any", thirteen presets pass: five Bass, five Pad tagged "Warm", then Bell, Sub Bass
    // and Keys Bar. With "all", only the five generated Bass presets carry both tags.
    rig.manager.matchAllTags = false;
    b.refreshList();
    const auto any = rig.rowNames().size();
    rig.manager.matchAllTags = true;
    b.refreshList();
    EXPECT_EQ (rig.rowNames().size(), 5);
    EXPECT_GT (any, 5);
    b.selectedTags.clear();

    // "3+ stars".
    rig.manager.setRating (rig.manager.getPresets()[0].file, 3);
    rig.manager.setRating (rig.manager.getPresets()[1].file, 2);
    // Ratings of 3 and 2 sit on either side of the limit, so only the first preset may stay.
    b.ratingFilter.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (b.visibleRows, (std::vector<int> { 0 }));
}

TEST (PresetBrowser, FolderRowsFollowTheLibraryAndTheSelectionFollowsItsFolder)
{
    using PresetListFilter::folderRows;
    // Each row is written as label, path and depth, so that one string comparison covers the
    // contents and the order.
    const auto describe = [] (const std::vector<PresetListFilter::FolderRow>& rows)
    {
        juce::StringArray out;
        for (const auto& r : rows)
            out.add (r.label + "|" + r.path + "|" + juce::String (r.depth));
        return out.joinIntoString (" ");
    };

    // The four fixed rows are there even when the library is empty.
    EXPECT_EQ (describe (folderRows ({})), "All Presets||0 Factory|Factory|0 User|User|0 Packs|Packs|0");

    const auto at = [] (const juce::String& folder)
    {
        PresetEntry e;
        e.folder = folder;
        return e;
    };
    // Only User/A/B holds a preset, yet its parent User/A gets a row of its own, so the tree has
    // no gaps.
    EXPECT_EQ (describe (folderRows ({ at ("User/A/B") })), "All Presets||0 Factory|Factory|0 User|User|0 A|User/A|1 B|User/A/B|2 Packs|Packs|0");
    // Numbers sort by value, so "Set 2" comes before "Set 10". Sub stays directly below its parent
    // Bass and ahead of Bassline. "Userland" and "." lie under none of the three roots and get no
    // row.
    EXPECT_EQ (describe (folderRows ({ at ("User/Bassline"), at ("User/Bass/Sub"), at ("User/Set 10"), at ("User/Set 2"),
                                       at ("Userland"), at (".") })),
               "All Presets||0 Factory|Factory|0 User|User|0 Bass|User/Bass|1 Sub|User/Bass/Sub|2 Bassline|User/Bassline|1 "
               "Set 2|User/Set 2|1 Set 10|User/Set 10|1 Packs|Packs|0");
    // By its path the folder e would have depth 5 (Packs is 0, a is 1); the depth stops at 4.
    EXPECT_EQ (folderRows ({ at ("Packs/a/b/c/d/e") }).back().depth, 4);

    // The selection is kept by path over a rebuild, and falls back to "All Presets".
    BrowserRig rig ("folders");
    rig.add ("User/Zed/One");
    auto& b = rig.open();
    b.selectFolderRow (PresetListFilter::findFolderRow (b.folderRows, "User/Zed"));
    EXPECT_EQ (rig.rowNames(), juce::StringArray ({ "One" }));

    rig.add ("User/Alpha/Two");
    rig.add ("Factory/Three");
    rig.manager.rescan();
    b.rebuildFolders();
    // Alpha is inserted above Zed, which moves Zed from row 3 to row 4. An index kept as it was
    // would now point at Alpha.
    EXPECT_EQ (b.folderRows[(size_t) b.selectedFolder].path, "User/Zed");

    getPresetsRoot().getChildFile ("User/Zed").deleteRecursively();
    rig.manager.rescan();
    b.rebuildFolders();
    // The selected path no longer exists, so the selection returns to the first row.
    EXPECT_EQ (b.selectedFolder, 0);

    // A right click selects the row, refreshes the list and asks for the folder menu.
    int menuRow = -1;
    b.onShowFolderMenu = [&menuRow] (int row) { menuRow = row; };
    const auto alpha = PresetListFilter::findFolderRow (b.folderRows, "User/Alpha");
    // The model's click handler is called directly; the event matters for its right button and not
    // for its position, which is left empty.
    b.folderModel.listBoxItemClicked (alpha, GuiTest::mouse (b.folderList, {}, {}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (menuRow, alpha);
    EXPECT_EQ (rig.rowNames(), juce::StringArray ({ "Two" }));
    b.folderModel.listBoxItemClicked (0, GuiTest::mouse (b.folderList, {}, {}));
    EXPECT_EQ (menuRow, alpha) << "a left click opens no menu";
    // Two and Three are left, since One went with its folder.
    EXPECT_EQ (rig.rowNames().size(), 2);
}

//==============================================================================
TEST (PresetBrowser, StarClicksRateAndClearWithoutLoading)
{
    BrowserRig rig ("stars");
    rig.add ("User/One");
    rig.open();
    const auto file = rig.manager.getPresets()[0].file;
    // The count is taken before the clicks, so the test can tell that rating a preset does not
    // load it.
    const auto loads = rig.manager.loadCount.load();

    // The cases run in order, each starting from the rating the one before has left. The division
    // is done in whole numbers: x 16 gives 14 / 15 + 1 = 1, the current rating, and so clears it;
    // x 17 gives 2; x 89 gives 6, held to 5, which clears again; x 1 gives -1 / 15 = 0, so 1.
    struct Case { int x, before, after; };
    // s = (x - 2) / 15 + 1, truncated toward zero and held to 0..5; the current rating clears.
    for (const auto c : { Case { 3, 0, 1 }, Case { 16, 1, 0 }, Case { 17, 0, 2 }, Case { 62, 2, 5 }, Case { 89, 5, 0 },
                          Case { 3, 0, 1 }, Case { 3, 1, 0 }, Case { 1, 0, 1 } })
    {
        ASSERT_EQ (rig.manager.getPresets()[0].rating, c.before) << c.x;
        rig.click (0, PresetListFilter::ratingColumn, c.x);
        EXPECT_EQ (rig.manager.getPresets()[0].rating, c.after) << "x " << c.x;
    }
    EXPECT_EQ (rig.manager.loadCount.load(), loads);

    // Written to ratings.xml and read back by a fresh library.
    rig.click (0, PresetListFilter::ratingColumn, 40);
    EXPECT_TRUE (getPresetsRoot().getChildFile ("ratings.xml").existsAsFile());
    // A second manager has nothing in memory, so the rating it finds must come from the disk. Its
    // factory writer is emptied before the scan, as the rig does for the first one.
    PresetManager fresh (rig.processor);
    FactoryPresetUpkeep::of (fresh).setFactoryWriter ({});
    fresh.rescan();
    EXPECT_EQ (fresh.getPresets()[(size_t) fresh.indexOfFile (file)].rating, 3);
}

TEST (PresetBrowser, ClicksLoadPreviewOrOnlySelect)
{
    BrowserRig rig ("clicks");
    rig.add ("User/Alpha");
    rig.add ("User/Beta");
    auto& b = rig.open();
    auto& m = rig.manager;

    rig.click (1, PresetListFilter::categoryColumn, 10, juce::ModifierKeys::shiftModifier);
    rig.click (1, PresetListFilter::nameColumn, 60, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (m.loadCount.load(), 0) << "Shift and Ctrl only select";

    // The value -1 stands for no request. Setting it first makes sure that the check below does
    // not read something left over.
    rig.processor.getPreviewPlayer().requestAudition (-1);
    // x 60 lies on the name and x 10 on the play icon; both are in the same column, so only the
    // position tells them apart.
    rig.click (0, PresetListFilter::nameColumn, 60);
    EXPECT_EQ (m.loadCount.load(), 1);
    EXPECT_EQ (m.getCurrentInfo().name, "Alpha");
    EXPECT_EQ (PreviewPlayerAccess::auditionRequest (rig.processor.getPreviewPlayer()).load(), -1) << "no preview without auto-play";

    m.previewClip = 1;
    rig.click (0, PresetListFilter::nameColumn, 10);
    EXPECT_EQ (m.loadCount.load(), 1) << "the current preset's play icon does not reload";
    // The request carries the chosen preview clip, which was set to 1 above.
    EXPECT_EQ (PreviewPlayerAccess::auditionRequest (rig.processor.getPreviewPlayer()).load(), 1);

    // The request is cleared again, or the 1 from the first icon click would satisfy the next
    // check.
    rig.processor.getPreviewPlayer().requestAudition (-1);
    rig.click (1, PresetListFilter::nameColumn, 10);
    EXPECT_EQ (m.loadCount.load(), 2) << "another preset's play icon loads it";
    EXPECT_EQ (m.getCurrentInfo().name, "Beta");
    EXPECT_EQ (PreviewPlayerAccess::auditionRequest (rig.processor.getPreviewPlayer()).load(), 1);
    // The selection follows the library's change message, so it is not up to date until the loop
    // has run.
    pump();
    EXPECT_EQ (b.getSelectedPresetIndex(), b.visibleRows[1]) << "the change message selects the current row";
}

TEST (PresetBrowser, KeysStepRandomiseAndStayOutOfTheWay)
{
    BrowserRig rig ("keys");
    rig.add ("User/A1");
    rig.add ("User/A2");
    rig.add ("User/A3");
    auto& b = rig.open();
    auto& m = rig.manager;
    // The arrow keys start from the selected row, so the test first makes sure that there is none.
    b.table.deselectAllRows();

    const juce::KeyPress down (juce::KeyPress::downKey), up (juce::KeyPress::upKey);
    EXPECT_TRUE (b.keyPressed (down));
    EXPECT_EQ (m.getCurrentInfo().name, "A1") << "Down with no selection loads row 0";
    EXPECT_TRUE (b.keyPressed (down));
    EXPECT_TRUE (b.keyPressed (down));
    EXPECT_TRUE (b.keyPressed (down));
    EXPECT_EQ (m.getCurrentInfo().name, "A3");
    // The loads are rows 0, 1 and 2, and then row 2 once more: the step stops at the end and does
    // not wrap, unlike the bar's buttons.
    EXPECT_EQ (m.loadCount.load(), 4) << "Down on the last row reloads it";

    b.table.deselectAllRows();
    EXPECT_TRUE (b.keyPressed (up));
    EXPECT_EQ (m.getCurrentInfo().name, "A1") << "Up with no selection loads row 0";

    // Returning false leaves arrows with a modifier to whoever handles keys next.
    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::downKey, mods, 0)));

    const auto loads = m.loadCount.load();
    EXPECT_TRUE (b.keyPressed (juce::KeyPress ('7', {}, '7')));
    // The row is picked at random, so the test can count the load but not name the preset.
    EXPECT_EQ (m.loadCount.load(), loads + 1);

    // "9" mixes the selected preset in, "8" a random row; neither loads a file.
    b.table.deselectAllRows();
    EXPECT_FALSE (b.keyPressed (juce::KeyPress ('9', {}, '9'))) << "nothing selected";
    // Mixing needs a selected row; the same key returned false just before, without one.
    b.table.selectRow (1);
    EXPECT_TRUE (b.keyPressed (juce::KeyPress ('9', {}, '9')));
    EXPECT_EQ (m.getCurrentInfo().name, "Hybrid");
    // The init sound replaces the name "Hybrid", so that the next check cannot pass on the result
    // of the "9" key.
    m.initSound (false);
    EXPECT_TRUE (b.keyPressed (juce::KeyPress ('8', {}, '8')));
    EXPECT_EQ (m.getCurrentInfo().name, "Hybrid");
    EXPECT_EQ (m.loadCount.load(), loads + 1);

    int deletes = 0;
    b.onDeleteSelected = [&deletes] { ++deletes; };
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::shiftModifier, 0)));
    // Shift must be the only modifier. With Ctrl held as well the key is not handled, so the count
    // stays at one.
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey, juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (deletes, 1);

    // An empty table consumes the arrows, ignores "7" and does not handle "8".
    b.searchField.setText ("nothing matches this", juce::sendNotification);
    pump();
    // The checks below are about an empty table, so the test stops if something still matches the
    // search.
    ASSERT_TRUE (b.visibleRows.empty());
    const auto before = m.loadCount.load();
    EXPECT_TRUE (b.keyPressed (down));
    EXPECT_TRUE (b.keyPressed (up));
    EXPECT_TRUE (b.keyPressed (juce::KeyPress ('7', {}, '7')));
    EXPECT_FALSE (b.keyPressed (juce::KeyPress ('8', {}, '8')));
    EXPECT_FALSE (b.keyPressed (juce::KeyPress ('x', {}, 'x')));
    EXPECT_EQ (m.loadCount.load(), before);
}

//==============================================================================
TEST (PresetBrowser, InfoPanelShowsTheSoundAndSavesInPlaceOrAsNew)
{
    BrowserRig rig ("info");
    const auto factory = rig.add ("Factory/Pad Factory", "Pad");
    const auto user = rig.add ("User/Old Name", "Lead", "bright", "a description");
    rig.manager.rescan();
    auto& b = rig.open();
    auto& m = rig.manager;

    ASSERT_TRUE (m.loadPreset (factory));
    // The panel is refreshed by hand here; after the next load it has to follow through the change
    // message that pump() delivers.
    b.updateInfoPanel();
    EXPECT_FALSE (b.saveButton.isEnabled()) << "factory preset";
    EXPECT_EQ (b.categoryBox.getText(), "Pad");

    ASSERT_TRUE (m.loadPreset (user));
    pump();
    EXPECT_TRUE (b.saveButton.isEnabled());
    EXPECT_EQ (b.nameField.getText(), "Old Name");
    EXPECT_EQ (b.descriptionField.getText(), "a description");

    // "SAVE" keeps the file when the name changes.
    b.nameField.setText ("  New Name ", juce::dontSendNotification);
    b.notesField.setText ("line one\nline two ", juce::dontSendNotification);
    b.saveButton.triggerClick();
    pump();
    EXPECT_EQ (m.getCurrentPresetFile(), user);
    PresetEntry written = rig.read (user);
    // The name is trimmed, while the notes keep their line break and the space at the end.
    EXPECT_EQ (written.name, "New Name");
    EXPECT_EQ (written.notes, "line one\nline two ");

    // "SAVE AS NEW" over an existing file asks first; a new name goes to User/<category>.
    b.nameField.setText ("Lead", juce::dontSendNotification);
    rig.add ("User/Lead/Lead", "Lead");
    b.answerReplace = false;
    b.saveFromInfo (true);
    EXPECT_EQ (b.questions, juce::StringArray ({ "\"Lead\" already exists. Replace it?" }));
    EXPECT_EQ (m.getCurrentPresetFile(), user) << "Cancel saves nothing";

    // An empty name is saved as "Untitled", and the category names the folder.
    b.nameField.setText ("", juce::dontSendNotification);
    b.categoryBox.setText ("Bass", juce::dontSendNotification);
    b.saveFromInfo (true);
    EXPECT_EQ (m.getCurrentPresetFile(), getUserPresetsFolder().getChildFile ("Bass/Untitled.tavrin"));
    EXPECT_TRUE (m.getCurrentPresetFile().existsAsFile());
    // The count is still the one from before: no file lay at the new path, so nothing was asked.
    EXPECT_EQ (b.questions.size(), 1);
}

TEST (PresetBrowser, AClosedBrowserHoldsNoTextEditorAndKeepsItsSearch)
{
    BrowserRig rig ("closed");
    auto& b = rig.open();

    // This walks the whole tree of children, since the editors may sit inside other components.
    // The inner function is a std::function because a lambda cannot call itself by name.
    const auto textEditors = [&b] {
        int n = 0;
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
            n += dynamic_cast<juce::TextEditor*> (&c) != nullptr ? 1 : 0;
            for (auto* child : c.getChildren())
                walk (*child);
        };
        walk (b);
        return n;
    };
    EXPECT_EQ (textEditors(), 6);

    b.searchField.setText ("bass", juce::dontSendNotification);
    b.setVisible (false);
    EXPECT_EQ (textEditors(), 0) << "each juce::TextEditor makes the desktop poll the mouse";
    // The field keeps its text itself, so it can be read while no editor exists.
    EXPECT_EQ (b.searchField.getText(), "bass");

    b.setVisible (true);
    EXPECT_EQ (textEditors(), 6);
    // While the browser is closed there is no editor to return, so the pointer is checked before
    // it is used.
    ASSERT_NE (b.searchField.getEditor(), nullptr);
    EXPECT_EQ (b.searchField.getEditor()->getText(), "bass");
    // The new editor has to receive the placeholder as well as the text, or an empty search field
    // would show no hint after reopening.
    EXPECT_EQ (b.searchField.getEditor()->getTextToShowWhenEmpty(), "Search name, author, category, tags...");
}

TEST (PresetBrowser, ALockedAuthorIsReadOnlyAndSurvivesSaving)
{
    BrowserRig rig ("locked");
    PresetInfo info { "Packed", "Pack Maker" };
    info.authorLocked = true;
    const auto file = rig.write ("Packs/Maker/Packed.tavrin", info);
    rig.manager.rescan();
    auto& b = rig.open();

    ASSERT_TRUE (rig.manager.loadPreset (file));
    b.updateInfoPanel();
    EXPECT_TRUE (b.authorField.isReadOnly());
    EXPECT_EQ (b.authorField.getTooltip(), "The pack's maker locked the author of this preset");
    // The preset lies below Packs, and saving in place is offered only for user presets.
    EXPECT_FALSE (b.saveButton.isEnabled());

    // Setting the text from code gets past the read-only state. The save must still write the
    // locked author and not what the field shows.
    b.authorField.setText ("Someone Else", juce::dontSendNotification);
    b.saveFromInfo (true);
    // The preset has no category, so the new file lies directly in the user folder.
    const auto saved = rig.read (getUserPresetsFolder().getChildFile ("Packed.tavrin"));
    EXPECT_EQ (saved.author, "Pack Maker");
    EXPECT_TRUE (saved.authorLocked);

    // The original and the copy both have a locked author, so whichever comes first in the list
    // will do. The init sound then has to lift the lock.
    ASSERT_TRUE (rig.manager.loadPreset (rig.manager.getPresets()[0].file));
    rig.manager.initSound (false);
    b.updateInfoPanel();
    EXPECT_FALSE (b.authorField.isReadOnly());
    EXPECT_EQ (b.authorField.getTooltip(), "");
}

TEST (PresetBrowser, AFailedSaveIsShownAndKeepsTheFieldsAndTheSound)
{
    BrowserRig rig ("failed");
    const auto user = rig.add ("User/Mine", "Lead");
    rig.manager.rescan();
    auto& b = rig.open();
    ASSERT_TRUE (rig.manager.loadPreset (user));
    pump();

    // A folder that is not empty where the new file should go: the file cannot be written.
    getUserPresetsFolder().getChildFile ("Bass/Blocked.tavrin/keep.txt").create();
    b.nameField.setText ("Blocked", juce::dontSendNotification);
    b.categoryBox.setText ("Bass", juce::dontSendNotification);
    // If a question were asked after all, it would be declined and no failure would be recorded,
    // so the check below would notice it.
    b.answerReplace = false;
    b.saveFromInfo (true);
    pump();

    ASSERT_EQ (b.failures.size(), 1) << "a folder is not an existing file: no question, a failure";
    EXPECT_EQ (b.failures[0], "Could not save the preset file Blocked.tavrin");
    // The browser keeps the same message that was shown.
    EXPECT_EQ (b.lastSaveError, b.failures[0]);
    EXPECT_EQ (b.nameField.getText(), "Blocked");
    // The manager's file and name change only with a save that worked; otherwise a later save in
    // place would go to a file that does not exist.
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), user) << "the sound still belongs to its file";
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "Mine");
}

TEST (PresetBrowser, AFactorySetThatCannotBeWrittenIsShownOnce)
{
    BrowserRig rig ("factory-failed");
    int writes = 0;
    // The writer reports failure and counts its calls.
    FactoryPresetUpkeep::of (rig.manager).setFactoryWriter ([&] (const juce::File&) { ++writes; return false; });

    auto& b = rig.open();
    b.refreshAll();
    rig.manager.rescan();
    // The second scan and refresh would repeat the write and the message if the failure were not
    // remembered.
    b.refreshAll();
    pump();

    EXPECT_EQ (writes, 1);
    ASSERT_EQ (b.failures.size(), 1);
    // The message has to name the folder, so that the user can tell where writing failed.
    EXPECT_TRUE (b.failures[0].contains (getFactoryPresetsFolder().getFullPathName())) << b.failures[0];
}

TEST (PresetBrowser, MacroNamesLiveInThePatch)
{
    BrowserRig rig ("macros");
    auto& b = rig.open();
    // The fields count from 0 and the names from 1: index 2 is "MACRO 3" and is stored as
    // macroName3.
    EXPECT_EQ (b.macroNames[2].getText(), "MACRO 3");
    EXPECT_FALSE (rig.manager.isModified());

    b.macroNames[2].setText ("Cutoff", juce::sendNotificationSync);
    // The name is a property of the sound's state, which is why it travels with presets and why
    // changing it marks the sound as modified.
    EXPECT_EQ (rig.processor.apvts.state.getProperty ("macroName3").toString(), "Cutoff");
    EXPECT_TRUE (rig.manager.isModified());

    // The file is written while the name is set, so it holds "Cutoff". Removing the property
    // afterwards shows that the name really comes back from the file.
    const auto file = rig.write ("User/Named.tavrin", { "Named" });
    rig.processor.apvts.state.removeProperty ("macroName3", nullptr);
    b.updateInfoPanel();
    EXPECT_EQ (b.macroNames[2].getText(), "MACRO 3");
    ASSERT_TRUE (rig.manager.loadPreset (file));
    b.updateInfoPanel();
    EXPECT_EQ (b.macroNames[2].getText(), "Cutoff") << "restored with the preset";

    b.macroNames[2].setText ("", juce::sendNotificationSync);
    b.updateInfoPanel();
    // An empty name counts as no name, so the default is shown again.
    EXPECT_EQ (b.macroNames[2].getText(), "MACRO 3");
}

//==============================================================================
TEST (PresetBrowser, LaysOutItsColumnsAndNeverGoesNegative)
{
    BrowserRig rig ("layout");
    auto& b = rig.open (1580, 700);

    // The side columns take 240 and 250 px and the gaps 8 px each; the middle gets the rest, 1580
    // - 240 - 250 - 16 = 1074.
    EXPECT_EQ (b.leftColumn, juce::Rectangle<int> (0, 0, 240, 700));
    EXPECT_EQ (b.middleColumn, juce::Rectangle<int> (248, 0, 1074, 700));
    EXPECT_EQ (b.rightColumn, juce::Rectangle<int> (1330, 0, 250, 700));
    // The contents of the left column are inset by 8 px: 240 - 16 = 224. The list ends where the
    // filter buttons begin, at 350.
    EXPECT_EQ (b.folderList.getBounds(), juce::Rectangle<int> (8, 8, 224, 342));
    EXPECT_EQ (b.categoriesButton.getBounds(), juce::Rectangle<int> (8, 350, 80, 24));
    EXPECT_EQ (b.tagsButton.getBounds(), juce::Rectangle<int> (90, 350, 44, 24));
    EXPECT_EQ (b.ratingFilter.getBounds(), juce::Rectangle<int> (138, 350, 94, 24));
    EXPECT_EQ (b.chipArea.getBounds(), juce::Rectangle<int> (8, 380, 224, 312));
    EXPECT_EQ (b.optionsButton.getBounds(), juce::Rectangle<int> (1280, 8, 34, 26));
    // The search field fills the row up to 4 px before the options button: 256 + 1020 + 4 = 1280.
    EXPECT_EQ (b.searchField.getBounds(), juce::Rectangle<int> (256, 8, 1020, 26));
    EXPECT_EQ (b.macroStrip, juce::Rectangle<int> (256, 606, 1058, 86));
    // The table lies between the search row and the macro strip with 6 px to spare on both sides:
    // 34 + 6 = 40 and 606 - 6 = 600.
    EXPECT_EQ (b.table.getBounds(), juce::Rectangle<int> (256, 40, 1058, 560));
    EXPECT_EQ (b.macroKnobs[1]->getBounds(), juce::Rectangle<int> (256 + 132, 622, 132, 54));
    EXPECT_EQ (b.macroNames[1].getBounds(), juce::Rectangle<int> (256 + 132, 676, 132, 16));

    // The fields share one left edge and width, inset by 10 px in the right column (1330 + 10, 250
    // - 20), so only their y differs.
    const std::pair<juce::Component*, int> fields[] = { { &b.nameField, 28 }, { &b.authorField, 76 }, { &b.categoryBox, 124 },
                                                        { &b.descriptionField, 172 }, { &b.notesField, 244 }, { &b.tagsField, 338 } };
    for (const auto& [field, y] : fields)
    {
        EXPECT_EQ (field->getY(), y);
        EXPECT_EQ (field->getX(), 1340);
        EXPECT_EQ (field->getWidth(), 230);
    }
    // Two buttons of 112 px with a gap of 6 fill the 230 px of the fields above.
    EXPECT_EQ (b.saveButton.getBounds(), juce::Rectangle<int> (1340, 368, 112, 28));
    EXPECT_EQ (b.saveAsNewButton.getBounds(), juce::Rectangle<int> (1458, 368, 112, 28));

    // Chips flow left to right and wrap 23 px lower.
    ASSERT_EQ (b.chips.size(), 32u);
    EXPECT_EQ (b.chips[0]->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (b.chips[1]->getX(), b.chips[0]->getRight() + 3);
    auto wrapped = false;
    // A chip that lies lower than the one before it starts a new row and must be back at x 0. The
    // flag makes sure that at least one wrap was really checked.
    for (size_t i = 1; i < b.chips.size(); ++i)
        if (b.chips[i]->getY() > b.chips[i - 1]->getY())
        {
            EXPECT_EQ (b.chips[i]->getX(), 0);
            EXPECT_EQ (b.chips[i]->getY(), b.chips[i - 1]->getY() + 23);
            wrapped = true;
        }
    EXPECT_TRUE (wrapped);

    // The side columns and gaps alone need 506 px, so all these widths are too small for them; at
    // 500 the middle column would come out at -6 if it were not held at zero.
    for (const auto size : { juce::Point<int> (300, 100), juce::Point<int> (5, 5), juce::Point<int> (0, 0), juce::Point<int> (500, 40) })
    {
        b.setSize (size.x, size.y);
        for (auto* child : b.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }
        GuiTest::paintToImage (b);
    }
}

TEST (PresetBrowser, PaintsEmptyTextAndThemeRows)
{
    for (const auto theme : { 0, 3 })
    {
        BrowserRig rig ("paint" + juce::String (theme), theme);
        auto& b = rig.open (1200, 600);
        const auto image = GuiTest::paintToImage (b);
        auto bright = 0;
        const auto t = b.table.getBounds();
        // With no presets the table shows a text instead of rows. The bright pixels are counted in
        // a band of 200 x 16 around the table's centre line, so the exact glyphs do not matter.
        for (int y = t.getY() + 30; y < t.getY() + 46; ++y)
            for (int x = t.getCentreX() - 100; x < t.getCentreX() + 100; ++x)
                bright += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        EXPECT_GT (bright, 20) << "the empty text, theme " << theme;

        // Row backgrounds: the current row of theme 3 fades from the accent at x 0.
        rig.add ("User/Row");
        rig.manager.rescan();
        // Loading makes row 0 the current preset, which is what the background shows.
        ASSERT_TRUE (rig.manager.loadPreset (rig.manager.getPresets()[0].file));
        b.refreshList();
        juce::Image row (juce::Image::ARGB, 400, 24, true);
        {
            juce::Graphics g (row);
            // The fills are translucent, so they need a known ground; over black the green value
            // is the fill's green times its alpha.
            g.fillAll (juce::Colours::black);
            // The last argument says that the row is not selected, so the highlight comes from
            // being the current preset alone.
            b.paintRowBackground (g, 0, 400, 24, false);
        }
        // The three samples lie on the bar at the left edge, just right of it, and far along the
        // row.
        const auto bar = row.getPixelAt (0, 10), start = row.getPixelAt (4, 10), late = row.getPixelAt (300, 10);
        if (theme == 3)
        {
            EXPECT_GT (bar.getGreen(), 190) << "the 0.9 accent bar";
            EXPECT_GT (start.getGreen(), late.getGreen() + 30) << "gradient";
            EXPECT_LT (row.getPixelAt (100, 23).getGreen(), row.getPixelAt (100, 10).getGreen()) << "the dark bottom line";
        }
        else
        {
            EXPECT_EQ (start.getGreen(), late.getGreen()) << "one flat fill";
            // Green 0xe3 is 227, and 227 x 46 / 255 is 40.9, so 41 is expected with 2 to spare.
            EXPECT_NEAR (start.getGreen(), juce::roundToInt (0xe3 * 46 / 255.0), 2);
        }
    }
}

//==============================================================================
TEST (PresetBrowser, EditorBrowseModeLoadsAClickedRowAndTheBlockTakesThePreview)
{
    EditorFixture fixture ("browser-e2e");
    PresetInfo info { "Played" };
    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
    // The preset is on disk before the editor opens, so the browser finds exactly one row.
    ASSERT_TRUE (writePresetFile (getPresetsRoot().getChildFile ("User/Played.tavrin"), state, info));
    // The processor has to be prepared before processBlock runs further down.
    fixture.processor.prepareToPlay (ProcessorRender::rate, ProcessorRender::blockSize);

    auto& editor = fixture.open();
    editor.toggleBrowser();
    auto& browser = editor.presetBrowser;
    ASSERT_TRUE (browser.isVisible());
    ASSERT_EQ (browser.visibleRows.size(), 1u);

    auto& header = browser.table.getHeader();
    const auto left = header.getColumnPosition (header.getIndexOfColumnId (1, true)).getX();
    // 10 px into the first column lies on the play icon, so this click loads the preset and asks
    // for its preview as well.
    const juce::Point<float> at ((float) left + 10.0f, 12.0f);
    browser.cellClicked (0, 1, GuiTest::mouse (browser, at, at));
    EXPECT_EQ (PresetManager::of (fixture.processor).getCurrentInfo().name, "Played");
    EXPECT_EQ (PreviewPlayerAccess::auditionRequest (fixture.processor.getPreviewPlayer()).load(), 0);

    juce::AudioBuffer<float> block (2, ProcessorRender::blockSize);
    juce::MidiBuffer midi;
    fixture.processor.processBlock (block, midi);
    // The click only leaves a request; the audio block takes it and resets it to -1, so the
    // preview starts once.
    EXPECT_EQ (PreviewPlayerAccess::auditionRequest (fixture.processor.getPreviewPlayer()).load(), -1);
    auto sounding = false;
    // The preview is heard through the synth's own voices, so the test looks for an active voice
    // on note 60.
    for (int i = 0; i < fixture.processor.getSynth().getNumVoices(); ++i)
        if (auto* v = fixture.processor.getSynth().getVoice (i); v->isVoiceActive() && v->getCurrentlyPlayingNote() == 60)
            sounding = true;
    EXPECT_TRUE (sounding);

    // The editor hands out the browser's rows, and the bar's previous and next buttons step
    // through them.
    EXPECT_EQ (editor.visiblePresets(), browser.visibleRows);
    editor.toggleBrowser();
    EXPECT_FALSE (browser.isVisible());
    // The editor goes first, while the processor it shows is still prepared.
    fixture.close();
    fixture.processor.releaseResources();
}

TEST (PresetBrowser, TheBarStepsThroughTheTablesOrder)
{
    EditorFixture fixture ("browser-steps");
    auto state = fixture.processor.apvts.copyState();
    stripUiProperties (state);
    for (const auto* name : { "Apple", "Banana", "Cherry" })
        ASSERT_TRUE (writePresetFile (getPresetsRoot().getChildFile ("User/" + juce::String (name) + ".tavrin"), state, { name }));

    auto& editor = fixture.open();
    editor.toggleBrowser();
    auto& browser = editor.presetBrowser;
    // The sort is reversed, so the table's order differs from the alphabetical one and the bar
    // must follow the table.
    browser.table.getHeader().setSortColumnId (PresetListFilter::nameColumn, false);
    pump();
    EXPECT_FALSE (browser.sortForwards) << "the header's sort reaches the list";
    auto& manager = PresetManager::of (fixture.processor);
    ASSERT_EQ (manager.getPresets()[(size_t) browser.visibleRows[0]].name, "Cherry");

    juce::StringArray loaded;
    for (int i = 0; i < 3; ++i)
    {
        editor.presetBar.nextButton.triggerClick();
        pump();
        loaded.add (manager.getCurrentInfo().name);
    }
    // With nothing loaded the first click takes the top row, Cherry, and the next two go down the
    // table.
    EXPECT_EQ (loaded, juce::StringArray ({ "Cherry", "Banana", "Apple" })) << loaded.joinIntoString (",").toStdString();

    browser.searchField.setText ("an", juce::sendNotification);
    pump();
    // The bar's list must shrink together with the table when a search is typed.
    EXPECT_EQ (editor.visiblePresets(), browser.visibleRows);
    EXPECT_EQ (browser.visibleRows.size(), 1u) << "Banana";
    fixture.close();
}

TEST (PresetBrowser, TheListFillsWhileTheFactorySetIsWritten)
{
    // A factory set of twelve presets, slowly, the last six in a folder of their own.
    struct Pass final : FactoryPass
    {
        explicit Pass (const juce::File& f) : folder (f) {}
        // Returning false ends the pass, either because all twelve are done or because a file
        // could not be written.
        bool writeNext() override
        {
            if (next >= 12)
                return false;
            const auto name = "Slow " + juce::String (next);
            // Twelve pauses of 25 ms stretch the pass to at least 300 ms, long enough for the test
            // to look at it halfway.
            juce::Thread::sleep (25);
            const auto file = folder.getChildFile (next < 6 ? "Bass" : "Pads").getChildFile (name + ".tavrin");
            ++next;
            return writePresetFile (file, juce::ValueTree ("PARAMS"), { name });
        }
        bool allWritten() const override { return true; }
        juce::File folder;
        int next = 0;
    };

    BrowserRig rig ("factory-filling");
    // The pass is made on demand for the folder it is given, and it has to be set before the
    // browser opens and starts the writing.
    FactoryPresetUpkeep::of (rig.manager).setFactoryPass ([] (const juce::File& folder) { return std::make_unique<Pass> (folder); });
    auto& b = rig.open();
    b.refreshAll();
    const auto first = (int) b.visibleRows.size();
    EXPECT_LT (first, 6) << "the browser shows what is written so far";
    // A negative index means that there is no such row. The Pads folder first appears with the
    // seventh preset.
    EXPECT_LT (PresetListFilter::findFolderRow (b.folderRows, "Factory/Pads"), 0);

    // Rows and folders follow the files as they appear, without reopening the browser.
    std::vector<int> seen { first };
    // A pump takes about 20 ms, so the loop gives up after roughly ten seconds if the writing does
    // not finish.
    for (int i = 0; i < 500 && rig.manager.isWritingFactoryPresets(); ++i)
    {
        pump();
        if ((int) b.visibleRows.size() != seen.back())
            seen.push_back ((int) b.visibleRows.size());
    }
    // The last files may appear after the loop's final frame, so one more is run before the end
    // state is checked.
    pump();
    EXPECT_FALSE (rig.manager.isWritingFactoryPresets());
    EXPECT_EQ (b.visibleRows.size(), 12u);
    // The first size is already in the list, so two entries mean that the rows changed at least
    // once while the test watched.
    EXPECT_GE (seen.size(), 2u) << "the list grew while the set was written";
    EXPECT_GE (PresetListFilter::findFolderRow (b.folderRows, "Factory/Pads"), 0);
    EXPECT_EQ (getFactoryPresetsFolder().getChildFile (".version").loadFileAsString(), "4");
}

} // namespace presetBrowserTest
