#include "fx/FxParamId.h"
#include "fx/units/FxConvolve.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "support/FxRackStateAccess.h"

#include <gtest/gtest.h>

#include <cstring>

namespace convolutionUpdateTest
{

namespace
{
    constexpr int convolveType = 16;

    /** The rate a Convolve unit's impulse response was last built for, read from the
        signature of its inputs (the eighth field). */
    double builtRate (const TavrinAudioProcessor& p, int bus, int instance)
    {
        const auto fields = juce::StringArray::fromTokens (FxRackStateAccess::bank (p, bus, instance).getConvolve().getSignature(), "|", {});
        return fields.size() == 10 ? fields[7].getDoubleValue() : -1.0;
    }
}

TEST (ConvolutionUpdate, ResponsesAreBuiltAtTheProcessorsOwnRate)
{
    // Before any prepare the processor's rate is 44100; a processor prepared directly
    // (offline renders) builds at the rate it was prepared with, though no host ever set one.
    TavrinAudioProcessor p;
    p.apvts.getRawParameterValue (Fx::paramId (convolveType, "On", 1, 2))->store (1.0f);

    p.fxRackState().updateConvolutionIrs (true);
    EXPECT_EQ (builtRate (p, 1, 2), 44100.0);

    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (p.getSampleRate(), 0.0);
    EXPECT_EQ (builtRate (p, 1, 2), 96000.0);
}

TEST (ConvolutionUpdate, APrepareBuildsEachResponseOnce)
{
    // Two units on, one of them with its response made at the rate before the first prepare
    // (a restore), and one switched off after its response was made.
    TavrinAudioProcessor p;
    const auto set = [&p] (const char* suffix, int bus, int instance, float value)
    { p.apvts.getRawParameterValue (Fx::paramId (convolveType, suffix, bus, instance))->store (value); };
    set ("On", 0, 1, 1.0f);
    set ("On", 2, 0, 1.0f);
    set ("On", 1, 1, 1.0f);
    p.fxRackState().updateConvolutionIrs (true);
    set ("On", 1, 1, 0.0f);

    const auto builtBy = [] (auto&& step)
    {
        const auto before = FxConvolve::enginesBuilt();
        step();
        return FxConvolve::enginesBuilt() - before;
    };

    // First prepare at another rate: the two units on are made anew at it, the unit off
    // keeps its response, rebuilt for the new sizes.
    EXPECT_EQ (builtBy ([&p] { p.prepareToPlay (48000.0, 256); }), 3);
    EXPECT_EQ (builtRate (p, 0, 1), 48000.0);
    EXPECT_EQ (builtRate (p, 2, 0), 48000.0);
    EXPECT_EQ (builtRate (p, 1, 1), 44100.0);

    // The same rate with a larger block: each rebuilt from its copy, none made again.
    EXPECT_EQ (builtBy ([&p] { p.prepareToPlay (48000.0, 512); }), 3);

    // A setting changed meanwhile: that unit's response is made anew, once.
    set ("Size", 2, 0, 1.5f);
    EXPECT_EQ (builtBy ([&p] { p.prepareToPlay (48000.0, 512); }), 3);
    const auto fields = juce::StringArray::fromTokens (FxRackStateAccess::bank (p, 2, 0).getConvolve().getSignature(), "|", {});
    EXPECT_EQ (fields[1], "1.5");

    // What the units hold is what a forced rebuild makes.
    for (const auto& [bus, instance] : { std::pair { 0, 1 }, { 2, 0 } })
    {
        auto& unit = FxRackStateAccess::bank (p, bus, instance).getConvolve();
        juce::AudioBuffer<float> prepared;
        prepared.makeCopyOf (unit.getCurrentImpulseResponse());
        p.fxRackState().updateConvolutionIrs (true);
        const auto& rebuilt = unit.getCurrentImpulseResponse();
        ASSERT_EQ (prepared.getNumSamples(), rebuilt.getNumSamples());
        ASSERT_GT (prepared.getNumSamples(), 1);
        for (int ch = 0; ch < rebuilt.getNumChannels(); ++ch)
            EXPECT_EQ (std::memcmp (prepared.getReadPointer (ch), rebuilt.getReadPointer (ch),
                                    sizeof (float) * (size_t) rebuilt.getNumSamples()), 0) << bus << instance;
    }
}

} // namespace convolutionUpdateTest
