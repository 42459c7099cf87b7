/*
 * Sets oscillator parameters from values in natural units, and passes warp rendering on with the
 * classic mode and the oscillator's remap table.
 */
#include "plugin/ProcessorSubsystems.h"

#include "params/ParamIds.h"

void TavrinAudioProcessor::setOscParameter (int oscillator, const juce::String& name, float value)
{
    // An id without a parameter is skipped silently.
    if (auto* parameter = apvts.getParameter (oscId (juce::jlimit (0, 2, oscillator), name)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::String TavrinAudioProcessor::renderWarpsToTable (int oscillator)
{
    return sub->oscContent.renderWarpsToTable (oscillator, sub->engineSettings.isClassicMode(),
                                               sub->drawnCurves.getRemapTable (oscillator));
}
