/*
 * Renders every patch of a table through a processor of its own, with notes scripted by block
 * number, and boils the output down to running sums, four single samples and ten values read from
 * inside a voice. The test then holds each result against a stored row. Rows are paired with
 * patches by position alone, so the table and the row list must keep the same order. One patch has
 * a second row, used when the transform is not FFTW. In print mode rows are written out in
 * initialiser form and nothing is compared.
 */
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinSynth.h"
#include "support/FftEngine.h"
#include "support/ProcessorInternals.h"
#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace voiceCoreGoldenTest
{

// Whole voices on fixed patches, compared with figures captured from the plain per-sample
// mixer: a faster mix, bus routing or envelope stage must give the same output, bus buffers
// and read-outs, to float rounding. Set TAVRIN_PRINT_VOICE_GOLDEN=1 to print fresh figures.

namespace
{
    // Rows are brace-initialised in this member order and printed in it too, so moving a member
    // means changing the print code and the stored rows with it.
    struct Figures
    {
        double sum, sumSquares, sumSteps, aux;
        float probes[4];
        float readouts[10];
    };

    // Settings not listed keep the rig's own values. `chord` takes precedence: when it is above 0,
    // `restrike` is not looked at.
    struct Patch
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        bool restrike = false;
        int chord = 0; ///< keys struck at once in the first block, and again spread over block 10
    };

    const Patch patches[] = {
        { "default", {} },
        { "sub into a driven, resonant global filter with its envelope",
          { { "subOn", 1.0f }, { "fltOn", 1.0f }, { "fltDrive", 0.4f }, { "fltReso", 0.6f }, { "fltEnvAmt", 0.5f },
            { "fltCutoff", 900.0f } } },
        { "sub and Osc A through f1 into f2 in series, f1 sending, f2 direct",
          { { "subOn", 1.0f }, { "f1On", 1.0f }, { "f1InSub", 1.0f }, { "f1Out", 5.0f }, { "f1Send1", 0.3f },
            { "f1Mix", 0.7f }, { "f2On", 1.0f }, { "f2Out", 4.0f }, { "f2Pan", -0.4f }, { "bus1Level", 1.0f } } },
        { "sends, routes, ring and AM",
          { { "osc2On", 1.0f }, { "osc2Rand", 0.0f }, { "osc2Level", 0.5f }, { "osc2Route", 1.0f }, { "amBA", 0.5f }, { "ringLevel", 0.6f },
            { "ringRoute", 4.0f }, { "osc1Send1", 0.5f }, { "subOn", 1.0f }, { "subRoute", 2.0f }, { "subSend2", 0.5f },
            { "subShape", 3.0f }, { "bus1Level", 1.0f }, { "bus2Level", 1.0f } } },
        { "FM both ways with f1 and the global filter",
          { { "osc2On", 1.0f }, { "osc2Rand", 0.0f }, { "osc2Level", 0.4f }, { "fmAmount", 0.5f }, { "fmAB", 0.3f }, { "f1On", 1.0f },
            { "f1Out", 1.0f }, { "fltOn", 1.0f }, { "fltType", 1.0f }, { "fltCutoff", 300.0f } } },
        { "a key struck again: the old voice fades out, a new one fades in", {}, true },
        { "Osc A's warp FM from the sub, through f1: the mix goes sample by sample",
          { { "subOn", 1.0f }, { "osc1Warp1Mode", 42.0f }, { "osc1Warp1Amt", 0.3f }, { "f1On", 1.0f }, { "f1InSub", 1.0f },
            { "fltOn", 1.0f }, { "fltCutoff", 2500.0f } } },
        { "chords of 40 keys at polyphony 32: stolen voices fade out while new ones fade in", {}, false, 40 },
    };

    // Plays 40 blocks: notes start in block 0, some patches strike again in block 10, and keys are
    // released in block 24. Voice internals are read at the end of block 23, while the keys are
    // still held.
    Figures renderPatch (const Patch& patch)
    {
        using namespace ProcessorRender;
        Rig rig;
        for (const auto& [id, value] : patch.settings)
            rig.set (id, value);
        rig.p.prepareToPlay (rate, blockSize);

        Figures f {};
        juce::AudioBuffer<float> block (2, blockSize);
        float previous = 0.0f;
        int probe = 0;
        constexpr int heldBlocks = 24, totalBlocks = 40;
        for (int b = 0; b < totalBlocks; ++b)
        {
            juce::MidiBuffer midi;
            if (patch.chord > 0)
            {
                // With 40 keys, block 0 strikes 30 to 69 together and block 10 strikes 50 to 89,
                // each key a fortieth of a block after the last. Keys 50 to 69 are therefore
                // struck twice.
                if (b == 0 || b == 10)
                    for (int k = 0; k < patch.chord; ++k)
                        midi.addEvent (juce::MidiMessage::noteOn (1, (b == 0 ? 30 : 50) + k, (juce::uint8) (60 + k)),
                                       b == 0 ? 0 : k * blockSize / patch.chord);
                // The 20 extra keys cover the shift between the two chords: 30 to 89 are all
                // released.
                if (b == heldBlocks)
                    for (int k = 0; k < patch.chord + 20; ++k)
                        midi.addEvent (juce::MidiMessage::noteOff (1, 30 + k), 100);
            }
            else
            {
                if (b == 0 || (patch.restrike && b == 10))
                    midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), b == 0 ? 0 : 77);
                if (b == heldBlocks)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 45), 100);
            }
            // A view shows the voice's scope, so that its ring is written and read out.
            rig.p.requestReadOut (TavrinAudioProcessor::ReadOutRing::voiceScope);
            rig.p.processBlock (block, midi);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto l = block.getSample (0, i), r = block.getSample (1, i);
                f.sum += l + r;
                f.sumSquares += (double) l * l + (double) r * r;
                // Left channel only. `previous` outlives the block, so a jump at a block boundary
                // counts as a step like any other.
                f.sumSteps += std::abs (l - previous);
                previous = l;
            }
            // Four blocks match, filling `probes` exactly; a fifth would write past its end. Block
            // 11 follows the second strike and block 25 the release. Sample 301 requires blocks
            // longer than that.
            if (b == 2 || b == 11 || b == 20 || b == heldBlocks + 1)
                f.probes[probe++] = block.getSample (1, 301);

            if (b == heldBlocks - 1)
            {
                // Magnitudes are added so that samples of opposite sign cannot cancel and hide a
                // change.
                for (const auto& aux : ProcessorInternals::auxBuffers (rig.p))
                    for (int ch = 0; ch < aux.getNumChannels(); ++ch)
                        for (int i = 0; i < aux.getNumSamples(); ++i)
                            f.aux += std::abs (aux.getSample (ch, i));

                // The voice that holds the note (the restruck patch: the second one).
                SynthVoice* v = nullptr;
                // There is no break, so the active voice with the highest index wins.
                for (int k = 0; k < rig.p.getSynth().getNumVoices(); ++k)
                    if (rig.p.getSynth().getVoice (k)->isVoiceActive())
                        v = dynamic_cast<SynthVoice*> (rig.p.getSynth().getVoice (k));
                // gtest's ASSERT macros need a function returning void, hence an EXPECT and a
                // return by hand; the read-outs then stay at zero.
                EXPECT_NE (v, nullptr);
                if (v == nullptr)
                    return f;

                double scope = 0.0;
                for (const auto s : v->mixer.scope)
                    scope += std::abs (s);
                // The order here is the order of the stored read-outs, and the count must stay at
                // the ten that `Figures::readouts` holds. The scope's write counter is reduced to
                // its position modulo 1024.
                const float readouts[] = { (float) scope, v->envelopes.ampValue(), v->filters.envelopeValue(), v->mixer.subOutput,
                                           v->filters.output (0), v->filters.output (1),
                                           v->readOut.filterPeaks[0], v->readOut.filterPeaks[1],
                                           (float) (v->mixer.scopeWrite & 1023u), (float) v->envelopes.amp().time };
                std::copy (std::begin (readouts), std::end (readouts), f.readouts);
            }
        }
        return f;
    }

    /** The FM-both-ways patch on JUCE's own transform: its two oscillators modulating each
        other carry the factory tables' last-bit differences between the two FFTs far beyond
        the tolerance (every other patch holds within it on both). */
    constexpr Figures fmBothWaysOnJuceFft =
        { 0.00010147125907400412, 187.66392361053863, 905.94411322928386, 0, { 0.0142328842f, -0.0388071686f, -0.127477765f, 0.000992110581f }, { 180.885193f, 1.00000000f, 0.560549021f, 0.00000000f, 0.0714636296f, 0.00000000f, 0.00000000f, 0.00000000f, 0.00000000f, 0.256000012f, } };
    // Compared by text with `Patch::what`, so rewording that patch's description without this
    // string would send it back to the FFTW row.
    constexpr const char* fmBothWays = "FM both ways with f1 and the global filter";
}

TEST (VoiceCoreGolden, FixedPatchesRenderAsBefore)
{
    // Captured with the factory tables built on FFTW.
    const Figures expected[] = {
#include "VoiceCoreGoldenFigures.inc"
    };

    // Only the variable's presence counts: setting it to 0 prints as well.
    const auto print = std::getenv ("TAVRIN_PRINT_VOICE_GOLDEN") != nullptr;
    size_t i = 0;
    for (const auto& patch : patches)
    {
        const auto f = renderPatch (patch);
        if (print)
        {
            // 17 and 9 significant digits bring a double and a float back exactly. The # flag
            // keeps the decimal point, without which 1 would print as "1f", not a valid literal.
            std::printf ("    { %.17g, %.17g, %.17g, %.17g, { %#.9gf, %#.9gf, %#.9gf, %#.9gf }, {", f.sum, f.sumSquares, f.sumSteps, f.aux,
                         (double) f.probes[0], (double) f.probes[1], (double) f.probes[2], (double) f.probes[3]);
            for (const auto r : f.readouts)
                std::printf (" %#.9gf,", (double) r);
            std::printf (" } }, // %s\n", patch.what);
            continue;
        }

        // Stops the test before reading past the rows when a patch has been added without one.
        ASSERT_LT (i, std::size (expected));
        // `i` advances even when the separate row is chosen, so later patches stay in step.
        const auto& e = ! FftEngine::runsOnFftw() && std::strcmp (patch.what, fmBothWays) == 0 ? fmBothWaysOnJuceFft : expected[i];
        ++i;
        // The relative part scales with the figure; the absolute part leaves room where the
        // expected value is 0, as `aux` can be.
        const auto near = [] (double x) { return 2.0e-6 * std::abs (x) + 1.0e-7; };
        SCOPED_TRACE (patch.what);
        // Guards against silence, which could otherwise agree with a row captured from silence.
        EXPECT_GT (f.sumSquares, 1.0);
        EXPECT_NEAR (f.sumSquares, e.sumSquares, near (e.sumSquares));
        // The plain sum nearly cancels, so its own size is no measure of its rounding. The bound
        // comes from the energy instead: for a sum of squares of 187.66 it is about 0.0055, where
        // `near` would allow a sum of 0.0001 only about 1e-7.
        EXPECT_NEAR (f.sum, e.sum, 2.0e-6 * std::sqrt (e.sumSquares * 40000.0) + 1.0e-7);
        EXPECT_NEAR (f.sumSteps, e.sumSteps, near (e.sumSteps));
        EXPECT_NEAR (f.aux, e.aux, near (e.aux));
        // The tolerance is absolute up to a magnitude of 1 and relative above it, so samples close
        // to zero are not held to an impossibly small margin.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (f.probes[k], e.probes[k], 2.0e-6f * juce::jmax (1.0f, std::abs (e.probes[k]))) << "probe " << k;
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR (f.readouts[k], e.readouts[k], 2.0e-6f * juce::jmax (1.0f, std::abs (e.readouts[k]))) << "read-out " << k;
    }
}

} // namespace voiceCoreGoldenTest
