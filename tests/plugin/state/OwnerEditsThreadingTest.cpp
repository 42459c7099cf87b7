#include "engine/mod/ModShape.h"
#include "fx/FxRackLayout.h"
#include "plugin/OscCurveServices.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/content/CurveState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "sequencer/arp/ArpPattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ownerEditsThreadingTest
{

// The editor's edits of the owners' parts of the patch while a host restores the patch on a
// thread of its own, over and over: each edit and each restore must happen whole, one after
// the other. A fault shows as ThreadSanitizer reports, a corrupted heap, or an owner that no
// longer agrees with the tree it was restored from or wrote.

namespace
{
    std::vector<Mod::ShapePoint> curve (float middle, float bend)
    {
        std::vector<Mod::ShapePoint> points (3);
        points[0] = { 0.0f, 0.0f, bend };
        points[1] = { 0.5f, middle, 0.0f };
        points[2] = { 1.0f, 1.0f, 0.0f };
        return points;
    }

    ArpAdv::Pattern pattern (int steps)
    {
        auto p = ArpAdv::makePattern ("Drag", 4.0);
        for (int s = 0; s < steps; ++s)
            p.addNote (ArpAdv::firstStepRow + s % 8, 0.25 * s, 0.25 * s + 0.2, 0.8f);
        return p;
    }

    /** A patch with a remap and a note curve, one matrix slot, a rack and an arpeggiator
        pattern, each set by variant. */
    juce::MemoryBlock patch (int variant)
    {
        TavrinAudioProcessor source;
        source.curveState().setRemapCurve (0, curve (variant == 0 ? 0.2f : 0.8f, 0.3f));
        source.curveState().setNoteCurve (curve (variant == 0 ? 0.7f : 0.1f, -0.4f));
        EXPECT_TRUE (source.modMatrix().addSlot (2, source.modMatrix().findDestination ("fltCutoff"), variant == 0 ? 0.25f : -0.5f));
        source.fxRackState().setFxRack (0, Fx::rackFromString (variant == 0 ? "Comp:0" : "Dly:0;Chor:0"));
        source.arpSlotBank().setPattern (0, pattern (variant == 0 ? 3 : 11), true);
        juce::MemoryBlock chunk;
        source.getStateInformation (chunk);
        return chunk;
    }

    /** The table a fresh bake of the curve gives (129 or 257 values). */
    std::vector<float> bakeOf (const std::vector<Mod::ShapePoint>& points, int size)
    {
        std::vector<float> table ((size_t) size);
        for (int i = 0; i < size; ++i)
            table[(size_t) i] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (points, (float) i / (float) (size - 1)));
        return table;
    }

    std::vector<float> tableOf (const float* values, int size)
    {
        return values != nullptr ? std::vector<float> (values, values + size) : std::vector<float> {};
    }
}

TEST (OwnerEditsBesideAHostRestore, EditsAndRestoresEachHappenWhole)
{
    const std::array<juce::MemoryBlock, 2> chunks { patch (0), patch (1) };

    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 64);

    // The host plays all along: each bake of a curve waits for the block to let go of the
    // half it replaces.
    std::atomic<bool> stopAudio { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        while (! stopAudio.load())
        {
            p.processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // Each round the host restores a patch once while the editor keeps editing; once the
    // restore is over the edits stop and the owners must agree with the tree.
    int edit = 0, disagreements = 0;
    constexpr int rounds = 24;
    for (int round = 0; round < rounds; ++round)
    {
        std::atomic<bool> restored { false };
        std::thread host ([&]
        {
            const auto& chunk = chunks[(size_t) (round % 2)];
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            restored = true;
        });

        for (; ! restored.load(); ++edit)
        {
            // A drag on the pattern roll, then the curves, a matrix depth and the rack.
            p.arpSlotBank().setPattern (0, pattern (1 + edit % 13), edit % 4 == 3);
            p.curveState().setRemapCurve (0, curve ((float) (edit % 10) / 10.0f, 0.5f));
            p.curveState().setNoteCurve (curve ((float) (edit % 7) / 7.0f, -0.2f));
            (void) p.modMatrix().setSlotAmount (0, (float) (edit % 9) / 9.0f);
            p.fxRackState().setFxRack (0, Fx::rackFromString (edit % 2 == 0 ? "Dist:0" : "Eq:0;Comp:0"));
        }
        host.join();

        // The curves the patch holds are those its tree stores, and the voices' tables are a
        // bake of them.
        const auto& state = p.apvts.state;
        const auto noteCurve = p.curveState().keyCurve (false);
        const auto remapCurve = p.curveState().remapCurve (0);
        const auto agrees = Mod::shapeToString (noteCurve) == state.getProperty ("noteCurveShape").toString()
                         && Mod::shapeToString (remapCurve) == state.getProperty (remapCurveKey (0)).toString()
                         && tableOf (p.curveState().getKeyCurveTable (false), 129) == bakeOf (noteCurve, 129)
                         && tableOf (p.curveState().getRemapTable (0), 257) == bakeOf (remapCurve, 257)
                         && Fx::rackToString (p.fxRackState().getFxRack (0)) == state.getProperty (FxRackState::fxLayoutId (0)).toString();

        const auto mods = state.getChildWithName ("MODS");
        auto slotsAgree = p.modMatrix().copySlots().size() == (size_t) mods.getNumChildren();
        for (int i = 0; slotsAgree && i < mods.getNumChildren(); ++i)
            slotsAgree = p.modMatrix().copySlots()[(size_t) i].amount == (float) (double) mods.getChild (i).getProperty ("amount");

        if (! agrees || ! slotsAgree)
            ++disagreements;
    }
    stopAudio = true;
    audio.join();

    EXPECT_EQ (disagreements, 0) << "of " << rounds << " rounds, " << edit << " edits";
}

} // namespace ownerEditsThreadingTest
