#include "engine/EngineMonitor.h"
#include "ui/EditorTestSupport.h"
#include "ui/RepaintRecorder.h"

#include "support/GuiTestSupport.h"
#include "support/ImageDifference.h"
#include "support/ScopedContentRoot.h"
#include "ui/look/KeptComponentImage.h"
#include "ui/look/LayerCache.h"
#include "ui/pages/lab/DnaView.h"
#include "ui/pages/lab/TavrinLab.h"
#include "ui/widgets/LevelMeter.h"
#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace editorRepaintTest
{

namespace
{
/** The views that move with nothing playing, by design: the Lab's starfield and drift. */
bool animatesByDesign (const juce::Component& c)
{
    return dynamic_cast<const TavrinLab*> (&c) != nullptr;
}

/** The whole editor painted into a new image, as a window's full frame. */
juce::Image paintWhole (TavrinAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    return image;
}

/** Opens the fixture's editor and paints it twice: from the second full paint on, the pages
    copy the pictures they keep. */
TavrinAudioProcessorEditor& openAndSettle (EditorFixture& f)
{
    auto& editor = f.open();
    paintWhole (editor);
    paintWhole (editor);
    return editor;
}

/** Paints the bands of a scale or theme change until none of the old picture is left, then
    the full paint that keeps the pages' pictures (a window asks for it a little later). */
void paintBands (TavrinAudioProcessorEditor& editor)
{
    for (int frames = 0; frames < 200 && editor.changePreview.isShowing(); ++frames)
    {
        editor.changePreview.nextBand();
        paintWhole (editor);
    }
    ASSERT_FALSE (editor.changePreview.isShowing());
    paintWhole (editor);
}

/** Expects picture to be what a fresh editor from the fixture paints. Both are second frames:
    the first full paint of a kept picture draws straight through, the next copies what it
    kept, which may differ in the last bits of an edge. */
void expectFreshEditorsPicture (EditorFixture& fresh, const juce::Image& picture, int tolerance = 0)
{
    auto& freshEditor = fresh.open();
    paintWhole (freshEditor);
    const auto expected = paintWhole (freshEditor);

    ASSERT_EQ (picture.getBounds(), expected.getBounds());
    EXPECT_LE (maxChannelDifference (picture, expected), tolerance);
}

juce::String listOf (const std::map<juce::String, int>& owners)
{
    juce::String text;
    for (const auto& [name, count] : owners)
        text << "\n  " << name << " x " << count;
    return text;
}
} // namespace

// With nothing playing, once the editor has settled, a second passes without a repaint
// outside the views that animate by design: nothing is redrawn that did not change.
TEST (EditorRepaint, AtRestNothingButTheAnimatedViewsAsksForARepaint)
{
    struct Case
    {
        int theme, page;
    };
    for (const auto [theme, page] : { Case { 3, 0 }, Case { 3, 1 }, Case { 3, 2 }, Case { 3, 3 }, Case { 3, 4 }, Case { 3, 5 },
                                      Case { 0, 0 }, Case { 1, 0 }, Case { 2, 0 } })
    {
        SCOPED_TRACE ("theme " + std::to_string (theme) + ", page " + std::to_string (page));
        EditorFixture f ("repaint-rest", theme);
        f.state().setProperty ("uiPage", page, nullptr);
        auto& editor = f.open();
        RepaintRecorder desktop (editor);

        // Settling: what the open starts (tables chosen by the sound, the library scan) ends
        // within a second and a half on a fast machine, later under a sanitizer; wait for a
        // quiet half second, then watch a whole second.
        desktop.run (1500);
        for (int tries = 0; tries < 16; ++tries)
        {
            desktop.clear();
            desktop.run (500);
            if (desktop.askedBy (animatesByDesign).empty())
                break;
        }
        desktop.clear();
        desktop.run (1000);

        const auto owners = desktop.askedBy (animatesByDesign);
        EXPECT_TRUE (owners.empty()) << "asked for repaints:" << listOf (owners);
    }
}

// The output meters fall back to rest after the sound stops, and then ask for nothing more:
// the level bar, the stereo meter with its peak-hold marks and the VU needle.
TEST (EditorRepaint, MetersStopRepaintingOnceTheOutputIsSilentForTheirFallTime)
{
    const ScopedTheme theme (3);
    TavrinAudioProcessor processor;
    GuiTest::ManualFrameClock clock;
    float input = 0.0f;

    LevelMeter bar ([&] { return input; }, juce::Colours::green);
    StereoMeter stereo (processor);
    VuMeterView vu (processor);
    juce::Component box;
    box.setSize (300, 100);
    bar.setBounds (0, 0, 10, 100);
    stereo.setBounds (20, 0, 20, 100);
    vu.setBounds (60, 0, 200, 100);
    for (auto* c : std::initializer_list<juce::Component*> { &bar, &stereo, &vu })
        box.addAndMakeVisible (c);
    RepaintRecorder desktop (box);

    const auto play = [&] (float level, double seconds) {
        input = level;
        processor.getEngineMonitor().stageMeters[3].store (level);
        processor.getEngineMonitor().stageMeters[4].store (level);
        for (int i = 0; i < (int) std::lround (seconds * 60.0); ++i)
        {
            clock.tick (1.0 / 60.0);
            desktop.paintDirty();
        }
    };

    desktop.paintDirty();
    desktop.clear();
    play (0.8f, 1.0);
    for (auto* c : std::initializer_list<juce::Component*> { &bar, &stereo, &vu })
        EXPECT_TRUE (std::any_of (desktop.asked.begin(), desktop.asked.end(),
                                  [&] (auto r) { return desktop.ownerOf (r) == c; }))
            << RepaintRecorder::describe (*c) << " did not move with the sound";

    // The slowest fall: the bar empties in 145 frames at 60 Hz, the peak marks hold 1.2 s.
    play (0.0f, 3.0);
    desktop.clear();
    play (0.0f, 2.0);
    const auto owners = desktop.askedBy ([] (const juce::Component&) { return false; });
    EXPECT_TRUE (owners.empty()) << "asked for repaints in silence:" << listOf (owners);
}

// The Lab's stars keep moving with nothing playing, but a frame of them paints only the view:
// not the Lab's panel under it, and not the controls over it, whose pictures are copied.
TEST (EditorRepaint, AnIdleLabFramePaintsOnlyTheStarfieldView)
{
    struct CountingLab : TavrinLab
    {
        using TavrinLab::TavrinLab;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            TavrinLab::paint (g);
        }
        int paints = 0;
    };

    const ScopedContentRoot root { "EditorRepaint", "lab" };
    TavrinAudioProcessor processor;
    GuiTest::ManualFrameClock clock;
    CountingLab lab (processor);
    lab.setBounds (0, 0, 800, 300);
    RepaintRecorder desktop (lab);

    const auto frames = [&] (int count) {
        for (int i = 0; i < count; ++i)
        {
            clock.tick (1.0 / 60.0);
            desktop.paintDirty();
        }
    };
    frames (30);

    auto& dna = lab.getDnaView();
    std::vector<std::pair<KeptComponentImage*, int>> controls;
    for (auto* c : dna.getChildren())
        if (auto* kept = dynamic_cast<KeptComponentImage*> (c->getCachedComponentImage()))
            controls.emplace_back (kept, kept->refreshCount());
    EXPECT_EQ (controls.size(), (size_t) dna.getNumChildComponents()) << "controls without a kept picture";

    lab.paints = 0;
    desktop.clear();
    frames (60);

    EXPECT_TRUE (std::any_of (desktop.asked.begin(), desktop.asked.end(), [&] (auto r) { return desktop.ownerOf (r) == &dna; }))
        << "the starfield did not move";
    EXPECT_EQ (lab.paints, 0);
    for (const auto& [kept, before] : controls)
        EXPECT_EQ (kept->refreshCount(), before);
}

// A theme or scale change redraws what the pages kept, the hidden ones included when they
// are shown: the first frame of a page shown after the change is the frame an editor opened
// in the new theme and scale paints, pixel for pixel, with none of the themed layers kept.
// Colours a component set on its children when made follow the change too.
TEST (EditorRepaint, AfterAThemeOrScaleChangeAHiddenPageShowsLikeAFreshEditor)
{
    struct Case
    {
        int fromTheme, toTheme;
        float fromScale, toScale;
        int page;
    };

    // The OSC page (0) shows through the change: restyled in place, its layers may round
    // differently from those a fresh editor makes, by a level or two.
    for (const auto [fromTheme, toTheme, fromScale, toScale, page] : { Case { 3, 1, 1.0f, 1.0f, 3 }, Case { 1, 2, 1.0f, 1.5f, 5 },
                                                                       Case { 0, 3, 1.25f, 1.0f, 4 }, Case { 2, 0, 1.0f, 1.0f, 3 },
                                                                       Case { 2, 0, 1.0f, 1.0f, 5 }, Case { 2, 0, 1.0f, 1.0f, 0 } })
    {
        SCOPED_TRACE ("theme " + std::to_string (fromTheme) + " -> " + std::to_string (toTheme) + ", scale " + std::to_string (fromScale)
                      + " -> " + std::to_string (toScale) + ", page " + std::to_string (page));
        juce::Image changed;
        {
            EditorFixture f ("change-" + juce::String (fromTheme), fromTheme);
            f.state().setProperty ("uiScale", (double) fromScale, nullptr);
            auto& editor = f.open();
            // The page paints and keeps its picture in the old look, then is hidden.
            editor.showPage (page);
            paintWhole (editor);
            editor.showPage (0);
            paintWhole (editor);

            editor.setTheme (toTheme);
            editor.setInterfaceScale (toScale);
            paintWhole (editor);
            editor.showPage (page);
            paintWhole (editor);
            changed = paintWhole (editor);
        }

        LayerCache::clear();
        EditorFixture fresh ("fresh-" + juce::String (toTheme), toTheme);
        fresh.state().setProperty ("uiScale", (double) toScale, nullptr);
        fresh.state().setProperty ("uiPage", page, nullptr);
        expectFreshEditorsPicture (fresh, changed, page == 0 ? 2 : 0);
    }
}

// Going back to a theme shown before copies the pages' pictures kept in it: knobs turned
// while another theme showed must be painted anew, not copied stale.
TEST (EditorRepaint, BackInAThemeShownBeforeTheWindowShowsWhatChangedMeanwhile)
{
    const auto turn = [] (TavrinAudioProcessor& p)
    {
        for (auto [id, value] : { std::pair { "fltCutoff", 0.3f }, { "osc1Fine", 0.8f }, { "osc1Pan", 0.1f } })
            p.apvts.getParameter (id)->setValueNotifyingHost (value);
    };
    juce::Image back;
    {
        EditorFixture f ("theme-back", 3);
        auto& editor = openAndSettle (f);
        editor.setTheme (1);
        paintBands (editor);
        turn (f.processor);
        paintWhole (editor);
        editor.setTheme (0);
        paintBands (editor);
        editor.setTheme (3);
        EXPECT_FALSE (editor.changePreview.isShowing());
        back = paintWhole (editor);
    }

    EditorFixture fresh ("theme-back-fresh", 3);
    turn (fresh.processor);
    expectFreshEditorsPicture (fresh, back);
}

// A scale change first shows the old picture stretched, then the new scale band by band: once
// the last band is painted, the window holds what an editor opened at that scale paints.
TEST (EditorRepaint, AfterAScaleChangeTheBandsEndInTheFreshEditorsPicture)
{
    juce::Image banded;
    {
        EditorFixture f ("scale-bands", 3);
        auto& editor = openAndSettle (f);

        editor.setInterfaceScale (1.5f);
        paintWhole (editor);
        ASSERT_TRUE (editor.changePreview.isShowing());
        paintBands (editor);
        banded = paintWhole (editor);
    }

    LayerCache::clear();
    EditorFixture fresh ("scale-fresh", 3);
    fresh.state().setProperty ("uiScale", 1.5, nullptr);
    expectFreshEditorsPicture (fresh, banded);
}

// The first change into a theme shows the old picture for a frame, then the new theme band by
// band from the top, ending in what an editor opened in that theme paints. Back in the theme
// before, whose pictures are kept, the change is painted at once.
TEST (EditorRepaint, AFirstThemeChangeShowsTheOldPictureThenBandsIntoTheNewTheme)
{
    juce::Image banded;
    {
        EditorFixture f ("theme-bands", 3);
        auto& editor = openAndSettle (f);
        const auto before = paintWhole (editor);

        editor.setTheme (1);
        ASSERT_TRUE (editor.changePreview.isShowing());
        EXPECT_EQ (maxChannelDifference (paintWhole (editor), before), 0);

        editor.changePreview.nextBand();
        const auto rows = editor.changePreview.revealedRows();
        ASSERT_GT (rows, 0);
        ASSERT_LT (rows, editor.getHeight() / 2);
        const auto firstBand = paintWhole (editor);
        const auto row = [] (const juce::Image& image, int y) { return image.getClippedImage ({ 0, y, image.getWidth(), 1 }); };
        EXPECT_GT (maxChannelDifference (row (firstBand, rows / 2), row (before, rows / 2)), 0);
        EXPECT_EQ (maxChannelDifference (row (firstBand, editor.getHeight() - 2), row (before, editor.getHeight() - 2)), 0);

        paintBands (editor);
        banded = paintWhole (editor);

        editor.setTheme (3);
        EXPECT_FALSE (editor.changePreview.isShowing());
        EXPECT_EQ (maxChannelDifference (paintWhole (editor), before), 0);
        editor.setTheme (1);
        EXPECT_FALSE (editor.changePreview.isShowing());
    }

    // Restyled from theme 3, the displays' buttons on the OSC page differ from a fresh
    // editor's by a level or two, with or without bands; a band left out or painted in the
    // old theme differs by far more.
    LayerCache::clear();
    EditorFixture fresh ("theme-bands-fresh", 1);
    expectFreshEditorsPicture (fresh, banded, 2);
}

// Taken ahead while the theme menu is open, the old picture still shows what changed on
// screen after it was taken.
TEST (EditorRepaint, AnOldPictureTakenAheadShowsWhatChangedSince)
{
    EditorFixture f ("theme-ahead", 3);
    auto& editor = openAndSettle (f);
    const auto before = paintWhole (editor);
    editor.changePreview.prepareForChange();
    ASSERT_TRUE (editor.changePreview.isPreparedForChange());

    juce::Slider* knob = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
            if (knob == nullptr && child->isVisible())
            {
                knob = dynamic_cast<juce::Slider*> (child);
                if (knob == nullptr || knob->getMaximum() <= knob->getMinimum())
                    knob = nullptr, find (*child);
            }
    };
    find (editor.root);
    ASSERT_NE (knob, nullptr);
    knob->setValue (knob->getValue() == knob->getMaximum() ? knob->getMinimum() : knob->getMaximum());
    const auto now = paintWhole (editor);
    ASSERT_GT (maxChannelDifference (now, before), 0);

    editor.setTheme (1);
    ASSERT_TRUE (editor.changePreview.isShowing());
    EXPECT_EQ (maxChannelDifference (paintWhole (editor), now), 0);
}

} // namespace editorRepaintTest
