/*
 * Checks how labBranchGenes turns a parameter list, a direction, an amount and a group mask into
 * the deltas and steps of one branch, and the id rules that decide which parameters take part. The
 * main technique is a mirror: a second generator with the same seed repeats the draws by hand, and
 * both must give the same delta and end in the same state. Other tests run many seeds and look at
 * limits or frequencies. The order and number of random draws are therefore part of the tested
 * behaviour, and changing either breaks these tests.
 */
#include "lab/LabDirections.h"
#include "lab/LabGenes.h"
#include "lab/LabParamRules.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace labGenesTest
{

namespace
{
    /** A parameter list of continuous parameters (plain ids) and choice parameters (ids
        given as "!id:steps"), owned by the fixture. */
    struct ParamList
    {
        explicit ParamList (std::initializer_list<const char*> ids)
        {
            for (juce::String id : ids)
            {
                // A leading "!" asks for a choice parameter: "!fltType:5" becomes fltType with the
                // choices 0 to 4. Plain ids become floats over 0..1 with default 0.5.
                if (id.startsWith ("!"))
                {
                    const auto name = id.substring (1).upToFirstOccurrenceOf (":", false, false);
                    const int steps = id.fromFirstOccurrenceOf (":", false, false).getIntValue();
                    juce::StringArray choices;
                    for (int k = 0; k < steps; ++k)
                        choices.add (juce::String (k));
                    owned.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { name, 1 }, name, choices, 0));
                }
                else
                {
                    owned.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f));
                }
                list.push_back (owned.back().get());
            }
        }
        // Keeps the parameters alive, because list holds only raw pointers to them.
        std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
        std::vector<juce::RangedAudioParameter*> list;
    };

    /** The noise step of the breeding rule, drawn from a mirror generator. */
    float mirrorNoise (juce::Random& r, float chance, float width)
    {
        // The first draw is spent in any case, and the Gaussian is drawn only on a hit, so how far
        // the generator advances depends on the seed.
        if (r.nextFloat() < chance)
            return labGaussian (r) * width;
        return 0.0f;
    }

    // Returns 0 when the parameter has no gene, so an absent delta and a zero one read the same to
    // the caller.
    float deltaOf (const LabGenes& genes, int param)
    {
        for (const auto& d : genes.deltas)
            if (d.param == param)
                return d.delta;
        return 0.0f;
    }
}

TEST (LabGenes, EmptyListDrawsNothing)
{
    ParamList none {};
    juce::Random rng (42), mirror (42);
    const auto genes = labBranchGenes (none.list, 6, 1.0f, 0, rng);
    EXPECT_EQ (genes.direction, 6);
    EXPECT_TRUE (genes.deltas.empty());
    EXPECT_TRUE (genes.steps.empty());
    EXPECT_EQ (genes.magnitude, 0.0f);
    // Equal seeds afterwards prove that not a single number was drawn.
    EXPECT_EQ (rng.getSeed(), mirror.getSeed());
}

// Each case mirrors the draws the rule makes for one parameter and then checks that the
// generator ends in the same state, so a missing or extra draw fails.
TEST (LabGenes, DrawOrderPerRole)
{
    struct Case
    {
        const char* name;
        const char* id;
        int direction;
        float amount;
        std::function<float (juce::Random&)> expected; // the delta before the final threshold
    };

    // At amount 1 the noise has a chance of 0.2 and a width of 0.1. At amount 0 the same formulas
    // leave 0.04 and 0.02, which the amount 0 case writes out.
    const float p = 1.0f * 0.16f + 0.04f, s = 1.0f * 0.08f + 0.02f;
    const std::vector<Case> cases = {
        { "GRIT fltDrive takes two roles", "fltDrive", 6, 1.0f, [&] (juce::Random& r) {
              // Each role takes its own draw. With both at 0.5 the pull is 1.5 * 0.36 + 1.5 * 0.3
              // = 0.99; the draws then come to the noise, so the order here has to be roles first,
              // noise last.
              float t = (r.nextFloat() + 1.0f) * 0.3f * 1.2f;
              t += (r.nextFloat() + 1.0f) * 0.25f * 1.2f;
              return mirrorNoise (r, p, s) + t; } },
        { "BRIGHT fltReso matches f*Reso only", "fltReso", 2, 1.0f, [&] (juce::Random& r) {
              float t = (r.nextFloat() + 1.0f) * 0.06f * 1.2f;
              return mirrorNoise (r, p, s) + t; } },
        { "BRIGHT fltRes matches f*Res only", "fltRes", 2, 1.0f, [&] (juce::Random& r) {
              float t = (r.nextFloat() + 1.0f) * 0.06f * 1.2f;
              return mirrorNoise (r, p, s) + t; } },
        { "MOTION weight 0 spends nextBool then nextFloat", "osc2Pos", 5, 1.0f, [&] (juce::Random& r) {
              // The sign is drawn before the size. Both calls advance the generator by one number,
              // so swapping them would leave the end state equal and only the delta would show it.
              const float w = r.nextBool() ? 0.35f : -0.35f;
              float t = (r.nextFloat() + 1.0f) * w * 1.2f;
              return mirrorNoise (r, p, s) + t; } },
        { "pitch-like id outside CHAOS draws nothing", "osc1Fine", 2, 1.0f, [] (juce::Random&) { return 0.0f; } },
        { "amount 0 keeps noise 0.04 wide 0.02", "fltCutoff", 3, 0.0f, [] (juce::Random& r) {
              // The role's draw is spent although amount 0 scales its pull to nothing; leaving it
              // out would shift every later draw.
              r.nextFloat();
              return mirrorNoise (r, 0.04f, 0.02f); } },
        { "CHAOS amount 0 noise 0.25 wide 0.05, also on pitch", "osc1Semi", 1, 0.0f, [] (juce::Random& r) {
              return mirrorNoise (r, 0.25f, 0.05f); } },
        { "CHAOS discrete On spends one draw, no gene", "!osc1On:2", 1, 1.0f, [] (juce::Random& r) {
              r.nextFloat();
              return 0.0f; } },
        { "discrete outside CHAOS draws nothing", "!fltType:5", 2, 1.0f, [] (juce::Random&) { return 0.0f; } },
    };

    for (const auto& c : cases)
    {
        // Many seeds, to give the noise draw the chance to fall on both sides of its threshold.
        for (int seed = 1; seed <= 60; ++seed)
        {
            ParamList params { c.id };
            juce::Random rng (seed), mirror (seed);
            const auto genes = labBranchGenes (params.list, c.direction, c.amount, 0, rng);
            const float t = c.expected (mirror);
            EXPECT_EQ (rng.getSeed(), mirror.getSeed()) << c.name << " seed " << seed;
            // Deltas of 0.0001 or less are not stored as genes, so the list must then be empty
            // rather than hold a tiny value.
            if (std::abs (t) > 0.0001f)
                EXPECT_FLOAT_EQ (deltaOf (genes, 0), t) << c.name << " seed " << seed;
            else
                EXPECT_TRUE (genes.deltas.empty()) << c.name;
            EXPECT_TRUE (genes.steps.empty()) << c.name;
        }
    }
}

TEST (LabGenes, ChaosStepsLandOnSteps)
{
    // Under CHAOS at amount 1 a non-switch discrete parameter jumps with chance 0.03.
    ParamList params { "!fltType:5" };
    int bred = 0;
    juce::Random rng (1234);
    for (int run = 0; run < 2000; ++run)
    {
        const auto genes = labBranchGenes (params.list, 1, 1.0f, 0, rng);
        for (const auto& step : genes.steps)
        {
            ++bred;
            // Five choices lie at 0, 0.25, 0.5, 0.75 and 1, so a value times 4 has to be a whole
            // number.
            const float k = step.value * 4.0f;
            EXPECT_NEAR (k, std::round (k), 1.0e-6f);
        }
    }
    // 2000 runs at a chance of 0.03 give about 60 jumps; the bounds lie well to either side of
    // that.
    EXPECT_GT (bred, 20);
    EXPECT_LT (bred, 110);
}

TEST (LabGenes, LevelAndEnvelopeDeltasStayBounded)
{
    ParamList params { "osc1Level", "env1A", "noiseLevel", "fltCutoff" };
    float maxLevel = 0, maxEnv = 0, maxOther = 0;
    for (int seed = 0; seed < 400; ++seed)
        for (int direction : { 1, 3, 8, 9 })
        {
            juce::Random rng (seed);
            const auto genes = labBranchGenes (params.list, direction, 1.0f, 0, rng);
            // Indices follow the list above: 0 and 2 are the levels, 1 is the envelope time and 3
            // is the cutoff, which has no such tight bound.
            maxLevel = std::max ({ maxLevel, std::abs (deltaOf (genes, 0)), std::abs (deltaOf (genes, 2)) });
            maxEnv = std::max (maxEnv, std::abs (deltaOf (genes, 1)));
            maxOther = std::max (maxOther, std::abs (deltaOf (genes, 3)));
            float sum = 0;
            for (const auto& d : genes.deltas)
                sum += std::abs (d.delta);
            // The magnitude adds absolute values, so deltas of opposite sign do not cancel.
            EXPECT_FLOAT_EQ (genes.magnitude, sum);
        }
    // Equality rather than an upper bound: over these seeds the limit must be reached as well as
    // kept.
    EXPECT_FLOAT_EQ (maxLevel, 0.12f);
    EXPECT_FLOAT_EQ (maxEnv, 0.08f);
    EXPECT_GT (maxOther, 0.3f);
}

TEST (LabGenes, MaskBitOneDropsOscillatorsButKeepsOtherTypes)
{
    ParamList params { "osc1Level", "subLevel", "noiseColor", "!osc2Type:5", "!fltType:5", "fltCutoff" };
    // The second argument is a mask of groups to leave out. Bit 1 shuts out osc1Level and bit 16
    // shuts out fxRevMix, while mask 0 shuts out no group but still refuses ids that never breed.
    EXPECT_FALSE (isBreedable ("osc1Level", 1));
    EXPECT_FALSE (isBreedable ("osc1Type", 0)); // oscillator type selectors never breed
    EXPECT_TRUE (isBreedable ("fltType", 1));
    EXPECT_TRUE (isBreedable ("fxRevMix", 1));
    EXPECT_FALSE (isBreedable ("fxRevMix", 16));
    EXPECT_FALSE (isBreedable ("labBr3X", 0));

    int fltTypeSteps = 0;
    for (int seed = 0; seed < 3000; ++seed)
    {
        juce::Random rng (seed);
        const auto genes = labBranchGenes (params.list, 1, 1.0f, 1, rng);
        for (const auto& d : genes.deltas)
            EXPECT_GE (d.param, 4);
        for (const auto& st : genes.steps)
        {
            EXPECT_EQ (st.param, 4);
            ++fltTypeSteps;
        }
    }
    // Makes sure steps were bred at all; otherwise the check inside the loop could pass without
    // having run.
    EXPECT_GT (fltTypeSteps, 0);
}

TEST (LabGenes, DeterministicPerSeedOnTheProcessor)
{
    TavrinAudioProcessor processor;
    std::vector<juce::RangedAudioParameter*> params;
    for (auto* p : processor.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (p))
            params.push_back (r);

    for (int direction = 1; direction <= 9; ++direction)
    {
        juce::Random a (direction * 77), b (direction * 77);
        const auto x = labBranchGenes (params, direction, 0.7f, 0, a);
        const auto y = labBranchGenes (params, direction, 0.7f, 0, b);
        ASSERT_EQ (x.deltas.size(), y.deltas.size());
        ASSERT_EQ (x.steps.size(), y.steps.size());
        for (size_t i = 0; i < x.deltas.size(); ++i)
        {
            EXPECT_EQ (x.deltas[i].param, y.deltas[i].param);
            // Exact comparison is right here, since equal seeds go through the same arithmetic.
            EXPECT_EQ (x.deltas[i].delta, y.deltas[i].delta);
            // A gene's param is a position in the list passed in, so it is looked up in params and
            // not in the processor's own list.
            EXPECT_FALSE (isNeverBred (params[(size_t) x.deltas[i].param]->getParameterID()));
        }
        EXPECT_GT (x.magnitude, 0.0f) << direction;
    }
}

TEST (LabParamRules, PatternMatch)
{
    struct Case { const char* id; const char* pattern; bool match; };
    // The star stands for any run of characters, even an empty one, and the rest must match the
    // whole id with its case. "f" fails against "f*f" because one letter cannot serve as both
    // start and end.
    const Case cases[] = {
        { "f1Cutoff", "f*Cutoff", true },  { "fltCutoff", "f*Cutoff", true }, { "fCutoff", "f*Cutoff", true },
        { "fCutof", "f*Cutoff", false },   { "f1cutoff", "f*Cutoff", false }, { "fltReso", "f*Res", false },
        { "fltReso", "f*Reso", true },     { "fltDrive", "fltDrive", true },   { "fltDrive2", "fltDrive", false },
        { "osc3Warp1Amt", "osc*Warp1Amt", true }, { "oscWarp1Amt", "osc*Warp1Amt", true }, { "f", "f*f", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (matchesIdPattern (c.id, c.pattern), c.match) << c.id << " ~ " << c.pattern;
}

TEST (LabParamRules, NeverBred)
{
    for (const char* id : { "mainVol", "polyVoices", "pbUp", "pbDown", "transpose", "arpAdvOn", "clipOn", "limiter",
                            "scaleKey", "scaleType", "voiceMono", "voiceLegato", "seqMode", "envScale", "lfoScale",
                            "macro1", "clipGain", "arpModRate", "seqRate", "labBr24Y", "kmapLo" })
        EXPECT_TRUE (isNeverBred (id)) << id;
    // Near misses: the match is case-sensitive, and mainVolume is not caught by mainVol.
    for (const char* id : { "MainVol", "mainVolume", "fltCutoff", "env1A", "arpRate", "voiceGlide" })
        EXPECT_FALSE (isNeverBred (id)) << id;

    // Groups 0, 8, 9, 10 and 13 own the bits 1, 2, 4, 8 and 16. Groups 5 and 14 have no bit, so no
    // mask can shut them out.
    EXPECT_EQ (labGroupBit (0), 1);
    EXPECT_EQ (labGroupBit (5), 0);
    EXPECT_EQ (labGroupBit (8), 2);
    EXPECT_EQ (labGroupBit (9), 4);
    EXPECT_EQ (labGroupBit (10), 8);
    EXPECT_EQ (labGroupBit (13), 16);
    EXPECT_EQ (labGroupBit (14), 0);
    EXPECT_EQ (labDirectionName (12), "PUNCH");
    // An index outside the directions still yields a colour.
    EXPECT_EQ (labDirectionColour (-3), juce::Colour (0xff3de8e0));
    EXPECT_TRUE (labDirectionRoles (10).empty());
    EXPECT_EQ (labDirectionRoles (6).size(), 6u);
}

} // namespace labGenesTest
