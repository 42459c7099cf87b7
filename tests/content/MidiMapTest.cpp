/*
 * Tests the map from MIDI controllers to parameters, first as plain text and then inside a whole
 * processor. A table entry holds a parameter's index, or -1 for none, so the tests look indices up
 * by id before comparing. Controllers arrive through processBlock as they would from a host, while
 * some tests write entries directly to set up a starting map. The stored form is the glbMidiMap
 * property of the parameter state, which is checked after learning, clearing, importing and
 * removing.
 */
#include "content/MidiMap.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/MidiMapState.h"
#include "support/SettingsAccess.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace midiMapTest
{

namespace
{
    // Position of a parameter in the map state's own list, the number that its controller entries
    // store; -1 for an unknown id.
    int indexOf (const TavrinAudioProcessor& p, const juce::String& id)
    {
        for (int i = 0; i < p.getMidiMapState().getParameters().size(); ++i)
            if (p.getMidiMapState().getParameters()[i]->getParameterID() == id)
                return i;
        return -1;
    }

    // A file name that is free under the test root, deleted again at the end of the scope. With no
    // text the file is not created, which leaves the export to create it.
    struct TempFile
    {
        explicit TempFile (const juce::String& text = {})
        {
            if (text.isNotEmpty())
                file.replaceWithText (text);
        }
        ~TempFile() { file.deleteFile(); }

        juce::File file { TestFolders::root().getNonexistentChildFile ("map", ".xml", false) };
    };

    // Runs one silent block of 64 samples with a controller message on channel 1 at its first
    // sample, so learning and driving happen inside processBlock.
    void sendController (TavrinAudioProcessor& p, int controller, int value)
    {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
        p.processBlock (block, midi);
    }

    // Gives each test a new processor, prepared for the same block size that sendController uses.
    struct MidiMapProcessor : ::testing::Test
    {
        void SetUp() override { p.prepareToPlay (48000.0, 64); }
        TavrinAudioProcessor p;
    };
}

TEST (MidiMapText, LaterItemsWinAndBadItemsAreSkipped)
{
    const juce::StringArray ids { "macro1", "macro2", "fltCutoff" };
    const auto find = [&ids] (const juce::String& id) { return ids.indexOf (id); };

    // Controller 1 appears twice and the later macro2 wins. 200 and -1 are outside 0 to 127,
    // "nothing" is not a known id and "7" has no target, so those items leave no entry.
    const auto table = MidiMap::fromText ("1=macro1;1=macro2;200=macro1;-1=macro1;5=nothing;7;74=fltCutoff", find);
    EXPECT_EQ (table[1], 1);
    EXPECT_EQ (table[5], -1);
    EXPECT_EQ (table[7], -1);
    // Entries are positions in ids, so fltCutoff is 2.
    EXPECT_EQ (table[74], 2);
    EXPECT_EQ (MidiMap::toText (table, ids), "1=macro2;74=fltCutoff");
    EXPECT_EQ (MidiMap::toText (MidiMap::emptyTable(), ids), "");
}

TEST_F (MidiMapProcessor, StateTextIsRestoredByTheGlobalSettings)
{
    auto state = p.apvts.copyState();
    state.setProperty ("glbMidiMap", "1=macro1;1=macro2;200=macro1", nullptr);
    p.applyState (state, false);

    EXPECT_EQ (p.getMidiMapState().getControllerTarget (1), indexOf (p, "macro2"));
    // Just one is left: the second item replaced the first on controller 1, and 200 is out of
    // range.
    EXPECT_EQ (p.getMidiMapState().countMappedControllers(), 1);
    EXPECT_EQ (p.getMidiMapState().getMidiCcForParameter ("macro2"), 1);
    EXPECT_EQ (p.getMidiMapState().getMidiCcForParameter ("macro1"), -1);
}

TEST_F (MidiMapProcessor, LearningMovesAParameterToTheNewController)
{
    const auto cutoff = indexOf (p, "macro3");
    ASSERT_GE (cutoff, 0);
    // Maps controller 7 beforehand, so that learning has an old entry to remove.
    MidiMapStateAccess::entry (p.getMidiMapState(), 7).store (cutoff);

    p.getMidiMapState().setLearnTarget ("macro3");
    EXPECT_EQ (p.getMidiMapState().getLearnTargetId(), "macro3");
    // This one message does three things: it maps controller 11, ends the learning and already
    // sets the parameter, with 127 giving 1.0.
    sendController (p, 11, 127);

    EXPECT_EQ (p.getMidiMapState().getControllerTarget (7), -1);
    EXPECT_EQ (p.getMidiMapState().getControllerTarget (11), cutoff);
    EXPECT_EQ (p.getMidiMapState().getLearnTargetId(), "");
    EXPECT_NEAR (p.getMidiMapState().getParameters()[cutoff]->getValue(), 1.0f, 1.0e-6f);

    // The timer stores the learned map.
    p.timerCallback();
    EXPECT_EQ (p.apvts.state.getProperty ("glbMidiMap").toString(), "11=macro3");

    sendController (p, 11, 0);
    EXPECT_NEAR (p.getMidiMapState().getParameters()[cutoff]->getValue(), 0.0f, 1.0e-6f);
}

// Controllers 120 to 127 are reserved by MIDI for channel mode messages. Number 121 is mapped and
// learning is armed here, so both ways of reacting would show: the target would be cleared or the
// value would leave 0.5.
TEST_F (MidiMapProcessor, ChannelModeMessagesNeitherLearnNorDrive)
{
    const auto macro = indexOf (p, "macro4");
    MidiMapStateAccess::entry (p.getMidiMapState(), 121).store (macro);
    p.getMidiMapState().getParameters()[macro]->setValueNotifyingHost (0.5f);

    p.getMidiMapState().setLearnTarget ("macro4");
    sendController (p, 121, 127);
    EXPECT_EQ (p.getMidiMapState().getLearnTargetId(), "macro4");
    EXPECT_NEAR (p.getMidiMapState().getParameters()[macro]->getValue(), 0.5f, 1.0e-6f);

    // An unknown id ends the learning that was still armed for macro4 instead of leaving it as it
    // was.
    p.getMidiMapState().setLearnTarget ("no such parameter");
    EXPECT_EQ (p.getMidiMapState().getLearnTargetId(), "");
}

TEST_F (MidiMapProcessor, FilesRoundTripAndForeignFilesAreRefused)
{
    MidiMapStateAccess::entry (p.getMidiMapState(), 1).store (indexOf (p, "macro1"));
    MidiMapStateAccess::entry (p.getMidiMapState(), 74).store (indexOf (p, "macro2"));

    TempFile saved;
    ASSERT_EQ (p.getMidiMapState().exportFile (saved.file), "");
    const auto text = saved.file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));

    p.getMidiMapState().clear();
    EXPECT_EQ (p.getMidiMapState().countMappedControllers(), 0);
    // Clearing updates the stored text at once, with no timer call as in the learning test.
    EXPECT_EQ (p.apvts.state.getProperty ("glbMidiMap").toString(), "");

    ASSERT_EQ (p.getMidiMapState().importFile (saved.file), "");
    EXPECT_EQ (p.getMidiMapState().getMidiCcForParameter ("macro1"), 1);
    EXPECT_EQ (p.getMidiMapState().getMidiCcForParameter ("macro2"), 74);
    EXPECT_EQ (p.apvts.state.getProperty ("glbMidiMap").toString(), "1=macro1;74=macro2");

    TempFile foreign ("<OtherMap><Map cc=\"3\" param=\"macro1\"/></OtherMap>");
    // XML with another root element and text that is not XML at all give the same message.
    EXPECT_EQ (p.getMidiMapState().importFile (foreign.file), "Not a Tavrin MIDI map: " + foreign.file.getFileName());
    TempFile garbage ("this is not xml <<<");
    EXPECT_EQ (p.getMidiMapState().importFile (garbage.file), "Not a Tavrin MIDI map: " + garbage.file.getFileName());
    // Still the two imported mappings: a refused file neither clears the map nor adds its
    // controller 3.
    EXPECT_EQ (p.getMidiMapState().countMappedControllers(), 2);

    // Folders cannot be created below /proc, so the write has to fail.
    const auto unwritable = juce::File ("/proc/no/such/folder/map.xml");
    EXPECT_EQ (p.getMidiMapState().exportFile (unwritable), "Could not write " + unwritable.getFullPathName());
}

TEST_F (MidiMapProcessor, ImportIsLenientAboutCaseAndMissingAttributes)
{
    // Element names match in any case. The second item has no cc and the last is out of range, so
    // two remain, both for macro1: controllers 9 and 3.
    TempFile file ("<tavrinmidimap><map cc=\"9\" param=\"macro1\"/><Map param=\"macro2\"/>"
                   "<MAP cc=\"3\" param=\"macro1\"/><Map cc=\"200\" param=\"macro1\"/></tavrinmidimap>");
    ASSERT_EQ (p.getMidiMapState().importFile (file.file), "");

    EXPECT_EQ (p.getMidiMapState().countMappedControllers(), 2);
    // With two controllers on one parameter the lowest is reported, although 9 comes first in the
    // file.
    EXPECT_EQ (p.getMidiMapState().getMidiCcForParameter ("macro1"), 3);
    EXPECT_EQ (p.getMidiMapState().getMidiCcForParameter ("macro2"), -1);

    // Removes only the reported controller 3, so the mapping on 9 comes into view.
    p.getMidiMapState().removeMapping ("macro1");
    EXPECT_EQ (p.getMidiMapState().getMidiCcForParameter ("macro1"), 9);
    EXPECT_EQ (p.apvts.state.getProperty ("glbMidiMap").toString(), "9=macro1");
}

} // namespace midiMapTest
