/*
 * Polls the raw values of the parameters whose id begins with a prefix and checks when a change is
 * reported. Each test builds its own processor and watcher, writes values with set and then calls
 * changed. That call also updates what the next one compares with, so the order and number of
 * calls in a test matter.
 */
#include "ui/widgets/ParamWatcher.h"

#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace paramWatcherTest
{

namespace
{
    struct Fixture
    {
        // Stores the plain value straight into the state's atomic, with no normalising and no host
        // notification. ASSERT_NE only leaves this function on an unknown id; the test itself goes
        // on.
        void set (const juce::String& id, float value)
        {
            auto* cell = processor.apvts.getRawParameterValue (id);
            ASSERT_NE (cell, nullptr) << id;
            cell->store (value);
        }

        /** The ids the watcher collects for a prefix, in its order. */
        juce::StringArray family (const juce::String& prefix)
        {
            juce::StringArray ids;
            // Processor order matters: the cancelling test takes its first two ids as the
            // watcher's first two entries.
            for (auto* p : processor.getParameters())
                if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (p); r != nullptr && r->paramID.startsWith (prefix))
                    ids.add (r->paramID);
            return ids;
        }

        TavrinAudioProcessor processor;
        ParamWatcher watcher;
    };
}

TEST (ParamWatcher, ReportsOnceForEachChangeAndAfterEveryPrefixSwitch)
{
    Fixture f;
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f1"));
    EXPECT_FALSE (f.watcher.changed (f.processor.apvts, "f1"));

    f.set ("f1Res", 0.7f);
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f1"));
    EXPECT_FALSE (f.watcher.changed (f.processor.apvts, "f1"));

    // Another family's change is not seen; switching prefixes always reports.
    f.set ("f2Res", 0.7f);
    EXPECT_FALSE (f.watcher.changed (f.processor.apvts, "f1"));
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f2"));
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f1"));
    EXPECT_FALSE (f.watcher.changed (f.processor.apvts, "f1"));
}

TEST (ParamWatcher, PrefixTakesInEveryIdThatBeginsWithIt)
{
    Fixture f;
    const auto ids = f.family ("env1");
    EXPECT_TRUE (ids.contains ("env1A"));
    // The match is on text alone, so the digit after "env1" does not end the family and "env15R"
    // belongs to it.
    EXPECT_TRUE (ids.contains ("env15R"));
    EXPECT_FALSE (ids.contains ("env2A"));

    f.watcher.changed (f.processor.apvts, "env1");
    EXPECT_EQ (f.watcher.values.size(), (size_t) ids.size());
    f.set ("env12A", 0.5f);
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "env1"));
}

TEST (ParamWatcher, EmptyFamilyNanAndCancellingChanges)
{
    Fixture f;
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "noSuchFamily"));
    EXPECT_TRUE (f.watcher.values.empty());
    EXPECT_FALSE (f.watcher.changed (f.processor.apvts, "noSuchFamily"));

    f.watcher.changed (f.processor.apvts, "f1");
    f.set ("f1Res", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal to itself, so both calls report. The first finite value still reports once,
    // and then the watcher settles.
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f1"));
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f1"));
    f.set ("f1Res", 0.2f);
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f1"));
    EXPECT_FALSE (f.watcher.changed (f.processor.apvts, "f1"));

    // The first two entries weigh 2 and 3: +0.375 on the first and -0.25 on the second cancel.
    const auto ids = f.family ("f1");
    ASSERT_GE (ids.size(), 2);
    f.set (ids[0], 0.0f);
    f.set (ids[1], 0.5f);
    f.watcher.changed (f.processor.apvts, "f1");
    f.set (ids[0], 0.375f);
    f.set (ids[1], 0.25f);
    EXPECT_FALSE (f.watcher.changed (f.processor.apvts, "f1"));
    // Only the first entry's change is left now, 2 x 0.375 = 0.75, so nothing cancels it.
    f.set (ids[1], 0.5f);
    EXPECT_TRUE (f.watcher.changed (f.processor.apvts, "f1"));
}

} // namespace paramWatcherTest
