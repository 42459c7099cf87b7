#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** The cutoff a voice filter runs at, from what moves it: the knob's modulated value, the
    voice control's ratio and key tracking. The voice sets its filters up with it and the
    editor's response curve draws with it, so the curve shows the cutoff the voice plays.
    Pure and allocation-free. [any] */
namespace FilterCutoff
{
    /** The range a voice filter's cutoff is held in, in Hz. */
    inline constexpr float lowestHz = 20.0f, highestHz = 22000.0f;

    /** The octaves key tracking moves the cutoff for a key pitch (a MIDI note with glide,
        bend and tuning): 0 at middle C (60), 1 an octave above. */
    [[nodiscard]] constexpr float keyOctaves (float keyPitch) noexcept { return (keyPitch - 60.0f) / 12.0f; }

    /** The ratio key tracking gives a key pitch: 2 to the power keyOctaves. */
    [[nodiscard]] inline float keyRatio (float keyPitch) noexcept { return std::exp2 (keyOctaves (keyPitch)); }

    /** The cutoff of a voice filter: the modulated knob value times the voice control's
        cutoff ratio (1 without voice control) times the key-tracking ratio (1 when the
        filter does not track), held in lowestHz .. highestHz. */
    [[nodiscard]] inline float voice (float modulatedCutoff, float voiceControlRatio, float keyTrackRatio) noexcept
    {
        return juce::jlimit (lowestHz, highestHz, modulatedCutoff * voiceControlRatio * keyTrackRatio);
    }
}
