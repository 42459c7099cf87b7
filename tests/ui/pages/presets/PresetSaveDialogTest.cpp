/*
 * These tests cover the save dialog without opening its window. The path under test runs from
 * PresetSaveDialog::initialFields, which fills the form from the current sound, through
 * makeRequest, which turns the typed fields into a target file and preset info, to handleResult,
 * which acts on the button pressed. The first two tests compare plain values; the last two save
 * through a rig and read the written files back. Throughout, new files belong below User in a
 * folder named after the category.
 */
#include "presets/PresetCategories.h"
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "ui/pages/presets/PresetSaveDialog.h"

namespace presetSaveDialogTest
{

TEST (PresetSaveDialog, OpensWithTheCurrentSoundsFields)
{
    // Init is no name to save under, so the form opens with an empty one, and a missing category
    // becomes "Synth".
    const auto init = PresetSaveDialog::initialFields ({ "Init" });
    EXPECT_EQ (init.name, "");
    EXPECT_EQ (init.category, "Synth");

    // A category from outside the usual list, like "Weird Stuff", is kept and not replaced by the
    // default.
    const auto pad = PresetSaveDialog::initialFields ({ "Warm Pad", "Ana", "Weird Stuff", "Soft", "a,b" });
    EXPECT_EQ (pad.name, "Warm Pad");
    EXPECT_EQ (pad.author, "Ana");
    EXPECT_EQ (pad.category, "Weird Stuff");
    EXPECT_EQ (pad.description, "Soft");
    EXPECT_EQ (pad.tags, "a,b");

    EXPECT_EQ (PresetSaveDialog::authorLabel (false), "Author:");
    EXPECT_EQ (PresetSaveDialog::authorLabel (true), "Author (locked by the pack):");
    EXPECT_EQ (PresetSaveDialog::replaceQuestion ("Warm Pad"), "\"Warm Pad\" already exists. Replace it?");
    // The fallback category has to be one of the known categories, or the form would open with a
    // value that is not on the list.
    EXPECT_EQ (presetCategories().indexOf ("Synth") >= 0, true);
}

TEST (PresetSaveDialog, RequestTrimsFieldsAndFilesByCategory)
{
    ScopedEditorFolders folders ("presetbar-request");
    // The root is asked for after the scoped folders are set up, in the same scope as the
    // makeRequest calls, so expected and actual targets start from the same place.
    const auto user = getPresetsRoot().getChildFile ("User");

    struct Case
    {
        PresetSaveDialog::Fields fields;
        PresetInfo current;
        const char* path;
        const char* name;
        const char* author;
        bool locked;
    };
    // An empty name becomes "Untitled" in both the file name and the info. With a locked author
    // the typed "Someone" gives way to "Pack Maker" from the current info. For "A/B: C" the slash
    // and colon are dropped from the file name, giving "AB C.tavrin", while the stored name keeps
    // them.
    const Case cases[] = {
        { { "", "", "Synth", "", "" }, { "Init" }, "Synth/Untitled.tavrin", "Untitled", "", false },
        { { "  Warm Pad ", " Bo ", "Pad", " x, y ", " soft " }, {}, "Pad/Warm Pad.tavrin", "Warm Pad", "Bo", false },
        { { "Lead", "Someone", "Lead", "", "" }, { "Lead", "Pack Maker", "Lead", "", "", "", true }, "Lead/Lead.tavrin", "Lead", "Pack Maker", true },
        { { "Odd", "", "Weird Stuff", "", "" }, {}, "Weird Stuff/Odd.tavrin", "Odd", "", false },
        { { "A/B: C", "", "Pad", "", "" }, {}, "Pad/AB C.tavrin", "A/B: C", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        auto current = c.current;
        // The form has no field for notes, so they must be carried over from the current info or
        // saving would lose them.
        current.notes = "kept notes";
        const auto r = PresetSaveDialog::makeRequest (c.fields, current);
        EXPECT_EQ (r.target, user.getChildFile (c.path));
        EXPECT_EQ (r.info.name, c.name);
        EXPECT_EQ (r.info.author, c.author);
        EXPECT_EQ (r.info.authorLocked, c.locked);
        EXPECT_EQ (r.info.category, c.fields.category);
        // Trimming touches the ends alone: " x, y " becomes "x, y" with its inner space kept.
        EXPECT_EQ (r.info.tags, c.fields.tags.trim());
        EXPECT_EQ (r.info.description, c.fields.description.trim());
        EXPECT_EQ (r.info.notes, "kept notes");
    }
}

TEST (PresetSaveDialog, SaveAnswerWritesANewUserPresetAndCancelNothing)
{
    PresetRig rig ("dialog");
    rig.manager.initSound (false);
    rig.edit();
    const auto current = rig.manager.getCurrentInfo();
    const auto fields = PresetSaveDialog::initialFields (current);
    const auto target = getPresetsRoot().getChildFile ("User/Synth/Untitled.tavrin");

    // 0 is the cancel answer and 1 the save answer. Cancel goes first, while the target can't
    // exist yet, so finding no file shows that nothing was written.
    PresetSaveDialog::handleResult (rig.processor, 0, fields, current);
    EXPECT_FALSE (target.exists());

    PresetSaveDialog::handleResult (rig.processor, 1, fields, current);
    ASSERT_TRUE (target.existsAsFile());
    // Saving makes the new file the current preset and clears the modified mark that edit() set.
    EXPECT_EQ (rig.manager.getCurrentPresetFile(), target);
    EXPECT_FALSE (rig.manager.isModified());

    // A factory preset saved under its own name goes below User and leaves the factory file.
    const auto factory = rig.write ("Factory/Keys/Bell.tavrin", { "Bell", "Maker", "Keys", "factory" });
    // The text is taken before loading and saving, so the last check would notice a rewrite of the
    // factory file at either step.
    const auto before = factory.loadFileAsString();
    ASSERT_TRUE (rig.manager.loadPreset (factory));
    const auto info = rig.manager.getCurrentInfo();
    auto typed = PresetSaveDialog::initialFields (info);
    typed.description = "  mine  ";
    PresetSaveDialog::handleResult (rig.processor, 1, typed, info);

    // The category "Keys" picks the folder below User, and the unchanged name gives the same file
    // name as the factory preset.
    const auto copy = getPresetsRoot().getChildFile ("User/Keys/Bell.tavrin");
    const auto entry = rig.read (copy);
    EXPECT_EQ (entry.name, "Bell");
    EXPECT_EQ (entry.author, "Maker");
    EXPECT_EQ (entry.description, "mine");
    EXPECT_EQ (factory.loadFileAsString(), before);
}

TEST (PresetSaveDialog, LockedAuthorIsSavedLocked)
{
    PresetRig rig ("locked");
    // The seventh value is the author lock; the two empty strings before it are tags and notes.
    const auto packed = rig.write ("Packs/Shop/Lead.tavrin", { "Lead", "Pack Maker", "Lead", "", "", "", true });
    ASSERT_TRUE (rig.manager.loadPreset (packed));
    const auto info = rig.manager.getCurrentInfo();
    ASSERT_TRUE (info.authorLocked);

    auto fields = PresetSaveDialog::initialFields (info);
    // The form fields are plain values, so a different author can be put in even when locked. The
    // lock is applied when the request is made, from info and not from the form.
    fields.author = "Me";
    fields.name = "My Lead";
    PresetSaveDialog::handleResult (rig.processor, 1, fields, info);

    const auto entry = rig.read (getPresetsRoot().getChildFile ("User/Lead/My Lead.tavrin"));
    EXPECT_EQ (entry.author, "Pack Maker");
    // The lock goes along into the copy, so saving that copy again keeps the author as well.
    EXPECT_TRUE (entry.authorLocked);
}

} // namespace presetSaveDialogTest
