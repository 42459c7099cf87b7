/*
 * Checks the step sequencer page and its grid on a real processor. The grid tests pass pixel
 * positions to editAt(), then read the processor's live steps and the text kept under SEQSTEPS.
 * The page tests cover reset, randomize, parameter binding, layout and a note played from a grid
 * edit through processBlock. The last group compares pictures: repainting what takeChangedArea()
 * reports over the old picture has to match a full drawing. Tests that depend on a palette hold a
 * ScopedTheme.
 */
#include "ui/pages/seq/SeqPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "sequencer/step/StepSequencer.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace seqPageTest
{

namespace
{
    /** A grid 890 wide: label column 90, step columns 50 px (step k from x 90 + 50 k); lanes
        ON y 0..34, PITCH 48..208, VELOCITY 222..312, MOD 326..416. */
    struct GridRig
    {
        GridRig() { grid.setBounds (0, 0, 890, 434); }

        // The middle of a step's column, so a press cannot fall on the border to a neighbour: step
        // 2 gives 90 + 100 + 25 = 215.
        static float x (int step) { return 90.0f + 50.0f * (float) step + 25.0f; }

        // The flag tells editAt() that a gesture starts. The press picks the lane, and the drags
        // after it keep to that lane until the next press.
        void press (float px, float py) { grid.editAt ({ px, py }, true); }
        void drag (float px, float py) { grid.editAt ({ px, py }, false); }

        StepSequencer::Step& step (int k) { return processor.getStepSequencer().steps[(size_t) k]; }
        juce::String stored() const
        {
            return processor.apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString();
        }

        // Declared before the grid, which is constructed from it and has to be destroyed first.
        TavrinAudioProcessor processor;
        StepGrid grid { processor };
    };

    // Takes the value in the parameter's own units, such as 8 steps; setValueNotifyingHost expects
    // 0 to 1, hence the conversion.
    void setParameter (TavrinAudioProcessor& p, const juce::String& id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }
}

//==============================================================================
TEST (StepGrid, OnLanePaintsTheStateOfTheFirstPress)
{
    GridRig rig;
    // Mixed states before the press: step 2 is off, step 4 on. A drag that toggled would switch
    // step 2 on, while one that paints the first press's state leaves steps 1 to 4 off.
    rig.step (2).on.store (0);
    rig.step (4).on.store (1);
    ASSERT_EQ (rig.step (1).on.load(), 1);
    rig.press (GridRig::x (1), 17.0f);
    EXPECT_EQ (rig.step (1).on.load(), 0);
    for (const auto k : { 2, 3, 4 })
        rig.drag (GridRig::x (k), 17.0f);
    for (const auto k : { 1, 2, 3, 4 })
        EXPECT_EQ (rig.step (k).on.load(), 0) << k;
    EXPECT_EQ (rig.step (5).on.load(), 1);
    EXPECT_TRUE (rig.stored().startsWith ("1,0,")) << "stored after each change";
    EXPECT_TRUE (rig.stored().fromFirstOccurrenceOf (";", false, false).startsWith ("0,")) << rig.stored();

    // A press on an off step turns it and what the drag crosses on.
    rig.press (GridRig::x (2), 17.0f);
    rig.drag (GridRig::x (5), 17.0f); // already on: stays on
    EXPECT_EQ (rig.step (2).on.load(), 1);
    EXPECT_EQ (rig.step (5).on.load(), 1);
}

// The top of a lane gives its highest value and the bottom its lowest. PITCH spans 48 semitones
// over 160 px, so y 88 gives 24 − 48 · 40/160 = 12, and y 207 gives −23.7, which rounds to −24.
TEST (StepGrid, ValueLanesMapHeightToTheirRange)
{
    struct Case { float y; bool isPress; int lane; float expected; };
    GridRig rig;
    const Case cases[] = {
        { 128.0f, true, 1, 0.0f },     // PITCH middle
        { 48.0f, true, 1, 24.0f },     // its top pixel row
        { 207.0f, true, 1, -24.0f },   // its bottom pixel row
        { 88.0f, true, 1, 12.0f },
        { 222.0f, true, 2, 1.0f },     // VELOCITY top row
        { 100.0f, false, 2, 1.0f },    // the drag goes on above the lane
        { 400.0f, false, 2, 0.0f },    // and below it
        { 371.0f, true, 3, 0.5f },     // MOD middle
    };
    for (const auto& c : cases)
    {
        // The drags at y 100 and 400 lie inside PITCH and MOD. Pressing at 260 first makes
        // VELOCITY the active lane, so they still write velocity, clamped to 1 and 0.
        if (! c.isPress)
            rig.press (GridRig::x (6), 260.0f); // a VELOCITY gesture to continue
        (c.isPress ? rig.press (GridRig::x (6), c.y) : rig.drag (GridRig::x (6), c.y));
        const auto& s = rig.step (6);
        const auto value = c.lane == 1 ? (float) s.pitch.load() : c.lane == 2 ? s.velocity.load() : s.modulation.load();
        EXPECT_FLOAT_EQ (value, c.expected) << "y " << c.y;
    }
}

TEST (StepGrid, GapsAndTheLabelColumnEditNothing)
{
    GridRig rig;
    const auto before = rig.stored();

    // A press in the gap between ON and PITCH: nothing, neither the drag that follows.
    rig.press (GridRig::x (3), 40.0f);
    // Both drags cross real lanes, PITCH at y 100 and ON at y 17, but the press hit none, so no
    // lane is active (−1) and they do nothing.
    rig.drag (GridRig::x (3), 100.0f);
    rig.drag (GridRig::x (3), 17.0f);
    EXPECT_EQ (rig.grid.activeLane, -1);
    EXPECT_EQ (rig.step (3).pitch.load(), 0);
    EXPECT_EQ (rig.step (3).on.load(), 1);

    // A press in the label column: nothing; a drag from a lane into it edits step 0.
    rig.press (40.0f, 60.0f);
    EXPECT_EQ (rig.step (0).pitch.load(), 0);
    EXPECT_EQ (rig.stored(), before);
    rig.press (GridRig::x (2), 128.0f);
    // x 10 is left of the first column and clamps to step 0; y 48 is the top of PITCH, hence +24.
    // x 2000 clamps to step 15 in the same way.
    rig.drag (10.0f, 48.0f);
    EXPECT_EQ (rig.step (0).pitch.load(), 24);
    rig.drag (2000.0f, 48.0f);
    EXPECT_EQ (rig.step (15).pitch.load(), 24) << "every x maps to a step";
}

TEST (StepGrid, StepsPastTheLoopLengthAreDrawnAtThirtyPercent)
{
    const ScopedTheme theme (0);
    GridRig rig;
    // Eight steps make index 7 the last one inside the loop and index 8 the first one outside it.
    setParameter (rig.processor, "seqSteps", 8.0f);
    juce::Image image (juce::Image::ARGB, 890, 434, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        rig.grid.paintEntireComponent (g, false);
    }
    const auto inLoop = image.getPixelAt ((int) GridRig::x (7), 17);
    const auto outside = image.getPixelAt ((int) GridRig::x (8), 17);
    EXPECT_EQ (inLoop.getARGB(), 0xff36e3d0u);
    // Green is 0xe3 = 227 inside the loop, so the limit is 113. At 30 % over the black background
    // it comes to about 68, which leaves room for rounding.
    EXPECT_LT (outside.getGreen(), inLoop.getGreen() / 2) << "step 9 dimmed";

    // The played step gets its outline.
    rig.processor.getStepSequencer().currentStep.store (3);
    {
        juce::Graphics g (image);
        rig.grid.paintEntireComponent (g, false);
    }
    // Both pixels lie 4 px inside the left edge of their column, x 244 for the played step 3 and x
    // 194 for step 2, so the outline makes the difference.
    EXPECT_GT (image.getPixelAt (90 + 150 + 3 + 1, 17).getBrightness(), 0.7f);
    EXPECT_LT (image.getPixelAt (90 + 100 + 3 + 1, 17).getBrightness(), 0.4f);

    // Theme 3 draws hardware cells; the step edits stay the same.
    const ScopedTheme hardware (3);
    {
        juce::Graphics g (image);
        rig.grid.paintEntireComponent (g, false);
    }
    rig.press (GridRig::x (9), 17.0f);
    EXPECT_EQ (rig.step (9).on.load(), 0) << "steps past the loop can still be edited";
}

//==============================================================================
TEST (SeqPage, ResetStoresTheDefaultStepsThatSurviveAStateRoundTrip)
{
    TavrinAudioProcessor processor;
    SeqPage page (processor);
    // Randomizing first gives the reset something to undo.
    page.randomizeSteps();
    page.resetSteps();

    const auto& steps = processor.getStepSequencer().steps;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (steps[(size_t) i].on.load(), 1);
        EXPECT_EQ (steps[(size_t) i].pitch.load(), 0);
        EXPECT_FLOAT_EQ (steps[(size_t) i].velocity.load(), 0.7f);
        // A ramp from 0 at the first step to 1 at the last. Step 1 holds 1/15, which the text
        // below rounds to 0.067.
        EXPECT_FLOAT_EQ (steps[(size_t) i].modulation.load(), (float) i / 15.0f);
    }
    const auto text = processor.apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString();
    // A record is on, pitch, velocity and modulation, the last two with three decimals. Semicolons
    // join the records, with none after the last.
    EXPECT_TRUE (text.startsWith ("1,0,0.700,0.000;1,0,0.700,0.067;")) << text;
    EXPECT_TRUE (text.endsWith (";1,0,0.700,1.000")) << text;

    // Through a state chunk into a new processor.
    processor.getStepSequencer().steps[3].pitch.store (7);
    // The line above changes just the live step, so the text in the state tree has to be brought
    // up to date before the chunk is taken.
    processor.storeSeqSteps();
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    TavrinAudioProcessor other;
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (other.getStepSequencer().steps[3].pitch.load(), 7);
    // The values compared here fit into three decimals and come back exactly; 1/15 would return as
    // 0.067.
    EXPECT_FLOAT_EQ (other.getStepSequencer().steps[15].modulation.load(), 1.0f);
    EXPECT_FLOAT_EQ (other.getStepSequencer().steps[0].velocity.load(), 0.7f);
}

TEST (SeqPage, RandomizeKeepsToItsPitchesAndLoudVelocities)
{
    TavrinAudioProcessor processor;
    SeqPage page (processor);
    const std::set<int> allowed { 0, 3, 5, 7, 10, 12, -2, -5 };
    std::set<int> seen;
    int on = 0;
    for (int run = 0; run < 20; ++run)
    {
        page.randomizeSteps();
        for (const auto& step : processor.getStepSequencer().steps)
        {
            EXPECT_TRUE (allowed.count (step.pitch.load()) == 1) << step.pitch.load();
            EXPECT_GE (step.velocity.load(), 0.5f);
            EXPECT_LE (step.velocity.load(), 1.0f);
            EXPECT_GE (step.modulation.load(), 0.0f);
            EXPECT_LT (step.modulation.load(), 1.0f);
            seen.insert (step.pitch.load());
            on += step.on.load();
        }
    }
    // Equality works both ways: no pitch outside the set appeared, and none of the eight is
    // missing. If all are equally likely, the chance to miss a given one is (7/8)^320, practically
    // zero.
    EXPECT_EQ (seen, allowed) << "every offset turns up in 320 steps";
    EXPECT_GT (on, 320 / 2);
    EXPECT_LT (on, 320 * 9 / 10);
    const auto text = processor.apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString();
    EXPECT_EQ (juce::StringArray::fromTokens (text, ";", "").size(), 16);
}

// A ComboBox id is one above the item index and the parameter's value, because id 0 means no
// selection. So seqMode 2 shows id 3, and id 3 in the direction box sets arpDir to 2.
TEST (SeqPage, ControlsAreBoundToTheirParameters)
{
    TavrinAudioProcessor processor;
    SeqPage page (processor);

    EXPECT_EQ (page.modeBox.getNumItems(), 3);
    EXPECT_EQ (page.modeBox.getItemText (2), "Sequencer");
    EXPECT_EQ (page.rateBox.getNumItems(), 15);
    EXPECT_EQ (page.rateBox.getItemText (13), "1/8 D");
    EXPECT_EQ (page.directionBox.getItemText (4), "As Played");
    EXPECT_EQ (page.rateBox.getSelectedId(), 8) << "the parameter's default, 1/16";

    setParameter (processor, "seqMode", 2.0f);
    EXPECT_EQ (page.modeBox.getSelectedId(), 3);
    page.directionBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ ((int) processor.apvts.getRawParameterValue ("arpDir")->load(), 2);

    ASSERT_EQ (page.knobs.size(), 4u);
    EXPECT_EQ (page.modChip->source, 41);
    EXPECT_EQ (page.resetButton.getButtonText(), "Reset");
    EXPECT_EQ (page.randomizeButton.getButtonText(), "Randomize");
}

TEST (SeqPage, LayoutFollowsItsSlots)
{
    TavrinAudioProcessor processor;
    SeqPage page (processor);
    page.setBounds (0, 0, 1580, 778);

    EXPECT_EQ (page.topArea, juce::Rectangle<int> (0, 0, 1580, 150));
    EXPECT_EQ (page.stepsArea, juce::Rectangle<int> (0, 160, 1580, 618));
    EXPECT_EQ (page.modeBox.getBounds(), juce::Rectangle<int> (19, 73, 140, 26));
    EXPECT_EQ (page.rateBox.getBounds(), juce::Rectangle<int> (179, 73, 110, 26));
    EXPECT_EQ (page.directionBox.getBounds(), juce::Rectangle<int> (309, 73, 120, 26));
    EXPECT_EQ (page.knobs[0]->getBounds(), juce::Rectangle<int> (454, 44, 84, 72));
    EXPECT_EQ (page.knobs[3]->getBounds().getX(), 454 + 3 * 84);
    // The right-hand controls are placed from the edge inwards: the chip ends at 1566, 14 px short
    // of 1580, and the two buttons follow to its left with gaps of 10 px.
    EXPECT_EQ (page.modChip->getBounds(), juce::Rectangle<int> (1446, 65, 120, 30));
    EXPECT_EQ (page.randomizeButton.getBounds(), juce::Rectangle<int> (1326, 66, 110, 28));
    EXPECT_EQ (page.resetButton.getBounds(), juce::Rectangle<int> (1226, 66, 90, 28));
    // The grid leaves 16 px free at the left, right and bottom of stepsArea and 46 px above: 206 +
    // 556 + 16 = 778.
    EXPECT_EQ (page.grid.getBounds(), juce::Rectangle<int> (16, 206, 1548, 556));

    // Too small: nothing negative, the slots shrink.
    page.setBounds (0, 0, 200, 40);
    EXPECT_GE (page.grid.getWidth(), 0);
    EXPECT_GE (page.grid.getHeight(), 0);
    EXPECT_LE (page.directionBox.getRight(), 200);
}

TEST (SeqPage, PaintsInEveryTheme)
{
    TavrinAudioProcessor processor;
    SeqPage page (processor);
    page.setBounds (0, 0, 1580, 778);
    for (int t = 0; t < 4; ++t)
    {
        const ScopedTheme theme (t);
        // The image starts transparent, so an alpha above 0 at a point inside the grid shows that
        // the page painted there.
        juce::Image image (juce::Image::ARGB, 1580, 778, true);
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
        EXPECT_TRUE (image.getPixelAt (500, 600).getAlpha() > 0) << "theme " << t;
    }
}

//==============================================================================
TEST (SeqPage, FirstStepPitchFromTheGridPlaysThroughTheProcessor)
{
    constexpr double sr = 48000.0;
    constexpr int blockSize = 512;
    TavrinAudioProcessor processor;
    SeqPage page (processor);
    page.setBounds (0, 0, 1580, 778);
    setParameter (processor, "seqMode", 2.0f);

    // +12 on the first step: three quarters up the PITCH lane.
    auto& grid = page.grid;
    // The grid has another size here than in GridRig, so its own rectangles are asked for. A
    // quarter of the way down the lane is 24 − 48 · 0.25 = 12 semitones.
    const auto pitch = grid.laneRect (StepGrid::pitchLane);
    grid.editAt ({ grid.cellRect (StepGrid::pitchLane, 0).getCentreX(), pitch.getY() + pitch.getHeight() * 0.25f }, true);
    ASSERT_EQ (processor.getStepSequencer().steps[0].pitch.load(), 12);

    processor.prepareToPlay (sr, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    int first = -1;
    // Forty blocks are 20480 samples, about 0.43 s, the longest wait for a note. The break below
    // leaves just the event loop; setting first ends this one.
    for (int block = 0; block < 40 && first < 0; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
        for (const auto event : processor.getStepSequencer().output)
            if (event.getMessage().isNoteOn())
            {
                first = event.getMessage().getNoteNumber();
                break;
            }
    }
    EXPECT_EQ (first, 60) << "C3 held, the first step an octave up";

    // The pitch reaches the chunk without a storeSeqSteps() call in the test, because a grid edit
    // stores the text itself.
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    TavrinAudioProcessor other;
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (other.getStepSequencer().steps[0].pitch.load(), 12);
}

//==============================================================================
namespace
{
    const juce::Colour gridBackground (0xff202428);

    /** Paints the grid at scale over the background into image, inside area only (grid
        coordinates), as a window repaints part of it. */
    void paintGridInto (juce::Image& image, StepGrid& grid, float scale, const juce::RectangleList<int>& area)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The transform is set first, so the area is read in grid coordinates and scaled along.
        // The clip then limits both the fill and the painting. The opaque fill replaces the old
        // pixels; without it translucent shapes would build up over the previous picture.
        g.reduceClipRegion (area);
        g.fillAll (gridBackground);
        grid.paintEntireComponent (g, false);
    }

    juce::Image paintedGrid (StepGrid& grid, float scale)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) grid.getWidth() * scale),
                           juce::roundToInt ((float) grid.getHeight() * scale), true);
        paintGridInto (image, grid, scale, grid.getLocalBounds());
        return image;
    }

    /** What the grid looks like drawn directly, every shape, no kept layers. */
    juce::Image directlyPaintedGrid (StepGrid& grid, float scale)
    {
        grid.keepLayers = false;
        auto image = paintedGrid (grid, scale);
        grid.keepLayers = true;
        return image;
    }

    // The largest difference in a colour or alpha channel, 0 to 255. Different sizes give 256,
    // which fails an upper limit and passes a lower one.
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return 256;
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        auto most = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (da.getPixelPointer (x, y));
                const auto* q = reinterpret_cast<const juce::PixelARGB*> (db.getPixelPointer (x, y));
                for (const auto d : { p->getRed() - q->getRed(), p->getGreen() - q->getGreen(), p->getBlue() - q->getBlue(), p->getAlpha() - q->getAlpha() })
                    most = juce::jmax (most, std::abs (d));
            }
        return most;
    }
}

TEST (StepGrid, RepaintingWhatChangedShowsEveryChange)
{
    // The frame timer repaints only takeChangedArea(): painting just that over the previous
    // picture must give what drawing every shape directly gives, in every theme and scale
    // (within rounding: where translucent edges meet, a composited layer rounds twice).
    constexpr int rounding = 2;
    // A label for the failure message and the change to make. The lambdas run after the first
    // picture is taken; the theme one reads currentTheme at that moment and wraps round after the
    // last theme.
    const std::vector<std::pair<const char*, std::function<void (GridRig&)>>> changes {
        { "a step off", [] (GridRig& rig) { rig.step (2).on.store (0); } },
        { "a pitch", [] (GridRig& rig) { rig.step (3).pitch.store (12); } },
        { "a velocity", [] (GridRig& rig) { rig.step (4).velocity.store (0.1f); } },
        { "a modulation", [] (GridRig& rig) { rig.step (5).modulation.store (0.9f); } },
        { "the played step", [] (GridRig& rig) { rig.processor.getStepSequencer().currentStep.store (7); } },
        { "the loop length", [] (GridRig& rig) { setParameter (rig.processor, "seqSteps", 6.0f); } },
        { "the size", [] (GridRig& rig) { rig.grid.setSize (800, 434); } },
        { "the theme", [] (GridRig&) { selectThemePalette ((currentTheme + 1) % numThemes); } },
    };
    const std::pair<int, float> looks[] = { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f }, { 3, 1.0f }, { 0, 1.5f }, { 3, 1.5f } };
    for (const auto& [themeIndex, scale] : looks)
        for (const auto& [what, change] : changes)
        {
            const ScopedTheme theme (themeIndex);
            GridRig rig;
            rig.processor.getStepSequencer().currentStep.store (1);
            // Takes the initial changes away, so that the call after painting can show that a
            // paint by itself reports nothing.
            rig.grid.takeChangedArea();
            auto image = paintedGrid (rig.grid, scale);
            // A plain copy of a juce::Image shares its pixels and would change along with image,
            // hence createCopy().
            const auto before = image.createCopy();
            EXPECT_TRUE (rig.grid.takeChangedArea().isEmpty()) << "nothing changed yet";

            change (rig);
            const auto area = rig.grid.takeChangedArea();
            if (image.getBounds() != paintedGrid (rig.grid, scale).getBounds())
                image = paintedGrid (rig.grid, scale); // a new size repaints the window anyway
            else
                paintGridInto (image, rig.grid, scale, area);

            const auto context = juce::String (what) + " in theme " + juce::String (themeIndex) + " at " + juce::String (scale);
            const auto expected = directlyPaintedGrid (rig.grid, scale);
            EXPECT_LE (largestDifference (image, expected), rounding) << context;
            // Guards against a change too faint to prove anything, well above the tolerance of 2.
            // After the size change the pictures differ in size, so the value is 256.
            EXPECT_GT (largestDifference (image, before), 8) << context << ": the change shows at all";
            EXPECT_LE (largestDifference (paintedGrid (rig.grid, scale), expected), rounding) << context << ", kept";
        }
}

TEST (StepGrid, AMovingPlayedStepRepaintsOnlyItsTwoColumns)
{
    for (const auto themeIndex : { 0, 3 })
    {
        const ScopedTheme theme (themeIndex);
        GridRig rig;
        rig.processor.getStepSequencer().currentStep.store (1);
        rig.grid.takeChangedArea();
        rig.processor.getStepSequencer().currentStep.store (7);
        const auto area = rig.grid.takeChangedArea();

        // The expected area: the layers of columns 1 and 7 in all lanes, rounded outwards to whole
        // pixels and cut to the grid.
        juce::RectangleList<int> columns;
        for (const auto step : { 1, 7 })
            for (int lane = 0; lane < StepGrid::numLanes; ++lane)
                columns.add (rig.grid.cellLayerBounds (lane, step).getSmallestIntegerContainer().getIntersection (rig.grid.getLocalBounds()));
        // Bounding boxes are compared, and they span the steps between 1 and 7 too. The checks on
        // single steps below show that the area really has a gap there.
        EXPECT_EQ (area.getBounds(), columns.getBounds()) << "theme " << themeIndex;
        // Cells are narrowed by 8 px at both sides, so a changed column's layer may overlap the
        // edge of its neighbour.
        for (const auto step : { 0, 2, 4, 6, 8, 15 })
            EXPECT_FALSE (area.intersectsRectangle (rig.grid.cellRect (StepGrid::pitchLane, step).reduced (8.0f, 0.0f).toNearestInt()))
                << "step " << step << " in theme " << themeIndex;
        EXPECT_TRUE (rig.grid.takeChangedArea().isEmpty());
    }
}

} // namespace seqPageTest
