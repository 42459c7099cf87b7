// The GLOBAL page's tuning button: its menu for each state, the menu's results, the chooser's
// completion, and the button text and status line kept current by the 500 ms timer, on a
// processor with a stand-in for the microtuning service.

#include "GlobalTestSupport.h"

#include "platform/PresetFolders.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/TuningState.h"
#include "support/SignalMeasures.h"
#include "ui/pages/global/GlobalTexts.h"

#include <cmath>

namespace globalPageTuningTest
{

namespace
{
    /** A stand-in for the microtuning service: a master that can come and go, a scale name. */
    struct FakeService
    {
        // The lambdas in client() capture nothing and read these statics on each call, so a test
        // can change the service after the fixture has taken the client.
        static inline bool master = true;
        static inline const char* name = "31-EDO";
        static inline std::array<double, 128> table {};

        // Resets the master and the name first: the statics outlive a test, and
        // MtsSwitchesAndTextsFollowTheMaster ends with the name at null.
        static std::unique_ptr<MtsClient> client()
        {
            master = true;
            name = "31-EDO";
            // Equal temperament in Hz around note 69: 69 gives 440, 57 gives 220 and 81 gives 880.
            for (int n = 0; n < 128; ++n)
                table[(size_t) n] = 440.0 * std::exp2 ((n - 69) / 12.0);

            MtsClient::Functions f;
            f.registerClient = [] {};
            f.deregisterClient = [] {};
            f.hasMaster = [] { return master; };
            // The table is static, so the pointer handed out stays valid for as long as a client
            // may hold it.
            f.tuningTable = [] { return (const double*) table.data(); };
            f.scaleName = [] { return name; };
            return std::make_unique<MtsClient> (f);
        }
    };

    juce::File writeTuning (const juce::String& name, const juce::String& text)
    {
        // create() also makes missing parent folders, so a test need not prepare "Tunings". An
        // existing file of the same name gets the new text.
        auto file = getPresetsRoot().getChildFile ("Tunings").getChildFile (name);
        file.create();
        file.replaceWithText (text);
        return file;
    }

    VoiceCtl named (const juce::String& name)
    {
        VoiceCtl v;
        v.setName (name);
        return v;
    }

    juce::String aboutTuningLine (GlobalContentFixture& f)
    {
        // The reference pitch is fixed at 440 Hz here; just the connection and the tuning name
        // come from the processor.
        return GlobalTexts::aboutTuning (440.0, f.processor.getTuningState().isMtsConnected(),
                                         f.processor.getTuningState().getTuningName());
    }
}

TEST (GlobalPageTuning, MenuFollowsLibraryOptionAndName)
{
    struct Case
    {
        // The first four fields are the arguments of buildTuningMenu, the rest what its rows must
        // then show.
        bool library, on, noteOn;
        const char* name;
        bool clearEnabled;
        const char* mtsText;
        bool mtsEnabled, noteOnEnabled;
    };
    // Clear depends on the name alone: "Just" enables it even without the library. The MTS row
    // needs the library, and the note-on row needs the library and the option together, so the
    // third case leaves it disabled. The ticks repeat the stored flags whatever is enabled: the
    // second case ticks two disabled rows.
    const Case cases[] = {
        { false, false, false, "", false, "Enable MTS-ESP  (not installed)", false, false },
        { false, true, true, "Just", true, "Enable MTS-ESP  (not installed)", false, false },
        { true, false, true, "", false, "Enable MTS-ESP", true, false },
        { true, true, false, "31-EDO", true, "Enable MTS-ESP", true, true },
        { true, true, true, "", false, "Enable MTS-ESP", true, true },
    };
    for (const auto& c : cases)
    {
        const auto rows = menuRows (GlobalPage::buildTuningMenu (c.library, c.on, c.noteOn, c.name));
        // Stops the test on a wrong count, because the checks below index the rows directly.
        ASSERT_EQ (rows.size(), 5u);
        EXPECT_EQ (rows[0].id, 1);
        EXPECT_EQ (rows[0].text, "Load Tuning (.tun / .scl)...");
        EXPECT_TRUE (rows[0].enabled);
        EXPECT_EQ (rows[1].id, 2);
        EXPECT_EQ (rows[1].text, "Clear Tuning");
        EXPECT_EQ (rows[1].enabled, c.clearEnabled) << c.name;
        EXPECT_TRUE (rows[2].separator);
        EXPECT_EQ (rows[3].id, 3);
        EXPECT_EQ (rows[3].text, c.mtsText);
        EXPECT_EQ (rows[3].enabled, c.mtsEnabled);
        EXPECT_EQ (rows[3].ticked, c.on);
        EXPECT_EQ (rows[4].id, 4);
        EXPECT_EQ (rows[4].text, "MTS-ESP Note-On Only");
        EXPECT_EQ (rows[4].enabled, c.noteOnEnabled);
        EXPECT_EQ (rows[4].ticked, c.noteOn);
    }
}

TEST (GlobalPageTuning, EveryResultRefreshesThePage)
{
    GlobalContentFixture f ("TuningResults", FakeService::client());
    // 0 is a dismissed menu. 3 and 4 are toggles and come twice each, so both options end as they
    // began.
    for (int result : { 0, 1, 2, 3, 4, 4, 3 })
    {
        // A change made behind the page's back shows after any result.
        const auto name = "Behind " + juce::String (result);
        // Set on the engine settings, not through the page, so the button can only learn the name
        // from the refresh that follows the result.
        f.processor.getEngineSettings().setVoiceControl (named (name));
        f.page.applyTuningChoice (result);
        EXPECT_EQ (f.page.voicePresetButton.getButtonText(), name);
    }
    const auto tunings = getPresetsRoot().getChildFile ("Tunings");
    // Seven results leave one entry, so the chooser opened once, and in the tunings folder.
    EXPECT_EQ (f.chooserFolders, juce::StringArray ({ tunings.getFullPathName() }));
    EXPECT_TRUE (tunings.isDirectory());
}

TEST (GlobalPageTuning, MtsSwitchesAndTextsFollowTheMaster)
{
    GlobalContentFixture f ("TuningMts", FakeService::client());
    // A master is present from the start, but with the option off neither the button nor the
    // status mentions it.
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "(none)");
    EXPECT_EQ (f.page.mtsStatus, "");

    f.page.applyTuningChoice (3);   // on
    ASSERT_TRUE (f.processor.getTuningState().isMtsEnabled());
    EXPECT_EQ (f.page.mtsStatus, "MTS-ESP connected: 31-EDO");
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "MTS-ESP");
    EXPECT_EQ (aboutTuningLine (f), "440.0 Hz  MTS-ESP");

    f.page.applyTuningChoice (4);   // note-on only
    // The choice is kept as a property of the state tree, not just in the page.
    EXPECT_TRUE ((bool) f.processor.apvts.state.getProperty ("glbMtsNoteOn"));
    EXPECT_EQ (f.page.mtsStatus, "MTS-ESP connected: 31-EDO  (note-on only)");

    // The master goes away: the next tick shows it, the button falls back to the file name.
    ASSERT_EQ (f.processor.loadTuningFile (writeTuning ("Fifths.scl", "! x\n!\nFifths\n 1\n!\n3/2\n")), "");
    // Changing the static notifies nobody; the page finds out when its timer asks the client
    // again.
    FakeService::master = false;
    GuiTest::tickTimer (f.page);
    EXPECT_EQ (f.page.mtsStatus, "MTS-ESP on - waiting for a master");
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "Fifths");

    FakeService::master = true;
    // A master without a name: the status drops the colon and name but still counts as connected.
    // The note-on suffix, absent while waiting, returns because the option itself never changed.
    FakeService::name = nullptr;
    GuiTest::tickTimer (f.page);
    EXPECT_EQ (f.page.mtsStatus, "MTS-ESP connected  (note-on only)");
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "MTS-ESP");

    // The master is still there, so the button's return to "Fifths" comes from the option alone.
    // The file loaded earlier was hidden by MTS-ESP, not replaced.
    f.page.applyTuningChoice (3);   // off
    EXPECT_FALSE (f.processor.getTuningState().isMtsEnabled());
    EXPECT_EQ (f.page.mtsStatus, "");
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "Fifths");
}

TEST (GlobalPageTuning, WithoutTheLibraryMtsStaysOff)
{
    GlobalContentFixture f ("TuningNoLibrary");
    ASSERT_FALSE (f.processor.getTuningState().getMtsClient().isLoaded());
    // The menu disables this row without the library, but the handler is called directly here and
    // must refuse by itself.
    f.page.applyTuningChoice (3);
    EXPECT_FALSE (f.processor.getTuningState().isMtsEnabled());
    GuiTest::tickTimer (f.page);
    EXPECT_EQ (f.page.mtsStatus, "");
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "(none)");
    // With no master and an empty tuning name, the line falls back to 12-TET.
    EXPECT_EQ (aboutTuningLine (f), "440.0 Hz  12-TET");
    EXPECT_EQ (menuRows (GlobalPage::buildTuningMenu (false, false, false, f.processor.getTuningState().getTuningName()))[1].enabled, false);
}

TEST (GlobalPageTuning, ChooserCompletion)
{
    GlobalContentFixture f ("TuningChooser");
    const auto good = writeTuning ("Fifths.scl", "! x\n!\nFifths\n 1\n!\n3/2\n");
    // An empty string means success; any other text is the error. The checks below rely on
    // "Fifths" being loaded.
    ASSERT_EQ (f.processor.loadTuningFile (good), "");

    // An info section with a name but no tuning data, so the name must not be taken over when the
    // read fails.
    const auto bad = writeTuning ("bad.tun", "[Info]\nName = nothing\n");
    f.page.tuningFileChosen (bad);
    EXPECT_EQ (f.warnings, juce::StringArray ({ "Tuning: Could not read the tuning file: bad.tun" }));
    EXPECT_EQ (f.processor.getTuningState().getTuningName(), "Fifths");   // the previous tuning stays

    // None of these three is an existing file, so each is dropped silently: the warning count
    // stays at the one from bad.tun.
    f.page.tuningFileChosen (bad.getParentDirectory());   // a folder
    f.page.tuningFileChosen ({});                         // a cancel
    f.page.tuningFileChosen (bad.getSiblingFile ("missing.scl"));
    EXPECT_EQ (f.warnings.size(), 1);
    EXPECT_EQ (f.processor.getTuningState().getTuningName(), "Fifths");
}

TEST (GlobalPageTuning, LoadedSclRetunesAndClears)
{
    constexpr double rate = 48000.0;
    GlobalContentFixture f ("TuningEndToEnd");

    // The scale has a single degree, 3/2, which is also its repeat interval, so each key lies a
    // pure fifth above the one before.
    f.page.tuningFileChosen (writeTuning ("Fifths.scl", "! Fifths.scl\n!\nFifths\n 1\n!\n3/2\n"));
    EXPECT_TRUE (f.warnings.isEmpty());
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "Fifths");
    EXPECT_EQ (f.processor.apvts.state.getProperty ("glbTuningName").toString(), "Fifths");
    EXPECT_TRUE (menuRows (GlobalPage::buildTuningMenu (false, false, false, f.processor.getTuningState().getTuningName()))[1].enabled);

    // The sub oscillator on its own, an octave below the note; note 61 lies a fifth above 60.
    for (auto [id, value] : { std::pair { "subOn", 1.0f }, { "osc1On", 0.0f }, { "osc2On", 0.0f }, { "osc3On", 0.0f }, { "noiseOn", 0.0f } })
        f.processor.apvts.getRawParameterValue (id)->store (value);
    f.processor.prepareToPlay (rate, 512);
    juce::MidiBuffer midi;
    // No note-off follows, so the note sounds for the whole recording.
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 0);
    std::vector<float> left;
    // Half a second is 24000 samples; whole blocks of 512 round that up to 47 blocks, or 24064
    // samples.
    for (int done = 0; done < (int) rate / 2; done += 512)
    {
        juce::AudioBuffer<float> block (2, 512);
        f.processor.processBlock (block, midi);
        // Without this the same note-on would be sent again with every block.
        midi.clear();
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }
    // A pure fifth is 12 * log2(1.5) = 7.01955 semitones, so key 61 sounds at 392.44 Hz and the
    // sub oscillator at half that, 196.22 Hz. In equal temperament the result would be about
    // 138.59 Hz, far outside the tolerance.
    const auto expected = 440.0 * std::exp2 ((60.0 + 12.0 * std::log2 (1.5) - 69.0) / 12.0) / 2.0;
    EXPECT_NEAR (SignalMeasures::zeroCrossingFrequency (left, 4800, rate), expected, 0.1);

    // Result 2 is "Clear Tuning"; the name must go from the processor as well as from the button.
    f.page.applyTuningChoice (2);
    EXPECT_EQ (f.page.tuningButton.getButtonText(), "(none)");
    EXPECT_TRUE (f.processor.getTuningState().getTuningName().isEmpty());
}

} // namespace globalPageTuningTest
