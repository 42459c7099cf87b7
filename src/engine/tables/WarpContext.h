#pragma once

/** What the oscillator render hands the warp functions for one sample of one unison voice.
    Refreshed by the render for every sample; private to one voice on the audio thread. */
struct WarpContext
{
    double phase = 0.0;     ///< the oscillator's unwarped phase 0..1 of this sample
    float source = 0.0f;    ///< the current sample of the slot's warp source
    bool mute = false;      ///< set by PWM when the stretched phase passed the end of the cycle
    const float* remapTable = nullptr; ///< the baked remap curve, 257 values over 0..1, or null for identity
};
