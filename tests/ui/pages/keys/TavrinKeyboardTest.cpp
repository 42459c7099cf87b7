/*
 * Checks how the on-screen keyboard picks, paints and repaints its keys, using a real processor
 * and a window without a display. A test sets the arpeggiator's or clip player's sounding bits, or
 * holds notes in the keyboard state, and then lets repaintChangedKeys or a tick of the frame clock
 * notice the change. The result is read as a key look, as pixels compared with colours worked out
 * here, or as the areas that a repaint spy collects. The sounding bits are compared with those of
 * the previous call, so the order of setting bits, calling and clearing the spy matters
 * throughout.
 */
#include "ui/pages/keys/TavrinKeyboard.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpEngineTypes.h"
#include "support/GuiTestSupport.h"
#include "ui/FrameClock.h"
#include "ui/look/ThemeTestSupport.h"
#include "HeadlessDesktop.h"
#include "RepaintSpy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavrinKeyboardTest
{

namespace
{
    using Look = TavrinKeyboard::KeyLook;

    /** The processor's keyboard laid out as the editor lays it out: 88 keys over width. */
    struct KeyboardRig
    {
        // The range 21 to 108 has 52 white keys, and the key width set here is that of a white
        // key: 1040 / 52 = 20 px. The window comes last because it takes its size from the
        // keyboard's bounds.
        explicit KeyboardRig (int width = 1040, int height = 80)
        {
            keyboard.setAvailableRange (21, 108);
            keyboard.setScrollButtonsVisible (false);
            keyboard.setBounds (0, 0, width, height);
            keyboard.setKeyWidth ((float) width / 52.0f);
            keyboard.setLowestVisibleKey (21);
            desktop = std::make_unique<HeadlessDesktop> (keyboard);
        }

        // Channel 0 means all 16 channels to allNotesOff, so notes held on channel 5 end as well.
        ~KeyboardRig()
        {
            clearSets();
            processor.getKeyboardState().allNotesOff (0);
        }

        void setArp (int note, bool on) { setBit (processor.arpStatus().sounding, note, on); }
        void setClip (int note, bool on) { setBit (processor.clipBank().player().status.soundingKeys, note, on); }

        void clearSets()
        {
            for (size_t i = 0; i < 4; ++i)
            {
                processor.arpStatus().sounding[i].store (0);
                processor.clipBank().player().status.soundingKeys[i].store (0);
            }
        }

        // Note 60 is bit 28 of word 1. The load and the store are two steps, so nothing else may
        // write the set between them.
        static void setBit (std::array<std::atomic<uint32_t>, 4>& set, int note, bool on)
        {
            auto& word = set[(size_t) (note / 32)];
            const auto bit = 1u << (note % 32);
            word.store (on ? (word.load() | bit) : (word.load() & ~bit));
        }

        /** The pixel at a white key's horizontal centre, low enough to miss the black keys. */
        juce::Colour whiteSample (const juce::Image& image, int note) const
        {
            const auto r = keyboard.getRectangleForKey (note);
            return image.getPixelAt ((int) r.getCentreX(), (int) (r.getHeight() * 0.85f));
        }

        TavrinAudioProcessor processor;
        TavrinKeyboard keyboard { processor, processor.getKeyboardState() };
        // Declared last and so destroyed first: the window lets go of the keyboard while the
        // keyboard still exists.
        std::unique_ptr<HeadlessDesktop> desktop;
    };

    /** What a vertical gradient from top (at y1) to bottom (at y2) shows at y. */
    juce::Colour gradientAt (juce::Colour top, float y1, juce::Colour bottom, float y2, float y)
    {
        return top.interpolatedWith (bottom, juce::jlimit (0.0f, 1.0f, (y - y1) / (y2 - y1)));
    }

    /** Brighter by 0.35, written out channel by channel. */
    juce::Colour brighter035 (juce::uint32 argb)
    {
        const juce::Colour c (argb);
        // The cast drops the fraction: 214 gives 255 - 41 / 1.35 = 224.6 and becomes 224.
        auto channel = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / 1.35f); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
}

TEST (TavrinKeyboard, SoundingColoursFollowTheColourArithmetic)
{
    const auto arp = TavrinKeyboard::whiteColours (Look::arp);
    EXPECT_EQ (arp.bottom, juce::Colour (0xffb46bff));
    EXPECT_EQ (arp.top, brighter035 (0xffb46bff));
    // The literal stands beside the computed colour to catch a mistake that brighter035 might
    // share with the keyboard.
    EXPECT_EQ (arp.top, juce::Colour (0xffc791ff)); // 180, 107, 255 -> 199, 145, 255
    EXPECT_EQ (TavrinKeyboard::whiteColours (Look::clip).top, brighter035 (0xff4fd682));
    EXPECT_EQ (TavrinKeyboard::whiteColours (Look::idle).bevel, 5.0f);
    EXPECT_EQ (TavrinKeyboard::whiteColours (Look::down).bevel, 2.0f);
    // 180, 107 and 255 become 112, 66 and 159.
    EXPECT_EQ (TavrinKeyboard::blackColours (Look::arp).dark, juce::Colour (0xff70429f)); // x 0.625, truncated
}

TEST (TavrinKeyboard, KeyLookTakesArpThenClipThenHeldThenHover)
{
    struct Case
    {
        const char* name;
        bool arp, clip, held, over;
        Look expected;
    };
    const Case cases[] = {
        { "arp and clip bits", true, true, false, false, Look::arp },
        { "arp bit and held", true, false, true, false, Look::arp },
        { "clip bit only", false, true, false, false, Look::clip },
        { "clip bit, held and hovered", false, true, true, true, Look::clip },
        { "note on in MIDI channel 5", false, false, true, false, Look::down },
        { "hover", false, false, false, true, Look::over },
        { "idle", false, false, false, false, Look::idle },
    };

    KeyboardRig rig;
    // Both keys get the same bits and notes in each case, since white and black keys are painted
    // from separate colour sets.
    constexpr int white = 62, black = 66;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.clearSets();
        rig.processor.getKeyboardState().allNotesOff (0);
        for (const auto note : { white, black })
        {
            rig.setArp (note, c.arp);
            rig.setClip (note, c.clip);
            // Channel 5 shows that a key held on a channel other than 1 lights up too, hence the
            // mask 0xffff over all 16 channels when downWhite is read.
            if (c.held)
                rig.processor.getKeyboardState().noteOn (5, note, 1.0f);
        }
        rig.keyboard.repaintChangedKeys();

        // Hover comes from the mouse, held from the keyboard state, as the base class passes them.
        const auto downWhite = rig.processor.getKeyboardState().isNoteOnForChannels (0xffff, white);
        EXPECT_EQ (rig.keyboard.keyLook (white, downWhite, c.over), c.expected);

        // keyLook is handed the hover as an argument, but painting takes it from the mouse, so a
        // real move is needed here. Without the exit in the other cases, the idle case would still
        // be painted with the hover of the case before it.
        if (c.over)
            rig.keyboard.mouseMove (GuiTest::mouse (rig.keyboard, { rig.keyboard.getRectangleForKey (white).getCentreX(), 70.0f },
                                                    { rig.keyboard.getRectangleForKey (white).getCentreX(), 70.0f }, {}));
        else
            rig.keyboard.mouseExit (GuiTest::mouse (rig.keyboard, { -10.0f, -10.0f }, { -10.0f, -10.0f }, {}));

        const auto image = GuiTest::paintToImage (rig.keyboard);
        const auto whiteKey = rig.keyboard.getRectangleForKey (white);
        const auto wc = TavrinKeyboard::whiteColours (c.expected);
        // This is row 68 of 80. The gradient ends where the bevel begins, at 75 for an idle key
        // with its 5 px bevel and at 78 for a held one with 2 px.
        const auto y = (int) (whiteKey.getHeight() * 0.85f);
        EXPECT_LE (colourDistance (rig.whiteSample (image, white),
                                   gradientAt (wc.top, 0.0f, wc.bottom, whiteKey.getHeight() - wc.bevel, (float) y)), 4);

        // Black keys are only ever held or sounding here (the mouse hovers the white key).
        const auto blackKey = rig.keyboard.getRectangleForKey (black);
        const auto blackLook = c.expected == Look::over ? Look::idle : c.expected;
        const auto bc = TavrinKeyboard::blackColours (blackLook);
        const auto lit = blackLook != Look::idle;
        // An idle black key keeps the last 0.13 of its height for its front edge, a held or
        // sounding one only 0.06, and the gradient stops there. Half the key's height is well
        // inside the gradient in both cases.
        const auto fh = blackKey.getHeight() - blackKey.getHeight() * (lit ? 0.06f : 0.13f);
        const auto by = (int) (blackKey.getHeight() * 0.5f);
        EXPECT_LE (colourDistance (image.getPixelAt ((int) blackKey.getCentreX(), by),
                                   gradientAt (bc.top, 0.0f, bc.main, fh, (float) by)), 4);
    }
}

TEST (TavrinKeyboard, RepaintsOnlyKeysWhoseBitsChanged)
{
    KeyboardRig rig;
    ScopedRepaintSpy spy (rig.keyboard);

    rig.keyboard.repaintChangedKeys();
    EXPECT_TRUE (spy.areas.empty()) << "no change, no repaint";

    rig.setArp (60, true);
    rig.keyboard.repaintChangedKeys();
    ASSERT_EQ (spy.areas.size(), 1u);
    const auto r = rig.keyboard.getRectangleForKey (60);
    const auto left = (int) std::floor (r.getX());
    // Key 60 is the 24th white key and spans x 460 to 480, so the area starts at 458 and is 24
    // wide. Edges are rounded outwards, so a key at a fractional position leaves no stale sliver
    // behind.
    EXPECT_EQ (spy.areas[0], juce::Rectangle<int> (left - 2, (int) std::floor (r.getY()), (int) std::ceil (r.getRight()) - left + 4,
                                                   (int) std::ceil (r.getBottom()) - (int) std::floor (r.getY())));

    spy.areas.clear();
    rig.keyboard.repaintChangedKeys();
    EXPECT_TRUE (spy.areas.empty());

    // Adding the clip bit of a note the arpeggiator already sounds still changes the set.
    rig.setClip (60, true);
    rig.setArp (61, true);
    rig.keyboard.repaintChangedKeys();
    EXPECT_EQ (spy.areas.size(), 2u);

    spy.areas.clear();
    for (const auto note : { 0, 20, 109, 127 })
    {
        rig.setArp (note, true);
        rig.setClip (note, true);
    }
    rig.keyboard.repaintChangedKeys();
    EXPECT_TRUE (spy.areas.empty()) << "notes outside 21..108 never repaint";

    rig.clearSets();
    rig.keyboard.repaintChangedKeys();
    EXPECT_EQ (spy.areas.size(), 2u) << "60 and 61 go back; the out-of-range notes stay silent";
}

// The stock keyboard's own 20 Hz timer is stopped; its check of the held notes runs on the
// frames, and repaints a key once when its state changes.
TEST (TavrinKeyboard, HeldNotesRepaintOnTheFramesWithoutATimerOfTheirOwn)
{
    KeyboardRig rig;
    // A C-style cast can reach a base class even when it is inaccessible, which static_cast would
    // refuse.
    EXPECT_FALSE (((juce::Timer&) rig.keyboard).isTimerRunning());
    ASSERT_NE (FrameClock::getInstance(), nullptr);
    ScopedRepaintSpy spy (rig.keyboard);

    rig.processor.getKeyboardState().noteOn (1, 64, 1.0f);
    // Ticking by hand runs the check of the held notes at a known moment, with no wait for a real
    // frame.
    FrameClock::getInstance()->tick();
    ASSERT_EQ (spy.areas.size(), 1u);
    EXPECT_TRUE (spy.areas[0].toFloat().contains (rig.keyboard.getRectangleForKey (64).reduced (1.0f)));

    spy.areas.clear();
    FrameClock::getInstance()->tick();
    EXPECT_TRUE (spy.areas.empty()) << "nothing changed since the last frame";

    rig.processor.getKeyboardState().noteOff (1, 64, 0.0f);
    FrameClock::getInstance()->tick();
    EXPECT_EQ (spy.areas.size(), 1u);
}

TEST (TavrinKeyboard, OctaveLabelOnlyOnCKeysWideEnough)
{
    // Octaves are counted so that 60 is C3: 60 / 12 - 2 = 3, and 108 / 12 - 2 = 7. A note that is
    // not a C gives an empty text.
    EXPECT_EQ (TavrinKeyboard::octaveLabel (60), "C3");
    EXPECT_EQ (TavrinKeyboard::octaveLabel (24), "C0");
    EXPECT_EQ (TavrinKeyboard::octaveLabel (108), "C7");
    EXPECT_EQ (TavrinKeyboard::octaveLabel (61), "");

    // Label colour 0xff9c958a appears just above the bevel of an idle C key, only when the
    // key body is wider than 11 pixels (20 px keys at 1040, 10 px at 520).
    auto labelPixels = [] (int width)
    {
        KeyboardRig rig (width, 80);
        const auto image = GuiTest::paintToImage (rig.keyboard);
        // One number carries two counts: a matching pixel on C adds 1, one on D adds 1000. With 20
        // px keys the searched part of C has 16 x 13 = 208 pixels, so C alone cannot reach 1000.
        int n = 0;
        for (const auto note : { 60, 62 })
        {
            const auto r = rig.keyboard.getRectangleForKey (note);
            // Rows 60 to 72 stay clear of the bevel, which begins at 75 on an idle key.
            for (int y = 60; y < 73; ++y)
                for (int x = (int) r.getX() + 2; x < (int) r.getRight() - 2; ++x)
                    n += colourDistance (image.getPixelAt (x, y), juce::Colour (0xff9c958a)) < 40 ? (note == 60 ? 1 : 1000) : 0;
        }
        return n;
    };
    EXPECT_GT (labelPixels (1040), 3);
    EXPECT_LT (labelPixels (1040), 1000) << "no label on D";
    EXPECT_EQ (labelPixels (520), 0);
}

TEST (TavrinKeyboard, TopStripDependsOnTheTheme)
{
    KeyboardRig rig;
    for (const auto theme : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (theme);
        // The theme changes after the rig was built, so the keyboard has to look it up when it
        // paints.
        ScopedTheme scoped (theme);
        const auto image = GuiTest::paintToImage (rig.keyboard);
        const auto x = (int) rig.keyboard.getRectangleForKey (62).getCentreX();
        const auto brightness = [&] (int y) { return image.getPixelAt (x, y).getBrightness(); };
        // In theme 3 the dark line sits one row lower, at y 4 instead of 3, to make room for the
        // accent. The wide tolerance of 120 on the accent is backed by the green check, where the
        // other themes must stay below 100.
        if (theme == 3)
        {
            EXPECT_LE (colourDistance (image.getPixelAt (x, 0), juce::Colour (0xff2a2c31)), 12);
            EXPECT_LE (colourDistance (image.getPixelAt (x, 3), juce::Colour (0xff36e3d0)), 120) << "accent line at y 3";
            EXPECT_GT (image.getPixelAt (x, 3).getGreen(), 100);
            EXPECT_LT (brightness (4), brightness (6) - 0.2f) << "dark line at y 4";
        }
        else
        {
            EXPECT_LE (colourDistance (image.getPixelAt (x, 0), juce::Colour (0xff5a1c24)), 12);
            EXPECT_LT (image.getPixelAt (x, 3).getGreen(), 100) << "no accent";
            EXPECT_LT (brightness (3), brightness (5) - 0.2f) << "dark line at y 3";
            EXPECT_GT (brightness (4), 0.6f) << "the key shows from y 4";
        }
    }
}

TEST (TavrinKeyboard, DragPastEitherEndStaysOnTheEndKey)
{
    KeyboardRig rig;
    auto& k = rig.keyboard;
    auto& state = rig.processor.getKeyboardState();
    const auto centreOf = [&] (int note) { return juce::Point<float> (k.getRectangleForKey (note).getCentreX(), 70.0f); };

    const auto start = centreOf (23);
    k.mouseDown (GuiTest::mouse (k, start, start));
    EXPECT_TRUE (state.isNoteOn (1, 23));

    // At x -60 there is no key under the mouse. The drag must count as one on the nearest end key,
    // and the note it leaves has to go off, so that one key sounds at a time.
    k.mouseDrag (GuiTest::mouse (k, { -60.0f, 70.0f }, start));
    EXPECT_TRUE (state.isNoteOn (1, 21)) << "dragged past the left end";
    EXPECT_FALSE (state.isNoteOn (1, 23));

    k.mouseDrag (GuiTest::mouse (k, { -60.0f, 500.0f }, start));
    EXPECT_TRUE (state.isNoteOn (1, 21)) << "below and left of the keys";

    k.mouseDrag (GuiTest::mouse (k, centreOf (24), start));
    EXPECT_TRUE (state.isNoteOn (1, 24)) << "dragging back in moves on";
    EXPECT_FALSE (state.isNoteOn (1, 21));

    k.mouseDrag (GuiTest::mouse (k, { 5000.0f, 70.0f }, start));
    EXPECT_TRUE (state.isNoteOn (1, 108)) << "past the right end";

    // The button is released outside the keys as well, and the end key must still be let go or its
    // note would hang.
    k.mouseUp (GuiTest::mouse (k, { 5000.0f, 70.0f }, start));
    for (const auto note : { 21, 23, 24, 108 })
        EXPECT_FALSE (state.isNoteOn (1, note));
}

TEST (TavrinKeyboard, OneKeyRepaintDrawsOnlyThatKey)
{
    KeyboardRig rig;
    juce::Image image (juce::Image::ARGB, 1040, 80, true);
    {
        juce::Graphics g (image);
        rig.keyboard.paintEntireComponent (g, true);
    }
    // A full paint draws all 88 keys, which shows that the counter works before it is used for the
    // clipped paint.
    EXPECT_EQ (rig.keyboard.keysDrawn, 88);

    const auto r = rig.keyboard.getRectangleForKey (62).getSmallestIntegerContainer();
    rig.keyboard.keysDrawn = 0;
    {
        juce::Graphics g (image);
        // Key 62 spans x 480 to 500. With the margin that is 476 to 504, which touches keys 60,
        // 61, 63 and 64 but not the next black ones, 58 near 440 and 66 near 540.
        g.reduceClipRegion (r);
        rig.keyboard.paintEntireComponent (g, true);
    }
    // The key, its two black neighbours and the two white keys within the 4 pixel margin.
    EXPECT_EQ (rig.keyboard.keysDrawn, 5);
}

} // namespace tavrinKeyboardTest
