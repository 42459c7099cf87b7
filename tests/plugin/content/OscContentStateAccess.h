#pragma once

#include "plugin/content/OscContentState.h"

/** The internals of the oscillator content that the tests look at: the pending wavetable
    documents, the keep-alive pool and the content the audio side took. */
struct OscContentStateAccess
{
    static bool documentPending (const OscContentState& content, int oscillator)
    {
        return content.tableDocChanged[(size_t) oscillator];
    }

    /** Leaves a pending document as an installed table would, without building the table. */
    static void setPendingDocument (OscContentState& content, int oscillator,
                                    std::vector<std::vector<float>> frames, const juce::String& name)
    {
        content.tableDocFrames[(size_t) oscillator] = std::move (frames);
        content.tableDocNames[(size_t) oscillator] = name;
        content.tableDocChanged[(size_t) oscillator] = true;
    }

    /** Moves the last table installation back by ms. */
    static void ageTableEdits (OscContentState& content, double ms) { content.tableDocEditTimeMs -= ms; }

    static const KeepAlivePool& keepAlivePool (const OscContentState& content) { return content.keepAlivePool; }

    static const OscSources& pendingSources (const OscContentState& content, int oscillator)
    {
        return content.pendingOscSources[(size_t) oscillator];
    }

    static const OscSources& activeSources (const OscContentState& content, int oscillator)
    {
        return content.activeOscSources[(size_t) oscillator];
    }
};
