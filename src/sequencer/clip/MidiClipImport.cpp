#include "sequencer/clip/MidiClipImport.h"

#include "platform/SafeFile.h"
#include "sequencer/clip/ClipFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace MidiClipImport
{
    namespace
    {
        constexpr int numKeys = 16 * 128;

        /** The key of a channel message: channel 1..16 and note 0..127 as one index. */
        int keyOf (const juce::MidiMessage& m) noexcept
        {
            return (juce::jlimit (1, 16, m.getChannel()) - 1) * 128 + (m.getNoteNumber() & 127);
        }

        /** Adds one track's notes. Every note-on stays open on its key until the next
            note-off of that key, or until the key is struck again, in event order: the
            pairing JUCE's matched pairs give, without their search from every note-on to
            the end of the track. */
        void addTrack (const juce::MidiMessageSequence& track, double ticksPerBeat, ClipAdv::Clip& clip)
        {
            std::array<int, numKeys> open;
            open.fill (-1);

            const auto close = [&clip] (int index, double endBeats)
            {
                auto& note = clip.notes[(size_t) index];
                note.length = std::max (endBeats - note.start, shortestNoteBeats);
            };

            for (const auto* holder : track)
            {
                const auto& m = holder->message;
                if (! m.isNoteOnOrOff())
                    continue;

                const auto key = keyOf (m);
                const auto beat = m.getTimeStamp() / ticksPerBeat;

                if (open[(size_t) key] >= 0)
                {
                    close (open[(size_t) key], beat);
                    open[(size_t) key] = -1;
                }

                if (! m.isNoteOn() || (int) clip.notes.size() >= ClipAdv::maxNotesPerClip)
                    continue;

                ClipAdv::Note note;
                note.start = beat;
                note.length = unendedNoteBeats;
                note.pitch = m.getNoteNumber();
                note.attributes[0] = (float) m.getVelocity();
                open[(size_t) key] = (int) clip.notes.size();
                clip.notes.push_back (std::move (note));
            }
        }

        juce::String damaged (const juce::File& file)
        {
            return "The file is damaged or not a MIDI file: " + file.getFileName();
        }
    }

    bool isMidiFile (const juce::File& file)
    {
        return file.hasFileExtension ("mid;midi");
    }

    bool isRegularFile (const juce::File& file)
    {
        return SafeFile::isRegular (file, std::numeric_limits<juce::int64>::max());
    }

    ClipAdv::Clip clipFromMidi (const juce::MidiFile& midi, const juce::String& name)
    {
        const auto format = (int) midi.getTimeFormat();
        const auto ticksPerBeat = (double) (format > 0 ? format : smpteTicksPerBeat);

        ClipAdv::Clip clip;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            if (const auto* track = midi.getTrack (t))
                addTrack (*track, ticksPerBeat, clip);

        double lastEnd = 0.0;
        for (const auto& note : clip.notes)
            lastEnd = std::max (lastEnd, note.start + note.length);

        // Whole 4-beat bars; the small allowance keeps an end on a bar line where it is.
        const auto bars = std::ceil (lastEnd / 4.0 - 1.0e-9);
        clip.end = std::min (std::max (4.0, bars * 4.0), maxEndBeats);
        clip.name = name;
        clip.sortNotes();
        return clip;
    }

    juce::String readMidiFile (const juce::File& file, ClipAdv::Clip& clip)
    {
        // Only a regular file, read no further than its size when opened.
        juce::MemoryBlock data;
        juce::String why;
        if (! SafeFile::readBytes (file, ClipAdv::maxFileBytes, data, &why))
            return why.startsWith ("larger") ? "The file is too large: " + file.getFileName()
                                             : "Could not open the file " + file.getFileName();

        // Without JUCE's own note-off matching: it searches from every note-on to the end
        // of its track, which a hostile file turns into hours; addTrack pairs in one pass.
        juce::MemoryInputStream memory (data, false);
        juce::MidiFile midi;
        if (! midi.readFrom (memory, false))
            return damaged (file);

        clip = clipFromMidi (midi, file.getFileNameWithoutExtension());
        return {};
    }

    juce::String readClipOrMidiFile (const juce::File& file, ClipAdv::Clip& clip)
    {
        if (isMidiFile (file))
            return readMidiFile (file, clip);

        if (! isRegularFile (file))
            return "Could not open the file " + file.getFileName();

        ClipAdv::Clip read;
        if (auto error = ClipAdv::readClipFile (file, read); error.isNotEmpty())
            return error;

        if (read.name.isEmpty())
            read.name = file.getFileNameWithoutExtension();
        clip = std::move (read);
        return {};
    }
}
