#pragma once

/** The settings of one warp slot for one block: what `applyPhaseWarp` and `applyWaveWarp`
    need, derived from the slot's mode and amount by `makeWarpParams`. A plain value; the
    meaning of each field depends on the mode. */
struct WarpParams
{
    float amount = 0.0f;  ///< the slot amount 0..1 as passed in
    double ratio = 1.0;   ///< Sync: phase multiplier; PWM: phase stretch
    double shape = 0.0;   ///< Bend, Asym: curve strength; Zero-Square: the curve's exponent
    double knee = 0.5;    ///< classic Asym: where the knee sits in the cycle
    double steps = 1.0;   ///< Quantize: phase steps; Bitcrush: amplitude steps
    float drive = 1.0f;   ///< shapers: input gain
    float gain = 1.0f;    ///< shapers: loudness normaliser
    float mix = 1.0f;     ///< shapers: wet share; Downsample: hold length in samples
    float coeff = 1.0f;   ///< LPF, HPF: one-pole coefficient; shapers: DC bias to remove
    double exponent = 1.0; ///< shapers: exponent applied before the drive
    bool classic = false; ///< the older formula variants are in use
};

/** The parameters of a warp slot for a mode (0..98), an amount (0..1) and the classic
    engine setting. Reads the shaper tables, so those must have been built off the audio
    thread first (`WarpShaper::prepareTables`). [any] No allocation. */
WarpParams makeWarpParams (int mode, float amount, bool classic) noexcept;

/** How far a warp raises the highest harmonic of the wave (at least 1); the oscillator
    multiplies its phase increment by this before choosing a band-limited level. [any] */
double warpBandwidthFactor (int mode, float amount) noexcept;

/** The FM index of the FM warp modes for an amount 0..1: 0 at amount 0, 160 at amount 1
    (8 at amount 1 in the classic variant). [any] */
double fmWarpDepth (float amount, bool classic) noexcept;
