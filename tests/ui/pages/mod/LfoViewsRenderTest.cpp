// End to end: a processor in "Chaos Lorenz" renders a held note on a worker thread while
// this thread ticks an LFO editor, as the frame clock would. The editor's trail fills from
// the engine's read-outs and drains within 1.2 s of frames once no voice sounds.

#include "LfoTestSupport.h"
#include "engine/EngineMonitor.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ProcessorRender.h"
#include "ui/pages/mod/LfoEditPanel.h"
#include "ui/pages/mod/LfoSection.h"
#include "ui/pages/mod/LfoShapeCopy.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace lfoViewsRenderTest
{

TEST (LfoViewsRender, AChaosTrailFillsWhileANoteSoundsAndDrainsAfter)
{
    ProcessorRender::Rig rig;
    auto& p = rig.p;
    setRealValue (p, "lfo1Type", 2.0f);
    setRealValue (p, "lfo1Sync", 0.0f);
    setRealValue (p, "lfo1Rate", 4.0f);
    ASSERT_TRUE (p.modMatrix().addSlot (0, p.modMatrix().findDestination ("osc1Fine"), 0.5f));

    LfoEditor editor (p);
    editor.setSize (428, 124);
    editor.frameDelta = 1.0 / 60.0;

    enum Stage { holding, releasing, stopping };
    std::atomic<int> stage { holding };
    std::thread audio ([&p, &stage]
    {
        juce::AudioBuffer<float> block (2, ProcessorRender::blockSize);
        auto midi = ProcessorRender::noteOn (60);
        auto released = false;
        while (stage.load() != stopping)
        {
            if (stage.load() == releasing && ! released)
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
                released = true;
            }
            p.processBlock (block, midi);
            midi.clear();
            // About four times real time: a block of 512 samples lasts 10.7 ms.
            std::this_thread::sleep_for (std::chrono::microseconds (2500));
        }
    });

    const auto tickUntil = [&editor] (const std::function<bool()>& done, int maxFrames)
    {
        for (int k = 0; k < maxFrames && ! done(); ++k)
        {
            editor.timerCallback();
            std::this_thread::sleep_for (std::chrono::milliseconds (4));
        }
        return done();
    };

    const auto filled = tickUntil ([&editor] { return editor.chaosTrail.size() >= 400; }, 1000);
    EXPECT_TRUE (filled) << "trail " << editor.chaosTrail.size();
    const auto box = [&editor]
    {
        auto lo = editor.chaosTrail.front(), hi = lo;
        for (const auto& q : editor.chaosTrail)
        {
            lo = { std::min (lo.x, q.x), std::min (lo.y, q.y) };
            hi = { std::max (hi.x, q.x), std::max (hi.y, q.y) };
        }
        return juce::Rectangle<float> (lo, hi);
    }();
    EXPECT_GT (box.getWidth(), 0.05f) << "the trail moves";
    EXPECT_TRUE (box.getX() >= 0.0f && box.getRight() <= 1.0f && box.getY() >= 0.0f && box.getBottom() <= 1.0f);

    stage = releasing;
    const auto silent = tickUntil ([&p] { return ! p.getEngineMonitor().modulationActive.load(); }, 1000);
    EXPECT_TRUE (silent);

    // 72 frames of 1/60 s are 1.2 s; one more for rounding.
    auto frames = 0;
    while (! editor.chaosTrail.empty() && frames < 200)
    {
        editor.timerCallback();
        ++frames;
    }
    EXPECT_TRUE (editor.chaosTrail.empty());
    EXPECT_LE (frames, 73);

    stage = stopping;
    audio.join();
}

// A host restoring songs on a thread of its own while the LFO section, the LFO window and the
// shape editor copy LFO 1's shape and path, as their frames and reloads do. Every copy is a
// whole shape that was stored; under ThreadSanitizer an unlocked copy is reported as a race.
TEST (LfoViewsRender, TheViewsCopyShapesAndPathsWhileAHostThreadRestores)
{
    TavrinAudioProcessor p;
    std::set<juce::String> whole;
    const auto chunkWith = [&] (const std::vector<Mod::ShapePoint>& shape, int pathPreset)
    {
        p.lfoShapes().setShape (0, shape);
        p.lfoShapes().setPath (0, LfoPath::preset (pathPreset));
        whole.insert (Mod::shapeToString (LfoShapeCopy::shape (p, 0)));
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    };
    const auto a = chunkWith (lfoShape ({ { 0.0f, 0.0f }, { 0.3f, 1.0f }, { 1.0f, 0.0f } }), 1);
    const auto b = chunkWith (lfoShape ({ { 0.0f, 1.0f }, { 0.1f, 0.2f }, { 0.5f, 0.9f }, { 0.8f, 0.1f }, { 1.0f, 1.0f } }), 2);
    const int preset = 2;
    p.lfoShapes().setShape (0, Mod::shapePreset (preset));
    whole.insert (Mod::shapeToString (LfoShapeCopy::shape (p, 0)));

    LfoEditor editor (p);
    LfoSection section (p, true);
    LfoEditPanel window (p);

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            const auto& chunk = (i % 2) == 0 ? a : b;
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }
        done = true;
    });

    int copies = 0;
    while (! done.load() || copies < 20)
    {
        // A preset choice stores the shape and reloads the view's editor; the window's frame
        // compares the stored shape with the chosen preset's.
        section.bar.applyPreset (preset);
        window.bar.applyPreset (preset);
        window.timerCallback();
        editor.reload();
        ++copies;
        const auto seen = Mod::shapeToString (editor.points);
        EXPECT_EQ (whole.count (seen), 1u) << seen;
        EXPECT_GE (editor.path.points.size(), 3u);
        if (HasFailure())
            break;
    }
    host.join();
}

// The editor's frames read its grid, view and shift settings from the patch while a host
// restores songs on a thread of its own: each read is one value a song stored, and under
// ThreadSanitizer a read of the live tree that the restore does not keep out is a race.
TEST (LfoViewsRender, TheEditorReadsItsViewSettingsWhileAHostThreadRestores)
{
    TavrinAudioProcessor p;
    const auto chunkWith = [&] (int columns, int rows)
    {
        p.patchState().setProperty ("lfoGridX0", columns);
        p.patchState().setProperty ("lfoGridY0", rows);
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    };
    const std::array<juce::MemoryBlock, 2> chunks { chunkWith (4, 2), chunkWith (16, 12) };

    LfoEditor editor (p);
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 100; ++i)
            p.setStateInformation (chunks[(size_t) (i % 2)].getData(), (int) chunks[(size_t) (i % 2)].getSize());
        done = true;
    });

    std::set<std::pair<int, int>> seen;
    while (! done.load())
    {
        const std::pair grid { editor.gridColumns(), editor.gridRows() };
        seen.insert (grid);
        (void) editor.shiftFunction();
        (void) editor.shWindowSeconds();
    }
    host.join();

    for (const auto& [columns, rows] : seen)
        EXPECT_TRUE ((columns == 4 || columns == 16) && (rows == 2 || rows == 12)) << columns << " x " << rows;
}

} // namespace lfoViewsRenderTest
