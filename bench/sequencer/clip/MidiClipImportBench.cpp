// Importing a large Standard MIDI File into a clip: reading and checking the file, JUCE's
// parse, pairing note-ons with their note-offs across 16 channels and sorting the clip.

#include "sequencer/clip/MidiClipImport.h"

#include <benchmark/benchmark.h>

namespace midiClipImportBench
{

namespace
{
    /** A two-track MIDI file of count notes (480 ticks a beat): chords of 4 on channel 1
        in one track, a drum line on channel 10 in the other, every note with its note-off. */
    juce::File writeLargeMidiFile (int count)
    {
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        juce::MidiMessageSequence tracks[2];
        for (int i = 0; i < count; ++i)
        {
            const auto drums = i % 5 == 4;
            const auto tick = (double) (i / 5) * 120.0;
            const auto channel = drums ? 10 : 1;
            const auto note = drums ? 36 + (i / 5) % 4 : 48 + (i % 5) * 4 + (i / 20) % 12;
            auto on = juce::MidiMessage::noteOn (channel, note, (juce::uint8) (60 + i % 60));
            auto off = juce::MidiMessage::noteOff (channel, note);
            on.setTimeStamp (tick);
            off.setTimeStamp (tick + 100.0);
            tracks[drums ? 1 : 0].addEvent (on);
            tracks[drums ? 1 : 0].addEvent (off);
        }
        for (auto& track : tracks)
        {
            track.sort();
            midi.addTrack (track);
        }

        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("tavrin-bench-midi-" + juce::String (count) + ".mid");
        file.deleteFile();
        juce::FileOutputStream out (file);
        midi.writeTo (out, 1);
        return file;
    }

    void BM_MidiImport (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        const auto file = writeLargeMidiFile (count);
        size_t notes = 0;
        for (auto _ : state)
        {
            ClipAdv::Clip clip;
            const auto error = MidiClipImport::readClipOrMidiFile (file, clip);
            notes = clip.notes.size();
            benchmark::DoNotOptimize (error);
        }
        state.counters["notesKept"] = (double) notes;
        state.counters["fileKB"] = (double) file.getSize() / 1024.0;
        file.deleteFile();
    }
}

BENCHMARK (BM_MidiImport)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

} // namespace midiClipImportBench
