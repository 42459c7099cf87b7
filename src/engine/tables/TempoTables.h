#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/*  Fixed tables of musical note lengths for tempo-synchronised rates.

    All lengths are in beats (quarter notes; a bar is four beats). Every table is a
    compile-time constant, so any function here may be called from any thread, the audio
    thread included, without building anything on first use. The functions that return a
    juce::StringArray allocate and belong on the message thread.

    Float choice indexes are rounded to the nearest integer, halves going to the even
    neighbour, and then clamped to the table; bad input (NaN, huge values) is clamped too.
*/

//==============================================================================
/** One of the 15 divisions of the LFO and sequencer division choices. */
struct SyncDivision
{
    const char* name;
    double beats;
};

/** One entry of the 30 note divisions used by tempo-synced effect times and by the
    beat-division parameters of envelopes and LFOs. */
struct NoteDivision
{
    const char* name;
    double beats;
};

/** One of the 43 sync rates of a tempo-synced LFO. */
struct SyncRate
{
    enum Kind : std::int32_t
    {
        straight = 0,
        triplet = 1,
        dotted = 2,
        fast = 3
    };

    const char* name;
    double beats;
    std::int32_t kind;
};

//==============================================================================
/** The 15 division names in choice order. [any] Allocates. */
juce::StringArray syncDivisionNames();

/** The length in beats of division choice `index` (clamped to 0..14). [any] */
double syncDivisionBeats (int index) noexcept;

//==============================================================================
/** The 30 note divisions sorted by ascending length, "1/64 T" first. [any] */
const std::array<NoteDivision, 30>& noteDivisionTable() noexcept;

/** The 30 note division names longest first (reverse table order). [any] Allocates. */
juce::StringArray noteDivisionNames();

/** "0" followed by the 30 note division names shortest first; index 0 means off.
    [any] Allocates. */
juce::StringArray noteDivisionNamesWithZero();

/** The length in beats of choice `index` of noteDivisionNames() (longest first). [any] */
double noteDivisionBeats (float index) noexcept;

/** The choice index of noteDivisionNames() (longest first) whose length is nearest to
    `beats` on a logarithmic scale. [any] */
int noteDivisionIndex (double beats) noexcept;

/** The length in seconds of choice `choice` of noteDivisionNamesWithZero() at `bpm`
    (tempos below 20 count as 20); 0 for the "0" choice. [any] */
double noteDivisionSeconds (float choice, double bpm) noexcept;

//==============================================================================
/** The 43 sync rates sorted by ascending length, "fast" first. [any] */
const std::array<SyncRate, 43>& syncRateTable() noexcept;

/** The 43 sync rate names in table order. [any] Allocates. */
juce::StringArray syncRateNames();

/** The table index nearest to `index` whose kind is allowed: straight and fast rates
    always, triplets and dotted rates only when asked for. The lower neighbour wins a tie.
    [any] */
int nearestSyncRate (float index, bool allowTriplet, bool allowDotted) noexcept;

/** The length in beats of the rate nearestSyncRate() selects. [any] */
double syncRateBeats (float index, bool allowTriplet, bool allowDotted) noexcept;

/** The table index whose length is nearest to `beats` on a logarithmic scale; the
    shorter entry wins a tie. [any] */
int syncRateIndexForBeats (double beats) noexcept;

//==============================================================================
/** The 19 simple ratios 1/8 .. 8 a rate can be snapped to, ascending. [any] */
const std::array<double, 19>& rateRatioTable() noexcept;

/** The ratio of rateRatioTable() nearest to `value` on a logarithmic scale (values at
    or below 0 count as 1e-6). [any] */
double nearestRateRatio (double value) noexcept;

/** The labels of rateRatioTable(), entry by entry: "1/8" .. "1", "1.33", "1.5", "2" .. "8". [any] */
const std::array<const char*, 19>& rateRatioLabels() noexcept;
