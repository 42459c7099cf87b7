#include "platform/XmlDepth.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>

namespace xmlDepthTest
{

namespace
{
    /** The deepest element of a parsed tree, walked without recursion. */
    int treeDepth (const juce::XmlElement& root)
    {
        int deepest = 0;
        std::vector<std::pair<const juce::XmlElement*, int>> stack { { &root, 1 } };
        while (! stack.empty())
        {
            const auto [element, depth] = stack.back();
            stack.pop_back();
            if (! element->isTextElement())
                deepest = juce::jmax (deepest, depth);
            for (auto* child : element->getChildIterator())
                stack.emplace_back (child, depth + 1);
        }
        return deepest;
    }

    juce::String nested (int levels, const juce::String& openTag = "<a>")
    {
        return juce::String::repeatedString (openTag, levels);
    }
}

TEST (XmlDepth, CountsWhatTheParserWouldOpenWhateverHidesTheTags)
{
    struct Case
    {
        const char* text;
        bool accepted;
        int deepest;
    };

    const Case cases[] = {
        { "<a/>", true, 1 },
        { "<?xml version=\"1.0\"?>\n<a><b><c/></b></a>", true, 3 },
        // Markup inside quoted values, comments, CDATA and processing instructions is text.
        { "<a x=\"<b><c>\" y='<d>'><e/></a>", true, 2 },
        { "<a><!-- <b><c><d> --><e/></a>", true, 2 },
        { "<a><![CDATA[<b><c><d>]]><e/></a>", true, 2 },
        { "<a><?pi <b><c> ?><e/></a>", true, 2 },
        // A quote not after '=' opens no value: the parser stops there and returns nothing.
        { "<a ' ><b><c><d></d></c></b></a>", false, 1 },
        // A close tag without '>' closes every level up to the root.
        { "<a><b></b", true, 2 },
        // The parser expands an unknown entity to its name and reads a name starting with
        // '<' as elements: such documents are refused.
        { "<a>&<b><c><d>;</a>", false, 1 },
        // The parser reads text after a processing instruction for ever.
        { "<a><?p?>text</a>", false, 1 },
        { "<!DOCTYPE a [<!ENTITY e \"<b><b>\">]><a>&e;</a>", false, 0 },
        { "", false, 0 },
        { "not xml", false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto verdict = XmlDepth::check (c.text, 8);
        EXPECT_EQ (verdict.accepted, c.accepted) << c.text;
        EXPECT_EQ (verdict.deepest, c.deepest) << c.text;
        if (c.accepted)
        {
            const auto xml = juce::parseXML (c.text);
            ASSERT_NE (xml, nullptr) << c.text;
            EXPECT_LE (treeDepth (*xml), verdict.deepest) << c.text;
        }
    }
}

TEST (XmlDepth, RefusesTheDepthLimitPlusOneAndAcceptsTheLimit)
{
    const auto limit = XmlDepth::maxDepth;
    const auto closed = [] (int levels) { return nested (levels) + juce::String::repeatedString ("</a>", levels); };
    EXPECT_TRUE (XmlDepth::check (closed (limit)).accepted);
    const auto refused = XmlDepth::check (closed (limit + 1));
    EXPECT_FALSE (refused.accepted);
    EXPECT_EQ (refused.reason, "is too deeply nested");
}

TEST (XmlDepth, StrayQuoteInAStartTagDoesNotHideADeepDocument)
{
    // The fixture a fuzzer found: the old scanner read from the stray quote to the next one,
    // missed every tag in between and let the parser recurse a hundred thousand levels.
    const auto text = "<TavrinPreset name=\"x\" \"><PARAMS>" + nested (100000, "<a x='1'>") + "'";
    const auto started = std::chrono::steady_clock::now();
    juce::String error;
    EXPECT_EQ (XmlDepth::parse (text, &error), nullptr);
    EXPECT_FALSE (error.isEmpty());
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (1));

    EXPECT_EQ (XmlDepth::parse (nested (100000) + "</a>", &error), nullptr);
    EXPECT_EQ (error, "is too deeply nested");
}

TEST (XmlDepth, BinaryChunksReadAsTheProcessorsHelperWritesThem)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMS"), chunk);
    const auto xml = XmlDepth::parseBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));

    // A hundred thousand levels inside a well-formed chunk.
    const auto deep = ("<PARAMS>" + nested (100000)).toStdString();
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) deep.size() + 1);
    out.write (deep.data(), deep.size() + 1);
    EXPECT_EQ (XmlDepth::parseBinary (out.getData(), (int) out.getDataSize()), nullptr);
    EXPECT_EQ (XmlDepth::parseBinary (nullptr, 0), nullptr);
}

TEST (XmlDepth, MutatedDocumentsNeverGoDeeperThanTheCheckSays)
{
    // Documents are mutated copies of a small one, too short for the parser's recursion to
    // matter.
    const juce::String seed = "<?xml version=\"1.0\"?><R a=\"1\" b='&lt;x&gt;'><!-- c <d> --><S><T x=\"/>\"/>"
                              "<![CDATA[<u>]]>&amp;&#65;&#x42;<?p <q> ?><V><W/></V></S>text</R>";
    const char alphabet[] = "<>/\"'=!-?[]&;# aZ";
    juce::Random random (102);
    int parsed = 0;

    for (int round = 0; round < 20000; ++round)
    {
        auto text = seed;
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
        {
            const auto at = random.nextInt (text.length() + 1);
            switch (random.nextInt (4))
            {
                case 0: text = text.substring (0, at) + juce::String::charToString ((juce::juce_wchar) alphabet[random.nextInt (17)]) + text.substring (at); break;
                case 1: text = text.substring (0, at) + text.substring (at + 1); break;
                case 2: text = text.substring (0, at) + juce::String::repeatedString (text.substring (at, at + 1 + random.nextInt (12)), 1 + random.nextInt (20)) + text.substring (at); break;
                default: text = text.substring (0, at); break;
            }
        }

        // Only what the check accepts is parsed: the parser never returns on some of what
        // it refuses.
        const auto verdict = XmlDepth::check (text, 1000);
        if (! verdict.accepted)
            continue;

        if (const auto xml = juce::parseXML (text))
        {
            ++parsed;
            EXPECT_LE (treeDepth (*xml), verdict.deepest) << text;
        }
    }
    EXPECT_GT (parsed, 1000);
}

} // namespace xmlDepthTest
