#pragma once

#include "content/MtsClient.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/EngineSettings.h"

#include <gtest/gtest.h>

#include <vector>

/*  Rendering a whole processor in tests: a processor prepared at 48 kHz in blocks of 512,
    raw parameter values set the way the audio thread reads them, notes sent with the first
    block and the left channel collected over as many blocks as it takes.

    Header only: the support library is linked into test binaries that have no processor.
*/
namespace ProcessorRender
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A note-on on channel 1 at the start of a block. */
    inline juce::MidiBuffer noteOn (int note, int velocity = 127)
    {
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        return m;
    }

    /** A processor prepared at rate and blockSize with a given engine quality and, when
        given, its own microtuning client. */
    struct Rig
    {
        explicit Rig (int engineQuality = 1, std::unique_ptr<MtsClient> microtuning = {})
            : p (std::move (microtuning))
        {
            p.getEngineSettings().setQuality (engineQuality);
            p.prepareToPlay (rate, blockSize);
        }

        /** Sets a parameter's raw value directly (no host notification); fails the test when
            the id does not exist. */
        void set (const char* id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            ASSERT_NE (v, nullptr) << id;
            v->store (value);
        }

        /** Renders n samples of the left channel, sending the MIDI with the first block. */
        std::vector<float> render (int n, juce::MidiBuffer midi = {})
        {
            std::vector<float> out;
            out.reserve ((size_t) n);
            juce::AudioBuffer<float> block (2, blockSize);
            while ((int) out.size() < n)
            {
                const auto len = juce::jmin (blockSize, n - (int) out.size());
                block.setSize (2, len, false, false, true);
                p.processBlock (block, midi);
                midi.clear();
                out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + len);
            }
            return out;
        }

        TavrinAudioProcessor p;
    };
}
