#pragma once

#include <juce_data_structures/juce_data_structures.h>

class TavrinAudioProcessor;

/** The sequence sound "Fully" (category "Seq"), whose preset document the module carries
    compiled in and the factory writer installs as "SQ - Fully".

    The patch is made here in code: a drawn wavetable in oscillator 1 (kept in the patch
    as its table document), two drawn LFO shapes and a drawn LFO path, each moving one
    destination, a 16-step sequence played from one held key, a clip bank whose first clip
    holds one note, and six effect units. tools/presets writes the document with
    write(); the module embeds that file.

    [message] only: the table document is stored through the message thread.
*/
namespace FullySound
{
    /** The preset name and category the document is written with. */
    inline constexpr const char* name = "Fully";
    inline constexpr const char* category = "Seq";

    /** Frames and samples per frame of the drawn wavetable. */
    inline constexpr int tableFrames = 64;
    inline constexpr int frameSize = 2048;

    /** Turns a freshly built processor into the sound, its table document stored in the
        state. Allocates. */
    void build (TavrinAudioProcessor& processor);

    /** The sound's patch as a preset stores it: built on a temporary processor, the
        editor's and the installation's properties removed. Allocates. */
    juce::ValueTree state();

    /** Writes the sound as a preset file named name in category, author "Tavrin",
        replacing file. True when the file was written. Allocates. */
    [[nodiscard]] bool write (const juce::File& file);
}
