#pragma once

#include "fx/FxParams.h"
#include "fx/units/FxChorus.h"
#include "fx/units/FxCompressor.h"
#include "fx/units/FxConvolve.h"
#include "fx/units/FxDelay.h"
#include "fx/units/FxDimension.h"
#include "fx/units/FxDistortion.h"
#include "fx/units/FxEq.h"
#include "fx/units/FxFilterUnit.h"
#include "fx/units/FxFlanger.h"
#include "fx/units/FxFreqShifter.h"
#include "fx/units/FxLimiter.h"
#include "fx/units/FxPhaser.h"
#include "fx/units/FxReverb.h"
#include "fx/units/FxUtility.h"

#include <juce_core/juce_core.h>

struct FxDisplayFeed;

/** The DSP state of one instance number of a rack: one unit of every effect type.

    Each rack's bus engine owns three banks (instances 0, 1, 2), so a unit (type t,
    instance i) always runs on the type-t state of bank i, and units of the same type but
    different instances never share state. A unit that leaves the rack keeps its state here
    and continues from it when it returns.

    prepare() and reset() run on the thread that prepares the processor while no block is
    processed; the processors run on the audio thread. The FX page reads a unit's state
    (for instance the X-Shaper curves) through FxBusEngine::bank().
*/
class FxUnitBank
{
public:
    FxUnitBank() = default;

    //==============================================================================
    /** [message] Sizes every unit for a sample rate and block size, then resets. The
        Convolve unit's engine loads its responses on convolutionLoader (the rack's shared
        loader) or, when that is nullptr, on a loader of its own. */
    void prepare (double sampleRate, int maximumBlockSize, ConvolutionLoader* convolutionLoader = nullptr);

    /** [audio] Clears the signal state of every unit; settings-derived state (X-Shaper
        curves, remembered coefficients) stays. */
    void reset() noexcept;

    //==============================================================================
    /** [audio] Runs the unit of a type (0..16, splitters excluded) over a stereo block in
        place with its instance's parameters; units that write read-outs write them to the
        instance's feed. */
    void process (int type, float* left, float* right, int numSamples, const Fx::Params& params,
                  FxDisplayFeed& feed) noexcept;

    /** [audio] The Distortion unit. */
    void processDistortion (float* left, float* right, int numSamples, const Fx::Params& params) noexcept;

    /** [audio] The Filter unit. */
    void processFilter (float* left, float* right, int numSamples, const Fx::Params& params) noexcept;

    /** [audio] The EQ unit; never allocates, also while its values are automated. */
    void processEq (float* left, float* right, int numSamples, const Fx::Params& params) noexcept;

    /** [audio] The modulation units; each stores its LFO phase in the feed. */
    void processChorus (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept;
    void processFlanger (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept;
    void processPhaser (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept;
    void processDimension (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept;

    /** [audio] The frequency shifter; stores its oscillator phase in the feed. */
    void processBode (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept;

    /** [audio] The Utility unit. */
    void processUtility (float* left, float* right, int numSamples, const Fx::Params& params) noexcept;

    /** [audio] The Convolve unit; passes the block unchanged while it has no response. */
    void processConvolve (float* left, float* right, int numSamples, const Fx::Params& params) noexcept;

    //==============================================================================
    double getSampleRate() const noexcept { return sampleRate; }

    /** [any] The X-Shaper curves of this bank's Distortion unit; the message thread writes
        new curves through it. */
    FxShaperTables& getShaperTables() noexcept { return distortion.getShaperTables(); }
    const FxShaperTables& getShaperTables() const noexcept { return distortion.getShaperTables(); }

    /** [message] The Convolve unit, which takes new impulse responses from the message thread. */
    FxConvolve& getConvolve() noexcept { return convolve; }
    const FxConvolve& getConvolve() const noexcept { return convolve; }

private:
    double sampleRate = 44100.0;
    FxDistortion distortion;
    FxFilterUnit filter;
    FxEq eq;
    FxChorus chorus;
    FxFlanger flanger;
    FxPhaser phaser;
    FxDimension dimension;
    FxFreqShifter bode;
    FxUtility utility;
    FxDelay delay;
    FxReverb reverb;
    FxCompressor compressor;
    FxLimiter limiter;
    FxConvolve convolve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxUnitBank)
};

namespace Fx
{
    /** The X-Shaper transfer of a bank's Distortion unit at x with a blend (normally the
        Drive) from curve A to curve B: asymmetric for mode 13, symmetric otherwise. [any] */
    float xShaperCurve (const FxUnitBank& bank, int mode, float x, float blend) noexcept;
}
