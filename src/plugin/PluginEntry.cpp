#include "plugin/TavrinAudioProcessor.h"

/** The plug-in entry the wrappers call once per instance; the caller owns the result. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TavrinAudioProcessor();
}
