#pragma once

/** The running state of one warp slot of one unison voice: Downsample's hold, the one-pole
    filters and the shapers' antiderivative history. Owned by the voice's oscillator,
    used on the audio thread only. */
struct WarpState
{
    float held = 0.0f;              ///< the value Downsample holds
    float counter = 1000000000.0f;  ///< Downsample's sample counter; starts high so the first sample is taken at once
    float filter = 0.0f;            ///< one-pole state of LPF and HPF
    double prevDriven = 0.0;        ///< the previous driven shaper input
    double prevIntegral = 0.0;      ///< the shaper antiderivative at that input
    float prevInput = 0.0f;         ///< the previous raw input sample
    bool reset = true;              ///< true until the first shaper sample after a reset

    /** Back to the note-start state. [audio] */
    void clear() noexcept { *this = WarpState(); }
};
