/*
 * Checks that engine settings made through the processor are limited to their ranges, stored in
 * its state tree and picked up by the engine. Data runs from a setter into the state, then through
 * prepareToPlay and one rendered block into the engine state, and also through a saved chunk into
 * a second processor. Other tests apply states with missing or older properties. Envelope options
 * are kept as bits of one integer per envelope.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/EngineSettings.h"
#include "support/ProcessorInternals.h"
#include "support/SettingsAccess.h"

#include <gtest/gtest.h>

namespace engineSettingsTest
{

namespace
{
    // The 64 samples match the block size that the tests pass to prepareToPlay, which has to run
    // before this.
    void renderBlock (TavrinAudioProcessor& p)
    {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
    }

    // Goes through the same chunk calls a host uses. The result is a reference to the caller's own
    // processor, so that one must outlive it.
    TavrinAudioProcessor& restoreInto (TavrinAudioProcessor& from, TavrinAudioProcessor& to)
    {
        juce::MemoryBlock chunk;
        from.getStateInformation (chunk);
        to.setStateInformation (chunk.getData(), (int) chunk.getSize());
        return to;
    }
}

TEST (EngineSettings, SettersClampIntoAtomicAndState)
{
    TavrinAudioProcessor p;
    const auto& state = p.apvts.state;

    struct Case { double in, out; };
    // 500 comes down to 480 and 399.9 goes up to 400, while NaN, which has no nearest limit, falls
    // back to the default of 440.
    for (const auto c : { Case { 500.0, 480.0 }, Case { 399.9, 400.0 }, Case { 432.0, 432.0 },
                          Case { std::numeric_limits<double>::quiet_NaN(), 440.0 } })
    {
        p.getEngineSettings().setA4 (c.in);
        EXPECT_DOUBLE_EQ (p.getEngineSettings().getA4(), c.out) << c.in;
        EXPECT_DOUBLE_EQ ((double) state.getProperty ("engA4"), c.out) << c.in;
    }

    // The range is 1 to 96: 0 and -5 both become 1, and 120 becomes 96.
    for (const auto& [in, out] : { std::pair { 0, 1 }, { -5, 1 }, { 120, 96 }, { 24, 24 } })
    {
        p.getEngineSettings().setMpeBendRange (in);
        EXPECT_EQ (p.getEngineSettings().getMpeBendRange(), out);
        EXPECT_EQ ((int) state.getProperty ("glbMpeRange"), out);
    }

    p.getEngineSettings().setNoteExpressionMode (9);
    EXPECT_EQ ((int) state.getProperty ("glbNoteExp"), 3);
    p.getEngineSettings().setQuality (-2);
    EXPECT_EQ ((int) state.getProperty ("engQuality"), 0);
    // The LFO scale is held by a parameter, not by a state property, so the clamped 10 is read
    // from the parameter's raw value.
    p.getEngineSettings().setLfoScale (20.0f);
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("lfoScale")->load(), 10.0f);
}

TEST (EngineSettings, SettingsReachTheVoicesAndSurviveTheState)
{
    TavrinAudioProcessor p;
    p.getEngineSettings().setMpeEnabled (true);
    p.getEngineSettings().setMpeBendRange (24);
    p.getEngineSettings().setNoteExpressionMode (2);
    p.getEngineSettings().setQuality (2);
    p.getEngineSettings().setA4 (432.0);
    p.getEngineSettings().setClassicMode (true);
    p.getEngineSettings().setNoSmoothing (true);
    p.getEngineSettings().setLfoRateOption (true);
    VoiceCtl record;
    record.s[1][2] = 0.5f;
    record.setName ("Wide");
    p.getEngineSettings().setVoiceControl (record);

    // The settings are made before the engine is prepared, and its state is read after a block has
    // run, so this covers the whole way from setter to engine.
    p.prepareToPlay (48000.0, 64);
    renderBlock (p);
    const auto& e = ProcessorInternals::engineState (p);
    EXPECT_TRUE (e.mpeOn);
    EXPECT_EQ (e.mpeBendRange, 24.0f);
    EXPECT_EQ (e.noteExpressionMode, 2);
    // Quality is a step, not a factor: step 2 gives 4 times oversampling.
    EXPECT_EQ (e.oversampling, 4);
    EXPECT_DOUBLE_EQ (e.a4Hz, 432.0);
    EXPECT_TRUE (e.classic);
    EXPECT_TRUE (e.noSmoothing);
    EXPECT_TRUE (e.lfoRateAsRatio);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE (e.voiceControl, nullptr);
    EXPECT_EQ (e.voiceControl->s[1][2], 0.5f);

    TavrinAudioProcessor fresh;
    auto& r = restoreInto (p, fresh);
    EXPECT_TRUE (r.getEngineSettings().isMpeEnabled());
    EXPECT_EQ (r.getEngineSettings().getMpeBendRange(), 24);
    EXPECT_EQ (r.getEngineSettings().getNoteExpressionMode(), 2);
    EXPECT_EQ (r.getEngineSettings().getQuality(), 2);
    EXPECT_DOUBLE_EQ (r.getEngineSettings().getA4(), 432.0);
    EXPECT_TRUE (r.getEngineSettings().isClassicMode());
    EXPECT_TRUE (r.getEngineSettings().isNoSmoothing());
    EXPECT_TRUE (r.getEngineSettings().isLfoRateOption());
    EXPECT_TRUE (EngineSettingsAccess::hasVoiceControl (r.getEngineSettings()));
    EXPECT_EQ (r.getEngineSettings().getVoiceControl().getName(), "Wide");
}

TEST (EngineSettings, MissingPropertiesRestoreTheDefaults)
{
    TavrinAudioProcessor p;
    p.getEngineSettings().setQuality (0);
    p.getEngineSettings().setVoiceControl ([] { VoiceCtl v; v.r[0] = 1.0f; return v; }());

    // copyState gives a separate tree, so removing keys here leaves the live state alone until
    // applyState.
    auto state = p.apvts.copyState();
    for (auto* key : { "engQuality", "voiceCtl", "engA4" })
        state.removeProperty (key, nullptr);
    p.applyState (state, false);

    // Quality was set to 0 and returns as 1, which shows that a missing key resets the value
    // instead of leaving the old one in place.
    EXPECT_EQ (p.getEngineSettings().getQuality(), 1);
    EXPECT_DOUBLE_EQ (p.getEngineSettings().getA4(), 440.0);
    EXPECT_FALSE (EngineSettingsAccess::hasVoiceControl (p.getEngineSettings()));
    // With no record held, the getter still hands out a usable one, empty and named "Default".
    EXPECT_EQ (p.getEngineSettings().getVoiceControl().getName(), "Default");
    EXPECT_TRUE (p.getEngineSettings().getVoiceControl().isEmpty());
}

TEST (EngineSettings, LegacyScalePropertiesMoveIntoTheParameters)
{
    TavrinAudioProcessor p;
    auto state = p.apvts.copyState();
    state.setProperty ("engLfoScale", 20.0, nullptr);
    state.setProperty ("engEnvScale", 0.5, nullptr);
    p.applyState (state, false);

    // The old value 20 is clamped to the parameter's maximum of 10 on the way in, and both old
    // keys are gone afterwards.
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("lfoScale")->load(), 10.0f);
    EXPECT_NEAR (p.apvts.getRawParameterValue ("envScale")->load(), 0.5f, 0.01f);
    EXPECT_FALSE (p.apvts.state.hasProperty ("engLfoScale"));
    EXPECT_FALSE (p.apvts.state.hasProperty ("engEnvScale"));
}

//==============================================================================
TEST (EnvelopeOptions, BitsAreStoredWhileSetAndReachTheVoices)
{
    TavrinAudioProcessor p;
    p.getEngineSettings().setEnvelopeOption (0, 1, true);
    // Option 1 is bit 1, so the stored value is 1 << 1 = 2. The key counts envelopes from one, so
    // envelope 0 is "env1Opts".
    EXPECT_EQ ((int) p.apvts.state.getProperty ("env1Opts"), 2);
    EXPECT_TRUE (p.getEngineSettings().hasEnvelopeOption (0, 1));
    // Option 33 answers like option 1, since 33 modulo 32 is 1.
    EXPECT_TRUE (p.getEngineSettings().hasEnvelopeOption (0, 33));
    EXPECT_FALSE (p.getEngineSettings().hasEnvelopeOption (0, 0));

    p.getEngineSettings().setEnvelopeOption (14, 0, true);
    p.getEngineSettings().setEnvelopeOption (14, 5, true);
    // Bits 0 and 5 together give 1 + 32 = 33.
    EXPECT_EQ ((int) p.apvts.state.getProperty ("env15Opts"), 33);

    p.prepareToPlay (48000.0, 64);
    renderBlock (p);
    // Bit 0 arrives as option A and bit 1 as option B, so envelope 0, with just bit 1 set, has B
    // without A.
    EXPECT_TRUE (ProcessorInternals::engineState (p).envelopeOptionB[0]);
    EXPECT_FALSE (ProcessorInternals::engineState (p).envelopeOptionA[0]);
    EXPECT_TRUE (ProcessorInternals::engineState (p).envelopeOptionA[14]);

    TavrinAudioProcessor fresh;
    auto& r = restoreInto (p, fresh);
    EXPECT_TRUE (r.getEngineSettings().hasEnvelopeOption (0, 1));
    EXPECT_TRUE (r.getEngineSettings().hasEnvelopeOption (14, 5));

    p.getEngineSettings().setEnvelopeOption (0, 1, false);
    // Clearing the last set bit removes the key instead of storing a 0.
    EXPECT_FALSE (p.apvts.state.hasProperty ("env1Opts"));
}

TEST (EnvelopeOptions, IndicesOutsideTheEnvelopesAreIgnored)
{
    TavrinAudioProcessor p;
    // Valid envelopes are 0 to 14. An unchanged property count shows that neither bad index
    // created a key.
    const auto before = p.apvts.state.getNumProperties();
    p.getEngineSettings().setEnvelopeOption (15, 0, true);
    p.getEngineSettings().setEnvelopeOption (-1, 0, true);
    EXPECT_EQ (p.apvts.state.getNumProperties(), before);
    EXPECT_FALSE (p.getEngineSettings().hasEnvelopeOption (15, 0));
    EXPECT_FALSE (p.getEngineSettings().hasEnvelopeOption (-1, 0));
}

} // namespace engineSettingsTest
