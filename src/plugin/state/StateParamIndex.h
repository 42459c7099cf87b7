#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <unordered_map>

/**
    The "PARAM" children of a state tree by their "id", found in one walk, for code that looks
    many of them up: a lookup in the tree itself walks every child, and a state holds
    thousands. Answers as setStateParamValue, getStateParamValue and hasStateParam do (the
    first child with an id counts) while every change of "PARAM" children goes through it.
    The tree must outlive the index. [message]
*/
class StateParamIndex
{
public:
    explicit StateParamIndex (juce::ValueTree& tree);

    bool has (const juce::String& id) const;
    std::optional<float> get (const juce::String& id) const;

    /** Sets the plain value, appending a "PARAM" child when the id has none. */
    void set (const juce::String& id, double value);

private:
    struct Hash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    juce::ValueTree& tree;
    std::unordered_map<juce::String, juce::ValueTree, Hash> children;
};
