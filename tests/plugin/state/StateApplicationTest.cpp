/*
 * Drives a whole TavrinAudioProcessor through the ways state can enter it: a binary chunk, a
 * ValueTree given to applyState, and properties written straight into apvts.state. Such direct
 * writes take effect once applyGlobalSettings or restoreDrawnFilters reads them. The tests first
 * move a processor away from the values they expect, then check what a load replaced, what it kept
 * and whether the engine settings, controller map and clip bank followed the tree. GlobalPrefs
 * outlives each processor, so the tests that change it hold a ScopedPrefs.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/CurveState.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/MidiMapState.h"
#include "support/ProcessorInternals.h"
#include "plugin/state/StateParams.h"
#include "platform/GlobalPrefs.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

namespace stateApplicationTest
{

namespace
{
    // Lays a chunk out by hand: four magic bytes, a little-endian int length, the UTF-8 text and a
    // closing zero that the length does not count. For the 26-byte text used as "good" below that
    // makes 35 bytes. A given lengthField changes only the number in the header; the text is still
    // written whole.
    juce::MemoryBlock chunkOf (const juce::String& xml, std::optional<int> lengthField = {}, const char* magic = "VC2!")
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.write (magic, 4);
        out.writeInt (lengthField.value_or ((int) xml.getNumBytesAsUTF8()));
        out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        out.writeByte (0);
        // The stream lets the block grow beyond what was written; flushing trims it to the real
        // size before it is returned, while the stream still exists.
        out.flush();
        return block;
    }

    // Parameters hold a normalised 0 to 1 value; this reads it in the parameter's own units. The
    // id must exist, as the pointer is used unchecked.
    float plain (TavrinAudioProcessor& p, const char* id)
    {
        auto* parameter = p.apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void setPlain (TavrinAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Restores the preference switches a test changed. */
    struct ScopedPrefs
    {
        // The old values are captured in the initialiser, before the body overwrites them. Declare
        // the guard ahead of a processor, so that the processor is built under the new preferences
        // and destroyed before the old ones return.
        explicit ScopedPrefs (GlobalPrefs::Values v) : saved (GlobalPrefs::get()) { GlobalPrefs::set (v); }
        ~ScopedPrefs() { GlobalPrefs::set (saved); }
        GlobalPrefs::Values saved;
    };
}

TEST (StateChunk, RejectsBadChunksAndKeepsThePatch)
{
    TavrinAudioProcessor p;
    p.apvts.state.setProperty ("presetName", "Kept", nullptr);
    const juce::String good ("<PARAMS presetName=\"New\"/>");

    // The flag applied says whether presetName must turn into "New" or stay "Kept".
    struct Case { const char* name; juce::MemoryBlock chunk; bool applied; };
    Case cases[] = {
        { "eight bytes", chunkOf ({}, 0), false },
        { "other magic", chunkOf (good, {}, "VC3!"), false },
        { "negative length", chunkOf (good, -5), false },
        { "foreign root", chunkOf ("<SOMETHING presetName=\"New\"/>"), false },
        { "not XML", chunkOf ("<<<"), false },
        { "root in other case", chunkOf ("<params presetName=\"New\"/>"), true },
        { "length past the data", chunkOf (good, 100000), true },
    };
    // The helper's empty chunk is nine bytes with its closing zero; cutting it to eight leaves a
    // bare header.
    cases[0].chunk.setSize (8);

    for (auto& c : cases)
    {
        // Reset for each case, since an accepted chunk leaves "New" behind. Without this the last
        // case would pass even if its chunk were refused, because the case before it is accepted.
        p.apvts.state.setProperty ("presetName", "Kept", nullptr);
        p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        EXPECT_EQ (p.apvts.state.getProperty ("presetName").toString(), c.applied ? "New" : "Kept") << c.name;
    }
}

TEST (StateChunk, RoundTripKeepsEveryPropertyAndChild)
{
    TavrinAudioProcessor a;
    a.apvts.state.setProperty ("uiPage", 3, nullptr);
    a.apvts.state.setProperty ("presetAuthor", "Someone", nullptr);
    a.apvts.state.setProperty ("glbMidiMap", "74=fltCutoff", nullptr);
    juce::ValueTree mods ("MODS");
    // A child that is not a parameter, to show that whole subtrees are saved beside the
    // properties.
    mods.setProperty ("v", 4, nullptr);
    a.apvts.state.appendChild (mods, nullptr);
    setPlain (a, "osc1Level", 0.3f);

    juce::MemoryBlock chunk;
    a.getStateInformation (chunk);
    ASSERT_EQ (juce::String (static_cast<const char*> (chunk.getData()), 4), "VC2!");

    // A second, fresh processor, so that the values found in it can only have come from the chunk.
    TavrinAudioProcessor b;
    b.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ ((int) b.apvts.state.getProperty ("uiPage"), 3);
    EXPECT_EQ (b.apvts.state.getProperty ("presetAuthor").toString(), "Someone");
    EXPECT_TRUE (b.apvts.state.getChildWithName ("MODS").isValid());
    EXPECT_NEAR (plain (b, "osc1Level"), 0.3f, 1e-6f);
    // Goes beyond the stored text: the map must also have been parsed, so controller 74 has a
    // parameter index as its target.
    EXPECT_GE (b.getMidiMapState().getControllerTarget (74), 0);

    juce::MemoryBlock again;
    b.getStateInformation (again);
    // Comparing the bytes also catches a restore that adds, drops or reorders something the checks
    // above do not name.
    EXPECT_EQ (again, chunk) << "a restored patch saves the same chunk";
}

TEST (StateApplication, PresetLoadsKeepEditorAndGlobalSettings)
{
    for (const auto keepGlobals : { true, false })
    {
        TavrinAudioProcessor p;
        p.apvts.state.setProperty ("uiPage", 1, nullptr);
        p.apvts.state.setProperty ("glbMidiMap", "1=macro1", nullptr);

        juce::ValueTree preset ("PARAMS");
        preset.setProperty ("uiPage", 5, nullptr);
        preset.setProperty ("glbMidiMap", "74=fltCutoff", nullptr);
        // The current state has no such property. Keeping the editor settings therefore means
        // dropping the incoming one, not merging it in.
        preset.setProperty ("uiOnlyInPreset", 1, nullptr);
        p.applyState (preset, keepGlobals);

        const auto& s = p.apvts.state;
        EXPECT_EQ ((int) s.getProperty ("uiPage"), keepGlobals ? 1 : 5);
        EXPECT_EQ (s.getProperty ("glbMidiMap").toString(), keepGlobals ? "1=macro1" : "74=fltCutoff");
        EXPECT_EQ (s.hasProperty ("uiOnlyInPreset"), ! keepGlobals);
        // The live map must agree with the text that won: controller 1 is mapped when the current
        // settings are kept, controller 74 when the incoming ones are taken.
        EXPECT_EQ (p.getMidiMapState().getControllerTarget (1) >= 0, keepGlobals);
        EXPECT_EQ (p.getMidiMapState().getControllerTarget (74) >= 0, ! keepGlobals);
    }
}

TEST (StateApplication, LockedQualityAndTuningSurviveAPreset)
{
    GlobalPrefs::Values prefs;
    prefs.prefLockQuality = true;
    const ScopedPrefs scoped (prefs);

    TavrinAudioProcessor p;
    p.apvts.state.setProperty ("engQuality", 2, nullptr);

    juce::ValueTree preset ("PARAMS");
    preset.setProperty ("engQuality", 0, nullptr);
    preset.setProperty ("engClassic", true, nullptr);  // absent in the current state: the preset's stays
    preset.setProperty ("engA4", 432.0, nullptr);      // tuning is not locked
    p.applyState (preset, true);

    // Read through the engine settings rather than the tree, so the test also fails if the tree is
    // right but the settings were not refreshed from it.
    EXPECT_EQ (p.getEngineSettings().getQuality(), 2);
    EXPECT_TRUE (p.getEngineSettings().isClassicMode());
    EXPECT_DOUBLE_EQ (p.getEngineSettings().getA4(), 432.0);
}

TEST (StateApplication, ParametersAbsentFromTheStateReturnToDefaults)
{
    TavrinAudioProcessor p;
    auto* level = p.apvts.getParameter ("osc1Level");
    // Both parameters are moved off the values expected later; otherwise a load that ignored
    // missing entries would go unnoticed.
    setPlain (p, "osc1Level", 0.1f);
    setPlain (p, "fltOn", 0.0f);

    juce::ValueTree old ("PARAMS");  // written before the global filter switch existed
    p.applyState (old, false);
    EXPECT_FLOAT_EQ (level->getValue(), level->getDefaultValue());
    EXPECT_FLOAT_EQ (plain (p, "fltOn"), 1.0f);

    // The counterpart: an explicit 0 in the state must win over the fallback to 1 for a missing
    // entry.
    juce::ValueTree off ("PARAMS");
    setStateParamValue (off, "fltOn", 0.0);
    p.applyState (off, false);
    EXPECT_FLOAT_EQ (plain (p, "fltOn"), 0.0f);
}

TEST (StateApplication, LockedClipsAndSwitchSurviveAPreset)
{
    TavrinAudioProcessor p;
    // The lock covers two things stored in different ways: the CLIPADV child of the tree and the
    // clipOn parameter. Both get a differing value in the preset, so each can show whether it was
    // kept.
    clipsOf (p).clipLocked = true;
    juce::ValueTree clips ("CLIPADV");
    clips.setProperty ("marker", "current", nullptr);
    p.apvts.state.appendChild (clips, nullptr);
    setPlain (p, "clipOn", 1.0f);

    juce::ValueTree preset ("PARAMS");
    juce::ValueTree presetClips ("CLIPADV");
    presetClips.setProperty ("marker", "preset", nullptr);
    preset.appendChild (presetClips, nullptr);
    setStateParamValue (preset, "clipOn", 0.0);
    p.applyState (preset, true);

    EXPECT_EQ (p.apvts.state.getChildWithName ("CLIPADV").getProperty ("marker").toString(), "current");
    EXPECT_FLOAT_EQ (plain (p, "clipOn"), 1.0f);
}

TEST (StateApplication, OldLfoRatesAreMigratedOnLoad)
{
    TavrinAudioProcessor p;
    juce::ValueTree old ("PARAMS");
    // No lfoRateV2 property is set, which marks the tree as old. Division 9 is a triplet, so after
    // the load the flag must have reached the live lfo3Trip parameter, not just the tree.
    setStateParamValue (old, "lfo3Div", 9.0);
    p.applyState (old, false);

    EXPECT_TRUE ((bool) p.apvts.state.getProperty ("lfoRateV2"));
    EXPECT_FLOAT_EQ (plain (p, "lfo3Trip"), 1.0f);
}

TEST (GlobalSettings, ControllerMapAndRangesAreReadAndClamped)
{
    TavrinAudioProcessor p;
    // Controller targets are positions in getParameters(), so ids are translated before comparing.
    // An unknown id gives -1, the same as an unmapped controller; the count of mapped controllers
    // below rules out a match of two -1 values.
    auto indexOf = [&p] (const juce::String& id)
    {
        for (int j = 0; j < p.getMidiMapState().getParameters().size(); ++j)
            if (p.getMidiMapState().getParameters()[j]->getParameterID() == id)
                return j;
        return -1;
    };

    auto& s = p.apvts.state;
    // Only three entries may survive. 74 and 1 are ordinary, and x reads as controller 0. 128 and
    // -1 lie outside 0 to 127, 5 names an unknown parameter, and the empty entries at the end are
    // skipped.
    s.setProperty ("glbMidiMap", "74=fltCutoff;1=macro1;128=osc1Level;-1=osc1Level;x=osc2Level;5=noSuchId;;", nullptr);
    s.setProperty ("glbMpeRange", 200, nullptr);
    s.setProperty ("glbNoteExp", 7, nullptr);
    p.applyGlobalSettings();

    EXPECT_EQ (p.getMidiMapState().getControllerTarget (74), indexOf ("fltCutoff"));
    EXPECT_EQ (p.getMidiMapState().getControllerTarget (1), indexOf ("macro1"));
    EXPECT_EQ (p.getMidiMapState().getControllerTarget (0), indexOf ("osc2Level")) << "no digits: controller 0";
    EXPECT_EQ (p.getMidiMapState().getControllerTarget (5), -1);
    int mapped = 0;
    // Scans the full controller range, so a rejected entry that landed on some other controller
    // would raise the count above three.
    for (int cc = 0; cc < 128; ++cc)
        mapped += p.getMidiMapState().getControllerTarget (cc) >= 0 ? 1 : 0;
    EXPECT_EQ (mapped, 3);
    EXPECT_EQ (p.getEngineSettings().getMpeBendRange(), 96);
    EXPECT_EQ (p.getEngineSettings().getNoteExpressionMode(), 3);

    // The lower end of the clamp: 0 becomes 1, as 200 became 96 above.
    s.setProperty ("glbMpeRange", 0, nullptr);
    p.applyGlobalSettings();
    EXPECT_EQ (p.getEngineSettings().getMpeBendRange(), 1);
}

TEST (GlobalSettings, MpeDefaultsToThePreference)
{
    for (const auto preferred : { true, false })
    {
        GlobalPrefs::Values prefs;
        prefs.prefMpeDefault = preferred;
        const ScopedPrefs scoped (prefs);

        TavrinAudioProcessor p;
        EXPECT_EQ (p.getEngineSettings().isMpeEnabled(), preferred);
        // The check above covers a new processor; this one covers a state without the key, where
        // reading the settings again must fall back to the preference.
        p.apvts.state.removeProperty ("glbMpe", nullptr);
        p.applyGlobalSettings();
        EXPECT_EQ (p.getEngineSettings().isMpeEnabled(), preferred);
    }
}

TEST (DrawnFilters, StateTextReachesTheAudioCopyOnTheNextBlock)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // One block runs first so that the audio side already has its nodes and a later change can be
    // told from the first setup.
    p.processBlock (buffer, midi);

    const auto* before = ProcessorInternals::engineState (p).drawSvfNodes[0];
    ASSERT_NE (before, nullptr);
    EXPECT_TRUE (before[0].on);
    EXPECT_NEAR (before[7].position, 0.9375f, 1e-6f);

    auto nodes = drawSvfFromString ({});
    nodes[0].gainDb = 6.0f;
    p.apvts.state.setProperty ("drawSvf1", drawSvfToString (nodes), nullptr);
    // Writing the property alone is not enough: this call reads the text, and the next block
    // brings the result to the engine state.
    p.curveState().restoreDrawnFilters();
    p.processBlock (buffer, midi);

    // The pointer is fetched again, as the one taken earlier belongs to the previous block. The
    // tolerance allows for the gain's trip through text.
    EXPECT_NEAR (ProcessorInternals::engineState (p).drawSvfNodes[0][0].gainDb, 6.0f, 0.01f);
}

TEST (StateApplication, ClipBankTravelsWithTheState)
{
    TavrinAudioProcessor a;
    clipsOf (a).clips[3].name = "Bass Line";
    clipsOf (a).selectedClip = 3;
    // The clip was written directly, so the test raises the pending flag itself. Saving must then
    // write the bank into the state and clear the flag.
    clipsOf (a).clipStatePending = true;

    juce::MemoryBlock chunk;
    a.getStateInformation (chunk);
    EXPECT_FALSE (a.clipBank().hasPendingState());

    TavrinAudioProcessor b;
    // Only an increase over this count is required, so the test does not depend on how often
    // construction or a restore publishes.
    const auto versionBefore = clipsOf (b).clipBankHandOff.publishCount();
    b.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (b.clipBank().clip (3).name, "Bass Line");
    EXPECT_EQ (b.clipBank().selectedClipIndex(), 3);
    EXPECT_GT (clipsOf (b).clipBankHandOff.publishCount(), versionBefore) << "the audio thread gets the new bank";
}

} // namespace stateApplicationTest
