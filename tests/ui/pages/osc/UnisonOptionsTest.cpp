/*
 * Checks that the unison options build the right rows of value fields for each oscillator type,
 * lay them out on a fixed width, and stay tied to the oscillator's parameters. The type parameter
 * is set first and the options are then constructed, so the rows under test belong to that type.
 * Later tests look fields up by label to check bounds, tooltips and number formats, and drive the
 * two combo boxes in both directions between box and parameter.
 */
#include "ui/pages/osc/UnisonOptions.h"
#include "ui/pages/osc/OscDisplayTestSupport.h"
#include "ui/widgets/EditorModSources.h"

namespace unisonOptionsTest
{

using UnisonOptionsTest = OscDisplayFixture;

namespace
{
    // Reduces a row to its label texts in order, so that one comparison covers both which fields
    // exist and their sequence.
    juce::StringArray labels (const std::vector<ValueField*>& row)
    {
        juce::StringArray out;
        for (auto* f : row)
            out.add (f->label);
        return out;
    }
}

TEST_F (UnisonOptionsTest, RowsAndSizeFollowTheSourceType)
{
    // The heights follow from 30 pixels a line plus 6: the box line and two rows give 3 * 30 + 6 =
    // 96, with a third row 126.
    struct Case { int type; juce::StringArray row2, row3; int height; };
    const Case cases[] = {
        { 0, { "WIDTH", "RANGE" }, { "WT POS", "WARP 1", "WARP 2" }, 126 },
        { 1, { "WIDTH", "RANGE" }, { "START", "WARP 1", "WARP 2" }, 126 },
        { 2, { "WIDTH", "RANGE" }, { "START", "WARP 1", "WARP 2" }, 126 },
        { 3, { "WIDTH", "RANGE", "SPAN" }, {}, 96 },
        { 4, { "WIDTH", "RANGE", "SPAN" }, { "START" }, 126 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        set ("osc2Type", (float) c.type);
        UnisonOptions options (*processor, 1, juce::Colour (0xffff8a3d));
        EXPECT_EQ (options.getWidth(), 330);
        EXPECT_EQ (options.getHeight(), c.height);
        // An assertion and not an expectation, because the rows are indexed straight after and a
        // missing one would be read out of bounds.
        ASSERT_EQ (options.rows.size(), c.row3.isEmpty() ? 2u : 3u);
        EXPECT_EQ (labels (options.rows[0]), juce::StringArray ({ "DETUNE", "BLEND" }));
        EXPECT_EQ (labels (options.rows[1]), c.row2);
        if (! c.row3.isEmpty())
        {
            EXPECT_EQ (labels (options.rows[2]), c.row3);
        }
        for (const auto& f : options.fields)
            EXPECT_EQ (f->getParentComponent(), &options);
        // the fields are bound to this oscillator's parameters
        EXPECT_EQ (options.field ("DETUNE")->getValue(), getParameterValue (processor->apvts, "osc2UniDetune"));
    }
}

TEST_F (UnisonOptionsTest, SpanTooltipAndTheLoneStartFieldOfSpectral)
{
    set ("osc1Type", 3.0f);
    // The temporary options live until the end of this full statement, so the field pointer is
    // still valid while its tooltip is compared.
    EXPECT_EQ (UnisonOptions (*processor, 0, juce::Colours::cyan).field ("SPAN")->getTooltip(),
               "Each voice takes its grains from a different place in the sample");

    set ("osc1Type", 4.0f);
    UnisonOptions options (*processor, 0, juce::Colours::cyan);
    EXPECT_EQ (options.field ("SPAN")->getTooltip(), "Each voice scans the sample at a slightly different speed");
    options.resized();
    // The inner width is 314, and integer division makes a third of it 104. A field is therefore
    // 98 wide, and the lone START field begins at 11 + 210 / 2 = 116.
    const auto c = 330 - 16;
    const auto start = options.field ("START")->getBounds();
    EXPECT_EQ (start.getWidth(), c / 3 - 6);            // a third of the inner width, less the gap
    EXPECT_EQ (start.getX(), 11 + (c - c / 3) / 2);      // centred
    EXPECT_EQ (start.getHeight(), 24);
    // row 2 holds three fields across the inner width
    EXPECT_EQ (options.field ("WIDTH")->getBounds(), juce::Rectangle<int> (11, 66, c / 3 - 6, 24));
    // Multiplied before dividing: 628 / 3 = 209, so the field starts at 220. Doubling the rounded
    // third would give 219.
    EXPECT_EQ (options.field ("SPAN")->getX(), 11 + 2 * c / 3);
    // first row: the boxes leave room for their painted labels
    EXPECT_EQ (options.mode.getBounds(), juce::Rectangle<int> (56, 6, 157 - 4 - 46, 24));
    EXPECT_EQ (options.stack.getBounds(), juce::Rectangle<int> (8 + 157 + 2 + 48, 6, 155 - 48, 24));
}

TEST_F (UnisonOptionsTest, ValueTextsAndBoxes)
{
    UnisonOptions options (*processor, 0, juce::Colours::cyan);
    auto* range = options.field ("RANGE");
    // Values below ten keep two decimals, even just under the limit as 9.994 does; 12.34 gets one.
    EXPECT_EQ (range->formatValue (4.5), "4.50");
    EXPECT_EQ (range->formatValue (9.994), "9.99");
    EXPECT_EQ (range->formatValue (12.34), "12.3");
    EXPECT_EQ (options.field ("DETUNE")->formatValue (0.256), "0.26");
    // The same 0.256 that DETUNE shows as a fraction is shown by BLEND as a rounded percentage.
    EXPECT_EQ (options.field ("BLEND")->formatValue (0.256), "26");

    EXPECT_EQ (options.mode.getNumItems(), 5);
    EXPECT_EQ (options.stack.getNumItems(), 6);
    EXPECT_EQ (options.stack.getItemText (5), "12 + 19");
    set ("osc1UniMode", 1.0f);
    // Item ids are one above the parameter's value, since a JUCE combo box keeps id 0 for "nothing
    // selected". Value 1 is id 2, and id 3 below writes value 2.
    EXPECT_EQ (options.mode.getSelectedId(), 2);     // the attachment follows the parameter
    // Synchronous notification runs the listeners before the call returns, so the parameter can be
    // read on the next line.
    options.stack.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (getParameterValue (processor->apvts, "osc1UniStack"), 2.0f);

    juce::Image image (juce::Image::ARGB, 330, options.getHeight(), true);
    {
        juce::Graphics g (image);
        // A dark, opaque backdrop lets the light label text be told apart by brightness.
        g.fillAll (juce::Colour (0xff202428));
        options.paintEntireComponent (g, false);
    }
    keep (image, "unison-options");
    int labelInk = 0;     // "MODE" is written left of its box
    for (int y = 6; y < 30; ++y)
        for (int x = 8; x < 52; ++x)
            labelInk += brightness (image, x, y) > 200 ? 1 : 0;
    EXPECT_GT (labelInk, 20);
}

} // namespace unisonOptionsTest
