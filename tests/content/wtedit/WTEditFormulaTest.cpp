/*
 * Tests formulas in two stages: compile turns text into a callable or returns an error message,
 * and the callable is then run on variables or over a frame. Value cases go through eval, error
 * cases compare the exact message, and the last test runs evaluateFormula on sample buffers.
 * Random numbers come from a seed the caller owns, so their order can be predicted.
 */
#include "content/wtedit/WTEditFormula.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wtEditFormulaTest
{

namespace
{
// Returns NaN after a failed compile, so the caller's comparison fails too and an empty callable
// is not run.
double eval (const char* text, double x = 0.0, double y = 0.0, double in = 0.0)
{
    WTEdit::Formula f;
    const auto error = f.compile (text);
    EXPECT_EQ (error, "") << text;
    if (! f.compiled)
        return std::nan ("");
    WTEdit::Formula::Vars v;
    v.x = x;
    v.y = y;
    v.in = in;
    return f.compiled (v);
}
}

TEST (WTEditFormula, ValuesOfTheGrammarAndFunctions)
{
    struct Case { const char* text; double value; };
    // Powers group from the right, so 2^3^2 is 2^9 = 512. Comparisons group from the left: 1 < 2
    // gives 1, then 1 < 3 gives 1.
    const Case cases[] = {
        { "-2^2", -4.0 }, { "2^-1", 0.5 }, { "2^3^2", 512.0 }, { "1 < 2 < 3", 1.0 }, { "--3", 3.0 },
        { "1/0", 0.0 }, { "5 % 0", 0.0 }, { "-7 % 3", -1.0 }, { "0.1+0.2 == 0.3", 1.0 }, { "1 != 1", 0.0 },
        { "2*3*3^2", 54.0 }, { "sqrt(-1)", 0.0 }, { "log(0)", std::log (1e-12) }, { "exp(1000)", std::exp (50.0) },
        { "1.5e-3", 0.0015 }, { "1.2.3", 1.2 }, { "2e", 2.0 }, { ".", 0.0 }, { "SIN(PI/2)", 1.0 }, { "MAX(3, 0)", 3.0 },
        { "clamp(5, 0, 2)", 2.0 }, { "clamp(-1, 0, 2)", 0.0 }, { "round(-2.5)", -3.0 }, { "sinc(0)", 1.0 },
        { "tri(-0.5)", 1.0 }, { "tri(0.5)", -1.0 }, { "saw(0)", 0.0 }, { "sqr(-0.5)", -1.0 }, { "sqr(0.5)", 1.0 },
        { "asin(2)", std::asin (1.0) }, { "sgn(-3)", -1.0 }, { "frac(-0.25)", 0.75 }, { "e", 2.718281828459045 },
        { "rand()", 0.0 }, // no seed
    };
    // The tolerance grows with the value, because exp(50) is about 5e21 and cannot be held to an
    // absolute 1e-9.
    for (const auto& c : cases)
        EXPECT_NEAR (eval (c.text), c.value, 1e-9 * std::max (1.0, std::abs (c.value))) << c.text;
}

TEST (WTEditFormula, ErrorMessages)
{
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        { "2x", "unexpected 'x'" }, { "1.5E-3", "unexpected 'E'" }, { "max(x)", "max needs 2 value(s)" },
        { "max(x, 0", "missing ')' after max" }, { "z", "unknown name 'z'" }, { "", "missing value at the end" },
        { "   ", "missing value at the end" }, { "x +", "missing value at the end" }, { "(x", "missing ')'" },
        { "foo(2)", "unknown function 'foo'" }, { "x(1)", "unknown function 'x'" }, { "sin", "unknown name 'sin'" },
        { "$x", "unexpected '$'" }, { "*2", "unexpected '*'" }, { "1 = 2", "unexpected '='" },
        { "rand(1)", "rand needs 0 value(s)" }, { "1 + \xc3\xa9", "unexpected '\xc3\xa9'" },
    };
    for (const auto& c : cases)
    {
        WTEdit::Formula f;
        EXPECT_EQ (f.compile (juce::String::fromUTF8 (c.text)), juce::String::fromUTF8 (c.error)) << c.text;
        // A rejected text must leave the callable empty, which is what eval tests before running
        // it.
        EXPECT_FALSE (f.compiled) << c.text;
    }

    // Nesting is bounded instead of recursing without limit.
    const auto nested = [] (int levels) { return juce::String::repeatedString ("(", levels) + "x" + juce::String::repeatedString (")", levels); };
    WTEdit::Formula f;
    EXPECT_EQ (f.compile (nested (256)), "");
    EXPECT_EQ (f.compile (nested (257)), "formula too deeply nested");
    // Leading minus signs count as nesting too, so a long run of them meets the same limit as
    // brackets.
    EXPECT_EQ (f.compile (juce::String::repeatedString ("-", 100000) + "1"), "formula too deeply nested");
}

TEST (WTEditFormula, EvaluationContractAndRandomOrder)
{
    WTEdit::Formula f;
    ASSERT_EQ (f.compile ("sin(pi*x)"), "");
    std::vector<float> frame (2048, 0.0f);
    std::uint64_t seed = 12345;
    // The four checks fit x = n / 1024 − 1: sample 512 has x = −0.5 and sin(−π/2) = −1.
    WTEdit::evaluateFormula (f, frame, 0.0, seed);
    EXPECT_NEAR (frame[0], 0.0f, 1e-6f);
    EXPECT_NEAR (frame[512], -1.0f, 1e-6f);
    EXPECT_NEAR (frame[1024], 0.0f, 1e-6f);
    EXPECT_NEAR (frame[1536], 1.0f, 1e-6f);

    ASSERT_EQ (f.compile ("in*10"), "");
    std::vector<float> loud (2048, 0.5f);
    // 0.5 · 10 = 5 is limited to 4 in the frame.
    WTEdit::evaluateFormula (f, loud, 0.0, seed);
    EXPECT_EQ (loud[7], 4.0f);
    ASSERT_EQ (f.compile ("exp(1000)"), "");
    WTEdit::evaluateFormula (f, loud, 0.0, seed);
    EXPECT_EQ (loud[7], 4.0f);

    // rand from state 12345 repeats, and the right operand is evaluated first.
    const auto next = [] (std::uint64_t& s) {
        // Advances a 48-bit state, then maps its upper 32 bits to [−1, 1).
        s = (s * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        return (double) (std::uint32_t) (s >> 16) / 4294967296.0 * 2.0 - 1.0;
    };
    ASSERT_EQ (f.compile ("rand() - 2*rand()"), "");
    std::uint64_t state = 12345, reference = 12345;
    WTEdit::Formula::Vars v;
    v.seed = &state;
    // The first draw belongs to 2*rand(), so swapping these two lines would change the expected
    // value.
    const auto right = next (reference);
    const auto left = next (reference);
    EXPECT_DOUBLE_EQ (f.compiled (v), left - 2.0 * right);
    EXPECT_EQ (wtFormulaExamples().size(), 12);
}

} // namespace wtEditFormulaTest
