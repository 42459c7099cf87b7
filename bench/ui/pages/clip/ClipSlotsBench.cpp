// The clip page's CLIP menu over 1000 user clip files (listing, sorting and building the
// menu with the factory categories) and one frame of the twelve clip slots' paint, with
// small clips and with twelve large clips, in the default and the hardware theme.

#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/ClipFiles.h"
#include "support/TestPrompts.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/ClipSlot.h"
#include "ui/pages/clip/ClipUserFiles.h"

#include <benchmark/benchmark.h>

namespace clipSlotsBench
{

namespace
{
    /** A scratch Documents folder with count user clip files. */
    struct ClipFolder
    {
        explicit ClipFolder (int count)
        {
            root.createDirectory();
            UserFolders::setOverrides (root, root);
            ClipAdv::Clip clip;
            clip.addNote (0.0, 1.0, 60, 100.0f);
            for (int i = 0; i < count; ++i)
                ClipAdv::writeClipFile (clipsFolder().getChildFile ("Clip " + juce::String (i) + ".tavrinclip"), clip);
        }
        ~ClipFolder()
        {
            UserFolders::setOverrides ({}, {});
            root.deleteRecursively();
        }

        juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (
            "tavrin-bench-clips-" + juce::String (juce::Random::getSystemRandom().nextInt()));
    };

    void BM_ClipMenuOver1000UserClips (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        ClipFolder folder (1000);
        TavrinAudioProcessor processor;
        ClipPage page (processor, false);
        page.setBounds (0, 0, 1600, 700);

        // Caught instead of shown: the measure is the listing and the building.
        TestPrompts prompts;
        prompts.onMenu = [] (juce::PopupMenu menu, const juce::PopupMenu::Options&, Prompts::MenuHandler)
        { benchmark::DoNotOptimize (menu.containsAnyActiveItems()); };
        for (auto _ : state)
            page.showClipMenu();
        state.counters["files"] = 1000;
    }

    /** Twelve slots painted as one frame does; range(0) notes per clip, range(1) the theme. */
    void BM_ClipSlotsPaint (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        TavrinAudioProcessor processor;
        const auto notes = (int) state.range (0);
        for (int c = 0; c < 12; ++c)
        {
            ClipAdv::Clip clip;
            clip.end = juce::jmax (4.0, notes / 16.0);
            for (int i = 0; i < notes; ++i)
                clip.addNote (i * 0.0625, 0.25, 36 + (i * 7 + c) % 48, 100.0f);
            processor.clipBank().setClip (c, clip, false);
        }
        ClipPage page (processor, false);
        page.setBounds (0, 0, 1600, 700);

        const auto saved = currentTheme;
        selectThemePalette ((int) state.range (1));
        juce::Image image (juce::Image::ARGB, page.slotStrip.getWidth(), page.slotStrip.getHeight(), true);
        const auto frame = [&image, &page]
        {
            juce::Graphics g (image);
            for (auto& slot : page.clipSlots)
            {
                juce::Graphics::ScopedSaveState s (g);
                g.setOrigin (slot->getX() - page.slotStrip.getX(), 0);
                slot->paint (g);
            }
        };

        // range(2) set: every frame follows an edit of the clips (a drag), so the cells draw
        // their notes anew; otherwise the frames of a playing page, from the cached pictures.
        const auto edits = state.range (2) != 0;
        frame();
        for (auto _ : state)
        {
            if (edits)
                processor.clipBank().selectClip (processor.clipBank().selectedClipIndex()); // raises the version
            frame();
        }
        selectThemePalette (saved);
        state.counters["notesPerClip"] = notes;
    }
}

BENCHMARK (BM_ClipMenuOver1000UserClips)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ClipSlotsPaint)
    ->Args ({ 16, 0, 0 })->Args ({ 16, 3, 0 })->Args ({ 16, 0, 1 })->Args ({ 4096, 0, 0 })->Args ({ 4096, 0, 1 })
    ->Args ({ 65536, 0, 0 })->Args ({ 65536, 3, 0 })->Args ({ 65536, 3, 1 })
    ->Unit (benchmark::kMillisecond);

} // namespace clipSlotsBench
