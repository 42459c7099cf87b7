// The editor window: building it on a real processor plus its first paint (what the host
// waits for when it opens the window), and a full repaint of the whole window at the scales
// 1.0 and 1.5 in the themes 1 ("Studio Hardware") and 3 ("Studio Hardware 2.0"), the two
// textured finishes; a theme change and a scale change with the frame after them.
// Budgets: under 300 ms to open, under 16 ms per full repaint and theme change, under 30 ms
// for the first frame after a scale change. The pages
// keep what they painted, so a full repaint with nothing changed mostly copies; the repaint
// after everything changed shows what redrawing every page costs.

#include "factory/FactoryLibrary.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetManager.h"
#include "ui/FrameClock.h"
#include "ui/TavrinAudioProcessorEditor.h"
#include "ui/look/KeptComponentImage.h"
#include "ui/look/LayerCache.h"
#include "ui/look/ThemeState.h"
#include "ui/widgets/FocusGuard.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace tavrinAudioProcessorEditorBench
{

namespace
{
    /** A processor and its editor in a theme at a scale (in percent). */
    struct EditorRig
    {
        EditorRig (int theme, int scalePercent)
            : themeChosen ((selectThemePalette (theme), theme))
        {
            editor.setInterfaceScale ((float) scalePercent / 100.0f);
        }

        /** An image of the editor's current size. */
        juce::Image wholeImage() const { return { juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true }; }

        const juce::ScopedJuceInitialiser_GUI gui;
        const int themeChosen;
        TavrinAudioProcessor processor;
        TavrinAudioProcessorEditor editor { processor };
    };

    /** Paints the whole editor into the image. */
    void paintWhole (TavrinAudioProcessorEditor& editor, juce::Image& image)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (800, 400));
    }

    /** Lets every page's and panel's kept pictures go, in every theme. */
    void releaseKeptPictures (juce::Component& c)
    {
        if (auto* kept = dynamic_cast<KeptComponentImage*> (c.getCachedComponentImage()))
            kept->releaseResources();
        for (auto* child : c.getChildren())
            releaseKeptPictures (*child);
    }

    size_t keptPictureBytes (const juce::Component& c)
    {
        auto bytes = (size_t) 0;
        if (auto* kept = dynamic_cast<KeptComponentImage*> (c.getCachedComponentImage()))
            bytes += kept->keptBytes();
        for (auto* child : c.getChildren())
            bytes += keptPictureBytes (*child);
        return bytes;
    }

    /** What the themed layers hold after the run, for reading the figures beside them. */
    void countLayers (benchmark::State& state)
    {
        state.counters["layer_MB"] = (double) LayerCache::bytesInUse() / (double) (1 << 20);
        state.counters["layers"] = LayerCache::size();
    }

    void BM_EditorOpenAndFirstPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        TavrinAudioProcessor processor;

        for (auto _ : state)
        {
            TavrinAudioProcessorEditor editor (processor);
            juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            paintWhole (editor, image);
        }
        state.SetLabel ("theme " + std::to_string (state.range (0)));
    }

    void BM_EditorFullRepaint (benchmark::State& state)
    {
        EditorRig rig ((int) state.range (1), (int) state.range (0));
        auto& editor = rig.editor;
        auto image = rig.wholeImage();

        for (auto _ : state)
        {
            paintWhole (editor, image);
        }
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)));
    }

    /** A full repaint after every page and panel changed: their kept images are all redrawn
        before being copied (what a preset load or a theme change costs). */
    void BM_EditorRepaintAllChanged (benchmark::State& state)
    {
        EditorRig rig ((int) state.range (1), (int) state.range (0));
        auto& editor = rig.editor;
        auto image = rig.wholeImage();

        for (auto _ : state)
        {
            for (auto* c : editor.root.getChildren())
                c->repaint();
            paintWhole (editor, image);
        }
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)));
        countLayers (state);
    }

    /** Paints the part of the editor inside area (editor units) into the image, as a window's
        frame with that region dirty. */
    void paintArea (TavrinAudioProcessorEditor& editor, juce::Image& image, juce::Rectangle<int> area)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (800, 400));
    }

    /** A theme change and the frame after it: the editor is restyled from a neighbouring
        theme into the one named, then painted whole (budget 16 ms). The third argument says
        which theme was shown before it: 0, "back", the theme named was the one shown just
        before (the musician going back and forth); 1, "seen", another theme was shown in
        between. Both times its layers and the pages' pictures in it are still kept. 2,
        "first": nothing of it is kept, as on the first change into a theme. That frame shows
        the old picture, and the frames after it paint the new theme a band each: "bands" is
        their number, "band_max_ms" the longest and "bands_ms" all of them, per change. 3,
        "first from the menu": the same, with the old picture taken while the theme menu was
        open, as the THEMES button does. */
    void BM_EditorThemeChange (benchmark::State& state)
    {
        const auto theme = (int) state.range (1), other = (theme + 1) % 4, between = (theme + 2) % 4;
        const auto kept = (int) state.range (2);
        EditorRig rig (theme, (int) state.range (0));
        auto& editor = rig.editor;
        auto image = rig.wholeImage();
        double restyleSeconds = 0.0, bandSeconds = 0.0, longestBand = 0.0;
        int bands = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            if (kept > 0)
            {
                editor.setTheme (between);
                editor.changePreview.finish();
                paintWhole (editor, image);
            }
            editor.setTheme (other);
            editor.changePreview.finish();
            paintWhole (editor, image);
            if (kept > 1)
            {
                LayerCache::clear();
                // As a window at rest: the first full paint goes straight through, the next
                // (which the window asks for itself) keeps the pages' pictures, and the
                // change takes its old picture from them.
                releaseKeptPictures (editor.root);
                paintWhole (editor, image);
                paintWhole (editor, image);
            }
            if (kept > 2)
                editor.changePreview.prepareForChange();
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            editor.setTheme (theme);
            restyleSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            paintWhole (editor, image);

            state.PauseTiming();
            while (editor.changePreview.isShowing())
            {
                const auto top = editor.changePreview.revealedRows();
                editor.changePreview.nextBand();
                const auto band = editor.getLocalArea (&editor.root, editor.root.getLocalBounds().withTop (top).withBottom (editor.changePreview.revealedRows()));
                if (band.isEmpty())
                    continue;
                const auto bandStart = std::chrono::steady_clock::now();
                paintArea (editor, image, band);
                const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - bandStart).count();
                bandSeconds += seconds;
                longestBand = std::max (longestBand, seconds);
                ++bands;
            }
            // The pages keep their pictures a little after the last band, as in a window.
            paintWhole (editor, image);
            state.ResumeTiming();
        }
        // The change before its paint: the restyle (colours, fonts and layout of every
        // component) and, into a theme not kept, the old picture taken first.
        state.counters["restyle_ms"] = 1000.0 * restyleSeconds / (double) state.iterations();
        state.counters["bands"] = (double) bands / (double) state.iterations();
        state.counters["bands_ms"] = 1000.0 * bandSeconds / (double) state.iterations();
        state.counters["band_max_ms"] = 1000.0 * longestBand;
        // The pages' and panels' pictures kept, in every theme shown.
        state.counters["kept_MB"] = (double) keptPictureBytes (editor.root) / (1024.0 * 1024.0);
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (other) + " -> " + std::to_string (theme)
                        + (kept == 0 ? " back" : kept == 1 ? " seen" : kept == 2 ? " first" : " first from the menu"));
        countLayers (state);
    }

    /** A scale change and the first frame at the new size (budget 30 ms): from 100 % to the
        scale named. Warm (third argument 0), the layers of that scale may still be kept from
        the previous change; cold (1), only those of the frames before it are, as on the first
        change to a scale; cold from the menu (2), with the old picture taken while the size
        menu was open, as the size box does. The first frame stretches the old picture;
        "sharp_ms" is the untimed work after it, the whole window painted at the new scale
        (which a window spreads over the frames that follow, a band each). The frames are painted into images made before
        the timing, as a window's: here, the first touch of fresh memory is sometimes slower
        than all the painting. */
    void BM_EditorScaleChange (benchmark::State& state)
    {
        EditorRig rig ((int) state.range (1), 100);
        auto& editor = rig.editor;
        const auto scale = (float) state.range (0) / 100.0f;
        const auto cold = state.range (2) != 0, fromMenu = state.range (2) == 2;
        double sharpSeconds = 0.0;
        auto before = rig.wholeImage();
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1600.0f * scale), juce::roundToInt (864.0f * scale), true);
        image.clear (image.getBounds(), juce::Colours::black);

        for (auto _ : state)
        {
            state.PauseTiming();
            editor.setInterfaceScale (1.0f);
            editor.changePreview.finish();
            // The frames before the change, on screen: their layers are kept, cold or warm.
            if (cold)
                LayerCache::clear();
            paintWhole (editor, before);
            paintWhole (editor, before);
            if (fromMenu)
                editor.changePreview.prepareForChange();
            state.ResumeTiming();
            editor.setInterfaceScale (scale);
            paintWhole (editor, image);
            state.PauseTiming();
            const auto start = std::chrono::steady_clock::now();
            editor.changePreview.finish();
            paintWhole (editor, image);
            sharpSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            state.ResumeTiming();
        }
        state.counters["sharp_ms"] = 1000.0 * sharpSeconds / (double) state.iterations();
        state.SetLabel ("100% -> " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1))
                        + (fromMenu ? " cold from the menu" : cold ? " cold" : " warm"));
        countLayers (state);
    }

    /** Two factory sounds written as preset files: the Init sound, and of the first sounds
        the one that changes the most parameters from it. */
    struct PresetPair
    {
        PresetPair()
        {
            folder.deleteRecursively();
            TavrinAudioProcessor scratch;
            const auto initial = FactoryLibrary::soundState (scratch);
            const auto defaultValues = valuesOf (scratch);
            const auto sounds = FactoryLibrary::allSounds();
            size_t best = 0;
            juce::ValueTree bestState;
            for (size_t i = 0; i < std::min<size_t> (sounds.size(), 40); ++i)
            {
                auto built = FactoryLibrary::buildSound (scratch, initial, sounds[i]);
                const auto values = valuesOf (scratch);
                size_t differing = 0;
                for (size_t j = 0; j < values.size(); ++j)
                    differing += (size_t) (values[j] != defaultValues[j] ? 1 : 0);
                if (differing > best)
                {
                    best = differing;
                    bestState = built;
                    richName = sounds[i].name;
                }
            }
            changed = (int) best;
            const Def init { "Init", "Bench", "Init", "", "", nullptr };
            const Def rich { "Rich", "Bench", "Rich", "", "", nullptr };
            if (! FactoryLibrary::writeSound (folder, init, initial) || ! FactoryLibrary::writeSound (folder, rich, bestState))
                ok = false;
            initFile = folder.getChildFile ("Bench/Init.tavrin");
            richFile = folder.getChildFile ("Bench/Rich.tavrin");
        }
        ~PresetPair() { folder.deleteRecursively(); }

        static std::vector<float> valuesOf (TavrinAudioProcessor& p)
        {
            std::vector<float> values;
            for (auto* parameter : p.getParameters())
                values.push_back (parameter->getValue());
            return values;
        }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("TavrinPresetLoadBench");
        juce::File initFile, richFile;
        juce::String richName;
        int changed = 0;
        bool ok = true;
    };

    /** A preset load and the full repaint after it (budget 16 ms): from the Init sound to a
        factory sound that changes many parameters, read from its file, applied, and the
        window painted whole. What the load broadcasts asynchronously is handled after the
        frame, untimed. */
    void BM_EditorPresetLoad (benchmark::State& state)
    {
        EditorRig rig ((int) state.range (1), (int) state.range (0));
        const PresetPair presets;
        if (! presets.ok)
        {
            state.SkipWithError ("the preset files could not be written");
            return;
        }
        auto& manager = PresetManager::of (rig.processor);
        auto image = rig.wholeImage();
        const auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); };
        double loadSeconds = 0.0, paintSeconds = 0.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            manager.loadPreset (presets.initFile);
            paintWhole (rig.editor, image);
            settle();
            paintWhole (rig.editor, image);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            manager.loadPreset (presets.richFile);
            const auto loaded = std::chrono::steady_clock::now();
            paintWhole (rig.editor, image);
            const auto painted = std::chrono::steady_clock::now();
            state.PauseTiming();
            loadSeconds += std::chrono::duration<double> (loaded - start).count();
            paintSeconds += std::chrono::duration<double> (painted - loaded).count();
            settle();
            state.ResumeTiming();
        }
        state.counters["load_ms"] = 1000.0 * loadSeconds / (double) state.iterations();
        state.counters["paint_ms"] = 1000.0 * paintSeconds / (double) state.iterations();
        state.counters["params_changed"] = presets.changed;
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)) + " Init -> "
                        + presets.richName.toStdString());
    }

    /** An animation frame of the three oscillator displays: what the window repaints while
        they move (the pages' kept images must not make it dearer). */
    void BM_EditorDisplayFrame (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (1));
        TavrinAudioProcessor processor;
        TavrinAudioProcessorEditor editor (processor);
        const auto scale = (float) state.range (0) / 100.0f;
        editor.setInterfaceScale (scale);
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        { juce::Graphics g (image); editor.paintEntireComponent (g, false); }
        juce::Rectangle<int> area;
        for (auto* p : editor.oscPage.panels())
            area = area.getUnion (editor.root.getLocalArea (&p->display, p->display.getLocalBounds()));
        const auto device = (area.toFloat() * scale).getSmallestIntegerContainer();
        for (auto _ : state)
        {
            for (auto* p : editor.oscPage.panels())
                p->display.repaint();
            juce::Graphics g (image);
            g.reduceClipRegion (device);
            editor.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (800, 400));
        }
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)));
    }

    /** One display frame of a page at rest (nothing playing, nothing moved, after ten seconds
        of frames): the frame clock's walk and every showing component's frame work, which an
        open editor pays sixty times a second. The editor is painted into an image, so its
        top-level component stands in for a window that shows. */
    void BM_EditorRestFrame (benchmark::State& state)
    {
        EditorRig rig (0, 100);
        auto& editor = rig.editor;
        editor.setVisible (true);
        editor.showPage ((int) state.range (0));
        auto image = rig.wholeImage();
        paintWhole (editor, image);

        static double now = 1000.0;
        const auto savedTime = FrameClock::timeSource;
        FrameClock::timeSource = [] { return now; };
        FrameClock::windowlessTopShows = true;
        auto* clock = FrameClock::getInstance();
        const auto frame = [clock]
        {
            now += 1.0 / 60.0;
            clock->tick();
        };
        for (int i = 0; i < 600; ++i)
            frame();

        for (auto _ : state)
            frame();

        state.counters["subscribers"] = (double) clock->subscribers.size();
        FrameClock::windowlessTopShows = false;
        FrameClock::timeSource = savedTime;
        static const char* names[] { "OSC", "MIXER", "MOD", "FX", "SEQ", "GLOBAL" };
        state.SetLabel (names[state.range (0)]);
    }

    /** The keyboard-focus rule over the editor, which the guard applies every 600 ms so that
        components made since (menus, pages' rows) never take the host's keys: arg 0 over the
        whole tree, arg 1 over the visible branches only, as the guard walks it. */
    void BM_EditorFocusRule (benchmark::State& state)
    {
        EditorRig rig (0, 100);
        const auto visibleOnly = state.range (0) == 1;
        int components = 0;
        std::function<void (juce::Component&)> count = [&] (juce::Component& c) {
            ++components;
            for (auto* child : c.getChildren())
                if (! visibleOnly || child->isVisible())
                    count (*child);
        };
        count (rig.editor);
        for (auto _ : state)
        {
            if (visibleOnly)
                applyNoFocusRuleToVisible (rig.editor);
            else
                applyNoFocusRule (rig.editor);
        }
        state.counters["components"] = components;
        state.SetLabel (visibleOnly ? "visible branches" : "whole tree");
    }

    /** The root's own painting alone: background, header band, logo and caption. */
    void BM_EditorHeaderPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (1));
        TavrinAudioProcessor processor;
        TavrinAudioProcessorEditor editor (processor);
        const auto scale = (float) state.range (0) / 100.0f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1600 * scale), juce::roundToInt (864 * scale), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            TavrinAudioProcessorEditor::paintHeader (editor, g);
            benchmark::DoNotOptimize (image.getPixelAt (800, 400));
        }
        state.SetLabel ("scale " + std::to_string (state.range (0)) + "% theme " + std::to_string (state.range (1)));
    }
}

BENCHMARK (BM_EditorRestFrame)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorFocusRule)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorHeaderPaint)->ArgsProduct ({ { 100, 150 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpenAndFirstPaint)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFullRepaint)->ArgsProduct ({ { 100, 150 }, { 1, 3 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorDisplayFrame)->ArgsProduct ({ { 100, 150 }, { 1, 3 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorThemeChange)->ArgsProduct ({ { 100 }, { 0, 1, 2, 3 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorScaleChange)->ArgsProduct ({ { 125, 150, 200 }, { 3 }, { 0, 1, 2 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorPresetLoad)->ArgsProduct ({ { 100, 150 }, { 3 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorRepaintAllChanged)->ArgsProduct ({ { 100, 150 }, { 1, 3 } })->Unit (benchmark::kMillisecond);

} // namespace tavrinAudioProcessorEditorBench
