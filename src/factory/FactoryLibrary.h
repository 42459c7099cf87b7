#pragma once

#include "factory/FactorySoundBuilder.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class TavrinAudioProcessor;

/** A complete preset document compiled into the module, written out with its name,
    category and rank set on the root. The bytes are UTF-8 XML text owned by the program. */
struct FactoryEmbeddedPreset
{
    const char* document;   ///< the preset document's bytes (not NUL-terminated)
    int size;               ///< number of bytes of document
    const char* name;       ///< the preset's name and file name
    const char* folder;     ///< sub-folder of the factory folder
    const char* category;
    int rank;               ///< negative ranks are listed before all other presets
};

/** Writing the factory presets: every factory sound built on a temporary processor and
    stored as a ".tavrin" preset, then the embedded preset documents.

    writeFactorySounds writes the whole set in one call and returns when every file is
    written. The preset manager's factory upkeep writes the same files a preset at a time
    instead (FactoryLibraryWriter, driven by a FactoryPassRunner) when the factory folder's
    version marker is missing or outdated, so that the message thread is never held for
    the whole set. writeSounds may build the sounds side by side on a few worker threads,
    each with its own processor; the files are written on the calling thread. Nothing is
    kept between calls.
*/
namespace FactoryLibrary
{
    /** The preset documents compiled into the module, in writing order. [any] */
    std::vector<FactoryEmbeddedPreset> embeddedPresets();

    /** Every factory sound in writing order: library() then extraLibrary(). [any] */
    std::vector<Def> allSounds();

    /** The processor's patch as a preset stores it: the parameters flushed into a copy of
        the tree, without the editor's and the installation's properties. [the thread that
        alone drives the processor] */
    juce::ValueTree soundState (TavrinAudioProcessor& processor);

    /** Resets the processor to initial, starts every oscillator at phase 0 without random
        phase, runs the sound's recipe and returns soundState. What the processor kept from
        earlier recipes beyond initial stays (the one-processor run relies on its order).
        [the thread that alone drives the processor] Allocates. */
    juce::ValueTree buildSound (TavrinAudioProcessor& processor, const juce::ValueTree& initial, const Def& def);

    /** Writes one built sound to factoryFolder/folder/name.tavrin (the name made legal for a
        file) with the sound's texts and "Tavrin" as its author, replacing what is there
        through a temporary file. False when it could not be written. [message] */
    [[nodiscard]] bool writeSound (const juce::File& factoryFolder, const Def& def, const juce::ValueTree& state);

    /** [message] Builds each sound on a temporary processor, reset to its initial patch
        before each recipe, and writes it to factoryFolder/folder/name.tavrin (the name made
        legal for a file; the preset keeps the full name), replacing what is there; then
        writes each embedded preset. A file that cannot be written does not stop the run.
        Returns true only when every file was written. Allocates; starts worker threads
        (FactoryParallel) and blocks for the whole run. */
    [[nodiscard]] bool writeSounds (const juce::File& factoryFolder, const std::vector<Def>& sounds,
                                    const std::vector<FactoryEmbeddedPreset>& embedded);

    /** writeSounds on at most the given number of threads and processors (1: one processor
        builds every sound on the calling thread). The files do not depend on the number. */
    [[nodiscard]] bool writeSounds (const juce::File& factoryFolder, const std::vector<Def>& sounds,
                                    const std::vector<FactoryEmbeddedPreset>& embedded, int threads);

    /** [message] Writes one embedded document to factoryFolder/folder/name.tavrin with the
        root's "name", "category" and "rank" set (a new "rank" goes after the other
        attributes) and "presetName" and "presetCategory" set on its first child; every
        other attribute and child is written as stored, "\r\n" line ends. A document that
        does not parse, or whose root is no "TavrinPreset", is skipped and counts as done.
        Returns false only when the file could not be written. */
    [[nodiscard]] bool writeEmbedded (const juce::File& factoryFolder, const FactoryEmbeddedPreset& preset);
}

/** [message] Writes every factory sound (library() then extraLibrary()) and the embedded
    presets below factoryFolder. Returns true only when every file was written, so the
    caller can leave the version marker unwritten and try again on the next start. */
[[nodiscard]] bool writeFactorySounds (const juce::File& factoryFolder);
