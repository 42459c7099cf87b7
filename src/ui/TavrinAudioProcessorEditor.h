#pragma once

#include "ui/look/TavrinLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TavrinAudioProcessor;

/** The editor window of one processor. Created when the host opens it, destroyed when
    the host closes it; message thread only. Owns the look-and-feel that draws every
    stock control inside it. */
class TavrinAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TavrinAudioProcessorEditor (TavrinAudioProcessor& processor);
    ~TavrinAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

    /** The view asked for through the state key "uiView" when the editor opened (a view the
        state does not keep, such as an open browser); empty when none. The key is removed
        from the state as it is read, so it applies to this opening only. */
    const juce::String& getRequestedView() const noexcept { return requestedView; }

    /** The editor's look-and-feel. */
    TavrinLookAndFeel& getTavrinLookAndFeel() noexcept { return lookAndFeel; }

private:
    TavrinAudioProcessor& processor;
    TavrinLookAndFeel lookAndFeel;
    juce::String requestedView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinAudioProcessorEditor)
};
