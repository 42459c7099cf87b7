#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Text rules that a slider-based control carries for the typed value entry: a formatter
    (value to text), and either a parser (text to value) or a list of allowed values.
    DragNumber and ValueField mix this in; any empty function is not used. */
struct ValueTextHooks
{
    virtual ~ValueTextHooks() = default;

    std::function<juce::String (double)> formatter;
    std::function<bool (const juce::String&, double&)> parser;
    std::function<std::vector<double>()> choices;
};
