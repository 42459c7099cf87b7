/*
 * Tests the client of an external tuning service against a set of fake service functions, so that
 * most cases need no installed library. FakeService keeps its answers and call counters in static
 * members, which the lambdas handed to MtsClient read and change; the fixture resets them before
 * each test. The first tests drive the client directly and look at offsets, registration counts
 * and the scale name. The last two put it behind a whole processor, render a block and check which
 * tuning table and reference pitch the engine ends up with.
 */
#include "content/MtsClient.h"
#include "plugin/settings/TuningState.h"
#include "support/ProcessorInternals.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/SettingsAccess.h"
#include "support/ProcessorRender.h"
#include "support/SignalMeasures.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace mtsClientTest
{

namespace
{
    /** A stand-in for the service's library: counts calls and serves a settable table. */
    struct FakeService
    {
        // The lambdas in functions() capture nothing, so what they count and return has to live in
        // statics. The values are therefore shared by all tests and keep whatever the last one
        // wrote until reset().
        static inline int registrations = 0, deregistrations = 0;
        static inline bool master = true;
        static inline std::array<double, 128> table {};
        static inline bool serveTable = true;
        static inline const char* name = nullptr;

        static void reset()
        {
            registrations = deregistrations = 0;
            master = serveTable = true;
            name = nullptr;
            // Equal temperament with note 69 at 440 Hz; note 81, for example, gets 440 x 2^(12 /
            // 12) = 880 Hz. An unchanged table therefore means an offset of about 0 for each note.
            for (int n = 0; n < 128; ++n)
                table[(size_t) n] = 440.0 * std::exp2 ((n - 69) / 12.0);
        }

        static MtsClient::Functions functions()
        {
            MtsClient::Functions f;
            f.registerClient = [] { ++registrations; };
            f.deregisterClient = [] { ++deregistrations; };
            f.hasMaster = [] { return master; };
            f.tuningTable = [] { return serveTable ? (const double*) table.data() : nullptr; };
            f.scaleName = [] { return name; };
            return f;
        }
    };

    struct MtsClientTest : ::testing::Test
    {
        // Resetting before the test rather than after it means that a test cut short by a failed
        // ASSERT leaves nothing behind for the next one.
        void SetUp() override { FakeService::reset(); }
    };
}

TEST_F (MtsClientTest, MasterFrequenciesBecomeSemitoneOffsets)
{
    MtsClient client (FakeService::functions());
    client.registerClient();

    // An offset is 12 x log2 (frequency / equal-tempered frequency), so 880 Hz on note 69 gives 12
    // x log2 (880 / 440) = 12 semitones. Zero, negative and infinite frequencies have no usable
    // logarithm and must come out as 0.
    FakeService::table[69] = 880.0;
    FakeService::table[60] = 0.0;
    FakeService::table[61] = -5.0;
    FakeService::table[62] = std::numeric_limits<double>::infinity();

    std::array<float, 128> offsets;
    // With 7 in each entry beforehand, a 0 found afterwards shows that the client wrote it and did
    // not just skip the note.
    offsets.fill (7.0f);
    ASSERT_TRUE (client.getTuningOffsets (offsets));
    EXPECT_NEAR (offsets[69], 12.0f, 1.0e-5f);
    EXPECT_EQ (offsets[60], 0.0f);
    EXPECT_EQ (offsets[61], 0.0f);
    EXPECT_EQ (offsets[62], 0.0f);
    EXPECT_NEAR (offsets[70], 0.0f, 1.0e-5f);
}

TEST_F (MtsClientTest, NoTableWithoutRegistrationMasterOrTable)
{
    MtsClient client (FakeService::functions());
    std::array<float, 128> offsets;
    offsets.fill (7.0f);

    EXPECT_FALSE (client.getTuningOffsets (offsets));   // not registered
    client.registerClient();
    FakeService::master = false;
    EXPECT_FALSE (client.hasMaster());
    EXPECT_FALSE (client.getTuningOffsets (offsets));
    FakeService::master = true;
    FakeService::serveTable = false;
    EXPECT_FALSE (client.getTuningOffsets (offsets));
    // A refused call leaves the caller's array as it was, so the fill value is still there.
    EXPECT_EQ (offsets[0], 7.0f);
}

TEST_F (MtsClientTest, RegistersAndDeregistersOnce)
{
    {
        MtsClient client (FakeService::functions());
        client.registerClient();
        // The second call does not reach the service because the client already counts as
        // registered; deregister() below is guarded in the same way.
        client.registerClient();
        EXPECT_EQ (FakeService::registrations, 1);
        client.deregister();
        client.deregister();
        EXPECT_EQ (FakeService::deregistrations, 1);
        // Registering again after deregistering is allowed and counts once more. The client stays
        // registered here so that its destructor has something to undo.
        client.registerClient();
    }
    // The destructor deregisters a registered client.
    EXPECT_EQ (FakeService::registrations, 2);
    EXPECT_EQ (FakeService::deregistrations, 2);
}

TEST_F (MtsClientTest, ScaleNameOnlyWithAMasterAndAName)
{
    MtsClient client (FakeService::functions());
    client.registerClient();
    EXPECT_EQ (client.getScaleName(), "");
    // The two escaped bytes are one accented letter in UTF-8. Read byte by byte they would give
    // two characters, and the comparison would fail.
    FakeService::name = "Werckmeister \xc3\xa9";
    EXPECT_EQ (client.getScaleName(), juce::String::fromUTF8 ("Werckmeister \xc3\xa9"));
    FakeService::master = false;
    EXPECT_EQ (client.getScaleName(), "");
}

TEST_F (MtsClientTest, IncompleteOrMissingLibrariesStayInactive)
{
    auto functions = FakeService::functions();
    // One absent function makes the whole set unusable: registerClient() then does not call the
    // service, although that function is present.
    functions.tuningTable = nullptr;
    MtsClient incomplete (functions);
    incomplete.registerClient();
    EXPECT_FALSE (incomplete.isLoaded());
    EXPECT_FALSE (incomplete.isRegistered());
    EXPECT_EQ (FakeService::registrations, 0);

    MtsClient missing (TestFolders::root().getChildFile ("no-such-folder/LIBMTS.dll"));
    EXPECT_FALSE (missing.isLoaded());

    // A file that is no library at all.
    const auto bogus = TestFolders::root().getChildFile ("TavrinNotALibrary.dll");
    bogus.replaceWithText ("not a library");
    MtsClient notLoadable (bogus);
    EXPECT_FALSE (notLoadable.isLoaded());
    bogus.deleteFile();
}

TEST_F (MtsClientTest, WithoutTheLibraryTheWishIsStoredAndTheLoadedTuningStays)
{
    // Outside Windows the service's library is not looked for at all.
   #if ! JUCE_WINDOWS
    EXPECT_EQ (MtsClient::libraryFile(), juce::File());
   #endif
    TavrinAudioProcessor p;
    // The rest of the test relies on the library being absent; on a machine that has it, the test
    // fails and stops here.
    ASSERT_FALSE (p.getTuningState().getMtsClient().isLoaded());

    p.getTuningState().setMtsEnabled (true);
    // The stored property holds what the user asked for, while isMtsEnabled() tells whether it is
    // in effect. The two differ when no library is loaded.
    EXPECT_TRUE ((bool) p.apvts.state.getProperty ("glbMts"));
    EXPECT_FALSE (p.getTuningState().isMtsEnabled());

    p.getTuningState().setMtsNoteOnOnly (true);
    EXPECT_TRUE ((bool) p.apvts.state.getProperty ("glbMtsNoteOn"));

    // Stands for a tuning that was loaded earlier: table 0 is filled and selected before
    // rendering, and its address is then compared with the one the engine holds.
    TuningStateAccess::table (p.getTuningState(), 0).fill (0.25f);
    TuningStateAccess::tableIndex (p.getTuningState()).store (0);
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);

    EXPECT_EQ (ProcessorInternals::engineState (p).tuningTable, TuningStateAccess::table (p.getTuningState(), 0).data());
    EXPECT_FALSE (ProcessorInternals::engineState (p).retuneAtNoteOnOnly);
    EXPECT_DOUBLE_EQ (ProcessorInternals::engineState (p).a4Hz, 440.0);
}

TEST_F (MtsClientTest, AMasterRetuningNote69To880HzRaisesTheVoiceAnOctave)
{
    // The sub oscillator on its own: a sine an octave below the note.
    ProcessorRender::Rig rig (1, std::make_unique<MtsClient> (FakeService::functions()));
    // Any other source that sounded could add zero crossings of its own and upset the frequency
    // measurement below.
    for (auto [id, value] : { std::pair { "subOn", 1.0f }, { "osc1On", 0.0f }, { "osc2On", 0.0f }, { "osc3On", 0.0f }, { "noiseOn", 0.0f } })
        rig.set (id, value);

    rig.p.getTuningState().setMtsEnabled (true);
    ASSERT_TRUE (rig.p.getTuningState().getMtsClient().isRegistered());
    EXPECT_EQ (FakeService::registrations, 1);
    // Set after the client was enabled, so the test passes only if the table is read again at a
    // later point than setMtsEnabled().
    FakeService::table[69] = 880.0;

    const auto out = rig.render ((int) ProcessorRender::rate, ProcessorRender::noteOn (69));
    const auto hz = SignalMeasures::zeroCrossingFrequency (out, 4800, ProcessorRender::rate);
    // Untuned, the sub oscillator plays note 69 at 440 / 2 = 220 Hz. With the note at 880 Hz it
    // plays 440 Hz, and 12 x log2 (440 / 220) = 12 semitones.
    EXPECT_NEAR (12.0 * std::log2 (hz / 220.0), 12.0, 0.01) << hz << " Hz";
    EXPECT_DOUBLE_EQ (ProcessorInternals::engineState (rig.p).a4Hz, 440.0);

    // Without a master the voices fall back to equal temperament in the next block.
    FakeService::master = false;
    rig.render (ProcessorRender::blockSize);
    EXPECT_EQ (ProcessorInternals::engineState (rig.p).tuningTable, nullptr);
}

} // namespace mtsClientTest
