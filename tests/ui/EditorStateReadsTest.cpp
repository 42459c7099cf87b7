#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "plugin/settings/TuningState.h"
#include "ui/pages/fx/FxDisplay.h"
#include "ui/panels/VoicingPanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace editorStateReadsTest
{

// The editor's reads of the live state tree while a host restores the patch on a thread of
// its own, over and over: the restore replaces the tree under the state's lock, so a read
// beside the lock is a data race (ThreadSanitizer reports it), and a read through the owners
// gives one patch's value or the other's, never a torn one.

namespace
{
    constexpr int convolveType = 16;
    constexpr int convolveKind = 3;

    /** A patch whose Convolve unit (rack 1, instance 0) plays a user file named by variant,
        with a tuning named by variant and the voicing panel's range by variant. */
    juce::MemoryBlock patch (int variant)
    {
        TavrinAudioProcessor source;
        const auto slot = source.fxRackState().addFxUnit (0, convolveType, -1, 0);
        EXPECT_EQ (slot.instance, 0);
        auto* ir = source.apvts.getParameter (Fx::paramId (convolveType, "IR", 0, 0));
        ir->setValueNotifyingHost (ir->convertTo0to1 (15.0f)); // "User IR"

        source.patchState().setProperty ("fxConvName00", variant == 0 ? "Room A" : "Hall B");
        source.patchState().setProperty ("glbTuningScl", true);
        source.patchState().setProperty ("glbTuningName", variant == 0 ? "Fifths" : "Thirds");
        source.patchState().setProperty ("glbTuning", variant == 0 ? "! a.scl\nFifths\n1\n2/1\n" : "! b.scl\nThirds\n2\n5/4\n2/1\n");
        source.patchState().setProperty ("polyMore", variant == 1);

        juce::MemoryBlock chunk;
        source.getStateInformation (chunk);
        return chunk;
    }
}

TEST (EditorReadsBesideAHostRestore, TheEffectDisplayTheTuningNameAndTheVoicingPanel)
{
    const std::array<juce::MemoryBlock, 2> chunks { patch (0), patch (1) };

    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    p.setStateInformation (chunks[0].getData(), (int) chunks[0].getSize());

    FxDisplay display (p, 0, { convolveType, 0 }, convolveKind, juce::Colour (Fx::registry()[(size_t) convolveType].colour));
    display.setSize (170, 64);

    const juce::StringArray names { "Room A", "Hall B" }, tunings { "", "Fifths", "Thirds" };
    int reads = 0, strangers = 0;
    constexpr int rounds = 8;
    for (int round = 0; round < rounds; ++round)
    {
        std::atomic<bool> restored { false };
        std::thread host ([&]
        {
            const auto& chunk = chunks[(size_t) ((round + 1) % 2)];
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            restored = true;
        });

        // The editor's frames meanwhile: the effect display paints (its file name among
        // other things), the global page reads the tuning's name, a voicing panel is built.
        do
        {
            display.repaint();
            const auto picture = display.createComponentSnapshot (display.getLocalBounds());
            EXPECT_TRUE (picture.isValid());

            if (! names.contains (p.fxRackState().getConvolutionName (0, 0)) || ! tunings.contains (p.getTuningState().getTuningName()))
                ++strangers;

            VoicingPanel panel (p);
            panel.setSize (300, 80);
            const auto voicing = panel.createComponentSnapshot (panel.getLocalBounds());
            EXPECT_TRUE (voicing.isValid());
            ++reads;
        } while (! restored.load());
        host.join();

        EXPECT_EQ (p.fxRackState().getConvolutionName (0, 0), names[(round + 1) % 2]) << "round " << round;
    }

    EXPECT_EQ (strangers, 0) << "of " << reads << " reads";
}

} // namespace editorStateReadsTest
