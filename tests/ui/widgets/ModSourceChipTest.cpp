/*
 * Checks the strip of draggable source chips and the single chip. The strip rebuilds its chips
 * when its timer sees a new LFO count. A chip condenses what it shows into one number,
 * signature(), and its timer stores that in lastSignature. The tests call timerCallback()
 * themselves rather than wait for it, and they write engine levels straight into the monitor's
 * atomics.
 */
#include "engine/EngineMonitor.h"
#include "ui/widgets/ModSourceChip.h"
#include "ui/widgets/SourceStrip.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace modSourceChipTest
{

namespace
{
    std::vector<int> chipSources (const SourceStrip& strip)
    {
        std::vector<int> sources;
        for (auto* chip : strip.chips)
            sources.push_back (chip->source);
        return sources;
    }
}

using SourceStripTest = WidgetFixture;

TEST_F (SourceStripTest, ChipsFollowTheLfoCount)
{
    processor->setLfoCount (2);
    SourceStrip strip (*processor);
    strip.setBounds (0, 0, 900, 40);
    // The fixed sources come first, then the LFOs from 0. A count of 2 still gives four LFO chips;
    // above four, the chips follow the count.
    EXPECT_EQ (chipSources (strip), (std::vector<int> { 30, 31, 32, 33, 34, 35, 40, 41, 0, 1, 2, 3 }));

    processor->setLfoCount (6);
    strip.timerCallback();
    EXPECT_EQ (chipSources (strip), (std::vector<int> { 30, 31, 32, 33, 34, 35, 40, 41, 0, 1, 2, 3, 4, 5 }));
    EXPECT_TRUE (strip.chips[0]->compact);

    // Other changes of the patch leave the chips alone.
    auto* first = strip.chips[0];
    // The announcement changes the patch without touching the LFO count. An unchanged chip pointer
    // shows that the strip did not rebuild.
    processor->patchState().announceChange();
    strip.timerCallback();
    EXPECT_EQ (strip.chips[0], first);
}

TEST_F (SourceStripTest, ArpLayoutAddsAnLfoUntilFifteen)
{
    SourceStrip strip (*processor);
    strip.setBounds (0, 0, 1400, 40);
    EXPECT_FALSE (strip.addButton.isVisible());

    strip.setArpLayout (true);
    EXPECT_TRUE (strip.addButton.isVisible());
    EXPECT_EQ (strip.addButton.getX(), strip.chips.getLast()->getRight() + 4);
    EXPECT_EQ (strip.addButton.getWidth(), 22);

    processor->setLfoCount (14);
    strip.addButton.triggerClick();
    // triggerClick() only posts a message, so the message loop has to run before the click takes
    // effect.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor->getLfoCount(), 15);
    strip.timerCallback();
    EXPECT_FALSE (strip.addButton.isEnabled());

    // Calling onClick directly gets past the disabled button, so the handler must hold the limit
    // of 15 on its own.
    strip.addButton.onClick();
    EXPECT_EQ (processor->getLfoCount(), 15);
}

TEST_F (SourceStripTest, ManyChipsScroll)
{
    processor->setLfoCount (15);
    SourceStrip strip (*processor);
    strip.setBounds (0, 0, 700, 40);
    const auto viewWidth = strip.viewport.getWidth();
    // 8 fixed chips and 15 LFOs make 23 chips of 62 pixels, 1426 in all. When they overflow the
    // view the content loses 7 pixels of height; at 2400 wide they fit and it gets the full 32.
    EXPECT_EQ (strip.content.getWidth(), 62 * 23);
    EXPECT_GT (strip.content.getWidth(), viewWidth);
    EXPECT_EQ (strip.content.getHeight(), 32 - 7);

    strip.setBounds (0, 0, 2400, 40);
    EXPECT_EQ (strip.content.getHeight(), 32);
}

using ModSourceChipTest = WidgetFixture;

TEST_F (ModSourceChipTest, DragStartsAtFourPixelsAndItsHighlightEndsOnRelease)
{
    ModSourceChip chip (processor.get(), 34, true);
    chip.setBounds (0, 0, 60, 24);
    EXPECT_FALSE (chip.registered) << "fixed sources never tick";

    const juce::Point<float> at (20.0f, 12.0f);
    chip.mouseDown (mouseEvent (chip, at, at));
    chip.mouseDrag (mouseEvent (chip, at.translated (3.0f, 0.0f), at));
    EXPECT_FALSE (chip.dragging);
    chip.mouseDrag (mouseEvent (chip, at.translated (4.0f, 0.0f), at));
    EXPECT_TRUE (chip.dragging);
    // 99 marks a drag. It lies far from the levels and from the 9 of a dimmed chip, so starting or
    // ending a drag changes the signature.
    EXPECT_FLOAT_EQ (chip.signature(), 99.0f);

    chip.mouseUp (mouseEvent (chip, at.translated (4.0f, 0.0f), at));
    EXPECT_FALSE (chip.dragging);
}

TEST_F (ModSourceChipTest, LfoChipsDimUntilTheMatrixUsesThem)
{
    // Source 47 registers for updates like the other two, but it is not dimmed although nothing
    // uses it.
    ModSourceChip lfo (processor.get(), 1, true), env (processor.get(), 16, false), lfoX (processor.get(), 47, true);
    EXPECT_TRUE (lfo.registered);
    EXPECT_TRUE (env.registered);
    EXPECT_TRUE (lfoX.registered);

    auto& monitor = processor->getEngineMonitor();
    EXPECT_TRUE (lfo.isDimmed());
    EXPECT_FLOAT_EQ (lfo.signature(), 9.0f);
    EXPECT_FALSE (lfoX.isDimmed());

    monitor.lfoInUse[1].store (true);
    EXPECT_FALSE (lfo.isDimmed());

    monitor.modulationActive.store (true);
    // Envelope sources start at 15, so source 16 reads envLevel[1].
    monitor.envLevel[1].store (0.25f);
    EXPECT_FLOAT_EQ (env.signature(), 0.25f);
    env.timerCallback();
    EXPECT_FLOAT_EQ (env.lastSignature, 0.25f);
    monitor.envLevel[1].store (0.5f);
    env.timerCallback();
    EXPECT_FLOAT_EQ (env.lastSignature, 0.5f);

    for (auto* chip : { &lfo, &env })
    {
        chip->setBounds (0, 0, 80, 24);
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        chip->paintEntireComponent (g, false);
        // The image starts fully transparent, so any alpha here was painted by the chip.
        EXPECT_GT (image.getPixelAt (40, 1).getAlpha(), 0);
    }
}

} // namespace modSourceChipTest
