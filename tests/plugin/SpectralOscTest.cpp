/*
 * Renders an oscillator that plays an analysed 440 Hz tone and measures its pitch, level and heap
 * use. The fixture synthesises the tone, hands it to oscillator 0 through the processor's content
 * state and then sets the oscillator's type and loop mode; the tests add a note and read the audio
 * back. One test compares the rendered pitch with the expected frequency, the other renders with
 * unison and two warps while allocations are counted.
 */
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

namespace spectralOscTest
{

namespace
{
    using ProcessorRender::blockSize;
    using ProcessorRender::noteOn;
    using ProcessorRender::rate;

    /** A prepared processor whose Osc A plays a 440 Hz tone as a Spectral oscillator. */
    struct Rig : ProcessorRender::Rig
    {
        Rig()
        {
            SampleData::Ptr tone (new SampleData());
            tone->sampleRate = 44100.0;
            tone->left.resize (44100 * 3);
            for (size_t i = 0; i < tone->left.size(); ++i)
                tone->left[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / 44100.0));
            // Runs once rate and samples are filled in, because it can only work on what the
            // object already holds, and before the processor gets the tone.
            tone->prepare (true);

            OscSources sources;
            sources.sample = tone;
            p.oscillatorContent().setOscSources (0, sources);

            set ("osc1Type", 4.0f);
            set ("osc1SmpLoopMode", 1.0f);
        }
    };
}

TEST (SpectralOsc, PlaysTheAnalysedToneAtTheNotesPitch)
{
    // The sample's root is note 60: a fifth above it the 440 Hz tone sounds at 659.26 Hz,
    // an octave above at 880 Hz.
    struct Case { int note; double hz; };
    for (const auto c : { Case { 60, 440.0 }, Case { 72, 880.0 }, Case { 67, 440.0 * std::exp2 (7.0 / 12.0) } })
    {
        // A new processor for each note keeps the tail of one case out of the next measurement.
        Rig rig;
        const auto out = rig.render (24000, noteOn (c.note));
        const auto hz = SignalMeasures::zeroCrossingFrequency (out, 6000, rate);
        // The error is taken in cents, 1200 to the octave, so the tolerance is the same ratio for
        // each note: one cent is about 0.25 Hz at 440 Hz and 0.5 Hz at 880 Hz.
        EXPECT_LT (std::abs (1200.0 * std::log2 (hz / c.hz)), 1.0) << c.note << ": " << hz << " Hz";

        float peak = 0.0f;
        for (auto i = (size_t) 6000; i < out.size(); ++i)
            peak = std::max (peak, std::abs (out[i]));
        EXPECT_GT (peak, 0.05f) << c.note;
    }
}

TEST (SpectralOsc, RendersWithoutAllocating)
{
    Rig rig;
    rig.set ("osc1UniVoices", 4.0f);
    rig.set ("osc1Warp1Mode", 86.0f);   // Formant
    rig.set ("osc1Warp1Amt", 0.7f);
    rig.set ("osc1Warp2Mode", 40.0f);   // FM through the output delay line
    rig.set ("osc1Warp2Amt", 0.3f);
    rig.render (blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer none;
    auto midi = noteOn (64);
    rig.p.processBlock (block, midi);

    // Counting starts after the warm-up block, the buffers and the note-on block, so it covers
    // just the 16 blocks of the held note.
    const AllocationCounter counter;
    float peak = 0.0f;
    for (int b = 0; b < 16; ++b)
    {
        rig.p.processBlock (block, none);
        peak = std::max (peak, block.getMagnitude (0, blockSize));
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.01f);
}

} // namespace spectralOscTest
