/*
 * Checks the helpers that write and read plain parameter values on top of juce's normalised ones.
 * A small layout of float, choice, bool and int parameters shows how the writers snap and clamp,
 * and a listener records what a host would be told: the value sent and whether a gesture surrounds
 * it. The last test runs over the instrument's whole layout to show that snapping before the
 * parameter's own conversion changes nothing.
 */
#include "plugin/params/LayoutHolder.h"
#include "plugin/params/ParameterLayout.h"
#include "plugin/params/PlainValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
    juce::AudioProcessorValueTreeState::ParameterLayout smallLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-24.0f, 12.0f, 0.5f), 0.0f));
        // 0, 0.3, 0.6, 0.9: the end is off the grid.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "coarse", 1 }, "Coarse",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f, 0.3f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "shape", 1 }, "Shape",
                                                                  juce::StringArray { "Sine", "Saw", "Square" }, 0));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", false));
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "voices", 1 }, "Voices", 1, 64, 8));
        return layout;
    }

    /** Counts the gestures and value changes a parameter reports. */
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        // value arrives normalised, from 0 to 1, so it equals the plain value only for a range
        // like that of coarse.
        void parameterValueChanged (int, float value) override
        {
            ++changes;
            last = value;
        }
        void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? 'b' : 'e'); }
        int changes = 0;
        float last = -1.0f;
        std::vector<char> events;
    };

    float plain (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }
}

TEST (PlainValues, EveryWriterSnapsAndClampsEachKindOfParameter)
{
    LayoutHolder holder (smallLayout());
    auto& state = holder.state;

    struct Case { const char* id; float value; float expected; };
    // The grid counts from the start of the range. For gain, 3.3 is 27.3 above -24, or 54.6 steps
    // of 0.5, rounded to 55, which is 3.5. For coarse, 0.5 is 1.67 steps of 0.3, rounded to 2,
    // which is 0.6.
    const Case cases[] = {
        { "gain", 3.3f, 3.5f },          // a float, to its interval
        { "gain", -100.0f, -24.0f },     // below the range
        { "gain", 40.0f, 12.0f },        // above it
        { "coarse", 0.5f, 0.6f },
        { "coarse", 5.0f, 0.9f },        // the parameter keeps the last grid point below its end
        { "shape", 1.0f, 1.0f },         // a choice
        { "shape", 1.6f, 2.0f },
        { "shape", 9.0f, 2.0f },
        { "shape", -3.0f, 0.0f },
        { "on", 1.0f, 1.0f },            // a bool
        { "on", 0.2f, 0.0f },
        { "on", 7.0f, 1.0f },
        { "voices", 12.4f, 12.0f },      // an int
        { "voices", 500.0f, 64.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        auto& p = *state.getParameter (c.id);
        const std::pair<const char*, std::function<void()>> writers[] = {
            { "set", [&] { PlainValues::set (p, c.value); } },
            { "setClamped", [&] { PlainValues::setClamped (p, c.value); } },
            { "setAsGesture", [&] { PlainValues::setAsGesture (p, c.value); } },
            { "set by id", [&] { PlainValues::set (state, c.id, c.value); } },
        };
        for (const auto& [name, write] : writers)
        {
            // Puts the parameter back first, so that one writer's result can't pass for the next
            // one's. voices has no 0 and lands on 1, its lowest value.
            PlainValues::set (p, 0.0f);
            write();
            EXPECT_NEAR (plain (p), c.expected, 1.0e-4f) << name;
            EXPECT_NEAR (PlainValues::raw (state, c.id), c.expected, 1.0e-4f) << name;
        }
    }

    // An unknown id is ignored on writing and reads as 0.
    PlainValues::set (state, "missing", 1.0f);
    EXPECT_EQ (PlainValues::raw (state, "missing"), 0.0f);
}

TEST (PlainValues, ClampingFirstTellsTheHostTheGridPointBelowAnOffGridEnd)
{
    LayoutHolder holder (smallLayout());
    auto& p = *holder.state.getParameter ("coarse");
    Recorder recorder;
    p.addListener (&recorder);
    PlainValues::set (p, 5.0f);
    // coarse runs from 0 to 1, so the normalised value is also the plain one: set reports the end,
    // 1, and setClamped the last grid point, 0.9. Both leave the parameter itself at 0.9, as the
    // table above shows.
    EXPECT_FLOAT_EQ (recorder.last, 1.0f);
    PlainValues::setClamped (p, 5.0f);
    EXPECT_FLOAT_EQ (recorder.last, 0.9f);
    // recorder is destroyed before holder, so it has to leave the parameter's listener list first.
    p.removeListener (&recorder);
}

TEST (PlainValues, OnlySetAsGestureBracketsTheWriteInAGesture)
{
    LayoutHolder holder (smallLayout());
    auto& p = *holder.state.getParameter ("gain");
    Recorder recorder;
    p.addListener (&recorder);

    PlainValues::set (p, 1.0f);
    PlainValues::setClamped (p, 2.0f);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (recorder.changes, 2);

    // 100 is above the range, so the single change reported between begin and end is the one to
    // 12.
    PlainValues::setAsGesture (p, 100.0f);
    EXPECT_EQ (recorder.events, (std::vector<char> { 'b', 'e' }));
    EXPECT_EQ (recorder.changes, 3);
    EXPECT_EQ (plain (p), 12.0f);
    p.removeListener (&recorder);
}

TEST (PlainValues, SnappingOnceIsSnappingTwiceForEveryParameterOfTheInstrument)
{
    // Some editor code snapped a value before the parameter's own conversion snapped it
    // again; one snap gives the same value for every parameter the instrument has.
    LayoutHolder holder (createParameterLayout());
    for (auto* base : holder.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (base);
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        const auto span = range.end - range.start;
        // -0.5 and 1.5 lie outside the range and exercise the clamp. For kmapSubLo, 0.25 gives
        // 31.75: snapped first it is 32, and the conversion alone also snaps to 32, so both sides
        // are 32 / 127.
        for (const auto t : { -0.5f, 0.0f, 0.013f, 0.25f, 0.5f, 0.77f, 0.999f, 1.0f, 1.5f })
        {
            const auto v = range.start + t * span;
            EXPECT_EQ (p->convertTo0to1 (range.snapToLegalValue (v)), p->convertTo0to1 (v))
                << p->getParameterID() << " at " << v;
        }
    }
}
