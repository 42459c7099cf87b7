#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class Wavetable;

/** The imported wavetable of one oscillator: its name, the audio file it was read from
    (empty when it was made from frames or from a stored document) and the table it plays
    when its table choice is past the factory tables. Reference-counted, immutable once
    published, shared with the audio thread. */
class UserTable : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<UserTable>;

    juce::String name;
    juce::String sourcePath;
    std::shared_ptr<const Wavetable> table;
};
