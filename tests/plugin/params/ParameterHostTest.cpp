// The instrument's parameters as a host sees them through the built VST3 module.

#include "host/PluginHost.h"
#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace parameterHostTest
{

// Compares the loaded bundle by index with a layout made in this process, so a parameter that is
// moved, renamed or given another default text shows up here.
TEST (ParameterHost, HostListsTheInstrumentParametersFirstInLayoutOrder)
{
    PluginHost host;
    const auto loaded = host.load (juce::File (TAVRIN_VST3_BUNDLE));
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();

    const auto seen = host.describe (std::numeric_limits<int>::max());
    // More are allowed, since effect parameters may follow; fewer would make the loop below index
    // past the end.
    ASSERT_GE (seen.numOwnParameters, numInstrumentParameters);

    const LayoutHolder expected (createParameterLayout());
    const auto& own = expected.getParameters();
    ASSERT_EQ (own.size(), numInstrumentParameters);

    for (int i = 0; i < numInstrumentParameters; ++i)
    {
        const auto& hosted = seen.firstParameters.getReference (i);
        const auto* local = own[i];

        EXPECT_EQ (hosted.name, local->getName (128)) << "index " << i;
        // The default is already normalised, which is what getText expects.
        EXPECT_EQ (hosted.valueText, local->getText (local->getDefaultValue(), 128)) << hosted.name;
    }
}

} // namespace parameterHostTest
