#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

/**
    Tells an animated editor, once per frame, whether any parameter of one family changed
    since the previous frame: every parameter whose id begins with a prefix ("env3", "lfo1",
    "f2"; "env1" also takes in env10..env15). It keeps the family's raw value cells and a
    weighted checksum of their values (weights 2, 3, 4, 5, 6, 7, 1, 2, ...), so the per-frame
    call is one pass over cached pointers with no allocation and no string work.

    The list is rebuilt when the prefix changes, and the call after a rebuild always reports a
    change. A NaN value always reports one; changes whose weighted sum cancels exactly do not.
    Held by value by one owner; message thread only.
*/
class ParamWatcher
{
public:
    ParamWatcher() = default;

    /** [message] True when the family's checksum differs from the one of the previous call
        (always true right after a prefix change). */
    bool changed (juce::AudioProcessorValueTreeState& state, const juce::String& familyPrefix);

    juce::String prefix;
    std::vector<const std::atomic<float>*> values;
    float last = -1e30f;
};
