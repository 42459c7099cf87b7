/*
 * Gives EditorLink one constant table with the editor's factory and warm-up functions.
 */
#include "ui/EditorRegistration.h"

#include "plugin/EditorLink.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/EditorWarmUp.h"
#include "ui/TavrinAudioProcessorEditor.h"

namespace EditorRegistration
{
namespace
{
    juce::AudioProcessorEditor* makeEditor (TavrinAudioProcessor& processor)
    {
        // Must precede the constructor: it joins the warm-up worker, which may still be building
        // the font list.
        EditorWarmUp::editorMade();
        return new TavrinAudioProcessorEditor (processor);
    }

    constexpr EditorLink::Functions functions { &makeEditor, &EditorWarmUp::prepareSoon, &EditorWarmUp::waitForWorker };
}

void registerEditor() noexcept
{
    // The table has static storage, so its address outlives this call.
    EditorLink::install (&functions);
}
} // namespace EditorRegistration
