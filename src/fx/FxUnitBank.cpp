/*
 * Runs one effect unit of a bank over a stereo block, picked by type number, and takes all the
 * bank's units through setup and clearing together. process is a plain dispatcher: delay, reverb,
 * compressor and limiter are called directly, the others through a small method that picks the
 * unit's parameter set and, for the units with a phase, publishes it to the display feed. prepare
 * has to come before the first block, since it hands the units their sample rate.
 */
#include "fx/FxUnitBank.h"

#include "fx/FxDisplayFeed.h"
#include "fx/FxType.h"

void FxUnitBank::prepare (double newSampleRate, int maximumBlockSize, ConvolutionLoader* convolutionLoader)
{
    // A rate of zero or less falls back to 44100, so the units are not set up with a rate they
    // cannot divide by.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    distortion.prepare (sampleRate);
    filter.prepare (sampleRate);
    eq.prepare (sampleRate);
    chorus.prepare (sampleRate);
    flanger.prepare (sampleRate);
    phaser.prepare (sampleRate);
    dimension.prepare (sampleRate);
    bode.prepare (sampleRate);
    // Utility and Convolve also take the largest block size; the other units are set up from the
    // sample rate alone.
    utility.prepare (sampleRate, maximumBlockSize);
    delay.prepare (sampleRate);
    reverb.prepare (sampleRate);
    compressor.prepare (sampleRate);
    limiter.prepare (sampleRate);
    convolve.prepare (sampleRate, maximumBlockSize, convolutionLoader);
    // The clear comes last, so that it works on units already prepared for the new rate.
    reset();
}

void FxUnitBank::reset() noexcept
{
    distortion.reset();
    filter.reset();
    eq.reset();
    chorus.reset();
    flanger.reset();
    phaser.reset();
    dimension.reset();
    bode.reset();
    utility.reset();
    delay.reset();
    reverb.reset();
    compressor.reset();
    limiter.reset();
    convolve.reset();
}

void FxUnitBank::process (int type, float* left, float* right, int numSamples, const Fx::Params& params,
                          FxDisplayFeed& feed) noexcept
{
    // The cast is defined for any int, because FxType has int as its fixed underlying type. An
    // empty slot's -1 or a number such as 17 matches no named case and lands in default, which
    // leaves the block untouched, as for the splitters.
    switch (static_cast<FxType> (type))
    {
        case FxType::distortion: processDistortion (left, right, numSamples, params); break;
        case FxType::filter:     processFilter (left, right, numSamples, params); break;
        case FxType::eq:         processEq (left, right, numSamples, params); break;
        case FxType::chorus:     processChorus (left, right, numSamples, params, feed); break;
        case FxType::flanger:    processFlanger (left, right, numSamples, params, feed); break;
        case FxType::phaser:     processPhaser (left, right, numSamples, params, feed); break;
        case FxType::dimension:  processDimension (left, right, numSamples, params, feed); break;
        case FxType::delay:      delay.process (left, right, numSamples, params.dly); break;
        case FxType::reverb:     reverb.process (left, right, numSamples, params.rev); break;
        case FxType::compressor: compressor.process (left, right, numSamples, params.comp, feed); break;
        case FxType::limiter:    limiter.process (left, right, numSamples, params.lim, feed); break;
        case FxType::bode:       processBode (left, right, numSamples, params, feed); break;
        case FxType::utility:    processUtility (left, right, numSamples, params); break;
        case FxType::convolve:   processConvolve (left, right, numSamples, params); break;

        // A splitter has no unit of its own.
        case FxType::splitterLowHigh:
        case FxType::splitterLowMidHigh:
        case FxType::splitterMidSide:
        default:
            break;
    }
}

void FxUnitBank::processDistortion (float* left, float* right, int numSamples, const Fx::Params& params) noexcept
{
    // keyTrackHz sits in Params itself, outside dist, so it has to be passed separately; the
    // Filter unit gets it the same way.
    distortion.process (left, right, numSamples, params.dist, params.keyTrackHz);
}

void FxUnitBank::processFilter (float* left, float* right, int numSamples, const Fx::Params& params) noexcept
{
    filter.process (left, right, numSamples, params.flt, params.keyTrackHz);
}

void FxUnitBank::processEq (float* left, float* right, int numSamples, const Fx::Params& params) noexcept
{
    eq.process (left, right, numSamples, params.eq);
}

void FxUnitBank::processChorus (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept
{
    chorus.process (left, right, numSamples, params.chor);
    // Stored after the block, so a reader sees the phase the next block starts from. The slot is
    // the type number, 3 for chorus, and relaxed order is enough because no other data is
    // published through this value.
    feed.phase[3].store ((float) chorus.getPhase(), std::memory_order_relaxed);
}

void FxUnitBank::processFlanger (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept
{
    flanger.process (left, right, numSamples, params.flan);
    feed.phase[4].store ((float) flanger.getPhase(), std::memory_order_relaxed);
}

void FxUnitBank::processPhaser (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept
{
    phaser.process (left, right, numSamples, params.phas);
    feed.phase[5].store ((float) phaser.getPhase(), std::memory_order_relaxed);
}

void FxUnitBank::processDimension (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept
{
    // noteOnCount is also held outside the unit's own set, so it is handed over next to dim, as it
    // is for bode.
    dimension.process (left, right, numSamples, params.dim, params.noteOnCount);
    feed.phase[6].store ((float) dimension.getPhase(), std::memory_order_relaxed);
}

void FxUnitBank::processBode (float* left, float* right, int numSamples, const Fx::Params& params, FxDisplayFeed& feed) noexcept
{
    bode.process (left, right, numSamples, params.bode, params.noteOnCount);
    feed.phase[11].store ((float) bode.getPhase(), std::memory_order_relaxed);
}

void FxUnitBank::processUtility (float* left, float* right, int numSamples, const Fx::Params& params) noexcept
{
    utility.process (left, right, numSamples, params.util);
}

void FxUnitBank::processConvolve (float* left, float* right, int numSamples, const Fx::Params& params) noexcept
{
    convolve.process (left, right, numSamples, params.conv);
}

// Evaluates the tables held by the bank's own Distortion unit, so the result follows the curves
// set there without running any audio.
float Fx::xShaperCurve (const FxUnitBank& bank, int mode, float x, float blend) noexcept
{
    return bank.getShaperTables().shape (mode, x, blend);
}
