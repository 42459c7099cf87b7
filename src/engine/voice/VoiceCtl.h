#pragma once

#include <juce_core/juce_core.h>

/** Per-voice variation settings. The default settings change nothing. */
class VoiceCtl
{
public:
    juce::String name { "Default" };

    /** True when the settings change nothing, so the voices need not see them. */
    bool isEmpty() const noexcept { return true; }
};
