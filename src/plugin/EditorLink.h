#pragma once

namespace juce
{
class AudioProcessorEditor;
}
class TavrinAudioProcessor;

/**
    How the processor reaches the editor, which sits in a layer above it: the editor's layer
    registers its functions here once per process (the plug-in's entry point does, and so do
    the tools and tests that make editors through a processor), and the processor calls them.
    With nothing registered, a processor makes no editor and warms nothing up.
*/
namespace EditorLink
{
/** What the editor's layer provides. Every member is set. */
struct Functions
{
    /** [message] Makes the editor of the given processor; the caller owns it. */
    juce::AudioProcessorEditor* (*makeEditor) (TavrinAudioProcessor&);

    /** [any but audio] Starts building, beside the host's loading, what the first editor of
        the process needs from the system. */
    void (*prepareSoon)();

    /** [message] Waits for that preparation if it runs; a processor going away calls it. */
    void (*waitForWorker)();
};

/** [any] Registers the functions (a table that lives as long as the process; nullptr: none)
    and returns the one registered before. */
const Functions* install (const Functions* functions) noexcept;

/** [any] The registered functions, or nullptr. */
const Functions* installed() noexcept;
} // namespace EditorLink
