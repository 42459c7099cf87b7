#pragma once

#include "factory/FactorySampleRecords.h"

#include <atomic>

/*  The factory sample library: the tonal and non-tonal definitions as one list, where each
    one's WAV file lives below the presets root, and the installer that renders the missing
    files on first use and whenever the library's version marker differs. An installing pass
    renders every needed definition (on a few worker threads) and blocks its caller
    meanwhile; the editor runs it on a FactoryInstaller's worker thread.
*/
namespace FactorySamples
{
    /** The marker text of the current library; a different one renders everything again. */
    constexpr const char* currentVersion = "2";

    /** The 26 tonal definitions followed by the 79 non-tonal ones, built once on first use
        (thread-safe) and never modified. [any] */
    const std::vector<Def>& allEntries();

    /** Copies of the Entry part of every definition of an oscillator type, in list order;
        empty for types without definitions (0, 2). The page addresses entries by index. */
    std::vector<Entry> entriesOfType (int type);

    /** "Granular" for 3, "Spectral" for 4, "Sample" for anything else. */
    juce::String typeFolder (int type);

    /** The presets root's child "Samples". It need not exist. */
    juce::File folder();

    /** Where an entry's WAV lives: Samples / (its folder when that begins "Non-Tonal/", each
        "/" a sub-folder, else its type folder) / name + ".wav". It need not exist. */
    juce::File fileFor (const Entry& entry);

    /** Makes sure every definition's file exists under a current marker: does nothing when
        all are present; otherwise renders the files that are missing (all of them when the
        marker is not current; the generators run on a few worker threads, the files are
        written on the calling thread) and then writes the marker. Returns a text for the user
        when a file or the marker could not be written, else an empty text. After such a
        failure the folder is left alone until the process ends, so a full or read-only disk
        costs one pass and one report, not a pass per request. Blocks for the whole pass:
        the editor asks through FactoryInstaller instead. [any] */
    juce::String ensureInstalled();

    /** ensureInstalled over another list (the installer's logic, for the tests). When stop
        is given and becomes true, the pass ends after the generators running then, with the
        files written so far, no marker and no failure. One pass runs at a time in the
        process; another call waits for it. [any] */
    juce::String ensureInstalled (const std::vector<Def>& definitions, const std::atomic<bool>* stop = nullptr);

    /** True when the marker is current and every definition's file is there, so that
        ensureInstalled has nothing to do. [any] */
    bool isInstalled();

    /** Scales samples to a peak of 0.85 (a silent sample stays silent), fades the last
        min(n / 4, 1323) samples linearly to near zero when fadeTail is set, and writes a mono
        16-bit 44100 Hz WAV. Returns false, leaving no file, when writing failed. [any] */
    bool writeWav (const juce::File& file, std::vector<float> samples, bool fadeTail);
}
