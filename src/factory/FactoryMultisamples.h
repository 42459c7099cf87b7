#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

/*  The factory multisamples: eight instruments synthesised note by note (one note every few
    semitones, one or two velocity layers), each written as WAV zones plus an SFZ file that
    maps them onto the keyboard, below "Multisamples" of the presets root. A full pass
    renders about 345 s of audio (on a few worker threads) and blocks its caller meanwhile;
    the editor runs it on a FactoryInstaller's worker thread.
*/
namespace FactoryMultisamples
{
    /** The marker text of the current set; a different one rewrites every instrument. */
    constexpr const char* currentVersion = "1";

    /** One instrument: zone centres from lowKey up to highKey in steps of step semitones,
        notes of seconds, soft and hard layers when twoLayers. */
    struct Instrument
    {
        const char* name;
        int lowKey;
        int highKey;
        int step;
        bool twoLayers;
        double seconds;
    };

    /** The eight instruments; the index is also the recipe number of renderNote. */
    const std::vector<Instrument>& instruments();

    /** The instrument names in table order. */
    juce::StringArray names();

    /** The presets root's child "Multisamples"; it need not exist. */
    juce::File folder();

    /** Multisamples / name / name + ".sfz"; it need not exist. */
    juce::File sfzFile (const juce::String& name);

    /** "C", "C#" ... plus the octave key / 12 - 2: key 60 is "C3". */
    juce::String noteName (int key);

    /** 440 * 2^((key - 69) / 12). */
    double keyToHz (int key);

    /** A sawtooth of up to 24 partials at a phase 0..1, scaled by 0.55. */
    double bandlimitedSaw (double phase01, double frequencyHz);

    /** One note of an instrument at 44100 Hz, scaled to a peak of 0.6 (soft layer of a
        two-layer instrument) or 0.8 and faded out over its last 60 ms. [any] Allocates. */
    std::vector<float> renderNote (int instrument, int key, bool hard, double seconds);

    /** Writes samples unscaled as a mono 16-bit 44100 Hz WAV; false, leaving no file, on
        failure. */
    bool writeWav (const juce::File& file, const std::vector<float>& samples);

    /** The SFZ text of an instrument, lines ended by "\n". */
    juce::String sfzText (int index);

    /** Rewrites one instrument's folder (WAV zones and SFZ): the notes render on a few worker
        threads, the files are written on the calling thread. True when every file was
        written. When stop is given and becomes true, the notes left are not rendered and
        nothing more is written (false). [any] */
    bool writeInstrument (int index, const std::atomic<bool>* stop = nullptr);

    /** Writes every instrument when the marker is not current or any SFZ is missing; the
        marker is written only when the whole pass succeeded. Returns a text for the user when
        the pass failed, else an empty text; after a failed pass the folder is left alone
        until the process ends, so the next start redoes the pass while a full or read-only
        disk costs one pass and one report per process. Blocks for the whole pass: the editor
        asks through FactoryInstaller instead. [any] */
    juce::String ensureInstalled();

    /** ensureInstalled that ends early, without the marker and without a failure, once stop
        becomes true (the instrument being written is left without its SFZ file). [any] */
    juce::String ensureInstalled (const std::atomic<bool>& stop);

    /** ensureInstalled with another writer of one instrument (the installer's logic, for the
        tests), stopping after an instrument once stop becomes true. One pass runs at a time
        in the process; another call waits for it. [any] */
    juce::String ensureInstalled (const std::function<bool (int)>& writeOne, const std::atomic<bool>* stop = nullptr);

    /** True when the marker is current and every instrument's SFZ file is there. [any] */
    bool isInstalled();
}
