#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TavrinAudioProcessor;

/** The factory wavetables a processor's oscillators play, built ahead of the audio thread.

    prepareToPlay builds every factory table of the process (`BuiltinTables::buildAll`), so
    that a choice made while the audio runs plays at once. Before the first prepare a table
    is built when first needed; the audio thread never builds one and plays an oscillator
    whose table is not built yet silent. Whatever runs a processor's oscillators before or
    outside prepareToPlay calls `prepare` first: a state being applied, the processor's timer
    (for a choice the host changed meanwhile) and the sound cloner's candidates.
*/
namespace PlayedTables
{
    /** [any, not audio] Builds the factory tables that the three oscillators' "Table"
        choices play, where the process has not built them yet; returns at once when it has.
        Allocates when it builds. */
    void prepare (const TavrinAudioProcessor& processor);

    /** Builds a newly chosen table at once when an oscillator's "Table" choice changes on the
        message thread (the editor's menus, a preset applied there, a host that automates from
        its interface thread), so that the next note sounds; a change on any other thread is
        left to the processor's timer, since the audio thread never builds. Watches the
        processor's parameters from construction to destruction. */
    class Watcher : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit Watcher (TavrinAudioProcessor& processor);
        ~Watcher() override;

    private:
        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int, bool) override {}

        TavrinAudioProcessor& processor;
        std::vector<juce::AudioProcessorParameter*> watched;

        JUCE_DECLARE_NON_COPYABLE (Watcher)
    };
}
