/*
 * Tests the main preset menu in two halves: build turns the processor's present state into items,
 * compared as text lines, and handleResult carries out a chosen id without a pop-up. The tests
 * change state through the processor, the manager or files on disk, then build the menu again,
 * since a built menu does not follow later changes. Where an action opens a window, ScopedPrompts
 * supplies the queued file and records the messages, so a failure can be checked by its title and
 * text.
 */
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/MidiMapState.h"
#include "plugin/settings/TuningState.h"
#include "ui/pages/presets/LibraryMenusTestSupport.h"
#include "ui/pages/presets/MainMenu.h"

#include "support/GuiTestSupport.h"
#include "support/SettingsAccess.h"

namespace mainMenuTest
{

namespace
{
    // Goes through CharPointer_UTF8 because juce::String's plain char constructor expects ASCII,
    // and these bytes are not.
    const juce::String arrow = juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92"));
}

TEST (MainMenu, FreshInstanceListsEveryItemWithItsState)
{
    PresetRig rig ("main-fresh");
    // The bend range ids carry their value: 12 semitones is #132 and 48 is #168, a base of 120
    // plus the semitones. Standard tuning is both ticked and off, since it is already in force and
    // there is nothing to reset.
    const juce::StringArray expected {
        "Init Preset #1", "Revert to Saved #2 (off)", "---",
        "Save #3", "Save As... #4", "---",
        "Import Preset File... #5", "Import Preset Pack... #6", "Export Preset File... #7",
        "Copy Preset (clipboard) #8", "Paste Preset (clipboard) #9", "---",
        "Render OSC Warp >", "  Osc A #100", "  Osc B #101", "  Osc C #102",
        "Resample to >", "  Osc A #110", "  Osc B #111", "  Osc C #112", "---",
        "Open Tavrin Presets Folder #10", "Rescan Folders on Disk #11", "---",
        "Load MIDI Map... #12", "Save MIDI Map... #13 (off)", "Clear MIDI Map (0 CC) #14 (off)",
        "Load Tuning (.tun / .scl)... #15", "Standard Tuning (12-TET) #16 [x] (off)", "---",
        "MPE Enabled #17", "MPE Bend Range (48) >",
        "  12 semitones #132", "  24 semitones #144", "  36 semitones #156", "  48 semitones #168 [x]",
        "  60 semitones #180", "  72 semitones #192", "  96 semitones #216",
        "Note Exp.: XYZ " + arrow + " Macro 1, 2, 3 #18", "Note Exp.: YZ " + arrow + " Macro 1, 2 #19",
        "Note Exp.: Y " + arrow + " Mod Wheel #20",
    };
    EXPECT_EQ (describeMenu (MainMenu::build (rig.processor)).joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST (MainMenu, RevertFollowsTheCurrentFileOnDisk)
{
    PresetRig rig ("main-revert");
    const auto file = rig.write ("User/Keep.tavrin", { "Keep" });
    ASSERT_TRUE (rig.manager.loadPreset (file));
    EXPECT_EQ (menuLine (MainMenu::build (rig.processor), MainMenu::revertId), "Revert to Saved #2");

    // Makes the sound differ from its file, so that a cleared modified flag afterwards shows the
    // file was really loaded again.
    rig.edit();
    MainMenu::handleResult (rig.processor, MainMenu::revertId, nullptr);
    EXPECT_FALSE (rig.manager.isModified());
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), file);

    // Deleted behind the manager's back, without a rescan. The item still turns off, so build has
    // to look at the disk each time.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (menuLine (MainMenu::build (rig.processor), MainMenu::revertId), "Revert to Saved #2 (off)");

    // Chosen anyway (the menu was open while the file went): the Init sound, counted.
    const auto loads = rig.manager.loadCount.load();
    MainMenu::handleResult (rig.processor, MainMenu::revertId, nullptr);
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "Init");
    EXPECT_EQ (rig.manager.loadCount.load(), loads + 1);
}

TEST (MainMenu, MidiMapItemsCountMappedControllersAndSaveAsXml)
{
    PresetRig rig ("main-midimap");
    ScopedPrompts prompts;

    // Writes the entries for controllers 7 and 74 directly, with no MIDI learning involved; the
    // menu then counts these two.
    MidiMapStateAccess::entry (rig.processor.getMidiMapState(), 7).store (3);
    MidiMapStateAccess::entry (rig.processor.getMidiMapState(), 74).store (5);
    auto menu = MainMenu::build (rig.processor);
    EXPECT_EQ (menuLine (menu, MainMenu::saveMidiMapId), "Save MIDI Map... #13");
    EXPECT_EQ (menuLine (menu, MainMenu::clearMidiMapId), "Clear MIDI Map (2 CC) #14");

    const auto folder = getPresetsRoot().getChildFile ("MIDI Maps");
    // The chosen name ends in .txt, but the map is written as x.xml: the extension is replaced
    // rather than added, and no x.txt appears.
    prompts.chosenFiles.push_back (folder.getChildFile ("x.txt"));
    MainMenu::handleResult (rig.processor, MainMenu::saveMidiMapId, nullptr);
    ASSERT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (prompts.choosers[0].title, "Save MIDI map");
    EXPECT_EQ (prompts.choosers[0].start, folder.getChildFile ("My MIDI Map.xml"));
    EXPECT_EQ (prompts.choosers[0].mode, Prompts::ChooserMode::save);
    EXPECT_TRUE (folder.getChildFile ("x.xml").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("x.txt").exists());
    EXPECT_TRUE (prompts.messages.isEmpty()) << prompts.messages.joinIntoString ("\n");

    // Cleared before loading, so the 2 controllers counted afterwards can only have come from the
    // saved file.
    MainMenu::handleResult (rig.processor, MainMenu::clearMidiMapId, nullptr);
    EXPECT_EQ (rig.processor.getMidiMapState().countMappedControllers(), 0);

    prompts.chosenFiles.push_back (folder.getChildFile ("x.xml"));
    MainMenu::handleResult (rig.processor, MainMenu::loadMidiMapId, nullptr);
    EXPECT_EQ (rig.processor.getMidiMapState().countMappedControllers(), 2);

    // A file that is no map: the processor's text in a box titled "MIDI Map".
    const auto junk = folder.getChildFile ("junk.xml");
    junk.replaceWithText ("not xml");
    prompts.chosenFiles.push_back (junk);
    MainMenu::handleResult (rig.processor, MainMenu::loadMidiMapId, nullptr);
    ASSERT_EQ (prompts.messages.size(), 1);
    EXPECT_TRUE (prompts.messages[0].startsWith ("MIDI Map: ")) << prompts.messages[0];
}

TEST (MainMenu, TuningItemNamesTheLoadedScaleAndResets)
{
    PresetRig rig ("main-tuning");
    ScopedPrompts prompts;

    const auto scl = getPresetsRoot().getChildFile ("Tunings/Fifths.scl");
    scl.getParentDirectory().createDirectory();
    // A small Scala file: lines starting with "!" are comments, then come the description, the
    // number of notes and the notes. 701.955 is in cents because it has a decimal point, and 2/1
    // is a ratio, the octave.
    scl.replaceWithText ("! Fifths.scl\nPure fifths\n 2\n!\n 701.955\n 2/1\n");
    prompts.chosenFiles.push_back (scl);
    MainMenu::handleResult (rig.processor, MainMenu::loadTuningId, nullptr);
    EXPECT_TRUE (prompts.messages.isEmpty()) << prompts.messages.joinIntoString ("\n");
    EXPECT_EQ (prompts.choosers[0].patterns, "*.tun;*.scl");

    // The name is read back from the tuning state, so the test fixes how the menu shows it, not
    // how it is derived from the file.
    const auto name = rig.processor.getTuningState().getTuningName();
    ASSERT_TRUE (name.isNotEmpty());
    EXPECT_EQ (menuLine (MainMenu::build (rig.processor), MainMenu::resetTuningId), "Reset Tuning  [" + name + "] #16");

    MainMenu::handleResult (rig.processor, MainMenu::resetTuningId, nullptr);
    EXPECT_EQ (menuLine (MainMenu::build (rig.processor), MainMenu::resetTuningId), "Standard Tuning (12-TET) #16 [x] (off)");

    const auto bad = scl.getSiblingFile ("Bad.tun");
    bad.replaceWithText ("nothing here");
    prompts.chosenFiles.push_back (bad);
    MainMenu::handleResult (rig.processor, MainMenu::loadTuningId, nullptr);
    ASSERT_EQ (prompts.messages.size(), 1);
    EXPECT_TRUE (prompts.messages[0].startsWith ("Tuning: Could not read the tuning file")) << prompts.messages[0];

    // An empty File is what a cancelled chooser returns. The message count must stay at the 1 left
    // by the bad file.
    prompts.chosenFiles.push_back ({});   // cancelled
    MainMenu::handleResult (rig.processor, MainMenu::loadTuningId, nullptr);
    EXPECT_EQ (prompts.messages.size(), 1);
}

TEST (MainMenu, MpeAndNoteExpressionSwitches)
{
    PresetRig rig ("main-mpe");
    auto& p = rig.processor;

    // The same id switches MPE on and then off again, so the item is a toggle and not a setter.
    MainMenu::handleResult (p, MainMenu::mpeId, nullptr);
    EXPECT_TRUE (p.getEngineSettings().isMpeEnabled());
    EXPECT_EQ (menuLine (MainMenu::build (p), MainMenu::mpeId), "MPE Enabled #17 [x]");
    MainMenu::handleResult (p, MainMenu::mpeId, nullptr);
    EXPECT_FALSE (p.getEngineSettings().isMpeEnabled());

    // A restored range outside the offered seven ticks none of them.
    p.getEngineSettings().setMpeBendRange (50);
    // The sub-menu's title shows the true value, 50, even though no item matches it. The loop then
    // makes sure that no nearby value is ticked in its place.
    const auto lines = describeMenu (MainMenu::build (p));
    EXPECT_TRUE (lines.contains ("MPE Bend Range (50) >"));
    for (const auto& line : lines)
        EXPECT_FALSE (line.contains ("semitones") && line.contains ("[x]")) << line;

    // The range is the id minus the base, so the last item, #216, means 96 semitones. The next
    // checks find it both in the engine settings and as a property of the parameter state.
    MainMenu::handleResult (p, MainMenu::bendRangeBaseId + 96, nullptr);
    EXPECT_EQ (p.getEngineSettings().getMpeBendRange(), 96);
    EXPECT_EQ ((int) p.apvts.state.getProperty ("glbMpeRange"), 96);

    // The ticked routing, chosen again, switches off.
    MainMenu::handleResult (p, MainMenu::noteExpFirstId + 1, nullptr);
    EXPECT_EQ (p.getEngineSettings().getNoteExpressionMode(), 2);
    EXPECT_TRUE (menuLine (MainMenu::build (p), MainMenu::noteExpFirstId + 1).endsWith ("[x]"));
    MainMenu::handleResult (p, MainMenu::noteExpFirstId + 1, nullptr);
    EXPECT_EQ (p.getEngineSettings().getNoteExpressionMode(), 0);
    MainMenu::handleResult (p, MainMenu::noteExpLastId, nullptr);
    EXPECT_EQ (p.getEngineSettings().getNoteExpressionMode(), 3);
    EXPECT_FALSE (rig.manager.isModified()) << "global settings stay out of the modified flag";
}

TEST (MainMenu, InitSaveAndRenderReportTheirOutcome)
{
    PresetRig rig ("main-save");
    ScopedPrompts prompts;

    const auto file = rig.write ("User/Lead/Mine.tavrin", { "Mine", "Me" });
    ASSERT_TRUE (rig.manager.loadPreset (file));
    // Leaves the loaded user preset modified, so the cleared flag after the save is a result of
    // that save.
    rig.edit ("fltCutoff", 0.33f);
    MainMenu::handleResult (rig.processor, MainMenu::saveId, nullptr);
    EXPECT_FALSE (rig.manager.isModified()) << "a user preset is saved in place";

    // Taken just before the Init choice, so the expected rise of exactly 1 leaves out the earlier
    // load and save.
    const auto loads = rig.manager.loadCount.load();
    MainMenu::handleResult (rig.processor, MainMenu::initId, nullptr);
    EXPECT_EQ (rig.manager.getCurrentInfo().name, "Init");
    EXPECT_EQ (rig.manager.loadCount.load(), loads + 1);

    // The Init oscillators play wavetables without warps; whatever the processor says is shown.
    MainMenu::handleResult (rig.processor, MainMenu::renderWarpFirstId, nullptr);
    for (const auto& m : prompts.messages)
        EXPECT_TRUE (m.startsWith ("Render OSC Warp: ")) << m;

    // The presets folder is created before it is opened.
    juce::StringArray launched;
    prompts.prompts.onLaunch = [&launched] (const juce::StringArray& command) { launched.add (command.joinIntoString (" ")); return true; };
    // Removes the whole presets root, so finding it again afterwards proves that the menu item
    // made it. This comes after the steps that need preset files.
    getPresetsRoot().deleteRecursively();
    MainMenu::handleResult (rig.processor, MainMenu::openFolderId, nullptr);
    EXPECT_TRUE (getPresetsRoot().isDirectory());
    ASSERT_EQ (launched.size(), 1);
    EXPECT_TRUE (launched[0].endsWith (getPresetsRoot().getFullPathName()));

    // 0 is what a JUCE pop-up returns when it is dismissed, and -1 belongs to no item. Both have
    // to fall through without touching the null third argument.
    MainMenu::handleResult (rig.processor, 0, nullptr);
    MainMenu::handleResult (rig.processor, -1, nullptr);
}

} // namespace mainMenuTest
