/*
 * Feeds small seed files, first intact and then damaged, to the plugin's readers and checks that
 * each call returns within a time limit. The tests build their seeds as memory blocks and hand
 * them to ReaderFuzz::run, which takes damaged copies from a Mutator, writes each input to one
 * file, times the reader callback and prints a summary. The fixture's processor lives for a whole
 * test, so an input meets whatever state the earlier inputs left. Some callbacks also render audio
 * through expectFiniteRender, which prepares the processor again afterwards. With an input count
 * of zero, SetUp skips the test before its body runs.
 */
#include "content/ContentFixtures.h"
#include "factory/FactoryPresetUpkeep.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/OscContentState.h"
#include "plugin/racks/FxRackState.h"
#include "plugin/settings/MidiMapState.h"
#include "support/ProcessorInternals.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/FxRackPresets.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetImport.h"
#include "presets/PresetManager.h"
#include "presets/VoiceControlPresets.h"
#include "presets/packs/PackExport.h"
#include "presets/packs/PackImport.h"
#include "sequencer/clip/ClipFiles.h"
#include "sequencer/clip/MidiClipImport.h"
#include "support/ProcessorRender.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace readerFuzzTest
{

/*  Our own fuzz driver: every reader the editor and the host call is fed deterministic
    mutations of small seed files made by our own writers. A reader must return, quickly,
    without crashing, and leave the processor rendering finite audio.

    The pass runs only when TAVRIN_FUZZ_INPUTS says how many inputs each reader gets: the
    CTest entry "tavrin_fuzz" (label fuzz) runs a short pass of a few hundred, and
    scripts/fuzz.sh a long one under the sanitizers. TAVRIN_FUZZ_SEED changes the inputs.
    The input being read is always on disk (TAVRIN_FUZZ_DIR, or the test's own folder), so
    a crash leaves it behind to become a regression fixture.
*/

namespace
{
    using Clock = std::chrono::steady_clock;

    // Unset, negative or non-numeric text all give 0, which SetUp takes as the signal to skip.
    int inputsPerReader()
    {
        const auto* text = std::getenv ("TAVRIN_FUZZ_INPUTS");
        return text != nullptr ? juce::jmax (0, juce::String (text).getIntValue()) : 0;
    }

    /** The time one input may take before it counts as a hang: 5 s, or TAVRIN_FUZZ_HANG_SECONDS
        (the sanitizer build runs the readers five to ten times slower). */
    double hangSeconds()
    {
        const auto* text = std::getenv ("TAVRIN_FUZZ_HANG_SECONDS");
        // Text that is not a number parses as 0, and zero or less falls back to the default: "30"
        // gives 30 s, "-1" gives 5 s.
        const auto seconds = text != nullptr ? juce::String (text).getDoubleValue() : 0.0;
        return seconds > 0.0 ? seconds : 5.0;
    }

    /** Where the input being read is written: TAVRIN_FUZZ_DIR when set (it outlives a
        crash there), else the test's own folder. */
    juce::File inputFolder (const juce::File& fallback)
    {
        const auto* text = std::getenv ("TAVRIN_FUZZ_DIR");
        // A variable that is set but empty counts as unset, so the fallback is used.
        const auto folder = text != nullptr && *text != 0 ? juce::File (juce::String (text)) : fallback;
        folder.createDirectory();
        return folder;
    }

    // The base seed for all readers; run mixes the reader's name into it. A fixed default keeps an
    // ordinary pass repeatable.
    juce::int64 fuzzSeed()
    {
        const auto* text = std::getenv ("TAVRIN_FUZZ_SEED");
        return text != nullptr ? juce::String (text).getLargeIntValue() : 102;
    }

    /** Mutations of the kinds that found faults before: bit flips, planted bytes and
        length-like 32-bit values, cuts, repeated and deleted blocks, random bytes. */
    class Mutator
    {
    public:
        explicit Mutator (juce::int64 seed) : random (seed) {}

        // Works on a copy, so the same seed can be mutated again. One to four edits are applied in
        // turn, each to the result of the one before, and the loop ends early once an edit has
        // left nothing to change.
        juce::MemoryBlock mutate (const juce::MemoryBlock& seed)
        {
            juce::MemoryBlock bytes (seed);
            for (int edits = 1 + random.nextInt (4); --edits >= 0 && bytes.getSize() > 0;)
                edit (bytes);
            return bytes;
        }

    private:
        juce::Random random;
        // Stops the growth of repeated blocks in edit. The size is tested before each copy is
        // appended, so a result can pass 8 MiB by the last copy and the tail behind it.
        static constexpr size_t maxBytes = 8 << 20;

        void edit (juce::MemoryBlock& bytes)
        {
            const auto size = bytes.getSize();
            // nextInt needs a range above zero, which mutate guarantees by not calling edit on an
            // empty block. The offset is therefore a valid index from 0 to size - 1.
            const auto at = (size_t) random.nextInt ((int) size);
            auto* data = static_cast<juce::uint8*> (bytes.getData());

            switch (random.nextInt (9))
            {
                case 0: data[at] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                case 1:
                {
                    // sizeof counts the elements because they are single chars, and it includes
                    // the zero byte in the middle, which a string length would stop at.
                    const char special[] = { '<', '>', '"', '\'', '/', '=', '&', ';', '!', '?', 0, '\xff', '\n', '[' };
                    data[at] = (juce::uint8) special[random.nextInt ((int) sizeof (special))];
                    break;
                }
                case 2:
                {
                    const juce::uint32 values[] = { 0u, 1u, 2u, 0x7fffffffu, 0xffffffffu, 0x80000000u, 0x7f800000u, 0x7fc00000u,
                                                    (juce::uint32) random.nextInt() };
                    auto value = values[random.nextInt ((int) std::size (values))];
                    // The loop below writes the low byte first, so swapping half of the time
                    // covers fields of both byte orders: 1 goes in as 01 00 00 00 or as 00 00 00
                    // 01.
                    if (random.nextBool())
                        value = juce::ByteOrder::swap (value);
                    // Near the end only the bytes that fit are written; with a size of 10 and an
                    // offset of 8, two of the four go in.
                    for (size_t i = 0; i < 4 && at + i < size; ++i)
                        data[at + i] = (juce::uint8) (value >> (8 * i));
                    break;
                }
                // Keeps the first at bytes, so an offset of 0 empties the block and ends the
                // edits.
                case 3: bytes.setSize (at, false); break;
                case 4:
                {
                    // A block repeated many times: deep nesting from a repeated start tag,
                    // thousands of entries or chunks from a repeated record.
                    const auto length = (size_t) juce::jmin ((int) (size - at), 1 + random.nextInt (64));
                    // A power of two from 1 to 32768, so that small and very large repeats are
                    // equally likely.
                    const auto times = (size_t) (1 << random.nextInt (16));
                    juce::MemoryBlock block (data + at, length);
                    juce::MemoryOutputStream out;
                    out.write (data, at);
                    for (size_t t = 0; t < times && out.getDataSize() < maxBytes; ++t)
                        out.write (block.getData(), length);
                    // The tail starts at the block itself, so the output holds one copy more than
                    // the loop wrote. ABCDE with offset 1, length 2 and 4 times becomes A, BC five
                    // times, then DE.
                    out.write (data + at, size - at);
                    // Here data stops being valid, as it points into the buffer being replaced;
                    // everything needed from it has been copied to out by now.
                    bytes = out.getMemoryBlock();
                    break;
                }
                case 5:
                {
                    const auto length = (size_t) juce::jmin ((int) (size - at), 1 + random.nextInt (256));
                    bytes.removeSection (at, length);
                    break;
                }
                case 6:
                {
                    juce::MemoryBlock noise ((size_t) (1 + random.nextInt (64)));
                    random.fillBitsRandomly (noise.getData(), noise.getSize());
                    bytes.insert (noise.getData(), noise.getSize(), at);
                    break;
                }
                case 7: data[at] = (juce::uint8) random.nextInt (256); break;
                default:
                {
                    // A float planted where audio or a rate may be: NaN, infinity, huge.
                    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                             -std::numeric_limits<float>::infinity(), 3.0e38f, 1.0e-40f };
                    const auto v = values[random.nextInt ((int) std::size (values))];
                    // The bound is tested on the unrounded offset, and rounding down to a multiple
                    // of 4 only moves the write further inside. Offset 10 writes bytes 8 to 11; an
                    // offset in the last three bytes changes nothing.
                    if (at + 4 <= size)
                        std::memcpy (data + (at & ~(size_t) 3), &v, 4);
                    break;
                }
            }
        }
    };

    // Totals of one run call; slowest is kept in seconds and printed in milliseconds.
    struct Stats
    {
        int inputs = 0;
        double seconds = 0.0, slowest = 0.0;
    };

    // The member order matters, as C++ builds members from top to bottom and destroys them in
    // reverse. The content root comes first, so it is in place while folder asks for the presets
    // root and while rig is built, and it outlasts both. The reference p needs rig to exist before
    // it.
    struct ReaderFuzz : ::testing::Test
    {
        ScopedContentRoot content { "fuzz", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
        juce::File folder = getPresetsRoot().getParentDirectory().getChildFile ("fuzz");
        ProcessorRender::Rig rig;
        TavrinAudioProcessor& p = rig.p;
        const int count = inputsPerReader();

        void SetUp() override
        {
            if (count == 0)
                GTEST_SKIP() << "set TAVRIN_FUZZ_INPUTS (the ctest entry tavrin_fuzz does)";
            folder.createDirectory();
            FactoryPresetUpkeep::of (PresetManager::of (p)).setFactoryWriter ({});
        }

        // Returns a path with nothing behind it; the caller writes the file. Leftovers are removed
        // first because a juce::FileOutputStream appends to a file that exists. The "seed-" prefix
        // keeps these apart from run's "input-" files, which share the folder by default.
        juce::File seedFile (const juce::String& name)
        {
            const auto file = folder.getChildFile ("seed-" + name);
            file.deleteRecursively();
            return file;
        }

        // The ASSERT macros return void, so a helper with a result has to use EXPECT. On a failed
        // read the test goes on with whatever the block holds, and the failure is recorded.
        static juce::MemoryBlock bytesOf (const juce::File& file)
        {
            juce::MemoryBlock block;
            EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
            EXPECT_GT (block.getSize(), 0u) << file.getFullPathName();
            return block;
        }

        /** The last block the processor renders is finite, and no block needed the output's
            last check. */
        void expectFiniteRender (const juce::String& reader, int input)
        {
            juce::AudioBuffer<float> block (2, ProcessorRender::blockSize);
            auto midi = ProcessorRender::noteOn (60);
            // The verdict comes from the guard's counter and not from the samples: it is read
            // before and after the two blocks and must not have moved. Comparing with the earlier
            // value keeps one bad input from failing the checks that follow it.
            const auto before = ProcessorInternals::outputGuard (p).silencedBlocks();
            for (int b = 0; b < 2; ++b)
            {
                p.processBlock (block, midi);
                // The note starts in the first block only; the second renders it sounding on,
                // without another note-on.
                midi.clear();
            }
            EXPECT_EQ (ProcessorInternals::outputGuard (p).silencedBlocks(), before) << reader << " input " << input << " made the voices non-finite";
            // Ends the note and sets up playback again, so that the next input does not start in
            // the middle of this render.
            p.releaseResources();
            p.prepareToPlay (ProcessorRender::rate, ProcessorRender::blockSize);
        }

        /** Feeds count mutations of the seeds through read, each written to a file with the
            extension given, and prints the rate. */
        void run (const juce::String& reader, const std::vector<juce::MemoryBlock>& seeds, const juce::String& extension,
                  const std::function<void (const juce::File&, int)>& read)
        {
            ASSERT_FALSE (seeds.empty());
            // With the name mixed in, each reader has its own random sequence, and adding or
            // reordering other readers does not shift it. The same base seed, name and seed bytes
            // give the same inputs again.
            Mutator mutator (fuzzSeed() ^ (juce::int64) reader.hashCode64());
            const auto input = inputFolder (folder).getChildFile ("input-" + reader + extension);
            Stats stats;

            // The seeds first, untouched: they must read.
            for (int i = 0; i < count; ++i)
            {
                // Seeds take turns. With two of them, inputs 0 and 1 are the plain seeds, input 2
                // is a mutation of the first and input 3 of the second. A count below the number
                // of seeds leaves the later ones unread.
                const auto& seed = seeds[(size_t) i % seeds.size()];
                const auto bytes = i < (int) seeds.size() ? seed : mutator.mutate (seed);
                input.replaceWithData (bytes.getData(), bytes.getSize());

                const auto start = Clock::now();
                // The time covers all that the callback does, including a render where it asks for
                // one.
                read (input, i);
                const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
                stats.seconds += seconds;
                stats.slowest = juce::jmax (stats.slowest, seconds);
                ++stats.inputs;
                // Compared after the callback has returned, so the limit reports a slow input but
                // does not interrupt it. The failure is not fatal and the loop goes on.
                EXPECT_LT (seconds, hangSeconds()) << reader << " input " << i << " hangs";
                // A fatal failure inside the callback only leaves the function it happened in, so
                // it has to be looked for here. Returning now also keeps the input file, which a
                // finished run deletes.
                if (::testing::Test::HasFatalFailure())
                    return;
            }

            input.deleteFile();
            std::cout << "[fuzz] " << reader << ": " << stats.inputs << " inputs in " << juce::String (stats.seconds, 2)
                      << " s, " << juce::String (stats.inputs / juce::jmax (1.0e-9, stats.seconds), 1) << " per second, slowest "
                      << juce::String (stats.slowest * 1000.0, 1) << " ms" << std::endl;
        }
    };

    juce::MemoryBlock chunkOf (TavrinAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock textBlock (const juce::String& text)
    {
        // The length excludes the terminating zero, so the file holds just the text.
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }
}

TEST_F (ReaderFuzz, HostStateChunks)
{
    const auto plain = chunkOf (p);
    // Moves the processor away from its initial state, so that the second seed is not simply the
    // first one again.
    p.apvts.getParameter ("mainVol")->setValueNotifyingHost (0.2f);
    p.arpSlotBank().selectSlot (3);
    const auto edited = chunkOf (p);

    run ("state", { plain, edited }, ".bin", [&] (const juce::File& file, int i) {
        const auto bytes = bytesOf (file);
        p.setStateInformation (bytes.getData(), (int) bytes.getSize());
        // Rendering costs far more than reading a small chunk, so one input in eight is rendered,
        // starting with the untouched first seed.
        if (i % 8 == 0)
            expectFiniteRender ("state", i);
    });
}

TEST_F (ReaderFuzz, PresetsAndPastedText)
{
    auto& manager = PresetManager::of (p);
    PresetInfo info;
    info.name = "Seed";
    info.author = "Fuzz";
    const auto seed = getUserPresetsFolder().getChildFile ("Seed.tavrin");
    ASSERT_TRUE (manager.saveCurrentAs (seed, info));

    run ("preset", { bytesOf (seed) }, ".tavrin", [&] (const juce::File& file, int i) {
        PresetEntry entry;
        std::unique_ptr<juce::XmlElement> state;
        // The same file is parsed both ways: here without asking for the state tree, below with
        // it. The order of the condition keeps the second parse running for each input, while only
        // every fourth input that parses is loaded.
        parsePresetFile (file, file.getParentDirectory(), entry, nullptr);
        if (parsePresetFile (file, file.getParentDirectory(), entry, &state) && i % 4 == 0)
            manager.loadPreset (file);
    });

    // The text is taken once, after the preset run above, so it comes from the manager as the last
    // of those loads left it.
    run ("pasted-text", { textBlock (manager.copyAsText()) }, ".txt", [&] (const juce::File& file, int) {
        manager.pasteFromText (file.loadFileAsString());
    });
}

TEST_F (ReaderFuzz, RackPresetsBanksAndClips)
{
    const auto rack = seedFile ("rack.tavrinfx");
    ASSERT_TRUE (writeFxRackPreset (p, 0, rack));
    run ("rack-preset", { bytesOf (rack) }, ".tavrinfx", [&] (const juce::File& file, int) {
        readFxRackPreset (p, 0, file);
    });

    const auto arp = seedFile ("arp.xml");
    // These writers return an error text, and an empty one means success.
    ASSERT_TRUE (ClipAdv::writeTreeFile (arp, p.arpSlotBank().saveBank()).isEmpty());
    run ("arp-bank", { bytesOf (arp) }, ".xml", [&] (const juce::File& file, int) {
        // The error is received but not judged: a damaged bank may rightly be refused, and what
        // counts is that the call returns. The other reader callbacks drop their results for the
        // same reason.
        [[maybe_unused]] const auto error = p.arpSlotBank().loadBankFile (file);
    });

    ClipAdv::Clip clip;
    clip.name = "Seed";
    clip.addNotes ({ { 0.0, 1.0, 60.0 }, { 1.0, 0.5, 64.0 }, { 2.0, 2.0, 67.0 } }, 0.8f);
    const auto clipFile = seedFile ("clip.xml");
    ASSERT_TRUE (ClipAdv::writeClipFile (clipFile, clip).isEmpty());
    ClipAdv::ClipArray clips;
    clips[0] = clip;
    const auto bankFile = seedFile ("bank.xml");
    ASSERT_TRUE (ClipAdv::writeClipBankFile (bankFile, clips).isEmpty());
    // Each input goes to both readers, so the clip reader also meets bank files and the bank
    // reader clip files.
    run ("clip-and-bank", { bytesOf (clipFile), bytesOf (bankFile) }, ".xml", [&] (const juce::File& file, int) {
        ClipAdv::Clip read;
        ClipAdv::readClipFile (file, read);
        [[maybe_unused]] const auto error = p.clipBank().loadClipBankFile (file);
    });

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    // Times are in ticks; at 480 ticks per quarter note, set below, the note lasts one quarter.
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::MemoryOutputStream midiBytes;
    midi.writeTo (midiBytes);
    run ("midi-file", { midiBytes.getMemoryBlock() }, ".mid", [&] (const juce::File& file, int) {
        ClipAdv::Clip read;
        MidiClipImport::readClipOrMidiFile (file, read);
    });
}

TEST_F (ReaderFuzz, TuningsVoiceControlsAndMidiMaps)
{
    // A Scala scale: a comment line, the description, the number of notes, then one pitch per
    // line. A value with a point is in cents and a fraction is a ratio, so the four pitches here
    // cover both notations and end on the octave.
    const auto scl = textBlock ("! seed.scl\nSeed\n 4\n!\n 100.0\n 5/4\n 3/2\n 2/1\n");
    run ("tuning-scl", { scl }, ".scl", [&] (const juce::File& file, int) { p.loadTuningFile (file); });

    juce::String tun ("[Tuning]\n");
    // One line for each of the 128 MIDI keys, 100 cents apart, so note 60 reads 6000.
    for (int k = 0; k < 128; ++k)
        tun << "note " << k << "=" << (k * 100) << "\n";
    run ("tuning-tun", { textBlock (tun) }, ".tun", [&] (const juce::File& file, int) { p.loadTuningFile (file); });

    const auto tvc = seedFile ("seed.tvc");
    ASSERT_TRUE (VoiceControlPresets::writeFile (VoiceControlPresets::makeFactory (1), tvc).isEmpty());
    run ("voice-control", { bytesOf (tvc) }, ".tvc", [&] (const juce::File& file, int) {
        VoiceCtl settings;
        VoiceControlPresets::readFile (file, settings);
    });

    const auto map = seedFile ("map.xml");
    ASSERT_TRUE (p.getMidiMapState().exportFile (map).isEmpty());
    run ("midi-map", { bytesOf (map) }, ".xml", [&] (const juce::File& file, int) { p.getMidiMapState().importFile (file); });
}

TEST_F (ReaderFuzz, AudioAsSampleWavetableImpulseAndSfz)
{
    const auto wav16 = seedFile ("tone16.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav16, { ContentFixtures::sine (4096, 220.0, 44100.0) }, 44100.0));
    const auto wav32 = seedFile ("tone32.wav");
    // Differs from the first seed in length, sample rate, number of channels and the format
    // argument, so the mutations start from two unlike headers.
    ASSERT_TRUE (ContentFixtures::writeWav (wav32, { ContentFixtures::sine (2048, 330.0, 48000.0), ContentFixtures::sine (2048, 331.0, 48000.0) }, 48000.0, 32));
    const std::vector<juce::MemoryBlock> seeds { bytesOf (wav16), bytesOf (wav32) };

    for (const auto type : { 1, 0 })
    {
        const auto name = juce::String (type == 1 ? "sample" : "wavetable");
        run (name, seeds, ".wav", [&] (const juce::File& file, int i) {
            // Stored before each load, so that the file is read under the type of this pass
            // whatever the previous input left behind.
            p.apvts.getRawParameterValue ("osc1Type")->store ((float) type);
            p.oscillatorContent().loadOscillatorFile (0, file);
            if (i % 4 == 0)
                expectFiniteRender (name, i);
        });
    }

    run ("impulse-response", seeds, ".wav", [&] (const juce::File& file, int) { p.fxRackState().loadConvolutionFile (0, 0, file); });

    const auto kit = folder.getChildFile ("kit");
    kit.createDirectory();
    wav16.copyFileTo (kit.getChildFile ("a.wav"));
    run ("sfz", { textBlock ("<group> lokey=0 hikey=127\n<region> sample=a.wav pitch_keycenter=60\n<region> sample=missing.wav key=61\n") },
         ".sfz", [&] (const juce::File& file, int) {
             // The region names its sample relative to the .sfz file, so the input is copied next
             // to a.wav before loading. Nothing creates missing.wav, which lets the plain seed
             // cover an absent sample too.
             const auto sfz = kit.getChildFile ("in.sfz");
             file.copyFileTo (sfz);
             p.oscillatorContent().loadOscillatorFile (0, sfz);
         });
}

TEST_F (ReaderFuzz, PacksAndPresetArchives)
{
    const auto source = folder.getChildFile ("pack-source");
    source.createDirectory();
    PresetInfo info;
    info.name = "A";
    ASSERT_TRUE (PresetManager::of (p).saveCurrentAs (source.getChildFile ("A.tavrin"), info));
    source.getChildFile ("Sub").createDirectory();
    // A copy one folder down, so that the pack and the zip both hold a nested path besides a
    // top-level one.
    ASSERT_TRUE (source.getChildFile ("A.tavrin").copyFileTo (source.getChildFile ("Sub/B.tavrin")));
    const auto packFile = seedFile ("seed.TavrinPack");
    PresetPacks::PackInfo packInfo;
    packInfo.name = "Fuzz";
    ASSERT_TRUE (PresetPacks::exportPack (source, packFile, packInfo).ok);

    run ("pack", { bytesOf (packFile) }, ".TavrinPack", [&] (const juce::File& file, int) {
        PresetPacks::importPack (file, { (juce::int64) 64 << 20, 4096 });
    });

    const auto zipFile = seedFile ("presets.zip");
    {
        juce::ZipFile::Builder builder;
        builder.addFile (source.getChildFile ("A.tavrin"), 9, "A.tavrin");
        builder.addFile (source.getChildFile ("Sub/B.tavrin"), 9, "Sub/B.tavrin");
        // The stream lives in this inner scope so that it is flushed and closed before bytesOf
        // reads the archive.
        juce::FileOutputStream out (zipFile);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    run ("preset-zip", { bytesOf (zipFile) }, ".zip", [&] (const juce::File& file, int) {
        const PresetImport::Limits limits { (juce::int64) 1 << 20, (juce::int64) 16 << 20, 4096 };
        // Planning and carrying out are separate steps and get the same limits; 1 << 20 is
        // 1,048,576 and 16 << 20 is 16,777,216.
        PresetImport::carryOut (PresetImport::planArchiveOrFolder (file, limits), limits);
    });
}

} // namespace readerFuzzTest
