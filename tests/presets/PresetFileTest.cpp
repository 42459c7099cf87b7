/*
 * Checks how preset files are written and parsed, and which state properties count as preset data
 * or as editor view. Most tests write a file below a per-test presets root, parse it into a
 * PresetEntry and compare the fields; the writer is also checked by reading its raw text and XML.
 * parsePresetFile runs in two modes, header only or with the state element handed out through a
 * pointer. Hostile input such as pipes, huge files and extreme nesting must be refused with a
 * false result. The last test needs no files and works on a ValueTree alone.
 */
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace presetFileTest
{

namespace
{
    struct PresetFileTest : ::testing::Test
    {
        ScopedContentRoot content { "presetfile", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
        // Has to stay below content: members are initialised in declaration order, so the presets
        // root is asked for only once the content root has been set up.
        juce::File root = getPresetsRoot();

        juce::File writeText (const juce::String& relative, const juce::String& text)
        {
            auto file = root.getChildFile (relative);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return file;
        }

        // A small state with one property for each rule of the writer: presetFile must be dropped,
        // presetAuthorLock must follow the info passed in, osc1TableDoc must pass through
        // unchanged, and the PARAM child must survive.
        static juce::ValueTree sampleState()
        {
            juce::ValueTree state ("PARAMS");
            state.setProperty ("presetFile", "/somewhere/Old.tavrin", nullptr);
            state.setProperty ("presetAuthorLock", true, nullptr);
            state.setProperty ("osc1TableDoc", "abc", nullptr);
            juce::ValueTree param ("PARAM");
            param.setProperty ("id", "fltCutoff", nullptr);
            param.setProperty ("value", 0.25, nullptr);
            state.appendChild (param, nullptr);
            return state;
        }
    };

    // Lists names in document order, so comparing the result checks the order of the attributes as
    // well as their presence.
    juce::StringArray attributeNames (const juce::XmlElement& xml)
    {
        juce::StringArray names;
        for (int i = 0; i < xml.getNumAttributes(); ++i)
            names.add (xml.getAttributeName (i));
        return names;
    }
}

TEST_F (PresetFileTest, WritesRootAttributesInOrderCrlfAndPresetKeysWithoutTheFile)
{
    // Both rounds write to the same path, so the second also has to replace an existing file.
    for (const auto locked : { false, true })
    {
        const auto file = root.getChildFile ("User/Deep/Pad.tavrin");
        // Filled by position: name, author, category, description, tags, notes and the lock.
        const PresetInfo info { "Warm Pad", "Me", "Pad", "Soft", "warm,slow", "Play it low", locked };
        ASSERT_TRUE (writePresetFile (file, sampleState(), info));

        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TavrinPreset"));
        // With every CR LF pair removed, a remaining line feed must have stood alone.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

        const auto xml = juce::XmlDocument::parse (file);
        ASSERT_NE (xml, nullptr);
        juce::StringArray expected { "version", "name", "author", "category", "description", "tags", "notes" };
        if (locked)
            expected.add ("authorLocked");
        EXPECT_EQ (attributeNames (*xml), expected);
        EXPECT_EQ (xml->getStringAttribute ("version"), "1");
        // The fallback "absent" tells a missing attribute from one written as 0. An unlocked
        // preset must leave it out altogether.
        EXPECT_EQ (xml->getStringAttribute ("authorLocked", "absent"), locked ? "1" : "absent");
        ASSERT_EQ (xml->getNumChildElements(), 1);

        const auto state = juce::ValueTree::fromXml (*xml->getFirstChildElement());
        EXPECT_EQ (state.getType().toString(), "PARAMS");
        EXPECT_EQ (state["presetName"].toString(), "Warm Pad");
        EXPECT_EQ (state["presetDesc"].toString(), "Soft");
        EXPECT_EQ (state["presetNotes"].toString(), "Play it low");
        EXPECT_FALSE (state.hasProperty ("presetFile"));
        // The sample state always carries the lock, so the unlocked round proves that the writer
        // removes a stale one and does not merely skip adding it.
        EXPECT_EQ (state.hasProperty ("presetAuthorLock"), locked);
        EXPECT_EQ (state["osc1TableDoc"].toString(), "abc");
        EXPECT_EQ (state.getChild (0)["id"].toString(), "fltCutoff");
    }
}

TEST_F (PresetFileTest, WriteToAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const auto file = writeText ("User/Locked/A.tavrin", "old");
    // Mode 0500 lets the owner list and enter the folder but not create, rename or delete entries
    // in it.
    const auto folder = file.getParentDirectory();
    ::chmod (folder.getFullPathName().toRawUTF8(), 0500);
    // The result is kept in a variable so that the permissions are restored before anything is
    // judged, which leaves the folder removable even when the test fails.
    const auto written = writePresetFile (file, sampleState(), { "A" });
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);

    if (::geteuid() != 0) // root ignores folder permissions
    {
        EXPECT_FALSE (written);
        EXPECT_EQ (file.loadFileAsString(), "old");
    }
}

TEST_F (PresetFileTest, ReadsTheRootAttributesByTheTable)
{
    // Pairs a file name and its text with the expected outcome. For files that must not read, the
    // name, lock and rank columns are unused.
    struct Case
    {
        const char* file;
        const char* text;
        bool reads;
        const char* name;
        bool locked;
        int rank;
    };

    // Without a name attribute the file name is used, less its extension, while a name that is
    // present but blank is kept as it is. "true", "yes" and " 1" lock the author; "0" and "false"
    // do not. A rank that is no number counts as 0, a higher version still reads, and the root tag
    // matches in any case but must be TavrinPreset.
    const Case cases[] {
        { "Warm Pad.tavrin", "<TavrinPreset author=\"x\"><PARAMS/></TavrinPreset>", true, "Warm Pad", false, 0 },
        { "Empty.tavrin", "<TavrinPreset name=\"\"/>", true, "", false, 0 },
        { "T.tavrin", "<TavrinPreset name=\"t\" authorLocked=\"true\"/>", true, "t", true, 0 },
        { "Y.tavrin", "<TavrinPreset name=\"y\" authorLocked=\"yes\"/>", true, "y", true, 0 },
        { "One.tavrin", "<TavrinPreset name=\"o\" authorLocked=\" 1\"/>", true, "o", true, 0 },
        { "Zero.tavrin", "<TavrinPreset name=\"z\" authorLocked=\"0\"/>", true, "z", false, 0 },
        { "False.tavrin", "<TavrinPreset name=\"f\" authorLocked=\"false\"/>", true, "f", false, 0 },
        { "Caps.tavrin", "<TAVRINPRESET name=\"caps\" rank=\"-1\"/>", true, "caps", false, -1 },
        { "Future.tavrin", "<TavrinPreset version=\"7\" name=\"v7\" rank=\"x\"><PARAMS/></TavrinPreset>", true, "v7", false, 0 },
        { "Params.tavrin", "<PARAMS name=\"p\"/>", false, "", false, 0 },
        { "Text.tavrin", "just some words", false, "", false, 0 },
        { "Empty file.tavrin", "", false, "", false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto file = writeText (c.file, c.text);
        // Header-only parsing and parsing with state must agree on every field, so each file goes
        // through both.
        for (const auto withState : { false, true })
        {
            PresetEntry entry;
            // A marker value: a refused file must leave the caller's entry as it was.
            entry.name = "untouched";
            std::unique_ptr<juce::XmlElement> state;
            const auto reads = parsePresetFile (file, root, entry, withState ? &state : nullptr);
            SCOPED_TRACE (juce::String (c.file) + (withState ? " with state" : " header"));
            ASSERT_EQ (reads, c.reads);
            if (! reads)
            {
                EXPECT_EQ (entry.name, "untouched");
                continue;
            }
            EXPECT_EQ (entry.name, c.name);
            EXPECT_EQ (entry.authorLocked, c.locked);
            EXPECT_EQ (entry.rank, c.rank);
            // The folder is relative to the root, so a file lying directly in the root gives a
            // single dot.
            EXPECT_EQ (entry.folder, ".");
            EXPECT_FALSE (entry.isFactory);
            EXPECT_EQ (entry.file, file);
            EXPECT_GT (entry.modificationTime, 0);
        }
    }
}

TEST_F (PresetFileTest, GivesTheStateChildOnlyWhenAskedAndKnowsFactoryFolders)
{
    // Two children follow the root tag, and only the first, PARAMS, is to be handed out as the
    // state.
    const auto file = writeText ("Factory/Bass/Sub.tavrin", "<TavrinPreset name=\"Sub\"><PARAMS a=\"1\"/><OTHER/></TavrinPreset>");

    PresetEntry entry;
    std::unique_ptr<juce::XmlElement> state;
    ASSERT_TRUE (parsePresetFile (file, root, entry, &state));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "PARAMS");
    EXPECT_EQ (state->getStringAttribute ("a"), "1");
    EXPECT_EQ (entry.folder, "Factory/Bass");
    EXPECT_TRUE (entry.isFactory);

    const auto bare = writeText ("User/Bare.tavrin", "<TavrinPreset name=\"Bare\"/>");
    std::unique_ptr<juce::XmlElement> none;
    EXPECT_TRUE (parsePresetFile (bare, root, entry, &none)) << "a file without state still lists";
    EXPECT_EQ (none, nullptr);
    // The entry is reused from the parse above, so this also shows that its old folder is
    // overwritten.
    EXPECT_EQ (entry.folder, "User");
}

TEST_F (PresetFileTest, ReadsARootTagLongerThanTheHeaderRead)
{
    // Notes are an attribute of the root tag, so the tag ends more than 200000 characters into the
    // file. Header-only parsing must still return them whole.
    const auto notes = juce::String::repeatedString ("n", 200000);
    const auto file = root.getChildFile ("Long.tavrin");
    ASSERT_TRUE (writePresetFile (file, juce::ValueTree ("PARAMS"), { "Long", {}, {}, {}, {}, notes }));

    PresetEntry entry;
    ASSERT_TRUE (parsePresetFile (file, root, entry, nullptr));
    EXPECT_EQ (entry.notes, notes);
}

TEST_F (PresetFileTest, SkipsFifosAndOversizedFilesWithoutOpeningThem)
{
    // mkfifo does not create folders, so the root must exist first.
    root.createDirectory();
    const auto fifo = root.getChildFile ("x.tavrin");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    PresetEntry entry;
    EXPECT_FALSE (parsePresetFile (fifo, root, entry, nullptr)) << "would block if opened";

    const auto big = root.getChildFile ("Big.tavrin");
    {
        // The inner scope closes the stream, and so flushes the text, before the file is resized.
        juce::FileOutputStream out (big);
        out.writeText ("<TavrinPreset name=\"big\"/>", false, false, nullptr);
    }
    // Growing the file with truncate sets its length without writing the bytes. One byte past the
    // limit is the smallest size that must be refused.
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), (off_t) maxPresetFileBytes + 1), 0);
    EXPECT_FALSE (parsePresetFile (big, root, entry, nullptr));
}

TEST_F (PresetFileTest, DeeplyNestedDocumentsAreRefusedBeforeTheParserRecurses)
{
    juce::String deep ("<TavrinPreset name=\"deep\"><PARAMS>");
    deep << juce::String::repeatedString ("<a>", 2000000) << "</PARAMS></TavrinPreset>";
    const auto file = writeText ("Deep.tavrin", deep);

    PresetEntry entry;
    std::unique_ptr<juce::XmlElement> state;
    EXPECT_FALSE (parsePresetFile (file, root, entry, &state)) << "would overflow the stack";

    // The depth is 2: b and c sit side by side inside a. The "/>" and "<b>" inside quoted
    // attributes, the comment and the processing instruction must not count as tags, so a limit of
    // 2 passes and a limit of 1 fails.
    const char* shallow = "<a x=\"/>\" y='<b>'><b/><c></c><!-- note --><?pi?></a>";
    EXPECT_TRUE (isXmlNestingWithin (shallow, std::strlen (shallow), 2));
    EXPECT_FALSE (isXmlNestingWithin (shallow, std::strlen (shallow), 1));
    EXPECT_NE (parseXmlSafely (shallow, std::strlen (shallow)), nullptr);
}

TEST (PresetProperties, UiOnlyAndPresetRulesLookAtTopLevelNamesCaseSensitively)
{
    juce::ValueTree state ("PARAMS");
    // The names differ in ways that matter: "UiPage" against "uiPage" for case, and osc1TableDoc
    // as an oscillator property that is sound and not view.
    for (auto* name : { "uiPage", "glbMidiMap", "fxRack", "osc2GrainView", "osc1TableDoc", "UiPage", "presetName" })
        state.setProperty (name, 1, nullptr);
    juce::ValueTree child ("MODS");
    child.setProperty ("uiPage", 2, nullptr);
    state.appendChild (child, nullptr);

    stripUiProperties (state);

    juce::StringArray left;
    for (int i = 0; i < state.getNumProperties(); ++i)
        left.add (state.getPropertyName (i).toString());
    EXPECT_EQ (left, juce::StringArray ({ "osc1TableDoc", "UiPage", "presetName" }));
    // Stripping stops at the top level, so a property of the same name on a child is left alone.
    EXPECT_TRUE (state.getChild (0).hasProperty ("uiPage"));

    EXPECT_TRUE (isPresetProperty ("presetNotes"));
    EXPECT_FALSE (isPresetProperty ("PresetNotes"));
    EXPECT_TRUE (isUiOnlyProperty ("oscModSplit"));
    EXPECT_TRUE (isUiOnlyProperty ("osc3Dance"));
    // "fxRack" itself is stripped above, so this shows that the whole name is matched and not just
    // its beginning.
    EXPECT_FALSE (isUiOnlyProperty ("fxRackX"));
}

} // namespace presetFileTest
