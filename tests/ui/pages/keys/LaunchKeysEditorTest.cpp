// The keyboard and launch keys inside a real editor on a rendering processor: a key pressed on
// the keyboard reaches the arpeggiator, whose notes come back as purple keys, and an ARP launch
// key switches the slot at the next launch boundary.

#include "plugin/arp/ArpSlotBank.h"
#include "ui/EditorTestSupport.h"
#include "support/GuiTestSupport.h"
#include "HeadlessDesktop.h"

#include <gtest/gtest.h>

namespace launchKeysEditorTest
{

namespace
{
    struct TestPlayHead : juce::AudioPlayHead
    {
        double bpm = 120.0, ppq = 0.0;
        bool playing = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            return info;
        }
    };

    /** The lowest note set in a four-word note set, -1 for none. */
    int firstNote (const std::array<std::atomic<uint32_t>, 4>& set)
    {
        for (int n = 0; n < 128; ++n)
            if ((set[(size_t) (n / 32)].load() >> (n % 32)) & 1u)
                return n;
        return -1;
    }
}

TEST (LaunchKeysEditor, KeyboardPlaysTheArpeggiatorAndArpKeysSwitchSlots)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double beatsPerBlock = blockSize / sampleRate * 2.0; // at 120 BPM

    EditorFixture f ("launchkeys");
    auto& p = f.processor;
    p.apvts.getParameter ("arpAdvOn")->setValueNotifyingHost (1.0f);
    TestPlayHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (sampleRate, blockSize);

    auto& editor = f.open();
    HeadlessDesktop desktop (editor);
    auto& keyboard = editor.keyboard;
    ASSERT_GT (keyboard.getWidth(), 0);
    const auto key60 = keyboard.getRectangleForKey (60);
    const juce::Point<float> press (key60.getCentreX(), key60.getBottom() - 4.0f);
    keyboard.mouseDown (GuiTest::mouse (keyboard, press, press));
    ASSERT_TRUE (p.getKeyboardState().isNoteOn (1, 60));

    juce::AudioBuffer<float> buffer (2, blockSize);
    auto render = [&] (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            juce::MidiBuffer midi;
            p.processBlock (buffer, midi);
            head.ppq += beatsPerBlock;
        }
    };

    // Render until the arpeggiator sounds a note (a 1/16 step is under 3 blocks at 120 BPM).
    int sounding = -1;
    for (int i = 0; i < 40 && sounding < 0; ++i)
    {
        render (1);
        sounding = firstNote (p.arpStatus().sounding);
    }
    ASSERT_GE (sounding, 21) << "the arpeggiator never sounded a note";

    keyboard.repaintChangedKeys();
    EXPECT_EQ (keyboard.keyLook (sounding, true, false), TavrinKeyboard::KeyLook::arp);
    const auto image = GuiTest::paintToImage (keyboard);
    const auto r = keyboard.getRectangleForKey (sounding);
    const auto sample = image.getPixelAt ((int) r.getCentreX(),
                                          (int) (r.getHeight() * (juce::MidiMessage::isMidiNoteBlack (sounding) ? 0.5f : 0.85f)));
    EXPECT_GT (sample.getBlue(), sample.getGreen() + 60) << "purple";
    EXPECT_GT (sample.getRed(), sample.getGreen()) << "purple";

    auto& arpKeys = editor.arpKeys;
    EXPECT_TRUE (arpKeys.isRunning());
    const auto playingSlot = p.arpStatus().currentSlot.load();
    EXPECT_TRUE (arpKeys.isKeyLit (playingSlot));

    // ARP key 3 (D#: a black key) queues slot 3; it plays from the next launch boundary.
    const auto key3 = arpKeys.keyBounds (3).getCentre();
    arpKeys.mouseDown (GuiTest::mouse (arpKeys, key3, key3));
    EXPECT_EQ (p.arpSlotBank().selectedSlot(), 3);
    render (1);
    for (int i = 0; i < 200 && p.arpStatus().currentSlot.load() != 3; ++i)
        render (1);
    EXPECT_EQ (p.arpStatus().currentSlot.load(), 3);
    EXPECT_TRUE (arpKeys.isKeyLit (3));

    keyboard.mouseUp (GuiTest::mouse (keyboard, press, press));
    EXPECT_FALSE (p.getKeyboardState().isNoteOn (1, 60));
    p.setPlayHead (nullptr);
}

} // namespace launchKeysEditorTest
