#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <initializer_list>
#include <memory>

/** Files the host tests create and inspect: a temporary folder, small MIDI files and the
    header of a rendered WAV. [message]
*/
namespace HostTestFiles
{
/** A uniquely named folder under the temp folder, deleted with its contents. The name is
    random, not just the next free one, because ctest runs test processes side by side.
*/
class ScopedTempFolder
{
public:
    ScopedTempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tavrin-host-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~ScopedTempFolder() { folder.deleteRecursively(); }

    [[nodiscard]] const juce::File& get() const noexcept { return folder; }
    [[nodiscard]] juce::File child (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempFolder)
};

/** A note in MIDI file ticks. */
struct TickNote
{
    int noteNumber;
    int startTicks;
    int lengthTicks;
};

constexpr int ticksPerQuarter = 960;

/** Writes a type-1 file: a tempo track (with a name meta event) and one note track. */
inline bool writeMidiFile (const juce::File& file, double tempoBpm, std::initializer_list<TickNote> notes)
{
    juce::MidiMessageSequence tempoTrack;
    tempoTrack.addEvent (juce::MidiMessage::textMetaEvent (3, "tempo"), 0.0);
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / tempoBpm)), 0.0);

    juce::MidiMessageSequence noteTrack;

    for (const auto& note : notes)
    {
        noteTrack.addEvent (juce::MidiMessage::noteOn (1, note.noteNumber, (juce::uint8) 100), note.startTicks);
        noteTrack.addEvent (juce::MidiMessage::noteOff (1, note.noteNumber), note.startTicks + note.lengthTicks);
    }

    noteTrack.updateMatchedPairs();

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarter);
    midiFile.addTrack (tempoTrack);
    midiFile.addTrack (noteTrack);

    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && midiFile.writeTo (stream, 1);
}

/** What a WAV file's header says, read back through JUCE's reader. */
struct WavInfo
{
    bool isReadable = false;
    double sampleRateHz = 0.0;
    int numChannels = 0;
    int bitsPerSample = 0;
    juce::int64 lengthSamples = 0;
    juce::AudioBuffer<float> audio;
};

inline WavInfo readWav (const juce::File& file)
{
    WavInfo info;
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return info;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return info;

    info.isReadable = true;
    info.sampleRateHz = reader->sampleRate;
    info.numChannels = (int) reader->numChannels;
    info.bitsPerSample = (int) reader->bitsPerSample;
    info.lengthSamples = reader->lengthInSamples;
    info.audio.setSize (info.numChannels, (int) info.lengthSamples);
    reader->read (&info.audio, 0, (int) info.lengthSamples, 0, true, true);
    return info;
}
} // namespace HostTestFiles
