/*
 * Checks how the LFO shapes and paths, the sequencer steps and the LFO and envelope counts are
 * kept in the processor's state tree. Edits are made through the public setters or directly on the
 * steps, then read back as objects, as the text in the tree and as the compiled tables. The other
 * direction starts from text or a state with parts taken out and expects defaults for what is
 * absent. The last test sends all of it through a host chunk into a second processor.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"
#include "sequencer/step/StepSequencer.h"

#include <gtest/gtest.h>

namespace lfoShapesStateTest
{

namespace
{
    // A shape of two points from y0 to y1. Equal values give a flat line.
    std::vector<Mod::ShapePoint> line (float y0, float y1)
    {
        Mod::ShapePoint a, b;
        a.y = y0;
        b.x = 1.0f;
        b.y = y1;
        return { a, b };
    }

    bool samePoints (const std::vector<Mod::ShapePoint>& a, const std::vector<Mod::ShapePoint>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs (a[i].x - b[i].x) > 1.0e-4f || std::abs (a[i].y - b[i].y) > 1.0e-4f
                || std::abs (a[i].curve - b[i].curve) > 1.0e-4f)
                return false;
        return true;
    }

    // Paths are stored with four decimals, so rounding moves a coordinate by up to 0.00005, which
    // the tolerance of 0.0001 allows. The excluded indexes have to match exactly.
    bool samePath (const LfoPath& a, const LfoPath& b)
    {
        if (a.points.size() != b.points.size() || a.excluded != b.excluded)
            return false;
        for (size_t i = 0; i < a.points.size(); ++i)
            if (std::abs (a.points[i].x - b.points[i].x) > 1.0e-4f || std::abs (a.points[i].y - b.points[i].y) > 1.0e-4f)
                return false;
        return true;
    }

    void expectDefaultShapesAndPaths (const TavrinAudioProcessor& p)
    {
        const auto sawDown = Mod::shapePreset (3);
        const auto circle = LfoPath::preset (0);
        for (int lfo = 0; lfo < 15; ++lfo)
        {
            EXPECT_TRUE (samePoints (sawDown, p.lfoShapes().shape (lfo))) << "LFO " << lfo;
            EXPECT_TRUE (samePath (circle, p.lfoShapes().path (lfo))) << "LFO " << lfo;
            EXPECT_NEAR (1.0f, p.lfoShapes().shapeTable (lfo).evaluate (0.0), 1.0e-3f) << "Saw Down starts high";
        }
    }

    // Writes the text into the tree without undo and then calls readSeqSteps, which carries it
    // over to the sequencer's steps.
    void setSteps (TavrinAudioProcessor& p, const juce::String& text)
    {
        p.apvts.state.getOrCreateChildWithName ("SEQSTEPS", nullptr).setProperty ("steps", text, nullptr);
        p.readSeqSteps();
    }

    void expectDefaultStep (const StepSequencer::Step& step, int i)
    {
        EXPECT_EQ (1, step.on.load()) << "step " << i;
        EXPECT_EQ (0, step.pitch.load()) << "step " << i;
        EXPECT_FLOAT_EQ (0.8f, step.velocity.load()) << "step " << i;
        // The default modulation is a ramp over the 16 steps: 0 at step 0, 0.2 at step 3 and 1 at
        // step 15.
        EXPECT_FLOAT_EQ ((float) i / 15.0f, step.modulation.load()) << "step " << i;
    }
}

//==============================================================================
TEST (LfoShapesState, StateWithoutShapesGivesSawDownAndCircle)
{
    TavrinAudioProcessor p;
    expectDefaultShapesAndPaths (p);
    EXPECT_FALSE (p.apvts.state.getChildWithName ("LFOSHAPES").isValid()) << "defaults are not written";

    // Moves one shape and one path off their defaults, so that applying the stripped state has
    // something to put back.
    p.lfoShapes().setShape (4, line (0.2f, 0.2f));
    LfoPath square = LfoPath::preset (1);
    p.lfoShapes().setPath (9, square);

    auto state = p.apvts.copyState();
    state.removeChild (state.getChildWithName ("LFOSHAPES"), nullptr);
    // Taken after both edits, so that only applyState can account for the increase checked below.
    const auto version = p.lfoShapes().version();
    p.applyState (state, false);

    expectDefaultShapesAndPaths (p);
    EXPECT_GT (p.lfoShapes().version(), version);
}

TEST (LfoShapesState, SetShapeNormalisesCompilesAndWrites)
{
    TavrinAudioProcessor p;
    const auto version = p.lfoShapes().version();

    // Unsorted and out of range: stored sorted, clamped and pinned to x 0 and 1.
    Mod::ShapePoint a, b, c;
    a.x = 0.9f; a.y = 1.5f;
    b.x = 0.1f; b.y = 0.25f;
    c.x = 0.5f; c.y = 0.25f;
    p.lfoShapes().setShape (2, { a, b, c });

    const auto& stored = p.lfoShapes().shape (2);
    // Has to stop the test on failure, because front() and back() need a point to refer to.
    ASSERT_EQ (3u, stored.size());
    EXPECT_EQ (0.0f, stored.front().x);
    EXPECT_EQ (1.0f, stored.back().x);
    EXPECT_EQ (1.0f, stored.back().y);
    // The sorted points run from x 0 to 0.5 at a level 0.25 and then rise to 1, so 0.3 lies on the
    // flat part.
    EXPECT_NEAR (0.25f, p.lfoShapes().shapeTable (2).evaluate (0.3), 1.0e-3f);
    EXPECT_EQ (version + 1, p.lfoShapes().version());
    // Property names count from 1: index 2 is stored as "lfo3".
    EXPECT_EQ (Mod::shapeToString (stored),
               p.apvts.state.getChildWithName ("LFOSHAPES").getProperty ("lfo3").toString());

    for (const auto lfo : { -1, 15 })
    {
        p.lfoShapes().setShape (lfo, line (0.0f, 0.0f));
        p.lfoShapes().setPath (lfo, LfoPath::preset (2));
    }
    EXPECT_EQ (version + 1, p.lfoShapes().version()) << "LFO indexes outside 0..14 are ignored";
}

TEST (LfoShapesState, PathTextAndShortPaths)
{
    TavrinAudioProcessor p;

    LfoPath path;
    path.points = { { 0.25f, 0.5f }, { 0.75f, 0.5f }, { 0.5f, 1.0f } };
    path.excluded = { 1 };
    p.lfoShapes().setPath (0, path);
    // Points are x,y pairs with semicolons between them, and the excluded indexes follow the bar.
    EXPECT_EQ ("0.2500,0.5000;0.7500,0.5000;0.5000,1.0000|1",
               p.apvts.state.getChildWithName ("LFOSHAPES").getProperty ("path1").toString());
    EXPECT_TRUE (samePath (path, p.lfoShapes().path (0)));

    // Samples the compiled table of the last LFO at 64 even positions and returns the largest x,
    // which shows which path the table was built from.
    const auto maxX = [&p]
    {
        float x = 0.0f;
        for (int i = 0; i < 64; ++i)
            x = std::max (x, p.lfoShapes().pathTable (14).evaluate (i / 64.0, 0));
        return x;
    };

    LfoPath left;
    // Stays left of 0.5, so that the reading above 0.85 at the end cannot come from a table left
    // over from this path.
    left.points = { { 0.1f, 0.2f }, { 0.4f, 0.5f }, { 0.1f, 0.8f } };
    p.lfoShapes().setPath (14, left);
    EXPECT_LT (maxX(), 0.5f);

    // Two points are no path: the Circle takes their place, in the state and for the voices.
    LfoPath two;
    two.points = { { 0.1f, 0.1f }, { 0.9f, 0.9f } };
    p.lfoShapes().setPath (14, two);
    EXPECT_TRUE (samePath (LfoPath::preset (0), p.lfoShapes().path (14)));
    EXPECT_EQ (LfoPath::preset (0).toString(),
               p.apvts.state.getChildWithName ("LFOSHAPES").getProperty ("path15").toString());
    EXPECT_GT (maxX(), 0.85f);
}

//==============================================================================
TEST (LfoShapesState, StepsReadAsStoredWithDefaultsForMissingEntries)
{
    TavrinAudioProcessor p;
    // The fields are on, pitch, velocity and modulation. The plain entries in the middle only fill
    // steps 4 to 8, so that the last one lands on step 9.
    setSteps (p, "0,5,0.500,0.100;1,40,1.500,0.200;1,-7,0.250;1,2,nan,0.300;"
                 "1,0,0.8,0;1,0,0.8,0;1,0,0.8,0;1,0,0.8,0;1,0,0.8,0;0,12,0.125,-0.5");

    // Refers to the live steps, so the same name shows the result of the second readSeqSteps
    // further down.
    const auto& steps = p.getStepSequencer().steps;
    EXPECT_EQ (0, steps[0].on.load());
    EXPECT_EQ (5, steps[0].pitch.load());
    EXPECT_FLOAT_EQ (0.5f, steps[0].velocity.load());
    EXPECT_FLOAT_EQ (0.1f, steps[0].modulation.load());

    EXPECT_EQ (40, steps[1].pitch.load()) << "stored unchanged";
    EXPECT_FLOAT_EQ (1.5f, steps[1].velocity.load()) << "stored unchanged";

    // An incomplete entry is dropped as a whole: the pitch of -7 is not kept either.
    expectDefaultStep (steps[2], 2);   // three fields only
    // In a complete entry a bad field falls back alone, and the pitch and modulation beside it are
    // still read.
    EXPECT_EQ (2, steps[3].pitch.load());
    EXPECT_FLOAT_EQ (0.8f, steps[3].velocity.load()) << "a non-number keeps the default";
    EXPECT_FLOAT_EQ (0.3f, steps[3].modulation.load());

    EXPECT_EQ (12, steps[9].pitch.load());
    EXPECT_FLOAT_EQ (-0.5f, steps[9].modulation.load());
    for (int i = 10; i < 16; ++i)
        expectDefaultStep (steps[(size_t) i], i);

    // A state without steps puts every step back to its default.
    p.apvts.state.removeChild (p.apvts.state.getChildWithName ("SEQSTEPS"), nullptr);
    p.readSeqSteps();
    for (int i = 0; i < 16; ++i)
        expectDefaultStep (steps[(size_t) i], i);
}

TEST (LfoShapesState, StoredStepsHaveSixteenEntriesWithThreeDecimals)
{
    TavrinAudioProcessor p;
    // Writes straight to the sequencer. storeSeqSteps then puts the steps into the tree as text.
    p.getStepSequencer().steps[3].on = 0;
    p.getStepSequencer().steps[3].pitch = -12;
    p.getStepSequencer().steps[3].velocity = 0.5f;
    p.storeSeqSteps();

    const auto text = p.apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString();
    const auto entries = juce::StringArray::fromTokens (text, ";", "");
    ASSERT_EQ (16, entries.size());
    EXPECT_EQ ("1,0,0.800,0.000", entries[0]);
    // The modulation was not touched, so it is still the default 3 / 15, written as 0.200.
    EXPECT_EQ ("0,-12,0.500,0.200", entries[3]);
    EXPECT_EQ ("1,0,0.800,1.000", entries[15]);
}

TEST (LfoShapesState, CountsAreClampedToOneToFifteen)
{
    TavrinAudioProcessor p;
    EXPECT_EQ (4, p.getLfoCount());
    EXPECT_EQ (4, p.getEnvelopeCount());

    struct Case { int set; int stored; };
    const Case cases[] = { { 0, 1 }, { -3, 1 }, { 1, 1 }, { 7, 7 }, { 15, 15 }, { 20, 15 } };
    for (const auto& c : cases)
    {
        p.setLfoCount (c.set);
        p.setEnvelopeCount (c.set);
        EXPECT_EQ (c.stored, (int) p.apvts.state.getProperty ("lfoCount")) << c.set;
        EXPECT_EQ (c.stored, (int) p.apvts.state.getProperty ("envCount")) << c.set;
        EXPECT_EQ (c.stored, p.getLfoCount());
    }

    // Goes past the setters, as a loaded state can, so the getters have to clamp too: 99 reads as
    // 15. The second value is text, the form properties have after being read from XML, and "-4"
    // reads as 1.
    p.apvts.state.setProperty ("envCount", 99, nullptr);
    p.apvts.state.setProperty ("lfoCount", "-4", nullptr);
    EXPECT_EQ (15, p.getEnvelopeCount());
    EXPECT_EQ (1, p.getLfoCount());
}

TEST (LfoShapesState, ShapesPathsStepsAndCountsSurviveTheHostChunk)
{
    TavrinAudioProcessor source;
    source.lfoShapes().setShape (2, line (0.1f, 0.9f));
    LfoPath path = LfoPath::preset (4);
    path.excluded = { 3, 7 };
    source.lfoShapes().setPath (5, path);
    source.getStepSequencer().steps[7].pitch = 19;
    source.getStepSequencer().steps[7].modulation = 0.625f;
    // The two edits above were made on the steps themselves, and this copies them into the state
    // tree.
    source.storeSeqSteps();
    source.setLfoCount (9);
    source.setEnvelopeCount (2);

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_TRUE (samePoints (source.lfoShapes().shape (2), restored.lfoShapes().shape (2)));
    // Halfway along a line from 0.1 to 0.9 the value is 0.5. This shows that the table was rebuilt
    // on loading, besides the points being restored.
    EXPECT_NEAR (0.5f, restored.lfoShapes().shapeTable (2).evaluate (0.5), 1.0e-3f);
    EXPECT_TRUE (samePath (source.lfoShapes().path (5), restored.lfoShapes().path (5)));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (source.lfoShapes().pathTable (5).evaluate (i / 16.0, 1), restored.lfoShapes().pathTable (5).evaluate (i / 16.0, 1), 1.0e-3f);
    EXPECT_EQ (19, restored.getStepSequencer().steps[7].pitch.load());
    // 0.625 fits exactly into the three decimals of the stored text, so no rounding has to be
    // allowed for.
    EXPECT_FLOAT_EQ (0.625f, restored.getStepSequencer().steps[7].modulation.load());
    EXPECT_EQ (9, restored.getLfoCount());
    EXPECT_EQ (2, restored.getEnvelopeCount());
}

} // namespace lfoShapesStateTest
