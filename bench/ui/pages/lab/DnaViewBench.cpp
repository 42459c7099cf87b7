/*
 * Times the DNA view's animation frame and its hit test with fixed, repeatable content. Each
 * benchmark builds its own rig, which holds the processor, the view and a target image, and fills
 * the view with a tree or a synthetic vine before the timed loop starts. A frame advances a
 * simulated clock, updates the view and paints it at once into the image; the hit test runs no
 * frames.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "snapshot/DnaViewFixtures.h"
#include "ui/pages/lab/DnaView.h"

#include <benchmark/benchmark.h>

namespace dnaViewBench
{

// One DNA view frame is its update plus a full paint; the budget is 8 ms at 800 x 500, with
// the largest tree (160 nodes) or the largest vine (70 shoots of 1500 points).

namespace
{
    // Member order matters: the JUCE initialiser comes first and so outlives the rest, and the
    // view needs the processor already built.
    struct Rig
    {
        Rig()
        {
            view.setBounds (0, 0, 800, 500);
            view.tree.level = 0.4f;
        }

        void frame()
        {
            // The clock moves by a fixed 1/60 s however long the frame really took, so the
            // animation steps do not depend on the machine's speed.
            time += 1.0f / 60.0f;
            view.update (time, 1.0f / 60.0f, 0.4f);
            juce::Graphics g (image);
            view.paintEntireComponent (g, false);
        }

        juce::ScopedJuceInitialiser_GUI init;
        TavrinAudioProcessor processor;
        TavrinLab::DnaView view { processor };
        juce::Image image { juce::Image::ARGB, 800, 500, true };
        float time = 10.0f;
    };

    /** 70 shoots of 1500 points, five alive; points 0.012 apart as the vine appends them
        (over 0.01), so each trail reaches far beyond the view. */
    void fillVine (TavrinLab::DnaView& view)
    {
        auto& vine = view.vine;
        view.audioButton.setToggleState (true, juce::sendNotificationSync);
        view.tree.audioBlend = 1.0f;
        view.startVine();
        // Drops whatever startVine() put there, so that the view holds exactly the shoots built
        // below.
        vine.vines.clear();
        // The fixed seed gives the same trails on every run, which keeps timings comparable.
        juce::Random rng (5);
        for (int s = 0; s < 70; ++s)
        {
            LabVine v;
            float angle = 0.0f;
            juce::Point<float> p (-17.0f + 0.01f * (float) s, -0.4f + 0.011f * (float) s);
            for (int i = 0; i < AudioVine::maxTrail; ++i)
            {
                // Each point turns by at most 0.1 rad, and the limit of 1.3 stays below a right
                // angle, so the cosine is positive and every trail keeps moving right.
                angle = juce::jlimit (-1.3f, 1.3f, angle + (rng.nextFloat() - 0.5f) * 0.2f);
                p += juce::Point<float> (std::cos (angle), std::sin (angle)) * 0.012f;
                v.trail.push_back (p);
            }
            v.head = p;
            v.alive = s >= 65;
            v.depth = s % 5;
            vine.vines.push_back (std::move (v));
        }
        // Index of the last shoot, one of the five alive (65 to 69); it must change with the shoot
        // count.
        vine.leading = 69;
    }
}

static void BM_DnaViewFrameTree160 (benchmark::State& state)
{
    Rig rig;
    DnaViewFixtures::growFixedTree (rig.view, 159, 160);
    for (auto _ : state)
        rig.frame();
    state.counters["nodes"] = (double) rig.view.tree.nodes.size();
}
BENCHMARK (BM_DnaViewFrameTree160)->Unit (benchmark::kMillisecond);

static void BM_DnaViewFrameFolding160 (benchmark::State& state)
{
    Rig rig;
    DnaViewFixtures::growFixedTree (rig.view, 159, 160);
    for (auto _ : state)
    {
        // Set again before each frame, so that every one starts from the same fold whatever the
        // previous update did to it.
        rig.view.fold = 0.2f; // the morph: outline walk, resampling and the fading tree
        rig.frame();
    }
}
BENCHMARK (BM_DnaViewFrameFolding160)->Unit (benchmark::kMillisecond);

static void BM_DnaViewFrameVine70x1500 (benchmark::State& state)
{
    Rig rig;
    fillVine (rig.view);
    for (auto _ : state)
    {
        rig.frame();
        benchmark::DoNotOptimize (rig.view.vine.vines.size());
    }
    state.counters["shoots"] = (double) rig.view.vine.vines.size();
}
BENCHMARK (BM_DnaViewFrameVine70x1500)->Unit (benchmark::kMillisecond);

static void BM_DnaViewHitTest160 (benchmark::State& state)
{
    Rig rig;
    DnaViewFixtures::growFixedTree (rig.view, 159, 160);
    // Projected once, outside the timing; the loop then probes 3 pixels to the right of node 80's
    // position, near it but off its centre.
    const auto target = rig.view.project (rig.view.nodeDrawPosition (80));
    for (auto _ : state)
        benchmark::DoNotOptimize (rig.view.hitTest ({ target.x + 3.0f, target.y }));
}
BENCHMARK (BM_DnaViewHitTest160)->Unit (benchmark::kMicrosecond);

} // namespace dnaViewBench
