#pragma once

#include "engine/ParamRef.h"

#include <juce_audio_basics/juce_audio_basics.h>

struct EngineState;

/** The synthesiser that owns the 64 voices and the one sound, with its own note handling.
    Notes and rendering run on the audio thread. */
class TavrinSynth : public juce::Synthesiser
{
public:
    /** [message] Hands over the engine state and the voice-allocation parameters. */
    void setEngine (EngineState* state, ParamRef polyVoices, ParamRef mono, ParamRef legato, ParamRef portaAlways) noexcept
    {
        engineState = state;
        polyVoicesRef = polyVoices;
        monoRef = mono;
        legatoRef = legato;
        portaAlwaysRef = portaAlways;
    }

    /** Incremented for every note the synthesiser starts. */
    uint32_t getNoteOnCounter() const noexcept { return noteOnCounter; }

private:
    EngineState* engineState = nullptr;
    ParamRef polyVoicesRef, monoRef, legatoRef, portaAlwaysRef;
    uint32_t noteOnCounter = 0;
};
