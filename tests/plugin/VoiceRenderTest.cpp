#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinSynth.h"
#include "support/ProcessorInternals.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace voiceRenderTest
{

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A prepared processor with the sub oscillator on and every voice reachable. */
    struct Rig
    {
        explicit Rig (int channels = 2, int block = blockSize)
            : maxBlock (block)
        {
            if (channels == 1)
            {
                juce::AudioProcessor::BusesLayout layout;
                layout.outputBuses.add (juce::AudioChannelSet::mono());
                p.setBusesLayout (layout);
            }
            // The sub on its own, at unity master gain (1.57 x mainVol^1.3 = 1).
            set ("subOn", 1.0f);
            for (auto* id : { "osc1On", "osc2On", "osc3On", "noiseOn" })
                set (id, 0.0f);
            set ("mainVol", std::pow (1.0f / 1.57f, 1.0f / 1.3f));
            p.prepareToPlay (rate, block);
        }

        void set (const char* id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            ASSERT_NE (v, nullptr) << id;
            v->store (value);
        }

        /** Renders n samples, sending the MIDI at the start of the first block. */
        juce::AudioBuffer<float> render (int n, juce::MidiBuffer midi = {})
        {
            const auto channels = p.getTotalNumOutputChannels();
            juce::AudioBuffer<float> all (channels, n);
            for (int done = 0; done < n;)
            {
                const auto len = juce::jmin (maxBlock, n - done);
                juce::AudioBuffer<float> block (channels, len);
                p.processBlock (block, midi);
                midi.clear();
                for (int ch = 0; ch < channels; ++ch)
                    all.copyFrom (ch, done, block, ch, 0, len);
                done += len;
            }
            return all;
        }

        SynthVoice& voice (int i) { return *dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i)); }

        int activeVoices()
        {
            int count = 0;
            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                count += p.getSynth().getVoice (i)->isVoiceActive() ? 1 : 0;
            return count;
        }

        TavrinAudioProcessor p;
        int maxBlock;
    };

    juce::MidiBuffer noteOn (int note, int position = 0)
    {
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), position);
        return m;
    }

    juce::MidiBuffer noteOff (int note, int position = 0)
    {
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOff (1, note), position);
        return m;
    }

    /** The frequency from the rising zero crossings of a window, interpolated. */
    double measureFrequency (const float* x, int start, int end)
    {
        return SignalMeasures::zeroCrossingFrequency (x, (size_t) start, (size_t) end, rate);
    }

    float peak (const float* x, int start, int end)
    {
        float m = 0.0f;
        for (int i = start; i < end; ++i)
            m = juce::jmax (m, std::abs (x[i]));
        return m;
    }
}

TEST (VoiceRender, FirstSoundIsTheSubSineAnOctaveBelow)
{
    Rig rig;
    const auto out = rig.render ((int) rate, noteOn (60));

    const auto* left = out.getReadPointer (0);
    EXPECT_NEAR (measureFrequency (left, 4800, 48000), 130.81, 0.02);
    EXPECT_NEAR (peak (left, 4800, 48000), 0.28f, 0.002f);
    EXPECT_NEAR (peak (out.getReadPointer (1), 4800, 48000), 0.28f, 0.002f);
}

TEST (VoiceRender, MonoOutputCarriesTheMeanOfBothSides)
{
    Rig stereo;
    stereo.set ("subPan", -0.5f);
    Rig mono (1);
    mono.set ("subPan", -0.5f);
    ASSERT_EQ (mono.p.getTotalNumOutputChannels(), 1);

    const auto s = stereo.render (4800, noteOn (60));
    const auto m = mono.render (4800, noteOn (60));

    // Both voices start at phase 0, so the samples line up.
    for (int i = 0; i < 4800; i += 97)
        EXPECT_NEAR (m.getSample (0, i), 0.5f * (s.getSample (0, i) + s.getSample (1, i)), 1.0e-5f) << i;
}

TEST (VoiceRender, MuteSoloAndRoutes)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        bool sounds;
    };

    const Case cases[] = {
        { "sub on its own", {}, true },
        { "sub muted", { { "subMute", 1.0f } }, false },
        { "another source soloed", { { "osc1Solo", 1.0f } }, false },
        { "the sub soloed", { { "subSolo", 1.0f }, { "osc1Solo", 1.0f } }, true },
        { "through an open global filter", { { "fltOn", 1.0f }, { "fltCutoff", 20000.0f } }, true },
        { "direct", { { "subRoute", 4.0f } }, true },
        { "global filter low pass far below the note", { { "fltOn", 1.0f }, { "fltCutoff", 20.0f } }, false },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        for (const auto& [id, value] : c.settings)
            rig.set (id, value);

        const auto out = rig.render (9600, noteOn (72));
        const auto level = peak (out.getReadPointer (0), 4800, 9600);
        if (c.sounds)
            EXPECT_GT (level, 0.05f) << c.what;
        else
            EXPECT_LT (level, 0.01f) << c.what;
    }
}

TEST (VoiceRender, RoutesAndSendsReachTheBusBuffers)
{
    Rig rig;
    rig.set ("subRoute", 2.0f);  // Bus 1
    rig.set ("subSend2", 0.5f);
    rig.set ("bus1Level", 1.0f); // the block applies the bus gains to these buffers in place
    rig.set ("bus2Level", 1.0f);

    rig.render (blockSize, noteOn (60));
    rig.render (blockSize);

    // The voice wrote into the internal buses before the block mixed them; the bus
    // buffers still hold the last block.
    const auto bus1 = ProcessorInternals::auxBuffers (rig.p)[0].getMagnitude (0, 0, blockSize);
    const auto bus2 = ProcessorInternals::auxBuffers (rig.p)[1].getMagnitude (0, 0, blockSize);
    EXPECT_NEAR (bus1, 0.28f, 0.01f);
    EXPECT_NEAR (bus2, 0.14f, 0.01f);
    EXPECT_LT (ProcessorInternals::auxBuffers (rig.p)[2].getMagnitude (0, 0, blockSize), 1.0e-6f) << "nothing went direct";
}

TEST (VoiceRender, VoiceEndsAfterTwentyMillisecondsOfQuiet)
{
    Rig rig;
    rig.set ("env1R", 0.0f); // the release is still at least 5 ms long

    rig.render (4800, noteOn (60));
    ASSERT_EQ (rig.activeVoices(), 1);

    // Release plus 20 ms of quiet, in 32-sample steps.
    rig.render (32, noteOff (60));
    int freedAfter = 32;
    while (rig.activeVoices() > 0 && freedAfter < 48000)
    {
        rig.render (32);
        freedAfter += 32;
    }

    const auto expected = (int) (0.005 * rate) + (int) (0.02 * rate);
    EXPECT_NEAR (freedAfter, expected, 64);
}

TEST (VoiceRender, ASourceThatNeverFadesEndsAfterTheTail)
{
    Rig rig;
    rig.set ("subEnv", 0.0f); // the sub ignores the envelope and never falls silent
    rig.set ("env1R", 0.0f);   // the envelope ends 5 ms after the note-off

    rig.render (4800, noteOn (60));
    const auto out = rig.render ((int) (1.2 * rate), noteOff (60));

    const auto* left = out.getReadPointer (0);
    const auto end = (int) (0.005 * rate); // where the envelope finished
    EXPECT_GT (peak (left, end + (int) (0.9 * rate), end + (int) (0.95 * rate)), 0.27f) << "full level for a second";
    EXPECT_LT (peak (left, end + (int) (1.065 * rate), (int) (1.2 * rate)), 1.0e-6f) << "gone after 1.06 s";
    EXPECT_EQ (rig.activeVoices(), 0);

    // The last 60 ms fade out as a raised cosine: halfway down 1.03 s after the envelope.
    const auto mid = peak (left, end + (int) (1.029 * rate), end + (int) (1.031 * rate));
    EXPECT_NEAR (mid, 0.14f, 0.02f);
}

TEST (VoiceRender, KeyMapFoldsOctaves)
{
    struct Case { int note; bool fold; bool warp; bool enabled; float transpose; bool warpOut; };
    const Case cases[] = {
        { 48, true, false, true, 12.0f, false },
        { 85, true, false, true, -24.0f, false },
        { 65, false, false, true, 0.0f, false },
        { 48, false, false, false, 0.0f, false },
        { 85, false, true, false, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.set ("kmapSubLo", 60.0f);
        rig.set ("kmapSubHi", 71.0f);
        rig.set ("kmapSubFold", c.fold ? 1.0f : 0.0f);
        rig.set ("kmapSubWarp", c.warp ? 1.0f : 0.0f);
        rig.render (64, noteOn (c.note));

        auto& v = rig.voice (0);
        v.updateKeyMap();
        EXPECT_EQ (v.keyMap.enabled[0], c.enabled) << c.note;
        EXPECT_EQ (v.keyMap.transpose[0], c.transpose) << c.note;
        EXPECT_EQ (v.keyMap.warpOut[0], c.warpOut) << c.note;
    }
}

TEST (VoiceRender, PrepareTwiceAtTheSameRateKeepsVoicesANewRateStopsThem)
{
    Rig rig;
    rig.render (512, noteOn (60));
    ASSERT_EQ (rig.activeVoices(), 1);

    rig.p.prepareToPlay (rate, blockSize);
    EXPECT_EQ (rig.activeVoices(), 1);

    rig.p.prepareToPlay (44100.0, blockSize);
    EXPECT_EQ (rig.activeVoices(), 0);
}

TEST (VoiceRender, AnyRateAndBlockSizeStaysFinite)
{
    // One processor per rate: preparing 128 voice filters' delay lines at a new rate is the
    // costly part, and a new block size at the same rate must work on a prepared processor.
    for (const auto sr : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        TavrinAudioProcessor p;
        p.apvts.getRawParameterValue ("subOn")->store (1.0f);
        p.apvts.getRawParameterValue ("osc1On")->store (0.0f);
        p.apvts.getRawParameterValue ("fltOn")->store (1.0f);

        for (const auto block : { 1, 17, 64, 2048 })
        {
            p.prepareToPlay (sr, block);

            juce::AudioBuffer<float> buffer (2, block);
            auto midi = noteOn (60);
            float maxLevel = 0.0f;
            for (int done = 0; done < (int) (0.1 * sr); done += block)
            {
                p.processBlock (buffer, midi);
                midi.clear();
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                    {
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << sr << " " << block;
                        maxLevel = juce::jmax (maxLevel, std::abs (buffer.getSample (ch, i)));
                    }
            }
            EXPECT_GT (maxLevel, 0.1f) << sr << " " << block;

            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            p.processBlock (buffer, off);
        }
    }
}

TEST (VoiceRender, SixteenNoteOnsAllocateNothing)
{
    Rig rig;
    rig.set ("fltOn", 1.0f);
    rig.set ("f1On", 1.0f);
    rig.set ("f1InSub", 1.0f);
    rig.render (blockSize); // first block outside the count

    juce::MidiBuffer chord;
    chord.ensureSize (1024);
    for (int k = 0; k < 16; ++k)
        chord.addEvent (juce::MidiMessage::noteOn (1, 40 + k, (juce::uint8) 100), k * 7);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer empty;
    empty.ensureSize (1024);

    AllocationCounter counter;
    rig.p.processBlock (buffer, chord);
    for (int b = 0; b < 8; ++b)
        rig.p.processBlock (buffer, empty);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (rig.activeVoices(), 16);
}

TEST (VoiceRender, AFilterStartsEveryNoteFromSilence)
{
    // Filter 1 rings on after a loud note; each later note on the same voice is then played
    // with the filter fed nothing, so any output it makes is what an earlier note left in
    // it. The notes between switch the filter off and on, as a patch change would.
    struct Case
    {
        const char* what;
        float type;                 // a state-variable type, and one with delay lines
        std::vector<bool> filterOn; // per earlier note, after the loud one
    };
    const Case cases[] = {
        { "low pass, the next note", 5.0f, {} },
        { "low pass, after a note with the filter off", 5.0f, { false } },
        { "low pass, after notes off then on", 5.0f, { false, true } },
        { "reverb, the next note", 30.0f, {} },
        { "reverb, after a note with the filter off", 30.0f, { false } },
        { "reverb, after notes off, on, off", 30.0f, { false, true, false } },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.set ("f1On", 1.0f);
        rig.set ("f1Type", c.type);
        rig.set ("f1Res", 0.95f);
        rig.set ("f1InSub", 1.0f);
        rig.render (4800, noteOn (48));
        const auto& voice = rig.voice (0);
        ASSERT_GT (voice.filters.historyCount (0), 0u) << c.what;

        rig.set ("f1InSub", 0.0f);
        for (const auto on : c.filterOn)
        {
            rig.p.getSynth().allNotesOff (0, false);
            rig.set ("f1On", on ? 1.0f : 0.0f);
            rig.render (blockSize, noteOn (50));
        }

        rig.p.getSynth().allNotesOff (0, false);
        rig.set ("f1On", 1.0f);
        const auto before = voice.filters.historyCount (0);
        rig.render (blockSize, noteOn (52));
        ASSERT_EQ (rig.voice (0).getCurrentlyPlayingNote(), 52) << c.what;
        ASSERT_EQ (voice.filters.historyCount (0) - before, (uint32_t) blockSize) << c.what;

        float left = 0.0f;
        for (size_t i = 0; i < (size_t) blockSize; ++i)
            left = juce::jmax (left, std::abs (voice.filters.history (0)[(before + i) & 1023u]));
        EXPECT_EQ (left, 0.0f) << c.what;
    }
}

TEST (VoiceRender, AnOscillatorUnderFmFromTheOtherCarriesNoDc)
{
    // Sine on sine at 1:1, the modulator a quarter cycle ahead of the carrier: the bent
    // carrier holds a constant term as large as J1 of the index. Either direction of FM.
    struct Case
    {
        const char* what;
        const char* fm;
        const char* carrier;
        const char* modulator;
    };
    const Case cases[] = { { "B into A", "fmAmount", "osc1", "osc2" }, { "A into B", "fmAB", "osc2", "osc1" } };

    for (const auto& c : cases)
    {
        Rig rig;
        const auto id = [] (const char* osc, const char* suffix) { return juce::String (osc) + suffix; };
        rig.set ("subOn", 0.0f);
        for (auto* osc : { c.carrier, c.modulator })
        {
            rig.set (id (osc, "On").toRawUTF8(), 1.0f);
            rig.set (id (osc, "Pos").toRawUTF8(), 0.0f);
            rig.set (id (osc, "Rand").toRawUTF8(), 0.0f);
        }
        rig.set (id (c.carrier, "Level").toRawUTF8(), 0.8f);
        rig.set (id (c.modulator, "Level").toRawUTF8(), 0.0f);
        rig.set (id (c.carrier, "Phase").toRawUTF8(), 0.0f);
        rig.set (id (c.modulator, "Phase").toRawUTF8(), 0.25f);
        rig.set (c.fm, 0.15f); // an index of 1.9 rad, where J1 peaks

        const auto out = rig.render ((int) (1.5 * rate), noteOn (48));

        // The held note after half a second, in whole cycles of its 130.8 Hz.
        const auto first = (int) (0.5 * rate);
        const auto count = (int) (std::floor (1.0 * 130.8128) * rate / 130.8128);
        for (int ch = 0; ch < 2; ++ch)
        {
            double sum = 0.0, squares = 0.0;
            const auto* x = out.getReadPointer (ch);
            for (int i = first; i < first + count; ++i)
            {
                sum += x[i];
                squares += (double) x[i] * x[i];
            }
            const auto mean = std::abs (sum / count), rms = std::sqrt (squares / count);
            ASSERT_GT (rms, 0.01) << c.what;
            EXPECT_LT (20.0 * std::log10 (mean / rms + 1.0e-12), -40.0) << c.what << ", channel " << ch;
        }
    }
}

} // namespace voiceRenderTest
