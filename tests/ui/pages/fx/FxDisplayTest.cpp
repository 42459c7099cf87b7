/*
 * Checks the small effect displays: how they map mouse positions to parameters, what they paint,
 * and how they behave with live audio data. Most tests build a display on the fixture's processor,
 * send it mouse events or write parameters and meter feeds by hand, then read back parameter
 * values or pixels. Painting takes its time as an argument, so two pictures differ only through
 * what the test changed. The feeds and the colour palette outlive a single display, which is why
 * they are put back after each fixture test. The last two tests use processors of their own, one
 * rendering real audio and one restoring state on a second thread.
 */
#include "ui/pages/fx/FxDisplay.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/racks/FxRackState.h"
#include "support/ProcessorRender.h"
#include "support/TestFolders.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/fx/FxDisplayDrawing.h"
#include "ui/pages/fx/FxTestSupport.h"
#include "ui/widgets/EditorModSources.h"
#include "support/FxRackStateAccess.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace fxDisplayTest
{

namespace
{
    using Recorder = GuiTest::ParameterRecorder;

    /** The effect type a display kind belongs to. */
    int typeOfKind (int kind)
    {
        // Indexed by display kind, so its order must follow the kind enum, and a new kind needs an
        // entry here. Kinds 5 and 6 share effect type 0, and 10 and 11 share type 6.
        static constexpr int types[] { 11, 3, 9, 16, 7, 0, 0, 2, 1, 4, 6, 6, 5, 8, 12, 10, 13 };
        return types[kind];
    }

    /** A decaying stereo response of `samples` at `rate`, 24-bit, written to `wav`. */
    bool writeResponseWav (const juce::File& wav, int samples, double rate)
    {
        juce::AudioBuffer<float> ir (2, samples);
        // Decays with a time constant of 600 samples, so sample 600 is down to about 37 %. Every
        // seventh sample is positive, which gives the response sharp peaks to draw.
        for (int i = 0; i < samples; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ir.setSample (ch, i, (float) std::exp (-i / 600.0) * (i % 7 == 0 ? 0.8f : -0.3f));

        std::unique_ptr<juce::OutputStream> out (wav.createOutputStream().release());
        if (out == nullptr)
            return false;
        // The writer takes over the raw stream only if it is created; on failure the stream still
        // belongs to `out`, which deletes it.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (out.get(), rate, 2, 24, {}, 0));
        if (writer == nullptr)
            return false;
        // The writer owns the stream from here on, so `out` must let go or it would be deleted
        // twice. The file is completed when the writer is destroyed on return.
        out.release();
        return writer->writeFromAudioSampleBuffer (ir, 0, samples);
    }

    // Fixture that builds displays and reaches the parameters and feed of the unit each one shows.
    // Its helpers take the display itself, so the bus, type and instance cannot drift apart from
    // what is on screen.
    struct FxDisplayTest : FxFixture
    {
        /** A display of a kind on rack `bus`, its effect reset to defaults and on, 170 x 64. */
        std::unique_ptr<FxDisplay> make (int kind, int bus = 0, int instance = 0, int type = -1)
        {
            // A type of -1 means the usual type of the kind. Passing one is needed where several
            // types share a kind, such as the splitters 13 and 14.
            const Fx::Slot slot { type >= 0 ? type : typeOfKind (kind), instance };
            processor().fxRackState().resetFxUnitParameters (bus, slot);
            auto d = std::make_unique<FxDisplay> (processor(), bus, slot, kind, juce::Colour (Fx::registry()[(size_t) slot.type].colour));
            d->setSize (170, 64);
            return d;
        }

        juce::String id (const FxDisplay& d, const char* suffix)
        {
            // Splitter parameters are always addressed as instance 0, whatever the slot says;
            // feedOf follows the same rule.
            return Fx::paramId (d.slot.type, suffix, d.bus, Fx::isSplitter (d.slot.type) ? 0 : d.slot.instance);
        }
        float value (const FxDisplay& d, const char* suffix) { return getParameterValue (processor().apvts, id (d, suffix)); }
        void set (const FxDisplay& d, const char* suffix, float v)
        {
            auto* p = processor().apvts.getParameter (id (d, suffix));
            // A failed assert leaves only this helper, and the calling test runs on.
            ASSERT_NE (p, nullptr) << suffix;
            p->setValueNotifyingHost (p->convertTo0to1 (v));
        }

        FxDisplayFeed& feedOf (const FxDisplay& d) { return processor().fxRackState().displayFeed (d.bus, Fx::isSplitter (d.slot.type) ? 0 : d.slot.instance); }

        void TearDown() override
        {
            // Tests write meter values straight into the feeds. Left in place, they would light
            // the meters of whichever test paints next.
            for (auto& f : FxRackStateAccess::feeds (processor()))
            {
                f.compGainReduction = 0.0f;
                f.limGainReduction = 0.0f;
                f.inPeak = 0.0f;
                for (auto& p : f.peak)
                    p = 0.0f;
            }
            // Several tests switch to palette 0 for their pixel checks; the palette is global, so
            // it goes back to 3.
            selectThemePalette (3);
        }

        static juce::Image paint (FxDisplay& d, double t = 1.25)
        {
            juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
            juce::Graphics g (image);
            d.paintAt (g, t);
            return image;
        }

        // Ranges from 0 for transparent or black to 3 for opaque white, so a threshold of 0.3 is a
        // tenth of the range.
        static float brightness (juce::Colour c) { return c.getFloatAlpha() * (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()); }
    };

    /** A parent that counts the wheel events passed on to it. */
    struct WheelParent : juce::Component
    {
        // Counts the event and passes it no further.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };

    juce::MouseWheelDetails wheel (float deltaY)
    {
        // JUCE's struct gives its fields no starting values, so each one is set here.
        juce::MouseWheelDetails w;
        w.deltaX = 0.0f;
        w.deltaY = deltaY;
        w.isReversed = false;
        w.isSmooth = false;
        w.isInertial = false;
        return w;
    }
}

//==============================================================================
TEST_F (FxDisplayTest, AxisAndWeightHelpers)
{
    auto d = make (FxDisplay::Equalizer);
    const auto r = d->plotArea();
    // The margins are 6 px at the sides and 5 px at top and bottom: 170 - 12 = 158 and 64 - 10 =
    // 54.
    EXPECT_EQ (r, juce::Rectangle<float> (6.0f, 5.0f, 158.0f, 54.0f));
    EXPECT_FLOAT_EQ (d->xOfFrequency (20.0f), r.getX());
    // Frequencies below 20 Hz are held at the left edge.
    EXPECT_FLOAT_EQ (d->xOfFrequency (5.0f), r.getX());
    // The axis is logarithmic, so its centre is the geometric mean of 20 and 20000: the root of
    // 400000, about 632.456 Hz.
    EXPECT_NEAR (d->xOfFrequency (632.456f), r.getCentreX(), 1.0e-3f);
    EXPECT_NEAR (d->xOfFrequency (20000.0f), r.getRight(), 1.0e-3f);

    EXPECT_FLOAT_EQ (d->yOfValue (18.0f, -18.0f, 18.0f), r.getY());
    // Values outside the range are held at the edges, and higher values lie at smaller y.
    EXPECT_FLOAT_EQ (d->yOfValue (99.0f, -18.0f, 18.0f), r.getY());
    EXPECT_FLOAT_EQ (d->yOfValue (-99.0f, -18.0f, 18.0f), r.getBottom());
    EXPECT_FLOAT_EQ (d->yOfValue (0.0f, -18.0f, 18.0f), r.getCentreY());

    EXPECT_FLOAT_EQ (highPassWeight4 (1000.0f, 1000.0f), 0.5f);
    EXPECT_FLOAT_EQ (lowPassWeight4 (1000.0f, 1000.0f), 0.5f);
    // One octave above the corner the ratio is 2, its fourth power 16, and the weight 16 / (1 +
    // 16). The low-pass weight is the matching remainder, so the two add up to 1.
    EXPECT_NEAR (highPassWeight4 (2000.0f, 1000.0f), 16.0f / 17.0f, 1.0e-6f);
    EXPECT_NEAR (lowPassWeight4 (500.0f, 1000.0f) + highPassWeight4 (500.0f, 1000.0f), 1.0f, 1.0e-6f);

    EXPECT_EQ (hashUnit (0), 0.0f);
    // Exact fractions of 1023 pin the hash down, so a change to it shows up here and not as a
    // changed picture.
    EXPECT_FLOAT_EQ (hashUnit (1), 544.0f / 1023.0f);
    EXPECT_FLOAT_EQ (hashUnit (2), 481.0f / 1023.0f);
    EXPECT_FLOAT_EQ (hashUnit (12345), 99.0f / 1023.0f);
    EXPECT_FLOAT_EQ (hashFinalise (1401181143u), hashUnit (7));
}

TEST_F (FxDisplayTest, TooltipsCursorsAndDraggedParameters)
{
    for (int kind = 0; kind < FxDisplay::numKinds; ++kind)
    {
        auto d = make (kind);
        // The editable kinds must stay next to each other in the enum, from DelayBand to Filter,
        // for this range test to hold.
        const auto edits = kind >= FxDisplay::DelayBand && kind <= FxDisplay::Filter;
        // Convolve has a tooltip although it cannot be dragged, as it takes dropped files.
        EXPECT_EQ (d->getTooltip().isNotEmpty(), edits || kind == FxDisplay::Convolve) << kind;
        EXPECT_EQ (d->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::DraggingHandCursor), edits) << kind;
        EXPECT_EQ (d->draggedParameters().isEmpty(), ! edits) << kind;
        // Each name is a suffix that must lead to a real parameter on the display's own unit.
        for (const auto& s : d->draggedParameters())
            EXPECT_NE (processor().apvts.getParameter (id (*d, s.toRawUTF8())), nullptr) << kind << " " << s;
    }
    EXPECT_EQ (make (FxDisplay::Equalizer)->draggedParameters().joinIntoString (","), "LowFreq,LowGain,MidFreq,MidGain,HighFreq,HighGain");
}

TEST_F (FxDisplayTest, SpectrumFindsASineAtItsFrequencyForTheProcessorsRate)
{
    auto& feed = processor().fxRackState().displayFeed (0, 0);
    for (const auto rate : { 48000.0, 96000.0 })
    {
        std::vector<float> left (1024), right (1024);
        for (int i = 0; i < 1024; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate);
        // Fills 1024 samples of ring 7, the same ring that is analysed below.
        feed.feedRing (7, left.data(), right.data(), 1024);

        float levels[121];
        FxDisplay::spectrumLevels (feed, 7, rate, levels);
        const auto peak = (int) (std::max_element (levels, levels + 121) - levels);
        // The 121 levels lie on a logarithmic axis from 20 Hz at index 0 to 20 kHz at index 120.
        // 1000 Hz falls at about 67.96, and index 68 stands for some 1002 Hz.
        const auto hz = 20.0 * std::pow (1000.0, peak / 120.0);
        // The tolerance is one bin of a 1024-point transform plus 60 Hz, so about 107 Hz at 48 kHz
        // and 154 Hz at 96 kHz. Using the wrong one of the two rates would be off by a factor of
        // two and fail.
        EXPECT_NEAR (hz, 1000.0, rate / 1024.0 + 60.0) << rate;
        EXPECT_GT (levels[peak], -20.0f);
        EXPECT_LT (levels[0], levels[peak] - 30.0f);
    }

    // A ring of silence reads -80 dB everywhere.
    std::vector<float> silence (1024, 0.0f);
    feed.feedRing (7, silence.data(), silence.data(), 1024);
    float levels[121];
    // A rate of 0 is passed as well, and the result must still be the plain floor value.
    FxDisplay::spectrumLevels (feed, 7, 0.0, levels);
    EXPECT_EQ (*std::max_element (levels, levels + 121), -80.0f);
}

//==============================================================================
TEST_F (FxDisplayTest, EchoBandDragMapsTheWholeWidthWithGestures)
{
    auto d = make (FxDisplay::DelayBand);
    Recorder rec (processor());
    // Ends in the bottom left corner, which is the low end of both ranges; the second drag stays
    // in the top right corner, the high end. The map uses the full 170 px and not the inset plot
    // area.
    GuiTest::drag (*d, { 0.0f, 0.0f }, { 0.0f, 64.0f });
    EXPECT_NEAR (value (*d, "Freq"), 40.0f, 0.5f);
    EXPECT_NEAR (value (*d, "Q"), 0.0f, 1.0e-3f);
    GuiTest::drag (*d, { 170.0f, 0.0f }, { 170.0f, 0.0f });
    EXPECT_NEAR (value (*d, "Freq"), 18000.0f, 5.0f);
    EXPECT_NEAR (value (*d, "Q"), 1.0f, 1.0e-3f);
    // Two drags with two parameters each give four gestures, and each begin needs its end, or a
    // host would think the control is still held.
    EXPECT_EQ (rec.count (Recorder::Event::gestureBegin), 4);
    EXPECT_EQ (rec.count (Recorder::Event::gestureEnd), 4);
    EXPECT_FALSE (d->dragging);
}

TEST_F (FxDisplayTest, DistortionFilterStripDragChangesOnlyTheMorph)
{
    auto d = make (FxDisplay::DistortionFilter);
    const auto freq = value (*d, "Freq"), q = value (*d, "Q");
    Recorder rec (processor());
    // Starts in the strip at the bottom and ends near the top. The target is fixed at the press,
    // so leaving the strip does not turn this into a frequency drag; 127.5 / 170 gives the 0.75.
    GuiTest::drag (*d, { 40.0f, 60.0f }, { 127.5f, 2.0f });
    EXPECT_EQ (d->dragTarget, 1);
    EXPECT_NEAR (value (*d, "FiltType"), 0.75f, 0.01f);
    EXPECT_EQ (value (*d, "Freq"), freq);
    EXPECT_EQ (value (*d, "Q"), q);
    // Stricter than comparing values: the frequency must not be written at all, not even with its
    // old value.
    EXPECT_TRUE (rec.valuesOf (id (*d, "Freq")).empty());

    // Above the strip: frequency and Q, with the morph left alone.
    GuiTest::drag (*d, { 85.0f, 10.0f }, { 85.0f, 48.0f });
    EXPECT_EQ (d->dragTarget, 0);
    // Half the width is half the logarithmic range: 20 * 1000^0.5, about 632 Hz.
    EXPECT_NEAR (value (*d, "Freq"), 20.0f * std::sqrt (1000.0f), 5.0f);
    // The height used for Q leaves out the strip. Spread evenly over all 64 px, y = 48 would give
    // 0.25 instead of 0.1.
    EXPECT_NEAR (value (*d, "Q"), 0.1f, 0.01f);
    EXPECT_NEAR (value (*d, "FiltType"), 0.75f, 0.01f);
}

TEST_F (FxDisplayTest, CurveDragOf150PixelsSpansTheDrive)
{
    auto d = make (FxDisplay::DistortionCurve);
    d->setSize (92, 64);
    set (*d, "Drive", 0.0f);
    const juce::Point<float> down (40.0f, 60.0f);
    d->mouseDown (GuiTest::mouse (*d, down, down));
    // This drag is relative to the press at y = 60: -15 is 75 px up, half of 150, so the drive
    // rises from 0 to 0.5. Positions above the display are normal, since a component keeps
    // receiving the drag outside its bounds.
    d->mouseDrag (GuiTest::mouse (*d, { 40.0f, -15.0f }, down));
    EXPECT_NEAR (value (*d, "Drive"), 0.5f, 0.01f);
    d->mouseDrag (GuiTest::mouse (*d, { 40.0f, -90.0f }, down));
    EXPECT_NEAR (value (*d, "Drive"), 1.0f, 1.0e-4f);
    // 360 px up, far past the full range; the drive has to stay at its maximum.
    d->mouseDrag (GuiTest::mouse (*d, { 40.0f, -300.0f }, down));
    EXPECT_NEAR (value (*d, "Drive"), 1.0f, 1.0e-4f);
    d->mouseUp (GuiTest::mouse (*d, { 40.0f, -300.0f }, down));
}

TEST_F (FxDisplayTest, EqualizerClickTakesTheNearestBandLowerOnTies)
{
    auto d = make (FxDisplay::Equalizer);
    set (*d, "LowFreq", 1000.0f);
    set (*d, "MidFreq", 1000.0f);
    set (*d, "LowGain", 18.0f);
    set (*d, "MidGain", -18.0f);
    set (*d, "HighFreq", 20000.0f);
    // The frequency axis solved for x over the full width: 1000 Hz lies at about 96.3 px.
    const auto x = std::log (1000.0f / 20.0f) * 170.0f / std::log (1000.0f);

    Recorder rec (processor());
    // Low and mid share this x, with gains of +18 and -18, so a press at half height is equally
    // far from both and the lower band must win.
    d->mouseDown (GuiTest::mouse (*d, { x, 32.0f }, { x, 32.0f }));
    EXPECT_EQ (d->dragTarget, 0);
    EXPECT_EQ (rec.count (Recorder::Event::gestureBegin), 2);
    EXPECT_EQ (rec.count (Recorder::Event::gestureBegin, id (*d, "LowFreq")), 1);
    EXPECT_EQ (rec.count (Recorder::Event::gestureBegin, id (*d, "LowGain")), 1);
    // A press selects a band without moving it to the pointer; values are written only once the
    // mouse moves.
    EXPECT_EQ (rec.count (Recorder::Event::value), 0) << "the click itself changes nothing";
    d->mouseUp (GuiTest::mouse (*d, { x, 32.0f }, { x, 32.0f }));
    EXPECT_EQ (rec.count (Recorder::Event::gestureEnd), 2);

    // A click far below picks the mid point, however far; a drag moves only its band.
    const juce::Point<float> below (x - 4.0f, 63.0f);
    d->mouseDown (GuiTest::mouse (*d, below, below));
    EXPECT_EQ (d->dragTarget, 1);
    d->mouseDrag (GuiTest::mouse (*d, { 85.0f, 32.0f }, below));
    // The pointer ended at the centre of the display, so the mid band takes about 632 Hz and 0 dB,
    // while the low gain keeps its 18 dB.
    d->mouseUp (GuiTest::mouse (*d, { 85.0f, 32.0f }, below));
    EXPECT_NEAR (value (*d, "MidFreq"), 20.0f * std::sqrt (1000.0f), 5.0f);
    EXPECT_NEAR (value (*d, "MidGain"), 0.0f, 0.05f);
    EXPECT_NEAR (value (*d, "LowGain"), 18.0f, 1.0e-3f);
}

TEST_F (FxDisplayTest, WheelSetsEqualizerQElsewhereReachesTheParent)
{
    WheelParent parent;
    parent.setSize (400, 200);
    auto eq = make (FxDisplay::Equalizer);
    auto filter = make (FxDisplay::Filter);
    // JUCE hands a wheel event that a component does not use to its parent, so the displays must
    // be children for the count to mean anything.
    parent.addAndMakeVisible (*eq);
    parent.addAndMakeVisible (*filter);

    set (*eq, "MidQ", 1.0f);
    // Places the pointer above the mid band's own frequency, so that band is the one whose Q
    // changes.
    const auto midX = std::log (value (*eq, "MidFreq") / 20.0f) * 170.0f / std::log (1000.0f);
    const auto lowQ = value (*eq, "LowQ");
    eq->mouseWheelMove (GuiTest::mouse (*eq, { midX, 5.0f }, { midX, 5.0f }), wheel (0.25f));
    EXPECT_NEAR (value (*eq, "MidQ"), 1.15f, 0.01f);
    EXPECT_FLOAT_EQ (value (*eq, "LowQ"), lowQ);
    EXPECT_EQ (parent.wheels, 0);

    filter->mouseWheelMove (GuiTest::mouse (*filter, { 20.0f, 20.0f }, { 20.0f, 20.0f }), wheel (0.25f));
    EXPECT_EQ (parent.wheels, 1);
    // The displays belong to their unique pointers and not to the parent, so they are only
    // detached here.
    parent.removeAllChildren();
}

TEST_F (FxDisplayTest, DragsOnAnEmptyDisplayWriteNothing)
{
    for (const auto kind : { FxDisplay::DelayBand, FxDisplay::DistortionFilter, FxDisplay::Equalizer, FxDisplay::Filter })
    {
        auto d = make (kind);
        // With no width or height there is nothing to divide a position by, so such a drag must
        // write no value.
        d->setSize (0, 0);
        Recorder rec (processor());
        GuiTest::drag (*d, { 0.0f, 0.0f }, { 10.0f, 10.0f });
        EXPECT_EQ (rec.count (Recorder::Event::value), 0) << kind;
    }

    // A display no taller than the morph strip still maps to finite values.
    auto d = make (FxDisplay::DistortionFilter);
    d->setSize (100, 10);
    GuiTest::drag (*d, { 50.0f, 0.0f }, { 50.0f, 3.0f });
    EXPECT_TRUE (std::isfinite (value (*d, "Q")));
}

TEST_F (FxDisplayTest, DoubleClickTogglesTheSpectrumAndTheMenuModeFollowsPhase)
{
    auto filter = make (FxDisplay::Filter);
    auto curve = make (FxDisplay::DistortionCurve);
    const auto e = GuiTest::mouse (*filter, { 5.0f, 5.0f }, { 5.0f, 5.0f });
    filter->mouseDoubleClick (e);
    curve->mouseDoubleClick (e);
    EXPECT_TRUE (filter->liveSpectrum);
    // Only the filter display has a live spectrum to switch; on the curve a double click changes
    // nothing.
    EXPECT_FALSE (curve->liveSpectrum);
    EXPECT_EQ (filter->viewMode(), 1);

    // Mode 0 is the plain view, 1 the live spectrum and 2 the phase. The flags behind them are
    // separate, and phase wins when both are on.
    filter->setViewMode (2);
    EXPECT_TRUE (filter->phaseView);
    filter->mouseDoubleClick (e);
    EXPECT_FALSE (filter->liveSpectrum);
    EXPECT_EQ (filter->viewMode(), 2) << "phase stays ticked after the spectrum goes";
    filter->setViewMode (0);
    EXPECT_FALSE (filter->phaseView);
    EXPECT_FALSE (filter->liveSpectrum);
}

//==============================================================================
TEST_F (FxDisplayTest, ConvolveTakesOneAudioFileAndLoadsADrop)
{
    auto d = make (FxDisplay::Convolve, 1, 2);
    const auto folder = TestFolders::root().getChildFile ("FxDisplayConvolve");
    ASSERT_TRUE (folder.createDirectory());
    // The upper-case extension checks that the file test ignores case.
    const auto wav = folder.getChildFile ("My Room.WAV");
    ASSERT_TRUE (writeResponseWav (wav, 3000, 44100.0));
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("x");

    EXPECT_TRUE (d->isInterestedInFileDrag ({ wav.getFullPathName() }));
    EXPECT_FALSE (d->isInterestedInFileDrag ({ wav.getFullPathName(), wav.getFullPathName() }));
    EXPECT_FALSE (d->isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_FALSE (d->isInterestedInFileDrag ({}));
    EXPECT_FALSE (make (FxDisplay::Filter)->isInterestedInFileDrag ({ wav.getFullPathName() }));

    // Calls the drop directly, past the interest check, so the loading code itself has to turn the
    // text file down.
    d->filesDropped ({ text.getFullPathName() }, 0, 0);
    EXPECT_EQ (processor().fxRackState().getConvolutionName (1, 2), juce::String()) << "an unreadable file changes nothing";

    d->filesDropped ({ wav.getFullPathName() }, 5, 5);
    EXPECT_NEAR (processor().fxRackState().getConvolutionSlot (1, 2).getNumSamples(), 3000, 2) << "written at the unprepared processor's 44.1 kHz";
    EXPECT_EQ (processor().fxRackState().getConvolutionName (1, 2), "My Room");
    // A successful drop also moves the response choice to 15, the entry for a loaded file.
    EXPECT_EQ ((int) value (*d, "IR"), 15);
    EXPECT_EQ (d->convolveName(), "MY ROOM");
    EXPECT_EQ (processor().fxRackState().getConvolutionName (1, 0), juce::String()) << "only its own instance";

    const auto image = paint (*d);
    // The response decays, so its drawing must be brighter at the left edge than near the right.
    EXPECT_GT (brightness (image.getPixelAt (8, 32)), brightness (image.getPixelAt (160, 32)));

    // The key ends in the bus and the instance, 1 and 2. With the choice still on the loaded file
    // but no name stored, the display asks for a file; a built-in choice shows its own name.
    processor().apvts.state.removeProperty ("fxConvName12", nullptr);
    EXPECT_EQ (d->convolveName(), "DROP A WAV HERE");
    set (*d, "IR", 3.0f);
    EXPECT_EQ (d->convolveName(), "LARGE HALL");
    folder.deleteRecursively();
}

//==============================================================================
TEST_F (FxDisplayTest, ViewTextsFromHandSetValues)
{
    // The reduction comes in as a positive number and is printed with a minus sign, even at zero.
    EXPECT_EQ (FxDisplay::limiterReading (3.2f), "GR -3.2 dB");
    EXPECT_EQ (FxDisplay::limiterReading (0.0f), "GR -0.0 dB");
    EXPECT_EQ (FxDisplay::shiftLabel (120.0f), "+120 Hz");
    EXPECT_EQ (FxDisplay::shiftLabel (2.5f), "+2.50 Hz");
    EXPECT_EQ (FxDisplay::shiftLabel (-3.0f), "-3.00 Hz");
    EXPECT_EQ (FxDisplay::crossoverLabel (250.0f, 2500.0f), "250 / 2.5k");
    EXPECT_EQ (FxDisplay::crossoverLabel (120.4f, 800.0f), "120 / 800");
    // The text holds a character outside ASCII, which a juce::String must be told to read as
    // UTF-8.
    EXPECT_EQ (FxDisplay::polarityLabel (false, true), juce::String (juce::CharPointer_UTF8 ("L \xc3\x98")));
    EXPECT_EQ (FxDisplay::polarityLabel (true, true), juce::String (juce::CharPointer_UTF8 ("\xc3\x98 R")));
    EXPECT_EQ (FxDisplay::polarityLabel (true, false), "R");
}

TEST_F (FxDisplayTest, CompressorMeterShowsGainReductionOver24Decibels)
{
    selectThemePalette (0);
    auto d = make (FxDisplay::Compressor);
    d->setSize (150, 64);
    auto& feed = feedOf (*d);
    // A column inside the meter at a width of 150, with one row near its top and one near its
    // bottom. The lit part grows downwards from the top.
    const auto meterX = 137, top = 8, lower = 55;

    const auto idle = paint (*d);
    feed.compGainReduction = 12.0f;
    const auto half = paint (*d);
    // Twice the meter's range, so it must fill to the bottom and stop there.
    feed.compGainReduction = 48.0f;
    const auto full = paint (*d);

    EXPECT_EQ (idle.getPixelAt (meterX, top), idle.getPixelAt (meterX, 20));
    EXPECT_GT (brightness (half.getPixelAt (meterX, top)), brightness (idle.getPixelAt (meterX, top)) + 0.3f);
    EXPECT_GT (brightness (half.getPixelAt (meterX, 28)), brightness (idle.getPixelAt (meterX, 28)) + 0.3f);
    // 12 of 24 dB light 27 px from the top margin at y = 5, down to about y = 32. Row 28 is
    // therefore lit and row 36 is not.
    EXPECT_EQ (half.getPixelAt (meterX, 36), idle.getPixelAt (meterX, 36)) << "27 of 54 px lit";
    EXPECT_GT (brightness (full.getPixelAt (meterX, lower)), brightness (idle.getPixelAt (meterX, lower)) + 0.3f);
}

TEST_F (FxDisplayTest, HyperOffReverbFreezeAndSplitterMarkers)
{
    selectThemePalette (0);

    // Hyper with no voices draws only the centre line and the text: the top quarter is empty.
    auto hyper = make (FxDisplay::Hyper);
    // A row counts as empty when its pixels all match the one at x = 8, so the test needs no
    // knowledge of the background colour.
    const auto emptyRow = [] (const juce::Image& image, int y) {
        for (int x = 8; x < image.getWidth() - 8; ++x)
            if (image.getPixelAt (x, y) != image.getPixelAt (8, y))
                return false;
        return true;
    };
    set (*hyper, "HypUnison", 4.0f);
    set (*hyper, "HypDetune", 1.0f);
    EXPECT_FALSE (emptyRow (paint (*hyper), 16));
    set (*hyper, "HypUnison", 0.0f);
    EXPECT_TRUE (emptyRow (paint (*hyper), 16));

    // A frozen tail stays level: its right end as high as its start.
    auto reverb = make (FxDisplay::Reverb);
    // The bare screen without an effect, used as the background that the tail is measured against.
    juce::Image screen (juce::Image::ARGB, 170, 64, true);
    {
        juce::Graphics g (screen);
        drawScreen (g, { 0.0f, 0.0f, 170.0f, 64.0f }, 4.0f);
    }
    // Finds the first row from the top that clearly differs from the bare screen, or 59 if none
    // does. Rows count downwards, so a larger result means a lower tail.
    const auto tailTop = [&] (const juce::Image& image, int x) {
        for (int y = 5; y < 59; ++y)
            if (std::abs (brightness (image.getPixelAt (x, y)) - brightness (screen.getPixelAt (x, y))) > 0.2f)
                return y;
        return 59;
    };
    set (*reverb, "Decay", 0.2f);
    const auto decaying = paint (*reverb);
    EXPECT_GT (tailTop (decaying, 100), tailTop (decaying, 20) + 10);
    set (*reverb, "Freeze", 1.0f);
    const auto frozen = paint (*reverb);
    EXPECT_LT (std::abs (tailTop (frozen, 100) - tailTop (frozen, 20)), 10);

    // Crossover markers: one for low/high, two for low/mid/high (the top rows hold nothing else).
    for (const auto& [type, markers] : { std::pair { 13, 1 }, { 14, 2 } })
    {
        auto d = make (FxDisplay::Splitter, 0, 0, type);
        const auto image = paint (*d);
        auto runs = 0;
        auto previous = false;
        for (int x = 6; x < 164; ++x)
        {
            const auto lit = brightness (image.getPixelAt (x, 7)) > 0.5f;
            // Counts the changes from dark to lit, so a marker several pixels wide still counts
            // once: dark, lit, lit, dark is one run.
            runs += lit && ! previous ? 1 : 0;
            previous = lit;
        }
        EXPECT_EQ (runs, markers) << type;
    }
}

TEST_F (FxDisplayTest, EveryKindOnAndOffStaysInsideItsScreen)
{
    // Above the meter's 24 dB range, so the compressor is painted with its meter full.
    processor().fxRackState().displayFeed (0, 0).compGainReduction = 30.0f;
    for (const auto theme : { 0, 3 })
    {
        selectThemePalette (theme);
        for (int kind = 0; kind < FxDisplay::numKinds; ++kind)
            for (const auto on : { true, false })
            {
                auto d = make (kind);
                set (*d, "On", on ? 1.0f : 0.0f);
                // Set on the field, as most kinds would ignore a double click; each kind must
                // paint properly with the flag on.
                d->liveSpectrum = true;

                juce::Image screen (juce::Image::ARGB, 170, 64, true);
                {
                    juce::Graphics g (screen);
                    drawScreen (g, { 0.0f, 0.0f, 170.0f, 64.0f }, 4.0f);
                }
                const auto image = paint (*d, 3.7);
                auto outside = 0;
                // The outer 2 px must match the bare screen exactly, so a curve or glow that
                // spills over the frame is caught.
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 170; ++x)
                        if ((x < 2 || y < 2 || x >= 168 || y >= 62) && image.getPixelAt (x, y) != screen.getPixelAt (x, y))
                            ++outside;
                EXPECT_EQ (outside, 0) << "theme " << theme << " kind " << kind << " on " << on;

                auto drawn = 0;
                for (int y = 2; y < 62; ++y)
                    for (int x = 2; x < 168; ++x)
                        drawn += image.getPixelAt (x, y) != screen.getPixelAt (x, y) ? 1 : 0;
                // Guards against a blank picture, which would pass the border check. It holds for
                // bypassed effects too: they are dimmed, not hidden.
                EXPECT_GT (drawn, 40) << "theme " << theme << " kind " << kind << " on " << on;
            }
    }
}

TEST_F (FxDisplayTest, BypassedCurveDrawsDimmer)
{
    selectThemePalette (0);
    auto d = make (FxDisplay::Limiter);
    // The sum takes in the screen's background, which is there in both pictures, so the 10 % drop
    // has to come from the drawing on top.
    const auto total = [] (const juce::Image& image) {
        auto sum = 0.0f;
        for (int y = 2; y < 62; ++y)
            for (int x = 2; x < 168; ++x)
                sum += brightness (image.getPixelAt (x, y));
        return sum;
    };
    const auto lit = total (paint (*d));
    set (*d, "On", 0.0f);
    EXPECT_LT (total (paint (*d)), lit * 0.9f);
}

//==============================================================================
TEST (FxDisplayRender, CompressorOnMainReportsGainReductionForALoudSaw)
{
    ProcessorRender::Rig rig;
    rig.p.fxRackState().setFxRack (0, Fx::rackFromString ("Comp:0"));
    rig.set ("fxCompOn", 1.0f);
    rig.set ("fxCompThresh", -40.0f);
    rig.set ("fxCompRatio", 10.0f);
    // Half a second at 48 kHz with a threshold of -40 dB, which gives the compressor time to act
    // before its feed is read.
    rig.render (48000 / 2, ProcessorRender::noteOn (48));

    auto& feed = rig.p.fxRackState().displayFeed (0, 0);
    EXPECT_GT (feed.compGainReduction.load(), 1.0f);
    // Peaks are indexed by effect type, and 9 is the compressor, the same number as in the slot
    // below.
    EXPECT_GT (feed.peak[9].load(), 0.0f);
    EXPECT_GT (feed.inPeak.load(), 0.0f);

    selectThemePalette (0);
    FxDisplay d (rig.p, 0, { 9, 0 }, FxDisplay::Compressor, juce::Colour (Fx::registry()[9].colour));
    d.setSize (150, 64);
    juce::Image lit (juce::Image::ARGB, 150, 64, true), dark (juce::Image::ARGB, 150, 64, true);
    {
        juce::Graphics g (lit);
        d.paintAt (g, 0.0);
    }
    // Only the reduction is cleared between the two paints, and both use time 0, so a changed
    // pixel must come from the meter.
    feed.compGainReduction = 0.0f;
    {
        juce::Graphics g (dark);
        d.paintAt (g, 0.0);
    }
    EXPECT_NE (lit.getPixelAt (137, 8), dark.getPixelAt (137, 8)) << "its meter lit";
    // This test has no fixture to restore the palette, so it does so itself.
    selectThemePalette (3);
}

//==============================================================================
// A host restoring on its own thread rebuilds the Convolve unit's response while the editor
// paints it; the paint must not read the buffer being replaced (ThreadSanitizer sees it).
TEST (FxConvolveDisplay, PaintsBesideAHostThreadRestoringItsResponse)
{
    const auto folder = TestFolders::root().getChildFile ("FxConvolveDisplayRestore");
    ASSERT_TRUE (folder.createDirectory());
    const auto wav = folder.getChildFile ("Hall.wav");
    ASSERT_TRUE (writeResponseWav (wav, 4000, 48000.0));

    TavrinAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto* on = processor.apvts.getParameter (Fx::paramId (16, "On", 0, 0));
    ASSERT_NE (on, nullptr);
    on->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (processor.fxRackState().loadConvolutionFile (0, 0, wav));
    ASSERT_GT (processor.fxRackState().getConvolutionSlot (0, 0).getNumSamples(), 1000);
    juce::MemoryBlock withResponse, without;
    processor.getStateInformation (withResponse);
    {
        // A separate processor that never loads the file, so its state leads to a generated
        // response. Switching between the two states makes the restores replace the response
        // instead of finding it unchanged.
        TavrinAudioProcessor plain;
        if (auto* plainOn = plain.apvts.getParameter (Fx::paramId (16, "On", 0, 0)))
            plainOn->setValueNotifyingHost (1.0f); // a generated response in its place
        plain.getStateInformation (without);
    }

    FxDisplay display (processor, 0, { 16, 0 }, FxDisplay::Convolve, juce::Colour (Fx::registry()[16].colour));
    display.setSize (170, 64);

    std::atomic<bool> done { false };
    // The thread uses this function's locals by reference, so it must be joined before they go. No
    // assert may stand between here and the join: an early return would destroy a running thread
    // and end the program.
    std::thread host ([&]
    {
        // The last round, i = 39, is odd and restores the state with the loaded file. The final
        // checks depend on that, so the count must stay even.
        for (int i = 0; i < 40; ++i)
        {
            const auto& chunk = i % 2 == 0 ? without : withResponse;
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }
        done = true;
    });

    int paints = 0;
    while (! done.load())
    {
        juce::Image image (juce::Image::ARGB, 170, 64, true);
        juce::Graphics g (image);
        // Goes through the component's normal paint path, as the editor would, and not through
        // paintAt with a fixed time.
        display.paintEntireComponent (g, false);
        ++paints;
    }
    host.join();
    EXPECT_GT (paints, 0);

    // Once the restores are over the picture is there again.
    ASSERT_GT (processor.fxRackState().getConvolutionSlot (0, 0).getNumSamples(), 1000);
    juce::Image image (juce::Image::ARGB, 170, 64, true);
    {
        juce::Graphics g (image);
        display.paintEntireComponent (g, false);
    }
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 170; ++x)
            lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    // The image starts out transparent, so this counts what was painted; 200 of 10880 pixels is a
    // low bar that only an almost empty picture misses.
    EXPECT_GT (lit, 200);
}

} // namespace fxDisplayTest
