// The effect parameters as a host sees them through the built VST3 module.

#include "host/PluginHost.h"
#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace fxParametersHostTest
{

TEST (FxParametersHost, HostSeesAllEffectParametersAfterTheInstrumentOnes)
{
    PluginHost host;
    const auto loaded = host.load (juce::File (TAVRIN_VST3_BUNDLE));
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();

    const auto seen = host.describe (std::numeric_limits<int>::max());

    // JUCE's VST3 wrapper appends a "Bypass" parameter of its own when the processor has none.
    auto numPluginParameters = seen.numOwnParameters;
    // The count is tested first because an empty list would give index -1. Only the last entry is
    // looked at, so the indices before it stay as they are.
    if (numPluginParameters > 0 && seen.firstParameters.getReference (numPluginParameters - 1).name == "Bypass")
        --numPluginParameters;

    ASSERT_EQ (numPluginParameters, 2641);

    const LayoutHolder expected (makeParameterLayout());
    const auto& local = expected.getParameters();
    // Equal counts let the loop below use one index for both lists.
    ASSERT_EQ (local.size(), numPluginParameters);

    EXPECT_EQ (seen.firstParameters.getReference (numInstrumentParameters).name, "FX Distortion On");
    EXPECT_EQ (seen.firstParameters.getReference (2640).name, "Bus 2 FX Convolve 3 Mix");

    for (int i = numInstrumentParameters; i < local.size(); ++i)
    {
        const auto& hosted = seen.firstParameters.getReference (i);
        const auto* own = local[i];

        EXPECT_EQ (hosted.name, own->getName (128)) << "index " << i;
        // The hosted value is compared with the layout's default, so a freshly loaded module must
        // report its effect parameters at their defaults.
        EXPECT_EQ (hosted.valueText, own->getText (own->getDefaultValue(), 128)) << hosted.name;
        // The host's value has passed through the plug-in interface, so a small rounding
        // difference is allowed.
        EXPECT_NEAR (hosted.value01, own->getDefaultValue(), 1.0e-6f) << hosted.name;
    }
}

} // namespace fxParametersHostTest
