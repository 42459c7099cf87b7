#pragma once

#include <array>
#include <cstddef>

#include <juce_core/juce_core.h>

/** Per-voice variation settings: an eight-column table of offsets that successive notes
    step through, random spreads, and which sources the pan and pitch offsets reach.

    A plain value type, copied whole. The processor keeps one on the message thread and
    hands a copy to the audio thread, which reads the public fields; the default settings
    change nothing. The one-line text form (`toString` / `fromString`) is what the patch
    state and the voice-control preset files store.
*/
class VoiceCtl
{
public:
    static constexpr int rowCount = 6;
    static constexpr int columnCount = 8;
    static constexpr int spreadCount = 4;
    static constexpr int switchCount = 5;
    static constexpr int maxNameBytes = 47;

    //==============================================================================
    /** The defaults: every offset and spread 0, every switch on, the name "Default". */
    VoiceCtl() noexcept;

    //==============================================================================
    /** Per-column values, -1..1. Rows: 0 pan offset, 1 pitch offset (x 1 semitone),
        2 cutoff offset (x 24 semitones), 3 envelope-time offset (x 2 octaves),
        4 voice mod 1, 5 voice mod 2. Indexed s[row][column].
    */
    std::array<std::array<float, columnCount>, rowCount> s {};

    /** Random spreads: r[0] pan 0..1, r[1] pitch in cents 0..100, r[2] cutoff in
        semitones 0..48, r[3] envelope time 0..1 (x 2 octaves).
    */
    std::array<float, spreadCount> r {};

    /** Whether the pan and pitch offsets reach t[0] the sub oscillator, t[1..3]
        oscillators 1 to 3, t[4] the noise source.
    */
    std::array<bool, switchCount> t {};

    /** UTF-8, NUL-terminated, at most maxNameBytes bytes, never ending inside a character. */
    std::array<char, maxNameBytes + 1> name {};

    //==============================================================================
    /** True when no offset or spread does anything (every s within 1e-6 of 0, no r above
        1e-6); the switches and the name do not count. [any]
    */
    [[nodiscard]] bool isEmpty() const noexcept;

    /** The name as a string. [message] Allocates. */
    [[nodiscard]] juce::String getName() const;

    /** Stores the name, cut to at most maxNameBytes bytes of UTF-8 without splitting a
        character. [any]
    */
    void setName (const juce::String& newName) noexcept;

    //==============================================================================
    /** The one-line text form: "name=<percent-encoded name>;t=<five 0/1>;r=<4 numbers>"
        followed by ";s0=<8 numbers>" .. ";s5=<8 numbers>", every number with exactly four
        decimals (halves rounded away from zero; non-finite values written as 0).
        [message] Allocates.
    */
    [[nodiscard]] juce::String toString() const;

    /** Reads the text form, starting from the defaults. Unknown keys, rows outside 0..5,
        surplus items and unreadable numbers (read as 0) are skipped; every value is
        clamped to its range, so any text gives valid settings. [message] Allocates.
    */
    [[nodiscard]] static VoiceCtl fromString (const juce::String& text);

private:
    /** Copies up to count bytes of UTF-8, stopping at a NUL, keeping only well-formed
        characters and only whole ones that fit in maxNameBytes.
    */
    void setNameBytes (const char* bytes, size_t count) noexcept;
};
