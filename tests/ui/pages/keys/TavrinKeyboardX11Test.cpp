// The on-screen keyboard in the editor's real window on an X display: a key pressed through the
// window's peer plays its note and lights the key, and the release ends both; with keyboard
// shortcuts on, computer keys held after a click on a key (real X events) do the same.
// Run by the x11 test entry; skipped without a display.

#include "support/GuiTestSupport.h"
#include "support/RealXInput.h"
#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>

namespace tavrinKeyboardX11Test
{

namespace
{
    using GuiTest::sendMouse;

    /** The colour at the front of a key, where its body shows the key's look. */
    juce::Colour keyFront (TavrinKeyboard& keyboard, int note)
    {
        const auto key = keyboard.getRectangleForKey (note);
        const auto image = keyboard.createComponentSnapshot (keyboard.getLocalBounds(), true, 1.0f);
        return image.getPixelAt ((int) key.getCentreX(), (int) (key.getHeight() * 0.85f));
    }

    bool looksHeld (juce::Colour c) { return c.getGreen() > c.getRed() + 40; }

    /** RMS level in dB of the left channel over a few blocks of the processor's output. */
    float renderedLevelDb (TavrinAudioProcessor& processor)
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        double sum = 0.0;
        int count = 0;
        for (int b = 0; b < 12; ++b)
        {
            block.clear();
            processor.processBlock (block, midi);
            midi.clear();
            if (b < 4)
                continue; // past the attack
            for (int i = 0; i < block.getNumSamples(); ++i, ++count)
                sum += (double) block.getSample (0, i) * block.getSample (0, i);
        }
        return juce::Decibels::gainToDecibels ((float) std::sqrt (sum / juce::jmax (1, count)), -200.0f);
    }
}

TEST (TavrinKeyboardX11, KeyPressedInTheRealWindowPlaysAndLightsIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    EditorFixture f ("x11keyboard");
    auto& editor = f.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 200);

    auto& keyboard = editor.keyboard;
    const auto key = keyboard.getRectangleForKey (64);
    const auto at = editor.getLocalPoint (&keyboard, juce::Point<float> (key.getCentreX(), key.getBottom() - 6.0f)).roundToInt();

    sendMouse (editor, at, {});
    sendMouse (editor, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (f.processor.getKeyboardState().isNoteOn (1, 64));
    const auto sample = [&]
    {
        const auto image = keyboard.createComponentSnapshot (keyboard.getLocalBounds(), true, 1.0f);
        return image.getPixelAt ((int) key.getCentreX(), (int) (key.getHeight() * 0.85f));
    };
    const auto held = sample();
    EXPECT_GT (held.getGreen(), held.getRed() + 40) << "the held key is drawn in the held colour";

    sendMouse (editor, at, {});
    EXPECT_FALSE (f.processor.getKeyboardState().isNoteOn (1, 64));
    const auto released = sample();
    EXPECT_LT (std::abs (released.getGreen() - released.getRed()), 30) << "back to the idle key";
    editor.removeFromDesktop();
}

TEST (TavrinKeyboardX11, ComputerKeysHeldAfterAClickOnAKeyLightAndPlayTheirNotes)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    GuiTest::RealXInput input;
    ASSERT_TRUE (input.usable()) << "the display's XTEST extension, through libXtst";

    EditorFixture f ("x11keyboard-computer-keys");
    f.folders.setPrefs ([] (auto& v) { v.prefShortcuts = true; });
    f.processor.prepareToPlay (48000.0, 512);
    auto& editor = f.open();
    editor.setTopLeftPosition (40, 40);
    const GuiTest::OnDesktop onScreen (editor, 300);
    auto& keyboard = editor.keyboard;
    const auto& keys = f.processor.getKeyboardState();
    const auto silence = renderedLevelDb (f.processor);

    // A click on a key first, as a player does; it plays and ends its own note.
    const auto e3 = keyboard.getRectangleForKey (64);
    input.click (keyboard.localPointToGlobal (juce::Point<float> (e3.getCentreX(), e3.getBottom() - 6.0f)).roundToInt());
    EXPECT_FALSE (keys.isNoteOn (1, 64));

    // The stock mapping: "a" is the C of its octave (note 72), "g" the G above it (79).
    ASSERT_TRUE (input.key ("a", true));
    ASSERT_TRUE (input.key ("g", true));
    GuiTest::pump (200);
    const auto held = keys.isNoteOn (1, 72) && keys.isNoteOn (1, 79);
    const auto heldLook = keyFront (keyboard, 72);
    const auto heldLevel = renderedLevelDb (f.processor);
    input.key ("a", false);
    input.key ("g", false);
    GuiTest::pump (200);

    EXPECT_TRUE (held) << "held computer keys play their notes";
    EXPECT_TRUE (looksHeld (heldLook)) << "and light their keys";
    EXPECT_GT (heldLevel, silence + 30.0f) << "the notes sound: " << heldLevel << " dB against " << silence;
    EXPECT_FALSE (keys.isNoteOn (1, 72));
    EXPECT_FALSE (keys.isNoteOn (1, 79));
    EXPECT_FALSE (looksHeld (keyFront (keyboard, 72))) << "released, the key is idle again";
    editor.removeFromDesktop();
}

} // namespace tavrinKeyboardX11Test
