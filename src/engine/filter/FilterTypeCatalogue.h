#pragma once

#include <array>
#include <vector>

#include <juce_core/juce_core.h>

/** The menu sections of the filter type menu, in menu order. */
enum class FilterMenuGroup
{
    normal,
    multi,
    flanges,
    misc,
    pfFilters
};

/** Which part of `MultiFilter` runs a type: one family per source file. */
enum class FilterFamily
{
    ladder,        ///< ladder cascades and discrete ladders
    stateVariable, ///< single and paired SVFs, one-poles and output morphs
    shaped,        ///< equalisers, formants and the saturating or self-modulating SVFs
    combAndPhase,  ///< combs, flangers and phasers
    diffusion,     ///< diffusers, reverb and comb banks on the long lines
    modulation,    ///< ring modulators and sample-and-hold
    drawn          ///< the eight drawn biquad bands
};

/** One row of the filter type catalogue. The index is the stored parameter value, so it
    doubles as the stable id and never changes. */
struct FilterTypeInfo
{
    int index;
    const char* name;          ///< the choice text shown to the user
    FilterMenuGroup group;     ///< menu section
    int menuPosition;          ///< 0-based position inside its menu section
    const char* varCaption;    ///< caption of the Var knob for this type
    FilterFamily family;       ///< the code that runs it
    bool drivesInternally;     ///< skips the common drive stage and drives inside its algorithm
};

/** The catalogue of the 119 filter types of `MultiFilter`: names, menu sections, Var
    captions and the family that runs each type. Menus, choice lists and the filter's
    dispatch are all derived from this one table. Read-only, [any] thread.
*/
namespace FilterTypes
{
inline constexpr int count = 119;
inline constexpr int groupCount = 5;
inline constexpr int drawSvfType = 115;

/** The row of a type; the index is clamped to 0..118. */
const FilterTypeInfo& info (int type) noexcept;

/** The display name of a type; the index is clamped to 0..118. */
const char* name (int type) noexcept;

/** The Var knob caption of a type; "Fat" for any index outside 0..118. */
const char* varCaption (int type) noexcept;

/** The name of a menu section ("Normal", "Multi", "Flanges", "Misc", "PF Filters");
    the index is clamped to 0..4. */
const char* groupName (int group) noexcept;

/** The type indices of one menu section (clamped to 0..4) in menu order. Allocates. */
std::vector<int> typesInMenuOrder (int group);

/** All 119 names in type order, for choice parameters. Allocates. */
juce::StringArray names();
} // namespace FilterTypes
