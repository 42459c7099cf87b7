/*
 * Gives the processor's loaders input that is malformed on purpose and checks what comes back: a
 * refusal or, for broken samples, a load with those values zeroed. Small helpers write the input
 * into a scratch folder. Refusal shows as false or as a non-empty message, depending on the
 * loader, and some tests also bound the time it takes. Where sound is rendered, the output guard's
 * count of silenced blocks tells whether bad values were gone before the voices or were caught at
 * the output. The last test measures how deep the processor's own state goes.
 */
#include "content/AudioFileReader.h"
#include "plugin/OscSources.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/OscContentState.h"
#include "plugin/racks/FxRackState.h"
#include "support/ProcessorInternals.h"
#include "engine/tables/SampleData.h"
#include "platform/XmlDepth.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/FxRackPresets.h"
#include "presets/PresetFile.h"
#include "sequencer/clip/ClipFiles.h"
#include "support/ProcessorRender.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>

namespace hostileInputTest
{

// Hostile files and state chunks through the processor's readers: deep documents, special
// files, absurd audio headers and non-finite audio.

namespace
{
    using ProcessorRender::noteOn;
    using Rig = ProcessorRender::Rig;
    using Clock = std::chrono::steady_clock;

    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // Returns a path with nothing at it. Whatever an earlier run left there is deleted first,
    // because mkfifo and symlink fail when the path exists. Asking twice for one name therefore
    // removes the first file.
    juce::File scratch (const juce::String& name)
    {
        const auto folder = TestFolders::root().getChildFile ("Hostile");
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        file.deleteRecursively();
        return file;
    }

    // Opens the root and then `levels` nested elements and closes none: "R" with 2 levels gives
    // "<R><a><a>". A parser that recurses per element would go that many calls deep before it
    // could notice the missing end tags.
    juce::String deepDocument (const juce::String& root, int levels = 100000)
    {
        return "<" + root + ">" + juce::String::repeatedString ("<a>", levels);
    }

    /** A mono 32-bit float WAV at 48 kHz, written byte by byte so that NaN and infinity
        reach the file exactly. */
    juce::File floatWav (const juce::String& name, const std::vector<float>& samples, int channelsInHeader = 1)
    {
        juce::MemoryOutputStream out;
        // The sizes follow the samples really written, not channelsInHeader, so the header can
        // claim far more channels than there is data for.
        const auto dataBytes = (int) samples.size() * 4;
        out.write ("RIFF", 4);
        // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and
        // 8 of data chunk header make 36, plus the samples.
        out.writeInt (36 + dataBytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        // Format tag 3 is IEEE float, which is what lets NaN and infinity be stored as samples.
        out.writeShort (3);
        out.writeShort ((short) channelsInHeader);
        out.writeInt (48000);
        out.writeInt ((int) (juce::uint32) (48000u * 4u * (juce::uint32) channelsInHeader)); // wraps as the 32-bit field does
        // With 11471 channels a frame is 45884 bytes, too large for a signed short but not for the
        // unsigned 16-bit field. The cast keeps the bits, so a reader sees 45884 again.
        out.writeShort ((short) (4 * channelsInHeader));
        out.writeShort (32);
        out.write ("data", 4);
        out.writeInt (dataBytes);
        for (auto v : samples)
            out.writeFloat (v);

        const auto file = scratch (name);
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    /** A second of a 440 Hz sine with NaN, infinity and a huge value planted in it. */
    std::vector<float> damagedSine (std::vector<size_t>& planted)
    {
        std::vector<float> samples (48000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) i / 48000.0);
        // Index 1 stays clear of these, because the reader test compares that sample with the
        // plain sine.
        planted = { 100, 5000, 20000, 47000 };
        samples[planted[0]] = notANumber;
        samples[planted[1]] = inf;
        samples[planted[2]] = -inf;
        // Still a finite float, as the largest is about 3.4e38, so a check with isfinite alone
        // would let it pass.
        samples[planted[3]] = 3.0e38f;
        return samples;
    }

    bool allFinite (const std::vector<float>& samples)
    {
        return std::all_of (samples.begin(), samples.end(), [] (float v) { return std::isfinite (v); });
    }

    // Returns the saved state as XML text, so that two states can be compared with ==. It is empty
    // when the chunk cannot be read back as XML.
    juce::String stateText (TavrinAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? xml->toString() : juce::String();
    }
}

TEST (HostileInput, DeepDocumentsAreRefusedByEveryReaderWithoutCrashing)
{
    Rig rig;
    // Moves a parameter before the snapshot, so that the comparisons below are made against a
    // patch somebody has edited.
    rig.p.apvts.getParameter ("mainVol")->setValueNotifyingHost (0.3f);
    const auto before = stateText (rig.p);

    // A state chunk.
    {
        const auto text = deepDocument ("PARAMS").toStdString();
        // Uses the framing that getXmlFromBinary expects, a marker and a byte count before the
        // text, so that the depth of the text is what is wrong with the chunk and not its
        // wrapping.
        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x21324356);
        chunk.writeInt ((int) text.size() + 1);
        chunk.write (text.data(), text.size() + 1);
        rig.p.setStateInformation (chunk.getData(), (int) chunk.getDataSize());
        EXPECT_EQ (stateText (rig.p), before) << "a refused chunk leaves the patch as it was";
    }

    // A preset, with the stray quote that once hid the depth from the check.
    {
        const auto file = scratch ("Deep.tavrin");
        // The lone double quote after the name has no partner, since the nested tags use single
        // quotes. A scan that skips quoted text would take all 100000 tags for part of a string
        // and count no depth.
        file.replaceWithText ("<TavrinPreset name=\"x\" \"><PARAMS>" + juce::String::repeatedString ("<a b='1'>", 100000) + "'");
        PresetEntry entry;
        std::unique_ptr<juce::XmlElement> state;
        EXPECT_FALSE (parsePresetFile (file, file.getParentDirectory(), entry, &state));
    }

    // A rack preset, an arpeggiator bank, a clip and a clip bank.
    {
        const auto rack = scratch ("Deep.tavrinfx");
        rack.replaceWithText (deepDocument ("TavrinFxRack"));
        EXPECT_FALSE (readFxRackPreset (rig.p, 0, rack));

        const auto arp = scratch ("Deep.tavrinarp");
        arp.replaceWithText (deepDocument ("ArpBank"));
        EXPECT_TRUE (rig.p.arpSlotBank().loadBankFile (arp).startsWith ("The file is damaged"));

        // The clip readers get the same ArpBank document. They must report damage whatever root
        // element they look for.
        ClipAdv::Clip clip;
        EXPECT_TRUE (ClipAdv::readClipFile (arp, clip).startsWith ("The file is damaged"));
        juce::ValueTree bank;
        EXPECT_TRUE (ClipAdv::readClipBankFile (arp, bank).startsWith ("The file is damaged"));
    }

    // Compared again because the rack and bank loaders above worked on the live processor.
    EXPECT_EQ (stateText (rig.p), before);
}

TEST (HostileInput, NonFiniteAudioLoadsAsSilenceAndSaysSo)
{
    std::vector<size_t> planted;
    const auto file = floatWav ("damaged.wav", damagedSine (planted));

    // The shared reader: the planted values read as 0, everything else as written.
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::vector<float> samples;
        double rate = 0.0;
        // Starts at a value no count can have, so that a reader that leaves it alone is noticed.
        int damaged = -1;
        ASSERT_TRUE (AudioFileReader::read (formats, file, samples, rate, 10.0, nullptr, &damaged));
        // The NaN, both infinities and 3.0e38 each count as one.
        EXPECT_EQ (damaged, 4);
        ASSERT_EQ (samples.size(), 48000u);
        for (auto at : planted)
            EXPECT_EQ (samples[at], 0.0f) << at;
        // An undamaged sample keeps its value, here about 0.0288.
        EXPECT_NEAR (samples[1], 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f / 48000.0f), 1.0e-6f);
    }

    // As a sample and as a wavetable: loaded, with a note, and the voices stay finite.
    for (const auto type : { 1, 0 })
    {
        Rig rig;
        rig.set ("osc1Type", (float) type);
        const auto message = rig.p.oscillatorContent().loadOscillatorFile (0, file);
        // The text is a note and not an error here: the file is loaded all the same, as the render
        // below shows.
        EXPECT_TRUE (message.contains ("4 sample values")) << message;
        EXPECT_TRUE (message.contains ("silence")) << message;

        const auto out = rig.render (48000, noteOn (60));
        EXPECT_TRUE (allFinite (out));
        EXPECT_GT (std::abs (*std::max_element (out.begin(), out.end())), 0.001f) << "it still plays";
        // Without this, finite output could also come from the guard muting blocks. Zero means
        // that no bad value got as far as the output.
        EXPECT_EQ (ProcessorInternals::outputGuard (rig.p).silencedBlocks(), 0u);
    }
}

TEST (HostileInput, AVoiceForcedToNaNNeverReachesTheOutput)
{
    Rig rig;
    // Builds the sample in memory, because the file reader would turn each NaN into 0 and the
    // voice would have nothing bad to play.
    SampleData::Ptr poison (new SampleData());
    poison->sampleRate = 48000.0;
    poison->left.assign (48000, notANumber);
    poison->prepare (false);

    OscSources sources;
    sources.sample = poison;
    rig.p.oscillatorContent().setOscSources (0, sources);
    rig.set ("osc1Type", 1.0f);

    const auto out = rig.render (ProcessorRender::blockSize * 8, noteOn (60));
    EXPECT_TRUE (allFinite (out));
    // Shows that the guard had work to do. Finite output alone could also mean that the voice did
    // not play the sample.
    EXPECT_GT (ProcessorInternals::outputGuard (rig.p).silencedBlocks(), 0u);
}

TEST (HostileInput, SpecialFilesAreRefusedAtOnce)
{
    Rig rig;
    const auto fifo = scratch ("pipe.scl");
    // Opening a pipe for reading blocks until somebody opens it for writing, which nobody does
    // here. A loader that opens it without looking at the file type would hang.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto started = Clock::now();
    EXPECT_TRUE (rig.p.loadTuningFile (fifo).isNotEmpty());
    EXPECT_LT (Clock::now() - started, std::chrono::milliseconds (100));

    const auto zero = scratch ("zero.wav");
    // A link with an ordinary name to a device that has no end, so that reading up to the end of
    // the file would never finish.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    // Both go to every loader, whatever their extensions say. The limit of 500 ms covers the four
    // calls together.
    for (const auto& file : { fifo, zero })
    {
        const auto start = Clock::now();
        EXPECT_TRUE (rig.p.oscillatorContent().loadOscillatorFile (0, file).isNotEmpty()) << file.getFileName();
        EXPECT_FALSE (rig.p.fxRackState().loadConvolutionFile (0, 0, file)) << file.getFileName();
        EXPECT_TRUE (rig.p.arpSlotBank().loadBankFile (file).isNotEmpty()) << file.getFileName();
        EXPECT_FALSE (readFxRackPreset (rig.p, 0, file)) << file.getFileName();
        EXPECT_LT (Clock::now() - start, std::chrono::milliseconds (500)) << file.getFileName();
    }
}

TEST (HostileInput, AudioHeadersWithAbsurdChannelCountsAreRefusedBeforeReading)
{
    Rig rig;
    // 4096 floats are 16384 bytes, less than a single frame of 7076 channels, which takes 28304.
    std::vector<float> samples (4096, 0.1f);
    for (const auto channels : { 7076, 11471 })
    {
        const auto file = floatWav ("wide" + juce::String (channels) + ".wav", samples, channels);
        const auto started = Clock::now();
        EXPECT_FALSE (rig.p.fxRackState().loadConvolutionFile (0, 0, file));
        EXPECT_TRUE (rig.p.oscillatorContent().loadOscillatorFile (0, file).isNotEmpty());
        EXPECT_LT (Clock::now() - started, std::chrono::milliseconds (500));
    }

    // The same data with a sane header loads.
    EXPECT_TRUE (rig.p.fxRackState().loadConvolutionFile (0, 0, floatWav ("ir.wav", samples)));
}

TEST (HostileInput, TheDeepestDocumentWeWriteStaysWellBelowTheDepthLimit)
{
    // A patch with every nested part in use: clips with notes, the arpeggiator bank, a
    // wavetable document, rack presets; then wrapped as a preset.
    Rig rig;
    ClipAdv::Clip clip;
    clip.addNotes ({ { 0.0, 1.0, 60.0 }, { 1.0, 1.0, 64.0 } }, 0.7f);
    ClipAdv::ClipArray clips;
    // Gives every slot of the bank the clip with notes, so that the note level is present
    // throughout.
    clips.fill (clip);
    const auto bankFile = scratch ("bank.xml");
    ASSERT_TRUE (ClipAdv::writeClipBankFile (bankFile, clips).isEmpty());
    ASSERT_TRUE (rig.p.clipBank().loadClipBankFile (bankFile).isEmpty());

    juce::MemoryBlock chunk;
    rig.p.getStateInformation (chunk);
    const auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (state, nullptr);

    const auto verdict = XmlDepth::check (state->toString());
    ASSERT_TRUE (verdict.accepted);
    // A preset wraps the state in one more element, which adds one level.
    const auto presetDepth = verdict.deepest + 1;
    // Asks for 16 spare levels: a preset 9 levels deep would need a limit of at least 25. New
    // nesting in the state uses up this margin.
    EXPECT_LE (presetDepth + 16, XmlDepth::maxDepth) << "deepest written: " << presetDepth;
    std::cout << "[depth] deepest document written: " << presetDepth << " levels" << std::endl;
}

} // namespace hostileInputTest
