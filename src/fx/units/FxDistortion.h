#pragma once

#include "fx/FxParams.h"
#include "fx/units/FxShaperTables.h"

#include <array>

/** The Distortion unit of one bank: 14 transfer curves, an optional state-variable filter
    before ("Pre") or after ("Post") the shaper, a DC blocker on the asymmetric curves and a
    dry/wet mix.

    Life-cycle as every unit: prepare() on the message thread, then process() on the audio
    thread, reset() whenever the signal state must go. The X-Shaper tables are written by
    the message thread at any time; process() takes them once per block (see
    FxShaperTables). reset() keeps them.
*/
class FxDistortion
{
public:
    /** [message] Stores the sample rate and clears the state. */
    void prepare (double sampleRate) noexcept;

    /** [audio] Clears the filter, hold and DC-blocker states. */
    void reset() noexcept;

    /** [audio] Processes a stereo block in place with the unit's settings of this block. */
    void process (float* left, float* right, int numSamples, const Fx::DistortionParams& params, float keyTrackHz) noexcept;

    FxShaperTables& getShaperTables() noexcept { return shaperTables; }
    const FxShaperTables& getShaperTables() const noexcept { return shaperTables; }

private:
    /** The pre/post filter: a topology-preserving state-variable filter, one state pair per
        channel and one set of coefficients for both. */
    struct Svf
    {
        std::array<float, 2> ic1 {}, ic2 {};
        float k = 2.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

        void setup (float cutoffHz, float q, double sampleRate) noexcept;
        float process (int channel, float x, float morph) noexcept;
    };

    double sampleRate = 44100.0;
    Svf filter;
    std::array<float, 2> hold {};
    float holdCounter = 0.0f;
    std::array<float, 2> dcIn {}, dcOut {};
    FxShaperTables shaperTables;
};
