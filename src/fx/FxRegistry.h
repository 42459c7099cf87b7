#pragma once

#include "fx/FxType.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

/*  The effect registry: the one catalogue of the seventeen effect types.

    Every other piece of the effects rack (parameter ids and the host parameters, the rack
    layout text, the chain plan, the DSP dispatch, the FX page) names a type by its FxType
    (a slot keeps its number 0..16) and reaches its parameters through this table. Each entry
    holds the display name, the short id used inside parameter ids and layout texts, the
    colour the editor draws the type in, the parameters an effect module shows, every host
    parameter one unit owns, and for the band splitters their lanes. All of it is derived, on
    first use, from one static table in FxRegistry.cpp and the parameter lists of
    FxParamTable.h.

    The registry is built once by a thread-safe one-time initialisation (the first call of
    Fx::registry allocates) and is read-only afterwards, so any thread may read it. The audio
    thread does not need it: it works with type numbers only.
*/
namespace Fx
{
    /** What kind of control a parameter is; the numbers 0, 1 and 2 are part of the interface. */
    enum class ParamKind : int
    {
        continuous = 0,
        choice = 1,
        toggle = 2
    };

    /** How a float parameter's normalised position maps onto its range. */
    enum class ParamMapping
    {
        linear,       ///< straight line from start to end
        centred,      ///< skewed so that the middle position is the centre value
        wholeNumbers, ///< linear with a step of 1
        cubicShift    ///< the frequency shifter's cubic curve (fxShiftRange)
    };

    /** Makes the value-to-text attributes of a float parameter. [any] Allocates. */
    using FloatFormatFn = juce::AudioParameterFloatAttributes (*)();

    /** Makes the texts of a choice parameter. [any] Allocates. */
    using ChoiceListFn = juce::StringArray (*)();

    /** One parameter as an effect module shows it. */
    struct ParamInfo
    {
        ParamKind kind = ParamKind::continuous;
        juce::String id;    ///< id suffix, appended to the unit's id prefix
        juce::String label; ///< the short caption on the module
    };

    /** One host parameter of a unit: everything needed to build it. */
    struct UnitParam
    {
        juce::String suffix;    ///< id suffix ("On", "Mix")
        juce::String nameLabel; ///< follows the unit's name prefix in the parameter name
        ParamKind kind = ParamKind::toggle;

        // Floats only: range, mapping and text.
        ParamMapping mapping = ParamMapping::linear;
        float start = 0.0f;
        float end = 1.0f;
        float centre = 0.0f;  ///< the value at the middle position (centred mapping only)
        FloatFormatFn format = nullptr;

        /** The default: a plain value for floats, an index for choices, 0 or 1 for switches. */
        float defaultValue = 0.0f;

        ChoiceListFn choices = nullptr; ///< choices only

        /** Kept for older states only: not shown by a module, not a modulation target. */
        bool legacy = false;
    };

    /** One registry entry. */
    struct TypeInfo
    {
        juce::String name;    ///< display name ("Delay")
        juce::String shortId; ///< used in parameter ids and layout texts ("Dly")
        juce::uint32 colour = 0xff000000; ///< ARGB, always opaque

        /** What an effect module shows, in module order; neither "On" nor legacy rows. */
        std::vector<ParamInfo> params;

        /** Every host parameter of one unit in the order they are added: "On" first. */
        std::vector<UnitParam> unitParams;

        /** Splitters only: lane labels ("LOW", "MID", "HIGH", "SIDE") and the id suffixes
            of each lane's level and bypass. Empty for every other type. */
        juce::StringArray laneNames;
        juce::StringArray laneGainIds;
        juce::StringArray laneBypassIds;
    };

    //==========================================================================
    /** The 17 types in type order. Index it with 0..16 only. [any] Allocates on first use. */
    const std::array<TypeInfo, numTypes>& registry();

    /** True for the band splitters 13, 14 and 15. [any] */
    bool isSplitter (int type) noexcept;

    /** The number of lanes of a type: 3 for type 14, 2 for types 13 and 15, else 0. [any] */
    int laneCount (int type) noexcept;

    /** The lane labels of a splitter; an empty list for any other value. [any] Allocates. */
    juce::StringArray splitterLaneNames (int type);

    /** The level suffix of a splitter lane. Two-lane splitters give their first lane's
        suffix for lane 0 and the second's for any other lane; every other type value reads
        "LowGain", "MidGain", "HighGain" at the lane clamped to 0..2. [any] */
    juce::String splitterLaneGainId (int type, int lane);

    /** The bypass suffix of a splitter lane, by the rule of splitterLaneGainId. [any] */
    juce::String splitterLaneBypassId (int type, int lane);

    /** The type whose short id equals the whole text (exact, case-sensitive, no trimming),
        or -1. [any] */
    int typeFromShortId (const juce::String& shortId);

    /** True for the Distortion modes whose transfer curves are the drawn shaper curves
        ("X-Shaper" and "X-Shaper (Asym)"). [any] */
    bool isXShaperMode (int mode) noexcept;
}
