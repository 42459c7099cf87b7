#include "engine/tables/SampleData.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/content/OscContentState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace spectralNoteStartTest
{

// When the spectral resynthesis of a voice starts: with the note (and with a note that
// takes over a sounding voice), but not with a legato change.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int bins = SpectralOscillator::bins;

    std::vector<float> phasesOf (const SpectralOscillator& s)
    {
        std::vector<float> out;
        for (int u = 0; u < SpectralOscillator::maxUnison; ++u)
            for (int k = 0; k < bins; ++k)
                out.push_back (s.binPhase (u, k));
        return out;
    }

    bool allIn (const std::vector<float>& phases, float lo, float hi)
    {
        return std::all_of (phases.begin(), phases.end(), [=] (float p) { return p >= lo && p < hi; });
    }
}

TEST (SpectralNoteStart, StartsWithTheNoteAndNotWithALegatoChange)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (rate, blockSize);

    SampleData::Ptr tone (new SampleData());
    tone->sampleRate = 44100.0;
    tone->left.resize (44100);
    for (size_t i = 0; i < tone->left.size(); ++i)
        tone->left[i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) i / 44100.0));
    tone->prepare (true);
    OscSources sources;
    sources.sample = tone;
    p.oscillatorContent().setOscSources (0, sources);
    p.apvts.getRawParameterValue ("osc1Type")->store (4.0f);
    p.apvts.getRawParameterValue ("osc1UniVoices")->store (3.0f);
    p.apvts.getRawParameterValue ("osc1UniStart")->store (1.0f);

    // An empty block hands the content to the engine.
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer none;
    p.processBlock (block, none);

    p.getSynth().noteOn (1, 69, 1.0f);
    SynthVoice* voice = nullptr;
    for (int i = 0; i < p.getSynth().getNumVoices() && voice == nullptr; ++i)
        if (p.getSynth().getVoice (i)->isVoiceActive())
            voice = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i));
    ASSERT_NE (voice, nullptr);

    // Before a single sample is rendered, Osc A's resynthesis belongs to the new note, with
    // its random phases drawn; the wavetable oscillators drew none.
    auto& spectral = voice->oscBank.spectralOscillator (0);
    EXPECT_EQ (spectral.startedNote, voice->noteStamp);
    const auto atStart = phasesOf (spectral);
    EXPECT_TRUE (allIn (atStart, 0.0f, juce::MathConstants<float>::twoPi));
    EXPECT_GT (std::count_if (atStart.begin(), atStart.end(), [] (float v) { return v > 0.0f; }), (long) atStart.size() - 4);
    EXPECT_EQ (voice->oscBank.spectralOscillator (1).startedNote, -1);
    const auto untouched = phasesOf (voice->oscBank.spectralOscillator (1));
    EXPECT_TRUE (std::all_of (untouched.begin(), untouched.end(), [] (float v) { return v == 0.0f; }));

    // Rendering carries the same note on.
    for (int b = 0; b < 4; ++b)
        p.processBlock (block, none);
    EXPECT_EQ (spectral.startedNote, voice->noteStamp);
    const auto playing = phasesOf (spectral);
    EXPECT_NE (playing, atStart);

    // A legato change, even one that retriggers the envelopes, keeps the resynthesis going.
    const auto stamp = voice->noteStamp;
    voice->legatoNote (72, 1.0f, false, true);
    EXPECT_EQ (spectral.startedNote, stamp);
    EXPECT_EQ (phasesOf (spectral), playing);

    // A note that takes over the sounding voice starts afresh at once.
    voice->startNote (64, 1.0f, p.getSynth().getSound (0).get(), 8192);
    EXPECT_NE (voice->noteStamp, stamp);
    EXPECT_EQ (spectral.startedNote, voice->noteStamp);
    const auto restarted = phasesOf (spectral);
    EXPECT_NE (restarted, playing);
    EXPECT_TRUE (allIn (restarted, 0.0f, juce::MathConstants<float>::twoPi));
}

} // namespace spectralNoteStartTest
