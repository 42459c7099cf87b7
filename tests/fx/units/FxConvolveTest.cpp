#include "FxUnitSignals.h"

#include "engine/tables/SampleData.h"
#include "fx/ConvolutionLoader.h"
#include "fx/FxDisplayFeed.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"
#include "fx/FxUnitBank.h"
#include "fx/units/FxConvolve.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "support/AllocationCounter.h"
#include "support/FxRackStateAccess.h"

#include <gtest/gtest.h>

#include <thread>

namespace fxConvolveTest
{

using namespace FxUnitSignals;

namespace
{
    constexpr int block = 256;
    constexpr int convolveType = 16;

    Fx::ConvolveParams params (float mix, float irGainDb = 0.0f, float preDelayMs = 0.0f)
    {
        Fx::ConvolveParams p;
        p.mix = mix;
        p.irGainDb = irGainDb;
        p.preDelayMs = preDelayMs;
        return p;
    }

    juce::AudioBuffer<float> response (int kind, float size = 0.25f)
    {
        Fx::IrSettings s;
        s.kind = kind;
        s.size = size;
        return Fx::buildImpulseResponse (s, rate, nullptr, 0.0);
    }

    void run (FxConvolve& unit, Stereo& s, const Fx::ConvolveParams& p)
    {
        for (int start = 0; start < s.size(); start += block)
            unit.process (s.left.data() + start, s.right.data() + start, juce::jmin (block, s.size() - start), p);
    }

    /** Feeds silence until the engine runs with a response of `length` samples and its
        cross-fade from the previous one is over, then clears the signal state. */
    bool waitUntilLoaded (FxConvolve& unit, int length)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        Stereo silence (block);

        while (unit.getEngineIrLength() != length)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            unit.process (silence.left.data(), silence.right.data(), block, params (1.0f));
            juce::Thread::sleep (2);
        }

        Stereo fade ((int) rate / 5);
        run (unit, fade, params (1.0f));
        unit.reset();
        return true;
    }

    /** Largest error against `expected` relative to its peak, in dB. */
    double errorDb (const std::vector<float>& actual, const float* expected, int length, int offset, float gain)
    {
        double worst = 0.0, peak = 1.0e-30;
        for (int i = 0; i < length; ++i)
        {
            peak = juce::jmax (peak, (double) std::abs (gain * expected[i]));
            worst = juce::jmax (worst, (double) std::abs (actual[(size_t) (i + offset)] - gain * expected[i]));
        }
        return 20.0 * std::log10 (juce::jmax (worst, 1.0e-30) / peak);
    }
}

TEST (FxConvolve, PassesAudioUnchangedWithoutAResponse)
{
    FxConvolve unit;
    auto input = noise (2 * block, 0.5f);
    auto s = input;

    run (unit, s, params (1.0f)); // not prepared
    EXPECT_EQ (input.left, s.left);

    unit.prepare (rate, block);
    run (unit, s, params (1.0f)); // prepared, no response yet
    EXPECT_EQ (input.left, s.left);
    EXPECT_FALSE (unit.isIrReady());

    unit.setImpulseResponse (response (0), rate);
    EXPECT_TRUE (unit.isIrReady());
    unit.setImpulseResponse (Fx::buildImpulseResponse ({ Fx::userIrKind }, rate, nullptr, 0.0), rate);
    EXPECT_FALSE (unit.isIrReady()); // an empty "User IR" switches the convolution off
    run (unit, s, params (1.0f));
    EXPECT_EQ (input.left, s.left);
    EXPECT_EQ (input.right, s.right);
}

TEST (FxConvolve, ImpulseReturnsTheResponseWithMixLevelAndPreDelay)
{
    FxConvolve unit;
    unit.prepare (rate, block);
    const auto ir = response (1); // "Bright Room", 0.2 s: many engine partitions
    const auto n = ir.getNumSamples();
    unit.setImpulseResponse (juce::AudioBuffer<float> (ir), rate);
    ASSERT_TRUE (waitUntilLoaded (unit, n));

    struct Case { float mix, gainDb, preDelayMs; float dry, wet; int delay; };
    const Case cases[] { { 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0 },
                         { 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0 },       // equal-sum: both at full level
                         { 0.25f, 6.0f, 10.0f, 1.0f, 0.5f * 1.9952623f, 480 },
                         { 1.0f, -120.0f, 0.0f, 0.0f, 0.0f, 0 } };  // IrGain at -100 dB or less mutes

    for (const auto& c : cases)
    {
        unit.reset();
        Stereo s (n + 1024);
        s.left[0] = s.right[0] = 1.0f;
        run (unit, s, params (c.mix, c.gainDb, c.preDelayMs));

        EXPECT_NEAR (c.dry + (c.delay == 0 ? c.wet * ir.getSample (0, 0) : 0.0f), s.left[0], 1.0e-4f) << c.mix;
        s.left[0] -= c.dry;
        s.right[0] -= c.dry;

        if (c.wet == 0.0f)
        {
            EXPECT_LT (peakDb (s.left, 0, s.size()), -100.0f);
            continue;
        }

        EXPECT_LT (errorDb (s.left, ir.getReadPointer (0), n, c.delay, c.wet), -80.0) << c.mix;
        EXPECT_LT (errorDb (s.right, ir.getReadPointer (1), n, c.delay, c.wet), -80.0) << c.mix;
        EXPECT_LT (peakDb (s.left, 0, c.delay), -100.0f);
        EXPECT_LT (peakDb (s.left, n + c.delay + 1, s.size()), -80.0f); // nothing after the tail
    }
}

TEST (FxConvolve, TheLoaderStartsWithTheFirstResponseAndAnEarlierOneRunsOncePrepared)
{
    // Prepared first: nothing starts the loader until a response arrives.
    ConvolutionLoader loader;
    FxConvolve first;
    first.prepare (rate, block, &loader);
    auto s = noise (block, 0.5f);
    run (first, s, params (1.0f));
    EXPECT_FALSE (loader.isStarted());
    first.setImpulseResponse (Fx::buildImpulseResponse ({ Fx::userIrKind }, rate, nullptr, 0.0), rate);
    EXPECT_FALSE (loader.isStarted()); // an empty response makes no engine

    // A response handed over before prepare() runs once the unit is prepared.
    const auto ir = response (12);
    FxConvolve second;
    second.setImpulseResponse (juce::AudioBuffer<float> (ir), rate);
    EXPECT_FALSE (loader.isStarted());
    second.prepare (rate, block, &loader);
    EXPECT_TRUE (loader.isStarted());
    ASSERT_TRUE (waitUntilLoaded (second, ir.getNumSamples()));

    Stereo impulse (block);
    impulse.left[0] = impulse.right[0] = 1.0f;
    run (second, impulse, params (1.0f));
    EXPECT_LT (errorDb (impulse.left, ir.getReadPointer (0), block, 0, 1.0f), -80.0);

    first.setImpulseResponse (juce::AudioBuffer<float> (ir), rate);
    ASSERT_TRUE (waitUntilLoaded (first, ir.getNumSamples()));
}

TEST (FxConvolve, AFirstPrepareOnAnotherThreadBesideTheFirstResponseStillRunsIt)
{
    // A host may prepare on a thread of its own while the interface hands over a response:
    // whichever comes first, the unit ends with one engine running the response.
    const auto ir = response (12);
    ConvolutionLoader loader;

    for (int round = 0; round < 8; ++round)
    {
        FxConvolve unit;
        std::thread host ([&] { unit.prepare (rate, block, &loader); });
        unit.setImpulseResponse (juce::AudioBuffer<float> (ir), rate);
        host.join();
        ASSERT_TRUE (waitUntilLoaded (unit, ir.getNumSamples())) << round;
    }
}

TEST (FxConvolve, HandOverAndProcessingNeverAllocateOnTheAudioThread)
{
    FxConvolve unit;
    unit.prepare (rate, block);
    const auto input = noise (block, 0.5f);
    auto s = input;

    for (int kind : { 0, 12, 5 })
    {
        unit.setImpulseResponse (response (kind), rate); // message thread

        for (int i = 0; i < 20; ++i)
        {
            s = input;
            const AllocationCounter counter;
            unit.process (s.left.data(), s.right.data(), block, params (0.5f, 0.0f, 30.0f));
            ASSERT_EQ (0u, counter.count()) << kind << " block " << i;
            juce::Thread::sleep (1);
        }
    }

    EXPECT_TRUE (finiteAndBounded (s, 100.0f));
}

TEST (FxConvolve, AResponseHandedOverBeforeAnotherPrepareRunsAtTheNewSizes)
{
    // Handed over at 64-sample blocks and never played, then prepared for 512: the unit
    // plays the response built for the new sizes, not the one waiting for the old.
    FxConvolve unit;
    unit.prepare (rate, 64);
    const auto ir = response (1);
    unit.setImpulseResponse (juce::AudioBuffer<float> (ir), rate);
    unit.prepare (rate, 512);

    Stereo s (512);
    s.left[0] = s.right[0] = 1.0f;
    unit.process (s.left.data(), s.right.data(), 512, params (1.0f));
    EXPECT_LT (errorDb (s.left, ir.getReadPointer (0), 512, 0, 1.0f), -80.0);
    EXPECT_EQ (unit.getEngineIrLength(), ir.getNumSamples());
}

TEST (FxConvolve, BlockLongerThanPreparedPassesUnchanged)
{
    FxConvolve unit;
    unit.prepare (rate, 64);
    unit.setImpulseResponse (response (12), rate);

    const auto input = noise (128, 0.5f);
    auto s = input;
    unit.process (s.left.data(), s.right.data(), 128, params (1.0f));
    EXPECT_EQ (input.left, s.left);
}

TEST (FxConvolve, BankRunsTheUnitAsType16)
{
    FxUnitBank bank;
    bank.prepare (rate, block);
    const auto ir = response (12);
    bank.getConvolve().setImpulseResponse (juce::AudioBuffer<float> (ir), rate);
    ASSERT_TRUE (waitUntilLoaded (bank.getConvolve(), ir.getNumSamples()));

    Fx::Params p;
    p.conv = params (1.0f);
    Stereo s (block);
    s.left[0] = s.right[0] = 1.0f;
    FxDisplayFeed feed;
    bank.process (convolveType, s.left.data(), s.right.data(), block, p, feed);

    EXPECT_LT (errorDb (s.left, ir.getReadPointer (0), block, 0, 1.0f), -80.0);
}

TEST (FxConvolve, AnAskedForResponseStartsAtItsDueSampleOfflineAndInRealTime)
{
    // The unit plays "Speaker Cab"; at block askAt its settings ask for "Bright Room". The
    // worker builds it off the audio thread, and it starts at the block's start plus the
    // latency, whether the blocks come paced like real time or as fast as an offline render
    // goes (which waits for it): never before, and in both the same samples.
    Fx::ConvolveResponse first;
    first.kind = 12;
    first.size = 0.25f;
    auto second = first;
    second.kind = 1;

    constexpr int blocks = 80, askAt = 7;
    const auto input = noise (blocks * block, 0.5f);

    const auto render = [&] (bool change, bool offline)
    {
        FxConvolve unit;
        unit.prepare (rate, block);
        unit.setImpulseResponse (response (12), rate, first);
        EXPECT_EQ (unit.getResponseLatency(), (int) (FxConvolve::responseLatencySeconds * rate));

        auto s = input;
        for (int b = 0; b < blocks; ++b)
        {
            auto p = params (0.5f, 0.0f, 5.0f);
            p.response = change && b >= askAt ? second : first;
            p.offline = offline;

            const AllocationCounter counter;
            unit.process (s.left.data() + b * block, s.right.data() + b * block, block, p);
            EXPECT_EQ (0u, counter.count()) << "block " << b;

            if (! offline)
                juce::Thread::sleep (3); // about half of real time: the worker keeps up
        }

        EXPECT_EQ (unit.getEngineIrLength(), (change ? response (1) : response (12)).getNumSamples());
        return s;
    };

    const auto steady = render (false, true);
    const auto offline = render (true, true);
    const auto realTime = render (true, false);

    const auto due = askAt * block + (int) (FxConvolve::responseLatencySeconds * rate);
    const auto firstDifference = [&] (const Stereo& a, const Stereo& b)
    {
        int i = 0;
        while (i < a.size() && a.left[(size_t) i] == b.left[(size_t) i] && a.right[(size_t) i] == b.right[(size_t) i])
            ++i;
        return i;
    };

    EXPECT_EQ (firstDifference (steady, offline), due);
    EXPECT_EQ (firstDifference (offline, realTime), offline.size());
}

TEST (FxConvolve, ARequestOutdatedByAHandOverIsNeverAdopted)
{
    // The audio thread asks for response A; before the worker has built it, the owner hands
    // over B (a restore). The worker still finishes A, but neither the drawing copy nor the
    // settings a prepare rebuilds from ever become A's: whether the timer comes before the
    // audio thread has taken B or after. A response asked for later is adopted once it plays.
    constexpr int hostBlock = 512;
    Fx::ConvolveResponse first, a, b, later;
    first.kind = 12;
    first.size = 0.25f;
    a = first;
    a.kind = 1;
    b = first;
    b.kind = 3;
    b.size = 2.0f;
    later = b;
    later.size = 1.0f;

    const auto build = [] (const Fx::ConvolveResponse& r)
    {
        Fx::IrSettings s;
        s.kind = r.kind;
        s.size = r.size;
        return Fx::buildImpulseResponse (s, rate, nullptr, 0.0);
    };
    const auto lengthOf = [&] (const Fx::ConvolveResponse& r) { return build (r).getNumSamples(); };
    ASSERT_NE (lengthOf (a), lengthOf (b));

    for (const auto timerFirst : { true, false })
    {
        FxConvolve unit;
        unit.prepare (rate, hostBlock);
        unit.setImpulseResponse (build (first), rate, first);

        Stereo s (hostBlock);
        auto p = params (0.5f);
        const auto processWith = [&] (const Fx::ConvolveResponse& r)
        {
            p.response = r;
            unit.process (s.left.data(), s.right.data(), hostBlock, p);
        };

        processWith (first); // takes the first response
        processWith (a);     // asks for A
        unit.setImpulseResponse (build (b), rate, b);

        Fx::ConvolveResponse adopted;
        if (timerFirst)
        {
            juce::Thread::sleep (300); // the worker is done with A long before
            EXPECT_FALSE (unit.adoptBuiltResponse (adopted)) << "before the audio thread took B";
        }

        // Past A's due sample, the timer ticking between blocks.
        for (int block = 0; block < 60; ++block)
        {
            processWith (b);
            juce::Thread::sleep (5);
            EXPECT_FALSE (unit.adoptBuiltResponse (adopted)) << timerFirst << " block " << block;
        }

        EXPECT_EQ (unit.getEngineIrLength(), lengthOf (b)) << timerFirst;
        EXPECT_EQ (unit.getCurrentImpulseResponse().getNumSamples(), lengthOf (b)) << timerFirst;

        unit.prepare (rate, hostBlock);
        EXPECT_EQ (unit.getEngineIrLength(), lengthOf (b)) << timerFirst << " after a prepare";
        for (int block = 0; block < 30; ++block)
            processWith (b);
        EXPECT_EQ (unit.getEngineIrLength(), lengthOf (b)) << timerFirst << " asked again after a prepare";

        // A later request plays at its due sample; its drawing copy is taken after that.
        const auto dueBlocks = unit.getResponseLatency() / hostBlock + 1;
        auto taken = false;
        for (int block = 0; block <= dueBlocks + 40 && ! taken; ++block)
        {
            processWith (later);
            juce::Thread::sleep (2);
            taken = unit.adoptBuiltResponse (adopted);
            if (taken)
            {
                EXPECT_EQ (unit.getEngineIrLength(), lengthOf (later)) << "adopted before it plays";
            }
        }
        EXPECT_TRUE (taken) << timerFirst;
        EXPECT_TRUE (adopted == later) << timerFirst;
        EXPECT_EQ (unit.getCurrentImpulseResponse().getNumSamples(), lengthOf (later)) << timerFirst;
    }
}

//==============================================================================
namespace
{
    void setParameter (TavrinAudioProcessor& p, int bus, int instance, const char* suffix, float plainValue)
    {
        auto* param = p.apvts.getParameter (Fx::paramId (convolveType, suffix, bus, instance));
        ASSERT_NE (nullptr, param);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }
}

TEST (FxConvolve, ProcessorRebuildsSwitchedOnUnitsWhenTheirSettingsChange)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (rate, block);
    auto& unit = FxRackStateAccess::bank (p, 1, 2).getConvolve();
    EXPECT_FALSE (FxRackStateAccess::convolutionLoader (p).isStarted()); // no unit on: no loader thread

    setParameter (p, 1, 2, "IR", 12.0f);
    setParameter (p, 1, 2, "Size", 1.0f);
    p.fxRackState().updateConvolutionIrs (false);
    EXPECT_FALSE (unit.isIrReady()); // switched off: nothing built
    EXPECT_EQ (0, unit.getCurrentImpulseResponse().getNumSamples());

    setParameter (p, 1, 2, "On", 1.0f);
    p.fxRackState().updateConvolutionIrs (false);
    ASSERT_TRUE (unit.isIrReady());
    EXPECT_TRUE (FxRackStateAccess::convolutionLoader (p).isStarted());

    Fx::IrSettings expected;
    expected.kind = 12;
    const auto reference = Fx::buildImpulseResponse (expected, rate, nullptr, 0.0);
    const auto& built = unit.getCurrentImpulseResponse();
    ASSERT_EQ (reference.getNumSamples(), built.getNumSamples());
    for (int i = 0; i < built.getNumSamples(); ++i)
        ASSERT_EQ (reference.getSample (1, i), built.getSample (1, i)) << i;

    // A new Size rebuilds; switched off, changes wait until the unit is on again.
    setParameter (p, 1, 2, "Size", 2.0f);
    p.fxRackState().updateConvolutionIrs (false);
    EXPECT_EQ (2 * reference.getNumSamples(), unit.getCurrentImpulseResponse().getNumSamples());

    setParameter (p, 1, 2, "On", 0.0f);
    setParameter (p, 1, 2, "Size", 0.5f);
    p.fxRackState().updateConvolutionIrs (true);
    EXPECT_EQ (2 * reference.getNumSamples(), unit.getCurrentImpulseResponse().getNumSamples());

    setParameter (p, 1, 2, "On", 1.0f);
    p.fxRackState().updateConvolutionIrs (false);
    EXPECT_EQ (reference.getNumSamples() / 2, unit.getCurrentImpulseResponse().getNumSamples());

    // "User IR" without a file switches the convolution off.
    setParameter (p, 1, 2, "IR", 15.0f);
    p.fxRackState().updateConvolutionIrs (false);
    EXPECT_FALSE (unit.isIrReady());

    // The other units were never touched.
    EXPECT_FALSE (FxRackStateAccess::bank (p, 0, 2).getConvolve().isIrReady());
    EXPECT_FALSE (FxRackStateAccess::bank (p, 1, 0).getConvolve().isIrReady());
}

TEST (FxConvolve, TheFirstBlockAfterARestoreConvolves)
{
    // A host restores a state with a Convolve unit on, before or after it prepares: the
    // response is built on the restoring thread, and the next block already convolves.
    juce::MemoryBlock state;
    {
        TavrinAudioProcessor source;
        setParameter (source, 0, 1, "On", 1.0f);
        setParameter (source, 0, 1, "IR", 1.0f);
        setParameter (source, 0, 1, "Size", 0.5f);
        source.getStateInformation (state);
    }

    for (const auto prepareFirst : { true, false })
    {
        TavrinAudioProcessor p;
        if (prepareFirst)
            p.prepareToPlay (rate, block);
        p.setStateInformation (state.getData(), (int) state.getSize());
        if (! prepareFirst)
            p.prepareToPlay (rate, block);

        auto& unit = FxRackStateAccess::bank (p, 0, 1).getConvolve();
        const juce::AudioBuffer<float> ir (unit.getCurrentImpulseResponse());
        ASSERT_GT (ir.getNumSamples(), block) << prepareFirst;

        Stereo s (block);
        s.left[0] = s.right[0] = 1.0f;
        unit.process (s.left.data(), s.right.data(), block, params (1.0f));
        EXPECT_LT (errorDb (s.left, ir.getReadPointer (0), block, 0, 1.0f), -80.0) << prepareFirst;
        EXPECT_LT (errorDb (s.right, ir.getReadPointer (1), block, 0, 1.0f), -80.0) << prepareFirst;
    }
}

TEST (FxConvolve, AChangeWhileBlocksRunIsBuiltForTheAudioThreadAndTheTimerOnlyTakesTheDrawing)
{
    // A host moves "Size" while the rack runs (offline): the timer builds nothing; the
    // audio thread's request is built by the worker and plays from its due block, and the
    // next tick takes its drawing copy and signature.
    TavrinAudioProcessor p;
    p.setNonRealtime (true);
    p.prepareToPlay (rate, block);
    const auto slot = p.fxRackState().addFxUnit (0, convolveType, -1, 0);
    setParameter (p, 0, slot.instance, "IR", 12.0f);
    p.fxRackState().updateConvolutionIrs (false);
    auto& unit = FxRackStateAccess::bank (p, 0, slot.instance).getConvolve();
    const auto before = unit.getCurrentImpulseResponse().getNumSamples();
    const auto signatureBefore = unit.getSignature();

    setParameter (p, 0, slot.instance, "Size", 2.0f);
    p.timerCallback();
    EXPECT_EQ (unit.getCurrentImpulseResponse().getNumSamples(), before) << "the timer built a response";

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const auto dueBlock = unit.getResponseLatency() / block;
    for (int b = 0; b <= dueBlock + 1; ++b)
    {
        buffer.clear();
        p.processBlock (buffer, midi); // the first block asks; the due sample falls in block dueBlock
        EXPECT_EQ (unit.getEngineIrLength(), b < dueBlock ? before : 2 * before) << "block " << b;
    }

    p.timerCallback();
    EXPECT_EQ (unit.getCurrentImpulseResponse().getNumSamples(), 2 * before);
    EXPECT_NE (unit.getSignature(), signatureBefore);

    // The signature is the one a rebuild would make: a rebuild finds nothing to do.
    const auto signatureAfter = unit.getSignature();
    p.fxRackState().updateConvolutionIrs (false);
    EXPECT_EQ (unit.getSignature(), signatureAfter);
}

} // namespace fxConvolveTest
