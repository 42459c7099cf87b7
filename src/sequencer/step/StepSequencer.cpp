#include "sequencer/step/StepSequencer.h"

StepSequencer::StepSequencer()
{
    for (int i = 0; i < numSteps; ++i)
        steps[(size_t) i].modulation.store ((float) i / 15.0f);
}

void StepSequencer::noteInput (const juce::MidiMessage& message) noexcept
{
    if (message.isNoteOn())
    {
        const auto note = message.getNoteNumber();
        for (int i = 0; i < heldCount; ++i)
            if (held[(size_t) i].note == note)
                return;

        if (heldCount < maxHeld)
            held[(size_t) heldCount++] = { note, (int) message.getVelocity(), arrivalCounter++ };
    }
    else if (message.isNoteOff())
    {
        const auto note = message.getNoteNumber();
        for (int i = 0; i < heldCount; ++i)
        {
            if (held[(size_t) i].note == note)
            {
                std::move (held.begin() + i + 1, held.begin() + heldCount, held.begin() + i);
                --heldCount;
                return;
            }
        }
    }
}

void StepSequencer::allNotesOff (juce::MidiBuffer& out, int position) noexcept
{
    for (int i = 0; i < soundingCount; ++i)
        out.addEvent (juce::MidiMessage::noteOff (1, sounding[(size_t) i].note, (juce::uint8) 0), position);
    soundingCount = 0;
}

void StepSequencer::startNote (juce::MidiBuffer& out, int position, int note, int velocity, int gateSamples) noexcept
{
    note = juce::jlimit (0, 127, note);

    for (int i = 0; i < soundingCount; ++i)
    {
        if (sounding[(size_t) i].note == note)
        {
            out.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), position);
            std::move (sounding.begin() + i + 1, sounding.begin() + soundingCount, sounding.begin() + i);
            --soundingCount;
            break;
        }
    }

    out.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) juce::jlimit (1, 127, velocity)), position);

    if (soundingCount < maxSounding)
        sounding[(size_t) soundingCount++] = { note, juce::jmax (1, gateSamples) };
}

void StepSequencer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    heldCount = 0;
    soundingCount = 0;
    running = false;
    stepIndex = -1;
}
