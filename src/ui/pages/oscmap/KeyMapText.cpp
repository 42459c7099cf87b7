/*
 * Converts between note numbers and names, and reads typed key or velocity ranges. parseRange()
 * splits the text, hands each side to parseValue(), then clamps and orders the results. noteName()
 * and parseValue() share one octave numbering, in which note 60 is C3, so a change to one needs
 * the same change in the other.
 */
#include "ui/pages/oscmap/KeyMapText.h"

namespace
{
/** Decimal digits as a value, or nothing when the text is empty, holds another character or
    exceeds a million (no typed note or velocity comes near it). */
std::optional<int> digitsValue (const juce::String& text)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        return std::nullopt;
    long long value = 0;
    for (auto c : text)
    {
        value = value * 10 + (c - '0');
        // Checking after each digit bounds the value at 10,000,009, so a text of any length cannot
        // overflow it.
        if (value > 1000000)
            return std::nullopt;
    }
    return (int) value;
}
} // namespace

namespace KeyMapText
{
juce::String noteName (int note)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The second modulo handles negative notes, as % keeps the sign: -1 becomes 11, giving "B-3".
    const auto pitchClass = ((note % 12) + 12) % 12;
    const auto octave = (note - pitchClass) / 12 - 2;
    return juce::String (names[pitchClass]) + juce::String (octave);
}

std::optional<int> parseValue (const juce::String& rawToken, bool velocity)
{
    const auto token = rawToken.trim();
    if (token.isEmpty())
        return std::nullopt;

    if (token.containsOnly ("0123456789"))
    {
        // A long run of digits is far above the axis; it clamps to the top like any other.
        if (auto v = digitsValue (token))
            return v;
        return 1000000;
    }

    if (velocity)
        return std::nullopt;

    // Indexed by letter, in semitones above C. Only a lower-case b after the letter means flat, so
    // "bb2" is B flat.
    static const int pitchClasses[] { 9, 11, 0, 2, 4, 5, 7 };   // A .. G
    const auto letter = juce::CharacterFunctions::toUpperCase (token[0]);
    if (letter < 'A' || letter > 'G')
        return std::nullopt;

    auto pitch = pitchClasses[letter - 'A'];
    auto rest = token.substring (1);
    if (rest.startsWithChar ('#'))
    {
        ++pitch;
        rest = rest.substring (1);
    }
    else if (rest.startsWithChar ('b'))
    {
        --pitch;
        rest = rest.substring (1);
    }

    rest = rest.trim();
    const auto negative = rest.startsWithChar ('-');
    const auto magnitude = digitsValue (negative ? rest.substring (1) : rest);
    if (! magnitude)
        return std::nullopt;

    const auto octave = negative ? -*magnitude : *magnitude;
    // C3 gives 36 + 0 + 24 = 60 and C-2 gives 0. The result may lie outside 0..127; parseRange()
    // clamps it.
    return octave * 12 + pitch + 24;
}

std::optional<std::pair<int, int>> parseRange (const juce::String& rawText, bool velocity)
{
    const auto text = rawText.replace (juce::String::charToString ((juce::juce_wchar) 0x2013), "-");
    const auto axisMin = velocity ? 1 : 0;

    int separator = -1;
    // A hyphen separates only if the nearest non-space character before it is a digit; otherwise
    // it is an octave's minus sign. "C-2-G8" splits at the second hyphen into 0 and 127, while
    // "C-2" stays one note.
    for (int i = 1; i < text.length() && separator < 0; ++i)
    {
        if (text[i] != '-')
            continue;
        for (int j = i - 1; j >= 0; --j)
        {
            if (text[j] == ' ')
                continue;
            if (juce::CharacterFunctions::isDigit (text[j]))
                separator = i;
            break;
        }
    }

    std::optional<int> low, high;
    if (separator < 0)
    {
        low = high = parseValue (text, velocity);
    }
    else
    {
        low = parseValue (text.substring (0, separator), velocity);
        high = parseValue (text.substring (separator + 1), velocity);
    }
    // One unreadable side rejects the whole text, so "60-" gives nothing.
    if (! low || ! high)
        return std::nullopt;

    // Clamped first and ordered afterwards: "100-20" gives 20 and 100, and the velocity text
    // "0-200" gives 1 and 127.
    const auto a = juce::jlimit (axisMin, 127, *low);
    const auto b = juce::jlimit (axisMin, 127, *high);
    return std::make_pair (juce::jmin (a, b), juce::jmax (a, b));
}
} // namespace KeyMapText
