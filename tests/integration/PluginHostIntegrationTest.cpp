// The built VST3 module, loaded in-process through the test host: what a host sees, what
// it renders and whether its state survives a save and a restore into a fresh instance.

#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>

namespace pluginHostIntegrationTest
{

namespace
{
// A count of blocks, not a time: 100 blocks last about 1.07 s at 48 kHz / 512 but only 0.067 s at
// 96 kHz / 64.
constexpr int renderedBlocks = 100;

/** Largest sane output level: anything above +12 dBFS means gain has run away. */
constexpr float maxPeakLinear = 4.0f;

juce::File bundleFile()
{
    return juce::File (TAVRIN_VST3_BUNDLE);
}
} // namespace

/** One module loaded at 48 kHz / 512 for the whole suite; loading is the slow part. */
class PluginHostIntegration : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The error text is kept because a failed load
    // is reported later, by SetUp.
    static void SetUpTestSuite()
    {
        host = std::make_unique<PluginHost>();
        loadError = host->load (bundleFile()).getErrorMessage();
    }

    // Releases the module when the suite ends, rather than during static destruction after main
    // has returned.
    static void TearDownTestSuite() { host.reset(); }

    // A fatal failure here makes GoogleTest skip the test body, so the tests may use the host's
    // instance without checking it again.
    void SetUp() override { ASSERT_TRUE (host->isLoaded()) << loadError; }

    // Shared by the tests of this fixture, so a test that changes the instance must put it back
    // for the next one.
    inline static std::unique_ptr<PluginHost> host;
    inline static juce::String loadError;
};

TEST_F (PluginHostIntegration, IsANamedInstrumentWithMidiInAndOutAndOneStereoOutput)
{
    const auto d = host->describe();

    EXPECT_EQ (d.name, "Tavrin");
    EXPECT_TRUE (d.isInstrument) << d.category;
    EXPECT_TRUE (d.acceptsMidi);
    EXPECT_TRUE (d.producesMidi);

    ASSERT_EQ (d.outputBuses.size(), 1) << d.toText();
    EXPECT_EQ (d.outputBuses[0].numChannels, 2);
    EXPECT_TRUE (d.outputBuses[0].isEnabled);
    EXPECT_EQ (host->getInstance()->getTotalNumOutputChannels(), 2);
}

TEST_F (PluginHostIntegration, OwnParametersAreCountedApartFromTheWrapperMidiControllers)
{
    // The argument caps how many parameters are listed, as the last expectation of this test shows
    // with 3. The largest int lifts the cap, so the loop below sees each of the plug-in's own
    // parameters.
    const auto d = host->describe (std::numeric_limits<int>::max());

    EXPECT_GT (d.numOwnParameters, 0);
    EXPECT_EQ (d.numOwnParameters + d.numMidiCcParameters, host->getInstance()->getParameters().size());
    ASSERT_EQ (d.firstParameters.size(), d.numOwnParameters);

    // Hosts store automation by parameter id, so ids must be present and unique.
    std::set<juce::String> ids;

    for (const auto& p : d.firstParameters)
    {
        EXPECT_FALSE (p.name.startsWith ("MIDI CC")) << p.name;
        EXPECT_TRUE (p.name.isNotEmpty()) << "parameter id " << p.id;
        EXPECT_TRUE (p.id.isNotEmpty()) << p.name;
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate is caught.
        EXPECT_TRUE (ids.insert (p.id).second) << "duplicate id " << p.id << " (" << p.name << ")";
        EXPECT_GE (p.value01, 0.0f) << p.name;
        EXPECT_LE (p.value01, 1.0f) << p.name;
    }

    EXPECT_EQ (host->describe (3).firstParameters.size(), juce::jmin (3, d.numOwnParameters));
}

// A plain TEST with its own suite name, because each case loads a separate host at its own rate
// and block size, and GoogleTest does not allow TEST and TEST_F in one suite.
TEST (PluginHostIntegrationRender, BlocksRenderFiniteAndBoundedAtEachSetting)
{
    struct Case
    {
        const char* name;
        bool playPhrase;
        double sampleRateHz;
        int blockSizeSamples;
    };

    const Case cases[] = {
        { "silence, 48 kHz / 512", false, 48000.0, 512 },
        { "phrase, 48 kHz / 512", true, 48000.0, 512 },
        { "phrase, 44.1 kHz / 333", true, 44100.0, 333 },
        { "phrase, 96 kHz / 64", true, 96000.0, 64 },
    };

    for (const auto& c : cases)
    {
        PluginHost host;
        const auto loaded = host.load (bundleFile(), c.sampleRateHz, c.blockSizeSamples);
        ASSERT_TRUE (loaded.wasOk()) << c.name << ": " << loaded.getErrorMessage();

        double phraseSeconds = 0.0;
        const auto schedule = c.playPhrase ? PluginHost::createDemoPhrase (c.sampleRateHz, phraseSeconds)
                                           : juce::MidiBuffer();

        PluginHost::RenderResult rendered;
        const auto result = host.render (schedule, renderedBlocks, rendered);
        ASSERT_TRUE (result.wasOk()) << c.name << ": " << result.getErrorMessage();

        const auto lengthSamples = renderedBlocks * c.blockSizeSamples;
        int expectedEvents = 0;

        // The phrase can outlast the render, so only events before its end are expected to be
        // sent. At 96 kHz / 64 the render is 6400 samples long: an event at 6399 counts, one at
        // 6400 does not.
        for (const auto metadata : schedule)
            if (metadata.samplePosition < lengthSamples)
                ++expectedEvents;

        EXPECT_EQ (rendered.numBlocks, renderedBlocks) << c.name;
        EXPECT_EQ (rendered.audio.getNumChannels(), 2) << c.name;
        EXPECT_EQ (rendered.audio.getNumSamples(), lengthSamples) << c.name;
        EXPECT_EQ (rendered.numMidiEventsSent, expectedEvents) << c.name;
        EXPECT_TRUE (rendered.isFinite()) << c.name << ": " << rendered.numNonFiniteSamples << " non-finite samples";
        EXPECT_LT (rendered.peakLinear, maxPeakLinear) << c.name;

        // Without notes the peak must stay below 1.0e-4, which is -80 dBFS.
        if (! c.playPhrase)
        {
            EXPECT_LT (rendered.peakLinear, 1.0e-4f) << c.name << ": output without any note";
        }
    }
}

TEST_F (PluginHostIntegration, StateChunkRestoresIntoAFreshInstance)
{
    PluginHost::StateReport report;
    const auto result = host->roundTripState (report);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    // Two empty chunks would also match each other, so the size is checked first.
    EXPECT_GT (report.savedBytes, 0u);
    EXPECT_EQ (report.reSavedBytes, report.savedBytes);
    EXPECT_TRUE (report.identical) << "a fresh instance saved a different chunk from the one it restored";
    // Matching chunks alone would not show that a changed value survives, so the report also names
    // a probe parameter and says whether its value came back.
    EXPECT_FALSE (report.probeParameterName.isEmpty());
    EXPECT_TRUE (report.probeRestored) << "\"" << report.probeParameterName << "\" came back at its old value";

    // The probe is put back, so the loaded instance still renders normally afterwards.
    PluginHost::RenderResult rendered;
    ASSERT_TRUE (host->render (juce::MidiBuffer(), 4, rendered).wasOk());
    EXPECT_TRUE (rendered.isFinite());
}

} // namespace pluginHostIntegrationTest
