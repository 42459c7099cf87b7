#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

/** Sets a parameter's plain value inside a state tree that is not (yet) the processor's:
    the first "PARAM" child with that "id", appended when there is none. [message] */
void setStateParamValue (juce::ValueTree& tree, const juce::String& id, double value);

/** The stored plain value of a parameter in a state tree, if it has one. [message] */
std::optional<float> getStateParamValue (const juce::ValueTree& tree, const juce::String& id);

/** True when the tree has a "PARAM" child with that "id". [message] */
bool hasStateParam (const juce::ValueTree& tree, const juce::String& id);

/** Converts the LFO rates of a state written before LFO beats were sync-rate indexes
    (legacy "Div" values and note-division "Beat" values) and marks the tree "lfoRateV2". [message] */
void migrateLfoRates (juce::ValueTree& tree);

/** Reads one stored effect-parameter value by its suffix; nothing when the state lacks it. */
using FxParamGetter = std::function<std::optional<float> (const juce::String& suffix)>;
/** Writes one effect-parameter value by its suffix into the state being applied. */
using FxParamSetter = std::function<void (const juce::String& suffix, float value)>;
