/*
 * Exercises how a patch is captured from one processor and carried to another, and how its state
 * is read while another thread holds the lock. The clip tests share a pattern: recordATake leaves
 * a selection and a note pending, some route saves or alters the patch, and expectTheTake looks
 * for both afterwards. The default state is compared with a new processor's, as text and as bytes.
 * The last test coordinates three threads through atomic flags, so the order of its steps matters.
 */
#include "factory/FactoryPresetUpkeep.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "support/ProcessorInternals.h"
#include "presets/PresetEntry.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/presets/PresetTransfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace processorSnapshotTest
{

// Clip edits the processor holds before they reach the state tree (a newly selected clip, the
// notes of a take being recorded) travel with every save and copy of the patch.

namespace
{
    constexpr int takeClip = 5;
    constexpr int takePitch = 64;

    // Puts one event into the recording queue as a producer would. A single item always lands in
    // the fifo's first block, so n1 must be 1 and s1 is the slot to fill; n1 is 0 when the queue
    // is full. The slot is written before finishedWrite, which is what makes it visible to the
    // reader. A failed ASSERT leaves only this helper, not the test that called it.
    void queueNote (TavrinAudioProcessor& p, bool on, double position)
    {
        auto& fifo = p.clipBank().player().recordFifo;
        int s1, n1, s2, n2;
        fifo.prepareToWrite (1, s1, n1, s2, n2);
        ASSERT_EQ (n1, 1);
        p.clipBank().player().recordQueue[(size_t) s1] = { takeClip, on, takePitch, on ? 90 : 0, position };
        fifo.finishedWrite (1);
    }

    /** Selects a clip and records one note into it, as the clip timer's tick takes it in,
        leaving the recording running: neither has been written to the tree yet. */
    void recordATake (TavrinAudioProcessor& p)
    {
        p.clipBank().selectClip (takeClip);
        p.clipBank().startClipRecording();
        queueNote (p, true, 1.0);
        queueNote (p, false, 2.0);
        // Pairs the two queued events into one note: on at 1.0 and off at 2.0 give start 1.0 and
        // length 1.0, the figures expectTheTake looks for.
        p.clipBank().drainRecordedNotes();

        // Proves the edits are still unwritten. If they had already reached the tree, the tests
        // that carry the patch would pass without testing anything.
        ASSERT_TRUE (p.clipBank().hasPendingState());
        ASSERT_EQ (p.clipBank().clip (takeClip).notes.size(), 1u);
    }

    void expectTheTake (const TavrinAudioProcessor& p)
    {
        EXPECT_EQ (p.clipBank().selectedClipIndex(), takeClip);
        const auto& notes = p.clipBank().clip (takeClip).notes;
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].pitch, takePitch);
        EXPECT_NEAR (notes[0].start, 1.0, 1.0e-9);
        EXPECT_NEAR (notes[0].length, 1.0, 1.0e-9);
    }

    // The tests here get their PresetManager through this helper, so the factory writer is
    // replaced by an empty one before the manager is used.
    PresetManager& library (TavrinAudioProcessor& p)
    {
        auto& manager = PresetManager::of (p);
        FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
        return manager;
    }
}

TEST (PatchSnapshot, TheDefaultStateIsByteForByteWhatANewProcessorSaves)
{
    // An edited processor: its default state must not take the edits up.
    TavrinAudioProcessor live;
    // The edits touch four separate parts of the patch: a parameter, a modulation slot, an effect
    // unit and a property on the state tree.
    live.apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.2f);
    ASSERT_TRUE (live.modMatrix().addSlot (1, live.modMatrix().findDestination ("fltCutoff"), 0.5f));
    live.fxRackState().addFxUnit (0, 1, 0, -1);
    live.apvts.state.setProperty ("presetName", "Edited", nullptr);
    juce::MemoryBlock before;
    live.getStateInformation (before);

    const auto expected = TavrinAudioProcessor().snapshotState();
    const auto state = live.defaultState();
    EXPECT_EQ (state.toXmlString(), expected.toXmlString());

    juce::MemoryBlock chunk, newChunk;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), chunk);
    juce::AudioProcessor::copyXmlToBinary (*expected.createXml(), newChunk);
    EXPECT_EQ (chunk, newChunk);

    // Saved again after defaultState has run, so any change it made to the live processor shows up
    // as differing bytes.
    juce::MemoryBlock after;
    live.getStateInformation (after);
    EXPECT_EQ (after, before) << "reading the default leaves the live patch alone";
}

TEST (PatchSnapshot, EverySaveAndCopyOfThePatchCarriesTheUnwrittenClipEdits)
{
    const ScopedContentRoot content ("presets", "snapshot-clip-edits");
    const auto file = getUserPresetsFolder().getChildFile ("Take.tavrin");
    // These folder names repeat the two given to the content root above and have to change with
    // them.
    const auto exported = TestFolders::root().getChildFile ("presets").getChildFile ("snapshot-clip-edits").getChildFile ("Exported.tavrin");

    struct Path
    {
        const char* name;
        // Moves the patch from source to target by one route. A failed ASSERT inside a route ends
        // only that lambda, so expectTheTake still runs on the target.
        std::function<void (TavrinAudioProcessor& source, TavrinAudioProcessor& target)> carry;
    };

    const Path paths[] = {
        { "host chunk", [] (auto& source, auto& target)
          {
              juce::MemoryBlock chunk;
              source.getStateInformation (chunk);
              target.setStateInformation (chunk.getData(), (int) chunk.getSize());
          } },
        { "saved preset", [&] (auto& source, auto& target)
          {
              ASSERT_TRUE (library (source).saveCurrentAs (file, { "Take" }));
              ASSERT_TRUE (library (target).loadPreset (file));
          } },
        { "exported preset", [&] (auto& source, auto& target)
          {
              ASSERT_TRUE (PresetTransfer::exportCurrentSound (source, exported));
              ASSERT_TRUE (library (target).loadPreset (exported));
          } },
        { "copy and paste", [] (auto& source, auto& target)
          {
              ASSERT_TRUE (library (target).pasteFromText (library (source).copyAsText()));
          } },
        { "undo snapshot", [] (auto& source, auto& target)
          {
              auto& manager = library (source);
              manager.pushHistory();
              // Calling back() on an empty history would be undefined, so this check has to stop
              // the route first.
              ASSERT_FALSE (manager.getHistory().empty());
              target.applyState (manager.getHistory().back(), false);
          } },
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.name);
        // Fresh processors for each route keep a take delivered by one route from being mistaken
        // for the work of the next.
        TavrinAudioProcessor source;
        recordATake (source);

        TavrinAudioProcessor target;
        path.carry (source, target);
        expectTheTake (target);
    }
}

TEST (PatchSnapshot, AHybridThatChangesNothingKeepsTheSelectionAndTheTake)
{
    const ScopedContentRoot content ("presets", "snapshot-hybrid");
    TavrinAudioProcessor p;
    auto& manager = library (p);

    const auto other = getUserPresetsFolder().getChildFile ("Other.tavrin");
    // Saved before the take is recorded, so the file does not contain it. Saved afterwards, the
    // note could come back from the file and hide a loss.
    ASSERT_TRUE (manager.saveCurrentAs (other, { "Other" }));
    PresetEntry entry;
    ASSERT_TRUE (manager.readPresetFile (other, entry));

    recordATake (p);
    manager.hybridize (entry, 0.0f); // takes nothing from the other sound
    expectTheTake (p);
}

// The editor reads the live state through the processor's lock services: a read waits for a
// host thread's restore, a frame's try-read steps aside at once without running.
TEST (StateLockServices, ReadsWaitForAHostThreadAndTryReadsStepAside)
{
    TavrinAudioProcessor p;
    p.patchState().setProperty ("uiLockProbe", 3);
    EXPECT_EQ ((int) p.patchState().getProperty ("uiLockProbe", 0), 3);
    EXPECT_EQ ((int) p.patchState().getProperty ("uiNeverWritten", 7), 7) << "the fallback";

    std::atomic<bool> held { false }, release { false }, readDone { false };
    // The lock has to be held by another thread: JUCE's CriticalSection is re-entrant, so a
    // try-read on the holding thread would succeed.
    std::thread host ([&]
    {
        const juce::ScopedLock lock (ProcessorInternals::stateLock (p));
        // Set only once the lock is taken, so the spin below cannot end before the host really
        // holds it.
        held = true;
        for (int i = 0; i < 200 && ! release; ++i)   // at most 2 s, so a waiting try-read fails
            juce::Thread::sleep (10);
    });
    while (! held)
        std::this_thread::yield();

    auto ran = false;
    EXPECT_FALSE (p.patchState().tryReadLocked ([&] { ran = true; }));
    EXPECT_FALSE (ran) << "a try-read never runs beside the host's hold";

    // A property read gives at once what it read last, as a frame needs.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ ((int) p.patchState().getProperty ("uiLockProbe", 0), 3);
    EXPECT_EQ ((int) p.patchState().getProperty ("uiNeverWritten", 7), 7);
    // The host holds on for up to 2 s, so a read that blocked would run well past 500 ms.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0) << "a property read waited for the host";

    std::thread reader ([&]
    {
        const auto value = p.patchState().readLocked ([&] { return (int) p.apvts.state["uiLockProbe"]; });
        readDone = value == 3;
    });
    // Gives the reader time to start and, if it did not wait, to finish while the lock is still
    // held.
    juce::Thread::sleep (50);
    EXPECT_FALSE (readDone.load()) << "a read waits for the host";
    // Comes before the joins; otherwise host.join() would sit out the rest of the 2 s loop. Both
    // threads are joined before the flags they capture go out of scope.
    release = true;
    host.join();
    reader.join();
    EXPECT_TRUE (readDone.load());

    // ran is still false here, so the check after this proves that the callback ran once the lock
    // was free.
    EXPECT_TRUE (p.patchState().tryReadLocked ([&] { ran = true; }));
    EXPECT_TRUE (ran);
}

} // namespace processorSnapshotTest
