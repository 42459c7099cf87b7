// The GLOBAL page's voice-control preset menu and save dialog, driven through the menu
// builder, the result handler and the dialog's completion.

#include "GlobalTestSupport.h"

#include "plugin/settings/EngineSettings.h"
#include "presets/VoiceControlPresets.h"

namespace globalPageVoicePresetsTest
{

TEST (GlobalPageVoicePresets, MenuListsFactoryThenUserFiles)
{
    GlobalContentFixture f ("VoicePresetMenu");

    // Built before any file is saved, so this is the menu with its placeholder row.
    const auto empty = menuRows (GlobalPage::buildVoicePresetMenu (VoiceControlPresets::listUserFiles()));
    EXPECT_FALSE (VoiceControlPresets::folder().exists());   // opening the menu creates nothing
    // Factory header, twelve presets, separator, user header, placeholder, separator and two
    // actions: 19 rows, so the last index is 18.
    ASSERT_EQ (empty.size(), 1u + 12u + 1u + 1u + 1u + 1u + 2u);
    EXPECT_TRUE (empty[0].header);
    EXPECT_EQ (empty[0].text, "FACTORY");
    for (int i = 0; i < 12; ++i)
    {
        // The header takes row 0, so preset i is in row i + 1. Its id is also i + 1, which keeps 0
        // free for a dismissed menu.
        EXPECT_EQ (empty[(size_t) i + 1].id, i + 1);
        EXPECT_EQ (empty[(size_t) i + 1].text, VoiceControlPresets::factory()[(size_t) i].name);
    }
    EXPECT_TRUE (empty[13].separator);
    EXPECT_EQ (empty[14].text, "USER");
    EXPECT_EQ (empty[15].text, "(none saved yet)");
    EXPECT_FALSE (empty[15].enabled);
    EXPECT_TRUE (empty[16].separator);
    // The action ids lie between the factory ids, 1 to 12, and the user ids, which start at 1000,
    // so the ranges cannot meet here.
    EXPECT_EQ (empty[17].id, 900);
    EXPECT_EQ (empty[17].text, "Save as...");
    EXPECT_EQ (empty[18].id, 901);
    EXPECT_EQ (empty[18].text, "Open folder");

    // Written out of order and in mixed case: the menu must give a, B, c, where a case-sensitive
    // sort would put B first.
    for (auto* name : { "c", "B", "a" })
        VoiceControlPresets::writeFile (VoiceCtl(), VoiceControlPresets::fileForName (name));
    const auto rows = menuRows (GlobalPage::buildVoicePresetMenu (VoiceControlPresets::listUserFiles()));
    // Three files take the place of the one placeholder: 19 - 1 + 3 = 21 rows.
    ASSERT_EQ (rows.size(), empty.size() + 2);
    for (int i = 0; i < 3; ++i)
    {
        // The id is 1000 plus the index in the list given to the builder, so the result handler
        // needs a list in the same order.
        EXPECT_EQ (rows[(size_t) i + 15].id, 1000 + i);
        EXPECT_EQ (rows[(size_t) i + 15].text, juce::String::charToString ((juce::juce_wchar) "aBc"[i]));
        EXPECT_TRUE (rows[(size_t) i + 15].enabled);
    }
}

TEST (GlobalPageVoicePresets, FactoryChoiceAppliesAndNames)
{
    GlobalContentFixture f ("VoicePresetFactory");
    // Id 5 is factory()[4]. Factory ids do not use the file list, so an empty one will do.
    f.page.applyVoicePresetChoice (5, {});
    const auto applied = f.processor.getEngineSettings().getVoiceControl();
    EXPECT_EQ (applied.getName(), "8 Voice Spread");
    EXPECT_NEAR (applied.s[0][1], -0.6071f, 1.0e-4f);
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "8 Voice Spread");

    f.page.applyVoicePresetChoice (0, {});   // dismissed: nothing
    f.page.applyVoicePresetChoice (1000, {}); // stale id beyond the list: nothing
    // Compares the whole text form, so a change to any value it holds would show, not just a new
    // name.
    EXPECT_EQ (f.processor.getEngineSettings().getVoiceControl().toString(), applied.toString());

    f.page.applyVoicePresetChoice (1, {});
    // "Default" leaves the settings empty, yet the button still shows a name.
    EXPECT_TRUE (f.processor.getEngineSettings().getVoiceControl().isEmpty());
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Default");
    EXPECT_TRUE (f.warnings.isEmpty());
}

TEST (GlobalPageVoicePresets, SaveWritesTheFileAndRenamesTheSettings)
{
    GlobalContentFixture f ("VoicePresetSave");
    f.page.applyVoicePresetChoice (8, {});   // Ping-Pong Pan

    // The outer spaces are trimmed from the name. The file name also loses the colon and the
    // question mark, while the settings keep them.
    f.page.finishSaveVoicePreset (1, "  Pad: wide? ");
    const auto file = VoiceControlPresets::folder().getChildFile ("Pad wide.tvc");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (f.processor.getEngineSettings().getVoiceControl().getName(), "Pad: wide?");
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Pad: wide?");
    // The file matches the settings after the rename, so it was not written from the state before
    // it.
    EXPECT_EQ (file.loadFileAsString(), f.processor.getEngineSettings().getVoiceControl().toString());

    // A second save of the same name replaces the file without asking.
    f.page.editVoiceControl ([] (VoiceCtl& v) { v.s[2][3] = 0.5f; });
    // The same name leads to the same file, so the list stays at one entry. The 0.5 just set is
    // looked for after the reload below.
    f.page.finishSaveVoicePreset (1, "Pad: wide?");
    EXPECT_EQ (VoiceControlPresets::listUserFiles().size(), 1);

    // Blank names and cancels save nothing and rename nothing.
    f.page.finishSaveVoicePreset (1, "   ");
    // Result 0 is a cancel, so the name is ignored even though it would be valid.
    f.page.finishSaveVoicePreset (0, "Other");
    EXPECT_EQ (VoiceControlPresets::listUserFiles().size(), 1);
    EXPECT_EQ (f.processor.getEngineSettings().getVoiceControl().getName(), "Pad: wide?");

    // Reloading from the menu applies the file under its file name.
    f.page.applyVoicePresetChoice (1, {});
    // "Default" has just emptied the settings, so the values checked below can only come from the
    // file.
    f.page.applyVoicePresetChoice (1000, VoiceControlPresets::listUserFiles());
    const auto loaded = f.processor.getEngineSettings().getVoiceControl();
    // The name typed at the save was "Pad: wide?"; a load takes the name from the file instead.
    EXPECT_EQ (loaded.getName(), "Pad wide");
    EXPECT_EQ (f.page.voicePresetButton.getButtonText(), "Pad wide");
    // 0.5 comes from the second save, which shows that the file was replaced; -0.9 comes from the
    // factory preset under it.
    EXPECT_FLOAT_EQ (loaded.s[2][3], 0.5f);
    EXPECT_FLOAT_EQ (loaded.s[0][0], -0.9f);
    EXPECT_TRUE (f.warnings.isEmpty());
}

TEST (GlobalPageVoicePresets, BadFilesAndFailedWritesChangeNothing)
{
    GlobalContentFixture f ("VoicePresetErrors");
    // A preset other than "Default", so that a failure which cleared the settings would also be
    // noticed.
    f.page.applyVoicePresetChoice (6, {});
    const auto before = f.processor.getEngineSettings().getVoiceControl().toString();

    // A file listed by the menu and gone before the choice.
    const auto gone = VoiceControlPresets::folder().getChildFile ("Gone.tvc");
    // Id 1000 picks entry 0 of the list passed in, a file that was never written.
    f.page.applyVoicePresetChoice (1000, { gone });
    EXPECT_EQ (f.processor.getEngineSettings().getVoiceControl().toString(), before);
    EXPECT_EQ (f.warnings, juce::StringArray ({ "Voice Control: Could not read Gone.tvc" }));

    // The folder's place taken by a file: the write fails, the settings keep their name.
    VoiceControlPresets::folder().create();
    // create() made an ordinary file at the folder's path, so Lead.tvc has no directory to go
    // into.
    f.page.finishSaveVoicePreset (1, "Lead");
    EXPECT_EQ (f.processor.getEngineSettings().getVoiceControl().toString(), before);
    // The second warning; the first is from the failed read. StringArray gives an empty string for
    // an index out of range, so a missing warning fails the check without a crash.
    EXPECT_EQ (f.warnings[1], "Voice Control: Could not write Lead.tvc");
}

TEST (GlobalPageVoicePresets, OpenFolderCreatesAndReveals)
{
    GlobalContentFixture f ("VoicePresetFolder");
    f.page.applyVoicePresetChoice (901, {});
    EXPECT_TRUE (VoiceControlPresets::folder().isDirectory());
    // The fixture records the path that the page asks to have revealed.
    EXPECT_EQ (f.revealed, juce::StringArray ({ VoiceControlPresets::folder().getFullPathName() }));
}

TEST (GlobalPageVoicePresets, SavedPresetSurvivesTheStateChunk)
{
    GlobalContentFixture f ("VoicePresetChunk");
    f.page.applyVoicePresetChoice (11, {});
    f.page.finishSaveVoicePreset (1, "Strum 2");
    // Clears the settings between the save and the load, so what goes into the chunk has passed
    // through the file.
    f.page.applyVoicePresetChoice (1, {});
    f.page.applyVoicePresetChoice (1000, VoiceControlPresets::listUserFiles());

    juce::MemoryBlock chunk;
    f.processor.getStateInformation (chunk);
    // A second processor that gets its settings from the chunk alone.
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.getEngineSettings().getVoiceControl().toString(), f.processor.getEngineSettings().getVoiceControl().toString());
    EXPECT_EQ (restored.getEngineSettings().getVoiceControl().getName(), "Strum 2");
    // A value that is not zero, so settings left empty by the restore could not pass.
    EXPECT_FLOAT_EQ (restored.getEngineSettings().getVoiceControl().s[3][7], 0.35f);
}

} // namespace globalPageVoicePresetsTest
