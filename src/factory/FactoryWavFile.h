#pragma once

#include <juce_core/juce_core.h>

/*  The one WAV writer of the factory installers: mono, 16-bit PCM, 44100 Hz, no chunk of our
    own. The audio goes to a hidden temporary sibling that replaces the target only when the
    whole file was written, so an installer never leaves a truncated file that would count as
    installed. [any] (the installers run on the message thread or on a FactoryInstaller's
    worker) Allocates and does file I/O.
*/
namespace FactoryWavFile
{
    /** Writes count samples to target, creating its folder. On failure no file is left at
        target (an older one is removed, so it is rendered again) and false is returned. */
    [[nodiscard]] bool writeMono16 (const juce::File& target, const float* samples, int count);
}
