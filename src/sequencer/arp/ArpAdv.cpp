#include "sequencer/arp/ArpAdv.h"

namespace ArpAdv
{
    Pattern initPattern()
    {
        Pattern p;
        p.name = "Init";
        return p;
    }

    Engine::Engine() = default;

    void Engine::prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
    }

    void Engine::process (const PatternBank*, juce::MidiBuffer&, int, const Transport&,
                          const BlockParams&, juce::MidiBuffer&) noexcept
    {
        // Held notes pass through untouched until the arpeggiator's modes run here.
    }
}
