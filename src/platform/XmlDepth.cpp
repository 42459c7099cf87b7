/*
 * Walks XML text with one cursor and a depth counter, and lets juce::XmlDocument build a tree only
 * from text the walk accepted. The public parse functions differ in how they obtain a string; each
 * then goes through parseChecked, which runs check first and parses that same string. Inside Walk,
 * document alternates between a start tag and an element's children, with openElement adding a
 * level and each close taking one away. Failures come back as a null pointer, with a reason for
 * callers that pass an error string.
 */
#include "platform/XmlDepth.h"

#include "platform/SafeFile.h"

#include <cstring>
#include <limits>

namespace XmlDepth
{
namespace
{
    using Ptr = juce::String::CharPointerType;

    // Decides where tag and attribute names end. The terminating zero is not in the set, so
    // endOfToken stops at the end of the text without a test of its own.
    bool isIdentifierChar (juce::juce_wchar c) noexcept
    {
        // The parser's own set: letters, digits, '_', '-', ':' and '.'.
        if (c < 128)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        return juce::CharacterFunctions::isLetterOrDigit (c);
    }

    // Works on a copy of the cursor and returns it unmoved when no name starts there; openElement
    // relies on that to detect a missing tag name.
    Ptr endOfToken (Ptr p) noexcept
    {
        while (isIdentifierChar (*p))
            ++p;
        return p;
    }

    /** Follows XmlDocument's reading of a document without building anything. Each member
        mirrors the parser's routine of the same name; where the parser would stop with an
        error (and so return no document), the walk stops and refuses. */
    class Walk
    {
    public:
        // Keeps a pointer into the string's own storage, so the text must outlive the walk. A Walk
        // serves one run only, since cursor and counters are not reset.
        Walk (const juce::String& text, int limit) : p (text.getCharPointer()), maxDepth (limit) {}

        Verdict run()
        {
            Verdict verdict;
            verdict.accepted = document();
            verdict.deepest = deepest;
            verdict.elements = elements;
            if (! verdict.accepted)
                verdict.reason = reason;
            return verdict;
        }

    private:
        Ptr p;
        const int maxDepth;
        // depth counts the elements open now, the root being 1; when it falls back to 0 the
        // document is finished.
        int depth = 0, deepest = 0;
        juce::int64 elements = 0;
        // Set when a read meets the end of the text or a construct lacks its terminator, and never
        // cleared, so later steps can still tell that the data ran out.
        bool outOfData = false;
        // The default lets a plain "return false" anywhere in the walk report malformed XML;
        // refuse replaces it where another message fits.
        const char* reason = "is not well-formed XML";

        bool refuse (const char* why)
        {
            reason = why;
            return false;
        }

        // Stays on the terminating zero instead of stepping past it, so further reads at the end
        // are harmless and return zero again.
        juce::juce_wchar readNextChar() noexcept
        {
            const auto c = *p;
            if (c == 0)
                outOfData = true;
            else
                ++p;
            return c;
        }

        // Treats comments and processing instructions as whitespace. It loops because several may
        // follow one another with blanks between; it stops at the first other character, or with
        // outOfData set.
        void skipNextWhiteSpace()
        {
            for (;;)
            {
                p.incrementToEndOfWhitespace();
                if (p.isEmpty())
                {
                    outOfData = true;
                    return;
                }

                if (*p == '<')
                {
                    if (p[1] == '!' && p[2] == '-' && p[3] == '-')
                    {
                        // The opener is passed before searching, so "<!-->" does not close itself
                        // with its own dashes. indexOf and += both count characters, not bytes,
                        // which keeps non-ASCII comments aligned.
                        p += 4;
                        const auto close = p.indexOf (juce::CharPointer_ASCII ("-->"));
                        if (close < 0)
                        {
                            outOfData = true;
                            return;
                        }
                        p += close + 3;
                        continue;
                    }

                    if (p[1] == '?')
                    {
                        p += 2;
                        const auto close = p.indexOf (juce::CharPointer_ASCII ("?>"));
                        if (close < 0)
                        {
                            outOfData = true;
                            return;
                        }
                        p += close + 2;
                        continue;
                    }
                }
                return;
            }
        }

        /** Moves past an entity reference as the parser does. False when the reference
            would be read as markup or would send the parser past the end of the text. */
        bool readEntity (bool inText)
        {
            ++p; // '&'

            // Each name includes its semicolon and case is ignored, so "&AMP;" matches while
            // "&amp" without the semicolon goes on to the general search below.
            for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
                if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
                {
                    p += (int) std::strlen (name);
                    return true;
                }

            if (*p == '#')
            {
                ++p;
                if (*p == 'x' || *p == 'X')
                {
                    ++p;
                    // For "&#x41;" two digits are counted and the loop stops at the semicolon,
                    // which is then stepped over. Eight digits fit; a ninth ends the loop and is
                    // stepped over in the semicolon's place.
                    int digits = 0;
                    while (p[0] != ';')
                    {
                        if (juce::CharacterFunctions::getHexDigitValue (p[0]) < 0 || ++digits > 8)
                            break;
                        ++p;
                    }
                    // The parser steps over the character that ended the digits, even the
                    // end of the text.
                    if (*p == 0)
                        return refuse ("is not well-formed XML");
                    ++p;
                }
                else if (p[0] >= '0' && p[0] <= '9')
                {
                    // Only the first character was tested as a digit. The loop then passes up to
                    // twelve characters of whatever kind, and the semicolon or the thirteenth
                    // character is stepped over after it.
                    int digits = 0;
                    for (;;)
                    {
                        const auto c = p[0];
                        // The cursor stays on the terminating zero, so the caller finds the end of
                        // the text itself.
                        if (c == 0)
                            return true;
                        if (c == ';' || ++digits > 12)
                            break;
                        ++p;
                    }
                    ++p;
                }
                return true;
            }

            // The search covers the whole remaining text, not just a plausible name. With no
            // semicolon left, the flag makes the children loop refuse, and makes readQuotedString
            // end the value.
            const auto semicolon = p.indexOf ((juce::juce_wchar) ';');
            if (semicolon < 0)
            {
                outOfData = true;
                return true;
            }

            // Without a DTD an unknown entity reads as its own name, and in text a name
            // beginning with '<' is then parsed as elements.
            const auto startsMarkup = *p == '<' && semicolon > 1;
            // startsMarkup had to be taken before this move. In "&<b>;" the semicolon is at index
            // 3 after the '&', so in text it is refused; in "&<;" it is at 1, too short to hold a
            // tag. Attribute values are never parsed as elements, so there it passes.
            p += semicolon + 1;
            if (inText && startsMarkup)
                return refuse ("is not well-formed XML");
            return true;
        }

        // Expects the cursor on the opening quote and closes only on the same character, so an
        // apostrophe may stand inside double quotes. The inner loop runs over plain characters; an
        // '&' breaks out to the outer loop, which reads the entity and tests outOfData again.
        bool readQuotedString()
        {
            const auto quote = readNextChar();
            while (! outOfData)
            {
                const auto c = *p;
                if (c == quote)
                {
                    ++p;
                    return true;
                }
                if (c == '&')
                {
                    if (! readEntity (false))
                        return false;
                    continue;
                }
                for (;;)
                {
                    const auto ch = *p;
                    if (ch == quote)
                    {
                        ++p;
                        return true;
                    }
                    if (ch == '&')
                        break;
                    if (ch == 0)
                        return false; // unmatched quotes
                    ++p;
                }
            }
            // Reached when an entity without a semicolon used up the data. The value counts as
            // read, and the start tag goes on with outOfData set.
            return true;
        }

        /** The parser's readNextElement followed through every level with a counter in
            place of the call stack. */
        bool document()
        {
            // Leading comments and the XML declaration have to be passed first, or a DOCTYPE after
            // them would not be at the cursor for the comparison.
            skipNextWhiteSpace();
            if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
                return refuse ("has a DOCTYPE");

            // The root element.
            if (! openElement())
                return false; // no root element, or too deep already

            // startTag covers the stretch from behind a tag's name to its end, children the
            // stretch from there to the closing tag. openElement leaves the cursor behind the
            // name, hence the first state.
            enum class In { startTag, children };
            auto in = In::startTag;

            for (;;)
            {
                if (in == In::startTag)
                {
                    skipNextWhiteSpace();
                    const auto c = *p;

                    auto done = false;
                    if (c == '/' && p[1] == '>')
                    {
                        p += 2;
                        done = true;
                    }
                    else if (c == '>')
                    {
                        ++p;
                        in = In::children;
                        continue;
                    }
                    else if (isIdentifierChar (c))
                    {
                        p = endOfToken (p);
                        skipNextWhiteSpace();
                        // Blanks are allowed on both sides of the '='. An attribute without one
                        // refuses the document.
                        if (readNextChar() != '=')
                            return false; // expected '=' after attribute

                        skipNextWhiteSpace();
                        if (*p == '"' || *p == '\'')
                        {
                            if (! readQuotedString())
                                return false;
                            continue;
                        }
                        // An unquoted value ends the element right here, with the cursor still on
                        // the value. What follows is read as the parent's content, or not at all
                        // if this was the root.
                        done = true;
                    }
                    else
                    {
                        // Text that ends inside a start tag closes that element. So "<a" is
                        // accepted with depth back at 0, while "<a><b" returns to level 1 and is
                        // refused there as unmatched.
                        if (! outOfData)
                            return false; // illegal character
                        done = true;
                    }

                    if (done)
                    {
                        // Closing the root ends the walk at once, so whatever follows the root
                        // element is not examined.
                        if (--depth == 0)
                            return true;
                        in = In::children;
                    }
                    continue;
                }

                // In the children of the element at the current depth.
                const auto beforeWhitespace = p;
                // Only a look ahead: when text follows, the cursor returns to beforeWhitespace, so
                // leading blanks and comments are read as part of the text run.
                skipNextWhiteSpace();
                if (outOfData)
                    return false; // unmatched tags

                if (*p == '<')
                {
                    if (p[1] == '/')
                    {
                        // The name is not compared with the open element's; only the level matters
                        // here, so "</b>" closes an <a> too.
                        const auto close = p.indexOf ((juce::juce_wchar) '>');
                        if (close >= 0)
                            p += close + 1;
                        if (--depth == 0)
                            return true;
                        continue;
                    }

                    if (p[1] == '!' && juce::CharacterFunctions::compareUpTo (p + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
                    {
                        // Nine characters are the whole "<![CDATA[": the two tested or passed over
                        // first plus the seven compared. Tags inside the section are skipped as
                        // plain characters and add no depth.
                        p += 9;
                        const auto close = p.indexOf (juce::CharPointer_ASCII ("]]>"));
                        if (close < 0)
                            return false; // unterminated CDATA
                        p += close + 3;
                        continue;
                    }

                    if (! openElement())
                        return false;
                    in = In::startTag;
                    continue;
                }

                // A run of text, with its comments and entities.
                p = beforeWhitespace;
                for (;;)
                {
                    const auto c = *p;
                    if (c == '<')
                    {
                        // Needed although skipNextWhiteSpace knows comments, because the cursor
                        // was put back in front of them. A comment continues the run; another '<'
                        // ends it and goes back to the children loop.
                        if (p[1] == '!' && p[2] == '-' && p[3] == '-')
                        {
                            p += 4;
                            const auto close = p.indexOf (juce::CharPointer_ASCII ("-->"));
                            if (close < 0)
                                return false; // unterminated comment
                            p += close + 3;
                            continue;
                        }
                        break;
                    }
                    if (c == 0)
                        return false; // unmatched tags
                    if (c == '&')
                    {
                        // Passing true matters: only in text can an unknown entity's name turn
                        // into elements, so only here is such a reference refused.
                        if (! readEntity (true))
                            return false;
                        continue;
                    }
                    while (*p != 0 && *p != '<' && *p != '&')
                        ++p;
                }
            }
        }

        /** At a '<' that opens an element: steps over its name and enters it. */
        bool openElement()
        {
            skipNextWhiteSpace();
            if (outOfData || *p != '<')
                return false;

            ++p;
            auto end = endOfToken (p);
            if (end == p)
            {
                // Blanks between '<' and the name are accepted, as in "< a>", so the name is
                // looked for once more before giving up.
                skipNextWhiteSpace();
                end = endOfToken (p);
                if (end == p)
                    return false; // tag name missing
            }
            p = end;

            // Both counters move before the limit is tested, so a refusal reports the level that
            // broke it: with a limit of 64, the 65th nested element leaves deepest at 65.
            ++elements;
            deepest = juce::jmax (deepest, ++depth);
            if (depth > maxDepth)
                return refuse ("is too deeply nested");
            return true;
        }
    };

    // Uses check's default limit. The error string is written only on failure and keeps its old
    // content on success.
    std::unique_ptr<juce::XmlElement> parseChecked (const juce::String& text, juce::String* error)
    {
        const auto verdict = check (text);
        if (! verdict.accepted)
        {
            if (error != nullptr)
                *error = verdict.reason;
            return {};
        }

        juce::XmlDocument document (text);
        auto xml = document.getDocumentElement();
        // Covers text the walk accepted but the parser still turned down.
        if (xml == nullptr && error != nullptr)
            *error = "is not well-formed XML";
        return xml;
    }
}

Verdict check (const juce::String& text, int limit)
{
    return Walk (text, limit).run();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* error)
{
    return parseChecked (text, error);
}

std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t size, juce::String* error)
{
    auto* text = static_cast<const char*> (utf8);
    // The size test comes first, so fewer than three bytes are never read for the mark.
    if (size >= 3 && (juce::uint8) text[0] == 0xef && (juce::uint8) text[1] == 0xbb && (juce::uint8) text[2] == 0xbf)
    {
        text += 3;
        size -= 3;
    }

    // Tested after the mark is removed, so a file holding nothing but the mark is refused as
    // empty. The upper bound keeps the cast to int below from overflowing.
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max())
    {
        if (error != nullptr)
            *error = "is not well-formed XML";
        return {};
    }

    return parseChecked (juce::String::fromUTF8 (text, (int) size), error);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes, juce::String* error)
{
    juce::MemoryBlock data;
    if (! SafeFile::readBytes (file, maxBytes, data, error))
        return {};

    // Read as JUCE reads files: a UTF-16 byte order mark is honoured.
    juce::MemoryInputStream in (data, false);
    // The stream reads the block in place, without a copy; data is declared before it and so
    // outlives it.
    return parseChecked (in.readEntireStreamAsString(), error);
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes, juce::String* error)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // Eight bytes of header, the number and then the length, both little-endian, must be followed
    // by at least one byte of text.
    if (data != nullptr && sizeInBytes > 8 && juce::ByteOrder::littleEndianInt (data) == magicXmlNumber)
    {
        // A stored length with its top bit set becomes negative here and is rejected. One larger
        // than the data is cut: a length of 100 in a block of 50 bytes reads 42.
        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length > 0)
            return parseChecked (juce::String::fromUTF8 (static_cast<const char*> (data) + 8,
                                                         juce::jmin (sizeInBytes - 8, length)), error);
    }

    if (error != nullptr)
        *error = "is not a state";
    return {};
}
}
