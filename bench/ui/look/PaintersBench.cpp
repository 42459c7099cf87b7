// A full editor frame painted with the themed painters, in each look and at two interface
// scales, plus the one-off builds of the textures and knob caps. The frame holds what a
// busy page shows: the header, 10 panels, 20 screens, 40 knobs, 30 buttons and 8 faders
// on the 1600 x 864 design canvas. The target is under 8 ms per frame at scale 1.0.
// Each control paints inside a clip of its own bounds plus its shadow, as a component of
// the editor does: the software renderer sizes every shape's edge table by the clip.

#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/RetroControls.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/Textures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace paintersBench
{

namespace
{
constexpr int canvasWidth = 1600, canvasHeight = 864;
constexpr float startAngle = -2.356f, endAngle = 2.356f;
const juce::Colour accent (0xffe8303a);

enum class Look { retro, hardware };

/** Panel i of the 5 x 2 grid below the header. */
juce::Rectangle<float> panelBounds (int i)
{
    return { 12.0f + 316.0f * (float) (i % 5), 72.0f + 392.0f * (float) (i / 5), 304.0f, 380.0f };
}

/** Paints as a child component would: clipped to its bounds grown by its halo. */
template <typename Paint>
void inComponent (juce::Graphics& g, juce::Rectangle<float> bounds, Paint&& paint)
{
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (bounds.expanded (8.0f).getSmallestIntegerContainer());
    paint();
}

/** The parts of a frame, to see where its time goes. */
enum Part { header = 1, panels = 2, screens = 4, knobs = 8, buttons = 16, faders = 32, allParts = 63 };

void paintFrame (juce::Graphics& g, Look look, int parts = allParts)
{
    const auto retro = look == Look::retro;
    const juce::Rectangle<int> area (0, 0, canvasWidth, canvasHeight);
    if (parts & header)
        retro ? drawRetroHeader (g, area) : drawHardwareHeader (g, area);

    for (int i = 0; i < 10; ++i)
    {
        const auto p = panelBounds (i);
        const auto x = p.getX(), y = p.getY();
        if (parts & panels)
            inComponent (g, p, [&]
            {
                retro ? drawRetroPanel (g, p, accent, "PANEL " + juce::String (i), 12)
                      : drawHardwarePanel (g, p, accent, "PANEL " + juce::String (i), 12);
            });

        for (int s = 0; s < 2 && (parts & screens); ++s)
        {
            const juce::Rectangle<float> screen (x + 16.0f, y + 40.0f + 90.0f * (float) s, 200.0f, 76.0f);
            inComponent (g, screen, [&] { retro ? drawRetroScreen (g, screen, 4.0f) : drawHardwareScreen (g, screen, 4.0f); });
        }

        for (int k = 0; k < 4 && (parts & knobs); ++k)
        {
            const juce::Point<float> c (x + 40.0f + 60.0f * (float) k, y + 250.0f);
            const auto value = startAngle + 0.9f * (float) (k + i);
            inComponent (g, juce::Rectangle<float> (44.0f, 44.0f).withCentre (c), [&]
            {
                retro ? drawRetroKnob (g, c, 22.0f, startAngle, endAngle, startAngle, value, accent)
                      : drawHardwareKnob (g, c, 22.0f, startAngle, endAngle, startAngle, value, accent);
            });
        }

        for (int b = 0; b < 3 && (parts & buttons); ++b)
        {
            const juce::Rectangle<float> button (x + 16.0f + 70.0f * (float) b, y + 300.0f, 60.0f, 22.0f);
            inComponent (g, button, [&]
            {
                retro ? drawRetroButton (g, button, b == 1, accent, false, false)
                      : drawHardwareButton (g, button, b == 1, accent, false, false);
            });
        }

        if (i < 8 && (parts & faders))
        {
            const juce::Rectangle<float> slot (x + 270.0f, y + 40.0f, 6.0f, 160.0f);
            const juce::Rectangle<float> cap (x + 257.0f, y + 110.0f, 32.0f, 16.0f);
            inComponent (g, slot.withX (x + 252.0f).withWidth (40.0f), [&]
            {
                if (retro)
                {
                    drawRetroSlot (g, slot, 3.0f);
                    drawRetroFaderCap (g, cap);
                }
                else
                {
                    drawHardwareFaderTrack (g, slot, slot.withX (x + 252.0f).withWidth (12.0f));
                    drawHardwareFaderFill (g, slot, slot.getBottom(), cap.getCentreY(), accent);
                    drawHardwareFaderCap (g, cap, accent);
                }
            });
        }
    }
}

void BM_PaintFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto look = state.range (0) == 0 ? Look::retro : Look::hardware;
    const auto scale = (float) state.range (1) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (canvasWidth * scale), juce::roundToInt (canvasHeight * scale), true);

    {
        // The shared images are built once per process, not per frame.
        juce::Graphics warm (image);
        warm.addTransform (juce::AffineTransform::scale (scale));
        paintFrame (warm, look);
    }

    // TAVRIN_FRAME_DUMP=<folder> writes the warm frame as a PNG, to compare renders by eye
    // or pixel by pixel across changes to the painters.
    if (const auto* folder = std::getenv ("TAVRIN_FRAME_DUMP"))
    {
        const auto file = juce::File (folder).getChildFile (juce::String (look == Look::retro ? "retro" : "hardware")
                                                            + "-" + juce::String (state.range (1)) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintFrame (g, look);
        benchmark::ClobberMemory();
    }
    state.SetLabel (juce::String (look == Look::retro ? "Retro Red" : "Studio Hardware 2.0").toStdString()
                    + " at " + juce::String (scale, 1).toStdString());
}
BENCHMARK (BM_PaintFrame)->ArgsProduct ({ { 0, 1 }, { 100, 150 } })->Unit (benchmark::kMillisecond)->MinTime (1.0);

/** Fixed counts of warm frames, for instruction counts under callgrind that do not depend
    on the machine's load: the difference of the 12- and 4-frame runs over 8 is one frame. */
BENCHMARK (BM_PaintFrame)->Name ("BM_PaintFrameCounted")->ArgsProduct ({ { 0, 1 }, { 100, 150 } })->Iterations (4);
BENCHMARK (BM_PaintFrame)->Name ("BM_PaintFrameCounted")->ArgsProduct ({ { 0, 1 }, { 100, 150 } })->Iterations (12);

/** The first frame after start-up or a change of size or scale: every cached surface is
    drawn again (the shared textures and knob caps stay built). */
void BM_PaintFrameCold (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto look = state.range (0) == 0 ? Look::retro : Look::hardware;
    const auto scale = (float) state.range (1) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (canvasWidth * scale), juce::roundToInt (canvasHeight * scale), true);
    {
        juce::Graphics warm (image);
        warm.addTransform (juce::AffineTransform::scale (scale));
        paintFrame (warm, look);
    }
    for (auto _ : state)
    {
        LayerCache::clear();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintFrame (g, look);
        benchmark::ClobberMemory();
    }
    state.counters["cacheMB"] = (double) LayerCache::bytesInUse() / (1024.0 * 1024.0);
}
BENCHMARK (BM_PaintFrameCold)->ArgsProduct ({ { 0, 1 }, { 100, 150 } })->Unit (benchmark::kMillisecond);

void BM_PaintFramePart (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto look = state.range (0) == 0 ? Look::retro : Look::hardware;
    const auto part = (int) state.range (1);
    juce::Image image (juce::Image::ARGB, canvasWidth, canvasHeight, true);
    {
        juce::Graphics warm (image);
        paintFrame (warm, look, part);
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        paintFrame (g, look, part);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintFramePart)->ArgsProduct ({ { 0, 1 }, { header, panels, screens, knobs, buttons, faders } })->Unit (benchmark::kMillisecond);

/** The 40 knobs of a frame with every value changed since the last frame, as while a host
    automates them all: no knob finds its finished layer, each draws its parts again. */
void BM_PaintKnobsTurning (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto retro = state.range (0) == 0;
    const auto scale = (float) state.range (1) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (canvasWidth * scale), juce::roundToInt (canvasHeight * scale), true);
    int frame = 0;
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        const auto turn = 0.013f * (float) (++frame % 300);
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 4; ++k)
            {
                const auto p = panelBounds (i);
                const juce::Point<float> c (p.getX() + 40.0f + 60.0f * (float) k, p.getY() + 250.0f);
                const auto value = juce::jmin (endAngle, startAngle + std::fmod (0.9f * (float) (k + i) + turn, endAngle - startAngle));
                inComponent (g, juce::Rectangle<float> (44.0f, 44.0f).withCentre (c), [&]
                {
                    retro ? drawRetroKnob (g, c, 22.0f, startAngle, endAngle, startAngle, value, accent)
                          : drawHardwareKnob (g, c, 22.0f, startAngle, endAngle, startAngle, value, accent);
                });
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintKnobsTurning)->ArgsProduct ({ { 0, 1 }, { 100, 150 } })->Unit (benchmark::kMillisecond);

template <juce::Image (*Make)()>
void BM_BuildTexture (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (Make());
}
BENCHMARK_TEMPLATE (BM_BuildTexture, makeFineNoiseTexture)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (BM_BuildTexture, makeBrushedTexture)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (BM_BuildTexture, makeGrainTexture)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (BM_BuildTexture, makeNoiseTexture)->Unit (benchmark::kMillisecond);

void BM_BuildKnobCap (benchmark::State& state)
{
    const auto diameter = (int) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (renderKnobCapImage (diameter));
}
BENCHMARK (BM_BuildKnobCap)->Arg (14)->Arg (27)->Arg (54)->Unit (benchmark::kMillisecond);
} // namespace

} // namespace paintersBench
