#include "ui/EditorTestSupport.h"
#include "support/ProcessorInternals.h"
#include "ui/pages/lab/LightView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace editorStateWritesTest
{

// The editor's writes into the live state tree hold stateLock, the lock a host's save takes
// on its own thread, so the save never copies a tree that is being changed.

namespace
{
    /** Editor actions that each write view settings into the state; round varies the value
        written so that every call changes the tree. */
    struct Action
    {
        const char* name;
        std::function<void (TavrinAudioProcessorEditor&, int round)> run;
    };

    std::vector<Action> editorWrites()
    {
        return {
            { "page", [] (auto& e, int r) { e.showPage (r % 6); } },
            { "mode", [] (auto& e, int r) { e.setAdvancedMode (r % 2 == 0); } },
            { "scale", [] (auto& e, int r) { e.setInterfaceScale (r % 2 == 0 ? 0.75f : 1.0f); } },
            { "rack", [] (auto& e, int r) { e.fxPage.selectRack (r % 3); } },
            { "lfo shift", [] (auto& e, int r) { e.modPage.lfoSection.editor.setShiftFunction (r % 3); } },
            { "light", [] (auto& e, int r) { e.modPage.lab.getLightView().setOn (r % 2 == 0); } },
            { "poly", [] (auto& e, int r) { e.voicingPanel.setPolyMore (r % 2 == 0, false); } },
            { "osc 3d", [] (auto& e, int r) { e.oscPage.panels()[0]->display.setView3D (r % 2 == 0); } },
            { "osc ui", [] (auto& e, int r) { e.oscPage.panels()[1]->display.setUiValue ("Probe", r); } },
            { "filter view", [] (auto& e, int r) { e.oscPage.filterPanel.response.setViewMode (r % 3); } },
            { "env grid", [] (auto& e, int r) { e.bottomPanel.envSection.editor.handleMenu (1 + r % 2); } },
        };
    }

    /** Records, for each property of the patch's own tree that changes, whether another
        thread found stateLock held at that moment. */
    struct LockProbe : juce::ValueTree::Listener
    {
        explicit LockProbe (TavrinAudioProcessor& p) : processor (p) { processor.apvts.state.addListener (this); }
        ~LockProbe() override { processor.apvts.state.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& id) override
        {
            if (tree != processor.apvts.state)
                return;

            bool held = false;
            std::thread other ([&]
            {
                held = ! ProcessorInternals::stateLock (processor).tryEnter();
                if (! held)
                    ProcessorInternals::stateLock (processor).exit();
            });
            other.join();
            (held ? locked : unlocked).addIfNotAlreadyThere (id.toString());
        }

        TavrinAudioProcessor& processor;
        juce::StringArray locked, unlocked;
    };
}

TEST (TavrinAudioProcessorEditorStateWrites, EveryViewSettingIsWrittenUnderTheStateLock)
{
    EditorFixture f ("statewrites-locked");
    auto& e = f.open();

    for (const auto& action : editorWrites())
    {
        SCOPED_TRACE (action.name);
        LockProbe probe (f.processor);
        action.run (e, 1);
        action.run (e, 2);
        EXPECT_FALSE (probe.locked.isEmpty() && probe.unlocked.isEmpty()) << "the action wrote nothing";
        EXPECT_TRUE (probe.unlocked.isEmpty()) << "written without the lock: " << probe.unlocked.joinIntoString (", ");
    }
}

TEST (TavrinAudioProcessorEditorStateWrites, AHostSavesOnItsThreadWhileTheEditorWrites)
{
    // Meant for ThreadSanitizer: scripts/sanitize.sh --tsan runs the TavrinAudioProcessor* suites.
    EditorFixture f ("statewrites-host");
    auto& e = f.open();
    const auto actions = editorWrites();

    constexpr int saves = 1000;
    std::atomic<int> saved { 0 };
    std::atomic<bool> emptyChunk { false };
    std::thread host ([&]
    {
        for (int i = 0; i < saves; ++i)
        {
            juce::MemoryBlock chunk;
            f.processor.getStateInformation (chunk);
            if (chunk.isEmpty())
                emptyChunk = true;
            saved = i + 1;
        }
    });

    int writes = 0;
    for (int round = 0; saved.load() < saves; ++round)
        for (const auto& action : actions)
        {
            action.run (e, round);
            ++writes;
        }
    host.join();

    EXPECT_FALSE (emptyChunk.load());
    EXPECT_GT (writes, (int) actions.size());

    // The last save holds what the editor wrote last.
    e.showPage (3);
    juce::MemoryBlock chunk;
    std::thread last ([&] { f.processor.getStateInformation (chunk); });
    last.join();
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ ((int) restored.apvts.state.getProperty ("uiPage"), 3);
}

} // namespace editorStateWritesTest
