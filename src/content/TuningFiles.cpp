/*
 * Reads two kinds of tuning text into 128 offsets, one per note, in semitones from equal
 * temperament, and derives names from file paths. parseTunFile sets the pitch of single notes,
 * while parseSclFile repeats one scale upwards and downwards from note 60. Both calculate in cents
 * and pass their result to takeIfFinite as the last step, so a failed parse leaves the caller's
 * offsets unchanged.
 */
#include "content/TuningFiles.h"

#include <cmath>

namespace
{
    // "\r\n" is replaced first, since it would otherwise count as two line ends and add blank
    // lines, shifting the line positions parseSclFile relies on.
    juce::StringArray splitLines (const juce::String& text)
    {
        // "\r\n", "\r" and "\n" all end a line.
        return juce::StringArray::fromLines (text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n'));
    }

    /** The decimal number at the start of a trimmed text; text after the number is ignored. */
    double readNumber (const juce::String& text)
    {
        return text.trim().getDoubleValue();
    }

    /** Copies the offsets when every one is finite; a huge pitch must not reach the voices. */
    bool takeIfFinite (const std::array<float, 128>& result, std::array<float, 128>& offsets)
    {
        // Tested as floats, because a value that is finite as a double can become infinite when
        // narrowed.
        for (const auto v : result)
            if (! std::isfinite (v))
                return false;
        offsets = result;
        return true;
    }

    /** The digits (with an optional sign) at the start of a text, or nothing. */
    bool startsWithInteger (const juce::String& text)
    {
        const auto t = text.trimStart();
        const auto first = t.isNotEmpty() && (t[0] == '-' || t[0] == '+') ? t.substring (1) : t;
        return first.isNotEmpty() && juce::CharacterFunctions::isDigit (first[0]);
    }
}

bool parseTunFile (const juce::String& text, std::array<float, 128>& offsets)
{
    std::array<double, 128> cents {};
    // Notes the file leaves out keep equal temperament, 100 cents per step.
    for (int n = 0; n < 128; ++n)
        cents[(size_t) n] = 100.0 * n;

    bool noteRead = false, exactSeen = false;
    juce::String section;

    for (auto line : splitLines (text))
    {
        const auto comment = line.indexOfChar (';');
        if (comment >= 0)
            line = line.substring (0, comment);
        line = line.trim();
        if (line.isEmpty())
            continue;

        if (line[0] == '[')
        {
            section = line.removeCharacters ("[]").trim().toLowerCase();
            if (section == "exact tuning")
                exactSeen = true;
            continue;
        }

        // Once an exact section has begun, later plain tuning lines are ignored. Values read from
        // earlier ones stay until an exact line for the same note replaces them.
        const auto readsNotes = section == "exact tuning" || (section == "tuning" && ! exactSeen);
        if (! readsNotes || ! line.startsWithIgnoreCase ("note"))
            continue;

        const auto equals = line.indexOfChar ('=');
        const auto noteText = (equals >= 0 ? line.substring (4, equals) : line.substring (4)).trim();
        const auto valueText = equals >= 0 ? line.substring (equals + 1).trim() : juce::String();
        // Without the digit test, getIntValue would return 0 for a key such as "notes" and
        // overwrite note 0.
        if (valueText.isEmpty() || ! startsWithInteger (noteText))
            continue;

        const auto note = noteText.getIntValue();
        if (! juce::isPositiveAndBelow (note, 128))
            continue;

        const auto value = readNumber (valueText);
        if (! std::isfinite (value))
            return false;

        cents[(size_t) note] = value;
        noteRead = true;
    }

    if (! noteRead)
        return false;

    std::array<float, 128> result {};
    // A value of 6950 cents for note 69 gives 69.5 - 69 = 0.5.
    for (int n = 0; n < 128; ++n)
        result[(size_t) n] = (float) (cents[(size_t) n] / 100.0 - n);
    return takeIfFinite (result, offsets);
}

bool parseSclFile (const juce::String& text, std::array<float, 128>& offsets)
{
    juce::StringArray lines;
    for (const auto& line : splitLines (text))
        if (! line.trimStart().startsWithChar ('!'))
            lines.add (line.trim());

    if (lines.size() < 2)
        return false;

    const auto count = lines[1].getIntValue();
    if (count < 1 || lines.size() - 2 < count)
        return false;

    std::vector<double> pitches { 0.0 };
    for (int k = 0; k < count; ++k)
    {
        const auto& line = lines[2 + k];
        const auto space = line.indexOfChar (' ');
        const auto item = (space >= 0 ? line.substring (0, space) : line).trim();

        double value = 0.0;
        // A decimal point marks cents, as in "701.955". Anything else is a ratio: "3/2" gives 1200
        // * log2(1.5), about 701.955, and a plain "2" gives 1200.
        if (item.containsChar ('.'))
        {
            value = readNumber (item);
        }
        else
        {
            const auto slash = item.indexOfChar ('/');
            const auto numerator = (slash >= 0 ? item.substring (0, slash) : item).getDoubleValue();
            const auto denominator = slash >= 0 ? item.substring (slash + 1).getDoubleValue() : 1.0;
            // Written as a negated comparison so that NaN is refused too.
            if (! (numerator > 0.0) || ! (denominator > 0.0))
                return false;
            value = 1200.0 * std::log2 (numerator / denominator);
        }

        if (! std::isfinite (value))
            return false;
        pitches.push_back (value);
    }

    // The last pitch is the distance after which the scale repeats. It is never used as a degree,
    // since degree stays below count.
    const auto period = pitches.back();
    if (! (period > 0.0))
        return false;

    std::array<float, 128> result {};
    for (int j = 0; j < 128; ++j)
    {
        const auto steps = j - 60;
        // floor keeps the degree from going negative below note 60. With 12 pitches, note 59 is
        // step -1: periods is -1 and degree 11, where truncation would give 0 and -1.
        const auto periods = (int) std::floor ((double) steps / count);
        const auto degree = steps - count * periods;
        const auto cents = periods * period + 6000.0 + pitches[(size_t) degree];
        result[(size_t) j] = (float) (cents / 100.0 - j);
    }
    return takeIfFinite (result, offsets);
}

juce::String tuningFileName (const juce::String& path)
{
    // Accepts both separators whatever the platform. With neither present the index is -1 and the
    // whole text is returned.
    const auto slash = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return path.substring (slash + 1);
}

juce::String tuningDisplayName (const juce::String& path)
{
    const auto name = tuningFileName (path);
    const auto dot = name.lastIndexOfChar ('.');
    // Only the last extension goes: "a.b.scl" becomes "a.b".
    return dot >= 0 ? name.substring (0, dot) : name;
}
