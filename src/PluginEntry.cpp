#include "plugin/TavrinAudioProcessor.h"
#include "ui/EditorRegistration.h"

/** The plug-in entry the wrappers call once per instance; the caller owns the result. The
    processor makes its editor through the function registered here. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    EditorRegistration::registerEditor();
    return new TavrinAudioProcessor();
}
