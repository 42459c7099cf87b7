// The clip page in the editor's real window while the host transport plays: the page ticks with
// the frame clock and its play position follows the transport, stops with it and comes back.
// Run by the x11 test entry; skipped without a display.

#include "plugin/clips/ClipBank.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace clipPageX11Test
{

namespace
{
    using GuiTest::pump;

    /** A host transport the test moves block by block. */
    struct TestPlayHead : juce::AudioPlayHead
    {
        double bpm = 120.0, ppq = 0.0;
        bool playing = false;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            return info;
        }
    };
}

TEST (ClipPageX11, PagePlayPositionFollowsThePlayingHostTransport)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    constexpr double beatsPerBlock = blockSize / sampleRate * 2.0; // at 120 BPM

    EditorFixture f ("x11clipplay");
    auto& p = f.processor;
    // A four-beat loop at the host's tempo in slot 3.
    ClipAdv::Clip clip;
    clip.addNote (0.0, 1.0, 60, 0.8f);
    clip.addNote (2.0, 1.0, 64, 0.8f);
    ASSERT_TRUE (clip.bpm);
    ASSERT_EQ (clip.mode, 0);
    p.clipBank().setClip (2, clip, true);
    p.apvts.getParameter ("clipOn")->setValueNotifyingHost (1.0f);
    TestPlayHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (sampleRate, blockSize);

    auto& editor = f.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 0);
    editor.showClipPage (true);
    pump (200);
    auto& page = editor.clipPage;
    ASSERT_TRUE (page.isShowing());
    ASSERT_FALSE (page.patternMode);

    juce::AudioBuffer<float> buffer (2, blockSize);
    auto run = [&] (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            juce::MidiBuffer midi;
            p.processBlock (buffer, midi);
            if (head.playing)
                head.ppq += beatsPerBlock;
        }
        pump (40);
    };

    run (2);
    EXPECT_LT (page.playPosition(), 0.0);

    // Launched on a playing transport at a bar line, the clip starts at once.
    head.playing = true;
    p.clipBank().launchClip (2);
    run (1);
    EXPECT_EQ (page.currentSelection(), 2);
    EXPECT_EQ (page.editClip.notes.size(), 2u);
    ASSERT_GE (page.playPosition(), 0.0);
    const auto loop = page.editClip.end - page.editClip.start;
    const auto perStep = 3.0 * beatsPerBlock * page.editClip.rateSpeed();
    ASSERT_GT (loop, 2.0 * perStep);

    // Each step of the transport moves the page's play position by the same beats, modulo the
    // loop, while the page keeps ticking.
    auto ticks = page.lastFrameTime;
    int moved = 0;
    for (int step = 0; step < 12; ++step)
    {
        const auto before = page.playPosition();
        run (3);
        const auto after = page.playPosition();
        ASSERT_GE (after, 0.0) << step;
        auto delta = std::fmod (after - before + loop, loop);
        EXPECT_NEAR (delta, perStep, 1.0e-6) << step;
        moved += after != before;
    }
    EXPECT_EQ (moved, 12);
    EXPECT_GT (page.lastFrameTime, ticks);

    // The page paints in the window at every frame without a fault, whatever the playhead.
    ticks = page.lastFrameTime;
    pump (200);
    EXPECT_GT (page.lastFrameTime, ticks);

    // The host stops: the position goes; it plays again: the clip plays again.
    head.playing = false;
    run (2);
    EXPECT_LT (page.playPosition(), 0.0);
    head.playing = true;
    run (1);
    EXPECT_GE (page.playPosition(), 0.0);

    editor.removeFromDesktop();
    p.setPlayHead (nullptr);
}

} // namespace clipPageX11Test
