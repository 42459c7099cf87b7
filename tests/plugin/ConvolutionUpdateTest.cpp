#include "fx/FxParamId.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/FxRackStateAccess.h"

#include <gtest/gtest.h>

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

    p.updateConvolutionIrs (true);
    EXPECT_EQ (builtRate (p, 1, 2), 44100.0);

    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (p.getSampleRate(), 0.0);
    EXPECT_EQ (builtRate (p, 1, 2), 96000.0);
}

} // namespace convolutionUpdateTest
