#include "engine/voice/VoiceCtl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr float emptyTolerance = 1.0e-6f;
constexpr std::array<float, VoiceCtl::spreadCount> spreadMaxima { 1.0f, 100.0f, 48.0f, 1.0f };

/** The length of the well-formed UTF-8 character at the start of bytes, or 0 when the bytes
    there are not one (stray continuation byte, overlong form, surrogate, above U+10FFFF,
    cut-off sequence).
*/
size_t utf8CharLength (const unsigned char* bytes, size_t available) noexcept
{
    const auto lead = bytes[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    auto lo = (unsigned char) 0x80;
    auto hi = (unsigned char) 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4;
    else
        return 0;

    // The second byte carries the remaining limits on the code point.
    if (lead == 0xe0)
        lo = 0xa0;
    else if (lead == 0xed)
        hi = 0x9f;
    else if (lead == 0xf0)
        lo = 0x90;
    else if (lead == 0xf4)
        hi = 0x8f;

    if (available < length || bytes[1] < lo || bytes[1] > hi)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if ((bytes[i] & 0xc0) != 0x80)
            return 0;

    return length;
}

/** Writes value with exactly four decimals. The shortest text that reads back as the float
    is rounded in decimal, so a value stored from "0.00005" gives "0.0001" even though the
    nearest float lies just below the half.
*/
void appendFixed4 (std::string& out, float value)
{
    if (! std::isfinite (value))
        value = 0.0f;

    char buffer[128];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), std::abs (value), std::chars_format::fixed);
    jassert (result.ec == std::errc());
    const std::string_view text (buffer, (size_t) (result.ptr - buffer));

    const auto dot = text.find ('.');
    const auto whole = text.substr (0, dot);
    const auto fraction = dot == std::string_view::npos ? std::string_view() : text.substr (dot + 1);

    // All digits of the value times 10^4, truncated; then round on the fifth decimal.
    std::string digits (whole);

    for (size_t i = 0; i < 4; ++i)
        digits += i < fraction.size() ? fraction[i] : '0';

    if (fraction.size() > 4 && fraction[4] >= '5')
    {
        auto i = digits.size();

        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';

        if (i == 0)
            digits.insert (digits.begin(), '1');
        else
            ++digits[i - 1];
    }

    const auto isZero = digits.find_first_not_of ('0') == std::string::npos;

    if (value < 0.0f && ! isZero)
        out += '-';

    out.append (digits, 0, digits.size() - 4);
    out += '.';
    out.append (digits, digits.size() - 4, 4);
}

bool keepsUnescaped (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c != 0 && std::strchr (",$_-.*!'()", (int) c) != nullptr);
}

void appendPercentEncoded (std::string& out, std::string_view bytes)
{
    constexpr const char* hexDigits = "0123456789ABCDEF";

    for (const auto ch : bytes)
    {
        const auto c = (unsigned char) ch;

        if (keepsUnescaped (c))
        {
            out += (char) c;
        }
        else
        {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0x0f];
        }
    }
}

int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

/** Percent-decodes a value; "+" is a space, and a "%" without two hex digits stays as it is. */
std::string percentDecoded (std::string_view text)
{
    std::string bytes;
    bytes.reserve (text.size());

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (c == '+')
        {
            bytes += ' ';
        }
        else if (c == '%' && i + 2 < text.size() && hexValue (text[i + 1]) >= 0 && hexValue (text[i + 2]) >= 0)
        {
            bytes += (char) (hexValue (text[i + 1]) * 16 + hexValue (text[i + 2]));
            i += 2;
        }
        else
        {
            bytes += c;
        }
    }

    return bytes;
}

std::vector<std::string> split (std::string_view text, char separator)
{
    std::vector<std::string> items;

    for (;;)
    {
        const auto end = text.find (separator);
        items.emplace_back (text.substr (0, end));

        if (end == std::string_view::npos)
            return items;

        text.remove_prefix (end + 1);
    }
}

/** Reads a decimal number as strtod does in the "C" locale: leading white space, then as
    much as can form a number. No number, or not a number, reads as 0.
*/
double readNumber (const std::string& item) noexcept
{
    auto text = juce::CharPointer_UTF8 (item.c_str());
    const auto value = juce::CharacterFunctions::readDoubleValue (text);
    return std::isnan (value) ? 0.0 : value;
}

/** The row number of an "s" key: an optionally signed decimal integer after the "s", 0 when
    no digits follow. Saturates rather than overflowing, so long digit runs stay out of range.
*/
int readRow (std::string_view key) noexcept
{
    key.remove_prefix (1);
    size_t i = 0;

    while (i < key.size() && (key[i] == ' ' || key[i] == '\t'))
        ++i;

    auto negative = false;

    if (i < key.size() && (key[i] == '-' || key[i] == '+'))
        negative = key[i++] == '-';

    long long row = 0;

    for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i)
        row = std::min (row * 10 + (key[i] - '0'), 1000000LL);

    return (int) (negative ? -row : row);
}
} // namespace

//==============================================================================
VoiceCtl::VoiceCtl() noexcept
{
    t.fill (true);
    setNameBytes ("Default", 7);
}

bool VoiceCtl::isEmpty() const noexcept
{
    for (const auto& row : s)
        for (const auto value : row)
            if (! (std::abs (value) <= emptyTolerance))
                return false;

    return std::none_of (r.begin(), r.end(), [] (float value) { return value > emptyTolerance; });
}

juce::String VoiceCtl::getName() const
{
    // The fields are public, so read defensively: bounded, and through the UTF-8 filter.
    VoiceCtl copy;
    copy.setNameBytes (name.data(), name.size());
    return juce::String::fromUTF8 (copy.name.data());
}

void VoiceCtl::setName (const juce::String& newName) noexcept
{
    const auto* bytes = newName.toRawUTF8();
    setNameBytes (bytes, std::strlen (bytes));
}

void VoiceCtl::setNameBytes (const char* bytes, size_t count) noexcept
{
    name.fill (0);
    size_t written = 0;
    size_t i = 0;

    while (i < count && bytes[i] != 0)
    {
        const auto length = utf8CharLength (reinterpret_cast<const unsigned char*> (bytes + i), count - i);

        if (length == 0)
        {
            ++i;
            continue;
        }

        if (written + length > (size_t) maxNameBytes)
            break;

        std::memcpy (name.data() + written, bytes + i, length);
        written += length;
        i += length;
    }
}

//==============================================================================
juce::String VoiceCtl::toString() const
{
    std::string text = "name=";
    appendPercentEncoded (text, std::string_view (name.data(), ::strnlen (name.data(), name.size())));

    text += ";t=";

    for (const auto on : t)
        text += on ? '1' : '0';

    text += ";r=";

    for (size_t i = 0; i < r.size(); ++i)
    {
        if (i > 0)
            text += ',';

        appendFixed4 (text, r[i]);
    }

    for (size_t row = 0; row < s.size(); ++row)
    {
        text += ";s";
        text += (char) ('0' + row);
        text += '=';

        for (size_t column = 0; column < s[row].size(); ++column)
        {
            if (column > 0)
                text += ',';

            appendFixed4 (text, s[row][column]);
        }
    }

    return juce::String (text);
}

VoiceCtl VoiceCtl::fromString (const juce::String& text)
{
    VoiceCtl v;
    const auto bytes = text.toStdString();

    for (const auto& token : split (bytes, ';'))
    {
        const auto equals = token.find ('=');
        const auto key = std::string_view (token).substr (0, equals);
        const auto value = equals == std::string::npos ? std::string_view() : std::string_view (token).substr (equals + 1);

        if (key == "name")
        {
            const auto decoded = percentDecoded (value);
            v.setNameBytes (decoded.data(), decoded.size());
        }
        else if (key == "t")
        {
            for (size_t i = 0; i < v.t.size() && i < value.size(); ++i)
                v.t[i] = value[i] == '1';
        }
        else if (key == "r")
        {
            const auto items = split (value, ',');

            for (size_t i = 0; i < v.r.size() && i < items.size(); ++i)
                v.r[i] = (float) std::clamp (readNumber (items[i]), -1.0e30, 1.0e30);
        }
        else if (! key.empty() && key[0] == 's')
        {
            const auto row = readRow (key);

            if (row < 0 || row >= rowCount)
                continue;

            const auto items = split (value, ',');

            for (size_t i = 0; i < (size_t) columnCount && i < items.size(); ++i)
                v.s[(size_t) row][i] = (float) std::clamp (readNumber (items[i]), -1.0, 1.0);
        }
    }

    for (size_t i = 0; i < v.r.size(); ++i)
        v.r[i] = std::clamp (v.r[i], 0.0f, spreadMaxima[i]);

    return v;
}
