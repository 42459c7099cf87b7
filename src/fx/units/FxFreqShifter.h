#pragma once

#include "fx/FxDelayLines.h"
#include "fx/FxParams.h"

#include <array>

/** The frequency shifter ("Bode") unit of one bank: a single-sideband shifter. An IIR
    Hilbert pair turns each channel into in-phase and quadrature signals, a quadrature
    oscillator shifts them, and a direction control blends the sum and difference
    sidebands, spread between the channels. A feedback path, directly or through a 1.2 s
    delay line whose time wobbles ("Blur"), makes endlessly rising or falling echoes.

    prepare() on the message thread (allocates the line), process() and reset() on the audio
    thread. The blur phases survive reset(); the network, oscillators and feedback do not.
*/
class FxFreqShifter
{
public:
    /** [message] Sizes the delay line for a sample rate and clears the state. Allocates. */
    void prepare (double sampleRate);

    /** [audio] Clears the Hilbert networks, the oscillator phases, the feedback values and
        the delay line. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place.
        @param noteOnCount  the synthesiser's note-on counter; a change restarts the
                            oscillators when Retrig is on */
    void process (float* left, float* right, int numSamples, const Fx::BodeParams& params, int noteOnCount) noexcept;

    /** [audio] The left oscillator's phase in cycles, 0..1. */
    double getPhase() const noexcept { return oscPhase[0]; }

private:
    /** One chain of four two-sample allpass stages, y[n] = c (x[n] + y[n-2]) - x[n-2]. */
    struct AllpassChain
    {
        std::array<std::array<float, 2>, 4> x {}, y {}; ///< [stage][n-1, n-2]

        float process (float input, const float* coefficients) noexcept;
    };

    struct ChannelNetwork
    {
        AllpassChain chainA, chainB;
        float delayedA = 0.0f; ///< chain A's previous output: the extra sample of delay
    };

    double sampleRate = 44100.0;
    FxDelayLines line;
    std::array<ChannelNetwork, 2> networks {};
    std::array<double, 2> oscPhase {};
    double blurPhaseA = 0.0, blurPhaseB = 0.0;
    std::array<float, 2> lastFeedback {};
    int lastNoteCount = 0;
};
