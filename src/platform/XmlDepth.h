#pragma once

#include <juce_core/juce_core.h>

/*  The one gate in front of JUCE's XML parser for every document that comes from outside
    (host state chunks, presets, rack presets, clip and arpeggiator banks, pack manifests,
    MIDI maps, pasted text). The parser, ValueTree::fromXml and XmlElement's destructor all
    recurse once per level of nesting, so a small file of deeply nested tags would exhaust
    the stack. The check walks the text without recursion, following the parser's own
    reading of it step by step (quoted attribute values, comments, CDATA, processing
    instructions and entities are read exactly as the parser reads them), and measures the
    deepest element the parser would open.

    A document is refused when that depth passes maxDepth, when it carries a DOCTYPE (its
    entity declarations could expand to markup of any depth, or name other files), or when
    an entity reference would be parsed as markup. Everything the parser itself would reject
    is refused too, so the outcome of a parse never changes for a document that passes.
*/
namespace XmlDepth
{
    /** The deepest nesting accepted. Our own writers stay well below it: a patch state (with
        its clip bank, tables and racks) inside a preset is under twenty levels; the margin
        leaves room for what later versions add. */
    constexpr int maxDepth = 64;

    struct Verdict
    {
        bool accepted = false;
        /** The deepest element reached before the walk stopped. */
        int deepest = 0;
        /** Elements the parser would build (text nodes not counted). */
        juce::int64 elements = 0;
        /** Why a document was refused: "too deeply nested", "has a DOCTYPE",
            "is not well-formed XML". Empty when accepted. */
        juce::String reason;
    };

    /** [any] Walks the text as the parser would. No allocation beyond the verdict. */
    Verdict check (const juce::String& text, int maxDepth = XmlDepth::maxDepth);

    /** [any] Parses text that passed the check; null when refused or not XML. When error is
        given it receives the reason for a refusal. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* error = nullptr);

    /** [any] The same for UTF-8 bytes (a leading byte order mark is skipped). */
    std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t size, juce::String* error = nullptr);

    /** [any] The same for a regular file of at most maxBytes bytes (see SafeFile). */
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes,
                                                 juce::String* error = nullptr);

    /** [any] What AudioProcessor::getXmlFromBinary reads (its magic number, a length, then
        UTF-8 text), through the check. */
    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes, juce::String* error = nullptr);
}
