#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WTEdit
{
    /**
        The wavetable editor's formula language: a one-line expression over x (−1 … 1 across
        the cycle), y (0 … 1 across the frames) and in (the sample being replaced), compiled
        into a tree of function objects and evaluated once per sample. Compile errors are
        returned as a message; evaluation never fails (division by zero gives 0). A short-
        lived object of the formula command; message thread.
    */
    class Formula
    {
    public:
        /** The inputs of one evaluation; seed drives rand() and noise() and may be null. */
        struct Vars
        {
            double x = 0.0, y = 0.0, in = 0.0;
            std::uint64_t* seed = nullptr;
        };

        using Node = std::function<double (const Vars&)>;

        /** Compiles text; returns the error message, empty on success. Allocates. */
        juce::String compile (const juce::String& text);

        /** The deepest nesting of parentheses, signs and powers a formula may have. */
        static constexpr int maxDepth = 256;

        std::string text;
        size_t pos = 0;
        juce::String error;
        Node compiled;

    private:
        Node parseCompare();
        Node parseAdd();
        Node parseMul();
        Node parseUnary();
        Node parsePrimary();
        Node function (const std::string& name, std::vector<Node> args);
        void skipSpace();
        bool accept (const char* token);
        [[noreturn]] void fail (const juce::String& message);
        juce::String nextCharacter() const;

        int depth = 0;
    };

    /** Evaluates a compiled formula into one frame under the command's contract: x from
        the sample index, y given, in = the sample's old value; results that are not finite
        become 0, the rest are clamped to −4 … 4. */
    void evaluateFormula (const Formula& formula, std::vector<float>& frame, double y, std::uint64_t& seed);
}

/** The 12 example formulas of the formula menu, in menu order. */
juce::StringArray wtFormulaExamples();
