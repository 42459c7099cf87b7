// The LFO views' per-frame check of a chosen shape preset: an unchanged frame copies
// nothing, and a frame while a restore holds the state lock returns at once and catches up
// on the next one.

#include "LfoTestSupport.h"
#include "plugin/mod/LfoShapeState.h"
#include "support/ProcessorInternals.h"
#include "support/AllocationCounter.h"
#include "ui/pages/mod/LfoEditPanel.h"
#include "ui/pages/mod/LfoSection.h"

#include <atomic>
#include <thread>

namespace lfoPresetWatchTest
{

namespace
{
    template <typename View>
    void checkFrames (TavrinAudioProcessor& processor, View& view, const char* name)
    {
        SCOPED_TRACE (name);
        const auto allocationsOfAFrame = [&view]
        {
            AllocationCounter counter;
            view.timerCallback();
            return counter.count();
        };
        // A random preset keeps its name without a look at the shape: the frame's cost
        // without the check.
        view.bar.applyPreset (9);
        view.timerCallback();
        const auto withoutCheck = allocationsOfAFrame();

        view.bar.applyPreset (0);
        view.timerCallback();
        ASSERT_EQ (view.bar.presetBox.getSelectedId(), 1) << "the unedited preset keeps its name";
        EXPECT_EQ (allocationsOfAFrame(), withoutCheck) << "a frame with unchanged shapes copies nothing";

        // A restore on a host thread rewrites the shape and holds the lock for up to 2 s.
        std::atomic<bool> held { false }, done { false };
        std::thread restore ([&]
        {
            const juce::ScopedLock lock (ProcessorInternals::stateLock (processor));
            auto shape = processor.lfoShapes().shape (0);
            shape.front().y = shape.front().y > 0.5f ? 0.1f : 0.9f;
            processor.apvts.state.getOrCreateChildWithName ("LFOSHAPES", nullptr)
                .setProperty ("lfo1", Mod::shapeToString (shape), nullptr);
            processor.lfoShapes().readState();
            held = true;
            for (int i = 0; i < 200 && ! done; ++i)
                juce::Thread::sleep (10);
        });
        while (! held)
            std::this_thread::yield();

        const auto start = juce::Time::getMillisecondCounterHiRes();
        view.timerCallback();
        const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
        done = true;
        restore.join();

        EXPECT_LT (waited, 500.0) << "the frame waited for the restore";
        EXPECT_EQ (view.bar.presetBox.getSelectedId(), 1) << "no news while the lock is held";
        view.timerCallback();
        EXPECT_EQ (view.bar.presetBox.getSelectedId(), 0) << "the restored shape is no longer the preset: Custom";
    }
}

TEST (LfoPresetWatch, FramesCopyOnlyChangedShapesAndNeverWaitForARestore)
{
    {
        TavrinAudioProcessor processor;
        LfoSection section (processor, true);
        section.setSize (720, 250);
        checkFrames (processor, section, "LFO section");
    }
    {
        TavrinAudioProcessor processor;
        LfoEditPanel panel (processor);
        panel.setSize (900, 436);
        checkFrames (processor, panel, "LFO window panel");
    }
}

} // namespace lfoPresetWatchTest
