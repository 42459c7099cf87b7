#pragma once

#include "fx/FxParamId.h"
#include "fx/FxParamTable.h"
#include "fx/FxType.h"

#include <juce_core/juce_core.h>

/*  The effect parameters by name in code.

    One struct per effect type, generated from the lists of FxParamTable.h: its enum gives
    each parameter's position among a unit's host parameters (the "On" switch first, then the
    list in order, as the registry's unitParams hold them), and `effect` names the effect type.
    Code outside the registry names an effect parameter through these and the builders below,
    never by its id text, so a misspelt name does not build:

        Fx::paramId<FxParam::Delay> (FxParam::Delay::mix)          // "fxDlyMix"
        Fx::paramSuffix<FxParam::Reverb> (FxParam::Reverb::size)   // "Size"

    The band splitters' lanes follow the list; reach them through Fx::splitterLaneGainId and
    Fx::splitterLaneBypassId. The functions are pure, may run on any thread and allocate the
    returned text (the registry is built on first use).
*/
namespace FxParam
{
#define TAVRIN_FX_NAME(name, row, read, field) name,
#define TAVRIN_FX_NAMES(Unit, fxType, PARAMS) \
    struct Unit                               \
    {                                         \
        static constexpr FxType effect = fxType; \
        enum : int                            \
        {                                     \
            onSwitch,                         \
            PARAMS (TAVRIN_FX_NAME)           \
        };                                    \
    };

    TAVRIN_FX_NAMES (Distortion, FxType::distortion, TAVRIN_FX_DISTORTION_PARAMS)
    TAVRIN_FX_NAMES (Filter, FxType::filter, TAVRIN_FX_FILTER_PARAMS)
    TAVRIN_FX_NAMES (Eq, FxType::eq, TAVRIN_FX_EQ_PARAMS)
    TAVRIN_FX_NAMES (Chorus, FxType::chorus, TAVRIN_FX_CHORUS_PARAMS)
    TAVRIN_FX_NAMES (Flanger, FxType::flanger, TAVRIN_FX_FLANGER_PARAMS)
    TAVRIN_FX_NAMES (Phaser, FxType::phaser, TAVRIN_FX_PHASER_PARAMS)
    TAVRIN_FX_NAMES (Dimension, FxType::dimension, TAVRIN_FX_DIMENSION_PARAMS)
    TAVRIN_FX_NAMES (Delay, FxType::delay, TAVRIN_FX_DELAY_PARAMS)
    TAVRIN_FX_NAMES (Reverb, FxType::reverb, TAVRIN_FX_REVERB_PARAMS)
    TAVRIN_FX_NAMES (Compressor, FxType::compressor, TAVRIN_FX_COMPRESSOR_PARAMS)
    TAVRIN_FX_NAMES (Limiter, FxType::limiter, TAVRIN_FX_LIMITER_PARAMS)
    TAVRIN_FX_NAMES (Bode, FxType::bode, TAVRIN_FX_BODE_PARAMS)
    TAVRIN_FX_NAMES (Utility, FxType::utility, TAVRIN_FX_UTILITY_PARAMS)
    TAVRIN_FX_NAMES (SplitterLowHigh, FxType::splitterLowHigh, TAVRIN_FX_SPLITTER_LOW_HIGH_PARAMS)
    TAVRIN_FX_NAMES (SplitterLowMidHigh, FxType::splitterLowMidHigh, TAVRIN_FX_SPLITTER_LOW_MID_HIGH_PARAMS)
    TAVRIN_FX_NAMES (Convolve, FxType::convolve, TAVRIN_FX_CONVOLVE_PARAMS)
#undef TAVRIN_FX_NAMES
#undef TAVRIN_FX_NAME
}

namespace Fx
{
    /** The suffix of every unit's "On" switch, position 0 of each type (onSwitch). */
    inline constexpr const char* onSuffix = "On";

    /** The suffix of the wet / dry mix of every type that has one (its list's `mix`). */
    inline constexpr const char* mixSuffix = "Mix";

    /** The id suffix of the host parameter at position (0 the "On" switch) of a unit of the
        type; an empty text for a position the type does not have. [any] */
    juce::String paramSuffix (FxType type, int position);

    /** The suffix of one of Unit's parameters: paramSuffix<FxParam::Delay> (FxParam::Delay::mix)
        is "Mix". [any] */
    template <typename Unit>
    juce::String paramSuffix (int position)
    {
        return paramSuffix (Unit::effect, position);
    }

    /** The full id of one of Unit's parameters on a rack (0..2) and instance (0..2):
        paramId<FxParam::Delay> (FxParam::Delay::mix) is "fxDlyMix". [any] */
    template <typename Unit>
    juce::String paramId (int position, int rack = 0, int instance = 0)
    {
        return paramId (index (Unit::effect), paramSuffix (Unit::effect, position), rack, instance);
    }
}
