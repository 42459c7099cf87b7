/*
 * Exercises a launcher box in its ARP and CLIP modes on a real processor whose play states are
 * written by hand. In one direction a synthetic click on the box changes a parameter, the selected
 * slot or clip, or a command for the clip player. In the other, a test stores play states or meter
 * values in the processor, then asks the box which keys are lit, calls its timer callback, or
 * paints it and reads pixels. No audio block runs, so a stored state stays until the test changes
 * it, and the box counts as running only with its parameter switched on.
 */
#include "ui/pages/keys/MiniLaunchKeys.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "support/GuiTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "RepaintSpy.h"

#include <gtest/gtest.h>

namespace miniLaunchKeysTest
{

namespace
{
    /** A launcher box of the usual size on a fresh processor, its play states scripted. */
    struct LauncherRig
    {
        explicit LauncherRig (bool arp, int width = 124, int height = 60) : keys (processor, arp)
        {
            keys.setBounds (0, 0, width, height);
        }

        // A destructor's body runs before the members are destroyed, so the scripted play states
        // go back to idle while the keys and the processor still exist.
        ~LauncherRig()
        {
            auto& arp = processor.arpStatus();
            arp.playing.store (false);
            arp.pendingSlot.store (-1);
            processor.clipBank().player().status.playingClips.store (0);
            processor.clipBank().player().status.pendingClips.store (0);
        }

        void setOn (bool on)
        {
            processor.apvts.getParameter (keys.arpMode ? "arpAdvOn" : "clipOn")->setValueNotifyingHost (on ? 1.0f : 0.0f);
        }

        void click (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            keys.mouseDown (GuiTest::mouse (keys, at, at, mods));
            keys.mouseUp (GuiTest::mouse (keys, at, at, mods));
        }

        // Counted from C, keys 1, 3, 6, 8 and 10 are black and cover the upper 0.6 of the key
        // area. A white key is therefore hit at 0.8 of its height, a black one at the middle of
        // its own.
        juce::Point<float> keyCentre (int k) const
        {
            const auto r = keys.keyBounds (k);
            // Below the black keys for white keys.
            return { r.getCentreX(), r.getY() + r.getHeight() * (k == 1 || k == 3 || k == 6 || k == 8 || k == 10 ? 0.5f : 0.8f) };
        }

        TavrinAudioProcessor processor;
        MiniLaunchKeys keys;
    };
}

TEST (MiniLaunchKeys, LayoutOfTheUsualBoxAndATinyOne)
{
    // The margins are 3 px at the sides and 2 px at the top and bottom: the name ends at 23 + 98 =
    // 121 of 124, the keys at 23 + 35 = 58 of 60. The keys stop at x 107, which leaves a gap of 3
    // px before the meter at 110.
    LauncherRig rig (true);
    auto& k = rig.keys;
    EXPECT_EQ (k.powerArea, juce::Rectangle<int> (3, 2, 18, 18));
    EXPECT_EQ (k.nameArea, juce::Rectangle<int> (23, 2, 98, 18));
    EXPECT_EQ (k.keysArea, juce::Rectangle<int> (3, 23, 104, 35));
    EXPECT_EQ (k.meterArea, juce::Rectangle<int> (110, 23, 11, 35));
    EXPECT_EQ (MiniLaunchKeys::segmentCount (k.meterArea.getHeight()), 11);

    // Seven white keys share 104 px, about 14.86 each. A black key is 0.62 of that wide and
    // centred on the line between two white keys, hence the shift to the left by 0.31.
    const auto ww = 104.0f / 7.0f;
    EXPECT_EQ (k.keyBounds (4), juce::Rectangle<float> (3.0f + 2.0f * ww, 23.0f, ww, 35.0f));
    const auto black = k.keyBounds (6); // after F, the fourth column
    EXPECT_FLOAT_EQ (black.getX(), 3.0f + 4.0f * ww - 0.31f * ww);
    EXPECT_FLOAT_EQ (black.getWidth(), 0.62f * ww);
    EXPECT_FLOAT_EQ (black.getHeight(), 0.6f * 35.0f);

    // Where C# covers C and D, the black key wins; below it the white keys answer.
    EXPECT_EQ (k.keyAt ({ 3.0f + ww, 30.0f }), 1);
    EXPECT_EQ (k.keyAt ({ 3.0f + ww - 2.0f, 50.0f }), 0);
    EXPECT_EQ (k.keyAt ({ 3.0f + ww + 2.0f, 50.0f }), 2);
    EXPECT_EQ (k.keyAt ({ 108.0f, 50.0f }), -1);

    // With the usual top of 23 and the 2 px margin, a height of 24 would leave nothing for the
    // meter, yet 6 segments are still expected.
    k.setBounds (0, 0, 124, 24);
    EXPECT_EQ (MiniLaunchKeys::segmentCount (k.meterArea.getHeight()), 6);
    k.setBounds (0, 0, 4, 3);
    EXPECT_TRUE (k.keysArea.isEmpty());
    EXPECT_NO_FATAL_FAILURE (GuiTest::paintToImage (k));
}

TEST (MiniLaunchKeys, PowerButtonTogglesItsParameterInsideAGesture)
{
    struct Case
    {
        bool arp;
        float before, after;
    };
    for (const auto c : { Case { true, 0.0f, 1.0f }, Case { true, 1.0f, 0.0f }, Case { false, 0.0f, 1.0f }, Case { false, 1.0f, 0.0f } })
    {
        SCOPED_TRACE (juce::String (c.arp ? "ARP " : "CLIP ") + juce::String (c.before));
        LauncherRig rig (c.arp);
        const auto id = c.arp ? "arpAdvOn" : "clipOn";
        rig.processor.apvts.getParameter (id)->setValueNotifyingHost (c.before);
        // Created after the starting value is set, so that change is not among the recorded
        // events.
        GuiTest::ParameterRecorder recorder (rig.processor);
        rig.click ({ 12.0f, 11.0f });

        // The value has to fall between the begin and the end of the gesture, which is how a host
        // knows it as one move by the user.
        ASSERT_EQ (recorder.events.size(), 3u);
        EXPECT_EQ (recorder.events[0].kind, GuiTest::ParameterRecorder::Event::gestureBegin);
        EXPECT_EQ (recorder.events[1].kind, GuiTest::ParameterRecorder::Event::value);
        EXPECT_EQ (recorder.events[1].id, id);
        EXPECT_EQ (recorder.events[1].normalised, c.after);
        EXPECT_EQ (recorder.events[2].kind, GuiTest::ParameterRecorder::Event::gestureEnd);
        EXPECT_EQ (rig.keys.isOn(), c.after > 0.5f);
    }
}

TEST (MiniLaunchKeys, KeysLaunchWithEitherButtonAndTheNameCallsItsCallback)
{
    LauncherRig arp (true);
    arp.click (arp.keyCentre (3));
    EXPECT_EQ (arp.processor.arpSlotBank().selectedSlot(), 3);
    arp.click (arp.keyCentre (10), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (arp.processor.arpSlotBank().selectedSlot(), 10) << "a right-click launches like a left one";
    EXPECT_EQ (arp.processor.arpSlotBank().requestedSlot(), 10);

    LauncherRig clip (false);
    clip.click (clip.keyCentre (5), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (clip.processor.clipBank().selectedClipIndex(), 5);
    // No audio block runs here, so the trigger left for the player is still waiting to be read.
    EXPECT_EQ (clip.processor.clipBank().player().clipCommands[5].load(), ClipAdv::Player::commandTrigger);

    // No callback: nothing happens. Then the callback, and the click is no launch.
    clip.click ({ 60.0f, 10.0f });
    int calls = 0;
    clip.keys.onNameClick = [&] { ++calls; };
    clip.click ({ 60.0f, 10.0f });
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (clip.processor.clipBank().selectedClipIndex(), 5);

    // The gap between the keys and the meter does nothing.
    arp.click ({ 108.0f, 40.0f });
    EXPECT_EQ (arp.processor.arpSlotBank().selectedSlot(), 10);
}

TEST (MiniLaunchKeys, LitAndQueuedKeysFollowThePlayStates)
{
    // Selected slot 3, current slot 7 and pending slot 9 all differ, so each check below can be
    // answered by only one of them.
    LauncherRig arp (true);
    arp.processor.arpSlotBank().selectSlot (3);
    arp.processor.arpStatus().currentSlot.store (7);
    arp.processor.arpStatus().playing.store (true);
    arp.processor.arpStatus().pendingSlot.store (9);

    // Off: the selected slot is lit, the playing one is not, nothing is queued.
    arp.setOn (false);
    EXPECT_TRUE (arp.keys.isKeyLit (3));
    EXPECT_FALSE (arp.keys.isKeyLit (7));
    EXPECT_FALSE (arp.keys.isKeyQueued (9));
    EXPECT_FALSE (arp.keys.isRunning());

    arp.setOn (true);
    EXPECT_TRUE (arp.keys.isRunning());
    EXPECT_TRUE (arp.keys.isKeyLit (3));
    EXPECT_TRUE (arp.keys.isKeyLit (7));
    EXPECT_TRUE (arp.keys.isKeyQueued (9));

    LauncherRig clip (false);
    // Both clip states are bit masks with bit k for clip k: clips 2 and 11 play, clip 4 waits.
    clip.processor.clipBank().player().status.playingClips.store ((1u << 2) | (1u << 11));
    clip.processor.clipBank().player().status.pendingClips.store (1u << 4);
    clip.setOn (false);
    for (int k = 0; k < 12; ++k)
        EXPECT_FALSE (clip.keys.isKeyLit (k) || clip.keys.isKeyQueued (k)) << k;
    EXPECT_FALSE (clip.keys.isRunning());
    clip.setOn (true);
    EXPECT_TRUE (clip.keys.isRunning());
    EXPECT_TRUE (clip.keys.isKeyLit (2));
    EXPECT_TRUE (clip.keys.isKeyLit (11));
    EXPECT_FALSE (clip.keys.isKeyLit (4));
    EXPECT_TRUE (clip.keys.isKeyQueued (4));
}

TEST (MiniLaunchKeys, OffArpDimsAllButTheSelectedKey)
{
    LauncherRig rig (true);
    rig.processor.arpSlotBank().selectSlot (4);
    rig.setOn (false);
    const auto off = GuiTest::paintToImage (rig.keys);
    rig.setOn (true);
    const auto on = GuiTest::paintToImage (rig.keys);

    const auto at = [&] (const juce::Image& image, int k)
    {
        const auto p = rig.keyCentre (k);
        return image.getPixelAt ((int) p.x, (int) p.y);
    };
    // The lit key shows the launcher colour whether on or off.
    EXPECT_EQ (at (off, 4), at (on, 4));
    EXPECT_GT (at (on, 4).getBlue(), 150);
    // Every other key is darker by 0.2 while off.
    for (const auto k : { 0, 2, 5, 7 })
    {
        const auto dim = at (off, k), lit = at (on, k);
        // Darkening by 0.2 divides each channel by 1.2, so 240 becomes 200. The brightness check
        // below is needed as well, since on a very dark pixel the tolerance of 2 would accept no
        // change.
        EXPECT_NEAR (dim.getRed(), lit.getRed() / 1.2f, 2.0f) << k;
        EXPECT_LT (dim.getBrightness(), lit.getBrightness()) << k;
    }
}

TEST (MiniLaunchKeys, MeterFollowsTheOutputWhileRunningAndHoldsItsPeak)
{
    GuiTest::ManualFrameClock clock;
    LauncherRig rig (false);
    auto& k = rig.keys;
    auto& meters = rig.processor.getEngineMonitor().stageMeters;
    rig.setOn (true);
    rig.processor.clipBank().player().status.playingClips.store (1u);

    // A level rises at once to the meter's value, 1.5 at most, but falls only by a factor of 0.82
    // per callback: 1.5, 1.23, 1.0086.
    meters[3].store (2.0f);
    meters[4].store (0.5f);
    k.timerCallback();
    EXPECT_FLOAT_EQ (k.levels[0], 1.5f) << "capped at 1.5";
    EXPECT_FLOAT_EQ (k.levels[1], 0.5f);
    EXPECT_FLOAT_EQ (k.peaks[0], 1.5f);

    meters[3].store (0.1f);
    meters[4].store (-1.0f);
    clock.now() += 0.5;
    k.timerCallback();
    EXPECT_FLOAT_EQ (k.levels[0], 1.5f * 0.82f);
    EXPECT_FLOAT_EQ (k.levels[1], 0.5f * 0.82f) << "a negative meter counts as 0";
    EXPECT_FLOAT_EQ (k.peaks[0], 1.5f) << "held";

    // The peak is still held after 0.5 s; after 1.3 s it has dropped to the current level of
    // 1.0086.
    clock.now() += 0.8; // 1.3 s after the peak
    k.timerCallback();
    EXPECT_FLOAT_EQ (k.peaks[0], k.levels[0]) << "the hold ran out";

    // Stopped: the levels decay to exactly 0 below 0.0001.
    rig.processor.clipBank().player().status.playingClips.store (0);
    // From 1.0086 it takes 47 callbacks at 0.82 to get below 0.0001. The 80 frames last 1.33 s,
    // which also outlasts the hold of the peak. meters[3] still reads 0.1, so reaching 0 shows
    // that a stopped launcher ignores its meters.
    for (int i = 0; i < 80; ++i)
    {
        clock.now() += 1.0 / 60.0;
        k.timerCallback();
    }
    EXPECT_EQ (k.levels[0], 0.0f);
    EXPECT_EQ (k.levels[1], 0.0f);
    EXPECT_EQ (k.peaks[0], 0.0f);

    // Not running and nothing moves: no repaint. Running: a repaint every frame.
    ScopedRepaintSpy spy (k);
    k.timerCallback();
    EXPECT_TRUE (spy.areas.empty());
    rig.processor.clipBank().player().status.playingClips.store (1u);
    // With both meters at 0 the levels stand still, so the two repaints come from running alone.
    meters[3].store (0.0f);
    meters[4].store (0.0f);
    k.timerCallback();
    k.timerCallback();
    EXPECT_EQ (spy.areas.size(), 2u);
}

TEST (MiniLaunchKeys, MeterScaleAndBlinkPhase)
{
    // The scale is linear in decibels from -48 dB (0) to 0 dB (1), so -24 dB gives 0.5 and
    // anything louder than 0 dB stays at 1. A gain of 0 or less has no logarithm and gives 0.
    EXPECT_EQ (MiniLaunchKeys::meterFraction (0.0f), 0.0f);
    EXPECT_EQ (MiniLaunchKeys::meterFraction (-1.0f), 0.0f);
    EXPECT_FLOAT_EQ (MiniLaunchKeys::meterFraction (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (MiniLaunchKeys::meterFraction (1.5f), 1.0f);
    EXPECT_NEAR (MiniLaunchKeys::meterFraction (juce::Decibels::decibelsToGain (-24.0f)), 0.5f, 1.0e-5f);
    EXPECT_EQ (MiniLaunchKeys::meterFraction (1.0e-4f), 0.0f) << "-80 dB floors at -48";

    EXPECT_TRUE (MiniLaunchKeys::blinkOn (0.0));
    EXPECT_TRUE (MiniLaunchKeys::blinkOn (249.0));
    EXPECT_FALSE (MiniLaunchKeys::blinkOn (250.0));
    EXPECT_FALSE (MiniLaunchKeys::blinkOn (499.0));
    EXPECT_TRUE (MiniLaunchKeys::blinkOn (500.0));
}

TEST (MiniLaunchKeys, HoverAndOpenPanelBrightenTheHeader)
{
    LauncherRig rig (true);
    auto& k = rig.keys;
    ScopedRepaintSpy spy (k);
    // A hover of -1 means the header, 0 and up a key, -2 nowhere. Going from y 10 to 11 stays in
    // the header and asks for no repaint; entering the header and then key 2 make the two.
    k.mouseMove (GuiTest::mouse (k, { 60.0f, 10.0f }, { 60.0f, 10.0f }, {}));
    EXPECT_EQ (k.hover, -1);
    k.mouseMove (GuiTest::mouse (k, { 60.0f, 11.0f }, { 60.0f, 11.0f }, {}));
    k.mouseMove (GuiTest::mouse (k, rig.keyCentre (2), rig.keyCentre (2), {}));
    EXPECT_EQ (k.hover, 2);
    EXPECT_EQ (spy.areas.size(), 2u) << "a repaint per hover change only";
    k.mouseExit (GuiTest::mouse (k, { -5.0f, -5.0f }, { -5.0f, -5.0f }, {}));
    EXPECT_EQ (k.hover, -2);

    // The open panel fills the header with the launcher colour; closed it is 0xff232128.
    k.setCachedComponentImage (nullptr);
    // The spy's cached image had to go before this, because its paint draws nothing. The hover is
    // back at -2, so the two pictures differ only in panelOpen.
    const auto closed = GuiTest::paintToImage (k);
    k.panelOpen = true;
    const auto open = GuiTest::paintToImage (k);
    EXPECT_LE (colourDistance (closed.getPixelAt (70, 16), juce::Colour (0xff232128)), 2);
    EXPECT_GT (open.getPixelAt (70, 8).getBlue(), 180);
}

} // namespace miniLaunchKeysTest
