#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace stateThroughHostTest
{

TEST (StateThroughHost, FiftyParametersSurviveAFreshInstance)
{
    PluginHost first;
    ASSERT_TRUE (first.load (juce::File (TAVRIN_VST3_BUNDLE)).wasOk());
    auto& a = *first.getInstance();

    // Move fifty of the instrument's parameters. Values snap to each parameter's own steps
    // inside the instrument, so what must come back is the value the instrument shows.
    juce::Random random (42);
    std::map<int, juce::String> moved;
    const auto& parameters = a.getParameters();
    for (int i = 0; i < 1050 && (int) moved.size() < 50; i += 21)
    {
        auto* parameter = parameters[i];
        parameter->setValueNotifyingHost (random.nextFloat());
        moved[i] = parameter->getCurrentValueAsText();
    }
    ASSERT_EQ (moved.size(), 50u);

    // The host's chunk wraps the instrument's own; properties inside it are checked where
    // the processor is driven directly.
    juce::MemoryBlock saved;
    a.getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 8u);

    PluginHost second;
    ASSERT_TRUE (second.load (juce::File (TAVRIN_VST3_BUNDLE)).wasOk());
    auto& b = *second.getInstance();
    b.setStateInformation (saved.getData(), (int) saved.getSize());

    for (const auto& [index, text] : moved)
        EXPECT_EQ (b.getParameters()[index]->getCurrentValueAsText(), text) << b.getParameters()[index]->getName (100);

    juce::MemoryBlock reSaved;
    b.getStateInformation (reSaved);
    EXPECT_EQ (reSaved, saved) << "the restored instance saves back the same patch";
}

} // namespace stateThroughHostTest
