// The tavrin_host command line, run as a child process on the built VST3 module.

#include "content/SampleToWavetable.h"
#include "factory/FactoryLibrary.h"
#include "integration/HostTestFiles.h"
#include "platform/PresetFolders.h"
#include "support/ScopedContentRoot.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrinHostCliTest
{

using HostTestFiles::ScopedTempFolder;

namespace
{
// A host built with the sanitizers runs several times slower: one render takes about 25 s.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
constexpr int childTimeoutMs = 120000;
#else
constexpr int childTimeoutMs = 30000;
#endif

struct CliRun
{
    bool finished = false;
    int exitCode = -1;
    juce::String output;
};

/** Runs the host with args, where "{bundle}" and "{temp}/" expand to the built module and
    the test's temp folder.
*/
CliRun runHost (const std::vector<juce::String>& args, const juce::File& temp)
{
    juce::StringArray command { TAVRIN_HOST_EXE };

    for (auto arg : args)
        command.add (arg.replace ("{bundle}", TAVRIN_VST3_BUNDLE)
                        .replace ("{temp}/", temp.getFullPathName() + "/"));

    CliRun run;
    juce::ChildProcess child;

    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    // The output stays far below a pipe's capacity, so waiting before reading cannot stall.
    run.finished = child.waitForProcessToFinish (childTimeoutMs);

    if (! run.finished)
    {
        child.kill();
        return run;
    }

    run.output = child.readAllProcessOutput();
    run.exitCode = (int) child.getExitCode();
    return run;
}
} // namespace

TEST (TavrinHostCli, RendersTheDemoPhraseToAWavAndRoundTripsState)
{
    const ScopedTempFolder temp;
    const auto wavFile = temp.child ("out/demo.wav");

    const auto run = runHost ({ "{bundle}", "--out", "{temp}/out/demo.wav", "--seconds", "1",
                                "--state-roundtrip", "--list-params", "3" },
                              temp.get());

    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;

    for (const auto* expected : { "name: Tavrin", "instrument: yes", "built-in phrase", "Peak:",
                                  "all samples finite", "(identical)", "was restored" })
        EXPECT_TRUE (run.output.contains (expected)) << "missing \"" << expected << "\" in:\n" << run.output;

    EXPECT_TRUE (run.output.contains (wavFile.getFullPathName())) << run.output;

    const auto wav = HostTestFiles::readWav (wavFile);
    ASSERT_TRUE (wav.isReadable) << wavFile.getFullPathName();
    EXPECT_EQ (wav.sampleRateHz, 48000.0);
    EXPECT_EQ (wav.numChannels, 2);
    EXPECT_EQ (wav.bitsPerSample, 24);
    EXPECT_EQ (wav.lengthSamples, 94 * 512) << "one second in whole 512-sample blocks";
}

TEST (TavrinHostCli, PlaysAMidiFileAtTheRequestedRateAndBlockSize)
{
    const ScopedTempFolder temp;
    ASSERT_TRUE (HostTestFiles::writeMidiFile (temp.child ("tune.mid"), 120.0,
                                               { { 60, 0, 960 }, { 64, 960, 960 }, { 67, 1920, 960 } }));

    const auto run = runHost ({ "{bundle}", "--midi", "{temp}/tune.mid", "--out", "{temp}/tune.wav",
                                "--rate", "44100", "--block", "256" },
                              temp.get());

    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("(6 MIDI events)")) << run.output;

    // Three quarter notes at 120 BPM plus the one-second tail, in whole blocks.
    const auto wav = HostTestFiles::readWav (temp.child ("tune.wav"));
    ASSERT_TRUE (wav.isReadable);
    EXPECT_EQ (wav.sampleRateHz, 44100.0);
    EXPECT_EQ (wav.lengthSamples % 256, 0);
    EXPECT_NEAR ((double) wav.lengthSamples / 44100.0, 2.5, 256.0 / 44100.0);
}

TEST (TavrinHostCli, BadInputFailsWithAMessageAndNoOutputFile)
{
    const ScopedTempFolder temp;
    ASSERT_TRUE (temp.child ("corrupt.mid").replaceWithText ("MThd but not really"));

    struct Case
    {
        const char* name;
        std::vector<juce::String> args;
        int expectedExitCode;
        const char* expectedText;
    };

    const std::vector<Case> cases = {
        { "no arguments", {}, 2, "no bundle given" },
        { "unknown option", { "{bundle}", "--loud" }, 2, "unknown option --loud" },
        { "rate not a number", { "{bundle}", "--rate", "fast" }, 2, "--rate" },
        { "rate too low", { "{bundle}", "--rate", "100" }, 2, "--rate" },
        { "block not whole", { "{bundle}", "--block", "12.5" }, 2, "--block" },
        { "seconds negative", { "{bundle}", "--seconds", "-1" }, 2, "--seconds" },
        { "value missing", { "{bundle}", "--out" }, 2, "missing value after --out" },
        { "missing bundle", { "{temp}/Nowhere.vst3" }, 1, "No plug-in bundle at" },
        { "not a bundle", { "{temp}/corrupt.mid" }, 1, "Not a VST3 bundle" },
        { "missing MIDI file", { "{bundle}", "--midi", "{temp}/none.mid" }, 1, "No MIDI file at" },
        { "corrupt MIDI file", { "{bundle}", "--midi", "{temp}/corrupt.mid" }, 1, "Not a readable standard MIDI file" },
        { "missing state file", { "{bundle}", "--state", "{temp}/none.tavrin" }, 2, "--state file not found" },
        { "state without a patch", { "{bundle}", "--state", "{temp}/corrupt.mid" }, 1, "not a preset or state chunk" },
    };

    for (const auto& c : cases)
    {
        // Leading, so that a case ending in an option still lacks its value.
        std::vector<juce::String> args { "--out", "{temp}/never.wav" };
        args.insert (args.end(), c.args.begin(), c.args.end());

        const auto run = runHost (args, temp.get());

        ASSERT_TRUE (run.finished) << c.name;
        EXPECT_EQ (run.exitCode, c.expectedExitCode) << c.name << ":\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.expectedText)) << c.name << ":\n" << run.output;
        EXPECT_FALSE (temp.child ("never.wav").exists()) << c.name;
    }
}

TEST (TavrinHostCli, PlaysFactorySequenceSoundsFromTheirPresetFiles)
{
    // The factory library written into a scratch presets root, two of its sequence sounds
    // handed to the module as its state, each played from note 48 held for 2 s at 120 BPM.
    const ScopedContentRoot content ("hostcli", "factory");
    const auto factory = getFactoryPresetsFolder();
    ASSERT_TRUE (writeFactorySounds (factory));

    const ScopedTempFolder temp;
    ASSERT_TRUE (HostTestFiles::writeMidiFile (temp.child ("held.mid"), 120.0, { { 48, 0, 4 * HostTestFiles::ticksPerQuarter } }));

    const auto render = [&] (const juce::String& preset, const juce::String& wavName) {
        const auto run = runHost ({ "{bundle}", "--state", factory.getChildFile (preset).getFullPathName(), "--midi",
                                    "{temp}/held.mid", "--seconds", "2", "--out", "{temp}/" + wavName },
                                  temp.get());
        EXPECT_TRUE (run.finished) << preset;
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("all samples finite")) << run.output;
        return HostTestFiles::readWav (temp.child (wavName));
    };

    {
        const auto wav = render ("Sequences/SQ - Berlin School.tavrin", "berlin.wav");
        ASSERT_TRUE (wav.isReadable);
        const auto rate = wav.sampleRateHz;
        const std::vector<float> left (wav.audio.getReadPointer (0), wav.audio.getReadPointer (0) + wav.audio.getNumSamples());

        // A sixteenth at 120 BPM is 125 ms: the steps start on that grid from the key on.
        // A low note's first large peak may come up to a period late, so single onsets
        // get 15 ms; their mean spacing must be the sixteenth itself.
        const auto onsets = SignalMeasures::onsetTimes (left, rate);
        ASSERT_EQ (onsets.size(), 16u);
        for (size_t k = 0; k < onsets.size(); ++k)
            EXPECT_NEAR (onsets[k], 0.125 * (double) k, 0.015) << "onset " << k;
        EXPECT_NEAR ((onsets.back() - onsets.front()) / 15.0, 0.125, 0.0015);

        // The first four steps play the held note, an octave up, a fifth up, the note.
        const double semitones[] = { 0.0, 12.0, 7.0, 0.0 };
        const auto pitchOfStep = [&] (size_t k) {
            const auto start = (size_t) ((onsets[k] + 0.01) * rate);
            const auto count = (int) (0.06 * rate);
            const auto period = detectPitch (left.data() + start, count, rate);
            return period > 0.0 ? rate / period : 0.0;
        };
        const auto root = pitchOfStep (0);
        EXPECT_NEAR (root, 130.81, 2.0);
        for (size_t k = 1; k < 4; ++k)
        {
            const auto measured = 12.0 * std::log2 (pitchOfStep (k) / root);
            EXPECT_NEAR (measured, semitones[k], 0.3) << "step " << k + 1;
        }
    }

    {
        const auto wav = render ("Sequences/SQ - Fully.tavrin", "fully.wav");
        ASSERT_TRUE (wav.isReadable);
        const auto peak = wav.audio.getMagnitude (0, wav.audio.getNumSamples());
        EXPECT_GT (juce::Decibels::gainToDecibels (peak), -30.0f);
    }
}

} // namespace tavrinHostCliTest
