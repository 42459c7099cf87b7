/*
 * Tests the tree of sound variations against a real processor: growing and deleting branches,
 * applying a branch's genes to the parameters, evolving on a timer and bending branches by
 * modulation. Most tests use oneBranch, which seeds the tree from the current parameter values,
 * grows one branch and swaps its random genes for known ones. Selecting a node then writes seed
 * plus genes to the parameters, so the expected values can be worked out by hand. Parameters
 * therefore have to be set before the tree is started. The last test renders notes and measures
 * the change in the sound itself.
 */
#include "engine/EngineMonitor.h"
#include "engine/mod/ModSlot.h"
#include "lab/LabTree.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ProcessorRender.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace labTreeTest
{

namespace
{
    /** Counts the host notifications of parameter changes. */
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    };

    struct LabTreeFixture : ::testing::Test
    {
        // The order matters: the content root is in place before the processor is built, the
        // processor before the tree that refers to it, and they are destroyed in reverse.
        ScopedContentRoot root { "LabTree", "root" };
        TavrinAudioProcessor processor;
        LabTree tree { processor };

        int indexOf (const juce::String& id) const
        {
            for (size_t i = 0; i < tree.params.size(); ++i)
                if (tree.params[i]->getParameterID() == id)
                    return (int) i;
            // Records a failure and returns 0, so the test carries on with a valid index but is
            // still reported as failed.
            ADD_FAILURE() << "no parameter " << id;
            return 0;
        }

        /** A seeded tree with one branch on the root carrying exactly the given genes. */
        void oneBranch (std::vector<LabGeneDelta> deltas, std::vector<LabGeneStep> steps = {})
        {
            // Takes the current parameter values as the seed, so whatever a test set beforehand is
            // what the deltas are added to.
            tree.startTree();
            ASSERT_EQ (tree.grow (0, 1), 1);
            // Replacing the drawn genes leaves the branch's direction, position and length as they
            // were grown.
            tree.nodes[1].genes.deltas = std::move (deltas);
            tree.nodes[1].genes.steps = std::move (steps);
        }

        void setNormalised (int index, float v) { tree.params[(size_t) index]->setValueNotifyingHost (v); }
        float value (int index) const { return tree.params[(size_t) index]->getValue(); }
    };
}

TEST_F (LabTreeFixture, GrowsToAtMost160NodesAndSaysSo)
{
    EXPECT_EQ (tree.grow (0, 3), 3); // seeds first
    EXPECT_EQ (tree.nodes[0].children.size(), 3u);
    // The root and three branches are 4 nodes, so only 160 - 4 = 156 of the 300 fit; grow returns
    // the number it added.
    EXPECT_EQ (tree.grow (1, 300), 156);
    EXPECT_EQ ((int) tree.nodes.size(), LabTree::maxNodes);
    EXPECT_EQ (tree.hint, "The tree is full: SEED starts a new one");
    tree.hint = {};
    EXPECT_EQ (tree.grow (0, 1), 0);
    EXPECT_EQ (tree.hint, "The tree is full: SEED starts a new one");

    for (size_t i = 1; i < tree.nodes.size(); ++i)
    {
        const auto& n = tree.nodes[i];
        // A parent stands before its children in the list, so a single forward pass meets parents
        // first.
        EXPECT_LT (n.parent, (int) i);
        EXPECT_EQ (n.depth, tree.nodes[(size_t) n.parent].depth + 1);
        EXPECT_EQ (n.genes.direction, n.direction);
        EXPECT_NEAR (n.heading.length(), 1.0f, 1.0e-4f);
        EXPECT_NEAR ((n.position - tree.nodes[(size_t) n.parent].position).length(), n.length, 1.0e-4f);
    }
}

TEST_F (LabTreeFixture, DirectionsFixedOrMixed)
{
    tree.setAiMode (3);
    tree.grow (0, 3);
    tree.grow (1, 2);
    for (size_t i = 1; i < tree.nodes.size(); ++i)
        EXPECT_EQ (tree.nodes[i].direction, 3);

    // AI MIX on a node whose children already hold all nine directions still grows.
    tree.startTree();
    for (int d = 1; d <= 9; ++d)
    {
        tree.setAiMode (d);
        ASSERT_EQ (tree.grow (0, 1), 1);
    }
    tree.setAiMode (0);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ (tree.grow (0, 1), 1);
        const int d = tree.nodes.back().direction;
        // The mixed mode does not pick direction 1 in these draws; it is grown here only because
        // it was asked for by number.
        EXPECT_GE (d, 2);
        EXPECT_LE (d, 9);
    }

    // Three branches of a fresh root under AI MIX differ from each other.
    tree.startTree();
    tree.grow (0, 3);
    EXPECT_NE (tree.nodes[1].direction, tree.nodes[2].direction);
    EXPECT_NE (tree.nodes[1].direction, tree.nodes[3].direction);
    EXPECT_NE (tree.nodes[2].direction, tree.nodes[3].direction);
}

TEST_F (LabTreeFixture, BranchNumbersAreReused)
{
    tree.grow (0, 25);
    for (int i = 1; i <= 24; ++i)
        EXPECT_EQ (tree.nodes[(size_t) i].branch, i);
    // There are 24 branch numbers. The 25th branch still grows but carries 0, meaning none.
    EXPECT_EQ (tree.nodes[25].branch, 0);
    tree.deleteBranch (5);
    EXPECT_EQ (tree.selected, 0);
    tree.grow (0, 1);
    // The number freed by the deletion goes to the next branch grown.
    EXPECT_EQ (tree.nodes.back().branch, 5);
}

TEST_F (LabTreeFixture, StretchScalesDeltasAndGatesSteps)
{
    const int a = indexOf ("osc1Pos"), b = indexOf ("fltType");
    setNormalised (a, 0.5f);
    setNormalised (b, 0.0f);
    oneBranch ({ { a, 0.1f } }, { { b, 1.0f } });

    tree.selectNode (1);
    // At stretch 1 the delta counts in full: 0.5 + 0.1 = 0.6. Stretch 2 gives 0.5 + 0.2 = 0.7, and
    // 0.45 gives 0.5 + 0.045 = 0.545.
    EXPECT_NEAR (value (a), 0.6f, 1.0e-4f);
    EXPECT_EQ (value (b), 1.0f);

    tree.setStretch (1, 2.0f);
    EXPECT_NEAR (tree.nodes[1].stretch, 2.0f, 1.0e-4f);
    EXPECT_NEAR (value (a), 0.7f, 1.0e-4f);

    tree.setStretch (1, 0.45f);
    EXPECT_NEAR (value (a), 0.545f, 1.0e-4f);
    // A step cannot be applied in part, so at stretch 0.45 it is dropped and the seed value comes
    // back.
    EXPECT_EQ (value (b), 0.0f);

    // A tip dragged onto its parent stays 0.004 away; its deltas almost vanish.
    tree.moveTip (1, tree.nodes[0].position);
    // The tip is held at a small distance so that the branch keeps a direction to be stretched
    // along again.
    EXPECT_NEAR ((tree.nodes[1].position - tree.nodes[0].position).length(), 0.004f, 1.0e-5f);
    // The stretch is the tip's distance divided by the branch's first length, here 0.004 / length.
    EXPECT_NEAR (value (a), 0.5f + 0.1f * 0.004f / tree.nodes[1].length, 1.0e-4f);

    // Back to its first length along the bent heading; the subtree moves with the tip.
    tree.grow (1, 1);
    // Only the child's offset from the tip is recorded, since both nodes are about to move
    // together.
    const auto childOffset = tree.nodes[2].position - tree.nodes[1].position;
    tree.setStretch (1, 1.0f);
    EXPECT_NEAR (tree.nodes[1].stretch, 1.0f, 1.0e-4f);
    const auto after = tree.nodes[2].position - tree.nodes[1].position;
    EXPECT_NEAR ((after - childOffset).length(), 0.0f, 1.0e-5f);
}

TEST_F (LabTreeFixture, CutoffNeverClosesBelowItsFloor)
{
    const int c = indexOf ("fltCutoff");
    // The floor is 0.12, or the seed itself where that is lower. From 0.5 the sum would be -0.4
    // and is held at 0.12; from 0.05 it stays at 0.05, so the floor does not open a filter that
    // began more closed.
    for (auto [seed, expected] : { std::pair { 0.05f, 0.05f }, std::pair { 0.5f, 0.12f } })
    {
        setNormalised (c, seed);
        oneBranch ({ { c, -0.9f } });
        EXPECT_NEAR (tree.soundOf (1)[(size_t) c], expected, 1.0e-6f);
    }
}

TEST_F (LabTreeFixture, EnvToggleReappliesAtOnce)
{
    const int e = indexOf ("env1A");
    const float seed = value (e);
    oneBranch ({ { e, 0.05f } });
    tree.selectNode (1);
    // Envelope genes are left out until the switch is on, so selecting the branch changes nothing
    // here.
    EXPECT_EQ (value (e), seed);
    tree.setEnvOn (true);
    EXPECT_NEAR (value (e), juce::jlimit (0.0f, 1.0f, seed + 0.05f), 1.0e-4f);
    tree.setEnvOn (false);
    EXPECT_NEAR (value (e), seed, 1.0e-6f);
}

TEST_F (LabTreeFixture, KeysOffNeverWritesKeysParameters)
{
    int keys = -1;
    // Takes a continuous keys parameter, because the test needs one that can carry a delta.
    for (size_t i = 0; i < tree.params.size(); ++i)
        if (tree.isKeysParam[i] && ! tree.params[i]->isDiscrete())
            keys = (int) i;
    ASSERT_GE (keys, 0);
    EXPECT_TRUE (tree.isKeysParam[(size_t) indexOf ("veloCurve")]);

    const int other = indexOf ("osc1Pos");
    const float seed = value (keys);
    oneBranch ({ { keys, 0.2f }, { other, 0.1f } });
    tree.selectNode (1);
    EXPECT_EQ (value (keys), seed);
    // A value set by hand while keys are off has to survive the return to the root, which would
    // otherwise write the seed back.
    setNormalised (keys, 0.9f);
    tree.selectNode (0);
    EXPECT_EQ (value (keys), 0.9f);

    tree.keysOn = true;
    tree.selectNode (1);
    // The delta is added to the seed, not to the 0.9 set by hand.
    EXPECT_NEAR (value (keys), std::min (1.0f, seed + 0.2f), 1.0e-4f);
}

TEST_F (LabTreeFixture, RootRestoresOnlyTouchedParameters)
{
    const int a = indexOf ("osc1Pos"), b = indexOf ("osc2Pos");
    const float seedA = value (a);
    oneBranch ({ { a, 0.2f } });
    tree.selectNode (1);
    EXPECT_NE (value (a), seedA);
    // Changed after the tree was seeded and carried by no gene, so returning to the root must not
    // put the seed value back.
    setNormalised (b, 0.77f);
    tree.selectNode (0);
    EXPECT_EQ (value (a), seedA);
    EXPECT_EQ (value (b), 0.77f);

    // Deleting the selected branch selects its parent and applies it.
    tree.selectNode (1);
    EXPECT_TRUE (tree.deleteSelectedBranch());
    EXPECT_EQ (tree.selected, 0);
    EXPECT_EQ (value (a), seedA);
    // The root is selected now, and it cannot be deleted.
    EXPECT_FALSE (tree.deleteSelectedBranch());
}

TEST_F (LabTreeFixture, EvolveGrowsUnderTheSelectionEvery1400ms)
{
    tree.evolveOn = true;
    float time = 0;
    auto tick = [&] (float dt) { time += dt; tree.update (time, dt, 0); };

    tick (0.7f);
    tick (0.7f);
    // Exactly 1.4 s is not yet enough; the total has to go past it.
    EXPECT_TRUE (tree.nodes.empty());
    tick (0.1f); // past 1.4 s: seeds and grows one branch
    ASSERT_EQ (tree.nodes.size(), 2u);
    EXPECT_EQ (tree.selected, 1);
    // Each tick exceeds the interval and adds one node under the selection, which then moves to
    // it: 2 + 3 = 5 nodes.
    for (int i = 0; i < 3; ++i)
        tick (1.5f);
    ASSERT_EQ (tree.nodes.size(), 5u);
    EXPECT_EQ (tree.selected, 4);
    EXPECT_EQ (tree.nodes[4].depth, 4); // a chain that keeps getting deeper

    tree.grow (0, 200);
    tick (1.5f);
    // With the tree full there is nothing left to grow, so evolving switches itself off at the
    // next turn.
    EXPECT_FALSE (tree.evolveOn);

    tree.setOn (false);
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("labDnaOn"));
}

TEST_F (LabTreeFixture, BranchModulationRoutesAndMorphs)
{
    auto* lfoType = processor.apvts.getParameter ("lfo3Type");
    // Puts the LFO into the type in which it feeds two routes, from sources 48 and 63, used
    // further down.
    lfoType->setValueNotifyingHost (lfoType->convertTo0to1 (2.0f));
    tree.grow (0, 2);
    const int k = tree.nodes[2].branch;
    const int destX = processor.modMatrix().findDestination (labBranchId (k, "X"));
    const int destY = processor.modMatrix().findDestination (labBranchId (k, "Y"));
    ASSERT_GE (destX, 0);

    // The root has no branch outputs, so no route is added.
    EXPECT_EQ (tree.addBranchModulation (0, 2), 0);
    const auto before = processor.modMatrix().copySlots().size();
    EXPECT_EQ (tree.addBranchModulation (2, 2), 2);
    EXPECT_EQ (tree.hint, "Branch " + juce::String (k) + ": modulated (see the MOD MATRIX)");
    const auto slots = processor.modMatrix().copySlots();
    ASSERT_EQ (slots.size(), before + 2);
    EXPECT_EQ (slots[before].source, 48);
    EXPECT_EQ (slots[before].dest, destX);
    EXPECT_EQ (slots[before + 1].source, 63);
    EXPECT_EQ (slots[before + 1].dest, destY);
    for (size_t i = before; i < slots.size(); ++i)
    {
        EXPECT_EQ (slots[i].amount, 0.5f);
        EXPECT_TRUE (slots[i].bipolar);
    }
    tree.hint = {};
    // Asking again for routes that exist adds none and leaves the hint untouched.
    EXPECT_EQ (tree.addBranchModulation (2, 2), 0);
    EXPECT_TRUE (tree.hint.isEmpty());

    // A route of anything else to a Y output goes to Y only.
    EXPECT_EQ (tree.addBranchModulation (1, 70), 1);
    EXPECT_EQ (processor.modMatrix().copySlots().back().dest, processor.modMatrix().findDestination (labBranchId (tree.nodes[1].branch, "Y")));

    // Per frame: the modulated branch bends while a voice sounds and the sound follows.
    const int pos = indexOf ("osc1Pos"), lfoRate = indexOf ("lfo1Rate");
    tree.nodes[2].genes.deltas = { { pos, 0.2f }, { lfoRate, 0.2f } };
    tree.selectNode (2);
    const float selectedPos = value (pos), selectedRate = value (lfoRate);

    HostListener host;
    processor.addListener (&host);
    auto& monitor = processor.getEngineMonitor();
    monitor.modulationActive = true;
    // The values the engine would publish while a voice sounds are written by hand, so no audio
    // has to be rendered.
    monitor.destinationValues[(size_t) destX] = 0.6f;
    tree.updateBranchModulation();
    EXPECT_TRUE (tree.isModulated[2]);
    EXPECT_FALSE (tree.modOffset[2].isZero());
    EXPECT_NE (value (pos), selectedPos);
    EXPECT_EQ (value (lfoRate), selectedRate); // LFO parameters are not written per frame
    EXPECT_GT (host.changes, 0);

    const int afterFirst = host.changes;
    tree.updateBranchModulation();
    EXPECT_EQ (host.changes, afterFirst); // nothing changed: nothing sent

    monitor.modulationActive = false;
    tree.updateBranchModulation();
    // When modulation ends, one more update puts the selected sound back; the one after it sends
    // nothing.
    EXPECT_NEAR (value (pos), selectedPos, 1.0e-5f);
    EXPECT_TRUE (tree.modOffset[2].isZero());
    const int afterEnd = host.changes;
    tree.updateBranchModulation();
    EXPECT_EQ (host.changes, afterEnd);
    processor.removeListener (&host);
    monitor.destinationValues[(size_t) destX] = 0.0f;
}

namespace
{
    // Returns the magnitude-weighted mean frequency in Hz of 8192 samples starting at from, or 0
    // for silence. Samples past the end of x count as zero.
    double spectralCentroid (const std::vector<float>& x, size_t from)
    {
        constexpr int order = 13, size = 1 << order;
        juce::dsp::FFT fft (order);
        // Twice the transform size, because JUCE's in-place transform needs the extra room for its
        // working values.
        std::vector<float> data (2 * size, 0.0f);
        // A Hann window fades both ends of the excerpt, so the cut edges do not smear energy over
        // the spectrum and shift the result.
        for (int i = 0; i < size && from + (size_t) i < x.size(); ++i)
            data[(size_t) i] = x[from + (size_t) i] * (0.5f - 0.5f * std::cos (6.2831853f * (float) i / size));
        fft.performFrequencyOnlyForwardTransform (data.data());
        double num = 0, den = 0;
        // Starts at bin 1 to keep a constant offset out of the mean.
        for (int k = 1; k < size / 2; ++k)
        {
            num += (double) k * data[(size_t) k];
            den += data[(size_t) k];
        }
        return den > 0 ? num / den * ProcessorRender::rate / size : 0.0;
    }
}

TEST (LabTreeEndToEnd, BrightBranchRaisesTheSpectralCentroid)
{
    ScopedContentRoot root ("LabTree", "e2e");
    ProcessorRender::Rig rig;
    auto& p = rig.p;
    auto setReal = [&p] (const char* id, float v) {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    };
    setReal ("fltOn", 1.0f);
    // A low cutoff leaves the branch plenty of room to brighten the sound.
    setReal ("fltCutoff", 300.0f);

    LabTree tree (p);
    HostListener host;
    p.addListener (&host);

    auto centroidOfNote = [&rig] {
        auto out = rig.render (16384, ProcessorRender::noteOn (48));
        // Measures samples 4096 to 12287 of the 16384 rendered, which skips the onset and ends
        // before the buffer does.
        const double c = spectralCentroid (out, 4096);
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 48), 0);
        // Renders the release as well, so the tail of this note does not colour the next
        // measurement.
        rig.render (48000, off);
        return c;
    };

    tree.startTree();
    const double seedCentroid = centroidOfNote();

    tree.setAiMode (2);
    tree.amount = 1.0f;
    ASSERT_EQ (tree.grow (0, 1), 1);
    tree.selectNode (1);
    EXPECT_GT (host.changes, 0);
    const double branchCentroid = centroidOfNote();
    // A rise of more than a fifth is asked for, so small differences between two renders cannot
    // pass as success.
    EXPECT_GT (branchCentroid, seedCentroid * 1.2) << seedCentroid << " -> " << branchCentroid;
    // The listener is destroyed before the processor, which would otherwise keep a pointer to it.
    p.removeListener (&host);
}

} // namespace labTreeTest
