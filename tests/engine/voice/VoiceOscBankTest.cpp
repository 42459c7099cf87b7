/*
 * Checks an oscillator bank in three respects: when it reads its settings again and when it keeps
 * them, how the inputs shape what it reads, and whether its ways of rendering agree. Tests build
 * their own BankRig, change parameters or inputs, and mostly call setup before looking at
 * settings() or rendering. Inputs carry a serial and a modulation-kept flag that decide whether
 * setup reads at all, so the rendering tests raise the serial for every sub-block. Block and
 * sample rendering are compared within a tolerance, differently split spans bit for bit.
 */
#include "OscTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

namespace voiceOscBankTest
{

using namespace OscTest;

namespace
{
    /** n samples of oscillator 0 from a freshly started bank, set up once per sub-block in
        calls of their own: by blocks where the bank allows it, else sample by sample. */
    std::vector<float> playFresh (BankRig& rig, int n, bool byBlocks)
    {
        auto& bank = rig.bank;
        bank.startFromSilence();
        bank.start (69, 1.0f, 1);
        std::vector<float> out;
        uint32_t serial = 1;
        // Renders whole sub-blocks only, so an n that is no multiple of maxSubBlock is rounded up.
        for (int done = 0; done < n; done += VoiceOscBank::maxSubBlock)
        {
            // The increment comes first, giving serials 3, 5, 7 and so on. They stay odd because
            // an even serial counts as outside any call.
            bank.setup (BankRig::inputs (serial += 2, false));
            const auto& s = bank.settings()[0];
            // Zeroed anew for each sub-block, so nothing from the one before can reach the output.
            // Only the block path gets mono, and it is left out of the result.
            std::array<float, VoiceOscBank::maxSubBlock> left {}, right {}, mono {};
            if (byBlocks)
            {
                // Asked after every set-up, since the answer belongs to the settings just made.
                EXPECT_TRUE (bank.oscillatorRendersAsBlock (0, s));
                bank.renderOscillatorBlock (0, s, VoiceOscBank::maxSubBlock, left.data(), right.data(), mono.data());
            }
            else
            {
                for (size_t i = 0; i < left.size(); ++i)
                    bank.renderOscillatorSample (0, s, 0.0f, left[i], right[i]);
            }
            for (size_t i = 0; i < left.size(); ++i)
            {
                // Left and right are interleaved, so n samples give 2n values and one index loop
                // over the result covers both channels.
                out.push_back (left[i]);
                out.push_back (right[i]);
            }
        }
        return out;
    }
}

// Sets the bank up, moves a parameter behind its back and sets it up again. The return value and
// the resulting pitch both tell whether the second call read the parameters or kept the earlier
// settings.
TEST (VoiceOscBank, KeepsASetUpOnlyWhileItsCallAndTheModulationHold)
{
    struct Case
    {
        const char* what;
        bool on;
        uint32_t nextSerial;
        bool modulationKept;
        // The answer expected from both setupDue and the second setup.
        bool setUpAgain;
    };
    const Case cases[] = {
        { "the same call, nothing moved", true, 3, true, false },
        { "the same call, the modulation moved", true, 3, false, true },
        { "the same call, an oscillator that is off", false, 3, false, false },
        { "the next call", true, 5, true, true },
        { "outside any call (even serial)", true, 4, true, true },
    };

    for (const auto& c : cases)
    {
        auto rig = std::make_unique<BankRig>();
        set (rig->osc (0).on, c.on ? 1.0f : 0.0f);
        // The even case uses serial 4 both times with the modulation kept, so an equal serial
        // alone must not be enough to keep a set-up.
        auto in = BankRig::inputs (c.nextSerial == 4 ? 4 : 3);
        EXPECT_TRUE (rig->bank.setup (in)) << c.what << ": a first set-up always reads";
        EXPECT_TRUE (rig->bank.allSetUpAt (in.serial)) << c.what;

        // A parameter the set-up reads moves, as only a new call or a modulation step moves them.
        set (rig->osc (0).coarse, 7.0f);
        in = BankRig::inputs (c.nextSerial, c.modulationKept);
        // Asked before the set-up, which would itself bring the bank up to this serial.
        EXPECT_EQ (rig->bank.setupDue (in.serial, in.modulationKept), c.setUpAgain) << c.what;
        EXPECT_EQ (rig->bank.setup (in), c.setUpAgain) << c.what;
        // Reads as an implication: if a new set-up was expected, the bank must now stand at the
        // new serial. Otherwise the line passes either way.
        EXPECT_TRUE (rig->bank.allSetUpAt (in.serial) || ! c.setUpAgain) << c.what;

        // Seven semitones up is 440 * 2^(7/12), about 659.26 Hz. Staying at 440 shows that the
        // moved parameter went unread.
        const auto expectedHz = c.on && c.setUpAgain ? 440.0 * std::exp2 (7.0 / 12.0) : 440.0;
        if (c.on)
        {
            EXPECT_NEAR (rig->bank.settings()[0].baseFrequency, expectedHz, 1.0e-9) << c.what;
        }
    }
}

TEST (VoiceOscBank, SetupInputsMoveThePitch)
{
    struct Case
    {
        const char* what;
        float glidePitch, pitchOffset, tuning, transpose, ctlPitch;
        bool ctlTarget;
        double semitonesFromA4;
    };
    const Case cases[] = {
        { "the note alone", 69.0f, 0.0f, 0.0f, 0.0f, 0.0f, false, 0.0 },
        { "a glide on its way", 62.5f, 0.0f, 0.0f, 0.0f, 0.0f, false, -6.5 },
        { "bend and expression", 69.0f, 2.0f, 0.0f, 0.0f, 0.0f, false, 2.0 },
        { "the tuning", 69.0f, 0.0f, -0.25f, 0.0f, 0.0f, false, -0.25 },
        { "the key map's transpose", 69.0f, 0.0f, 0.0f, 12.0f, 0.0f, false, 12.0 },
        { "voice control aimed at Osc A", 69.0f, 0.0f, 0.0f, 0.0f, 0.5f, true, 0.5 },
        { "voice control aimed elsewhere", 69.0f, 0.0f, 0.0f, 0.0f, 0.5f, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto rig = std::make_unique<BankRig>();
        auto in = BankRig::inputs (3);
        in.glidePitch = c.glidePitch;
        in.pitchOffset = c.pitchOffset;
        in.tuning = c.tuning;
        // Index 1 of the per-source inputs belongs to oscillator 0, here as in ctlTargets and
        // keyEnabled, while settings() counts from 0.
        in.keyTranspose[1] = c.transpose;
        // Counts only when the target flag is set: the last two cases pass the same 0.5 and differ
        // in that flag alone.
        in.ctlPitch = c.ctlPitch;
        in.ctlTargets[1] = c.ctlTarget;
        rig->bank.setup (in);
        EXPECT_NEAR (rig->bank.settings()[0].baseFrequency, 440.0 * std::exp2 (c.semitonesFromA4 / 12.0), 1.0e-9) << c.what;
    }
}

TEST (VoiceOscBank, TheKeyMapSilencesAnOscillatorUnlessItFeedsTheWarps)
{
    auto rig = std::make_unique<BankRig>();
    auto& bank = rig->bank;
    // Planted so that the 0 read after the set-up comes from the oscillator being inactive, not
    // from its never having sounded.
    bank.oscillator (0).lastOutput = 0.5f;

    auto in = BankRig::inputs (3);
    in.keyEnabled[1] = false;
    bank.setup (in);
    EXPECT_FALSE (bank.settings()[0].active);
    EXPECT_EQ (bank.lastOutput (0), 0.0f) << "an inactive oscillator feeds nothing to the others";

    in = BankRig::inputs (5);
    // The inputs are built afresh with a new serial, so the key has to be disabled again for the
    // warp flag to be the only difference.
    in.keyEnabled[1] = false;
    in.keyWarpOut[1] = true;
    bank.setup (in);
    EXPECT_TRUE (bank.settings()[0].active) << "outside the key map, but its output feeds the warps";
}

// The rig's values change after the bank exists and no set-up follows, so the bank has to fetch
// them at the time of the call.
TEST (VoiceOscBank, WarpsReadTheOtherSourcesWhereTheVoiceKeepsThem)
{
    auto rig = std::make_unique<BankRig>();
    auto& bank = rig->bank;
    struct Case { int mode; float BankRig::* source; };
    const Case cases[] = { { 41, &BankRig::noise }, { 42, &BankRig::sub } };
    // Two different values in a row would expose a source that was read once and remembered.
    for (const auto& c : cases)
        for (const auto value : { 0.25f, -0.75f })
        {
            rig.get()->*c.source = value;
            EXPECT_EQ (bank.warpSourceValue (0, c.mode), value) << "mode " << c.mode;
        }

    for (const auto value : { 0.25f, -0.75f })
    {
        // Opposite signs tell the two filters apart if modes 43 and 44 were swapped.
        rig->filters = { value, -value };
        EXPECT_EQ (bank.warpSourceValue (0, 43), value);
        EXPECT_EQ (bank.warpSourceValue (0, 44), -value);
    }
}

TEST (VoiceOscBank, AStartedBankRendersByBlocksAsSampleBySample)
{
    // The block render's reads and decimators may fuse their products into their sums: the
    // outputs agree within -100 dB of an oscillator's full scale (1).
    constexpr float tolerance = 1.0e-5f;

    struct Case { int voices; int oversampling; float position; };
    const Case cases[] = { { 1, 1, 0.0f }, { 1, 2, 0.6667f }, { 4, 2, 0.3f }, { 16, 4, 0.6667f } };
    for (const auto& c : cases)
    {
        std::vector<float> played[2];
        for (const auto byBlocks : { false, true })
        {
            // Each run gets its own rig, so both draw the same random start phases. A shared
            // generator would have moved on by the second run.
            auto rig = std::make_unique<BankRig>();
            rig->params.engine.oversampling = c.oversampling;
            rig->params.engine.userTables = { rig->params.sine.get(), rig->params.saw.get(), rig->params.saw.get() };
            set (rig->osc (0).uniVoices, (float) c.voices);
            set (rig->osc (0).pos, c.position);
            set (rig->osc (0).rand, 1.0f);  // random start phases, drawn from the bank's generator
            played[byBlocks ? 1 : 0] = playFresh (*rig, 256, byBlocks);
        }

        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // size of one.
        ASSERT_EQ (played[0].size(), played[1].size());
        float peak = 0.0f, apart = 0.0f;
        for (size_t i = 0; i < played[1].size(); ++i)
        {
            peak = std::max (peak, std::abs (played[1][i]));
            apart = std::max (apart, std::abs (played[1][i] - played[0][i]));
        }
        EXPECT_LE (apart, tolerance) << c.voices << " voices at " << c.oversampling << "x";
        // Two silent outputs would agree perfectly, so the peak proves that something was played.
        EXPECT_GT (peak, 0.1f) << c.voices << " voices at " << c.oversampling << "x";
    }
}

// How the oscillators render a sub-block for the mix, for a table of set-ups: ahead of the
// mix only with no FM between sounding oscillators and no warp that reads another source;
// one sample at a time for the mix only when a warp reads the sub, the noise or a filter.
TEST (VoiceOscBank, SpanNeedsForATableOfSetUps)
{
    struct Case
    {
        const char* what;
        bool bOn;
        float fmAmount, fmAB;  // B into A, A into B
        float warp1Mode, warp2Mode;
        bool plain;
        // Both flags can be false, as with FM between sounding oscillators, but no case expects
        // both to be true.
        bool blocks, warpsReadMix;
    };
    // FM into a B that is off leaves blocks allowed, yet a warp reading B rules them out even with
    // B off. A warp reading its own output does not.
    const Case cases[] = {
        { "A alone", false, 0.0f, 0.0f, 0.0f, 0.0f, false, true, false },
        { "A and B, no FM", true, 0.0f, 0.0f, 0.0f, 0.0f, false, true, false },
        { "B into A", true, 0.5f, 0.0f, 0.0f, 0.0f, false, false, false },
        { "A into B", true, 0.0f, 0.5f, 0.0f, 0.0f, false, false, false },
        { "A into a silent B", false, 0.0f, 0.5f, 0.0f, 0.0f, false, true, false },
        { "a warp reading B", false, 0.0f, 0.0f, 40.0f, 0.0f, false, false, false },
        { "a warp reading the noise", false, 0.0f, 0.0f, 41.0f, 0.0f, false, false, true },
        { "the second warp reading filter 2", false, 0.0f, 0.0f, 0.0f, 44.0f, false, false, true },
        { "a warp reading its own output", false, 0.0f, 0.0f, 51.0f, 0.0f, false, true, false },
        { "the plain path", false, 0.0f, 0.0f, 0.0f, 0.0f, true, false, false },
    };

    for (const auto& c : cases)
    {
        auto rig = std::make_unique<BankRig>();
        set (rig->osc (1).on, c.bOn ? 1.0f : 0.0f);
        set (rig->osc (1).level, 0.8f);
        set (rig->osc (0).warp1Mode, c.warp1Mode);
        set (rig->osc (0).warp2Mode, c.warp2Mode);
        rig->bank.setup (BankRig::inputs (3));
        // The FM expectations depend on whether B sounds, so a wrong state here ends the test.
        ASSERT_EQ (rig->bank.settings()[1].active, c.bOn) << c.what;

        // Needs a name to last until the end of this pass. An unnamed temporary would be gone
        // before spanNeeds is asked.
        const VoicePath::ScopedPlain plain (c.plain);
        // The FM amounts are passed here and not through the set-up, so the answer combines both.
        const auto needs = rig->bank.spanNeeds (c.fmAmount, c.fmAB);
        EXPECT_EQ (needs.blocks, c.blocks) << c.what;
        EXPECT_EQ (needs.warpsReadMix, c.warpsReadMix) << c.what;
    }
}

// The oscillators' part of the mix's spans: split any way, A and B under FM both ways and
// A under B's AM come out as over whole sub-blocks, bit for bit, rendered sample by sample
// or (without FM) by blocks.
TEST (VoiceOscBank, SpansGiveTheWholeSubBlockHoweverSplit)
{
    struct Case
    {
        const char* what;
        VoiceOscBank::CrossMod mod;
    };
    const Case cases[] = {
        { "FM both ways and AM, by samples", { 0.3f, 0.2f, 0.5f } },
        { "AM alone, by blocks", { 0.0f, 0.0f, 0.5f } },
    };
    // Each list holds span borders with the end exclusive: 0, 13, 14, 32 gives 0 to 13, the single
    // sample 13, and 14 to 32. The first list is the undivided reference, and each must run from 0
    // to 32 to cover the sub-block.
    const std::vector<std::vector<int>> splits { { 0, 32 }, { 0, 1, 2, 3, 32 }, { 0, 13, 14, 32 } };

    for (const auto& c : cases)
    {
        std::vector<std::vector<float>> played;
        for (const auto& split : splits)
        {
            auto rig = std::make_unique<BankRig>();
            set (rig->osc (1).on, 1.0f);
            set (rig->osc (1).level, 0.8f);
            set (rig->osc (1).coarse, 7.0f);
            auto& bank = rig->bank;
            bank.startFromSilence();
            bank.start (69, 1.0f, 1);

            std::vector<float> out;
            uint32_t serial = 1;
            // Several sub-blocks in a row, so a state left different by a split would show in the
            // following one.
            for (int b = 0; b < 4; ++b)
            {
                bank.setup (BankRig::inputs (serial += 2, false));
                const auto blocks = bank.spanNeeds (c.mod.fmAmount, c.mod.fmAB).blocks;
                // Testing one FM amount is enough, as in both cases the two amounts are either
                // both zero or both non-zero.
                EXPECT_EQ (blocks, c.mod.fmAmount == 0.0f) << c.what;
                VoiceOscBank::BankLanes lanes;
                // Done once for the whole sub-block before any span, because the spans then work
                // on these lanes.
                if (blocks)
                    bank.renderBlocks (VoiceOscBank::maxSubBlock, lanes);
                for (size_t s = 0; s + 1 < split.size(); ++s)
                    bank.renderSpan (c.mod, blocks, lanes, split[s], split[s + 1]);
                for (size_t k = 0; k < 2; ++k)
                {
                    out.insert (out.end(), lanes[k].left.begin(), lanes[k].left.end());
                    out.insert (out.end(), lanes[k].right.begin(), lanes[k].right.end());
                }
                out.insert (out.end(), lanes[1].mono.begin(), lanes[1].mono.end());
            }
            // Guards against silent results that would match each other whatever the split.
            EXPECT_GT (*std::max_element (out.begin(), out.end()), 0.1f) << c.what;
            played.push_back (out);
        }
        for (size_t k = 1; k < played.size(); ++k)
            EXPECT_EQ (played[k], played[0]) << c.what << ", split " << k;
    }
}

}
