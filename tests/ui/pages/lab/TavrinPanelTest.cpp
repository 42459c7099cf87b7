/*
 * Exercises the sound cloner's panel, from loading a sound through the search to playing and
 * keeping the result. The fixture replaces the real score with a cheap formula, and the tests move
 * time by hand with pollClone(seconds), which drives the animation, the writing of new bests and
 * the reaction to loads. The search itself runs on worker threads, so tests that need results wait
 * for its count of tried sounds before they poll. Panel and processor share the state tree:
 * switches and found patches are stored there, and comparing its XML shows whether something was
 * written. A last test leaves the formula out and clones a rendered factory sound in real time.
 */
#include "content/ContentFixtures.h"
#include "engine/tables/SampleData.h"
#include "factory/FactoryLibrary.h"
#include "factory/FactorySoundList.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "presets/PresetManager.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "support/TestFolders.h"
#include "support/TestPrompts.h"
#include "ui/pages/lab/TavrinPanel.h"
#include "ui/pages/lab/TavrinPanelPrisms.h"
#include "support/PreviewPlayerAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <tuple>

namespace tavrinPanelTest
{

namespace
{
    // Uses the same "lab" and "TavrinPanel" names as the fixture's content root. SetUp() creates
    // the folder.
    juce::File soundFolder()
    {
        return TestFolders::root().getChildFile ("lab").getChildFile ("TavrinPanel").getChildFile ("Sounds");
    }

    std::vector<float> tone (int n, double hz, double rate, float amplitude = 0.5f)
    {
        return ContentFixtures::sine (n, hz, rate, amplitude);
    }

    /** A short MPEG-1 layer III file of silent mono frames at 44100 Hz, 128 kbit/s. */
    bool writeSilentMp3 (const juce::File& file, int frames = 40)
    {
        juce::MemoryBlock data;
        for (int f = 0; f < frames; ++f)
        {
            const unsigned char header[] = { 0xff, 0xfb, 0x90, 0xc0 };
            data.append (header, 4);
            // A frame at these settings takes 144 * 128000 / 44100 = 417 whole bytes, of which the
            // header has used four. The rest is zero-filled. With 1152 samples to a frame, 40
            // frames make about one second, well above the 1000 samples the format test asks for.
            juce::MemoryBlock rest (417 - 4, true);
            data.append (rest.getData(), rest.getSize());
        }
        return file.replaceWithData (data.getData(), data.getSize());
    }

    // Keeps the note-ons it hears, because the keyboard state can tell that a key is down but not
    // how hard it was struck.
    struct NoteRecorder : juce::MidiKeyboardState::Listener
    {
        void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
        {
            ons.push_back ({ channel, note, velocity });
        }
        // Has to be defined because the listener declares it pure virtual; note-offs are checked
        // through the keyboard state instead.
        void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

        struct On
        {
            int channel, note;
            float velocity;
        };
        std::vector<On> ons;
    };

    class TavrinPanelTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            soundFolder().createDirectory();
            processor = std::make_unique<TavrinAudioProcessor>();
            panel = std::make_unique<TavrinPanel> (*processor);
            panel->setBounds (0, 0, 640, 360);
            // A fixed processor count makes the number of cores in the status text the same on
            // every machine.
            panel->clone.logicalProcessors = 4;
            // A score that follows the first gene alone: 0 gives 0.2 and 1 gives 0.7. It needs no
            // rendering, so many sounds are tried quickly, and it holds no state that the search
            // threads could disturb.
            panel->clone.rawScoreOverride = [] (const CloneGenome& g) { return 0.2f + 0.5f * g[0]; };
        }

        void TearDown() override
        {
            // The panel refers to the processor, so it has to go first.
            panel.reset();
            processor.reset();
        }

        /** After a load: the clone stopped, the sound dropped, the three switches off and
            stored off. */
        void expectClonerReset() const
        {
            EXPECT_FALSE (panel->clone.isRunning());
            EXPECT_FALSE (panel->hasSound());
            EXPECT_EQ (panel->onButton.getButtonText(), "OFF");
            EXPECT_EQ (panel->turboButton.getButtonText(), "ECO");
            EXPECT_EQ (panel->hybridButton.getButtonText(), "SYNTH");
            for (const auto* key : { "tavrinOn", "tavrinTurbo", "tavrinHybrid" })
                EXPECT_FALSE ((bool) processor->apvts.state.getProperty (key, false)) << key << " (off when absent)";
        }

        /** A mono 0.5 s tone at 44100 Hz as a WAV file. */
        juce::File toneFile (const juce::String& name = "tone.wav")
        {
            const auto f = soundFolder().getChildFile (name);
            // EXPECT rather than ASSERT, because the fatal form can be used only in functions that
            // return void.
            EXPECT_TRUE (ContentFixtures::writeWav (f, { tone (22050, 220.0, 44100.0) }, 44100.0));
            return f;
        }

        void waitForTries (int n)
        {
            // Gives up after about 2000 * 2 ms = 4 seconds without reporting it, so a stalled
            // search ends in a failed check in the caller rather than a hang.
            for (int i = 0; i < 2000 && panel->clone.tried.load() < n; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        // copyState() first brings the current parameter values into the tree, so the text covers
        // parameters as well as properties. Two equal texts mean that nothing was written in
        // between.
        juce::String stateXml() { return processor->apvts.copyState().toXmlString(); }

        // Declared before the processor and the panel, so the content root is there before SetUp()
        // builds them and outlives both.
        const ScopedContentRoot root { "lab", "TavrinPanel" };
        std::unique_ptr<TavrinAudioProcessor> processor;
        std::unique_ptr<TavrinPanel> panel;
    };
}

TEST_F (TavrinPanelTest, LoadsEveryListedFormat)
{
    const auto left = tone (8820, 330.0, 44100.0);
    const auto right = tone (8820, 440.0, 44100.0, 0.3f);
    // Each case brings its own writer, so one loop covers all formats. The lambdas refer to the
    // two tones above, which outlive the table.
    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> write;
        int channels;
    };
    const Case cases[] = {
        { "stereo.wav", [&] (const juce::File& f) { return ContentFixtures::writeWav (f, { left, right }, 44100.0); }, 2 },
        { "mono.flac", [&] (const juce::File& f) { return ContentFixtures::writeFlac (f, { left }, 44100.0); }, 1 },
        { "stereo.ogg", [&] (const juce::File& f) {
              juce::OggVorbisAudioFormat ogg;
              return ContentFixtures::write (ogg, f, { left, right }, 44100.0);
          }, 2 },
        { "silent.mp3", [] (const juce::File& f) { return writeSilentMp3 (f); }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = soundFolder().getChildFile (c.name);
        ASSERT_TRUE (c.write (file));
        ASSERT_TRUE (panel->loadSound (file));
        ASSERT_NE (panel->soundBuffer, nullptr);
        EXPECT_EQ (panel->soundBuffer->getNumChannels(), c.channels);
        // Just a lower limit, as the cases differ in length: the tones have 8820 samples, while
        // the MP3 has its own frame count.
        EXPECT_GT (panel->soundBuffer->getNumSamples(), 1000);
        EXPECT_EQ (panel->soundRate, 44100.0);
        EXPECT_EQ (panel->soundName, file.getFileNameWithoutExtension());
        EXPECT_EQ (panel->soundFile, file);
    }

    // Left and right come back as they were in the WAV file.
    ASSERT_TRUE (panel->loadSound (soundFolder().getChildFile ("stereo.wav")));
    // The samples are compared for the WAV file because lossy formats do not give back the exact
    // values. The two channels differ in pitch and level, so swapped channels would be noticed.
    EXPECT_NEAR (panel->soundBuffer->getSample (0, 100), left[100], 1.0e-3f);
    EXPECT_NEAR (panel->soundBuffer->getSample (1, 100), right[100], 1.0e-3f);
}

TEST_F (TavrinPanelTest, LongAndWideSoundsAreCut)
{
    // A low rate keeps a file of 31 seconds small: 248000 samples for each channel, of which 30 *
    // 8000 = 240000 may stay. The limit is thus in seconds and not in samples.
    const auto rate = 8000.0;
    const auto n = (int) (31 * rate);
    const auto file = soundFolder().getChildFile ("long3.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (file, { tone (n, 100.0, rate), tone (n, 200.0, rate), tone (n, 300.0, rate) }, rate));
    ASSERT_TRUE (panel->loadSound (file));
    EXPECT_EQ (panel->soundBuffer->getNumChannels(), 2);
    EXPECT_EQ (panel->soundBuffer->getNumSamples(), (int) (30 * rate));
    // The tone starts at the same phase whatever its length, so 200 samples are enough to compare
    // with the start of the long file.
    const auto first = tone (200, 100.0, rate);
    EXPECT_NEAR (panel->soundBuffer->getSample (0, 150), first[150], 1.0e-3f);
}

TEST_F (TavrinPanelTest, UnreadableFilesAreIgnored)
{
    // Has the right extension but no audio inside, so the content has to be what refuses it.
    const auto text = soundFolder().getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not a sound"));
    EXPECT_FALSE (panel->loadSound (text));
    EXPECT_FALSE (panel->loadSound (soundFolder().getChildFile ("missing.wav")));
    EXPECT_FALSE (panel->loadSound (soundFolder()));
    EXPECT_FALSE (panel->hasSound());
    EXPECT_FALSE (panel->cloneButton.isEnabled());

    ASSERT_TRUE (panel->loadSound (toneFile()));
    // Compared as a pointer: after a failed load the panel must still hold the very same buffer,
    // not a new one with equal content.
    const auto loaded = panel->soundBuffer;
    EXPECT_FALSE (panel->loadSound (text));
    EXPECT_EQ (panel->soundBuffer, loaded);
    EXPECT_EQ (panel->soundName, "tone");

    // The dialog's completion loads only existing files, and only into a living panel.
    TavrinPanel::chooserFinished (panel.get(), soundFolder());
    EXPECT_EQ (panel->soundBuffer, loaded);
    // A null panel stands for one that was closed while the dialog was still open.
    TavrinPanel::chooserFinished (nullptr, toneFile ("other.wav"));
    EXPECT_EQ (panel->soundBuffer, loaded);
    TavrinPanel::chooserFinished (panel.get(), toneFile ("other.wav"));
    EXPECT_EQ (panel->soundName, "other");
}

TEST_F (TavrinPanelTest, LoadWavOpensInTheFolderOfTheLastPickedFile)
{
    TestPrompts prompts;
    std::vector<juce::File> starts;
    juce::File answer = toneFile();
    // Answers at once instead of opening a dialog, and notes the folder each request would have
    // started in.
    prompts.onChooser = [&] (const Prompts::ChooserRequest& r, Prompts::ChooserDone done)
    {
        starts.push_back (r.start);
        done (answer);
    };

    panel->loadButton.onClick();
    // An empty file is what a cancelled dialog gives. The second click must still start in the
    // folder of the first pick, and the tone must stay loaded.
    answer = juce::File();
    panel->loadButton.onClick();

    ASSERT_EQ (starts.size(), 2u);
    EXPECT_NE (starts[0], juce::File()) << "never the process's working folder";
    EXPECT_TRUE (starts[0].isDirectory());
    EXPECT_EQ (starts[1], soundFolder());
    EXPECT_EQ (panel->soundName, "tone");
}

TEST_F (TavrinPanelTest, SparklesAndPrismsAnimateOnTheFirstLoadOnly)
{
    // Without a sound both prisms share one centre; they part once a sound is loaded.
    const auto centre = panel->prismCentre (0);
    EXPECT_EQ (centre, panel->prismCentre (1));
    ASSERT_TRUE (panel->loadSound (toneFile()));
    EXPECT_EQ (panel->sparkles.size(), 70u);
    EXPECT_EQ (panel->appearTime, 0.0);

    // Three steps of 0.1 seconds put the animation under way but not at its end, so a restart by
    // the second load would be visible.
    panel->pollClone (0.1);
    panel->pollClone (0.1);
    panel->pollClone (0.1);
    EXPECT_LT (panel->prismCentre (0).x, centre.x - 10.0f);
    EXPECT_GT (panel->prismCentre (1).x, centre.x + 10.0f);
    const auto sparkles = panel->sparkles.size();
    const auto appear = panel->appearTime;

    ASSERT_TRUE (panel->loadSound (toneFile ("second.wav")));
    EXPECT_EQ (panel->sparkles.size(), sparkles);
    EXPECT_EQ (panel->appearTime, appear);

    // Another three seconds, enough for the sparkles to die out and the prisms to come to rest.
    for (int i = 0; i < 30; ++i)
        panel->pollClone (0.1);
    EXPECT_TRUE (panel->sparkles.empty());
    // At rest each prism stands 0.26 of the stage width from the middle, so a stage 600 wide would
    // put them 2 * 0.26 * 600 = 312 pixels apart.
    EXPECT_NEAR (panel->prismCentre (1).x - panel->prismCentre (0).x, 2.0f * 0.26f * panel->stageArea().getWidth(), 0.5f);

    panel->clearSound();
    // -1 marks that no appearance is under way. Clearing brings it back, which is why the next
    // load animates like a first one.
    EXPECT_EQ (panel->appearTime, -1.0);
    EXPECT_EQ (panel->prismCentre (0), centre);
    ASSERT_TRUE (panel->loadSound (toneFile()));
    EXPECT_EQ (panel->sparkles.size(), 70u);
}

TEST_F (TavrinPanelTest, DragsInterestOnlyWhileOnForSoundFiles)
{
    EXPECT_FALSE (panel->isInterestedInFileDrag ({ "/x/a.wav" }));
    panel->onButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (panel->onButton.getButtonText(), "ON");
    // The mixed case of "a.AIF" shows that the extension is compared without regard to case.
    for (const auto* name : { "a.wav", "a.AIF", "a.aiff", "a.flac", "a.mp3", "a.ogg" })
        EXPECT_TRUE (panel->isInterestedInFileDrag ({ juce::String ("/x/") + name })) << name;
    EXPECT_FALSE (panel->isInterestedInFileDrag ({ "/x/a.txt" }));
    // The second name is "wav" without a dot, so it has no extension and does not count as a sound
    // file.
    EXPECT_FALSE (panel->isInterestedInFileDrag ({ "/x/a.sfz", "/x/wav" }));
    // One usable file among those dragged is enough.
    EXPECT_TRUE (panel->isInterestedInFileDrag ({ "/x/a.txt", "/x/b.ogg" }));

    panel->fileDragEnter ({}, 0, 0);
    EXPECT_TRUE (panel->dropHover);
    const auto text = soundFolder().getChildFile ("bad.wav");
    ASSERT_TRUE (text.replaceWithText ("x"));
    // The unreadable file comes first: a drop must get past it and load the next one. Loading by
    // drop does not start a search.
    panel->filesDropped ({ text.getFullPathName(), toneFile().getFullPathName() }, 0, 0);
    EXPECT_FALSE (panel->dropHover);
    EXPECT_EQ (panel->soundName, "tone");
    EXPECT_FALSE (panel->clone.isRunning());
}

TEST_F (TavrinPanelTest, ButtonsFollowTheStateTable)
{
    // Checks the three buttons and the start of the status text together. An empty status leaves
    // the text unchecked, for the places where it holds a changing count.
    auto expectState = [&] (bool clone, bool stop, bool clear, const juce::String& status) {
        EXPECT_EQ (panel->cloneButton.isEnabled(), clone);
        EXPECT_EQ (panel->stopButton.isEnabled(), stop);
        EXPECT_EQ (panel->clearButton.isVisible(), clear);
        if (status.isNotEmpty())
        {
            EXPECT_TRUE (panel->statusText().startsWith (status)) << panel->statusText();
        }
    };

    expectState (false, false, false, "press CLONE");
    // Without a sound there is nothing to search for, so the start is refused. The same call is
    // refused further down while a search is running.
    EXPECT_FALSE (panel->startClone());

    ASSERT_TRUE (panel->loadSound (toneFile()));
    expectState (true, false, true, "press CLONE");

    panel->onButton.setToggleState (true, juce::sendNotificationSync);
    panel->turboButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (panel->startClone());
    EXPECT_TRUE (panel->cloneStarted);
    EXPECT_TRUE (panel->clone.isRunning());
    EXPECT_FALSE (panel->startClone());
    // The search runs on other threads, so some tries are awaited before the running state is
    // examined.
    waitForTries (5);
    expectState (false, true, true, "searching  -  ");
    // TURBO uses 2 cores here because SetUp() fixed the processor count at 4. Without that the
    // text would depend on the machine.
    EXPECT_TRUE (panel->statusText().endsWith (" sounds tried  -  2 cores  -  click to hear it")) << panel->statusText();
    panel->pollClone (0.05);
    EXPECT_GT (panel->stopButton.pulse, 0.0f);

    panel->stopClone();
    EXPECT_FALSE (panel->clone.isRunning());
    EXPECT_EQ (panel->stopButton.pulse, 0.0f);
    // The count is read after the stop, when no worker can raise it any more, so text and counter
    // must agree exactly.
    EXPECT_EQ (panel->statusText(), "click to play  (" + juce::String (panel->clone.tried.load()) + " sounds tried)");
    expectState (true, false, true, {});
    EXPECT_GT (panel->rawScore, 0.0f);

    // ECO: one core.
    panel->turboButton.setToggleState (false, juce::sendNotificationSync);
    ASSERT_TRUE (panel->startClone());
    EXPECT_TRUE (panel->statusText().endsWith (" sounds tried  -  1 core  -  click to hear it")) << panel->statusText();

    // A new sound stops the search without applying it.
    ASSERT_TRUE (panel->loadSound (toneFile ("next.wav")));
    EXPECT_FALSE (panel->clone.isRunning());
    expectState (true, false, true, "press CLONE");

    panel->clearSound();
    expectState (false, false, false, {});
    EXPECT_FALSE (panel->hasSound());
    EXPECT_EQ (panel->shownScore, 0.0f);
}

TEST_F (TavrinPanelTest, TogglesPersistAndAPresetLoadClearsTheCloner)
{
    for (auto* b : { &panel->onButton, &panel->turboButton, &panel->hybridButton })
        b->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (panel->turboButton.getButtonText(), "TURBO");
    EXPECT_EQ (panel->hybridButton.getButtonText(), "HYBRID");
    for (const auto* key : { "tavrinOn", "tavrinTurbo", "tavrinHybrid" })
        EXPECT_TRUE ((bool) processor->apvts.state.getProperty (key)) << key;

    // A second panel reads them back.
    {
        // Built on the same processor, so its switches can only come from the stored properties.
        // The braces end it before the first panel goes on.
        TavrinPanel other (*processor);
        EXPECT_TRUE (other.onButton.getToggleState());
        EXPECT_EQ (other.turboButton.getButtonText(), "TURBO");
    }

    ASSERT_TRUE (panel->loadSound (toneFile()));
    ASSERT_TRUE (panel->startClone());
    PresetManager::of (*processor).initSound (true);
    // The panel learns of the load when it is polled, not from a call made by the preset manager,
    // so the search started above is still running until this step.
    panel->pollClone (0.02);

    expectClonerReset();
}

TEST_F (TavrinPanelTest, AHostStateRestoreClearsTheSoundButKeepsTheRestoredSwitches)
{
    // The song the host restores has ON and HYBRID on, TURBO off.
    panel->onButton.setToggleState (true, juce::sendNotificationSync);
    panel->hybridButton.setToggleState (true, juce::sendNotificationSync);
    // Taken while ON and HYBRID are stored as on. The lines below turn all three switches the
    // other way round, so each restored value differs from the live one.
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    panel->onButton.setToggleState (false, juce::sendNotificationSync);
    panel->turboButton.setToggleState (true, juce::sendNotificationSync);
    panel->hybridButton.setToggleState (false, juce::sendNotificationSync);
    ASSERT_TRUE (panel->loadSound (toneFile()));
    ASSERT_TRUE (panel->startClone());

    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Captured after the restore and before the poll. The search is still running then, and
    // stopping it must not write its best sound over what the host has just brought back.
    const auto restored = stateXml();
    panel->pollClone (0.02);

    EXPECT_FALSE (panel->clone.isRunning());
    EXPECT_FALSE (panel->hasSound());
    EXPECT_EQ (panel->onButton.getButtonText(), "ON");
    EXPECT_EQ (panel->turboButton.getButtonText(), "ECO");
    EXPECT_EQ (panel->hybridButton.getButtonText(), "HYBRID");
    EXPECT_TRUE (panel->onButton.getToggleState() && panel->hybridButton.getToggleState());
    EXPECT_FALSE (panel->turboButton.getToggleState());
    EXPECT_EQ (stateXml(), restored) << "the panel writes nothing over the restored state";

    // A preset load afterwards still turns the cloner off.
    PresetManager::of (*processor).initSound (true);
    // The same poll treats the two kinds of load differently: a restore keeps the switches it
    // brought, a preset load turns them off.
    panel->pollClone (0.02);
    EXPECT_FALSE (panel->onButton.getToggleState() || panel->turboButton.getToggleState() || panel->hybridButton.getToggleState());
}

TEST_F (TavrinPanelTest, NewBestsReachTheSoundOnlyWhileOnButStopAlwaysWritesIt)
{
    panel->onButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (panel->loadSound (toneFile()));
    ASSERT_TRUE (panel->startClone());
    // Some tries must be done first, or there might be no best sound to write.
    waitForTries (20);

    // ON: after half a second of clock the best is written.
    const auto started = stateXml();
    panel->pollClone (0.1);
    // Only 0.1 seconds have passed, so the half second is not up. Six more steps bring the clock
    // to 0.7 and past the limit.
    EXPECT_EQ (stateXml(), started);
    for (int i = 0; i < 6; ++i)
        panel->pollClone (0.1);
    EXPECT_NE (stateXml(), started);

    // OFF: the clock stands still and nothing is written.
    panel->onButton.setToggleState (false, juce::sendNotificationSync);
    // Taken after switching OFF, as the switch itself is stored in the state and would otherwise
    // count as a change.
    const auto before = stateXml();
    const auto triedBefore = panel->clone.tried.load();
    // The search goes on while the panel is OFF. Fifty more tries give it the chance to find new
    // bests, which must then stay unwritten.
    waitForTries (triedBefore + 50);
    for (int i = 0; i < 10; ++i)
        panel->pollClone (0.1);
    EXPECT_EQ (stateXml(), before);

    // STOP writes the closest sound found.
    panel->clone.offerBest ([] { CloneGenome g; g.genes.fill (0.9f); return g; }(), 0.99f, 10.0f);
    panel->stopClone();
    EXPECT_NE (stateXml(), before);
    EXPECT_FLOAT_EQ (panel->rawScore, 0.99f);
    const auto afterStop = stateXml();
    // Writing the same genome a second time must change nothing, which shows that the stop wrote
    // exactly this one.
    TavrinClone::writeGenome (*processor, panel->clone.bestGenome, panel->target, false);
    EXPECT_EQ (stateXml(), afterStop);
}

TEST_F (TavrinPanelTest, PrismsPlayTheSoundAndTheClone)
{
    NoteRecorder notes;
    processor->getKeyboardState().addListener (&notes);

    ASSERT_TRUE (panel->loadSound (toneFile()));
    // Three seconds bring the prisms to rest. Their centres are read afterwards, as clicks at
    // earlier positions could miss.
    for (int i = 0; i < 30; ++i)
        panel->pollClone (0.1);
    const auto original = panel->prismCentre (0);
    const auto clonePrism = panel->prismCentre (1);

    // OFF: clicks do nothing.
    panel->mouseDown (GuiTest::mouse (*panel, original, original));
    EXPECT_EQ (PreviewPlayerAccess::pending (processor->getPreviewPlayer()), nullptr);

    panel->onButton.setToggleState (true, juce::sendNotificationSync);
    panel->mouseDown (GuiTest::mouse (*panel, original, original));
    // The same pointer as the panel's buffer: the sound handed over for playing is the loaded one.
    EXPECT_EQ (PreviewPlayerAccess::pending (processor->getPreviewPlayer()), panel->soundBuffer);
    EXPECT_FALSE (PreviewPlayerAccess::stopRequested (processor->getPreviewPlayer()));
    panel->mouseUp (GuiTest::mouse (*panel, original, original));

    // No audio callback runs here to set the flag, so it is set by hand to act as a player in the
    // middle of a sound. A click then asks it to stop.
    PreviewPlayerAccess::playing (processor->getPreviewPlayer()).store (true);
    panel->mouseDown (GuiTest::mouse (*panel, original, original));
    EXPECT_TRUE (PreviewPlayerAccess::stopRequested (processor->getPreviewPlayer()));
    PreviewPlayerAccess::playing (processor->getPreviewPlayer()).store (false);

    panel->mouseDown (GuiTest::mouse (*panel, clonePrism, clonePrism));
    // Before a search there is no analysed pitch, so the prism plays note 60 on channel 1 while
    // the button is held.
    EXPECT_TRUE (processor->getKeyboardState().isNoteOn (1, 60));
    EXPECT_TRUE (panel->clonePlaying);
    ASSERT_EQ (notes.ons.size(), 1u);
    EXPECT_EQ (notes.ons[0].channel, 1);
    EXPECT_FLOAT_EQ (notes.ons[0].velocity, 0.8f);
    panel->mouseUp (GuiTest::mouse (*panel, clonePrism, clonePrism));
    EXPECT_FALSE (processor->getKeyboardState().isNoteOn (1, 60));
    EXPECT_EQ (panel->heldNote, -1);

    // After a search the analysed note plays (the 220 Hz tone is A3, note 57).
    ASSERT_TRUE (panel->startClone());
    // Stopping straight after the start is enough, because the note comes from the analysis of the
    // target and not from the search.
    panel->stopClone();
    panel->mouseDown (GuiTest::mouse (*panel, clonePrism, clonePrism));
    EXPECT_EQ (panel->heldNote, panel->target.note);
    // By the usual tuning 69 + 12 * log2 (220 / 440) = 69 - 12 = 57.
    EXPECT_EQ (panel->target.note, 57);
    EXPECT_TRUE (processor->getKeyboardState().isNoteOn (1, 57));
    panel->mouseUp (GuiTest::mouse (*panel, clonePrism, clonePrism));

    // A click away from both prisms plays nothing.
    panel->mouseDown (GuiTest::mouse (*panel, { 20.0f, 300.0f }, { 20.0f, 300.0f }));
    EXPECT_EQ (panel->heldNote, -1);

    // The recorder is a local and ends before the processor, which must not be left with a pointer
    // to it.
    processor->getKeyboardState().removeListener (&notes);
}

TEST (TavrinPanelPrisms, CloneStylesFollowTheScore)
{
    struct Case
    {
        float score;
        std::vector<int> subdivisions;
    };
    // The mesh gets finer with the score, from 2 to 6 subdivisions, and ends as a single style
    // with 1. At 0.95 two styles are drawn over each other, the old one fading into the last.
    const Case cases[] = { { 0.0f, { 2 } }, { 0.5f, { 4 } }, { 0.9f, { 6 } }, { 0.95f, { 6, 1 } }, { 1.0f, { 1 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.score);
        const auto styles = clonePrismStyles (c.score, 0.35f, 2.0f, 0.5f);
        ASSERT_EQ (styles.size(), c.subdivisions.size());
        float alpha = 0.0f;
        for (size_t i = 0; i < styles.size(); ++i)
        {
            EXPECT_EQ (styles[i].subdivisions, c.subdivisions[i]);
            EXPECT_EQ (styles[i].pulse, 0.5f);
            alpha += styles[i].alpha;
        }
        // The styles share the requested opacity, so the blend at 0.95 is no stronger than a
        // single style.
        EXPECT_NEAR (alpha, 0.35f, 1.0e-6f);
    }
    EXPECT_EQ (clonePrismStyles (0.0f, 1.0f, 0.0f, 0.0f)[0].colourA, juce::Colour (0xffff9fd8));
    EXPECT_EQ (clonePrismStyles (1.0f, 1.0f, 0.0f, 0.0f)[0].colourA, juce::Colour (0xff3de8e0));
}

/** Writes the panel's looks as PNGs at 100 % and 150 %, beside the test files or into the
    folder TAVRIN_LOOKS_DIR names. */
TEST_F (TavrinPanelTest, PaintsItsViews)
{
    const auto looks = juce::SystemStats::getEnvironmentVariable ("TAVRIN_LOOKS_DIR", {});
    const auto out = looks.isNotEmpty() ? juce::File (looks) : TestFolders::root().getChildFile ("lab").getChildFile ("TavrinPanelLooks");
    out.createDirectory();
    // Draws each look twice through a scaling transform, so 150 % gives a picture of 960 by 540
    // with the same layout. The image returned is painted separately at normal size, which lets
    // the checks use panel coordinates directly.
    auto save = [&] (const juce::String& name) {
        for (const auto scale : { 1.0f, 1.5f })
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (640 * scale), juce::roundToInt (360 * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            panel->paintEntireComponent (g, true);
            GuiTest::savePng (image, out.getChildFile (name + "-" + juce::String (juce::roundToInt (scale * 100)) + ".png"));
        }
        return GuiTest::paintToImage (*panel);
    };

    const auto off = save ("off-empty");
    panel->onButton.setToggleState (true, juce::sendNotificationSync);
    // A fixed clock gives the animated stage the same moment in every run.
    panel->clock = 1.2;
    const auto empty = save ("on-empty");
    // An empty, switched-on stage shows the single prism in its middle.
    const auto c = panel->prismCentre (0).toInt();
    EXPECT_NE (empty.getPixelAt (c.x, c.y), off.getPixelAt (c.x, c.y));

    ASSERT_TRUE (panel->loadSound (toneFile ("Bell.wav")));
    for (int i = 0; i < 30; ++i)
        panel->pollClone (0.1);
    panel->sparkles.clear();
    save ("sound");
    // Set directly, without another poll, so the pictures show exact scores whatever the clone has
    // found.
    panel->shownScore = 0.5f;
    save ("score50");
    panel->shownScore = 1.0f;
    const auto whole = save ("score100");
    // The right-hand prism, which stands for the clone. At full score its centre must be clearly
    // lit and not dark background.
    const auto k = panel->prismCentre (1).toInt();
    EXPECT_GT (whole.getPixelAt (k.x, k.y).getBrightness(), 0.2f);
}

namespace
{
    /** Ends the test program with a message when a test is still running after its time. */
    class Watchdog
    {
    public:
        // Members are built in the order they are declared, and the thread comes last. The mutex,
        // the condition and the flag therefore exist before the thread touches them. Moving the
        // thread up would break that.
        Watchdog (int seconds, const char* what)
            : thread ([this, seconds, what] {
                  std::unique_lock lock (mutex);
                  // The predicate guards against waking without cause and also covers a test that
                  // finishes before the wait begins.
                  if (! done.wait_for (lock, std::chrono::seconds (seconds), [this] { return finished; }))
                  {
                      std::fprintf (stderr, "%s: still running after %d s\n", what, seconds);
                      // A stuck test cannot be ended from another thread, so the whole program is
                      // stopped after the message names the culprit.
                      std::abort();
                  }
              })
        {
        }

        ~Watchdog()
        {
            {
                // The flag changes under the lock, so the waiting thread cannot miss it between
                // its check and its sleep.
                const std::lock_guard lock (mutex);
                finished = true;
            }
            done.notify_all();
            // Destroying a thread that was not joined would end the program, and the thread uses
            // members of this object up to its last step.
            thread.join();
        }

    private:
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::thread thread;
    };
}

/** A factory bell rendered to a WAV, cloned in ECO for ten seconds on the live processor and
    stopped: the live patch is what the slow genome write gives on a fresh processor. */
TEST (TavrinPanelEndToEnd, ClonesARenderedFactoryBell)
{
    // Declared first and so destroyed last: the time limit also covers the closing of the panel
    // and both processors. It leaves ample room beyond the ten seconds of searching.
    const Watchdog watchdog (120, "TavrinPanelEndToEnd.ClonesARenderedFactoryBell");
    const ScopedContentRoot root ("lab", "TavrinPanelEndToEnd");
    const auto folder = TestFolders::root().getChildFile ("lab").getChildFile ("TavrinPanelEndToEnd").getChildFile ("Work");
    ASSERT_TRUE (folder.createDirectory());

    const auto sounds = library();
    // The factory list is searched by name, and the next check stops the test if the name is not
    // found, before the iterator is used.
    const auto bell = std::find_if (sounds.begin(), sounds.end(), [] (const Def& d) { return juce::String (d.name) == "PL - Bell"; });
    ASSERT_NE (bell, sounds.end());
    ASSERT_TRUE (FactoryLibrary::writeSounds (folder, { *bell }, {}));

    TavrinAudioProcessor processor;
    ASSERT_TRUE (PresetManager::of (processor).loadPreset (folder.getChildFile ("Pluck").getChildFile ("PL - Bell.tavrin")));
    const auto audio = processor.renderSoundOffline (44100.0);
    ASSERT_EQ (audio.getNumChannels(), 2);
    // More than one second of audio, so there is a real sound to clone.
    ASSERT_GT (audio.getNumSamples(), 44100);
    std::vector<std::vector<float>> channels;
    for (int ch = 0; ch < 2; ++ch)
        channels.emplace_back (audio.getReadPointer (ch), audio.getReadPointer (ch) + audio.getNumSamples());
    const auto wav = folder.getChildFile ("PL - Bell.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, channels, 44100.0, 24));

    TavrinPanel panel (processor);
    panel.setBounds (0, 0, 640, 360);
    // Needed for the live writes: while the panel is OFF, new bests stay out of the processor
    // until the stop.
    panel.onButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_FALSE (panel.turboButton.getToggleState());
    ASSERT_TRUE (panel.loadSound (wav));
    ASSERT_TRUE (panel.startClone());
    // ECO means a single worker, which the status text of the other tests reports as "1 core".
    ASSERT_EQ (panel.clone.workers.size(), 1u);

    // Ten seconds of the message loop with the panel's frame step, so new bests reach the
    // live processor as they would in the editor.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto last = start;
    while (juce::Time::getMillisecondCounterHiRes() - start < 10000.0)
    {
        // Runs the message loop for about 20 ms, then passes the time that really went by,
        // converted from milliseconds to seconds, so the panel's clock keeps pace even if a round
        // takes longer.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        const auto now = juce::Time::getMillisecondCounterHiRes();
        panel.pollClone ((now - last) / 1000.0);
        last = now;
    }
    // The search does not end by itself; it must still be going when it is stopped.
    ASSERT_TRUE (panel.clone.isRunning());
    panel.stopClone();
    ASSERT_FALSE (panel.clone.isRunning());

    const auto tried = panel.clone.tried.load();
    const auto bestRaw = panel.clone.bestRaw.load();
    std::printf ("[ clone    ] PL - Bell, ECO, 10 s: %d sounds tried, bestRaw %.4f, bestScore %.4f\n", tried, bestRaw,
                 panel.clone.bestScore.load());
    // Low demands on purpose: how many sounds are tried and how close they get depends on the
    // speed of the machine. The exact checks follow below.
    EXPECT_GT (tried, 0);
    EXPECT_GT (bestRaw, 0.0f);
    EXPECT_EQ (panel.rawScore, bestRaw);
    EXPECT_TRUE (panel.statusText().startsWith ("click to play  (")) << panel.statusText();

    TavrinAudioProcessor fresh;
    // The second processor never saw the factory preset or any earlier best. It gets the same
    // preparation and a single write, so something left over on the live one would show up as a
    // difference.
    TavrinClone::prepareProcessor (fresh, panel.target, panel.clone.tableFrames, panel.clone.tableName);
    TavrinClone::writeGenome (fresh, panel.clone.bestGenome, panel.target, false);

    int compared = 0;
    for (auto* live : processor.getParameters())
    {
        // The cast gives access to the ID, which finds the partner on the other processor without
        // relying on the order of the parameters.
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (live);
        ASSERT_NE (ranged, nullptr);
        const auto* other = fresh.apvts.getParameter (ranged->getParameterID());
        ASSERT_NE (other, nullptr) << ranged->getParameterID();
        EXPECT_NEAR (live->getValue(), other->getValue(), 2.0e-6f) << ranged->getParameterID();
        ++compared;
    }
    // Without this count an empty parameter list would pass the loop unnoticed.
    EXPECT_GT (compared, 100);

    // The same slots, in any order; an amount is rewritten only when it moves by 1e-4 or more.
    auto slots = [] (const TavrinAudioProcessor& p) {
        std::vector<std::tuple<int, int, bool, float>> list;
        for (const auto& s : p.modMatrix().slots())
            list.emplace_back (s.source, s.dest, s.bipolar, s.amount);
        // Tuples sort by source, then destination, polarity and amount, so equal slots line up at
        // the same index on both sides.
        std::sort (list.begin(), list.end());
        return list;
    };
    const auto liveSlots = slots (processor), freshSlots = slots (fresh);
    ASSERT_EQ (liveSlots.size(), freshSlots.size());
    for (size_t i = 0; i < liveSlots.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (std::get<0> (liveSlots[i]), std::get<0> (freshSlots[i]));
        EXPECT_EQ (std::get<1> (liveSlots[i]), std::get<1> (freshSlots[i]));
        EXPECT_EQ (std::get<2> (liveSlots[i]), std::get<2> (freshSlots[i]));
        // The tolerance matches the rewrite threshold named above: a live amount may lag behind by
        // just under 1e-4.
        EXPECT_NEAR (std::get<3> (liveSlots[i]), std::get<3> (freshSlots[i]), 1.0e-4f);
    }
}

} // namespace tavrinPanelTest
