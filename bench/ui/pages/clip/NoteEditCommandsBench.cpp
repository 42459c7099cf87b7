// Paste of a 10000-note clipboard at the edit cursor (the notes appended, tagged and
// selected), on a clip that starts empty each iteration.

#include "ui/pages/clip/NoteClipboard.h"
#include "ui/pages/clip/NoteEditCommands.h"

#include <benchmark/benchmark.h>

namespace noteEditCommandsBench
{

namespace
{
    void BM_NoteEditPaste10000Notes (benchmark::State& state)
    {
        NoteClipboard clipboard;
        for (int i = 0; i < 10000; ++i)
        {
            ClipAdv::Note note;
            note.start = i * 0.125;
            note.pitch = 36 + i % 48;
            clipboard.notes.push_back (note);
        }
        clipboard.length = 1250.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            ClipAdv::Clip clip;
            std::vector<int> selected;
            double cursor = 4.0, rangeStart = -1.0, rangeEnd = -1.0;
            int nextId = 1;
            NoteEditCommands::Target target { clip, selected, cursor, rangeStart, rangeEnd, nextId };
            state.ResumeTiming();
            NoteEditCommands::pasteNotes (target, clipboard);
            benchmark::DoNotOptimize (clip.notes.data());
        }
    }
}

BENCHMARK (BM_NoteEditPaste10000Notes)->Unit (benchmark::kMillisecond);

} // namespace noteEditCommandsBench
