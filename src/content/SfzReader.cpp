/*
 * Reads SFZ instrument text and answers questions about its regions. parseRegions flattens the
 * text into one line, scans it once for headers and opcodes, and returns a merged opcode map per
 * region. resolveSample and zoneKeys each take such a map and work independently: one finds the
 * sample file and checks where it really lies, the other derives key and velocity limits through
 * sfzNoteNumber and leadingInteger. Nothing is kept between calls.
 */
#include "content/SfzReader.h"

#include "content/AudioFileReader.h"
#include "platform/SafeFile.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace SfzReader
{
namespace
{
    /** The text with "//" comments cut from every line and every line followed by one
        space; "\n", "\r" and "\r\n" all end a line. */
    std::string joinLines (const std::string& text)
    {
        std::string joined;
        joined.reserve (text.size() + 16);

        size_t start = 0;
        while (start <= text.size())
        {
            auto end = text.find_first_of ("\r\n", start);
            if (end == std::string::npos)
                end = text.size();

            auto line = text.substr (start, end - start);
            const auto comment = line.find ("//");
            if (comment != std::string::npos)
                line.resize (comment);

            joined += line;
            // The space keeps opcodes on neighbouring lines apart, since the parser separates them
            // by spaces only.
            joined += ' ';

            if (end >= text.size())
                break;

            start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
            if (start == text.size())
                break;
        }

        return joined;
    }

    juce::String piece (const std::string& text, size_t from, size_t to)
    {
        if (to <= from)
            return {};
        return juce::String::fromUTF8 (text.data() + from, (int) (to - from)).trim();
    }

    // Gives the path with links and ".." resolved, or an empty string when that fails, for
    // instance because the file does not exist. The buffer returned by realpath belongs to the
    // caller and must be freed.
    std::string realPath (const juce::String& path)
    {
        char* resolved = ::realpath (path.toRawUTF8(), nullptr);
        if (resolved == nullptr)
            return {};

        std::string result (resolved);
        std::free (resolved);
        return result;
    }

    bool isAbsolute (const juce::String& path)
    {
        return path.startsWithChar ('/') || path.startsWithChar ('~');
    }
}

std::vector<Opcodes> parseRegions (const juce::String& source)
{
    const auto text = joinLines (source.toStdString());

    std::vector<Opcodes> regions;
    Opcodes control, group, region;
    juce::String header;

    // Merges into a copy, with later levels overwriting earlier ones, so the control and group
    // opcodes remain available to the regions that follow.
    const auto endRegion = [&]
    {
        auto merged = control;
        for (const auto& [key, value] : group)
            merged[key] = value;
        for (const auto& [key, value] : region)
            merged[key] = value;
        regions.push_back (std::move (merged));
    };

    size_t p = 0;
    while (p < text.size())
    {
        if (text[p] == '<')
        {
            const auto close = text.find ('>', p);
            if (close == std::string::npos)
                break;

            // A region is complete only when the next header appears, so it is stored before the
            // header changes and its map is cleared.
            if (header == "region")
                endRegion();

            header = piece (text, p + 1, close).toLowerCase();
            // A new group drops the previous group's opcodes but keeps those from control.
            if (header == "group")
                group.clear();
            else if (header == "region")
                region.clear();
            else if (header == "control")
                control.clear();

            p = close + 1;
            continue;
        }

        const auto equals = text.find ('=', p);
        const auto nextHeader = text.find ('<', p);

        // Text without a '=' before the next header holds no opcode and is skipped.
        if (equals == std::string::npos || (nextHeader != std::string::npos && nextHeader < equals))
        {
            if (nextHeader == std::string::npos)
                break;
            p = nextHeader;
            continue;
        }

        auto key = piece (text, p, equals);
        // Only the last word before the '=' is the name, so stray words in front of it are
        // ignored.
        if (key.containsChar (' '))
            key = key.fromLastOccurrenceOf (" ", false, false);
        key = key.toLowerCase();

        auto valueEnd = nextHeader != std::string::npos ? nextHeader : text.size();

        // A further opcode on the same stretch: the value stops before that opcode's name.
        const auto nextEquals = text.find ('=', equals + 1);
        if (nextEquals != std::string::npos && nextEquals < valueEnd)
        {
            // Steps back from the next '=' over spaces and then over the name, which lets values
            // contain spaces: in "sample=My Kick.wav key=36" the first value ends before "key" and
            // is "My Kick.wav".
            auto i = nextEquals;
            while (i > equals + 1 && text[i - 1] == ' ')
                --i;
            while (i > equals + 1 && text[i - 1] != ' ')
                --i;
            valueEnd = i;
        }

        const auto value = piece (text, equals + 1, valueEnd);

        // Opcodes before the first header or under another header are dropped, and a repeated
        // opcode keeps its last value.
        if (header == "region")
            region[key] = value;
        else if (header == "group")
            group[key] = value;
        else if (header == "control")
            control[key] = value;

        // The position moves past the '=' each time, so the loop ends even on an empty value:
        // "a=b=c" gives a an empty value and b the value "c".
        p = valueEnd > equals ? valueEnd : equals + 1;
    }

    // The last region has no header after it and is stored here.
    if (header == "region")
        endRegion();

    return regions;
}

juce::String readText (const juce::File& sfzFile)
{
    juce::String text;
    SafeFile::readText (sfzFile, maxTextBytes, text);
    return text;
}

juce::File resolveSample (const juce::File& sfzFile, const Opcodes& region)
{
    const auto found = region.find ("sample");
    if (found == region.end())
        return {};

    // Instrument texts may use backslashes as folder separators, which would not separate folders
    // here.
    const auto sample = found->second.replaceCharacter ('\\', '/');
    if (sample.isEmpty() || isAbsolute (sample))
        return {};

    const auto folder = sfzFile.getParentDirectory();
    auto base = folder.getFullPathName();

    const auto defaultPath = region.find ("default_path");
    if (defaultPath != region.end())
    {
        const auto sub = defaultPath->second.replaceCharacter ('\\', '/');
        if (isAbsolute (sub))
            return {};
        if (sub.isNotEmpty())
            base = base + "/" + sub;
    }

    // Resolved through every link and "..": the sample must still lie below the
    // instrument's own folder.
    const auto root = realPath (folder.getFullPathName());
    const auto target = realPath (base + "/" + sample);
    if (root.empty() || target.empty() || target.compare (0, root.size(), root) != 0)
        return {};
    // A matching prefix is not enough: with root "/a/kit", the path "/a/kit2/x.wav" also begins
    // with it, but has '2' where a '/' must follow. A root of "/" already ends in the separator.
    if (target.size() <= root.size() || (root != "/" && target[root.size()] != '/'))
        return {};

    const juce::File file (juce::String::fromUTF8 (target.c_str()));
    return AudioFileReader::isRegularFile (file) ? file : juce::File();
}

int leadingInteger (const juce::String& text)
{
    auto t = text.getCharPointer();
    while (t.isWhitespace())
        ++t;

    auto negative = false;
    if (*t == '-' || *t == '+')
    {
        negative = *t == '-';
        ++t;
    }

    juce::int64 value = 0;
    while (t.isDigit())
    {
        // Capping after each digit keeps long numbers from overflowing. The cap is one above
        // INT_MAX so that a negative number can still reach INT_MIN.
        value = juce::jmin ((juce::int64) INT_MAX + 1, value * 10 + (juce::int64) (*t - '0'));
        ++t;
    }

    if (negative)
        value = -value;
    return (int) juce::jlimit ((juce::int64) INT_MIN, (juce::int64) INT_MAX, value);
}

ZoneKeys zoneKeys (const Opcodes& region)
{
    ZoneKeys keys;
    const auto find = [&] (const char* name) -> const juce::String*
    {
        const auto it = region.find (name);
        return it != region.end() ? &it->second : nullptr;
    };

    const auto* key = find ("key");
    // Set first so that the more specific opcodes below can override it: key=60 with lokey=58
    // covers 58 to 60 and keeps root 60.
    if (key != nullptr)
        keys.lowKey = keys.highKey = keys.rootKey = sfzNoteNumber (*key);

    if (const auto* low = find ("lokey"))
        keys.lowKey = sfzNoteNumber (*low);
    if (const auto* high = find ("hikey"))
        keys.highKey = sfzNoteNumber (*high);

    if (const auto* centre = find ("pitch_keycenter"))
        keys.rootKey = sfzNoteNumber (*centre);
    else if (key == nullptr)
        keys.rootKey = (int) (((juce::int64) keys.lowKey + keys.highKey) / 2);

    if (const auto* low = find ("lovel"))
        keys.lowVel = leadingInteger (*low);
    if (const auto* high = find ("hivel"))
        keys.highVel = leadingInteger (*high);

    return keys;
}
}

int sfzNoteNumber (const juce::String& value)
{
    const auto text = value.trim().toLowerCase();

    if (text.containsOnly ("-0123456789"))
        return SfzReader::leadingInteger (text);

    const auto letter = text[0];
    if (letter < 'a' || letter > 'g')
        return 60;

    // Semitones above C, indexed from the letter a because the octave number changes at C, not at
    // A.
    static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // a .. g
    auto note = semitones[letter - 'a'];

    auto octaveStart = 1;
    if (text[1] == '#')
    {
        ++note;
        octaveStart = 2;
    }
    else if (text[1] == 'b')
    {
        --note;
        octaveStart = 2;
    }

    const auto octave = (juce::int64) SfzReader::leadingInteger (text.substring (octaveStart));
    // The extra 12 puts octave -1 at note 0. The octave is 64 bits wide, so even a saturated
    // number can be multiplied before the clamp.
    return (int) juce::jlimit ((juce::int64) 0, (juce::int64) 127, note + 12 * octave + 12);
}
