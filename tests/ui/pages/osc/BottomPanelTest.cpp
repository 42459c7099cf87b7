/*
 * Checks how the bottom panel shares its width between the macros, the envelope and LFO sections
 * with a divider between them, and the velocity panel, and how arp mode replaces all but the
 * macros. The divider's share lives in the processor state as "oscModSplit", which the tests write
 * before building the panel or read back after moving the bar. Sizes are set directly, so each
 * setSize lays the panel out again.
 */
#include "ui/pages/osc/BottomPanel.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace bottomPanelTest
{

namespace
{
struct BottomPanelTest : WidgetFixture
{
    static constexpr int width = 1580, height = 248;
    std::unique_ptr<BottomPanel> panel;

    BottomPanel& make()
    {
        // Builds the panel on the current state, so a stored split has to be set before this call.
        panel = std::make_unique<BottomPanel> (*processor);
        panel->setBounds (0, 0, width, height);
        return *panel;
    }

    // Void when the property is missing, which is how the tests see that nothing was stored.
    juce::var split() const { return processor->apvts.state.getProperty ("oscModSplit"); }
};
} // namespace

TEST_F (BottomPanelTest, FreshPatchSplitsAtFortySevenPercent)
{
    auto& p = make();
    EXPECT_EQ (p.sourceStrip.getBounds(), juce::Rectangle<int> (0, 0, width, 26));
    EXPECT_EQ (p.macroPanel.getBounds(), juce::Rectangle<int> (0, 32, 184, 216));
    EXPECT_EQ (p.veloPanel.getBounds(), juce::Rectangle<int> (width - 140, 32, 140, 216));

    // The macros' 184 px and a gap of 8 make 192, so d = 1580 - 192 = 1388 and area = 1388 - 148 =
    // 1240.
    const auto d = width - 192, area = d - 140 - 8;
    EXPECT_EQ (p.splitArea, juce::Rectangle<int> (192, 32, area, 216));
    // The bar's 10 px are taken off first: 0.47 * 1230 is about 578, with 1 px allowed for
    // rounding.
    EXPECT_NEAR (p.envSection.getWidth(), 0.47 * (area - 10), 1.0);
    EXPECT_EQ (p.bar.getBounds(), juce::Rectangle<int> (192 + p.envSection.getWidth(), 32, 10, 216));
    EXPECT_EQ (p.lfoSection.getRight(), 192 + area);
    EXPECT_TRUE (split().isVoid());   // laying out stores nothing

    // Small space: the 440 / 480 minimums win over the proportion.
    p.setSize (192 + 140 + 8 + 930, height);
    // The split area is now exactly 440 + 10 + 480 = 930 px. The proportion alone would give the
    // envelope 0.47 * 920, about 432 px.
    EXPECT_EQ (p.envSection.getWidth(), 440);
    EXPECT_EQ (p.lfoSection.getWidth(), 480);
}

TEST_F (BottomPanelTest, StoredSplitIsClampedAndADragIsKept)
{
    processor->apvts.state.setProperty ("oscModSplit", 0.9, nullptr);
    auto& p = make();
    p.setSize (2400, height);   // wide enough that the LFO minimum of 480 px does not decide
    const auto area = p.splitArea.getWidth();
    // The stored 0.9 is limited to 0.7. At 2400 px the area is 2060, so the envelope gets 0.7 *
    // 2050 = 1435 px and the LFO keeps 615.
    EXPECT_NEAR (p.envSection.getWidth(), 0.7 * (area - 10), 1.0);

    // Drag the divider 100 px left: the new share is stored and survives a resize.
    p.layout.setItemPosition (1, p.bar.getX() - p.splitArea.getX() - 100);
    // Stands in for the end of a real drag: the bar's callback applies the position set above and
    // stores the new share.
    p.bar.hasBeenMoved();
    const auto stored = (double) split();
    // The share leaves out the bar's width, as the layout does: (1435 - 100) / 2050 is about 0.65.
    EXPECT_NEAR (stored, (double) p.envSection.getWidth() / (area - 10), 1.0e-9);
    EXPECT_LT (stored, 0.7);
    p.setSize (2600, height);
    EXPECT_NEAR (p.envSection.getWidth(), stored * (p.splitArea.getWidth() - 10), 1.0);

    // A split area of 20 px or less stores nothing.
    processor->apvts.state.removeProperty ("oscModSplit", nullptr);
    // Leaves a split area of exactly 20 px, the upper edge of the case that must not be stored.
    p.setSize (192 + 140 + 8 + 20, height);
    p.bar.hasBeenMoved();
    EXPECT_TRUE (split().isVoid());
}

TEST_F (BottomPanelTest, ArpModeTakesTheSpaceRightOfTheMacros)
{
    auto& p = make();
    p.setArpMode (true);
    EXPECT_TRUE (p.arpShown);
    EXPECT_TRUE (p.arpPanel.isVisible());
    // The arp panel also covers the velocity panel's place, so it gets the full 1388 px.
    EXPECT_EQ (p.arpPanel.getBounds(), juce::Rectangle<int> (192, 32, width - 192, 216));
    for (auto* c : std::initializer_list<juce::Component*> { &p.envSection, &p.bar, &p.lfoSection, &p.veloPanel })
        EXPECT_FALSE (c->isVisible());
    EXPECT_TRUE (p.sourceStrip.arpLayout);
    EXPECT_TRUE (p.sourceStrip.addButton.isVisible());

    p.setArpMode (false);
    EXPECT_FALSE (p.arpPanel.isVisible());
    // Leaving arp mode has to bring back all four components that entering it hid.
    for (auto* c : std::initializer_list<juce::Component*> { &p.envSection, &p.bar, &p.lfoSection, &p.veloPanel })
        EXPECT_TRUE (c->isVisible());
    EXPECT_FALSE (p.sourceStrip.addButton.isVisible());
}

} // namespace bottomPanelTest
