/*
 * Plays notes on Osc A through a whole processor and checks what comes out. Each test builds a
 * sine sample, hands it over with setOscSources, picks the oscillator type by parameter and only
 * then sends the note. The first test measures pitch, the second counts allocations during blocks
 * that follow the note's start.
 */
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sampleOscTest
{

namespace
{
    using ProcessorRender::blockSize;
    using ProcessorRender::noteOn;
    using ProcessorRender::rate;

    /** A prepared processor whose Osc A plays a sample. */
    using Rig = ProcessorRender::Rig;

    /** A prepared stereo-file sample: a sine of hz on both channels, root note `root`. */
    SampleData::Ptr tone (double hz, double seconds, int root)
    {
        SampleData::Ptr s (new SampleData());
        s->sampleRate = 44100.0;
        s->rootNote = root;
        s->left.resize ((size_t) (seconds * s->sampleRate));
        for (size_t i = 0; i < s->left.size(); ++i)
            s->left[i] = (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / s->sampleRate);
        s->prepare (false);
        return s;
    }

    // Signed distance in cents: 880.5 Hz against 880 Hz gives about +0.98. A measured 0 Hz gives
    // minus infinity, so a silent render still fails a bound on the absolute value.
    double cents (double measured, double expected) { return 1200.0 * std::log2 (measured / expected); }
}

TEST (SampleOsc, ToneSampleOnRoot69PlaysNote81AtItsOctave)
{
    Rig rig;
    OscSources sources;
    sources.sample = tone (440.0, 2.0, 69);
    rig.p.oscillatorContent().setOscSources (0, sources);
    rig.set ("osc1Type", 1.0f);
    rig.set ("osc1SmpLoopMode", 0.0f);

    // Note 81 lies 12 semitones above root 69, so the 440 Hz tone has to come out at 880 Hz.
    const auto out = rig.render (24000, noteOn (81));
    const auto hz = SignalMeasures::zeroCrossingFrequency (out, 4800, rate);
    EXPECT_LT (std::abs (cents (hz, 880.0)), 1.0) << hz;
}

TEST (SampleOsc, MultisampleAndGranularSoundAndAllocateNothing)
{
    for (const auto type : { 2.0f, 3.0f })
    {
        Rig rig;
        OscSources sources;
        // The plain sample and the one-zone map share the same audio, so content is in place for
        // both types the loop selects.
        sources.sample = tone (220.0, 1.0, 57);
        sources.multi = new MultiData();
        MultiData::Zone zone;
        zone.rootKey = 57;
        zone.sample = sources.sample;
        sources.multi->zones.push_back (zone);
        rig.p.oscillatorContent().setOscSources (0, sources);
        rig.set ("osc1Type", type);
        rig.set ("osc1UniVoices", 4.0f);
        rig.set ("osc1GrDensity", 100.0f);

        // The note starts before the counter exists, so allocations made in this first block are
        // not counted.
        rig.render (blockSize, noteOn (60));

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer none;
        float peak = 0.0f;
        const AllocationCounter counter;
        for (int b = 0; b < 20; ++b)
        {
            rig.p.processBlock (block, none);
            peak = juce::jmax (peak, block.getMagnitude (0, 0, blockSize));
        }
        EXPECT_EQ (counter.count(), 0u) << type;
        // Without a sounding voice the allocation check would prove nothing.
        EXPECT_GT (peak, 0.01f) << type;
    }
}

} // namespace sampleOscTest
