// The oscillator panel's content paths: the Spectral source menu, the load menus, the arrows,
// factory loading with each entry's settings, and what a failure leaves behind.

#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscContentTestSupport.h"

#include "content/SampleToWavetable.h"
#include "engine/tables/WavetableNames.h"
#include "support/GuiTestSupport.h"
#include "support/MessageThreadBudget.h"
#include "ui/pages/osc/OscLoadMenu.h"

#include <gtest/gtest.h>

namespace oscPanelContentTest
{

using namespace OscContentTest;
using OscContentTest::itemWithId;

namespace
{
// Fixture for the tests that work on one panel. The tests set osc1 parameters, open a menu or step
// with the arrows, then answer the caught menu with choose and read the outcome from processor,
// panel and errors. The errors list grows through a whole test, so a later check on its size also
// covers every step before it.
struct OscContentTest : ContentFixture
{
    OscContentTest() : ContentFixture (::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    /** OSC A as a Spectral oscillator with the source menu caught. */
    juce::PopupMenu spectralSourceMenu()
    {
        // The type is set before the panel is made or clicked, because the label's click opens the
        // source menu only for type 4; the other types get a load menu.
        setParameter ("osc1Type", 4);
        // An existing panel is used again, so references a test already holds to it stay valid
        // across several calls.
        auto& p = panel != nullptr ? *panel : makePanel();
        // Cleared first, so the menu returned below comes from this click and not from an earlier
        // one.
        MenuCatcher::caught().reset();
        p.clickListener.onClick();
        return caughtMenu();
    }

    // A missing item records a failure here and returns false. An EXPECT_FALSE around this call
    // therefore cannot pass just because the item has gone from the menu.
    bool enabled (const juce::PopupMenu& menu, const juce::String& text)
    {
        const auto* item = findItem (menu, text);
        EXPECT_NE (item, nullptr) << text;
        return item != nullptr && item->isEnabled;
    }
};
} // namespace

TEST_F (OscContentTest, SpectralSourceMenuLayoutAndEnableRules)
{
    auto menu = spectralSourceMenu();
    EXPECT_EQ (menuTexts (menu), (juce::StringArray { "Factory", "Factory Non-Tonal", "-", "Wavetables", "-", "Show Sample in folder",
                                                      "Reload Sample", "Load Sample...", "Import PNG...", "Switch to Wavetable" }));

    // The factory split on the folder "Texture", ids by library position.
    const auto entries = FactorySamples::entriesOfType (4);
    // Counts how many entries land on each side. The ids are not renumbered per submenu: entry 0
    // has id 1 and entry 7 has id 8, whichever side holds it.
    int tonal = 0, texture = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto* sub = findItem (menu, entries[i].folder == "Texture" ? "Factory Non-Tonal" : "Factory")->subMenu.get();
        ASSERT_NE (sub, nullptr);
        const auto* item = itemWithId (*sub, (int) i + 1);
        ASSERT_NE (item, nullptr) << entries[i].name;
        EXPECT_EQ (item->text, entries[i].name);
        (entries[i].folder == "Texture" ? texture : tonal)++;
    }
    // Both sides must have entries, or the loop above would have checked only one half of the
    // split.
    EXPECT_GT (tonal, 0);
    EXPECT_GT (texture, 0);

    // Table k has id 500 + k, so the ids start at 500 for table 0.
    const auto* tables = findItem (menu, "Wavetables")->subMenu.get();
    const auto tableNames = wavetableChoiceNames();
    for (int k = 0; k < numFactoryWavetables; ++k)
        EXPECT_EQ (itemWithId (*tables, 500 + k)->text, tableNames[k]);
    // Id 546 would be table 46. Its absence caps the submenu at tables 0 to 45.
    EXPECT_EQ (itemWithId (*tables, 546), nullptr);
    // The eight methods have ids 800 to 807 in the order of tableConversionMethodNames, so method
    // 7 is chosen with 807.
    const auto* methods = findItem (menu, "Switch to Wavetable")->subMenu.get();
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ (itemWithId (*methods, 800 + j)->text, tableConversionMethodNames()[j]);

    for (const auto& [text, id] : { std::pair { "Show Sample in folder", 900 }, { "Reload Sample", 901 }, { "Load Sample...", 902 },
                                    { "Import PNG...", 903 } })
        EXPECT_EQ (findItem (menu, text)->itemID, id) << text;

    // No sample.
    for (const auto* text : { "Factory", "Factory Non-Tonal", "Wavetables", "Load Sample...", "Import PNG..." })
        EXPECT_TRUE (enabled (menu, text)) << text;
    // These three act on a loaded sample, so they stay visible but disabled while the oscillator
    // has none.
    for (const auto* text : { "Show Sample in folder", "Reload Sample", "Switch to Wavetable" })
        EXPECT_FALSE (enabled (menu, text)) << text;

    // A sample named like a factory entry of the non-tonal side: ticked there.
    const auto file = contentFile ("mine/Bell Spectrum.wav");
    writeSaw (file, 110.0, 0.5);
    // The loader returns its error text, and an empty string means success. It is called on the
    // processor directly, so the menu has to be built again below to show the new state.
    ASSERT_EQ (processor->oscillatorContent().loadOscillatorFile (0, file), "");
    menu = spectralSourceMenu();
    for (const auto* text : { "Show Sample in folder", "Reload Sample", "Switch to Wavetable" })
        EXPECT_TRUE (enabled (menu, text)) << text;
    // The iterator also walks the submenus, so a stray tick at any depth raises the count. The
    // match is by name alone: the loaded file lies in the folder "mine", not in the factory
    // library.
    int ticked = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
        {
            ++ticked;
            EXPECT_EQ (it.getItem().text, "Bell Spectrum");
        }
    EXPECT_EQ (ticked, 1);
    // Checked with ASSERT before the next line dereferences the same item.
    ASSERT_NE (findItem (*findItem (menu, "Factory Non-Tonal")->subMenu, "Bell Spectrum"), nullptr);
    EXPECT_TRUE (findItem (*findItem (menu, "Factory Non-Tonal")->subMenu, "Bell Spectrum")->isTicked);

    // Its file deleted: the file actions go, the conversion stays.
    ASSERT_TRUE (file.deleteFile());
    // The menu looks for the file each time it is built. The sample itself is still held by the
    // processor, which is why the conversion stays available without the file.
    menu = spectralSourceMenu();
    EXPECT_FALSE (enabled (menu, "Show Sample in folder"));
    EXPECT_FALSE (enabled (menu, "Reload Sample"));
    EXPECT_TRUE (enabled (menu, "Switch to Wavetable"));
}

TEST_F (OscContentTest, OtherTypesLabelOpensTheLoadMenu)
{
    // One panel serves all three types, so the click has to read the type as it is at that moment
    // and not as it was when the panel was made.
    auto& osc = makePanel();
    for (const auto& [type, ownItem] : { std::pair { 1, "Load your own (WAV / AIFF / FLAC)..." },
                                         { 2, "Load your own (SFZ / WAV)..." },
                                         { 3, "Load your own (WAV / AIFF / FLAC)..." } })
    {
        setParameter ("osc1Type", (float) type);
        // Without this, types 1 and 3, which share the same item text, could pass on a menu left
        // from an earlier round.
        MenuCatcher::caught().reset();
        osc.clickListener.onClick();
        EXPECT_NE (findItem (caughtMenu(), ownItem), nullptr) << type;
    }
}

TEST_F (OscContentTest, SourceMenuActions)
{
    // Catches the commands that open folders. It has to exist before the first choose (900) so
    // that the command lands in its list.
    LauncherCatcher launcher;
    auto& osc = makePanel();
    const auto file = contentFile ("mine/saw.wav");
    writeSaw (file, 110.0, 1.0);

    // Without a sample the conversion reports the loader's text and changes nothing.
    spectralSourceMenu();
    choose (807);
    // This entry stays in errors for the rest of the test, so the later check for a size of 1
    // means that nothing after it failed.
    EXPECT_EQ (errors, juce::StringArray { "This oscillator has no sample to turn into a wavetable." });
    EXPECT_EQ (juce::roundToInt (value ("osc1Type")), 4);

    ASSERT_EQ (processor->oscillatorContent().loadOscillatorFile (0, file), "");
    spectralSourceMenu();
    choose (900);
    // ASSERT, because the next line indexes the list.
    ASSERT_EQ (launcher.commands.size(), 1u);
    // The folder that holds the sample is opened, not the sample file itself.
    EXPECT_EQ (launcher.commands[0], (juce::StringArray { "xdg-open", file.getParentDirectory().getFullPathName() }));

    // Reload reads the file as it is now.
    writeSaw (file, 220.0, 0.25);
    // Answers the menu caught before the file was rewritten. Reload goes by the path and reads the
    // file only when it is chosen.
    choose (901);
    ASSERT_NE (processor->oscillatorContent().getSample (0), nullptr);
    // The new saw is a quarter as long as the first, and the limit lies between the two. At 44.1
    // kHz, for example, one second is 44100 samples and 0.25 s is 11025.
    EXPECT_LT (processor->oscillatorContent().getSample (0)->left.size(), (size_t) 20000);

    // 807 - 800 gives method 7, the FFT with frames of 2048. On success the oscillator also
    // changes from type 4 to type 0, so the result is what plays.
    choose (807);
    EXPECT_EQ (errors.size(), 1);
    EXPECT_EQ (processor->oscillatorContent().getTableName (0), "saw (FFT 2048)");
    EXPECT_EQ (juce::roundToInt (value ("osc1Type")), 0);
    EXPECT_TRUE (osc.tableBox.isVisible()); // refreshed for the new type

    // A menu answered after the panel has gone does nothing.
    spectralSourceMenu();
    // Copied out, because the panel is destroyed before the handler runs. The handler must notice
    // that the panel has gone before it touches it, and the launcher's count stays at 1.
    auto handler = MenuCatcher::caught()->handleResult;
    panel.reset();
    handler (900);
    EXPECT_EQ (launcher.commands.size(), 1u);
}

// Choosing a factory wavetable in the source menu writes it out as a sample file and loads that
// file, so the oscillator ends with a sample whose path lies under "Spectral/From Wavetables".
TEST_F (OscContentTest, SpectralTableFromAFactoryWavetable)
{
    spectralSourceMenu();
    // Table index 3 in the numbering that starts at 500.
    choose (500 + 3);
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
    ASSERT_NE (processor->oscillatorContent().getSample (0), nullptr);
    EXPECT_TRUE (juce::File (processor->oscillatorContent().getSample (0)->path).isAChildOf (contentFile ("Spectral/From Wavetables")));
    EXPECT_EQ (panel->sourceLabel.getText(), processor->oscillatorContent().getSample (0)->name);
}

// Needs no panel or processor: the menu is built from a list of entries and the name to tick. The
// "Non-Tonal/" prefix picks the group, and each further part of the folder becomes one submenu
// level.
TEST (OscLoadMenuTest, FoldersNestUnderFactoryAndNonTonalGroups)
{
    // All entries are of type 1 and have no settings, as only the name, the folder and the
    // position matter here.
    const auto entry = [] (const char* name, const char* folder) { return FactorySamples::Entry { name, folder, 1, {} }; };
    const std::vector<FactorySamples::Entry> entries { entry ("Kick A", "Non-Tonal/Digital Drums/Kicks"), entry ("Pad", "Synth"),
                                                       entry ("Loop", "Non-Tonal/Digital Loops/Drum Loops"),
                                                       entry ("Kick B", "Non-Tonal/Digital Drums/Kicks"),
                                                       entry ("Snare", "Non-Tonal/Digital Drums/Snares"), entry ("Ah", "Voices") };
    const auto menu = OscLoadMenu::forSamples (entries, "Kick B");
    EXPECT_EQ (menuTexts (menu), (juce::StringArray { "Factory", "Factory Non-Tonal", "-", "Load your own (WAV / AIFF / FLAC)...",
                                                      "Open Samples Folder" }));
    EXPECT_EQ (findItem (menu, "Load your own (WAV / AIFF / FLAC)...")->itemID, 1000);
    EXPECT_EQ (findItem (menu, "Open Samples Folder")->itemID, 1001);

    const auto& factory = *findItem (menu, "Factory")->subMenu;
    EXPECT_EQ (menuTexts (factory), (juce::StringArray { "Synth", "Voices" }));
    // "Ah" is sixth in the list, so its id is 6 even though it is the only entry in its submenu.
    EXPECT_EQ (itemWithId (*findItem (factory, "Voices")->subMenu, 6)->text, "Ah");

    const auto& nonTonal = *findItem (menu, "Factory Non-Tonal")->subMenu;
    EXPECT_EQ (menuTexts (nonTonal), (juce::StringArray { "Digital Drums", "Digital Loops" }));
    const auto& drums = *findItem (nonTonal, "Digital Drums")->subMenu;
    EXPECT_EQ (menuTexts (drums), (juce::StringArray { "Kicks", "Snares" }));
    // The two kicks stand at positions 0 and 3 with other folders between them. They still share
    // one submenu and keep the ids 1 and 4 from the full list.
    const auto& kicks = *findItem (drums, "Kicks")->subMenu;
    EXPECT_EQ (menuTexts (kicks), (juce::StringArray { "Kick A", "Kick B" }));
    EXPECT_EQ (findItem (kicks, "Kick A")->itemID, 1);
    EXPECT_EQ (findItem (kicks, "Kick B")->itemID, 4);
    EXPECT_FALSE (findItem (kicks, "Kick A")->isTicked);
    EXPECT_TRUE (findItem (kicks, "Kick B")->isTicked);

    // Only tonal folders: no non-tonal item. Nothing at all: "Factory" disabled.
    EXPECT_EQ (findItem (OscLoadMenu::forSamples ({ entry ("Pad", "Synth") }, ""), "Factory Non-Tonal"), nullptr);
    EXPECT_FALSE (findItem (OscLoadMenu::forSamples ({}, ""), "Factory")->isEnabled);

    // Multisamples come as plain names, so there is one flat "Factory" submenu and no non-tonal
    // group. The ids follow the same rule: "Strings" at position 1 has id 2.
    const auto multi = OscLoadMenu::forMultisamples ({ "Keys", "Strings" }, "Strings");
    EXPECT_EQ (menuTexts (multi), (juce::StringArray { "Factory", "-", "Load your own (SFZ / WAV)...", "Open Multisamples Folder" }));
    EXPECT_EQ (findItem (multi, "Load your own (SFZ / WAV)...")->itemID, 1000);
    EXPECT_EQ (findItem (multi, "Open Multisamples Folder")->itemID, 1001);
    EXPECT_FALSE (findItem (*findItem (multi, "Factory")->subMenu, "Keys")->isTicked);
    EXPECT_TRUE (findItem (*findItem (multi, "Factory")->subMenu, "Strings")->isTicked);
    EXPECT_EQ (findItem (*findItem (multi, "Factory")->subMenu, "Strings")->itemID, 2);
}

TEST_F (OscContentTest, LoadMenusLoadFactoryContentAndOpenFolders)
{
    // With the library already in place, a chosen entry loads within the call. Otherwise it would
    // have to wait for a render on the worker.
    installTinyFactoryContent();
    LauncherCatcher launcher;
    auto& osc = makePanel();

    // A factory sample of the non-tonal library, by its id in the menu.
    setParameter ("osc1Type", 1);
    osc.loadClicked();
    const auto entries = FactorySamples::entriesOfType (1);
    const auto kick = std::find_if (entries.begin(), entries.end(), [] (const auto& e) { return e.folder.startsWith ("Non-Tonal/"); });
    // Checked before kick is dereferenced, since a list without a non-tonal folder would give the
    // end iterator.
    ASSERT_NE (kick, entries.end());
    // Menu ids start at 1, so the entry's position plus one is its id.
    const auto kickId = (int) std::distance (entries.begin(), kick) + 1;
    EXPECT_NE (itemWithId (*findItem (caughtMenu(), "Factory Non-Tonal")->subMenu, kickId), nullptr);
    choose (kickId);
    EXPECT_EQ (sampleName(), kick->name);
    EXPECT_EQ (osc.sourceLabel.getText(), kick->name);
    choose (1001);
    // Ids from 1 to the list's size load entries, and the one after must be refused before it is
    // used as an index. The sample loaded earlier stays.
    choose ((int) entries.size() + 1); // past the list: nothing
    EXPECT_EQ (sampleName(), kick->name);

    // The multisamples: the second instrument, then the folder.
    setParameter ("osc1Type", 2);
    osc.loadClicked();
    const auto names = FactoryMultisamples::names();
    // Id 2 is position 1, hence names[1] below.
    choose (2);
    ASSERT_NE (processor->oscillatorContent().getMulti (0), nullptr);
    EXPECT_EQ (processor->oscillatorContent().getMulti (0)->name, names[1]);
    EXPECT_EQ (osc.sourceLabel.getText(), names[1]);
    choose (1001);

    ASSERT_EQ (launcher.commands.size(), 2u);
    // The first element of a command is the program and the second is the folder. The order shows
    // that each menu opened the folder of its own type.
    EXPECT_EQ (launcher.commands[0][1], FactorySamples::folder().getFullPathName());
    EXPECT_EQ (launcher.commands[1][1], FactoryMultisamples::folder().getFullPathName());
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
}

TEST_F (OscContentTest, ArrowsStepTheFactoryListAndWrap)
{
    installTinyFactoryContent();
    auto& osc = makePanel();
    setParameter ("osc1Type", 3);
    const auto entries = FactorySamples::entriesOfType (3);
    // With three entries the second differs from both ends, so a step to it cannot be mistaken for
    // a wrap.
    ASSERT_GE (entries.size(), 3u);
    const auto& first = entries.front().name;
    const auto& last = entries.back().name;

    struct Step
    {
        int direction;
        juce::String expected;
    };
    // From no sample (an unlisted name): back to the last, then on around both ends.
    for (const auto& step : { Step { -1, last }, Step { 1, first }, Step { 1, entries[1].name }, Step { -1, first }, Step { -1, last } })
    {
        (step.direction > 0 ? osc.soundNext : osc.soundPrev).triggerClick();
        // triggerClick only posts a message, so the click has not happened until the message loop
        // has run.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (sampleName(), step.expected);
    }

    // A sample of the user's own is not listed: forward gives the first.
    const auto own = contentFile ("mine/own.wav");
    writeSaw (own, 110.0, 0.1);
    ASSERT_EQ (processor->oscillatorContent().loadOscillatorFile (0, own), "");
    // Called directly, with no button between, so the result is there on return and no messages
    // need to run.
    osc.stepContent (1);
    EXPECT_EQ (sampleName(), first);

    // Multisamples step by instrument name.
    setParameter ("osc1Type", 2);
    const auto names = FactoryMultisamples::names();
    // No multisample is loaded yet, so stepping back starts from an unlisted name and gives the
    // last one, as with the samples. The step forward then wraps to the first.
    osc.stepContent (-1);
    EXPECT_EQ (processor->oscillatorContent().getMulti (0)->name, names[names.size() - 1]);
    osc.stepContent (1);
    EXPECT_EQ (processor->oscillatorContent().getMulti (0)->name, names[0]);
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
}

TEST_F (OscContentTest, WavetableArrowsSkipWhatCannotBeSelected)
{
    auto& osc = makePanel();
    // A heading and a disabled item are put at the end of the box's own menu, just where a wrap
    // from the last table would meet them.
    auto* menuRoot = osc.tableBox.getRootMenu();
    menuRoot->addSectionHeader ("Heading");
    menuRoot->addItem (900, "Disabled", false);
    const auto ids = osc.tableBox.selectableIds();
    ASSERT_EQ (std::find (ids.begin(), ids.end(), 900), ids.end());

    // Starts on the last selectable item, so the first step forward has to wrap. The synchronous
    // notification delivers the change before that step is made.
    osc.tableBox.setSelectedId (ids.back(), juce::sendNotificationSync);
    osc.stepContent (1);
    EXPECT_EQ (osc.tableBox.getSelectedId(), ids.front());
    osc.stepContent (-1);
    EXPECT_EQ (osc.tableBox.getSelectedId(), ids.back());
    osc.stepContent (-1);
    EXPECT_EQ (osc.tableBox.getSelectedId(), ids[ids.size() - 2]);
    // Box ids start at 1 and the parameter counts from 0, so the item with id 5 stores the value
    // 4.
    EXPECT_EQ (juce::roundToInt (value ("osc1Table")), ids[ids.size() - 2] - 1);
}

TEST_F (OscContentTest, FactoryEntryAppliesItsSettingsOnlyAfterAGoodLoad)
{
    auto& osc = makePanel();
    setParameter ("osc1Type", 1);
    // Records the parameter events from here on, after the type has been set, so that change is
    // not counted.
    GuiTest::ParameterRecorder recorder (*processor);

    // The settings cover a value above the range, a key with no parameter and a key given twice.
    // Keys lack the "osc1" prefix, which is added when they are applied.
    const FactorySamples::Entry entry { "Custom", "Non-Tonal/Test/Custom", 1,
                                        { { "SmpLoopMode", 9.0f }, { "NoSuchParameter", 1.0f }, { "Level", 0.25f }, { "Level", 0.5f } } };

    // The file is missing: the loader's text, no parameter touched, the label left alone.
    osc.sourceLabel.setText ("before", juce::dontSendNotification);
    osc.loadSampleEntry (entry);
    // The file at the entry's path has not been written yet. The load comes before the settings,
    // which is why a failure leaves the parameters alone.
    EXPECT_EQ (errors, juce::StringArray { "File not found: " + FactorySamples::fileFor (entry).getFullPathName() });
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (osc.sourceLabel.getText(), "before");

    writeSaw (FactorySamples::fileFor (entry), 110.0, 0.1);
    osc.loadSampleEntry (entry);
    // Still the one error from the missing file: the unknown key is passed over without a report.
    EXPECT_EQ (errors.size(), 1);
    EXPECT_EQ (osc.sourceLabel.getText(), "Custom");
    EXPECT_EQ (juce::roundToInt (value ("osc1SmpLoopMode")), 4); // snapped to the last mode
    auto* level = processor->apvts.getParameter ("osc1Level");
    // The recorder holds values from 0 to 1, so the expected levels are snapped to the parameter's
    // range and converted in the same way.
    const auto normalised = [level] (float v) { return level->convertTo0to1 (level->getNormalisableRange().snapToLegalValue (v)); };
    // Both values arrive in list order, so the last one given for a key is the one that remains.
    EXPECT_EQ (recorder.valuesOf ("osc1Level"), (std::vector<float> { normalised (0.25f), normalised (0.5f) }));
    EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureBegin), 0);

    // A real entry: every setting lands; an index past the list does nothing, not even install.
    recorder.clear();
    // Both ends are tried, one index far past the list and one negative.
    osc.loadFactoryEntry (1, 100000);
    osc.loadFactoryEntry (2, -1);
    EXPECT_TRUE (recorder.events.empty());
    // An install leaves a .version file in the library's folder, so its absence shows that the
    // index was checked before any install began.
    EXPECT_FALSE (FactorySamples::folder().getChildFile (".version").exists());
    EXPECT_FALSE (FactoryMultisamples::folder().getChildFile (".version").exists());

    installTinyFactoryContent();
    const auto glass = FactorySamples::entriesOfType (3).front();
    ASSERT_FALSE (glass.settings.empty());
    setParameter ("osc1Type", 3);
    osc.loadFactoryEntry (3, 0);
    EXPECT_EQ (sampleName(), glass.name);
    for (const auto& setting : glass.settings)
    {
        auto* p = processor->apvts.getParameter ("osc1" + juce::String (setting.key));
        ASSERT_NE (p, nullptr) << setting.key;
        // The stored value has gone to the 0 to 1 range and back, so a small rounding error is
        // allowed.
        EXPECT_NEAR (value ("osc1" + juce::String (setting.key)), p->getNormalisableRange().snapToLegalValue (setting.value), 1.0e-4f)
            << setting.key;
    }

    // A factory file that cannot be read: reported, the old sample and settings kept.
    FactorySamples::fileFor (FactorySamples::entriesOfType (3)[1]).replaceWithText ("not audio");
    recorder.clear();
    // The library still counts as installed, so the broken file is read as it stands. Entry 0
    // stays loaded with its settings.
    osc.loadFactoryEntry (3, 1);
    EXPECT_EQ (errors.size(), 2);
    EXPECT_EQ (sampleName(), glass.name);
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (OscContentTest, AFirstFactoryRequestRendersOnAWorkerAndLoadsWhenDone)
{
    // Nothing is installed: the request returns at once, the button says so, and the sample
    // loads once the library is there.
    auto& osc = makePanel();
    setParameter ("osc1Type", 3);
    const auto entry = FactorySamples::entriesOfType (3).front();

    const auto started = juce::Time::getMillisecondCounterHiRes();
    osc.loadFactoryEntry (3, 0);
    // The limit covers only the call that starts the work, not the render itself.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, MessageThreadBudget::milliseconds) << "the message thread does not wait for the render";
    EXPECT_EQ (osc.loadButton.getButtonText(), "Installing...");
    EXPECT_NE (sampleName(), entry.name);

    // Waits at most 6000 rounds of 10 ms, about a minute, and stops as soon as the name appears.
    // The messages must run, as the finished render is handed back to the panel through them.
    for (int i = 0; i < 6000 && sampleName() != entry.name; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (sampleName(), entry.name);
    EXPECT_EQ (osc.loadButton.getButtonText(), "Load...");
    EXPECT_TRUE (FactorySamples::isInstalled());
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");

    // A panel that goes while the multisamples render stops them: no marker, nothing loaded.
    setParameter ("osc1Type", 2);
    // The multisamples are a library of their own, so the sample install above does not cover them
    // and a new render starts.
    osc.loadFactoryEntry (2, 0);
    EXPECT_EQ (osc.loadButton.getButtonText(), "Installing...");
    // Gives the worker time to get into the render, so that closing the panel interrupts real
    // work.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto closing = juce::Time::getMillisecondCounterHiRes();
    panel.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, MessageThreadBudget::milliseconds) << "the render stops without a long wait";
    // Lets any message the worker may have posted arrive. It must not reach the destroyed panel or
    // load anything.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (processor->oscillatorContent().getMulti (0), nullptr);
    EXPECT_FALSE (FactoryMultisamples::isInstalled());
}

} // namespace oscPanelContentTest
