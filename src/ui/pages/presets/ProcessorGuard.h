#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    What a dialog, question or file chooser keeps of the processor until it is answered: the
    processor, and a safe pointer to the editor's component that opened it. A window may
    outlive its editor (the user closed it, or the host removed the plug-in, processor and
    all); once the component has gone, get() gives nullptr and the answer does nothing.
    Without a component (tests, callers with no editor) the processor is returned as given.
    Message thread only.
*/
class ProcessorGuard
{
public:
    ProcessorGuard (TavrinAudioProcessor& processor, juce::Component* owner);

    /** The processor, or nullptr when the owning component has been deleted since. */
    TavrinAudioProcessor* get() const;

    /** The owning component while it lives (nullptr when there was none or it has gone). */
    juce::Component* owner() const { return component.getComponent(); }

private:
    TavrinAudioProcessor* processor;
    juce::Component::SafePointer<juce::Component> component;
    bool hadOwner;
};
