/*
 * Checks how a text is fitted into a narrow combo box. A forms function lists the text and then
 * its shorter spellings, textArea gives the room beside the arrow, and choose picks the form, font
 * size, horizontal squeeze and, given enough height, a break into two lines. The first test runs
 * real names through all of this in four themes. The others pin the order of preference, the line
 * break, the spellings and the arrow's room, mostly with widths measured from the fonts so that
 * they hold whatever the font's metrics.
 */
#include "ui/widgets/ComboTextFit.h"

#include "engine/tables/WarpModeNames.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/DestinationNames.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace comboTextFitTest
{

namespace
{
    const juce::StringArray loopItems { "ONE-SHOT", "FWD LOOP", "FWD/REV LOOP", "REV LOOP", "TAILED" };

    /** Every text of a family at the narrowest width its box gets in the editor's layout. */
    struct Family
    {
        const char* name;
        int width;
        juce::StringArray texts;
        // Puts the unchanged text first, since choose prefers earlier forms.
        juce::StringArray (*forms) (const juce::String&);
    };
}

TEST (ComboTextFit, TextsFitTheirNarrowBoxesInEveryTheme)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    TavrinAudioProcessor processor;
    juce::StringArray destinations;
    for (int d = 0;; ++d)
    {
        // The number of destinations is not known here; the first empty name ends the list.
        const auto name = destinationDisplayName (processor, d);
        if (name.isEmpty())
            break;
        destinations.add (name);
    }
    // Guards against a list that ends early, which would let the loops below pass with hardly
    // anything checked.
    ASSERT_GT (destinations.size(), 100);

    // Loop box 62 (its floor) and 84; warp boxes of the 1600 px editor are 57 wide; the
    // matrix destination column is 112.
    const Family families[] = {
        { "loop", 62, loopItems, ComboTextFit::loopForms },
        { "loop", 84, loopItems, ComboTextFit::loopForms },
        { "warp", 57, warpModeNames (0), ComboTextFit::warpForms },
        { "warp", 57, warpModeNames (2), ComboTextFit::warpForms },
        { "destination", 112, destinations, ComboTextFit::destinationForms },
    };
    for (int theme = 0; theme < 4; ++theme)
    {
        const ScopedTheme scoped (theme);
        for (const auto& family : families)
        {
            // The arrow's room differs between themes, so the area is asked for while this theme
            // is set.
            const auto area = ComboTextFit::textArea (family.width, 24);
            for (const auto& text : family.texts)
            {
                const auto forms = family.forms (text);
                ASSERT_EQ (forms[0], text);
                const auto fit = ComboTextFit::choose (forms, (float) area.getWidth(), (float) area.getHeight());
                // The small tolerances here and below only absorb floating-point rounding.
                EXPECT_GE (fit.font.getHeight(), ComboTextFit::minHeight - 0.01f);
                EXPECT_LE (fit.width(), (float) area.getWidth() + 0.01f)
                    << family.name << " \"" << text << "\" as \"" << fit.text << "\" / \"" << fit.secondLine << "\", theme " << theme;

                // The loop box keeps its text on one line.
                if (family.name == juce::String ("loop"))
                {
                    // A height of 0 leaves no room for a second line, so this is the best single
                    // line. It must fit with no more than the mild squeeze.
                    const auto flat = ComboTextFit::choose (forms, (float) area.getWidth(), 0.0f);
                    EXPECT_TRUE (flat.secondLine.isEmpty());
                    EXPECT_GE (flat.font.getHeight(), ComboTextFit::minHeight - 0.01f);
                    EXPECT_GE (flat.horizontalScale, ComboTextFit::mildHorizontalScale - 0.01f) << text << " as " << flat.text;
                    EXPECT_LE (flat.width(), (float) area.getWidth() + 0.01f) << text << " as " << flat.text << ", theme " << theme;
                }
            }
        }
    }
}

TEST (ComboTextFit, TheFirstFormThatFitsWinsAtTheLargestSize)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::StringArray forms { "FWD LOOP", "FWD" };

    // Without a height argument the text stays on one line; 500 px is ample, so neither size,
    // squeeze nor form has to give way.
    const auto wide = ComboTextFit::choose (forms, 500.0f);
    EXPECT_EQ (wide.text, "FWD LOOP");
    EXPECT_FLOAT_EQ (wide.font.getHeight(), ComboTextFit::maxHeight);
    EXPECT_FLOAT_EQ (wide.horizontalScale, 1.0f);

    // Room for the full form only at a smaller size: smaller, not shorter.
    const auto full13 = fontStringWidth (juce::FontOptions (13.0f), "FWD LOOP");
    const auto full10 = fontStringWidth (juce::FontOptions (10.0f), "FWD LOOP");
    // Halfway between the widths at 13 and at 10, which is about what the text needs at 11.5. The
    // full form therefore fits once the size has dropped.
    const auto smaller = ComboTextFit::choose (forms, 0.5f * (full13 + full10));
    EXPECT_EQ (smaller.text, "FWD LOOP");
    EXPECT_LT (smaller.font.getHeight(), 13.0f);

    // A slight squeeze at 10 keeps it whole; more than that takes the short form.
    const auto slight = ComboTextFit::choose (forms, 0.9f * full10);
    EXPECT_EQ (slight.text, "FWD LOOP");
    // The squeeze goes just far enough: at 90 % of the needed width the text fills the box
    // exactly.
    EXPECT_NEAR (slight.width(), 0.9f * full10, 0.01f);
    // At 80 % the full form could still be squeezed in above the 65 % floor, but the shorter form
    // comes first. The deeper squeeze is kept for when no form fits otherwise.
    EXPECT_EQ (ComboTextFit::choose (forms, 0.8f * full10).text, "FWD");

    // No room at all: the last form, squeezed no further than 65 %.
    const auto squeezed = ComboTextFit::choose (forms, 1.0f);
    EXPECT_EQ (squeezed.text, "FWD");
    EXPECT_FLOAT_EQ (squeezed.horizontalScale, ComboTextFit::minHorizontalScale);
}

TEST (ComboTextFit, ANarrowTallBoxBreaksAFormInTwo)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto forms = ComboTextFit::warpForms ("Sync Window");
    // 60 % of the width of the tightest form at the smallest size, so even the strongest squeeze,
    // to 65 %, cannot get it onto one line.
    const auto width = fontStringWidth (juce::FontOptions (ComboTextFit::minHeight), "SyncWndw") * 0.6f;

    // One line only: squeezed to the floor and cut.
    const auto flat = ComboTextFit::choose (forms, width, 12.0f);
    EXPECT_TRUE (flat.secondLine.isEmpty());
    // The result may be wider than the box: nothing is squeezed past the floor, and the overhang
    // is left to be cut.
    EXPECT_GT (flat.width(), width);

    // Two lines fit: broken at the space, words whole, no wider than the box.
    const auto tall = ComboTextFit::choose (forms, width, 24.0f);
    // The bar marks where the line was broken; the space at the break belongs to neither line.
    EXPECT_EQ (tall.text + "|" + tall.secondLine, "Sync|Wndw");
    EXPECT_LE (tall.width(), width + 0.01f);

    // A hyphen stays with the first line.
    const auto hyphen = ComboTextFit::choose (ComboTextFit::warpForms ("Downsample"), 24.0f, 24.0f);
    // Neither "Downsample" nor "Dwnsmpl" has a place to break, so the two lines come from the form
    // "Dwn-smpl".
    EXPECT_EQ (hyphen.text + "|" + hyphen.secondLine, "Dwn-|smpl");
}

TEST (ComboTextFit, ShorterFormsKeepTheWords)
{
    struct Case
    {
        juce::StringArray (*forms) (const juce::String&);
        const char* text;
        juce::StringArray expected;
    };
    // The lists are compared whole, so order and number count too. Words are shortened before the
    // spaces go: "Remap 1" becomes "Rmp 1" and then "Rmp1". A text with nothing to shorten, such
    // as "Off", yields only itself.
    const Case cases[] = {
        { ComboTextFit::loopForms, "FWD LOOP", { "FWD LOOP", "FWD" } },
        { ComboTextFit::loopForms, "FWD/REV LOOP", { "FWD/REV LOOP", "FWD/REV", "F/R" } },
        { ComboTextFit::loopForms, "Manual", { "Manual" } },
        { ComboTextFit::warpForms, "Remap 1", { "Remap 1", "Rmp 1", "Rmp1" } },
        { ComboTextFit::warpForms, "FM (Osc B)", { "FM (Osc B)", "FM B", "FMB" } },
        { ComboTextFit::warpForms, "Zero-Square", { "Zero-Square", "Zr-Sqr" } },
        { ComboTextFit::warpForms, "Off", { "Off" } },
        { ComboTextFit::warpForms, "Downsample", { "Downsample", "Dwnsmpl", "Dwn-smpl" } },
        { ComboTextFit::destinationForms, "Osc A Warp 1 Amount",
          { "Osc A Warp 1 Amount", "Osc A Warp 1 Amt", "A Warp 1 Amt", "A Wrp 1 Amt", "AWrp1Amt" } },
        { ComboTextFit::destinationForms, "Bus 1: Compressor 2 Ratio",
          { "Bus 1: Compressor 2 Ratio", "B1: Comp 2 Ratio", "B1: Cmp 2 Rt", "B1:Cmp2Rt" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.forms (c.text), c.expected) << c.text;
}

TEST (ComboTextFit, TheArrowsRoomIsLeftFree)
{
    for (int theme = 0; theme < 4; ++theme)
    {
        const ScopedTheme scoped (theme);
        // For a 62 px box the text must end by 62 - 29 = 33 in theme 0 and by 62 - 19 = 43 in the
        // others.
        const auto area = ComboTextFit::textArea (62, 24);
        // Theme 0's arrow starts 27 px from the right edge, the others' 16.
        EXPECT_LE (area.getRight(), 62 - (theme == 0 ? 27 + 2 : 16 + 3)) << theme;
        EXPECT_EQ (area.getX(), theme == 0 ? 4 : 6);
        // A box narrower than the arrow's room gives a width of 0, not a negative one.
        EXPECT_EQ (ComboTextFit::textArea (10, 24).getWidth(), 0);
    }
}

} // namespace comboTextFitTest
