#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace ClipAdv
{
    /** One note of a clip, positions and lengths in beats. */
    struct Note
    {
        double start = 0.0;
        double length = 0.25;
        int pitch = 60;
        int velocity = 100;
    };

    /** One note clip with its settings, notes and automation lanes. */
    struct Clip
    {
        static constexpr int numAutomationLanes = 14;

        juce::String name;
        std::vector<Note> notes;
        std::array<std::vector<float>, numAutomationLanes> automation;
        std::vector<int> lanes { 0 };
        double start = 0.0;
        double end = 4.0;
    };

    /** An immutable bank of the 12 clips, shared with the audio thread. */
    struct Bank
    {
        std::array<Clip, 12> clips;
    };
}
