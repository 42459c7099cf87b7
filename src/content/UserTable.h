#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class Wavetable;

/** The imported wavetable of one oscillator: its name and the table it plays when its table
    choice is past the factory tables. Reference-counted, shared with the audio thread. */
class UserTable : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<UserTable>;

    juce::String name;
    std::shared_ptr<const Wavetable> table;
};
