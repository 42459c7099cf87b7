#include "ui/widgets/CachedParameterValue.h"

#include <gtest/gtest.h>

namespace cachedParameterValueTest
{

TEST (CachedParameterValue, FollowsTheRawValueAndReadsLikeGetParameterValue)
{
    juce::AudioParameterFloat parameter (juce::ParameterID ("p", 1), "P", juce::NormalisableRange<float> (0.0f, 10.0f, 0.5f), 2.0f);
    std::atomic<float> raw { 2.0f };
    const auto set = [&] (float plain, bool updateRaw) {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
        if (updateRaw)
            raw = plain;
    };

    const CachedParameterValue value (&parameter, &raw);
    EXPECT_FLOAT_EQ (value.get(), 2.0f);

    set (7.3f, true);
    EXPECT_FLOAT_EQ (value.get(), 7.5f) << "snapped to the range's interval";

    // The raw value is what tells a change: a parameter moved without it reads as before.
    set (4.0f, false);
    EXPECT_FLOAT_EQ (value.get(), 7.5f);
    raw = 4.0f;
    EXPECT_FLOAT_EQ (value.get(), 4.0f);

    // Without a raw value every read is worked out; without a parameter it is 0.
    const CachedParameterValue unwatched (&parameter, nullptr);
    set (1.0f, false);
    EXPECT_FLOAT_EQ (unwatched.get(), 1.0f);
    set (9.0f, false);
    EXPECT_FLOAT_EQ (unwatched.get(), 9.0f);
    EXPECT_FLOAT_EQ (CachedParameterValue().get(), 0.0f);
}

} // namespace cachedParameterValueTest
