/*
 * Checks preset import in its two steps: planning, which turns a file, folder or zip into a list
 * of targets below the User folder, and carrying out, which copies by that list and counts what
 * was placed and what failed. The tests build a rig with a presets root of its own and a source
 * folder outside it, fill the sources, plan, and compare targets and counts. A plan describes the
 * disk as it was when the plan was made, so the tests plan again after they change a source or a
 * target.
 */
#include "presets/PresetImport.h"

#include "platform/PresetFolders.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace presetImportTest
{

namespace
{
    /** A presets root of its own and a folder outside it for sources. */
    struct ImportRig
    {
        explicit ImportRig (const juce::String& name)
            : content ("preset-import", name),
              outside (TestFolders::root().getChildFile ("preset-import-src").getChildFile (name))
        {
            // An earlier run may have left files under the same name; a stale source would join
            // the folder plans and change their counts.
            outside.deleteRecursively();
            outside.createDirectory();
        }

        // Returns the file so that a caller can write it and plan it in one expression. The text
        // need not be a valid preset: sources holding "one" or an entry's name are imported all
        // the same.
        juce::File put (const juce::File& file, const juce::String& text = "<TavrinPreset/>")
        {
            // Writing does not create missing folders, and callers pass paths such as
            // Bass/Deep/c.TAVRIN.
            file.getParentDirectory().createDirectory();
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        juce::File user (const juce::String& path) const { return getUserPresetsFolder().getChildFile (path); }

        /** Writes a zip with the given entry names (each holding its own name as text). */
        juce::File zip (const juce::String& name, const juce::StringArray& entries)
        {
            juce::ZipFile::Builder builder;
            // The builder owns the streams and reads them only in writeToStream; the true makes
            // each stream keep its own copy of the text.
            for (const auto& entry : entries)
                builder.addEntry (new juce::MemoryInputStream (entry.toRawUTF8(), entry.getNumBytesAsUTF8(), true), 9, entry, {});

            const auto file = outside.getChildFile (name);
            juce::FileOutputStream out (file);
            // A FileOutputStream on an existing file starts at its end, so the old content is
            // dropped first.
            out.setPosition (0);
            out.truncate();
            // The stream closes as the function leaves, so the caller gets a finished archive.
            EXPECT_TRUE (builder.writeToStream (out, nullptr));
            return file;
        }

        /** The targets of a plan below the User folder, "/" separated. */
        static juce::StringArray targets (const PresetImport::Plan& plan)
        {
            // Keeps the plan's order. The folder tests sort the result first, because a directory
            // scan promises no order.
            juce::StringArray out;
            for (const auto& item : plan.items)
                out.add (item.target.getRelativePathFrom (getUserPresetsFolder()));
            return out;
        }

        // Built before the constructor's body runs and destroyed after the other member, so the
        // root is there for the whole life of the rig.
        ScopedContentRoot content;
        juce::File outside;
    };
}

TEST (PresetImport, SingleFileGoesToImportedAndAsksOnlyForADifferentFile)
{
    ImportRig rig ("single");
    const auto source = rig.put (rig.outside.getChildFile ("Pad.tavrin"), "one");

    auto plan = PresetImport::planFile (source);
    ASSERT_EQ (plan.items.size(), 1u);
    EXPECT_EQ (plan.items[0].target, rig.user ("Imported/Pad.tavrin"));
    EXPECT_EQ (plan.replacements(), 0);
    EXPECT_EQ (PresetImport::carryOut (plan).placed, 1);

    // The same file again replaces its copy without a question.
    EXPECT_EQ (PresetImport::planFile (source).replacements(), 0);

    // Same name, other content: "two" against the stored "one" is what raises the count of
    // replacements from 0 to 1.
    rig.put (source, "two");
    plan = PresetImport::planFile (source);
    EXPECT_EQ (plan.replacements(), 1) << "a different preset of that name is there";
    EXPECT_EQ (PresetImport::carryOut (plan).placed, 1);
    EXPECT_EQ (rig.user ("Imported/Pad.tavrin").loadFileAsString(), "two");

    // A file that already lies there is counted, not copied.
    plan = PresetImport::planFile (rig.user ("Imported/Pad.tavrin"));
    ASSERT_EQ (plan.items.size(), 1u);
    EXPECT_TRUE (plan.items[0].inPlace);
    EXPECT_FALSE (plan.items[0].replaces);

    // A path that is no existing file gives an empty plan, not an error.
    EXPECT_TRUE (PresetImport::planFile (rig.outside).items.empty()) << "a folder";
    EXPECT_TRUE (PresetImport::planFile (rig.outside.getChildFile ("missing.tavrin")).items.empty());
}

TEST (PresetImport, FolderKeepsItsSubFoldersUnderTheNameBeforeItsLastDot)
{
    ImportRig rig ("folder");
    const auto set = rig.outside.getChildFile ("My.Set");
    rig.put (set.getChildFile ("a.tavrin"));
    rig.put (set.getChildFile ("Bass/b.tavrin"));
    rig.put (set.getChildFile ("Bass/Deep/c.TAVRIN"));
    rig.put (set.getChildFile ("readme.txt"));

    // The folder "My.Set" becomes "My". The extension counts in either letter case, so c.TAVRIN is
    // taken, while readme.txt is left out.
    const auto plan = PresetImport::planArchiveOrFolder (set);
    EXPECT_EQ (plan.destination, rig.user ("My"));
    auto targets = ImportRig::targets (plan);
    // The sort minds letter case: "D" (68) comes before "b" (98), which puts Bass/Deep ahead of
    // Bass/b, and "B" ahead of "a".
    targets.sort (false);
    EXPECT_EQ (targets.joinIntoString ("|"), "My/Bass/Deep/c.TAVRIN|My/Bass/b.tavrin|My/a.tavrin");
    EXPECT_EQ (PresetImport::carryOut (plan).placed, 3);
    EXPECT_TRUE (rig.user ("My/Bass/Deep/c.TAVRIN").existsAsFile());

    const auto empty = rig.outside.getChildFile ("Empty");
    empty.createDirectory();
    EXPECT_TRUE (PresetImport::planArchiveOrFolder (empty).items.empty());
    EXPECT_TRUE (PresetImport::planArchiveOrFolder (rig.put (rig.outside.getChildFile ("x.rar"))).items.empty());
}

TEST (PresetImport, ImportingUserItselfNeverCopiesItsOwnCopies)
{
    ImportRig rig ("user-itself");
    rig.put (rig.user ("a.tavrin"));
    rig.put (rig.user ("Bass/b.tavrin"));

    const auto first = PresetImport::planArchiveOrFolder (getUserPresetsFolder());
    EXPECT_EQ (first.destination, rig.user ("User"));
    EXPECT_EQ (PresetImport::carryOut (first).placed, 2);

    // The User folder now holds four presets, two sources and two copies. Were the copies listed
    // too, the plan would have 4 items and User/User/a.tavrin would go to User/User/User/a.tavrin.
    const auto second = PresetImport::planArchiveOrFolder (getUserPresetsFolder());
    EXPECT_EQ (second.items.size(), 2u) << "the copies in User/User stay out of the list";
    EXPECT_EQ (PresetImport::carryOut (second).placed, 2);
    EXPECT_FALSE (rig.user ("User/User/User").exists());
}

TEST (PresetImport, ZipEntriesStayInsideTheirFolder)
{
    ImportRig rig ("zip");
    const auto archive = rig.zip ("Pack.Of.Sounds.zip", {
        "a.tavrin",
        "Bass\\Deep\\b.tavrin",
        "Keys/c.TAVRIN",
        "../evil.tavrin",
        "x/../../climb.tavrin",
        "/abs.tavrin",
        "\\abs2.tavrin",
        "C:/drive.tavrin",
        "C:\\Windows\\drive2.tavrin",
        "notes.txt",
        "folder/",
    });

    const auto plan = PresetImport::planArchiveOrFolder (archive);
    EXPECT_EQ (plan.destination, rig.user ("Pack.Of.Sounds"));
    // Backslashes in entry names count as separators, and the targets come in the order of the
    // archive.
    EXPECT_EQ (ImportRig::targets (plan).joinIntoString ("|"),
               "Pack.Of.Sounds/a.tavrin|Pack.Of.Sounds/Bass/Deep/b.tavrin|Pack.Of.Sounds/Keys/c.TAVRIN");
    // Of the 11 entries 3 are planned and 6 are refused for climbing out or being absolute. The
    // text file and the folder entry are simply no presets and are not counted.
    EXPECT_EQ (plan.skipped, 6);

    const auto outcome = PresetImport::carryOut (plan);
    EXPECT_EQ (outcome.placed, 3);
    // Each entry's text is its raw name, so this shows that the right entry reached the converted
    // path.
    EXPECT_EQ (rig.user ("Pack.Of.Sounds/Bass/Deep/b.tavrin").loadFileAsString(), "Bass\\Deep\\b.tavrin");
    // "../evil.tavrin" followed from User/Pack.Of.Sounds would land here.
    EXPECT_FALSE (getUserPresetsFolder().getChildFile ("evil.tavrin").exists());
    EXPECT_FALSE (getPresetsRoot().getChildFile ("climb.tavrin").exists());

    // Every refused name maps to no target at all.
    for (const auto* name : { "../x.tavrin", "/x.tavrin", "\\x.tavrin", "C:x.tavrin", "a/..\\..\\x.tavrin", "x.tavrin.txt", "" })
        EXPECT_EQ (PresetImport::entryTarget (name, rig.user ("D")), juce::File()) << name;
}

TEST (PresetImport, ArchiveCapsAndADamagedEntryNeverCostTheOldPreset)
{
    ImportRig rig ("caps");
    // Digits at random: the compressed entry is large enough to damage in its middle.
    juce::Random random (7);
    // A random digit carries about 3.3 bits, so 20000 of them cannot shrink much below 8300 bytes.
    // The fixed seed gives the same text on each run.
    juce::String big;
    for (int i = 0; i < 20000; ++i)
        big << juce::String::charToString ((juce::juce_wchar) ('0' + random.nextInt (10)));

    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (big.toRawUTF8(), big.getNumBytesAsUTF8(), true), 9, "big.tavrin", {});
    // Stored uncompressed and after the big entry, so the damage done below does not reach it.
    builder.addEntry (new juce::MemoryInputStream ("small", 5, true), 0, "small.tavrin", {});
    const auto archive = rig.outside.getChildFile ("Caps.zip");
    {
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    PresetImport::Limits limits;
    // 20000 bytes are over this cap and 5 are not, so only the big entry is skipped.
    limits.maxEntryBytes = 1000;
    auto plan = PresetImport::planArchiveOrFolder (archive, limits);
    EXPECT_EQ (ImportRig::targets (plan).joinIntoString ("|"), "Caps/small.tavrin");
    EXPECT_EQ (plan.skipped, 1);

    // Back to the defaults, so that only the total is tight in the next plan. Passing it empties
    // the whole plan, although the 5 bytes of the small entry would fit.
    limits = {};
    limits.maxTotalBytes = 100;
    plan = PresetImport::planArchiveOrFolder (archive, limits);
    EXPECT_EQ (plan.items.size(), 0u) << "the first entry alone passes the total";

    // Damage the big entry's compressed bytes: its copy fails and the old file stays.
    const auto old = rig.put (rig.user ("Caps/big.tavrin"), "old");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (archive.loadFileAsData (bytes));
    // Bytes 2000 to 2399 lie inside the big entry's data. The zip's directory stands at the end of
    // the archive and stays whole, so planning still lists both entries and the fault shows only
    // while copying.
    for (size_t i = 2000; i < 2400 && i < bytes.getSize(); ++i)
        bytes[i] = (char) 0xff;
    ASSERT_TRUE (archive.replaceWithData (bytes.getData(), bytes.getSize()));

    plan = PresetImport::planArchiveOrFolder (archive);
    ASSERT_EQ (plan.items.size(), 2u);
    EXPECT_TRUE (plan.items[0].replaces);
    // One failed entry does not stop the rest: the small preset, second in the plan, is still
    // placed.
    const auto outcome = PresetImport::carryOut (plan);
    EXPECT_EQ (outcome.failed, 1);
    EXPECT_EQ (outcome.placed, 1);
    EXPECT_EQ (old.loadFileAsString(), "old");
    EXPECT_EQ (rig.user ("Caps").findChildFiles (juce::File::findFiles, false, "*").size(), 2) << "no temporary file left";
}

TEST (PresetImport, FlatFolderImportPutsEveryPresetSideBySide)
{
    ImportRig rig ("flat");
    const auto folder = rig.outside.getChildFile ("Loose");
    rig.put (folder.getChildFile ("a.tavrin"));
    rig.put (folder.getChildFile ("Sub/b.tavrin"));
    rig.put (folder.getChildFile ("Sub/Deeper/c.tavrin"));

    // Unlike planArchiveOrFolder, this drops the sub folders: Sub/Deeper/c.tavrin becomes
    // Imported/c.tavrin.
    const auto plan = PresetImport::planFlatFolder (folder);
    auto targets = ImportRig::targets (plan);
    targets.sort (false);
    EXPECT_EQ (targets.joinIntoString ("|"), "Imported/a.tavrin|Imported/b.tavrin|Imported/c.tavrin");
    EXPECT_EQ (PresetImport::carryOut (plan).placed, 3);

    // A target that cannot be written (a folder with content stands there) is counted as failed.
    rig.put (folder.getChildFile ("d.tavrin"));
    rig.put (rig.user ("Imported/d.tavrin/keep.txt"));
    // The three presets already imported are planned again and do not fail; only the blocked one
    // is counted and named.
    const auto outcome = PresetImport::carryOut (PresetImport::planFlatFolder (folder));
    EXPECT_EQ (outcome.failed, 1);
    EXPECT_EQ (outcome.failedNames.joinIntoString (","), "d.tavrin");
}

} // namespace presetImportTest
