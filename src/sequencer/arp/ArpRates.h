#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** The arpeggiator's fixed vocabulary: mode names, the 27-row rate table, the Hz mapping of
    the rate control, the launch-quantisation lengths and the legacy rate lengths.

    Row lengths and kinds are a compile-time table, so the audio thread reads them without
    building anything; only the labels (rateTable, rateName) are made at run time, for the
    message thread.
*/
namespace ArpAdv
{
    /** Modes 0..17 are the classic modes, 18 plays the slot's pattern. */
    constexpr int numModes = 19;
    constexpr int patternMode = 18;
    /** Range shape and mode numbers of the special kinds. */
    constexpr int chordMode = 13;
    constexpr int firstRandomMode = 14;
    constexpr int lastRandomMode = 17;

    constexpr int numRates = 27;
    constexpr int defaultRate = 12;

    constexpr int rateStraight = 0;
    constexpr int rateTriplet = 1;
    constexpr int rateDotted = 2;

    /** [message] The 19 mode names, "Up" first, "Pattern" last. Allocates. */
    juce::StringArray modeNames();

    /** One row of the rate table. */
    struct RateInfo
    {
        double bars = 0.25;   ///< 1 bar = 4 beats
        juce::String label;
        int kind = rateStraight;
    };

    /** [any] The 27 rows, longest first, with their labels. Built once (thread-safe) on the
        first call; the engine's constructor makes that call, so the audio thread only reads. */
    const std::vector<RateInfo>& rateTable();

    /** [any] Length in bars and kind of row clamp(index, 0, 26). Compile-time table; no
        allocation. */
    double rateBars (int index) noexcept;
    int rateKind (int index) noexcept;

    /** [any] True when row clamp(index, 0, 26) is straight, or triplet with trip, or dotted
        with dot. */
    bool isRateAllowed (int index, bool trip, bool dot) noexcept;

    /** [any] The allowed row nearest to a length in bars on a log scale; a later row must be
        nearer by more than 1e-9 to win. Lengths of 0 or less count as 1e-9 bars. */
    int nearestRate (double bars, bool trip, bool dot) noexcept;

    /** [any] Number of rows allowed under (trip, dot). */
    int numAllowedRates (bool trip, bool dot) noexcept;

    /** [any] Position of a row among the allowed rows (0 = longest); a forbidden row is first
        snapped with nearestRate. */
    int allowedRatePosition (int index, bool trip, bool dot) noexcept;

    /** [any] The row at a position among the allowed rows, clamped to the first and last. */
    int allowedRateAt (int position, bool trip, bool dot) noexcept;

    /** [message] Label of row clamp(index, 0, 26). */
    juce::String rateName (int index);

    /** [message] The row whose label equals text exactly, or -1. */
    int findRateByName (const juce::String& text);

    /** [any] The rate control's Hz mapping: 0..0.5 covers 1..10 Hz, 0.5..1 covers 10..10000 Hz.
        Inputs are clamped (x to 0..1, hz to 1..10000). */
    double hzFromNormalised (double x) noexcept;
    double hzToNormalised (double hz) noexcept;

    /** [message] The rate control's range, 1..10000 Hz, using the mapping above. */
    juce::NormalisableRange<double> hzRange();

    /** Launch-quantisation lengths in beats; index 0 is no quantisation. */
    constexpr int numLaunchQuants = 15;
    constexpr int defaultLaunchQuant = 11;
    inline constexpr std::array<double, numLaunchQuants> launchQuantBeats {
        0.0, 32.0, 16.0, 8.0, 4.0, 2.0, 4.0 / 3.0, 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125, 1.0 / 12.0
    };

    /** Older launch-quantisation indexes (quant, 0..12) to launchQuantBeats rows. */
    inline constexpr std::array<int, 13> legacyQuantMap { 0, 14, 13, 12, 11, 10, 9, 8, 7, 5, 4, 3, 2 };

    /** Older rate lengths in beats (rate 0..8); also the retrigger intervals (rtRateIdx). */
    inline constexpr std::array<double, 9> legacyRateBeats { 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };
}
