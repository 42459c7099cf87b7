/*
 * Runs the wavetable editor panel's commands through direct method calls and checks the frames,
 * key marks and status text they leave. The menus are flattened into plain lists to compare ids,
 * captions and enabled states, and ids of the same kind then go straight to the panel's handlers
 * without a menu on screen. Within a test, setTable replaces the whole document, so several
 * scenarios can share one panel. The last test follows a table out to a WAV file and back into
 * another oscillator.
 */
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "content/wtedit/WTEditMorph.h"
#include "engine/tables/WavetableNames.h"
#include "support/ScopedContentRoot.h"
#include "support/TestFolders.h"
#include "ui/pages/wavetable/WavetableMenus.h"

#include <gtest/gtest.h>

namespace wavetableEditorCommandsTest
{

using namespace WavetableTest;

namespace
{
struct MenuItem { int id; juce::String text; bool enabled; };

// The iterator enters submenus, so nested entries land in the same flat list. Items with id 0,
// such as separators, are dropped, while disabled ones stay in with their state.
std::vector<MenuItem> items (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> list;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID != 0)
            list.push_back ({ item.itemID, item.text, item.isEnabled });
    }
    return list;
}

// The pointer refers into the list passed in. For a temporary list it lasts to the end of the full
// expression, so `find (items (...), id)->text` works but the pointer must not be kept.
const MenuItem* find (const std::vector<MenuItem>& list, int id)
{
    for (const auto& item : list)
        if (item.id == id)
            return &item;
    return nullptr;
}
}

TEST (WavetableEditorCommands, MenusListTheirEntriesOnce)
{
    const auto table = items (WavetableMenus::table());
    int factory = 0;
    // Factory entries use 1000 plus the table's index, so 1020 below is index 20; smaller ids are
    // commands.
    for (const auto& item : table)
        factory += item.id >= 1000 ? 1 : 0;
    EXPECT_EQ (factory, numFactoryWavetables);
    EXPECT_EQ (find (table, 1020)->text, "Analog Saw");
    EXPECT_EQ (find (table, 1)->text, "Oscillator's current table");
    EXPECT_EQ (find (table, 3)->text, "Export WAV...");
    EXPECT_EQ (wavetableCategoryNames(), (juce::StringArray { "Analog", "Digital", "FM", "Spectral", "Vowel" }));

    // The argument is the frame count. Entry 15 reduces to 4 frames, so it is enabled at 7 and
    // disabled at 4. Its "1/64" refers to a full table of 256 frames (256 / 64 = 4), not to the
    // current count.
    const auto remove7 = items (WavetableMenus::remove (7));
    EXPECT_TRUE (find (remove7, 15)->enabled);
    EXPECT_EQ (find (remove7, 15)->text, "4 (Keep 1/64)");
    EXPECT_FALSE (find (remove7, 14)->enabled);
    EXPECT_FALSE (find (items (WavetableMenus::remove (4)), 15)->enabled);
    EXPECT_EQ (find (items (WavetableMenus::sort()), 101)->text, "Clear key marks");
    EXPECT_EQ (find (items (WavetableMenus::morph()), 100)->text, "Remove Morph Tables");
    EXPECT_EQ (items (WavetableMenus::all()).size(), 27u);
    EXPECT_EQ (items (WavetableMenus::examples()).size(), 12u);
}

TEST (WavetableEditorCommands, RemoveAndReduce)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    panel.setTable ({}, "T");
    panel.handleRemoveMenu (2);
    EXPECT_EQ (panel.getStatusText(), "At least one frame must stay");

    // constantFrames fills frame i with i / 256, so a single sample tells which original frame
    // survived. Here 0 to 4 go, and the selected frame 5 stays and becomes frame 0.
    panel.setTable (constantFrames (10), "T");
    panel.selectFrame (5);
    panel.handleRemoveMenu (4); // Beginning->Selected
    EXPECT_EQ (panel.frames.size(), 5u);
    EXPECT_EQ (panel.currentFrame, 0);
    EXPECT_EQ (panel.frames[0][0], 5.0f / 256.0f);

    // Reducing keeps the first and last frame and spaces the others evenly: i * 255 / 3 gives 0,
    // 85, 170 and 255.
    panel.setTable (constantFrames (256), "T");
    panel.handleRemoveMenu (15);
    ASSERT_EQ (panel.frames.size(), 4u);
    for (const auto& [i, old] : { std::pair { 0, 0 }, std::pair { 1, 85 }, std::pair { 2, 170 }, std::pair { 3, 255 } })
        EXPECT_EQ (panel.frames[(size_t) i][0], (float) old / 256.0f);

    // The same rule on 7 frames: i * 6 / 3 gives 0, 2, 4 and 6.
    panel.setTable (constantFrames (7), "T");
    panel.handleRemoveMenu (15);
    for (const auto& [i, old] : { std::pair { 0, 0 }, std::pair { 1, 2 }, std::pair { 2, 4 }, std::pair { 3, 6 } })
        EXPECT_EQ (panel.frames[(size_t) i][0], (float) old / 256.0f);
    EXPECT_TRUE (panel.edited);

    panel.handleRemoveMenu (1);
    ASSERT_EQ (panel.frames.size(), 1u);
    // Sample 512 is a quarter of the 2048-sample cycle, where a full-scale sine reaches 1.
    EXPECT_NEAR (panel.frames[0][512], 1.0f, 1e-6f);
    EXPECT_TRUE (panel.keyMarks[0]);
}

TEST (WavetableEditorCommands, MorphSortAndTableProcesses)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    panel.setTable (constantFrames (10), "T");
    // setTable marks all frames of a table this short as keys, so the marks are cleared to reach
    // the "too few keys" message.
    panel.keyMarks.assign (10, false);
    panel.morphToFull (0);
    EXPECT_EQ (panel.getStatusText(), "Morph needs 2 or more key frames (double-click frames to mark them)");
    // The two keys at the ends move to 0 and 255 of the full table; the frames between them are
    // morphs and carry no mark.
    panel.keyMarks[0] = panel.keyMarks[9] = true;
    panel.handleMorphMenu (1);
    ASSERT_EQ (panel.frames.size(), 256u);
    EXPECT_TRUE (panel.keyMarks[0]);
    EXPECT_TRUE (panel.keyMarks[255]);
    EXPECT_FALSE (panel.keyMarks[128]);
    EXPECT_EQ (panel.getStatusText(), wtMorphModeNames()[0] + ": 2 keys -> 256 frames");

    panel.handleSortMenu (100);
    panel.handleMorphMenu (100);
    EXPECT_EQ (panel.getStatusText(), "No morph frames to remove");

    // Removing morph frames drops those without a key mark, so after clearing the marks the two
    // set here decide what is left.
    panel.handleSortMenu (101);
    panel.keyMarks[3] = panel.keyMarks[7] = true;
    panel.removeMorphTables();
    EXPECT_EQ (panel.frames.size(), 2u);

    panel.setTable ({ sineFrame(), sineFrame (0.5f) }, "T");
    panel.runTableProcess (14); // Resize Double: two frames become one
    EXPECT_TRUE (panel.getStatusText().endsWith ("(1 frames)"));
    EXPECT_EQ (panel.frames.size(), 1u);
}

TEST (WavetableEditorCommands, FormulaChoosesItsFramesAndReports)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    // With no frames selected, the formula changes just the current one of the 64.
    panel.setTable (constantFrames (64), "T");
    panel.formulaBox.setText ("sin(pi*x)");
    panel.applyFormula();
    EXPECT_EQ (panel.getStatusText(), "Formula applied to 1 frame");

    // For a table set from an empty list the formula makes a full 256 frames. y runs from 0 to 1
    // across them as index / 255, so frame 51 holds 51 / 255 = 0.2.
    panel.setTable ({}, "T");
    panel.formulaBox.setText ("y");
    panel.applyFormula();
    ASSERT_EQ (panel.frames.size(), 256u);
    EXPECT_EQ (panel.frames[255][100], 1.0f);
    EXPECT_FLOAT_EQ (panel.frames[51][0], 0.2f);
    EXPECT_EQ (panel.getStatusText(), "Formula applied to 256 frames");

    // The current frame counts along with the selection: 2, 7 and 4 make three. Frame 5 keeps its
    // 5 / 256.
    panel.setTable (constantFrames (10), "T");
    panel.selected.assign (10, false);
    panel.selected[2] = panel.selected[7] = true;
    panel.selectFrame (4);
    panel.formulaBox.setText ("0.5");
    panel.applyFormula();
    EXPECT_EQ (panel.getStatusText(), "Formula applied to 3 frames");
    EXPECT_EQ (panel.frames[7][0], 0.5f);
    EXPECT_NE (panel.frames[5][0], 0.5f);

    // A formula that fails to parse must change neither the samples nor the edited flag, which the
    // formula before it may have set.
    const auto before = panel.frames;
    panel.edited = false;
    panel.formulaBox.setText ("2x");
    panel.applyFormula();
    EXPECT_EQ (panel.getStatusText(), "Formula: unexpected 'x'");
    EXPECT_EQ (panel.frames, before);
    EXPECT_FALSE (panel.edited);
}

TEST (WavetableEditorCommands, ExportThenImportReturnsTheFrames)
{
    const ScopedContentRoot root ("wavetable", "export");
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    // Characters unfit for a file name become spaces and the end is trimmed: "(" adds a second
    // space and the closing ")" disappears.
    panel.tableName = "Saw (edited)";
    EXPECT_EQ (panel.defaultExportName(), "Saw  edited.wav");
    panel.tableName = "a:b/c";
    EXPECT_EQ (panel.defaultExportName(), "a b c.wav");

    // Amplitude and harmonic both differ per frame, so frames that changed places would show.
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 3; ++f)
        frames.push_back (sineFrame (0.2f * (float) (f + 1), f + 1));
    panel.setTable (frames, "Three");
    const auto folder = TestFolders::root().getChildFile ("wavetable").getChildFile ("export");
    // The extension given is replaced: table.txt is written as table.wav.
    panel.exportTo (folder.getChildFile ("table.txt"));
    const auto file = folder.getChildFile ("table.wav");
    EXPECT_EQ (panel.getStatusText(), "Exported table.wav");
    ASSERT_TRUE (file.existsAsFile());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->lengthInSamples, 3 * 2048);
    // Closes the file before it is imported and used as a path again.
    reader.reset();

    // Import into oscillator B: the document is read back, named after the file.
    auto* typeB = p.apvts.getParameter ("osc2Type");
    // Starts from a type other than 0, so the check for 0 below proves that the import switched
    // it.
    typeB->setValueNotifyingHost (typeB->convertTo0to1 (1.0f));
    panel.selectOscillator (1);
    panel.importFile (file);
    EXPECT_EQ (panel.tableName, "table");
    ASSERT_EQ (panel.frames.size(), 3u);
    // The oscillator plays (and reports) its frames normalised: the same shape at a gain.
    const auto gain = panel.frames[2][512] / frames[2][512];
    // The gain came from sample 512, where the third harmonic is at its trough, well away from
    // zero. A step of 97 then compares 22 points over the cycle.
    for (size_t i = 0; i < 2048; i += 97)
        EXPECT_NEAR (panel.frames[2][i], frames[2][i] * gain, 1.0e-4f) << i;
    EXPECT_EQ (p.apvts.getRawParameterValue ("osc2Type")->load(), 0.0f);

    // A failed import puts the old source type back.
    typeB->setValueNotifyingHost (typeB->convertTo0to1 (1.0f));
    panel.importFile (folder.getChildFile ("missing.wav"));
    EXPECT_TRUE (panel.getStatusText().startsWith ("File not found: "));
    EXPECT_EQ (p.apvts.getRawParameterValue ("osc2Type")->load(), 1.0f);

    // A write that cannot happen reports it and leaves the old file alone.
    panel.exportTo (folder.getChildFile ("table.wav").getChildFile ("inside.wav"));
    EXPECT_EQ (panel.getStatusText(), "Could not write inside.wav");
    EXPECT_TRUE (file.existsAsFile());
}

} // namespace wavetableEditorCommandsTest
