/*
 * Looks up a parameter's id suffix in the registry; a type or position out of range gives empty
 * text.
 */
#include "fx/FxParamNames.h"

#include "fx/FxRegistry.h"

juce::String Fx::paramSuffix (FxType type, int position)
{
    const auto t = index (type);
    if (t < 0 || t >= numTypes)
        return {};

    const auto& params = registry()[(size_t) t].unitParams;
    return position >= 0 && position < (int) params.size() ? params[(size_t) position].suffix : juce::String();
}
