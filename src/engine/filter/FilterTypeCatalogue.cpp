/*
 * Holds the constant table of filter types and answers lookups on it by type number or by menu
 * group. A type number is at once the row's index field and its position in the table, which a
 * compile-time check enforces, so info and name reach a row without searching. The order shown in
 * a menu is separate: typesInMenuOrder gathers the rows of one group and sorts them by their menu
 * position. The table is fixed at compile time, so the lookups share no mutable state and need no
 * set-up call.
 */
#include "engine/filter/FilterTypeCatalogue.h"

#include <algorithm>

namespace
{
// clang-format off
constexpr std::array<FilterTypeInfo, FilterTypes::count> filterTypeRows { {
    {   0, "MG Low 6",        FilterMenuGroup::normal,    0, "Fat",    FilterFamily::ladder,       false },
    {   1, "MG Low 12",       FilterMenuGroup::normal,    1, "Fat",    FilterFamily::ladder,       false },
    {   2, "MG Low 18",       FilterMenuGroup::normal,    2, "Fat",    FilterFamily::ladder,       false },
    {   3, "MG Low 24",       FilterMenuGroup::normal,    3, "Fat",    FilterFamily::ladder,       false },
    {   4, "Low 12",          FilterMenuGroup::normal,    5, "Fat",    FilterFamily::stateVariable,false },
    {   5, "Low 24",          FilterMenuGroup::normal,    7, "Fat",    FilterFamily::stateVariable,false },
    {   6, "High 12",         FilterMenuGroup::normal,    9, "Fat",    FilterFamily::stateVariable,false },
    {   7, "High 24",         FilterMenuGroup::normal,   11, "Fat",    FilterFamily::stateVariable,false },
    {   8, "Band 12",         FilterMenuGroup::normal,   12, "Fat",    FilterFamily::stateVariable,false },
    {   9, "Band 24",         FilterMenuGroup::normal,   13, "Fat",    FilterFamily::stateVariable,false },
    {  10, "Peak 12",         FilterMenuGroup::normal,   14, "Fat",    FilterFamily::stateVariable,false },
    {  11, "Notch 12",        FilterMenuGroup::normal,   16, "Fat",    FilterFamily::stateVariable,false },
    {  12, "Notch 24",        FilterMenuGroup::normal,   17, "Fat",    FilterFamily::stateVariable,false },
    {  13, "Low <> High",     FilterMenuGroup::normal,   18, "Morph",  FilterFamily::stateVariable,false },
    {  14, "Low <> Band",     FilterMenuGroup::normal,   19, "Morph",  FilterFamily::stateVariable,false },
    {  15, "Band <> High",    FilterMenuGroup::normal,   20, "Morph",  FilterFamily::stateVariable,false },
    {  16, "Dual Band",       FilterMenuGroup::multi,    21, "Spread", FilterFamily::stateVariable,false },
    {  17, "Dual Notch",      FilterMenuGroup::multi,    22, "Spread", FilterFamily::stateVariable,false },
    {  18, "Low + Notch",     FilterMenuGroup::multi,    23, "Spread", FilterFamily::stateVariable,false },
    {  19, "High + Notch",    FilterMenuGroup::multi,    24, "Spread", FilterFamily::stateVariable,false },
    {  20, "Low + High",      FilterMenuGroup::multi,    25, "Spread", FilterFamily::stateVariable,false },
    {  21, "Comb +",          FilterMenuGroup::flanges,   0, "Damp",   FilterFamily::combAndPhase, false },
    {  22, "Comb -",          FilterMenuGroup::flanges,   1, "Damp",   FilterFamily::combAndPhase, false },
    {  23, "Flange +",        FilterMenuGroup::flanges,   8, "Damp",   FilterFamily::combAndPhase, false },
    {  24, "Flange -",        FilterMenuGroup::flanges,   9, "Damp",   FilterFamily::combAndPhase, false },
    {  25, "Phaser",          FilterMenuGroup::flanges,  32, "Stages", FilterFamily::combAndPhase, false },
    {  26, "Formant-I",       FilterMenuGroup::misc,     15, "Vowel",  FilterFamily::shaped,       false },
    {  27, "Ring Mod",        FilterMenuGroup::misc,      5, "Fold",   FilterFamily::modulation,   false },
    {  28, "Sample Hold",     FilterMenuGroup::misc,      7, "Bits",   FilterFamily::modulation,   false },
    {  29, "Diffusor",        FilterMenuGroup::misc,     25, "Size",   FilterFamily::diffusion,    false },
    {  30, "Reverb",          FilterMenuGroup::misc,     11, "Damp",   FilterFamily::diffusion,    false },
    {  31, "Acid",            FilterMenuGroup::misc,     26, "Fat",    FilterFamily::ladder,       true },
    {  32, "Distort LP",      FilterMenuGroup::misc,     27, "Fat",    FilterFamily::ladder,       true },
    {  33, "Low 6",           FilterMenuGroup::normal,    4, "Fat",    FilterFamily::stateVariable,false },
    {  34, "Low 18",          FilterMenuGroup::normal,    6, "Fat",    FilterFamily::stateVariable,false },
    {  35, "High 6",          FilterMenuGroup::normal,    8, "Fat",    FilterFamily::stateVariable,false },
    {  36, "High 18",         FilterMenuGroup::normal,   10, "Fat",    FilterFamily::stateVariable,false },
    {  37, "Peak 24",         FilterMenuGroup::normal,   15, "Fat",    FilterFamily::stateVariable,false },
    {  38, "LH 6",            FilterMenuGroup::multi,     0, "Morph",  FilterFamily::stateVariable,false },
    {  39, "LH 12",           FilterMenuGroup::multi,     1, "Morph",  FilterFamily::stateVariable,false },
    {  40, "LB 12",           FilterMenuGroup::multi,     2, "Morph",  FilterFamily::stateVariable,false },
    {  41, "LP 12",           FilterMenuGroup::multi,     3, "Morph",  FilterFamily::stateVariable,false },
    {  42, "LN 12",           FilterMenuGroup::multi,     4, "Morph",  FilterFamily::stateVariable,false },
    {  43, "HB 12",           FilterMenuGroup::multi,     5, "Morph",  FilterFamily::stateVariable,false },
    {  44, "HP 12",           FilterMenuGroup::multi,     6, "Morph",  FilterFamily::stateVariable,false },
    {  45, "HN 12",           FilterMenuGroup::multi,     7, "Morph",  FilterFamily::stateVariable,false },
    {  46, "BP 12",           FilterMenuGroup::multi,     8, "Morph",  FilterFamily::stateVariable,false },
    {  47, "BN 12",           FilterMenuGroup::multi,     9, "Morph",  FilterFamily::stateVariable,false },
    {  48, "PP 12",           FilterMenuGroup::multi,    10, "Spread", FilterFamily::stateVariable,false },
    {  49, "PN 12",           FilterMenuGroup::multi,    11, "Morph",  FilterFamily::stateVariable,false },
    {  50, "NN 12",           FilterMenuGroup::multi,    12, "Spread", FilterFamily::stateVariable,false },
    {  51, "L/B/H 12",        FilterMenuGroup::multi,    13, "Morph",  FilterFamily::stateVariable,false },
    {  52, "L/B/H 24",        FilterMenuGroup::multi,    14, "Morph",  FilterFamily::stateVariable,false },
    {  53, "L/P/H 12",        FilterMenuGroup::multi,    15, "Morph",  FilterFamily::stateVariable,false },
    {  54, "L/P/H 24",        FilterMenuGroup::multi,    16, "Morph",  FilterFamily::stateVariable,false },
    {  55, "L/N/H 12",        FilterMenuGroup::multi,    17, "Morph",  FilterFamily::stateVariable,false },
    {  56, "L/N/H 24",        FilterMenuGroup::multi,    18, "Morph",  FilterFamily::stateVariable,false },
    {  57, "B/P/N 12",        FilterMenuGroup::multi,    19, "Morph",  FilterFamily::stateVariable,false },
    {  58, "B/P/N 24",        FilterMenuGroup::multi,    20, "Morph",  FilterFamily::stateVariable,false },
    {  59, "Comb L6+",        FilterMenuGroup::flanges,   2, "Damp",   FilterFamily::combAndPhase, false },
    {  60, "Comb L6-",        FilterMenuGroup::flanges,   3, "Damp",   FilterFamily::combAndPhase, false },
    {  61, "Comb H6+",        FilterMenuGroup::flanges,   4, "Damp",   FilterFamily::combAndPhase, false },
    {  62, "Comb H6-",        FilterMenuGroup::flanges,   5, "Damp",   FilterFamily::combAndPhase, false },
    {  63, "Comb HL6+",       FilterMenuGroup::flanges,   6, "Damp",   FilterFamily::combAndPhase, false },
    {  64, "Comb HL6-",       FilterMenuGroup::flanges,   7, "Damp",   FilterFamily::combAndPhase, false },
    {  65, "Flange L6+",      FilterMenuGroup::flanges,  10, "Damp",   FilterFamily::combAndPhase, false },
    {  66, "Flange L6-",      FilterMenuGroup::flanges,  11, "Damp",   FilterFamily::combAndPhase, false },
    {  67, "Flange H6+",      FilterMenuGroup::flanges,  12, "Damp",   FilterFamily::combAndPhase, false },
    {  68, "Flange H6-",      FilterMenuGroup::flanges,  13, "Damp",   FilterFamily::combAndPhase, false },
    {  69, "Flange HL6+",     FilterMenuGroup::flanges,  14, "Damp",   FilterFamily::combAndPhase, false },
    {  70, "Flange HL6-",     FilterMenuGroup::flanges,  15, "Damp",   FilterFamily::combAndPhase, false },
    {  71, "Phase 12+",       FilterMenuGroup::flanges,  16, "Spread", FilterFamily::combAndPhase, false },
    {  72, "Phase 12-",       FilterMenuGroup::flanges,  17, "Spread", FilterFamily::combAndPhase, false },
    {  73, "Phase 24+",       FilterMenuGroup::flanges,  18, "Spread", FilterFamily::combAndPhase, false },
    {  74, "Phase 24-",       FilterMenuGroup::flanges,  19, "Spread", FilterFamily::combAndPhase, false },
    {  75, "Phase 36+",       FilterMenuGroup::flanges,  20, "Spread", FilterFamily::combAndPhase, false },
    {  76, "Phase 36-",       FilterMenuGroup::flanges,  21, "Spread", FilterFamily::combAndPhase, false },
    {  77, "Phase 48+",       FilterMenuGroup::flanges,  22, "Spread", FilterFamily::combAndPhase, false },
    {  78, "Phase 48-",       FilterMenuGroup::flanges,  23, "Spread", FilterFamily::combAndPhase, false },
    {  79, "Phase 48L6+",     FilterMenuGroup::flanges,  24, "Damp",   FilterFamily::combAndPhase, false },
    {  80, "Phase 48L6-",     FilterMenuGroup::flanges,  25, "Damp",   FilterFamily::combAndPhase, false },
    {  81, "Phase 48H6+",     FilterMenuGroup::flanges,  26, "Damp",   FilterFamily::combAndPhase, false },
    {  82, "Phase 48H6-",     FilterMenuGroup::flanges,  27, "Damp",   FilterFamily::combAndPhase, false },
    {  83, "Phase 48HL6+",    FilterMenuGroup::flanges,  28, "Damp",   FilterFamily::combAndPhase, false },
    {  84, "Phase 48HL6-",    FilterMenuGroup::flanges,  29, "Damp",   FilterFamily::combAndPhase, false },
    {  85, "FPhase 12HL6+",   FilterMenuGroup::flanges,  30, "Damp",   FilterFamily::combAndPhase, false },
    {  86, "FPhase 12HL6-",   FilterMenuGroup::flanges,  31, "Damp",   FilterFamily::combAndPhase, false },
    {  87, "Low Shelf 6",     FilterMenuGroup::misc,      0, "Gain",   FilterFamily::shaped,       false },
    {  88, "Low Shelf 12",    FilterMenuGroup::misc,      1, "Gain",   FilterFamily::shaped,       false },
    {  89, "Band EQ 12",      FilterMenuGroup::misc,      2, "Gain",   FilterFamily::shaped,       false },
    {  90, "High Shelf 6",    FilterMenuGroup::misc,      3, "Gain",   FilterFamily::shaped,       false },
    {  91, "High Shelf 12",   FilterMenuGroup::misc,      4, "Gain",   FilterFamily::shaped,       false },
    {  92, "Ring Mod x2",     FilterMenuGroup::misc,      6, "Ratio",  FilterFamily::modulation,   false },
    {  93, "Sample Hold-",    FilterMenuGroup::misc,      8, "Bits",   FilterFamily::modulation,   false },
    {  94, "Combs",           FilterMenuGroup::misc,      9, "Spread", FilterFamily::diffusion,    false },
    {  95, "Allpasses",       FilterMenuGroup::misc,     10, "Size",   FilterFamily::diffusion,    false },
    {  96, "Paris LP",        FilterMenuGroup::misc,     12, "Fat",    FilterFamily::ladder,       false },
    {  97, "Berlin LP",       FilterMenuGroup::misc,     13, "Fat",    FilterFamily::ladder,       false },
    {  98, "Bass Boost",      FilterMenuGroup::misc,     14, "Bass",   FilterFamily::ladder,       false },
    {  99, "Formant-II",      FilterMenuGroup::misc,     16, "Vowel",  FilterFamily::shaped,       false },
    { 100, "Formant-III",     FilterMenuGroup::misc,     17, "Vowel",  FilterFamily::shaped,       false },
    { 101, "Band Reject",     FilterMenuGroup::misc,     18, "Spread", FilterFamily::stateVariable,false },
    { 102, "Drive Comb 1 LP", FilterMenuGroup::misc,     19, "Damp",   FilterFamily::combAndPhase, true },
    { 103, "Drive Comb 1 BP", FilterMenuGroup::misc,     20, "Damp",   FilterFamily::combAndPhase, true },
    { 104, "Drive Comb 2 LP", FilterMenuGroup::misc,     21, "Damp",   FilterFamily::combAndPhase, true },
    { 105, "Drive Comb 2 BP", FilterMenuGroup::misc,     22, "Damp",   FilterFamily::combAndPhase, true },
    { 106, "Shriek LP",       FilterMenuGroup::misc,     23, "Fat",    FilterFamily::shaped,       true },
    { 107, "Shriek BP",       FilterMenuGroup::misc,     24, "Fat",    FilterFamily::shaped,       true },
    { 108, "Buzz SVF",        FilterMenuGroup::pfFilters, 0, "Morph",  FilterFamily::stateVariable,false },
    { 109, "DJ Mixer",        FilterMenuGroup::pfFilters, 1, "Fat",    FilterFamily::shaped,       false },
    { 110, "Diffusor II",     FilterMenuGroup::pfFilters, 2, "Size",   FilterFamily::diffusion,    false },
    { 111, "PF Ladder",       FilterMenuGroup::pfFilters, 3, "Fat",    FilterFamily::ladder,       false },
    { 112, "Acid Ladder",     FilterMenuGroup::pfFilters, 4, "Fat",    FilterFamily::ladder,       false },
    { 113, "Diode Ladder",    FilterMenuGroup::pfFilters, 5, "Fat",    FilterFamily::ladder,       false },
    { 114, "Dirty Ladder",    FilterMenuGroup::pfFilters, 6, "Fat",    FilterFamily::ladder,       true },
    { 115, "Draw SVF",        FilterMenuGroup::pfFilters, 7, "Morph",  FilterFamily::drawn,        false },
    { 116, "Comb II",         FilterMenuGroup::pfFilters, 8, "Damp",   FilterFamily::combAndPhase, false },
    { 117, "Exp Multi",       FilterMenuGroup::pfFilters, 9, "Exp FM", FilterFamily::shaped,       false },
    { 118, "Exp Band",        FilterMenuGroup::pfFilters,10, "Exp FM", FilterFamily::shaped,       false },
} };
// clang-format on

constexpr std::array<const char*, FilterTypes::groupCount> groupNames {
    "Normal", "Multi", "Flanges", "Misc", "PF Filters"
};

// Compares each row's index field with its position. The lookups take a type number as the
// position, so a row out of place would hand a type the name, caption and family of another.
// Moving type 33, Low 6, behind type 3 to match the menu would put index 33 at position 4, and the
// result would be false.
constexpr bool rowsAreInIndexOrder()
{
    // The loop runs over the declared count, not over the rows typed in, so positions left without
    // a row of their own are checked too.
    for (int i = 0; i < FilterTypes::count; ++i)
        if (filterTypeRows[(size_t) i].index != i)
            return false;
    return true;
}

// The check costs nothing at run time and stops the build instead. A new type therefore goes at
// the end with the next number, and FilterTypes::count is raised to match; its place in the menu
// is set by group and menuPosition, not by where the row stands.
static_assert (rowsAreInIndexOrder(), "catalogue rows must be listed by type index");
} // namespace

// Gives the row of a type and accepts any int: a number outside the table is pulled to the nearest
// end, so -1 gives type 0, MG Low 6, and 500 gives type 118, Exp Band. The reference points into
// the constant table and stays valid for the whole run, so a caller can keep it.
const FilterTypeInfo& FilterTypes::info (int type) noexcept
{
    // The clamp has to come before the cast to size_t; cast first, -1 would become a huge position
    // far outside the array.
    return filterTypeRows[(size_t) std::clamp (type, 0, count - 1)];
}

// Goes through info, so a number out of range gets the name of the first or last type rather than
// null. The text belongs to the constant table, and the caller must not free it.
const char* FilterTypes::name (int type) noexcept
{
    return info (type).name;
}

// Does its own range check, and past the end the result differs from the row info gives: info
// (119) clamps to Exp Band with the caption Exp FM, while this returns Fat. Below zero both ways
// lead to Fat, since type 0 carries that caption too.
const char* FilterTypes::varCaption (int type) noexcept
{
    if (type < 0 || type >= count)
        return "Fat";

    return filterTypeRows[(size_t) type].varCaption;
}

// Names a menu group by number, clamped like a type in info, so -1 gives Normal. The number is a
// position in groupNames here and is cast to FilterMenuGroup in typesInMenuOrder, so the order of
// the names and the values of the enum have to stay in step; otherwise a heading would stand over
// another group's filters.
const char* FilterTypes::groupName (int group) noexcept
{
    return groupNames[(size_t) std::clamp (group, 0, groupCount - 1)];
}

// Lists the type numbers of one group by their menu positions, which is not the numeric order. The
// normal group starts 0, 1, 2, 3, 33, 4, 34, 5: Low 6 is type 33 but has position 4, ahead of Low
// 12, type 4, at position 5. Each call builds two vectors, so it allocates, and the result belongs
// to the caller.
std::vector<int> FilterTypes::typesInMenuOrder (int group)
{
    // Clamped before the cast, so an out-of-range number lists the first or last group instead of
    // matching no row and giving an empty list.
    const auto wanted = (FilterMenuGroup) std::clamp (group, 0, groupCount - 1);
    // Pointers are sorted rather than rows: the table is constant and its own order has to stay by
    // type index. The pointers remain valid because the table outlives the call.
    std::vector<const FilterTypeInfo*> rows;

    // The loop variable has to be a reference; the address taken below would otherwise be that of
    // a copy that is gone after each pass.
    for (const auto& row : filterTypeRows)
        if (row.group == wanted)
            rows.push_back (&row);

    // std::sort promises no order between equal keys, so two rows of one group must not share a
    // menuPosition. Positions start at 0 in each group and may repeat between groups: MG Low 6, LH
    // 6 and Comb + all have 0.
    std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->menuPosition < b->menuPosition; });

    std::vector<int> result;
    result.reserve (rows.size());

    // The type number is read from the row's index field, since a place in the sorted list now
    // tells only where the entry stands in the menu.
    for (auto* row : rows)
        result.push_back (row->index);

    return result;
}

// Lists the names of all types in table order, so entry i is the name of type i; entry 33 is Low
// 6. That match rests on the index check above and not on the menu, so a list in menu order has to
// be built from typesInMenuOrder and name.
juce::StringArray FilterTypes::names()
{
    juce::StringArray result;

    // Each add builds a juce::String from the table's text, and that constructor expects plain
    // ASCII, so the names in the table have to keep to it.
    for (const auto& row : filterTypeRows)
        result.add (row.name);

    return result;
}
