// The tavrin_host command line, run as a child process on the built VST3 module.

#include "integration/HostTestFiles.h"

#include <gtest/gtest.h>

#include <vector>

using HostTestFiles::ScopedTempFolder;

namespace
{
constexpr int childTimeoutMs = 30000;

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
