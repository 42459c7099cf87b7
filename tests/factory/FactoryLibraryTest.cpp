#include "factory/FactoryLibrary.h"

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    juce::File freshFolder (const char* name)
    {
        auto folder = TestFolders::root().getChildFile ("FactoryLibrary").getChildFile (name);
        folder.deleteRecursively();
        return folder;
    }

    FactoryEmbeddedPreset embedded (const char* document, const char* name)
    {
        return { document, (int) std::strlen (document), name, "Sequences", "Seq", -1 };
    }

    constexpr const char* storedDocument =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<TavrinPreset version=\"1\" name=\"Old Name\" author=\"Someone\" category=\"Lead\" description=\"d\" tags=\"\" notes=\"\">\r\n"
        "  <PARAMS fxLayout=\"Rev:0\" presetName=\"Old Name\" presetAuthor=\"Someone\" presetCategory=\"Lead\">\r\n"
        "    <PARAM id=\"osc1Level\" value=\"0.5\"/>\r\n"
        "    <MODS v=\"4\"/>\r\n"
        "  </PARAMS>\r\n"
        "</TavrinPreset>\r\n";
}

TEST (FactoryLibrary, EmbeddedPresetTakesNameCategoryAndRank)
{
    const auto folder = freshFolder ("Embedded");
    const auto target = folder.getChildFile ("Sequences").getChildFile ("SQ - Fully.tavrin");
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE (target.replaceWithText ("an older file"));

    ASSERT_TRUE (FactoryLibrary::writeEmbedded (folder, embedded (storedDocument, "SQ - Fully")));

    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "TavrinPreset");
    const juce::StringArray order { "version", "name", "author", "category", "description", "tags", "notes", "rank" };
    ASSERT_EQ (root->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (root->getAttributeName (i), order[i]);
    EXPECT_EQ (root->getStringAttribute ("name"), "SQ - Fully");
    EXPECT_EQ (root->getStringAttribute ("category"), "Seq");
    EXPECT_EQ (root->getStringAttribute ("rank"), "-1");
    EXPECT_EQ (root->getStringAttribute ("author"), "Someone");

    auto* patch = root->getFirstChildElement();
    ASSERT_NE (patch, nullptr);
    EXPECT_EQ (patch->getStringAttribute ("presetName"), "SQ - Fully");
    EXPECT_EQ (patch->getStringAttribute ("presetCategory"), "Seq");
    EXPECT_EQ (patch->getStringAttribute ("presetAuthor"), "Someone");
    EXPECT_EQ (patch->getStringAttribute ("fxLayout"), "Rev:0");
    EXPECT_EQ (patch->getNumChildElements(), 2);
    EXPECT_EQ (patch->getChildByName ("PARAM")->getStringAttribute ("value"), "0.5");
}

TEST (FactoryLibrary, EmbeddedDocumentsThatAreNoPresetAreSkipped)
{
    struct Case { const char* document; const char* why; };
    const auto folder = freshFolder ("Skipped");
    for (const auto& c : { Case { "<TavrinPreset version=\"1\"><PARAMS>", "truncated" },
                           Case { "not xml at all", "no XML" },
                           Case { "<OtherDocument name=\"x\"><PARAMS/></OtherDocument>", "another root" },
                           Case { "", "empty" } })
    {
        EXPECT_TRUE (FactoryLibrary::writeEmbedded (folder, embedded (c.document, "Skipped"))) << c.why;
        EXPECT_FALSE (folder.getChildFile ("Sequences").getChildFile ("Skipped.tavrin").exists()) << c.why;
    }

    // The root's tag is compared ignoring case.
    EXPECT_TRUE (FactoryLibrary::writeEmbedded (folder, embedded ("<tavrinpreset version=\"1\"/>", "Lower")));
    EXPECT_TRUE (folder.getChildFile ("Sequences").getChildFile ("Lower.tavrin").existsAsFile());
}

TEST (FactoryLibrary, EmbeddedWriteThatFailsIsReported)
{
    // A plain file where the folder should be: the preset cannot be written.
    const auto folder = freshFolder ("Blocked");
    folder.createDirectory();
    ASSERT_TRUE (folder.getChildFile ("Sequences").replaceWithText ("in the way"));
    EXPECT_FALSE (FactoryLibrary::writeEmbedded (folder, embedded (storedDocument, "SQ - Fully")));
}
