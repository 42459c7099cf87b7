// tavrin_host: loads a built VST3 bundle the way a host does, describes it, renders a MIDI
// file or a built-in phrase to a WAV file and optionally round-trips its state chunk.

#include "CommandLine.h"
#include "EditorLoadCommand.h"
#include "SnapshotCommand.h"
#include "host/PluginHost.h"
#include "host/StateFile.h"
#include "ui/EditorRegistration.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
using CommandLine::resolvePath;
using CommandLine::parseNumber;

// Used when the render and WAV file succeeded, all samples were finite and a requested state round
// trip passed, and also after printing the usage text.
constexpr int exitOk = 0;
// Covers failures after the command line was accepted, including a render with non-finite samples
// whose WAV file was still written.
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// Added to the music length when --seconds is absent, so notes that end with the music still have
// time to decay.
constexpr double releaseTailSeconds = 1.0;
// Limits an explicit --seconds only; a length taken from a MIDI file is bounded by the sample
// limit in PluginHost::render instead.
constexpr double maxSeconds = 3600.0;
constexpr int defaultListedParameters = 8;
// Larger --list-params values are lowered to this instead of being refused.
constexpr int maxListedParameters = 100000;

const char* const usageText =
    "usage: tavrin_host <bundle.vst3> [--midi file.mid] [--out file.wav] [--seconds S]\n"
    "                   [--rate R] [--block N] [--state FILE] [--state-roundtrip]\n"
    "                   [--list-params N]\n"
    "\n"
    "  --midi FILE        play a standard MIDI file (default: a built-in phrase)\n"
    "  --out FILE         WAV file to write (default: tavrin-render.wav)\n"
    "  --seconds S        render length (default: the music plus 1 s)\n"
    "  --rate R           sample rate in Hz (default 48000)\n"
    "  --block N          block size in samples (default 512)\n"
    "  --state FILE       a preset file or a saved state chunk to play (default: a fresh instance)\n"
    "  --state-roundtrip  save the state, restore it into a fresh instance, compare\n"
    "  --list-params N    list the first N parameters (default 8)\n"
    "\n"
    "       tavrin_host snapshot --out DIR ...   (see tavrin_host snapshot --help)\n"
    "       tavrin_host editor-load <bundle.vst3> ...   (see tavrin_host editor-load --help)\n";

// Result of parseOptions and sole input of run. The optional members tell "not given" apart from a
// value, because run chooses a different path for each.
struct Options
{
    juce::File bundle;
    std::optional<juce::File> midiFile;
    std::optional<juce::File> stateFile;
    juce::File outFile;
    // Empty means that the length is worked out from the music in run.
    std::optional<double> seconds;
    double sampleRateHz = 48000.0;
    int blockSizeSamples = 512;
    bool stateRoundTrip = false;
    int listedParameters = defaultListedParameters;
};

// Parses through double and converts only at the end. "512" gives 512, while 512.5 and 3000000000
// give nullopt. The 1.0e9 bound keeps the cast inside the int range and also turns away infinity;
// NaN fails the floor comparison because it is unequal to itself.
std::optional<int> parseWholeNumber (const juce::String& text)
{
    const auto value = parseNumber (text);

    if (! value || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;

    return (int) *value;
}

/** Parses the command line; returns an error text, empty on success. */
juce::String parseOptions (const juce::StringArray& args, Options& options)
{
    // Set before the loop so that a later --out replaces it.
    options.outFile = resolvePath ("tavrin-render.wav");
    bool haveBundle = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // An option that takes a value must be named here as well as in the branches below. Left
        // out here, its branch would see an empty string and the real value would be read as the
        // next argument.
        const auto needsValue = arg == "--midi" || arg == "--out" || arg == "--seconds" || arg == "--rate"
                             || arg == "--block" || arg == "--list-params" || arg == "--state";

        // Tested before the index moves on, so the read below stays within the list.
        if (needsValue && i + 1 >= args.size())
            return "missing value after " + arg;

        // Moving the index here keeps the value from being taken for a bundle in the next pass.
        // The value is consumed even when it starts with a dash, and arg still refers to the
        // option itself.
        const auto value = needsValue ? args[++i] : juce::String();

        if (arg == "--midi")
        {
            options.midiFile = resolvePath (value);
        }
        else if (arg == "--state")
        {
            options.stateFile = resolvePath (value);
        }
        else if (arg == "--out")
        {
            options.outFile = resolvePath (value);
        }
        else if (arg == "--seconds")
        {
            const auto seconds = parseNumber (value);

            if (! seconds || *seconds <= 0.0 || *seconds > maxSeconds)
                return "--seconds needs a length above 0 and at most " + juce::String (maxSeconds, 0) + ": " + value;

            options.seconds = *seconds;
        }
        else if (arg == "--rate")
        {
            const auto rate = parseNumber (value);

            if (! rate || *rate < PluginHost::minSampleRateHz || *rate > PluginHost::maxSampleRateHz)
                return "--rate needs a sample rate from " + juce::String (PluginHost::minSampleRateHz, 0) + " to "
                     + juce::String (PluginHost::maxSampleRateHz, 0) + " Hz: " + value;

            options.sampleRateHz = *rate;
        }
        else if (arg == "--block")
        {
            const auto block = parseWholeNumber (value);

            if (! block || *block < PluginHost::minBlockSizeSamples || *block > PluginHost::maxBlockSizeSamples)
                return "--block needs a whole number from " + juce::String (PluginHost::minBlockSizeSamples) + " to "
                     + juce::String (PluginHost::maxBlockSizeSamples) + ": " + value;

            options.blockSizeSamples = *block;
        }
        else if (arg == "--list-params")
        {
            const auto count = parseWholeNumber (value);

            if (! count || *count < 0)
                return "--list-params needs a whole number of 0 or more: " + value;

            options.listedParameters = juce::jmin (*count, maxListedParameters);
        }
        else if (arg == "--state-roundtrip")
        {
            options.stateRoundTrip = true;
        }
        else if (arg.startsWith ("-"))
        {
            // Comes after the known options, so anything with a dash that matched none of them
            // ends here and is not mistaken for a bundle path.
            return "unknown option " + arg;
        }
        else if (! haveBundle)
        {
            options.bundle = resolvePath (arg);
            haveBundle = true;
        }
        else
        {
            return "more than one bundle given: " + arg;
        }
    }

    if (! haveBundle)
        return "no bundle given";

    // Runs last, so a missing bundle is reported before a problem with the state file. The
    // returned text becomes this function's result, where empty means accepted.
    if (options.stateFile)
        return StateFile::checkOption (*options.stateFile);

    return {};
}

// Only prints. An empty probe name means that no suitable parameter was found, and the pass or
// fail decision is made in run through isGood.
void printStateReport (const PluginHost::StateReport& report)
{
    std::cout << "State: saved " << report.savedBytes << " bytes; a fresh instance restored it and saved "
              << report.reSavedBytes << " bytes (" << (report.identical ? "identical" : "DIFFERENT") << ")\n";

    if (report.probeParameterName.isEmpty())
        std::cout << "State: no parameter to probe the restore with\n";
    else
        std::cout << "State: parameter \"" << report.probeParameterName << "\" moved before saving was "
                  << (report.probeRestored ? "restored" : "NOT restored") << "\n";
}

// Each failing step prints its error and returns at once, so later steps can rely on the earlier
// ones. The round trip comes after the WAV file is written, which means a failure there leaves the
// file in place.
int run (const Options& options)
{
    PluginHost host;

    if (const auto loaded = host.load (options.bundle, options.sampleRateHz, options.blockSizeSamples); loaded.failed())
    {
        std::cerr << "error: " << loaded.getErrorMessage() << "\n";
        return exitFailed;
    }

    std::cout << "Loaded: " << options.bundle.getFullPathName() << "\n"
              << host.describe (options.listedParameters).toText();

    // Must follow the load, since setPluginChunk needs an instance, and precede the render, so
    // that the music is played with this patch.
    if (options.stateFile)
    {
        std::unique_ptr<juce::XmlElement> params;

        if (const auto read = StateFile::readPatch (*options.stateFile, params); read.failed())
        {
            std::cerr << "error: " << read.getErrorMessage() << "\n";
            return exitFailed;
        }

        if (const auto set = host.setPluginChunk (StateFile::toChunk (*params)); set.failed())
        {
            std::cerr << "error: " << set.getErrorMessage() << "\n";
            return exitFailed;
        }

        std::cout << "Patch: " << options.stateFile->getFullPathName() << "\n";
    }

    juce::MidiBuffer schedule;
    double musicSeconds = 0.0;
    juce::String source;

    if (options.midiFile)
    {
        // Event times are converted to sample positions here, so the rate has to be the one the
        // plug-in was loaded with.
        if (const auto read = PluginHost::loadMidiFile (*options.midiFile, options.sampleRateHz, schedule, musicSeconds);
            read.failed())
        {
            std::cerr << "error: " << read.getErrorMessage() << "\n";
            return exitFailed;
        }

        source = "MIDI file " + options.midiFile->getFullPathName();
    }
    else
    {
        schedule = PluginHost::createDemoPhrase (options.sampleRateHz, musicSeconds);
        source = "built-in phrase";
    }

    // The built-in phrase lasts 3.95 s, so the default is 4.95 s. At 48000 Hz and 512 samples that
    // is 464.06 blocks, rounded up to 465.
    const auto seconds = options.seconds.value_or (musicSeconds + releaseTailSeconds);
    const auto numBlocks = PluginHost::blocksForSeconds (seconds, options.sampleRateHz, options.blockSizeSamples);

    std::cout << "Rendering: " << source << " (" << schedule.getNumEvents() << " MIDI events), "
              << juce::String (seconds, 2) << " s at " << juce::String (options.sampleRateHz, 0) << " Hz, block "
              << options.blockSizeSamples << ": " << numBlocks << " blocks\n";

    PluginHost::RenderResult rendered;

    if (const auto result = host.render (schedule, numBlocks, rendered); result.failed())
    {
        std::cerr << "error: " << result.getErrorMessage() << "\n";
        return exitFailed;
    }

    // The peak covers finite samples only, and silence falls on the -100 dB floor, which is shown
    // as minus infinity.
    std::cout << "Peak: " << juce::String (rendered.peakLinear, 4) << " ("
              << juce::Decibels::toString (juce::Decibels::gainToDecibels (rendered.peakLinear), 1, -100.0f, false)
              << " dBFS); " << (rendered.isFinite() ? juce::String ("all samples finite")
                                                    : juce::String (rendered.numNonFiniteSamples) + " NON-FINITE samples")
              << "\n";

    // Done even when samples were non-finite. They become zero in the file, so the line printed
    // above and the exit code are what reveal them.
    if (const auto written = PluginHost::writeWav (options.outFile, rendered.audio, options.sampleRateHz); written.failed())
    {
        std::cerr << "error: " << written.getErrorMessage() << "\n";
        return exitFailed;
    }

    // This is the length really rendered, in whole blocks, so it can be slightly more than the
    // requested seconds.
    std::cout << "Wrote: " << options.outFile.getFullPathName() << " (24-bit WAV, " << rendered.audio.getNumChannels()
              << " ch, " << juce::String (rendered.lengthSeconds(), 2) << " s)\n";

    // Kept in a variable instead of returned, so a requested round trip still runs after a render
    // with non-finite samples.
    auto exitCode = rendered.isFinite() ? exitOk : exitFailed;

    // Placed after the render because it moves a parameter and processes blocks on the same
    // instance, which would otherwise affect the audio.
    if (options.stateRoundTrip)
    {
        PluginHost::StateReport report;

        if (const auto result = host.roundTripState (report); result.failed())
        {
            std::cerr << "error: " << result.getErrorMessage() << "\n";
            return exitFailed;
        }

        printStateReport (report);

        if (! report.isGood())
            exitCode = exitFailed;
    }

    return exitCode;
}
} // namespace

// Picks a subcommand or the default render. With no arguments args[0] is an empty string, so
// control falls through to parseOptions, which reports the missing bundle.
int main (int argc, char* argv[])
{
    // The snapshot command makes editors through processors built in this process.
    EditorRegistration::registerEditor();

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Only the first argument selects a subcommand, and that word is dropped before the rest is
    // passed on. Testing this ahead of --help lets each subcommand answer its own help request.
    if (args[0] == "snapshot")
        return SnapshotCommand::run (juce::StringArray (args.begin() + 1, args.size() - 1));

    if (args[0] == "editor-load")
        return EditorLoadCommand::run (juce::StringArray (args.begin() + 1, args.size() - 1));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usageText;
        return exitOk;
    }

    Options options;

    // Parsing comes before JUCE is initialised, so a usage error ends the program without starting
    // the message manager.
    if (const auto error = parseOptions (args, options); error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n\n" << usageText;
        return exitUsage;
    }

    // Loading and rendering need the message manager but no display.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // The initialiser above outlives this call, so the PluginHost inside run is destroyed while
    // the message manager still exists.
    return run (options);
}
