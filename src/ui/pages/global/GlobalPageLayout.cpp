/*
 * Places the page's controls and draws what lies around them. resized() cuts the page into three
 * columns, stores the six section rectangles and sets the controls' bounds from them. Painting
 * then works from those stored rectangles and from the controls' own bounds, so resized() has to
 * run before a paint or a call to switchLabelArea() or aboutScreenArea(). The quality and tuning
 * texts are read from the processor at each paint, so a change there shows only once the page is
 * repainted.
 */
#include "ui/pages/global/GlobalPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/TuningState.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/global/GlobalTexts.h"
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/ValueField.h"

namespace
{
const juce::Colour linkColour (UiColours::lavenderAt89);

/** Inner edges of a section: 18 px at the sides, 48 px at the top, 18 px at the bottom. */
juce::Rectangle<int> sectionInner (juce::Rectangle<int> section)
{
    // The top trim leaves room for the section's title, so a 196 px high section keeps 196 - 48 -
    // 18 = 130 px for its controls.
    return section.withTrimmedLeft (18).withTrimmedRight (18).withTrimmedTop (48).withTrimmedBottom (18);
}

/** Takes the top (up to) height px of r, never more than r holds. */
juce::Rectangle<int> globalPageLayoutTakeTop (juce::Rectangle<int>& r, int height)
{
    return r.removeFromTop (juce::jlimit (0, r.getHeight(), height));
}

/** One line of the page's text: white at alpha, the default face at height, ellipsis when
    too long. */
void drawPageText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float alpha, float height,
                   bool bold, juce::Justification justification)
{
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    g.drawText (text, area, justification, true);
}
}

//==============================================================================
void GlobalPage::resized()
{
    const auto width = getWidth(), height = getHeight();

    // The side columns take their width first and VOICE CONTROL gets the rest. At 1500 px the left
    // column is 440, the right 470, and the middle runs from 450 to 1020, 570 px wide. At 400 px
    // the left column takes everything and the other two end up with zero width, which is what the
    // jmax calls are for.
    const auto leftWidth = juce::jmin (width, 440);
    const auto rightWidth = juce::jmin (juce::jmax (0, width - leftWidth - 10), 470);
    const juce::Rectangle<int> left (0, 0, leftWidth, height);
    const juce::Rectangle<int> right (width - rightWidth, 0, rightWidth, height);
    const auto middleX = left.getRight() + 10;
    voiceArea = { middleX, 0, juce::jmax (0, right.getX() - 10 - middleX), height };

    auto leftRest = left;
    // MPE is cut from the bottom before USER INTERFACE gets the rest, so it keeps its 110 px while
    // the switch rows absorb a lack of height.
    mpeArea = leftRest.removeFromBottom (juce::jmin (height, 110));
    leftRest.removeFromBottom (juce::jmin (leftRest.getHeight(), 10));
    uiArea = leftRest;

    auto rightRest = right;
    // QUALITY, TUNING and the two gaps take 366 px from the top, and ABOUT has whatever remains:
    // 234 px on a 600 px high page.
    qualityArea = globalPageLayoutTakeTop (rightRest, 196);
    globalPageLayoutTakeTop (rightRest, 10);
    tuningArea = globalPageLayoutTakeTop (rightRest, 150);
    globalPageLayoutTakeTop (rightRest, 10);
    aboutArea = rightRest;

    // USER INTERFACE: seven rows sharing the height under the title.
    const auto rowsHeight = juce::jmax (0, uiArea.getHeight() - 62);
    // The 62 px are 46 above the rows and 16 below. A 480 px section leaves 418, so each row gets
    // 418 / 7 = 59 px. The divisor is fixed and not taken from switchRows, so an eighth row would
    // need it changed.
    const auto rowHeight = juce::jmin (64, rowsHeight / 7);
    for (size_t i = 0; i < switchRows.size(); ++i)
    {
        const auto rowTop = uiArea.getY() + 46 + (int) i * rowHeight;
        // The switch is centred in its row, 15 px down in a 59 px row, with its right edge 16 px
        // inside the section.
        switchRows[i].control->setBounds (uiArea.getRight() - 16 - 200, rowTop + (rowHeight - 28) / 2, 200, 28);
    }

    // MPE: two tick boxes.
    const auto mpeX = mpeArea.getX() + 18, mpeWidth = juce::jmax (0, mpeArea.getWidth() - 36);
    mpeDefaultBox.setBounds (mpeX, mpeArea.getY() + 44, mpeWidth, 26);
    // The second box takes only what is left above an 18 px bottom margin: 110 - 62 - 26 = 22 px
    // at the section's full height.
    mpeBendBox.setBounds (mpeX, mpeArea.getY() + 70, mpeWidth, juce::jlimit (0, 26, mpeArea.getHeight() - 62 - 26));

    // VOICE CONTROL: top row, middle block (RANDOM, lanes, grid), SCALING row.
    auto inner = sectionInner (voiceArea);
    auto topRow = globalPageLayoutTakeTop (inner, 30);
    saveVoiceButton.setBounds (topRow.removeFromLeft (60));
    topRow.removeFromLeft (6);
    voicePresetButton.setBounds (topRow.removeFromLeft (260));
    // Slots are cut from the right, so counting down puts toggle 0 leftmost, where paintCaptions()
    // expects it for "OSC:". Each 34 px slot holds a 30 px button with 2 px on either side.
    for (int i = 4; i >= 0; --i)
    {
        auto slot = topRow.removeFromRight (34);
        sourceToggles[(size_t) i].setBounds (slot.withTrimmedLeft (2).withWidth (30));
    }

    auto scalingRow = inner.removeFromBottom (juce::jmin (34, inner.getHeight()));
    // These 28 px hold the hint that paintCaptions() draws below the grid, which starts 6 px down
    // and is 16 px high. The 36 px taken from the top on the next line make room for the RANDOM
    // and SEQ captions.
    inner.removeFromBottom (juce::jmin (28, inner.getHeight()));
    globalPageLayoutTakeTop (inner, 36);
    auto block = inner;

    // The 96 px are kept free for the "SCALING" caption, which is drawn from 84 px before the
    // first field.
    scalingRow.removeFromLeft (96);
    envScaleField->setBounds (scalingRow.removeFromLeft (150));
    scalingRow.removeFromLeft (14);
    lfoScaleField->setBounds (scalingRow.removeFromLeft (150));
    scalingRow.removeFromLeft (6);
    percentButton.setBounds (scalingRow.removeFromLeft (40));
    rateButton.setBounds (scalingRow.removeFromLeft (60));

    auto columns = block;
    const auto randomColumn = columns.removeFromLeft (110);
    // The link lines between the RANDOM fields and the lane buttons are drawn across this 18 px
    // gap.
    columns.removeFromLeft (18);
    const auto laneColumn = columns.removeFromLeft (110);
    columns.removeFromLeft (14);
    const auto gridArea = columns;

    // The RANDOM fields and the lane buttons share this row height, so the first four lanes line
    // up with their fields. A 400 px block gives 400 / 6 = 66, capped to 54; a 300 px block gives
    // 50.
    const auto laneHeight = juce::jmin (block.getHeight() / 6, 54);
    for (int i = 0; i < 6; ++i)
    {
        const auto rowTop = block.getY() + i * laneHeight;
        laneButtons[(size_t) i]->setBounds (laneColumn.getX(), rowTop + (laneHeight - 32) / 2, 110, 32);
        if (i < 4)
            randomFields[(size_t) i]->setBounds (randomColumn.getX(), rowTop + (laneHeight - 30) / 2, 110, 30);
    }

    // The grid uses nine tenths of its column, centred. Its height is six rows plus 40 px but
    // never more than the block, so the hint below stays clear of the scaling row: 364 px in a 400
    // px block, 300 px in a 300 px block.
    const auto gridWidth = gridArea.getWidth() * 9 / 10;
    slotGrid.setBounds (gridArea.getX() + (gridArea.getWidth() - gridWidth) / 2, block.getY(), gridWidth,
                        juce::jmin (6 * laneHeight + 40, block.getHeight()));

    // QUALITY: lock and box, then the two tick boxes.
    auto quality = sectionInner (qualityArea);
    auto qualityTop = globalPageLayoutTakeTop (quality, 34);
    qualityLock.setBounds (qualityTop.removeFromLeft (34));
    qualityTop.removeFromLeft (6);
    qualityBox.setBounds (qualityTop.withWidth (juce::jmin (qualityTop.getWidth(), 150)));
    // The boxes are stacked from the lock's bottom edge. In a 196 px section they start at 94 and
    // 120, and the quality line follows at 154, so moving one shifts what comes after it.
    classicBox.setBounds (quality.getX(), qualityLock.getBottom() + 12, quality.getWidth(), 26);
    smoothingBox.setBounds (quality.getX(), classicBox.getBottom(), quality.getWidth(), 26);

    // TUNING: lock, A4, caption gap, tuning button.
    auto tuning = sectionInner (tuningArea).withHeight (juce::jlimit (0, 34, tuningArea.getHeight() - 66));
    tuningLock.setBounds (tuning.removeFromLeft (34));
    tuning.removeFromLeft (6);
    a4Field->setBounds (tuning.removeFromLeft (150));
    // Room for the "TUN FILE:" caption, which needs 74 px: 70 for the text and 4 before the
    // button.
    tuning.removeFromLeft (80);
    tuningButton.setBounds (tuning);
}

juce::Rectangle<int> GlobalPage::switchLabelArea (int row) const
{
    // The row is clamped, but switchRows must hold at least one entry. The label ends 8 px before
    // the switch: with a 440 px section at x 0 the switch starts at 224 and the label spans 18 to
    // 216.
    const auto& control = *switchRows[(size_t) juce::jlimit (0, (int) switchRows.size() - 1, row)].control;
    const auto x = uiArea.getX() + 18;
    return { x, control.getY(), juce::jmax (0, control.getX() - 8 - x), control.getHeight() };
}

juce::Rectangle<int> GlobalPage::aboutScreenArea() const
{
    // These trims must stay equal to those in paintAbout(), which puts the logo in the upper half
    // of the same rectangle. A 234 px section leaves 166 px of content; its lower half less the 12
    // px gap gives a screen 71 px high.
    const auto content = aboutArea.withTrimmedLeft (22).withTrimmedRight (22).withTrimmedTop (46).withTrimmedBottom (22);
    const auto lower = content.withTrimmedTop (content.getHeight() / 2).withTrimmedTop (12);
    const auto w = juce::jmin (360, lower.getWidth()), h = juce::jmin (120, lower.getHeight());
    return juce::Rectangle<int> (w, h).withCentre (lower.getCentre());
}

//==============================================================================
void GlobalPage::paint (juce::Graphics& g)
{
    // The panels come first because later drawing covers earlier drawing, and the labels and
    // captions lie on top of them.
    drawSectionPanel (g, uiArea, juce::Colour (UiColours::blue), "USER INTERFACE", 12);
    drawSectionPanel (g, mpeArea, juce::Colour (UiColours::violet), "MPE", 12);
    drawSectionPanel (g, voiceArea, juce::Colour (UiColours::lavender), "VOICE CONTROL", 12);
    drawSectionPanel (g, qualityArea, juce::Colour (UiColours::accent), "QUALITY", 12);
    drawSectionPanel (g, tuningArea, juce::Colour (UiColours::gold), "TUNING", 12);
    drawSectionPanel (g, aboutArea, juce::Colour (UiColours::whiteAt178), "ABOUT", 12);

    for (size_t i = 0; i < switchRows.size(); ++i)
        drawPageText (g, switchRows[i].label, switchLabelArea ((int) i), 0.75f, 12.0f, false,
                      juce::Justification::centredLeft);

    paintCaptions (g);
    paintAbout (g);
}

void GlobalPage::paintCaptions (juce::Graphics& g)
{
    const auto& s = sourceToggles[0];
    drawPageText (g, "OSC:", { s.getX() - 4 - 40, s.getY(), 40, s.getHeight() }, 0.55f, 11.5f, true,
                  juce::Justification::centredRight);

    // Captions are placed from the controls' bounds, not from the section, so they follow any
    // change made in resized().
    const auto captionY = laneButtons[0]->getY() - 24;
    drawPageText (g, "RANDOM", { randomFields[0]->getX(), captionY, 110, 18 }, 0.5f, 11.0f, true,
                  juce::Justification::centred);
    drawPageText (g, "SEQ", { laneButtons[0]->getX(), captionY, 110, 18 }, 0.5f, 11.0f, true, juce::Justification::centred);
    drawPageText (g, "SCALING", { envScaleField->getX() - 84, envScaleField->getY(), 80, envScaleField->getHeight() }, 0.6f,
                  12.0f, true, juce::Justification::centredLeft);

    g.setColour (linkColour);
    for (size_t i = 0; i < 4; ++i)
    {
        const auto field = randomFields[i]->getBounds();
        const auto lane = laneButtons[i]->getBounds();
        // In a narrow section the lane column can start before the fixed 110 px field ends; the
        // test then leaves the line out instead of giving it a negative width.
        if (lane.getX() > field.getRight())
            g.fillRect (field.getRight(), field.getCentreY(), lane.getX() - field.getRight(), 1);
    }

    const auto grid = slotGrid.getBounds();
    // The hint is right-aligned to the grid but may reach 250 px further left, since it can be
    // wider than the grid. fromUTF8 is needed because the text holds non-ASCII characters.
    drawPageText (g,
                  juce::String::fromUTF8 ("Each note takes the next slot (1 \xe2\x86\x92 8)  \xc2\xb7  right-click: patterns  "
                                          "\xc2\xb7  drag MOD 1 / 2 to a knob"),
                  { grid.getX() - 250, grid.getBottom() + 6, grid.getWidth() + 250, 16 }, 0.38f, 11.0f, false,
                  juce::Justification::centredRight);

    const auto box = qualityBox.getBounds();
    drawPageText (g, "Oversampling of the oscillators and their warps",
                  { box.getRight() + 12, box.getY(), juce::jmax (0, qualityArea.getRight() - 14 - box.getRight() - 12),
                    box.getHeight() },
                  0.45f, 11.0f, false, juce::Justification::centredLeft);

    drawPageText (g, GlobalTexts::qualityLine (processor.getEngineSettings().getQuality()),
                  { qualityArea.getX() + 18, smoothingBox.getBottom() + 8, juce::jmax (0, qualityArea.getWidth() - 36), 18 },
                  0.6f, 11.5f, false, juce::Justification::centredLeft);

    const auto tuningBounds = tuningButton.getBounds();
    drawPageText (g, "TUN FILE:", { tuningBounds.getX() - 4 - 70, tuningBounds.getY(), 70, tuningBounds.getHeight() }, 0.55f,
                  11.5f, true, juce::Justification::centredRight);
    // An empty status, as mtsStatusText() returns while the option is off, draws nothing.
    if (mtsStatus.isNotEmpty())
        drawPageText (g, mtsStatus,
                      { tuningArea.getX() + 18, tuningBounds.getBottom() + 8, juce::jmax (0, tuningArea.getWidth() - 36), 16 },
                      0.55f, 11.0f, false, juce::Justification::centredLeft);
}

void GlobalPage::paintAbout (juce::Graphics& g)
{
    const auto content = aboutArea.withTrimmedLeft (22).withTrimmedRight (22).withTrimmedTop (46).withTrimmedBottom (22);
    const auto upper = content.withHeight (content.getHeight() / 2);

    // The logo gives up the lowest 22 px of the upper half; the caption below uses the last 20,
    // which leaves a 2 px gap. The jmin and jmax keep both inside the half when it is smaller than
    // that.
    drawLogo (g, upper.withTrimmedBottom (juce::jmin (22, upper.getHeight())).toFloat());
    drawPageText (g, "HYBRID  SYNTHESIZER", upper.withTop (juce::jmax (upper.getY(), upper.getBottom() - 20)), 0.5f, 11.5f,
                  true, juce::Justification::centredTop);

    const auto screen = aboutScreenArea();
    if (screen.isEmpty())
        return;
    drawScreen (g, screen.toFloat(), 4.0f);

    // Four equal lines share the screen inside 10 px margins: 120 px gives 25 px each, 71 px gives
    // 12.
    const auto lineHeight = juce::jmax (0, (screen.getHeight() - 20) / 4);
    // BUILD and DATE are fixed text, while the other two rows are composed from the processor's
    // current settings.
    const juce::String lines[4][2] {
        { "BUILD:", "0.5  VST3  (64-bit)" },
        { "DATE:", "Nov 26 2026" },
        { "QUALITY:", GlobalTexts::aboutQuality (processor.getEngineSettings().getQuality(), processor.getEngineSettings().isClassicMode()) },
        { "TUNING:", GlobalTexts::aboutTuning (processor.getEngineSettings().getA4(), processor.getTuningState().isMtsConnected(),
                                               processor.getTuningState().getTuningName()) },
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto y = screen.getY() + 10 + i * lineHeight;
        drawPageText (g, lines[i][0], { screen.getX() + 16, y, 80, lineHeight }, 0.5f, 11.5f, true,
                      juce::Justification::centredLeft);
        // Values start at 96 px, where the 80 px label column ends, and stop 16 px before the
        // right edge: 248 px on a 360 px screen.
        drawPageText (g, lines[i][1], { screen.getX() + 96, y, juce::jmax (0, screen.getWidth() - 96 - 16), lineHeight },
                      0.85f, 12.0f, false, juce::Justification::centredRight);
    }
}
