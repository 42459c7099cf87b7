/*
 * These tests drive import and export of presets and packs, partly through MainMenu::handleResult
 * and partly by calling PresetTransfer directly. TransferRig adds a folder outside the library and
 * scripted prompts to the preset rig: a test queues files and answers first, runs the action, then
 * reads back which choosers, questions and messages came up. The results are checked on disk, in
 * the preset manager and through the filter cutoff, which serves as the mark of which sound is
 * loaded. Two later tests replace the prompt callbacks to answer late, and the HOME variable to
 * move the export folder.
 */
#include "plugin/settings/MidiMapState.h"
#include "plugin/settings/TuningState.h"
#include "ui/pages/presets/LibraryMenusTestSupport.h"
#include "ui/pages/presets/MainMenu.h"
#include "ui/pages/presets/PresetTransfer.h"

#include "presets/PresetImport.h"
#include "support/GuiTestSupport.h"
#include "support/SettingsAccess.h"

namespace presetTransferTest
{

namespace
{
    // The base class is built before the members, so folders.base is ready when outside is derived
    // from it. Scripted prompts live as long as the rig, which keeps real windows from opening
    // during a test.
    struct TransferRig : PresetRig
    {
        explicit TransferRig (const juce::String& name)
            : PresetRig ("transfer-" + name), outside (folders.base.getChildFile ("outside"))
        {
            outside.createDirectory();
        }

        /** A preset outside the library with a given cutoff (normalised). */
        juce::File external (const juce::String& path, const juce::String& name, float cutoff)
        {
            // This goes through the live parameter, so the rig's own sound takes on the cutoff
            // too. A test that wants to see a load take effect must set another value or load
            // another preset afterwards.
            processor.apvts.getParameter ("fltCutoff")->setValueNotifyingHost (cutoff);
            auto state = processor.apvts.copyState();
            // The state is a copy, so removing the UI properties from it leaves the running
            // processor as it was.
            stripUiProperties (state);
            const auto file = outside.getChildFile (path);
            // An ASSERT would not compile here, as it returns without a value; EXPECT records the
            // failure and lets the function return the file.
            EXPECT_TRUE (writePresetFile (file, state, { name }));
            return file;
        }

        // getValue is on the same 0 to 1 scale that external() sets, so the two can be compared
        // directly.
        float cutoff() { return processor.apvts.getParameter ("fltCutoff")->getValue(); }

        juce::File outside;
        ScopedPrompts prompts;
    };
}

TEST (PresetTransfer, ImportingAFileTwiceReplacesTheCopyAndLoadsIt)
{
    TransferRig rig ("file-twice");
    const auto source = rig.external ("Stab.tavrin", "Stab", 0.2f);
    const auto target = PresetImport::importedFolder().getChildFile ("Stab.tavrin");

    // The chooser takes its answer from this queue during the call, so the file must be queued
    // before the menu item is handled.
    rig.prompts.chosenFiles.push_back (source);
    MainMenu::handleResult (rig.processor, MainMenu::importFileId, nullptr);
    ASSERT_EQ (rig.prompts.choosers.size(), 1u);
    EXPECT_EQ (rig.prompts.choosers[0].title, "Import preset");
    EXPECT_EQ (rig.prompts.choosers[0].patterns, "*.tavrin");
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), target);
    EXPECT_NEAR (rig.cutoff(), 0.2f, 1.0e-3f);

    // The cutoff is moved away from 0.2 first, so reading 0.2 again can come only from loading the
    // copy. The edit also sets the modified mark that the load must clear.
    rig.edit ("fltCutoff", 0.9f);
    PresetTransfer::importPresetFileToUser (rig.processor, source);
    EXPECT_TRUE (rig.prompts.questions.isEmpty()) << "the same preset again needs no question";
    EXPECT_NEAR (rig.cutoff(), 0.2f, 1.0e-3f);
    EXPECT_FALSE (rig.manager.isModified());
    EXPECT_GE (rig.manager.indexOfFile (target), 0);

    // A different preset of that name: asked first; "Cancel" keeps the old one.
    rig.external ("Stab.tavrin", "Stab", 0.7f);
    rig.prompts.answers.push_back (false);
    PresetTransfer::importPresetFileToUser (rig.processor, source);
    ASSERT_EQ (rig.prompts.questions.size(), 1);
    EXPECT_TRUE (rig.prompts.questions[0].endsWith ("[Replace/Cancel]"));
    // Writing the new source left the live cutoff at 0.7. Loading the target again shows what is
    // stored in the library: still 0.2.
    rig.manager.loadPreset (target);
    EXPECT_NEAR (rig.cutoff(), 0.2f, 1.0e-3f) << "the old copy stays";

    rig.prompts.answers.push_back (true);
    PresetTransfer::importPresetFileToUser (rig.processor, source);
    EXPECT_NEAR (rig.cutoff(), 0.7f, 1.0e-3f);
}

TEST (PresetTransfer, AFileInTheLibraryIsLoadedNotCopiedAndAFailedCopyLoadsNothing)
{
    TransferRig rig ("file-in-place");
    const auto inPlace = rig.write ("User/Imported/Here.tavrin", { "Here" });
    // The time is compared after the import: an unchanged value shows that the file was not
    // written over itself.
    const auto time = inPlace.getLastModificationTime();

    PresetTransfer::importPresetFileToUser (rig.processor, inPlace);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), inPlace);
    EXPECT_EQ (inPlace.getLastModificationTime(), time);

    // A folder and an empty file are both ignored without a word: the count of one message further
    // down belongs to the failed copy alone.
    PresetTransfer::importPresetFileToUser (rig.processor, rig.outside);   // a folder
    PresetTransfer::importPresetFileToUser (rig.processor, {});
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), inPlace);

    // The target is taken by a folder, so the copy fails: reported, nothing loaded.
    const auto source = rig.external ("Blocked.tavrin", "Blocked", 0.4f);
    // Creating a file inside "Blocked.tavrin" makes that path a folder with content, so a preset
    // file of that name can't take its place.
    PresetImport::importedFolder().getChildFile ("Blocked.tavrin/keep.txt").create();
    PresetTransfer::importPresetFileToUser (rig.processor, source);
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), inPlace);
    ASSERT_EQ (rig.prompts.messages.size(), 1);
    EXPECT_EQ (rig.prompts.messages[0], "Import Preset: Could not copy the preset into User/Imported: Blocked.tavrin");
}

TEST (PresetTransfer, ArchiveOrFolderImportReportsItsCount)
{
    TransferRig rig ("archive");
    const auto foo = rig.outside.getChildFile ("Foo");
    // The three presets share the name "x" and differ in path alone, so the reported 3 counts
    // files, not names.
    for (const auto* path : { "a.tavrin", "Sub/b.tavrin", "Sub/c.tavrin" })
        rig.external ("Foo/" + juce::String (path), "x", 0.5f);
    const auto empty = rig.outside.getChildFile ("Nothing");
    empty.createDirectory();

    rig.prompts.chosenFiles.push_back (foo);
    MainMenu::handleResult (rig.processor, MainMenu::importPackId, nullptr);
    ASSERT_EQ (rig.prompts.choosers.size(), 1u);
    EXPECT_EQ (rig.prompts.choosers[0].title, "Import preset pack (.TavrinPack, a .zip or a folder)");
    EXPECT_EQ (rig.prompts.choosers[0].patterns, "*.TavrinPack;*.zip");
    EXPECT_EQ (rig.prompts.choosers[0].mode, Prompts::ChooserMode::openFileOrFolder);
    EXPECT_EQ (rig.prompts.messages.joinIntoString ("\n"), "Import Preset Pack: 3 presets imported into User/Foo");
    // The pack folder's name becomes the folder below User, and the layout inside it, such as
    // "Sub", is kept.
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Foo/Sub/c.tavrin").existsAsFile());
    EXPECT_TRUE (rig.manager.isScanned());
    EXPECT_GE (rig.manager.indexOfFile (getUserPresetsFolder().getChildFile ("Foo/a.tavrin")), 0);

    PresetTransfer::importPackArchiveOrFolder (rig.processor, empty, nullptr);
    EXPECT_EQ (rig.prompts.messages[1], "Import Preset Pack: No Tavrin presets (.tavrin) were found there.");

    // A broken pack archive: the importer's own message.
    const auto pack = rig.outside.getChildFile ("Broken.TavrinPack");
    // The extension marks it as a pack, but the content is no zip, so the failure comes from
    // reading the archive and not from choosing the file.
    pack.replaceWithText ("no zip");
    PresetTransfer::importPackArchiveOrFolder (rig.processor, pack, nullptr);
    // The import runs on a worker; its result arrives on the message thread.
    ASSERT_TRUE (GuiTest::waitUntil ([&] { return rig.prompts.messages.size() >= 3; }, 500));
    // The wait ends at three or more messages; this check then rules out a second report for the
    // same failure.
    ASSERT_EQ (rig.prompts.messages.size(), 3);
    EXPECT_TRUE (rig.prompts.messages[2].startsWith ("Import Preset Pack: ")) << rig.prompts.messages[2];
    EXPECT_TRUE (rig.prompts.dialogs.empty());

    // A folder is imported before the call returns, so its message can be checked at once, unlike
    // the archive above. The files are the same as last time, which is why the count is 3 again.
    PresetTransfer::importPackArchiveOrFolder (rig.processor, foo, nullptr);
    EXPECT_EQ (rig.prompts.messages.size(), 4);
    EXPECT_EQ (rig.prompts.messages[3], "Import Preset Pack: 3 presets imported into User/Foo") << "again, replacing its own copies";
    EXPECT_TRUE (rig.prompts.questions.isEmpty()) << "its own copies are not different presets";
}

TEST (PresetTransfer, ExportWritesTheCurrentSoundAndChangesNothingElse)
{
    TransferRig rig ("export");
    // The colon and slash can't go into a file name: "Big: Pad/2" is proposed as "Big Pad2.tavrin"
    // while the exported info keeps the full name.
    PresetInfo info { "Big: Pad/2", "Me", "Pad", "Wide and slow", "warm, slow", "Use the mod wheel" };
    const auto current = rig.write ("User/Pad/Big Pad.tavrin", info);
    ASSERT_TRUE (rig.manager.loadPreset (current));
    // The edit leaves the sound modified, so the check further down can tell that exporting,
    // unlike saving, does not clear the mark.
    rig.edit ("fltCutoff", 0.61f);
    // A UI property is planted in the live state so the text check below has something to miss:
    // exported presets must not carry it.
    rig.processor.apvts.state.setProperty ("uiPage", 3, nullptr);
    const auto listSize = rig.manager.getPresets().size();

    // The wrong extension is deliberate. It is replaced, not extended: "x.xml" becomes "x.tavrin",
    // and no file appears under the name as chosen.
    const auto chosen = rig.outside.getChildFile ("x.xml");
    rig.prompts.chosenFiles.push_back (chosen);
    MainMenu::handleResult (rig.processor, MainMenu::exportFileId, nullptr);

    ASSERT_EQ (rig.prompts.choosers.size(), 1u);
    EXPECT_EQ (rig.prompts.choosers[0].title, "Export preset");
    EXPECT_EQ (rig.prompts.choosers[0].mode, Prompts::ChooserMode::save);
    EXPECT_EQ (rig.prompts.choosers[0].start, PresetTransfer::proposedExportFile (info.name));
    EXPECT_EQ (rig.prompts.choosers[0].start.getFileName(), "Big Pad2.tavrin");
    // With its dots dropped, ".." leaves no name at all, so the fallback is used.
    EXPECT_EQ (PresetTransfer::proposedExportFile ("..").getFileName(), "Untitled.tavrin");

    const auto written = rig.outside.getChildFile ("x.tavrin");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (chosen.exists());
    const auto entry = rig.read (written);
    EXPECT_EQ (juce::StringArray (entry.name, entry.author, entry.category, entry.description, entry.tags, entry.notes)
                   .joinIntoString ("|"),
               "Big: Pad/2|Me|Pad|Wide and slow|warm, slow|Use the mod wheel");
    const auto text = written.loadFileAsString();
    EXPECT_FALSE (text.contains ("uiPage"));
    EXPECT_FALSE (text.contains ("presetFile"));

    EXPECT_EQ (rig.manager.getCurrentPresetFile(), current);
    EXPECT_TRUE (rig.manager.isModified());
    // The file went outside the library, so the preset list must not grow.
    EXPECT_EQ (rig.manager.getPresets().size(), listSize);
    EXPECT_TRUE (rig.prompts.messages.isEmpty());

    // A target that cannot be written is reported.
    rig.outside.getChildFile ("dir.tavrin/keep.txt").create();
    EXPECT_FALSE (PresetTransfer::exportCurrentSound (rig.processor, rig.outside.getChildFile ("dir.txt")));
    ASSERT_EQ (rig.prompts.messages.size(), 1);
    EXPECT_TRUE (rig.prompts.messages[0].startsWith ("Export Preset: Could not write")) << rig.prompts.messages[0];
}

TEST (PresetTransfer, ChoosersAndQuestionsAnsweredAfterTheEditorClosedDoNothing)
{
    TransferRig rig ("editor-gone");
    const auto source = rig.external ("Late.tavrin", "Late", 0.2f);
    const auto imported = PresetImport::importedFolder().getChildFile ("Late.tavrin");
    const auto exported = rig.outside.getChildFile ("Out.tavrin");
    const auto tuning = rig.outside.getChildFile ("Fifths.scl");
    // The tuning is a complete Scala file: description, note count 2, then two pitches. It has to
    // be loadable, or the empty tuning name at the end would prove nothing.
    tuning.replaceWithText ("! Fifths.scl\nPure fifths\n 2\n!\n 701.955\n 2/1\n");
    const auto mapFile = rig.outside.getChildFile ("Map.xml");
    // One controller is mapped, written to the file and cleared again. The file then holds a
    // mapping that a late load would bring back, which the final count of 0 would reveal.
    MidiMapStateAccess::entry (rig.processor.getMidiMapState(), 7).store (3);
    ASSERT_TRUE (rig.processor.getMidiMapState().exportFile (mapFile).isEmpty());
    rig.processor.getMidiMapState().clear();
    // This comes after external(), which left the live cutoff at 0.2; a late load of the source
    // would bring that value back.
    rig.edit ("fltCutoff", 0.9f);
    const auto current = rig.manager.getCurrentPresetFile();

    // The windows stay open: their answers are kept for later.
    std::vector<std::function<void()>> pending;
    rig.prompts.prompts.onChooser = [&] (const Prompts::ChooserRequest& request, Prompts::ChooserDone done)
    {
        // The chooser's title tells which action is asking. The last branch is left for saving the
        // MIDI map, the one remaining action in the list below.
        const auto answer = request.title == "Import preset" ? source
                          : request.title == "Export preset" ? exported
                          : request.title == "Load tuning"   ? tuning
                          : request.title == "Load MIDI map" ? mapFile
                                                             : rig.outside.getChildFile ("Saved.xml");
        pending.push_back ([done, answer] { done (answer); });
    };
    // The question is answered with yes, so it is the closed editor and not a refusal that stops
    // the replacement.
    rig.prompts.prompts.onQuestion = [&] (const Prompts::Question&, Prompts::QuestionAnswer answered)
    { pending.push_back ([answered] { answered (true); }); };

    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (rig.processor.createEditor());
    for (const auto id : { MainMenu::importFileId, MainMenu::exportFileId, MainMenu::loadTuningId, MainMenu::loadMidiMapId,
                           MainMenu::saveMidiMapId })
        MainMenu::handleResult (rig.processor, id, editor.get());

    // An import that asks first: a different preset of that name is already there.
    rig.write ("User/Imported/Late.tavrin", { "Old" });
    PresetTransfer::importPresetFileToUser (rig.processor, source, editor.get());
    // Five choosers and one question are waiting. If an action had skipped its prompt, the checks
    // below could pass without testing it.
    ASSERT_EQ (pending.size(), 6u);

    // The editor must go before the answers run, since that order is the case under test.
    editor.reset();
    // An answer that opens a window appends to pending, which may move its elements. Hence the
    // index loop, which reads the size anew on each turn, and the copy, which keeps the running
    // function alive.
    for (size_t i = 0; i < pending.size(); ++i)
    {
        const auto answer = pending[i];    // an answer may open another window
        answer();
    }

    EXPECT_EQ (rig.manager.getCurrentPresetFile(), current);
    // The name "Old" shows that neither the chooser's import nor the one confirmed with yes
    // replaced the file.
    EXPECT_EQ (rig.read (imported).name, "Old");
    EXPECT_NEAR (rig.cutoff(), 0.9f, 1.0e-3f) << "nothing loaded";
    EXPECT_FALSE (exported.exists());
    EXPECT_FALSE (rig.outside.getChildFile ("Saved.xml").exists());
    EXPECT_TRUE (rig.processor.getTuningState().getTuningName().isEmpty());
    EXPECT_EQ (rig.processor.getMidiMapState().countMappedControllers(), 0);
    EXPECT_TRUE (rig.prompts.messages.isEmpty()) << rig.prompts.messages.joinIntoString ("\n");
}

TEST (PresetTransfer, TheExportProposesTheDesktopOnlyWhereTheUserHasOneAndCreatesNoFolder)
{
    TransferRig rig ("export-home");
    const auto* const kept = std::getenv ("HOME");
    // The text is copied because setenv may invalidate the string that getenv returned.
    const juce::String realHome = kept != nullptr ? juce::String (kept) : juce::String();
    const auto home = rig.outside.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // The proposals are stored and compared further down, once HOME is back: one without a Desktop
    // folder, one with it.
    const auto bare = PresetTransfer::proposedExportFile ("Lead");
    const auto desktop = home.getChildFile ("Desktop");
    ASSERT_TRUE (desktop.createDirectory());
    const auto withDesktop = PresetTransfer::proposedExportFile ("Lead");
    // With the folder gone again, an export that insisted on a desktop would have to create it,
    // which desktopMade would show.
    ASSERT_TRUE (desktop.deleteRecursively());

    // The chosen file is written where the chooser points, its folder made when missing.
    rig.prompts.chosenFiles.push_back (PresetTransfer::proposedExportFile ("Lead"));
    MainMenu::handleResult (rig.processor, MainMenu::exportFileId, nullptr);
    const auto desktopMade = desktop.exists();

    // If HOME was not set before, it is removed again: an empty value is not the same as no value
    // for code that asks for it later.
    if (kept != nullptr)
        ::setenv ("HOME", realHome.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");

    EXPECT_EQ (bare, home.getChildFile ("Lead.tavrin")) << "no desktop folder: the home folder";
    EXPECT_EQ (withDesktop, desktop.getChildFile ("Lead.tavrin"));
    EXPECT_TRUE (home.getChildFile ("Lead.tavrin").existsAsFile());
    EXPECT_FALSE (desktopMade) << "no folder made unasked";
}

} // namespace presetTransferTest
