// The plug-in on a machine without FFTW, in a host run as a child process with opening
// libfftw3f.so made to fail (a preloaded library), beside the same host with FFTW.

#include "integration/HostTestFiles.h"
#include "support/FftEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fftFallbackHostTest
{

namespace
{
    struct Render
    {
        bool finished = false;
        int exitCode = -1;
        juce::String output;
    };

    juce::File documentsOf (const juce::File& home) { return home.getChildFile ("Documents"); }

    /** Renders the demo phrase for a second into wav, with home as the home folder, with or
        without FFTW. */
    Render renderDemo (const juce::File& home, const juce::File& wav, bool withFftw)
    {
        const auto preload = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                 .getSiblingFile ("libtavrin_no_fftw_preload.so");
        juce::StringArray command { "/usr/bin/env", "HOME=" + home.getFullPathName(),
                                    "XDG_DOCUMENTS_DIR=" + documentsOf (home).getFullPathName(),
                                    "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName() };
        if (! withFftw)
            command.add ("LD_PRELOAD=" + preload.getFullPathName());
        command.addArray ({ TAVRIN_HOST_EXE, TAVRIN_VST3_BUNDLE, "--seconds", "1", "--out", wav.getFullPathName() });

        Render r;
        juce::ChildProcess child;
        if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return r;
        r.finished = child.waitForProcessToFinish (60000);
        if (! r.finished)
        {
            child.kill();
            return r;
        }
        r.output = child.readAllProcessOutput();
        r.exitCode = (int) child.getExitCode();
        return r;
    }

    /** The tables file the runs in home wrote (one build, one file). */
    juce::File tablesFileOf (const juce::File& home)
    {
        const auto files = documentsOf (home).getChildFile ("Tavrin/Cache").findChildFiles (juce::File::findFiles, false, "*.tables");
        return files.size() == 1 ? files[0] : juce::File();
    }
}

TEST (FftFallbackHost, WithoutFftwThePlugInRendersTheSameToRoundingAndRebuildsTheTablesFile)
{
   #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must come first among the libraries: nothing is preloaded";
   #else
    if (! FftEngine::runsOnFftw())
        GTEST_SKIP() << "FFTW is not installed: every run is without it";

    const HostTestFiles::ScopedTempFolder temp;
    const auto home = temp.child ("home");
    ASSERT_TRUE (home.createDirectory());

    // With FFTW: the tables are built and their file written.
    const auto withFftw = renderDemo (home, temp.child ("fftw.wav"), true);
    ASSERT_TRUE (withFftw.finished);
    ASSERT_EQ (withFftw.exitCode, 0) << withFftw.output;
    const auto tables = tablesFileOf (home);
    ASSERT_TRUE (tables.existsAsFile());
    const auto fftwTables = temp.child ("fftw.tables");
    ASSERT_TRUE (tables.copyFileTo (fftwTables));

    // Without: the file's frames are not what this process builds, so the tables are built
    // and the file written anew, the same at each run.
    const auto fallbackTables = temp.child ("fallback.tables");
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run);
        const auto without = renderDemo (home, temp.child ("without.wav"), false);
        ASSERT_TRUE (without.finished);
        ASSERT_EQ (without.exitCode, 0) << without.output;
        EXPECT_TRUE (without.output.contains ("all samples finite")) << without.output;
        EXPECT_FALSE (tables.hasIdenticalContentTo (fftwTables)) << "the process without FFTW kept FFTW's tables";
        if (run == 0)
            ASSERT_TRUE (tables.copyFileTo (fallbackTables));
        else
            EXPECT_TRUE (tables.hasIdenticalContentTo (fallbackTables));
    }

    // With FFTW again: the fallback's file is not trusted either.
    ASSERT_EQ (renderDemo (home, temp.child ("fftw.wav"), true).exitCode, 0);
    EXPECT_TRUE (tables.hasIdenticalContentTo (fftwTables));
    EXPECT_EQ (tablesFileOf (home), tables);

    // The two transforms differ by their rounding only.
    const auto a = HostTestFiles::readWav (temp.child ("fftw.wav"));
    const auto b = HostTestFiles::readWav (temp.child ("without.wav"));
    ASSERT_TRUE (a.isReadable && b.isReadable);
    ASSERT_EQ (a.audio.getNumSamples(), b.audio.getNumSamples());
    ASSERT_EQ (a.audio.getNumChannels(), b.audio.getNumChannels());
    float largest = 0.0f, difference = 0.0f;
    for (int ch = 0; ch < a.audio.getNumChannels(); ++ch)
        for (int i = 0; i < a.audio.getNumSamples(); ++i)
        {
            largest = juce::jmax (largest, std::abs (a.audio.getSample (ch, i)));
            difference = juce::jmax (difference, std::abs (a.audio.getSample (ch, i) - b.audio.getSample (ch, i)));
        }
    EXPECT_GT (largest, 0.1f);
    EXPECT_LT (difference, 1.0e-5f);
   #endif
}

} // namespace fftFallbackHostTest
