#include "VoiceModulationRig.h"

#include "engine/NoteExpression.h"
#include "engine/voice/VoiceCtl.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

namespace voiceModulationTest
{

namespace
{
    constexpr int macroDestination = 100;

    uint32_t bits (float x) { return std::bit_cast<uint32_t> (x); }

    Mod::Slot slot (int source, int dest, float amount) { return { .source = source, .dest = dest, .amount = amount }; }

    /** Envelopes 1..3 on their way up and down for the whole test, the LFO scale on
        destination 5, macro 1 on its own destination. */
    void setUpMoving (VoiceModulationRig& rig)
    {
        for (size_t j = 0; j < 3; ++j)
        {
            const auto& e = rig.refs.env[j];
            e.a.value->store (0.3f + 0.2f * (float) j);
            e.d.value->store (0.4f);
            e.s.value->store (0.5f);
            e.ac.value->store (0.3f);
        }
        rig.refs.lfoScale.value->store (0.5f);
        rig.refs.lfoScale.modIndex = 5;
        rig.refs.envScale.modIndex = 7;
        rig.engine.macroDestinations[0] = macroDestination;
    }

    /** The slots of a patch whose sums move every sub-block (envelopes on the LFO scale and
        on a macro) and of one whose sums hold still over a call (the wheel). */
    void setSlots (VoiceModulationRig& rig, int which)
    {
        rig.engine.modSlotCount = 0;
        auto add = [&rig] (Mod::Slot s) { rig.engine.modSlots[(size_t) rig.engine.modSlotCount++] = s; };
        if (which == 1)
        {
            add (slot (15, 5, 0.3f));
            add (slot (16, macroDestination, 0.25f));
            add (slot (17, 7, -0.25f));
        }
        else if (which == 2)
        {
            add (slot (34, 6, 0.5f));
        }
    }

    void expectSameStep (VoiceModulationRig& kept, VoiceModulationRig& fresh, const std::string& where)
    {
        const auto& a = kept.modulation;
        const auto& b = fresh.modulation;
        ASSERT_EQ (bits (a.glidePitch()), bits (b.glidePitch())) << where;
        ASSERT_EQ (bits (a.pitchOffset (kept.engine)), bits (b.pitchOffset (fresh.engine))) << where;
        ASSERT_EQ (bits (a.lfoRateScale()), bits (b.lfoRateScale())) << where;
        ASSERT_EQ (bits (a.envModRatio()), bits (b.envModRatio())) << where;
        ASSERT_EQ (a.timeSinceStart(), b.timeSinceStart()) << where;

        const auto& c = a.ctlOffsets();
        const auto& d = b.ctlOffsets();
        for (const auto& [x, y] : { std::pair { c.pan, d.pan }, { c.pitch, d.pitch }, { c.cutoff, d.cutoff },
                                    { c.envTime, d.envTime }, { c.mod1, d.mod1 }, { c.mod2, d.mod2 } })
            ASSERT_EQ (bits (x), bits (y)) << where;
        ASSERT_EQ (c.targets, d.targets) << where;

        for (size_t i = 0; i < VoiceMatrix::maxDestinations; ++i)
            ASSERT_EQ (bits (kept.matrix.sum ((int) i)), bits (fresh.matrix.sum ((int) i))) << where << ", destination " << i;

        // The levels of envelopes no slot reads reach nothing until a replay: the envelopes'
        // sources are compared after each call's catch-up.
        for (size_t i = 0; i < VoiceMatrix::numSources; ++i)
        {
            if (i < 15 || i >= 30)
            {
                ASSERT_EQ (bits (a.sources()[i]), bits (b.sources()[i])) << where << ", source " << i;
            }
        }
    }
}

// A stage that keeps what a render call lets it keep (its sums, scales, fixed sources and
// voice-control offsets, the idle step of a held note) against one that takes a new serial
// at every sub-block, as the plain path does, and keeps nothing: every value the voice reads
// afterwards is the same, bit for bit, while the inputs move between calls and the sums
// move within them.
TEST (VoiceModulation, KeptStepsGiveWhatFreshStepsGive)
{
    auto kept = std::make_unique<VoiceModulationRig>(), fresh = std::make_unique<VoiceModulationRig>();
    std::array<NoteExpression, 16> expressions {};
    VoiceCtl voiceControl;
    for (auto* rig : { kept.get(), fresh.get() })
    {
        setUpMoving (*rig);
        rig->refs.portaTime.value->store (0.05f);
        rig->engine.noteExpressions = expressions.data();
        rig->engine.voiceControl = &voiceControl;
        rig->note.channel = 2;
        rig->startNote (60, 0.8f);
    }

    juce::Random random (11);
    for (int call = 0; call < 120; ++call)
    {
        // Anything may move between calls; nothing but time moves inside one.
        const auto what = random.nextInt (7);
        const auto value = random.nextFloat();
        if (what == 3)
        {
            for (auto& row : voiceControl.s)
                for (auto& s : row)
                    s = random.nextFloat() * 2.0f - 1.0f;
            for (auto& r : voiceControl.r)
                r = random.nextFloat();
            voiceControl.t[1] = value > 0.5f;
        }
        if (what == 5)
            expressions[1] = { value > 0.3f ? 1.0f : 0.0f, value * 2.0f - 1.0f, 0.5f + value, value, 1.0f - value, 0.5f };

        const auto slots = random.nextInt (3);
        const auto legatoKey = 48 + random.nextInt (24);
        for (auto* rig : { kept.get(), fresh.get() })
        {
            switch (what)
            {
                case 0: rig->engine.modWheel = value; break;
                case 1: rig->modulation.pressureMoved (value); break;
                case 2: setSlots (*rig, slots); break;
                case 4:
                    rig->note.note = legatoKey;
                    rig->modulation.legatoGlide (rig->refs, legatoKey, true);
                    break;
                case 6: rig->refs.envScale.value->store (0.5f + value); break;
                default: break;
            }
            rig->modulation.startVoiceCtl (call, { value, -value, 0.5f * value, 1.0f });
            rig->beginCall();
        }

        for (int k = 0; k < 8; ++k)
        {
            const auto n = 1 + random.nextInt (32);
            fresh->setupSerial += 2u;
            kept->step (n);
            fresh->step (n);
            expectSameStep (*kept, *fresh, "call " + std::to_string (call) + ", step " + std::to_string (k));
            if (::testing::Test::HasFatalFailure())
                return;
        }

        for (auto* rig : { kept.get(), fresh.get() })
        {
            rig->endCall();
            rig->envelopes.catchUp (rig->modulation.sources());
        }
        for (size_t i = 15; i < 30; ++i)
            ASSERT_EQ (bits (kept->modulation.sources()[i]), bits (fresh->modulation.sources()[i])) << "call " << call << ", source " << i;
    }
}

// The fixed sources (the note's, the controllers' and the block's values) are written by a
// call's first step and kept through the call, but for the macros a slot moves: those are
// written afresh at every step, so that the macro phase adds its sum to the macro's value and
// not to what the last step left.
TEST (VoiceModulation, FixedSourcesAreTheCallsButForMovedMacros)
{
    VoiceModulationRig rig;
    setUpMoving (rig);
    rig.refs.macros[0]->store (0.25f);
    rig.startNote (64, 1.0f);
    setSlots (rig, 2);

    rig.engine.modWheel = 0.5f;
    rig.beginCall();
    rig.step (32);
    rig.engine.modWheel = 0.9f;  // not a move a call sees
    rig.step (32);
    EXPECT_EQ (rig.modulation.sources()[34], 0.5f);
    rig.endCall();

    rig.beginCall();
    rig.step (32);
    EXPECT_EQ (rig.modulation.sources()[34], 0.9f) << "the next call's first step reads the wheel";
    EXPECT_EQ (rig.modulation.sources()[33], 64.0f / 127.0f);
    rig.endCall();

    // An envelope on macro 1: its source is the macro's value plus this step's sum, however
    // many steps the call has taken.
    setSlots (rig, 1);
    rig.beginCall();
    for (int k = 0; k < 6; ++k)
    {
        rig.step (32);
        const auto macro = rig.modulation.sources()[(size_t) VoiceMatrix::macroSource (0)];
        EXPECT_NEAR (macro, 0.25f + rig.matrix.sum (macroDestination), 1.0e-6f) << "step " << k;
    }
    rig.endCall();
}

// A glide runs from the last note for the set time (scaled by the distance with the scaled
// switch), lands on the note exactly and ends there.
TEST (VoiceModulation, GlideLandsOnTheNoteAtItsTime)
{
    struct Case { const char* name; int from; float timeSeconds; bool scaled; double expectedSeconds; };
    const Case cases[] = {
        { "fixed time", 48, 0.1f, false, 0.1 },
        { "scaled by 12 semitones", 48, 0.05f, true, 0.05 * 12.0 / 12.0 },
        { "scaled by 24 semitones", 36, 0.05f, true, 0.05 * 24.0 / 12.0 },
    };
    // Sub-blocks that never end exactly at the glide's end.
    constexpr int n = 31;
    constexpr double dt = n / VoiceModulationRig::rate;
    for (const auto& c : cases)
    {
        VoiceModulationRig rig;
        rig.refs.portaTime.value->store (c.timeSeconds);
        rig.refs.portaScaled->store (c.scaled ? 1.0f : 0.0f);
        rig.engine.glide = true;
        const auto from = c.from;
        rig.engine.glideFromNote = from;
        rig.startNote (60, 1.0f);
        EXPECT_EQ (rig.modulation.glidePitch(), (float) from) << c.name;

        rig.beginCall();
        auto elapsed = 0.0;
        auto last = (float) from;
        while (elapsed + dt < c.expectedSeconds)
        {
            rig.step (n);
            elapsed += dt;
            const auto pitch = rig.modulation.glidePitch();
            ASSERT_GT (pitch, last) << c.name << " at " << elapsed;
            ASSERT_LT (pitch, 60.0f) << c.name << " at " << elapsed;
            last = pitch;
        }
        rig.step (n);
        EXPECT_EQ (rig.modulation.glidePitch(), 60.0f) << c.name;
        rig.step (n);
        EXPECT_EQ (rig.modulation.glidePitch(), 60.0f) << c.name << ": the glide has ended";
        rig.endCall();
    }
}

// The pitch wheel bends by the up or down range off MPE, and only a note off channel 1 by
// the MPE range with MPE on.
TEST (VoiceModulation, PitchWheelBendsByItsRange)
{
    struct Case { bool mpe; int channel; int value; float semitones; };
    const Case cases[] = {
        { false, 1, 8192, 0.0f },
        { false, 1, 16383, 2.0f * 8191.0f / 8192.0f },
        { false, 1, 0, -12.0f },
        { true, 2, 0, -48.0f },
        { true, 1, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        VoiceModulationRig rig;
        rig.refs.pbUp = rig.make (2.0f);
        rig.refs.pbDown = rig.make (12.0f);
        rig.engine.mpeOn = c.mpe;
        rig.modulation.pitchWheelMoved (rig.refs, rig.engine, c.channel, c.value);
        EXPECT_FLOAT_EQ (rig.modulation.pitchOffset (rig.engine), c.semitones) << c.mpe << " " << c.channel << " " << c.value;
    }
}

// The voice-control offsets of the note's column and spreads, made once per call: the next
// call reads settings changed since.
TEST (VoiceModulation, VoiceControlOffsetsFollowTheSettingsAtTheNextCall)
{
    VoiceModulationRig rig;
    VoiceCtl settings;
    settings.s[0][3] = 0.75f;
    settings.r[0] = 0.5f;
    settings.s[3][3] = 0.5f;
    rig.engine.voiceControl = &settings;
    rig.engine.envScale = 2.0f;
    rig.modulation.startVoiceCtl (11, { 1.0f, 0.0f, 0.0f, 0.0f });  // column 11 wraps to 3

    rig.beginCall();
    rig.step (32);
    EXPECT_EQ (rig.modulation.ctlOffsets().pan, 1.0f) << "0.75 + 0.5 spread, held at the edge";
    EXPECT_EQ (rig.modulation.ctlOffsets().envTime, 2.0f * 2.0f) << "an octave longer, at the engine's scale";
    settings.s[0][3] = -0.25f;
    rig.step (32);
    EXPECT_EQ (rig.modulation.ctlOffsets().pan, 1.0f);
    rig.endCall();

    rig.beginCall();
    rig.step (32);
    EXPECT_EQ (rig.modulation.ctlOffsets().pan, 0.25f);
    rig.endCall();
}

}
