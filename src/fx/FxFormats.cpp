/*
 * Binds shared text functions to parameter attributes, mostly through one small adapter; the beat
 * format also sets the way back from text to value.
 */
#include "fx/FxFormats.h"

#include "engine/tables/TempoTables.h"
#include "params/ParamFormat.h"

namespace
{
    // Adapts a plain text function to the two-argument callback JUCE expects. The maximum length
    // is ignored, so the text comes back uncut.
    juce::AudioParameterFloatAttributes showing (juce::String (*text) (float))
    {
        return juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [text] (float v, int) { return text (v); });
    }
}

juce::AudioParameterFloatAttributes Fx::decibelFormat() { return ParamFormat::withSuffix (1, " dB"); }
juce::AudioParameterFloatAttributes Fx::msFormat() { return showing (fxTimeText); }
juce::AudioParameterFloatAttributes Fx::signedPercentFormat() { return showing (fxSignedPercentText); }
juce::AudioParameterFloatAttributes Fx::ratioFormat() { return showing (fxRatioText); }
juce::AudioParameterFloatAttributes Fx::multiplierFormat() { return showing (fxMultiplierText); }
juce::AudioParameterFloatAttributes Fx::shiftFormat() { return showing (fxShiftPercentText); }

juce::AudioParameterFloatAttributes Fx::beatFormat()
{
    // Both directions use this one list, so they cannot disagree about the order of the names.
    const auto names = noteDivisionNames();

    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (indexToNameText (names))
                                                .withValueFromStringFunction (nameToIndexValue (names));
}
