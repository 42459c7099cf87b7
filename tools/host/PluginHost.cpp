/*
 * Loads a VST3 plug-in and drives it offline on JUCE's message thread: describing it, rendering
 * MIDI to audio, and moving state in and out. A successful load comes first; it stores the
 * description, sample rate and block size that rendering and the second instance of the state
 * round trip reuse. MIDI, from a file or the built-in phrase, becomes a buffer of absolute sample
 * positions, which the render cuts into blocks. The rendered audio is gathered in a result that
 * can then be written as a WAV file. Failures come back as juce::Result texts.
 */
#include "host/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace
{
constexpr int midiChannel = 1;
// Shared by the built-in phrase and the transport shown to the plug-in, which keeps the two in
// step. The transport reports this tempo for MIDI files too.
constexpr double demoTempoBpm = 120.0;
// Largest difference, in normalised 0 to 1 parameter units, at which a restored probe value still
// counts as equal.
constexpr float parameterTolerance = 1.0e-3f;

/** A steady transport: playing from zero at a fixed tempo in 4/4, advanced once per block. */
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double sampleRate, double tempo) : sampleRateHz (sampleRate), tempoBpm (tempo) {}

    void setPositionSamples (int64_t position) noexcept { positionSamples = position; }

    // Derives every field from the sample position. At 48000 Hz and 120 BPM, position 132000 is
    // 2.75 s or 5.5 quarters, so the last bar started at quarter 4 and the bar count is 1.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const auto seconds = (double) positionSamples / sampleRateHz;
        const auto quarters = seconds * tempoBpm / 60.0;

        info.setIsPlaying (true);
        info.setBpm (tempoBpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (positionSamples);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (quarters);
        info.setPpqPositionOfLastBarStart (std::floor (quarters / 4.0) * 4.0);
        info.setBarCount ((int64_t) std::floor (quarters / 4.0));
        return info;
    }

private:
    double sampleRateHz;
    double tempoBpm;
    int64_t positionSamples = 0;
};

// Disabled buses are listed and marked, not left out, so the reader sees the full layout.
juce::String describeBuses (const juce::Array<PluginHost::BusInfo>& buses)
{
    if (buses.isEmpty())
        return "none";

    juce::StringArray parts;

    for (const auto& bus : buses)
        parts.add ("\"" + bus.name + "\" " + juce::String (bus.numChannels) + " ch"
                   + (bus.isEnabled ? "" : " (disabled)"));

    return parts.joinIntoString (", ");
}

juce::Array<PluginHost::BusInfo> collectBuses (const juce::AudioProcessor& processor, bool isInput)
{
    juce::Array<PluginHost::BusInfo> buses;

    for (int i = 0; i < processor.getBusCount (isInput); ++i)
        if (const auto* bus = processor.getBus (isInput, i))
            buses.add ({ bus->getName(), bus->getNumberOfChannels(), bus->isEnabled() });

    return buses;
}

const char* yesNo (bool value) { return value ? "yes" : "no"; }
} // namespace

//==============================================================================
juce::String PluginHost::Description::toText() const
{
    juce::String text;
    text << "name: " << name << " (" << manufacturer << ", version " << version << ")\n"
         << "category: " << category << "\n"
         << "instrument: " << yesNo (isInstrument) << ", MIDI in: " << yesNo (acceptsMidi)
         << ", MIDI out: " << yesNo (producesMidi) << "\n"
         << "input buses: " << describeBuses (inputBuses) << "\n"
         << "output buses: " << describeBuses (outputBuses) << "\n"
         << "parameters: " << numOwnParameters << " own, " << numMidiCcParameters
         << " hidden MIDI CC\n";

    // The printed index is the position in this list, not the plug-in's own parameter index,
    // because describe leaves out the MIDI CC parameters. The list may also be shorter than the
    // count printed above.
    for (int i = 0; i < firstParameters.size(); ++i)
    {
        const auto& p = firstParameters.getReference (i);
        text << "  [" << i << "] id " << p.id << " \"" << p.name << "\" = \"" << p.valueText << "\" ("
             << juce::String (p.value01, 4) << ")\n";
    }

    return text;
}

double PluginHost::RenderResult::lengthSeconds() const noexcept
{
    // A result that was never filled may have no rate; returning 0 avoids dividing by it.
    return sampleRateHz > 0.0 ? audio.getNumSamples() / sampleRateHz : 0.0;
}

bool PluginHost::StateReport::isGood() const noexcept
{
    // Both sizes must be above zero because two empty chunks would also compare as identical.
    // Without a probe parameter there is nothing more to test, so an empty name passes.
    return savedBytes > 0 && reSavedBytes > 0 && identical
        && (probeParameterName.isEmpty() || probeRestored);
}

//==============================================================================
PluginHost::PluginHost() = default;

PluginHost::~PluginHost()
{
    unload();
}

// Called first by the methods that create an instance, process audio or move state. It only looks
// up the message manager, since creating one here could tie it to the wrong thread.
juce::Result PluginHost::checkMessageThread()
{
    // Creating a VST3 instance off the message thread waits for the message loop to do
    // it; without a running loop that would never return.
    const auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr)
        return juce::Result::fail ("The plug-in host needs JUCE's message manager (ScopedJuceInitialiser_GUI)");

    if (! mm->isThisTheMessageThread())
        return juce::Result::fail ("The plug-in host must be used on the message thread");

    return juce::Result::ok();
}

// Replaces whatever was loaded. The new instance is stored only when every step has worked, so a
// failure past the thread check leaves the host empty.
juce::Result PluginHost::load (const juce::File& bundle, double newSampleRateHz, int newBlockSizeSamples)
{
    if (const auto threadCheck = checkMessageThread(); threadCheck.failed())
        return threadCheck;

    unload();

    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too.
    if (! (newSampleRateHz >= minSampleRateHz && newSampleRateHz <= maxSampleRateHz))
        return juce::Result::fail ("Sample rate out of range (" + juce::String (minSampleRateHz, 0) + " to "
                                   + juce::String (maxSampleRateHz, 0) + " Hz): " + juce::String (newSampleRateHz));

    if (newBlockSizeSamples < minBlockSizeSamples || newBlockSizeSamples > maxBlockSizeSamples)
        return juce::Result::fail ("Block size out of range (" + juce::String (minBlockSizeSamples) + " to "
                                   + juce::String (maxBlockSizeSamples) + " samples): "
                                   + juce::String (newBlockSizeSamples));

    if (! bundle.exists())
        return juce::Result::fail ("No plug-in bundle at " + bundle.getFullPathName());

    const auto path = bundle.getFullPathName();

    // A cheap test on the path that comes before the scan below, which has to open the module.
    if (! format.fileMightContainThisPluginType (path))
        return juce::Result::fail ("Not a VST3 bundle: " + path);

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path);

    if (types.isEmpty())
        return juce::Result::fail ("No VST3 plug-in found in " + path);

    // When a bundle holds several plug-ins the first is used. It is copied because the array
    // deletes its descriptions on return.
    pluginDescription = *types.getFirst();
    sampleRateHz = newSampleRateHz;
    blockSizeSamples = newBlockSizeSamples;

    std::unique_ptr<juce::AudioPluginInstance> created;

    // createInstance reads the three members set just above, so they must be in place by now.
    if (const auto creation = createInstance (created); creation.failed())
        return creation;

    instance = std::move (created);
    return juce::Result::ok();
}

// Returns the module's own bytes without JUCE's wrapping, the counterpart of setPluginChunk.
juce::Result PluginHost::getPluginChunk (juce::MemoryBlock& chunk) const
{
    if (const auto threadCheck = checkMessageThread(); threadCheck.failed())
        return threadCheck;

    if (instance == nullptr)
        return juce::Result::fail ("No plug-in loaded");

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    // JUCE's VST3 hosting keeps the module's component state as base64 text in an XML chunk.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

    // Emptied first so that a failure does not leave older content with the caller. The conditions
    // below run in order: the null test has to precede the use of the element, and a chunk that
    // decodes to nothing counts as a failure.
    chunk.reset();

    if (component == nullptr || ! chunk.fromBase64Encoding (component->getAllSubText()) || chunk.isEmpty())
        return juce::Result::fail (instance->getName() + " gave no component state");

    return juce::Result::ok();
}

// Rebuilds the XML wrapping that getPluginChunk takes apart, with the component state as its only
// child. setStateInformation returns nothing, so success here means the chunk was handed over, not
// that the plug-in accepted it.
juce::Result PluginHost::setPluginChunk (const juce::MemoryBlock& chunk)
{
    if (const auto threadCheck = checkMessageThread(); threadCheck.failed())
        return threadCheck;

    if (instance == nullptr)
        return juce::Result::fail ("No plug-in loaded");

    // Base64 turns 3 bytes into 4 characters. Half the int range, about 1.07e9 bytes, grows to
    // about 1.43e9, which still fits the int size passed below.
    if (chunk.isEmpty() || chunk.getSize() > (size_t) std::numeric_limits<int>::max() / 2)
        return juce::Result::fail ("The state chunk is empty or too large");

    juce::XmlElement hostState ("VST3PluginState");
    // The element name must match the one getPluginChunk looks for, and the text uses the encoding
    // that MemoryBlock::fromBase64Encoding reads.
    hostState.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    instance->setStateInformation (block.getData(), (int) block.getSize());
    return juce::Result::ok();
}

// Used by both load and roundTripState, so the two instances share one description, rate and block
// size. It hands ownership to the caller and leaves the member instance untouched.
juce::Result PluginHost::createInstance (std::unique_ptr<juce::AudioPluginInstance>& result)
{
    juce::String error;
    result = format.createInstanceFromDescription (pluginDescription, sampleRateHz, blockSizeSamples, error);

    if (result == nullptr)
        return juce::Result::fail ("Could not create " + pluginDescription.name + " from "
                                   + pluginDescription.fileOrIdentifier
                                   + (error.isNotEmpty() ? ": " + error : juce::String()));

    // The bus layout and rate are settled before prepareToPlay, so the plug-in prepares for the
    // channels it will really process.
    result->enableAllBuses();
    result->setRateAndBufferSizeDetails (sampleRateHz, blockSizeSamples);
    result->prepareToPlay (sampleRateHz, blockSizeSamples);
    return juce::Result::ok();
}

// The null test makes repeated calls harmless; load and the destructor both rely on that.
// Resources are released before the instance is deleted, to pair with prepareToPlay.
void PluginHost::unload()
{
    if (instance != nullptr)
    {
        instance->releaseResources();
        instance.reset();
    }
}

//==============================================================================
bool PluginHost::isMidiCcParameter (const juce::AudioProcessorParameter& parameter)
{
    // JUCE's VST3 wrapper adds hidden parameters for MIDI controllers under such names. The test
    // goes by the name alone, so a plug-in parameter with the same prefix is treated alike.
    return parameter.getName (64).startsWith ("MIDI CC");
}

// Combines the stored scan data with live values from the instance. With nothing loaded it returns
// a default description.
PluginHost::Description PluginHost::describe (int maxListedParameters) const
{
    Description d;

    if (instance == nullptr)
        return d;

    d.name = instance->getName();
    d.manufacturer = pluginDescription.manufacturerName;
    d.version = pluginDescription.version;
    d.category = pluginDescription.category;
    d.isInstrument = pluginDescription.isInstrument;
    d.acceptsMidi = instance->acceptsMidi();
    d.producesMidi = instance->producesMidi();
    d.inputBuses = collectBuses (*instance, true);
    d.outputBuses = collectBuses (*instance, false);

    const auto& parameters = instance->getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = instance->getHostedParameter (i);

        if (parameter == nullptr)
            continue;

        if (isMidiCcParameter (*parameter))
        {
            ++d.numMidiCcParameters;
            continue;
        }

        ++d.numOwnParameters;

        // Counting goes on after the list is full. With a limit of 8 and 40 own parameters, 8 are
        // listed and numOwnParameters is 40.
        if (d.firstParameters.size() < maxListedParameters)
        {
            // Read once so that the number and its text describe the same value.
            const auto value = parameter->getValue();
            d.firstParameters.add ({ parameter->getParameterID(), parameter->getName (128),
                                     parameter->getText (value, 128), value });
        }
    }

    return d;
}

//==============================================================================
juce::Result PluginHost::render (const juce::MidiBuffer& schedule, int numBlocks, RenderResult& result)
{
    if (const auto threadCheck = checkMessageThread(); threadCheck.failed())
        return threadCheck;

    if (instance == nullptr)
        return juce::Result::fail ("No plug-in loaded");

    if (numBlocks < 1)
        return juce::Result::fail ("Nothing to render: " + juce::String (numBlocks) + " blocks");

    // Widened before multiplying, because a large block count times the block size can exceed int.
    // The limit is then checked before any audio memory is allocated.
    const auto lengthSamples = (int64_t) numBlocks * blockSizeSamples;

    if (lengthSamples > maxRenderLengthSamples)
        return juce::Result::fail ("Render too long: " + juce::String (lengthSamples) + " samples (at most "
                                   + juce::String (maxRenderLengthSamples) + ")");

    const auto numOutputs = instance->getTotalNumOutputChannels();

    if (numOutputs < 1)
        return juce::Result::fail (instance->getName() + " has no audio outputs");

    // processBlock works in place, so one buffer serves as input and output and needs the larger
    // count: 2 inputs and 6 outputs need 6 channels.
    const auto numBufferChannels = juce::jmax (numOutputs, instance->getTotalNumInputChannels());

    // Reset only after all checks, so a refused render leaves the caller's earlier result as it
    // was.
    result = {};
    result.sampleRateHz = sampleRateHz;
    result.numBlocks = numBlocks;
    result.audio.setSize (numOutputs, (int) lengthSamples);

    juce::AudioBuffer<float> block (numBufferChannels, blockSizeSamples);
    juce::MidiBuffer midi;
    RenderPlayHead playHead (sampleRateHz, demoTempoBpm);
    // The plug-in keeps a raw pointer to this local object, so it must be cleared again before the
    // function returns.
    instance->setPlayHead (&playHead);

    for (int b = 0; b < numBlocks; ++b)
    {
        const auto start = b * blockSizeSamples;

        // Gives the plug-in silent input; otherwise the output of the previous block would be fed
        // back in.
        block.clear();
        midi.clear();
        // Takes the events from start up to, but not including, the next block and makes them
        // relative to it. With 512-sample blocks, an event at 1000 lands in the second block at
        // offset 488.
        midi.addEvents (schedule, start, blockSizeSamples, -start);
        // Counted before processBlock, which may change the buffer; the second count below takes
        // whatever the buffer holds afterwards.
        result.numMidiEventsSent += midi.getNumEvents();

        playHead.setPositionSamples (start);
        instance->processBlock (block, midi);
        result.numMidiEventsReceived += midi.getNumEvents();

        for (int ch = 0; ch < numOutputs; ++ch)
            result.audio.copyFrom (ch, start, block, ch, 0, blockSizeSamples);
    }

    instance->setPlayHead (nullptr);

    for (int ch = 0; ch < numOutputs; ++ch)
    {
        const auto* samples = result.audio.getReadPointer (ch);

        for (int i = 0; i < result.audio.getNumSamples(); ++i)
        {
            // Bad samples are counted per channel and kept out of the peak, so a single infinity
            // cannot hide the level of the rest.
            if (! std::isfinite (samples[i]))
                ++result.numNonFiniteSamples;
            else
                result.peakLinear = juce::jmax (result.peakLinear, std::abs (samples[i]));
        }
    }

    return juce::Result::ok();
}

int PluginHost::blocksForSeconds (double lengthSeconds, double rateHz, int blockSize) noexcept
{
    // The negated comparisons catch NaN as well as zero and negative values. The fallback is one
    // block, never zero, which render would refuse.
    if (! (lengthSeconds > 0.0) || ! (rateHz > 0.0) || blockSize < 1)
        return 1;

    // Rounds up so that the end is not cut off: 1 s at 48000 Hz with 512-sample blocks is 93.75,
    // giving 94. The limit is applied while still a double, since casting a value too large for
    // int is undefined.
    const auto blocks = std::ceil (lengthSeconds * rateHz / blockSize);
    return (int) juce::jlimit (1.0, (double) std::numeric_limits<int>::max(), blocks);
}

//==============================================================================
void PluginHost::processSilentBlock (juce::AudioPluginInstance& target)
{
    // At least one channel, so a plug-in without audio buses still gets a buffer. The output is
    // discarded; the call exists for its effect on the plug-in.
    const auto numChannels = juce::jmax (1, target.getTotalNumInputChannels(), target.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (numChannels, blockSizeSamples);
    juce::MidiBuffer midi;
    block.clear();
    target.processBlock (block, midi);
}

// Returns the first continuous automatable parameter, else the first stepped one, else null. The
// caller must have checked that an instance is loaded.
juce::AudioProcessorParameter* PluginHost::findProbeParameter() const
{
    // A continuous parameter makes the cleanest probe: any value sticks exactly.
    juce::AudioProcessorParameter* fallback = nullptr;

    for (auto* parameter : instance->getParameters())
    {
        if (isMidiCcParameter (*parameter) || ! parameter->isAutomatable())
            continue;

        if (! parameter->isDiscrete())
            return parameter;

        if (fallback == nullptr)
            fallback = parameter;
    }

    return fallback;
}

// Moves one parameter, saves, restores into a second instance and saves again. The probe shows
// that the state really carries a changed value, which comparing two chunks of default settings
// would not. A failed Result means that the test could not be completed; a poor outcome is only
// recorded in the report.
juce::Result PluginHost::roundTripState (StateReport& report)
{
    if (const auto threadCheck = checkMessageThread(); threadCheck.failed())
        return threadCheck;

    if (instance == nullptr)
        return juce::Result::fail ("No plug-in loaded");

    report = {};

    auto* probe = findProbeParameter();
    const auto originalValue = probe != nullptr ? probe->getValue() : 0.0f;
    // Picks a value in the other half of the range: 0.2 goes to 0.75 and 0.5 goes to 0.25. The
    // move is at least 0.25, far more than parameterTolerance.
    const auto probeValue = originalValue < 0.5f ? 0.75f : 0.25f;

    if (probe != nullptr)
    {
        report.probeParameterName = probe->getName (128);
        probe->setValue (probeValue);

        // Parameter changes reach the processor side of a VST3 module with the next block.
        processSilentBlock (*instance);
    }

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    report.savedBytes = saved.getSize();

    // Puts the live instance back before any of the failure returns below, and needs its own block
    // for the change to arrive.
    if (probe != nullptr)
    {
        probe->setValue (originalValue);
        processSilentBlock (*instance);
    }

    if (saved.isEmpty())
        return juce::Result::fail (instance->getName() + " saved an empty state chunk");

    // setStateInformation takes the size as an int, so a larger chunk could not be passed on
    // whole.
    if (saved.getSize() > (size_t) std::numeric_limits<int>::max())
        return juce::Result::fail (instance->getName() + " saved a state chunk too large to restore");

    std::unique_ptr<juce::AudioPluginInstance> fresh;

    if (const auto creation = createInstance (fresh); creation.failed())
        return creation;

    fresh->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock reSaved;
    fresh->getStateInformation (reSaved);
    report.reSavedBytes = reSaved.getSize();
    // Compares sizes and bytes, so a plug-in that writes the same settings in another form counts
    // as different.
    report.identical = reSaved == saved;

    if (probe != nullptr)
    {
        const auto index = probe->getParameterIndex();
        const auto& freshParameters = fresh->getParameters();

        // Parameters are matched by index, as both instances come from the same description. The
        // range check covers a fresh instance that exposes fewer of them.
        if (juce::isPositiveAndBelow (index, freshParameters.size()))
        {
            const auto* restored = freshParameters[index];
            const auto restoredValue = restored->getValue();

            // A stepped parameter restores its snapped value, so compare what it shows too.
            report.probeRestored = std::abs (restoredValue - probeValue) < parameterTolerance
                                || restored->getText (restoredValue, 128) == probe->getText (probeValue, 128);
        }
    }

    // Balances the prepareToPlay in createInstance before the second instance is deleted on
    // return.
    fresh->releaseResources();
    return juce::Result::ok();
}

//==============================================================================
juce::MidiBuffer PluginHost::createDemoPhrase (double rateHz, double& lengthSeconds)
{
    // Times are in beats, so the table does not depend on the sample rate.
    struct Note
    {
        int noteNumber;
        double startBeats;
        double lengthBeats;
        juce::uint8 velocity;
    };

    // Four chords of two beats each under a melody of eighths, quarters and a held end.
    static constexpr Note notes[] = {
        { 48, 0.0, 1.8, 90 }, { 55, 0.0, 1.8, 80 }, { 64, 0.0, 1.8, 80 },
        { 45, 2.0, 1.8, 90 }, { 52, 2.0, 1.8, 80 }, { 60, 2.0, 1.8, 80 },
        { 41, 4.0, 1.8, 90 }, { 57, 4.0, 1.8, 80 }, { 65, 4.0, 1.8, 80 },
        { 43, 6.0, 1.9, 90 }, { 59, 6.0, 1.9, 80 }, { 62, 6.0, 1.9, 80 },
        { 72, 0.0, 0.9, 110 }, { 76, 1.0, 0.45, 100 }, { 79, 1.5, 0.45, 100 },
        { 76, 2.0, 0.9, 110 }, { 72, 3.0, 0.9, 100 },
        { 77, 4.0, 0.45, 110 }, { 81, 4.5, 0.45, 100 }, { 79, 5.0, 0.9, 100 },
        { 74, 6.0, 1.9, 120 },
    };

    const auto secondsPerBeat = 60.0 / demoTempoBpm;
    // At 120 BPM a beat lasts 0.5 s, so the note at beat 1.5 starts at sample 36000 for a rate of
    // 48000 Hz.
    const auto toSample = [&] (double beats) { return juce::roundToInt (beats * secondsPerBeat * rateHz); };

    juce::MidiBuffer phrase;
    lengthSeconds = 0.0;

    // The table need not be in time order, because MidiBuffer inserts each event by its sample
    // position.
    for (const auto& note : notes)
    {
        const auto endBeats = note.startBeats + note.lengthBeats;
        phrase.addEvent (juce::MidiMessage::noteOn (midiChannel, note.noteNumber, note.velocity),
                         toSample (note.startBeats));
        phrase.addEvent (juce::MidiMessage::noteOff (midiChannel, note.noteNumber), toSample (endBeats));
        // Keeps the latest note end, which is beat 7.9 or 3.95 s, whichever row it comes from.
        lengthSeconds = juce::jmax (lengthSeconds, endBeats * secondsPerBeat);
    }

    return phrase;
}

juce::Result PluginHost::loadMidiFile (const juce::File& file, double rateHz,
                                       juce::MidiBuffer& schedule, double& lengthSeconds)
{
    // Both outputs are cleared first, so a failed call leaves an empty schedule and a length of
    // zero.
    schedule.clear();
    lengthSeconds = 0.0;

    if (! (rateHz > 0.0))
        return juce::Result::fail ("Invalid sample rate for MIDI conversion: " + juce::String (rateHz));

    if (! file.existsAsFile())
        return juce::Result::fail ("No MIDI file at " + file.getFullPathName());

    // Checked before the file is opened, so an oversized file is never read into memory.
    if (file.getSize() > maxMidiFileBytes)
        return juce::Result::fail ("MIDI file too large: " + file.getFullPathName());

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return juce::Result::fail ("Cannot read MIDI file " + file.getFullPathName());

    juce::MidiFile midiFile;

    if (! midiFile.readFrom (stream) || midiFile.getNumTracks() == 0)
        return juce::Result::fail ("Not a readable standard MIDI file: " + file.getFullPathName());

    // Applies the tempo events of the file, so it has to run before the loop below, which drops
    // them.
    midiFile.convertTimestampTicksToSeconds();

    // Keep positions representable even for absurd timestamps; anything past the render
    // length is simply never played.
    const auto lastPosition = (double) std::numeric_limits<int>::max();

    // All tracks are merged into one schedule, ordered by sample position.
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        const auto* track = midiFile.getTrack (t);

        for (const auto* holder : *track)
        {
            const auto& message = holder->message;
            const auto seconds = message.getTimeStamp();

            // Meta events carry no sound and their tempo is already applied. Times that are
            // negative or not finite have no valid position.
            if (message.isMetaEvent() || ! std::isfinite (seconds) || seconds < 0.0)
                continue;

            // Limited as a double before the cast, which would be undefined beyond the int range.
            // An event at 0.5 s and 44100 Hz goes to sample 22050.
            const auto position = juce::jlimit (0.0, lastPosition, std::round (seconds * rateHz));
            schedule.addEvent (message, (int) position);
            // Follows the last kept event of any kind, not just notes, and uses the time before
            // limiting.
            lengthSeconds = juce::jmax (lengthSeconds, seconds);
        }
    }

    return juce::Result::ok();
}

// Checks its input, cleans a copy, writes that to a temporary file and only then replaces the
// target. Missing parent folders are created.
juce::Result PluginHost::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rateHz)
{
    if (audio.getNumChannels() < 1 || audio.getNumSamples() < 1)
        return juce::Result::fail ("No audio to write to " + file.getFullPathName());

    if (! (rateHz >= minSampleRateHz && rateHz <= maxSampleRateHz))
        return juce::Result::fail ("Invalid sample rate for WAV: " + juce::String (rateHz));

    if (file.isDirectory())
        return juce::Result::fail ("Cannot write WAV over a folder: " + file.getFullPathName());

    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return juce::Result::fail ("Cannot create the folder for " + file.getFullPathName() + ": "
                                   + made.getErrorMessage());

    // A copy, so the caller's audio keeps its non-finite samples. The 24-bit integer format cannot
    // express them, hence the zeros.
    juce::AudioBuffer<float> clean (audio);

    for (int ch = 0; ch < clean.getNumChannels(); ++ch)
    {
        auto* samples = clean.getWritePointer (ch);

        for (int i = 0; i < clean.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }

    // Write beside the target and move into place, so a failed write never leaves a
    // truncated file under the requested name.
    juce::TemporaryFile temp (file);
    auto stream = temp.getFile().createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("Cannot write " + file.getFullPathName());

    juce::WavAudioFormat wav;
    // createWriterFor takes a raw pointer, and the writer owns the stream only if one is created.
    // On failure ownership stays here, which is why the branch below deletes it.
    auto* rawStream = stream.release();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (rawStream, rateHz, (unsigned int) clean.getNumChannels(), 24, {}, 0));

    if (writer == nullptr)
    {
        delete rawStream;
        return juce::Result::fail ("Cannot create a WAV writer for " + file.getFullPathName());
    }

    const auto written = writer->writeFromAudioSampleBuffer (clean, 0, clean.getNumSamples());
    // Destroying the writer completes the WAV header and closes the file. This must precede the
    // move, and happens before the error check so that the temporary file is closed on both paths.
    writer.reset();

    if (! written)
        return juce::Result::fail ("Writing audio failed: " + file.getFullPathName());

    // Any return before this point leaves the target as it was; the TemporaryFile destructor
    // removes the unfinished file.
    if (! temp.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Cannot replace " + file.getFullPathName());

    return juce::Result::ok();
}
