/*
 * Drives whole processors the way a host does: construct, prepare, pass blocks with MIDI, save and
 * restore state, destroy. Beyond the reported properties, the tests pin down who owns what and on
 * which thread work happens: factory tables are shared between instances and built by the time
 * prepare returns, replaced samples wait in a pool until the timer releases them, and blocks
 * render without allocating. Several tests run two processors side by side and compare their
 * audio. The state tests follow a saved chunk into another instance and watch the preset library's
 * counters and edit flag.
 */
#include "platform/ProcessMemory.h"
#include "plugin/TavrinSynth.h"
#include "plugin/content/CurveState.h"
#include "plugin/content/OscContentState.h"
#include "plugin/settings/MidiMapState.h"
#include "support/ProcessorInternals.h"
#include "engine/tables/BuiltinTables.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/SettingsAccess.h"
#include "plugin/content/OscContentStateAccess.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "support/AllocationCounter.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tavrinAudioProcessorTest
{

namespace
{
    // Notes 60, 64 and 67 start together at the given sample offset, which has to lie inside the
    // block the buffer is passed with.
    juce::MidiBuffer chordAt (int position)
    {
        juce::MidiBuffer midi;
        for (auto note : { 60, 64, 67 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position);
        return midi;
    }
}

TEST (TavrinAudioProcessor, ReportsWhatAHostExpects)
{
    TavrinAudioProcessor p;

    EXPECT_EQ (p.getName(), "Tavrin");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 10.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), juce::String ("Init"));
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    // The bus is dereferenced on the next line, so a wrong count has to end the test here.
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (TavrinAudioProcessor, AcceptsMonoAndStereoOutputOnly)
{
    TavrinAudioProcessor p;

    struct Case { juce::AudioChannelSet set; bool supported; };
    const Case cases[] = {
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::quadraphonic(), false },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::disabled(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.set);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.supported) << c.set.getDescription();
    }

    // This layout has an empty bus list, unlike the disabled case above, which has one bus without
    // channels. The check must cope with there being no first bus to look at.
    EXPECT_FALSE (p.isBusesLayoutSupported ({})) << "no output bus at all";
}

TEST (TavrinAudioProcessor, StartsWithItsVoicesAndEmptyMaps)
{
    TavrinAudioProcessor p;

    EXPECT_EQ (p.getSynth().getNumVoices(), 64);
    EXPECT_EQ (p.getSynth().getNumSounds(), 1);
    // A target of -1 means that the controller is not mapped; all 128 controller numbers have to
    // start that way.
    for (int cc = 0; cc < 128; ++cc)
        EXPECT_EQ (p.getMidiMapState().getControllerTarget (cc), -1);
    EXPECT_EQ (MidiMapStateAccess::learnTarget (p.getMidiMapState()).load(), -1);
    EXPECT_TRUE ((bool) p.apvts.state.getProperty ("lfoRateV2"));
    EXPECT_EQ (p.apvts.state.getType().toString(), "PARAMS");

    for (int osc = 0; osc < 3; ++osc)
    {
        const auto& s = OscContentStateAccess::pendingSources (p.oscillatorContent(), osc);
        EXPECT_TRUE (s.sample == nullptr && s.multi == nullptr && s.userTable == nullptr);
    }

    EXPECT_EQ (p.curveState().getRemapTable (0), nullptr) << "an identity remap curve publishes no table";
    // Indices outside the range are accepted: -5 has to answer like 0, and 7 like 2.
    EXPECT_EQ (p.curveState().getRemapTable (-5), p.curveState().getRemapTable (0));
    EXPECT_EQ (p.curveState().getRemapTable (7), p.curveState().getRemapTable (2));
}

TEST (TavrinAudioProcessor, CreatesThePresetManagerOnFirstRequestOnly)
{
    // Ratings live beside the presets; the later entry for one file wins.
    const auto root = getPresetsRoot();
    root.createDirectory();
    // The file has to be in place before the library is first requested below. Its three entries
    // cover a repeated file (2, then 5, gives 5) and a star count that is no number, which reads
    // as 0, the same as a file with no entry.
    root.getChildFile ("ratings.xml").replaceWithText (
        "<Ratings><R file=\"a.tavrin\" stars=\"2\"/><R file=\"b.tavrin\" stars=\"x\"/>"
        "<R file=\"a.tavrin\" stars=\"5\"/></Ratings>");

    TavrinAudioProcessor p;
    // Constructing a processor must not create the library as a side effect.
    EXPECT_FALSE (p.hasPresetLibrary());

    auto& first = PresetManager::of (p);
    EXPECT_EQ (&first, &PresetManager::of (p));
    EXPECT_EQ (first.getRating ("a.tavrin"), 5);
    EXPECT_EQ (first.getRating ("b.tavrin"), 0);
    EXPECT_EQ (first.getRating ("missing.tavrin"), 0);

    // The ratings go away again so that a library created later from the same root does not load
    // them.
    root.getChildFile ("ratings.xml").deleteFile();
}

TEST (TavrinAudioProcessor, SharesTheBuiltinTablesBetweenLiveProcessors)
{
    // Heap objects let the test destroy the first processor while the second lives on.
    auto a = std::make_unique<TavrinAudioProcessor>();
    auto b = std::make_unique<TavrinAudioProcessor>();
    ASSERT_NE (ProcessorInternals::builtinTables (*a), nullptr);
    EXPECT_EQ (ProcessorInternals::builtinTables (*a), ProcessorInternals::builtinTables (*b));
    // The engine state holds a plain pointer to the set the processor shares ownership of, so it
    // is valid only while the processor keeps its share.
    EXPECT_EQ (ProcessorInternals::engineState (*a).builtinTables, ProcessorInternals::builtinTables (*a).get());
    a.reset();
    EXPECT_NE (ProcessorInternals::builtinTables (*b), nullptr) << "the second processor still holds the tables";
}

TEST (TavrinAudioProcessor, AFurtherInstanceBuildsNoTables)
{
    // The first instance builds what its patch plays; the set outlives it.
    {
        TavrinAudioProcessor first;
        first.prepareToPlay (48000.0, 512);
        EXPECT_TRUE (first.getBuiltinTables().isBuilt (0));
    }

    // Read after the first instance is gone and before the second exists, so tables that had been
    // freed with the first and built anew would raise the count.
    const auto built = BuiltinTables::buildCount();
    TavrinAudioProcessor second;
    second.prepareToPlay (48000.0, 512);
    TavrinAudioProcessor third;
    third.prepareToPlay (48000.0, 512);
    EXPECT_EQ (BuiltinTables::buildCount(), built) << "made one after the other, the later instances build nothing";
    EXPECT_EQ (ProcessorInternals::builtinTables (second), ProcessorInternals::builtinTables (third));
}

TEST (TavrinAudioProcessor, ATableChosenAfterPrepareSoundsFromTheBlockItIsChosenAt)
{
    // Prepare builds every factory table, so a choice the host makes while a chord is held
    // plays from its block: automated from the audio thread, set on the message thread (a
    // menu, a preset) or from a host thread of its own. The block builds nothing, and plays
    // the new table where a twin that kept the first table plays that one.
    constexpr int analogSquare = 21;
    enum class Way { audioThread, messageThread, hostThread };
    for (const auto way : { Way::audioThread, Way::messageThread, Way::hostThread })
    {
        TavrinAudioProcessor p, kept;
        for (auto* q : { &p, &kept })
        {
            // Both processors get the same seed, so that random differences between them do not
            // pass for the effect of the chosen table.
            q->setRandomSeed (7);
            q->prepareToPlay (48000.0, 512);
        }
        const auto& tables = *ProcessorInternals::builtinTables (p);
        for (int index = 0; index < tables.size(); ++index)
            ASSERT_TRUE (tables.isBuilt (index)) << "table " << index;

        juce::AudioBuffer<float> chosen (2, 512), first (2, 512);
        for (auto* q : { &p, &kept })
        {
            auto midi = chordAt (0);
            q->processBlock (q == &p ? chosen : first, midi);
        }

        // The choice falls between two blocks, with the chord already held. The audio thread case
        // stores the plain index 21 directly in the parameter's atomic, which notifies no
        // listener; the other two set the normalised value and do notify. The host thread is
        // joined at once, so in all three cases the choice is complete before the next block.
        auto* choice = p.apvts.getParameter ("osc1Table");
        const auto value = choice->convertTo0to1 ((float) analogSquare);
        switch (way)
        {
            case Way::audioThread:   p.apvts.getRawParameterValue ("osc1Table")->store ((float) analogSquare); break;
            case Way::messageThread: choice->setValueNotifyingHost (value); break;
            case Way::hostThread:    std::thread ([&] { choice->setValueNotifyingHost (value); }).join(); break;
        }

        // Taken after the choice, so the comparison covers the two blocks alone.
        const auto before = BuiltinTables::buildCount();
        for (auto* q : { &p, &kept })
        {
            juce::MidiBuffer none;
            q->processBlock (q == &p ? chosen : first, none);
        }
        EXPECT_EQ (BuiltinTables::buildCount(), before);

        const auto name = "way " + std::to_string ((int) way);
        EXPECT_GT (chosen.getMagnitude (0, 512), 0.05f) << name;
        // Largest gap between the twins on the left channel. Level alone would not do, because the
        // old table is audible as well.
        float difference = 0.0f;
        for (int i = 0; i < 512; ++i)
            difference = juce::jmax (difference, std::abs (chosen.getSample (0, i) - first.getSample (0, i)));
        EXPECT_GT (difference, 0.05f) << name << ": the block plays the chosen table";
    }
}

TEST (TavrinAudioProcessor, ReplacedContentIsFreedByTheTimerNotTheAudioThread)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    // Three samples, each replaced at a different moment: the first after the audio thread has
    // taken it, the second before any block has seen it, the third not at all.
    juce::ReferenceCountedObjectPtr<SampleData> first (new SampleData()), second (new SampleData()), third (new SampleData());

    OscSources s;
    s.sample = first;
    p.oscillatorContent().setOscSources (0, s);
    p.processBlock (buffer, midi);  // the audio thread takes the first sample
    s.sample = second;
    p.oscillatorContent().setOscSources (0, s);
    s.sample = third;
    p.oscillatorContent().setOscSources (0, s);         // replaced twice within one tick

    // Plain pointers, so that looking at the samples later adds no reference. They may be
    // dereferenced only as long as the pool holds the objects.
    auto* firstRaw = first.get();
    auto* secondRaw = second.get();
    // The test gives up its own references to the first two samples, which leaves the count below
    // to the processor's side. The third keeps one, to be compared at the end.
    first = nullptr;
    second = nullptr;
    s = OscSources();

    // The audio thread lets go of the first sample here; the pool keeps it alive.
    p.processBlock (buffer, midi);
    EXPECT_TRUE (OscContentStateAccess::keepAlivePool (p.oscillatorContent()).contains (firstRaw));
    EXPECT_TRUE (OscContentStateAccess::keepAlivePool (p.oscillatorContent()).contains (secondRaw));
    // One reference is left, the pool's. Without it the audio thread's release in the block above
    // would have been the last one and would have freed the sample there.
    EXPECT_EQ (firstRaw->getReferenceCount(), 1);

    // From here on the first two pointers serve as addresses to search for and are not
    // dereferenced.
    p.timerCallback();
    EXPECT_FALSE (OscContentStateAccess::keepAlivePool (p.oscillatorContent()).contains (firstRaw));
    EXPECT_FALSE (OscContentStateAccess::keepAlivePool (p.oscillatorContent()).contains (secondRaw));
    EXPECT_TRUE (OscContentStateAccess::keepAlivePool (p.oscillatorContent()).contains (third.get())) << "content in use stays";
    EXPECT_EQ (OscContentStateAccess::activeSources (p.oscillatorContent(), 0).sample, third);
}

TEST (TavrinAudioProcessor, SharedContentSitsInThePoolOnce)
{
    TavrinAudioProcessor p;
    OscSources s;
    s.sample = new SampleData();
    p.oscillatorContent().setOscSources (0, s);
    // The same object arrives a second time through another oscillator, and the pool must
    // recognise it instead of adding a second entry.
    p.oscillatorContent().setOscSources (1, s);
    EXPECT_EQ (OscContentStateAccess::keepAlivePool (p.oscillatorContent()).size(), 1);
}

TEST (TavrinAudioProcessor, BlocksUpToThePreparedSizeDoNotAllocate)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 512);

    // The sizes cover a single sample, an odd length just below the limit and the full prepared
    // length. One processor runs them all, so the later sizes start with voices already sounding.
    for (const auto blockSize : { 1, 32, 64, 511, 512 })
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        auto midi = chordAt (0);
        // Space is reserved up front, so that events added to this buffer during the block do not
        // make it grow while allocations are counted.
        midi.ensureSize (8192);

        const AllocationCounter counter;
        for (int i = 0; i < 20; ++i)
            p.processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u) << "block size " << blockSize;
    }
}

TEST (TavrinAudioProcessor, BlocksLongerThanPreparedRunInPiecesWithoutAllocating)
{
    // Prepared for 128, handed 512 at once: the same sound as four blocks of 128, with the
    // chord landing in the third piece, and no allocation for the longer block.
    constexpr int prepared = 128, longBlock = 4 * prepared;
    TavrinAudioProcessor pieces, whole;
    pieces.prepareToPlay (48000.0, prepared);
    whole.prepareToPlay (48000.0, prepared);

    juce::AudioBuffer<float> expected (2, longBlock), actual (2, longBlock);
    for (int block = 0; block < 3; ++block)
    {
        for (int start = 0; start < longBlock; start += prepared)
        {
            // The piece refers to the memory of the expected buffer from sample start onwards, so
            // the four calls at 0, 128, 256 and 384 fill it in place without copying.
            juce::AudioBuffer<float> piece (expected.getArrayOfWritePointers(), 2, start, prepared);
            auto midi = block == 0 && start == 2 * prepared ? chordAt (17) : juce::MidiBuffer();
            pieces.processBlock (piece, midi);
        }

        // The same moment in both renderings: offset 17 in the piece that starts at 256 is sample
        // 273 of the long block.
        auto midi = block == 0 ? chordAt (2 * prepared + 17) : juce::MidiBuffer();
        midi.ensureSize (8192);
        size_t allocations = 0;
        {
            // The inner scope ends the counting before the assertions, which may allocate on their
            // own account.
            const AllocationCounter counter;
            whole.processBlock (actual, midi);
            allocations = counter.count();
        }
        EXPECT_EQ (allocations, 0u) << "block " << block;

        // The comparison is exact, without a tolerance, and goes on for two blocks after the
        // chord, so state carried from one block to the next has to match too.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < longBlock; ++i)
                ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "block " << block << " channel " << ch << " sample " << i;
    }
    EXPECT_GT (actual.getMagnitude (0, longBlock), 0.0f) << "the chord sounds";
}

TEST (TavrinAudioProcessor, RendersFiniteAudioInMonoAndStereo)
{
    for (const auto channels : { 1, 2 })
    {
        TavrinAudioProcessor p;
        p.prepareToPlay (44100.0, 128);
        juce::AudioBuffer<float> buffer (channels, 128);

        for (int block = 0; block < 100; ++block)
        {
            auto midi = block == 0 ? chordAt (10) : juce::MidiBuffer();
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
        // The counter goes up by one for each call here: 100 blocks of the prepared length give
        // 100.
        EXPECT_EQ (ProcessorInternals::engineState (p).blockCounter, 100);
    }
}

TEST (TavrinAudioProcessor, TenProcessorsInARowBuildAndTearDownCleanly)
{
    // Each processor holds a sample and plays a chord; once it is gone nothing of it may be
    // left: the sample is back to the one reference held here, and the process does not
    // keep growing by what an instance costs.
    const juce::ReferenceCountedObjectPtr<SampleData> sample (new SampleData());
    juce::int64 firstResident = 0;

    for (int i = 0; i < 10; ++i)
    {
        {
            auto p = std::make_unique<TavrinAudioProcessor>();
            OscSources s;
            s.sample = sample;
            p->oscillatorContent().setOscSources (0, s);
            p->prepareToPlay (48000.0, 64);
            juce::AudioBuffer<float> buffer (2, 64);
            auto midi = chordAt (0);
            for (int block = 0; block < 4; ++block)
            {
                p->processBlock (buffer, midi);
                // The chord belongs to the first block only; the other three play on without new
                // events.
                midi.clear();
            }
            EXPECT_GT (sample->getReferenceCount(), 1);
        }
        EXPECT_EQ (sample->getReferenceCount(), 1) << "processor " << i << " left its content alive";

        // The baseline is read once the first processor is gone, so memory that is set up once and
        // kept does not count as growth.
        if (i == 0)
            firstResident = ProcessMemory::residentBytes();
    }

    // A reading of zero gives nothing to compare with, and the check is skipped.
    if (firstResident > 0)
    {
        // The limit is 64 shifted by 20 bits, 67108864 bytes. Spread over the nine processors
        // after the baseline, that allows about 7 MiB each.
        EXPECT_LT (ProcessMemory::residentBytes() - firstResident, (juce::int64) 64 << 20) << "ten processors in a row keep growing the process";
    }
}

TEST (TavrinAudioProcessor, ProcessorBuiltOnAWorkerThreadWorks)
{
    std::unique_ptr<TavrinAudioProcessor> p;
    std::thread worker ([&p] { p = std::make_unique<TavrinAudioProcessor>(); });
    // Joining makes the pointer written by the worker visible here. The processor is then used and
    // destroyed on this thread, not on the one that built it.
    worker.join();

    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getSynth().getNumVoices(), 64);
    p.reset();
}

TEST (TavrinAudioProcessor, StateChunkRoundTrips)
{
    TavrinAudioProcessor a;
    a.apvts.state.setProperty ("presetName", "Round Trip", nullptr);
    juce::MemoryBlock chunk;
    a.getStateInformation (chunk);
    ASSERT_GT (chunk.getSize(), 8u);

    TavrinAudioProcessor b;
    b.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (b.apvts.state.getProperty ("presetName").toString(), "Round Trip");

    // A truncated or foreign chunk leaves the patch alone.
    b.setStateInformation (chunk.getData(), 5);
    const char junk[] = "not a state";
    b.setStateInformation (junk, (int) sizeof (junk));
    EXPECT_EQ (b.apvts.state.getProperty ("presetName").toString(), "Round Trip");
}

TEST (TavrinAudioProcessor, AStateRestoreCountsAsOneLoadButARefusedChunkDoesNot)
{
    const ScopedContentRoot root { "TavrinAudioProcessor", "restore" };
    TavrinAudioProcessor p;
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    ASSERT_GT (chunk.getSize(), 8u);

    // Before the library exists nothing watches the counter, and nothing creates the library.
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FALSE (p.hasPresetLibrary());
    auto& presets = PresetManager::of (p);
    EXPECT_EQ (presets.loadCount.load(), 0);

    // Refused chunks apply nothing and count nothing.
    auto badMagic = chunk;
    // Flipping bits with a nonzero mask changes the first byte whatever its value, while size and
    // remaining content stay valid.
    static_cast<char*> (badMagic.getData())[0] ^= 0x55;
    juce::MemoryBlock foreign;
    // Packed in JUCE's own binary form, so it can be unpacked, but its root tag is OTHER where the
    // processor's state has PARAMS. It must be turned away for its content, not its packing.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), foreign);
    const juce::MemoryBlock text ("not a state", 11);
    // The table stores pointers into the blocks above, which therefore have to outlive the loop.
    // Two entries reuse the good chunk with sizes of 8 and 0, so the size passed in has to be
    // respected and not the data behind it.
    const std::pair<const void*, int> refused[] { { badMagic.getData(), (int) badMagic.getSize() },
                                                   { chunk.getData(), 8 },
                                                   { chunk.getData(), 0 },
                                                   { foreign.getData(), (int) foreign.getSize() },
                                                   { text.getData(), (int) text.getSize() } };
    for (const auto& [data, size] : refused)
    {
        p.setStateInformation (data, size);
        EXPECT_EQ (presets.loadCount.load(), 0) << size;
    }

    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Exactly one: neither the restore made before the library existed nor the five refused chunks
    // have been added.
    EXPECT_EQ (presets.loadCount.load(), 1);

    // A host thread of its own counts at once, too.
    std::thread host ([&] { p.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    host.join();
    EXPECT_EQ (presets.loadCount.load(), 2);
}

TEST (TavrinAudioProcessor, AHostRestoreOnAnyThreadLeavesTheRestoredSoundUntouched)
{
    const ScopedContentRoot root { "TavrinAudioProcessor", "restore-untouched" };
    TavrinAudioProcessor p;
    auto& presets = PresetManager::of (p);
    juce::MemoryBlock chunk;
    {
        // The song, saved by an instance whose sound carries no edit mark (a sound saved
        // with one comes back with it).
        TavrinAudioProcessor song;
        song.apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.2f);
        song.apvts.state.setProperty ("labLightOn", false, nullptr);
        song.getStateInformation (chunk);
    }

    // The song differs from the sound in use, which was edited: the restore's changes are no
    // edits, and the edit before it is gone with the sound it changed.
    p.apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.7f);
    p.apvts.state.removeProperty ("labLightOn", nullptr);
    // The returned copy is not needed. The call makes JUCE write pending parameter values into the
    // state tree now, so that the edit is seen at once and not at some later timer tick.
    p.apvts.copyState();
    // Without a registered edit, the check after the restore would pass even if the restore
    // cleared nothing.
    ASSERT_TRUE (presets.isModified());
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FALSE (presets.isModified());
    EXPECT_EQ (presets.restoreCount.load(), 1);

    // The same from a host thread, while this thread keeps asking.
    p.apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.7f);
    p.apvts.copyState();
    ASSERT_TRUE (presets.isModified());
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        done = true;
    });
    // The answers are thrown away, since either may be right while the restore is under way. What
    // counts is that the queries overlap it and that none of them leaves the sound marked as
    // edited afterwards.
    while (! done.load())
        presets.isModified();
    host.join();
    EXPECT_FALSE (presets.isModified());

    // Edits after the restore count again.
    p.apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.4f);
    p.apvts.copyState();
    EXPECT_TRUE (presets.isModified());
}

} // namespace tavrinAudioProcessorTest
