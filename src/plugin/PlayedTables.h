#pragma once

class TavrinAudioProcessor;

/** The factory wavetables a processor's oscillators play, built ahead of the audio thread.

    The process builds each factory table when it is first needed; the audio thread never
    builds one and plays an oscillator whose table is not built yet silent. Whoever is about
    to run a processor's audio calls `prepare` first: prepareToPlay, a state being applied,
    the processor's timer (for a choice the host changed meanwhile) and the sound cloner's
    candidates.
*/
namespace PlayedTables
{
    /** [any, not audio] Builds the factory tables that the three oscillators' "Table"
        choices play, where the process has not built them yet; returns at once when it has.
        Allocates when it builds. */
    void prepare (const TavrinAudioProcessor& processor);
}
