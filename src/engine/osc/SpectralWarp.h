#pragma once

#include <array>
#include <cstddef>

/*  The frame functions of the spectral warp modes (65..86). The spectral oscillator turns
    every bin of an analysis frame into a partial and hands it to `applySpectralWarp`, which
    may move it, change its magnitude or add up to five more partials. "Harm Sweep" reads the
    per-bin ratios made once per frame by `harmSweepRatios`, and "Gate" gates the collected
    frame with `spectralGate`. "Smear" and "Phase Twist" are carried out by the oscillator.

    Pure functions of their arguments: the audio thread calls them per bin and unison voice,
    the spectral display on the message thread with its own buffers. Nothing allocates.
*/

/** The partials one bin becomes: slot 0 holds the bin's own partial, the warps may append
    more. Frequencies are in bins of the synthesis (bin k sits at k x binHz Hz). A plain value
    on the caller's stack. */
struct BinPartials
{
    static constexpr int maxPartials = 6;

    std::array<float, maxPartials> magnitudes {};
    std::array<float, maxPartials> frequencies {};
    int count = 1;

    /** Appends a partial when there is room and it is loud enough (above 0.00001). */
    void add (float magnitude, float frequency) noexcept
    {
        if (count < maxPartials && magnitude > 0.00001f)
        {
            magnitudes[(size_t) count] = magnitude;
            frequencies[(size_t) count] = frequency;
            ++count;
        }
    }
};

/** What the warps of one bin read besides its partials. */
struct SpectralWarpContext
{
    int bin = 0;                    ///< the bin index 0..1024
    bool isPeak = false;            ///< louder than the bin below and not quieter than the one above
    float f0 = 0.0f;                ///< the played fundamental, in bins
    float binHz = 23.4375f;         ///< Hz per bin of the synthesis (output rate / 2048)
    float ratio = 1.0f;             ///< played pitch over analysed pitch
    const float* envelope = nullptr; ///< 1025 values of the frame's smoothed spectral envelope, or null
    const float* sweep = nullptr;    ///< 1025 ratios from harmSweepRatios, or null
};

/** One warp slot made ready for a frame: its mode and amount, and the factors that follow
    from them and the frame alone (pitch ratios, the Shepard octave steps, the comb spacing),
    so that the per-bin work does not compute them again. A plain value. */
struct SpectralWarpSlot
{
    int mode = 0;
    float amount = 0.0f;
    float factor = 1.0f, factor2 = 1.0f, factor3 = 1.0f, factor4 = 1.0f;  ///< by mode; see prepareSpectralWarp
};

/** Prepares warp `mode` (65..86) at amount 0..1 for the frame that `context` describes (its
    binHz and ratio; the bin fields are not read). [any] */
SpectralWarpSlot prepareSpectralWarp (int mode, float amount, const SpectralWarpContext& context) noexcept;

/** Applies a prepared warp slot to one bin's partials and returns the new partial count
    (1..6). The context must be the frame's the slot was prepared for. [any] */
int applySpectralWarp (const SpectralWarpSlot& slot, const SpectralWarpContext& context, BinPartials& partials) noexcept;

/** Applies spectral warp `mode` (65..86) at amount 0..1 to one bin's partials and returns
    the new partial count (1..6). Other modes change nothing. [any] */
int applySpectralWarp (int mode, float amount, const SpectralWarpContext& context, BinPartials& partials) noexcept;

/** "Harm Sweep": fills out (1025 ratios) from a magnitude frame (1025 values). Successive
    peak regions of the frame are shifted alternately up and down, strong peaks by up to
    `amount` octaves, weak ones by at least 0.2 x amount. [any] */
void harmSweepRatios (const float* magnitudes, float amount, float* out) noexcept;

/** "Gate": silences the bins 1..1023 of a magnitude frame below a threshold that grows with
    the amount (0..1), with a soft ramp above it; the companion frame, when not null, gets the
    same gains. Bins 0 and 1024 are left alone. [any] */
void spectralGate (float* magnitudes, float* companion, float amount) noexcept;
