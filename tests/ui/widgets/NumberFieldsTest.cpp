/*
 * Checks the two compact number controls, the free-standing DragNumber and the parameter-bound
 * ValueField, and the typed entry they share. Values go out as text through a formatter and come
 * back through parseTyped(), which may use a custom parser or a list of choices. Layout helpers
 * such as textInset() and valueFieldFontSize() are tested with plain numbers first. The final test
 * then uses them to predict where the value text lands and compares that with painted pixels in
 * every theme.
 */
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/ValueEntry.h"
#include "ui/widgets/ValueField.h"

#include "ui/look/ThemeState.h"
#include "ui/widgets/EditorModSources.h"
#include "../look/ThemeTestSupport.h"
#include "WidgetTestSupport.h"
#include "WidgetsTestKit.h"

namespace numberFieldsTest
{

TEST (DragNumber, SixPixelsPerStepBetweenSixtyAndFourHundred)
{
    struct Case
    {
        double min, max, interval;
        int pixels;
    };
    // The drag length is six pixels per step, held between 60 and 400. 0 to 127 would need 762 and
    // gets 400, 1 to 8 would need 42 and gets 60, and 0 to 20 gives 120 as it is. An interval of 0
    // has no steps to count and takes 400.
    for (const auto& c : { Case { 0, 127, 1, 400 }, Case { 1, 8, 1, 60 }, Case { 0, 100, 1, 400 }, Case { 0, 1, 0, 400 },
                           Case { 0, 20, 1, 120 } })
    {
        DragNumber number ("", juce::Colours::cyan, c.min, c.max, c.interval, c.min, {});
        EXPECT_EQ (number.getMouseDragSensitivity(), c.pixels) << c.max;
    }
}

TEST (DragNumber, ShowsRoundedValueOrItsFormatterAndTypedEntryUsesItsParser)
{
    DragNumber plain ("", juce::Colours::cyan, 0, 10, 0.1, 2.6, {});
    // Rounding affects only the text: 2.6 is shown as 3, while a double click returns to the exact
    // 2.6.
    EXPECT_EQ (plain.valueText(), "3");
    EXPECT_EQ (plain.getDoubleClickReturnValue(), 2.6);

    DragNumber steps ("Steps", juce::Colours::cyan, 1, 64, 1, 16, [] (double v) { return juce::String ((int) v) + " st"; });
    // Accepts only text that starts with "#". Returning false hands other text to the ordinary
    // number reading, which is how "12 st" below becomes 12.
    steps.parseText = [] (const juce::String& t, double& v) {
        if (! t.startsWith ("#"))
            return false;
        v = t.substring (1).getDoubleValue();
        return true;
    };
    EXPECT_EQ (ValueEntryListener::displayText (steps, 16), "16 st");
    double v = 0;
    ASSERT_TRUE (ValueEntryListener::parseTyped (steps, "#99", v));
    EXPECT_EQ (v, 64.0); // the parser's number, clamped
    ASSERT_TRUE (ValueEntryListener::parseTyped (steps, "12 st", v));
    EXPECT_EQ (v, 12.0);
}

TEST_F (WidgetFixture, ValueFieldBindsAndAcceptsItsChoices)
{
    ValueField field (*processor, "fltCutoff", "Cut", juce::Colours::cyan, {});
    auto* param = processor->apvts.getParameter ("fltCutoff");
    // The parameter stores a normalised value, so it is converted to its real range before the
    // comparison.
    EXPECT_NEAR (field.getValue(), param->convertFrom0to1 (param->getValue()), 1e-3);
    EXPECT_NEAR (field.getDoubleClickReturnValue(), 4000.0, 1e-3);
    EXPECT_EQ (field.valueText(), field.getTextFromValue (field.getValue()));

    field.formatValue = [] (double x) { return x < 1000 ? juce::String ("low") : juce::String ("high"); };
    field.choices = [] { return std::vector<double> { 200.0, 5000.0 }; };
    double v = 0;
    // Typed text is compared with each choice as the formatter shows it, ignoring case. 200 reads
    // "low" and 5000 reads "high", so "HIGH" gives 5000.
    ASSERT_TRUE (ValueEntryListener::parseTyped (field, "HIGH", v));
    EXPECT_EQ (v, 5000.0);

    field.snap = [] (double x) { return std::round (x / 100.0) * 100.0; };
    // 1234 / 100 rounds to 12, which gives 1200.
    EXPECT_EQ (field.snapValue (1234.0, juce::Slider::absoluteDrag), 1200.0);
}

TEST (ValueField, InsetsAndFontShrinking)
{
    // The inset is taken off both sides: 49 - 2 * 3 = 43 and 50 - 2 * 6 = 38. A field one pixel
    // wider thus has less room for text at this boundary. At width 4 the result would be -2 and is
    // held at 0.
    EXPECT_EQ (ValueField::textInset (49), 3);
    EXPECT_EQ (ValueField::textWidth (49), 43);
    EXPECT_EQ (ValueField::textInset (50), 6);
    EXPECT_EQ (ValueField::textWidth (50), 38);
    EXPECT_EQ (ValueField::textWidth (4), 0);

    const auto widthAt = [] (float fitsFrom) { return [fitsFrom] (float size) { return size <= fitsFrom ? 10.0f : 100.0f; }; };
    // The size starts at 11.5 and shrinks only as far as needed. It stops at 7.5, even where the
    // text is still too wide.
    EXPECT_EQ (valueFieldFontSize (widthAt (20.0f), 50.0f), 11.5f);
    EXPECT_EQ (valueFieldFontSize (widthAt (9.0f), 50.0f), 9.0f);
    EXPECT_EQ (valueFieldFontSize (widthAt (8.0f), 50.0f), 8.0f);
    EXPECT_EQ (valueFieldFontSize (widthAt (1.0f), 50.0f), 7.5f);
}

TEST_F (WidgetFixture, ValueFieldBarsFollowAmountAndBypass)
{
    ScopedTheme theme (0);
    ValueField field (*processor, "fltCutoff", "", juce::Colours::cyan, {});
    field.setSize (108, 20); // track 4..104, centre 54
    addSlot (0, "fltCutoff", 3.0f); // beyond +1: half the track at most
    field.refreshModulations();
    ASSERT_EQ (field.mods.size(), 1u);

    const auto shot = [&] { return field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f); };
    const auto live = shot();
    const auto source = modSourceColour (0);
    // The bar runs from the centre to the right for a positive amount, at most over 54..104, so x
    // = 80 is inside it.
    EXPECT_LT (colourDistance (live.getPixelAt (80, 2), source), 40);
    EXPECT_GT (colourDistance (live.getPixelAt (30, 2), source), 40); // left of the centre: track only

    // The flag is set on the field's own entry, with no refresh before the next snapshot.
    field.mods[0].slot.bypass = true;
    const auto bypassed = shot();
    const auto dimmed = bypassed.getPixelAt (80, 2);
    // A bypassed bar is dimmed but not hidden: it is neither the source colour nor the bare track
    // at x = 30.
    EXPECT_GT (colourDistance (dimmed, source), 40);
    EXPECT_NE (dimmed, bypassed.getPixelAt (30, 2));
}

namespace
{
    /** Where drawText puts a line of text in an area. */
    juce::Rectangle<float> textBox (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area, juce::Justification j)
    {
        juce::GlyphArrangement glyphs;
        // The huge width limit keeps the line from being cut short. Justification then moves the
        // glyphs into the area.
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, 1.0e6f, false);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), j);
        return glyphs.getBoundingBox (0, -1, true);
    }

    /** The bounds of the pixels within tolerance of colour, rows from firstRow down. */
    juce::Rectangle<int> inkOf (const juce::Image& image, juce::Colour colour, int tolerance, int firstRow = 0)
    {
        // The box grows by one pixel at a time and stays empty if no pixel matches, which the
        // caller reports as a failure.
        juce::Rectangle<int> box;
        for (int y = firstRow; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (colourDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box;
    }

    /** The value text's ink lies in its laid-out box and spans most of its width. */
    void expectInkIn (const juce::Image& image, juce::Colour accent, juce::Rectangle<float> box, const juce::String& what, int firstRow = 0)
    {
        // The tolerance of 70 lets in the blended pixels at the edges of the glyphs.
        const auto ink = inkOf (image, accent, 70, firstRow);
        EXPECT_FALSE (ink.isEmpty()) << what;
        EXPECT_TRUE (box.expanded (1.5f).contains (ink.toFloat())) << what << ": ink " << ink.toString() << " box " << box.toString();
        // The laid-out box also covers the spacing around the glyphs, so the ink may be up to 4
        // pixels narrower.
        EXPECT_GE ((float) ink.getWidth(), box.getWidth() - 4.0f) << what << ": ink " << ink.toString() << " box " << box.toString();
    }
}

TEST_F (WidgetFixture, NumberFieldsShotPerTheme)
{
    // Each field's value text in its accent colour, laid out where the field puts it: after
    // the label on the right, beside the grip, or centred; in every theme.
    addSlot (1, "fltCutoff", -0.4f);
    const juce::Colour cyan (0xff36e3d0), orange (0xffffa040);
    for (int t = 0; t < numThemes; ++t)
    {
        // The theme must be in place before the panel colour is read and the controls are made and
        // painted.
        ScopedTheme theme (t);
        juce::Image image (juce::Image::ARGB, 300, 30, true);
        juce::Graphics g (image);
        g.fillAll (currentPalette.panel);
        DragNumber a ("Steps", cyan, 1, 64, 1, 16, {});
        DragNumber b ("", orange, 0, 127, 1, 64, {});
        b.gripStyle = 1;
        ValueField c (*processor, "fltCutoff", "Cutoff", cyan, {});
        ValueField d (*processor, "subPan", "Pan", orange, {});
        a.setBounds (5, 5, 70, 20);
        b.setBounds (80, 5, 50, 20);
        c.setBounds (135, 5, 100, 20);
        d.setBounds (240, 5, 45, 20);
        const auto shot = [] (juce::Component& comp) { return comp.createComponentSnapshot (comp.getLocalBounds(), true, 1.0f); };

        const juce::Font dragFont (11.5f, juce::Font::bold);
        // The areas are relative to each control, since each snapshot starts at its own corner.
        // This one is the 70 pixel width less 5 on either side.
        expectInkIn (shot (a), cyan, textBox (a.valueText(), dragFont, { 5.0f, 0.0f, 60.0f, 20.0f }, juce::Justification::centredRight),
                     "label and value, t" + juce::String (t));
        // The grip pushes the text area's left edge to 17; its right edge is 17 + 28 = 45, again 5
        // short of the width.
        expectInkIn (shot (b), orange, textBox (b.valueText(), dragFont, { 17.0f, 0.0f, 28.0f, 20.0f }, juce::Justification::centred),
                     "grip, t" + juce::String (t));

        for (auto* field : { &c, &d })
        {
            const auto w = field->getWidth();
            const auto inset = ValueField::textInset (w), width = ValueField::textWidth (w);
            const auto text = field->valueText();
            // One font size serves label and value, chosen so that both fit side by side.
            const auto both = field->label + " " + text;
            const juce::Font font (valueFieldFontSize ([&] (float size) { return juce::Font (size, juce::Font::bold).getStringWidthFloat (both); },
                                                       (float) width),
                                   juce::Font::bold);
            // The label takes its rounded width plus a gap of 2. The cap at width keeps the area
            // left for the value from going negative.
            const auto labelWidth = juce::jmin (width, juce::roundToInt (font.getStringWidthFloat (field->label)) + 2);
            // The top rows hold the modulation bars.
            expectInkIn (shot (*field), field->accent,
                         textBox (text, font, juce::Rectangle<int> (inset + labelWidth, 0, width - labelWidth, 20).toFloat(),
                                  juce::Justification::centredRight),
                         field->label + ", t" + juce::String (t), 6);
        }

        // The casts give the list one element type, as the four controls are of two classes.
        for (juce::Component* comp : { (juce::Component*) &a, (juce::Component*) &b, (juce::Component*) &c, (juce::Component*) &d })
            g.drawImageAt (shot (*comp), comp->getX(), comp->getY());
        saveShot (image, "number-fields-theme" + juce::String (t));
    }
}

} // namespace numberFieldsTest
