// The effect parameters' names in code give the ids the layout has always had: each name's
// position is that parameter's place in the registry's list of a unit's host parameters.

#include "fx/FxParamNames.h"
#include "fx/FxRegistry.h"

#include <gtest/gtest.h>

namespace fxParamNamesTest
{

TEST (FxParamNames, NamesGiveTheSavedIds)
{
    namespace P = FxParam;
    struct Case { juce::String id; const char* expected; };

    const Case cases[] {
        { Fx::paramId<P::Distortion> (P::Distortion::onSwitch), "fxDistOn" },
        { Fx::paramId<P::Distortion> (P::Distortion::mix), "fxDistMix" },
        { Fx::paramId<P::Eq> (P::Eq::highGain), "fxEqHighGain" },
        { Fx::paramId<P::Chorus> (P::Chorus::depth), "fxChorDepth" },
        { Fx::paramId<P::Delay> (P::Delay::time), "fxDlyTime" },
        { Fx::paramId<P::Delay> (P::Delay::sync), "fxDlySync" },
        { Fx::paramId<P::Reverb> (P::Reverb::decay), "fxRevDecay" },
        { Fx::paramId<P::Reverb> (P::Reverb::size, 2, 1), "fb2x1RevSize" },
        { Fx::paramId<P::Compressor> (P::Compressor::onSwitch, 0, 2), "fxx2CompOn" },
        { Fx::paramId<P::SplitterLowMidHigh> (P::SplitterLowMidHigh::high, 1), "fb1SpLMHHigh" },
        { Fx::paramId<P::Convolve> (P::Convolve::minPhase), "fxConvMin" },
        { Fx::paramId<P::Convolve> (P::Convolve::mix), "fxConvMix" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.id, c.expected);
}

TEST (FxParamNames, EveryListedNameIsItsUnitsParameterAtThatPlace)
{
    // The last name of each list is followed by the splitters' lanes (two entries per lane)
    // and nothing else, so the list and the registry hold the same parameters in one order.
    struct Case { FxType type; int last; const char* lastSuffix; };
    namespace P = FxParam;

    const Case cases[] {
        { FxType::distortion, P::Distortion::mix, "Mix" },
        { FxType::filter, P::Filter::mix, "Mix" },
        { FxType::eq, P::Eq::highGain, "HighGain" },
        { FxType::chorus, P::Chorus::mix, "Mix" },
        { FxType::flanger, P::Flanger::mix, "Mix" },
        { FxType::phaser, P::Phaser::mix, "Mix" },
        { FxType::dimension, P::Dimension::mix, "Mix" },
        { FxType::delay, P::Delay::mix, "Mix" },
        { FxType::reverb, P::Reverb::mix, "Mix" },
        { FxType::compressor, P::Compressor::mix, "Mix" },
        { FxType::limiter, P::Limiter::release, "Release" },
        { FxType::bode, P::Bode::mix, "Mix" },
        { FxType::utility, P::Utility::mix, "Mix" },
        { FxType::splitterLowHigh, P::SplitterLowHigh::freq, "Freq" },
        { FxType::splitterLowMidHigh, P::SplitterLowMidHigh::high, "High" },
        { FxType::convolve, P::Convolve::mix, "Mix" },
    };

    for (const auto& c : cases)
    {
        const auto& info = Fx::registry()[(size_t) Fx::index (c.type)];
        EXPECT_EQ (Fx::paramSuffix (c.type, 0), "On");
        EXPECT_EQ (Fx::paramSuffix (c.type, c.last), c.lastSuffix) << info.name;
        EXPECT_EQ ((int) info.unitParams.size(), c.last + 1 + 2 * Fx::laneCount (Fx::index (c.type))) << info.name;
    }

    EXPECT_EQ (Fx::paramSuffix (FxType::limiter, 99), "");
    EXPECT_EQ (Fx::paramSuffix (FxType::limiter, -1), "");
}

} // namespace fxParamNamesTest
