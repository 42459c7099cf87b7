#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/**
    A minimal VST3 host for tools and integration tests.

    Loads a built .vst3 bundle through JUCE's own VST3 hosting (the same path a real host
    takes), describes what the module exposes, renders blocks of audio while feeding it a
    MIDI schedule, and round-trips its state chunk through a fresh instance.

    Every call is [message]: VST3 modules must be created, queried and have their state
    saved and restored on the message thread, so the host renders there too. Failures come
    back as a failed juce::Result with a readable text; nothing here throws or asserts on
    bad input.
*/
class PluginHost
{
public:
    //==============================================================================
    /** One audio bus as the module reports it. */
    struct BusInfo
    {
        juce::String name;
        int numChannels = 0;
        bool isEnabled = false;
    };

    /** One of the module's own parameters (hosted ids are VST3 parameter ids). */
    struct ParameterInfo
    {
        juce::String id;
        juce::String name;
        juce::String valueText;
        float value01 = 0.0f;
    };

    /** What a host sees after loading the module. */
    struct Description
    {
        juce::String name;
        juce::String manufacturer;
        juce::String version;
        juce::String category;
        bool isInstrument = false;
        bool acceptsMidi = false;
        bool producesMidi = false;
        juce::Array<BusInfo> inputBuses;
        juce::Array<BusInfo> outputBuses;

        /** Parameters the plug-in declares itself. */
        int numOwnParameters = 0;

        /** The hidden "MIDI CC" parameters JUCE's VST3 wrapper adds for controller input. */
        int numMidiCcParameters = 0;

        /** The first few own parameters, in host order. */
        juce::Array<ParameterInfo> firstParameters;

        /** Multi-line, human-readable summary. */
        [[nodiscard]] juce::String toText() const;
    };

    /** Audio and measurements from one render call. */
    struct RenderResult
    {
        juce::AudioBuffer<float> audio;
        double sampleRateHz = 0.0;
        int numBlocks = 0;
        int numMidiEventsSent = 0;
        int numMidiEventsReceived = 0;

        /** Largest absolute finite sample, linear. */
        float peakLinear = 0.0f;
        int numNonFiniteSamples = 0;

        [[nodiscard]] bool isFinite() const noexcept { return numNonFiniteSamples == 0; }
        [[nodiscard]] double lengthSeconds() const noexcept;
    };

    /** Outcome of a state save / restore through a fresh instance. */
    struct StateReport
    {
        size_t savedBytes = 0;

        /** Size of the chunk the fresh instance saved after restoring. */
        size_t reSavedBytes = 0;

        /** True when the fresh instance saved back exactly the chunk it was given. */
        bool identical = false;

        /** The parameter moved off its value before saving, empty when none could be. */
        juce::String probeParameterName;

        /** True when the fresh instance came back with the moved value. */
        bool probeRestored = false;

        [[nodiscard]] bool isGood() const noexcept;
    };

    //==============================================================================
    /** Limits applied to load and render settings. */
    static constexpr double minSampleRateHz = 8000.0;
    static constexpr double maxSampleRateHz = 384000.0;
    static constexpr int minBlockSizeSamples = 16;
    static constexpr int maxBlockSizeSamples = 8192;

    /** Longest render per channel, so a bad length cannot exhaust memory (~11 min at 48 kHz). */
    static constexpr int64_t maxRenderLengthSamples = int64_t { 1 } << 25;

    /** Largest MIDI file accepted. */
    static constexpr int64_t maxMidiFileBytes = 16 * 1024 * 1024;

    //==============================================================================
    PluginHost();
    ~PluginHost();

    //==============================================================================
    /** [message] Scans the bundle, creates its first plug-in and prepares it to play.
        Replaces any module loaded before.
    */
    [[nodiscard]] juce::Result load (const juce::File& bundle,
                                     double sampleRateHz = 48000.0,
                                     int blockSizeSamples = 512);

    /** [message] Releases the loaded instance, if any. */
    void unload();

    [[nodiscard]] bool isLoaded() const noexcept { return instance != nullptr; }
    [[nodiscard]] double getSampleRateHz() const noexcept { return sampleRateHz; }
    [[nodiscard]] int getBlockSizeSamples() const noexcept { return blockSizeSamples; }

    /** [message] The hosted instance, or nullptr before a successful load. */
    [[nodiscard]] juce::AudioPluginInstance* getInstance() const noexcept { return instance.get(); }

    //==============================================================================
    /** [message] Describes the loaded module; empty when nothing is loaded.
        @param maxListedParameters  how many own parameters to list in firstParameters
    */
    [[nodiscard]] Description describe (int maxListedParameters = 8) const;

    /** [message] Renders numBlocks blocks, feeding each the events of schedule that fall in
        it (schedule positions are samples from the start of this render). Allocates.
    */
    [[nodiscard]] juce::Result render (const juce::MidiBuffer& schedule, int numBlocks, RenderResult& result);

    /** [message] Saves the state chunk, restores it into a fresh instance of the same module
        and saves that again. One own parameter is moved before saving (and put back after)
        so that a restore which silently keeps defaults shows up.
    */
    [[nodiscard]] juce::Result roundTripState (StateReport& report);

    /** [message] The plug-in's own state chunk, as its getStateInformation wrote it, taken out
        of the VST3 component state the host sees (the wrapper's private tail may follow it).
    */
    [[nodiscard]] juce::Result getPluginChunk (juce::MemoryBlock& chunk) const;

    /** [message] Restores a chunk in the plug-in's own format, the way a host restores a
        project: as the component state of the VST3 module.
    */
    [[nodiscard]] juce::Result setPluginChunk (const juce::MemoryBlock& chunk);

    //==============================================================================
    /** Number of whole blocks covering lengthSeconds, at least one. */
    [[nodiscard]] static int blocksForSeconds (double lengthSeconds, double sampleRateHz, int blockSizeSamples) noexcept;

    /** [any] A short phrase of chords and single notes on MIDI channel 1, about 4 s long.
        @param lengthSeconds  receives the time of the last note-off
    */
    [[nodiscard]] static juce::MidiBuffer createDemoPhrase (double sampleRateHz, double& lengthSeconds);

    /** [any] Reads a standard MIDI file, merges its tracks and converts times to sample
        positions at sampleRateHz. Meta events (tempo, names, end of track) are dropped.
        @param lengthSeconds  receives the time of the last event kept
    */
    [[nodiscard]] static juce::Result loadMidiFile (const juce::File& file, double sampleRateHz,
                                                    juce::MidiBuffer& schedule, double& lengthSeconds);

    /** [any] Writes audio as a 24-bit WAV file, replacing any file already there.
        Non-finite samples are written as silence.
    */
    [[nodiscard]] static juce::Result writeWav (const juce::File& file,
                                                const juce::AudioBuffer<float>& audio,
                                                double sampleRateHz);

private:
    [[nodiscard]] static juce::Result checkMessageThread();
    [[nodiscard]] juce::Result createInstance (std::unique_ptr<juce::AudioPluginInstance>& result);
    [[nodiscard]] static bool isMidiCcParameter (const juce::AudioProcessorParameter&);
    [[nodiscard]] juce::AudioProcessorParameter* findProbeParameter() const;
    void processSilentBlock (juce::AudioPluginInstance&);

    juce::VST3PluginFormat format;
    juce::PluginDescription pluginDescription;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double sampleRateHz = 48000.0;
    int blockSizeSamples = 512;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHost)
};
