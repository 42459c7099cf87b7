/*
 * Turns formula text into a tree of nested callables and runs it over the samples of a frame.
 * compile resets the parser state, then the parse methods descend from comparisons through sums,
 * products and signs or powers to single values, and each hands back a Node that computes a double
 * from the variables. They share the text and the read position pos. Any error stores a message
 * and throws Abort, which compile catches. evaluateFormula calls the finished Node sample by
 * sample and passes along a seed that the random functions advance.
 */
#include "content/wtedit/WTEditFormula.h"

#include <cmath>
#include <cstring>

namespace WTEdit
{
namespace
{
// Carries no data, because fail puts the message in error before throwing it to unwind the whole
// descent.
struct Abort {};

/** Counts nesting while a parse level recurses. */
struct DepthGuard
{
    // Reaching maxDepth exactly is still allowed. If tooDeep throws here, the destructor does not
    // run and depth stays one too high, which is why compile sets it back to 0.
    DepthGuard (int& d, const std::function<void()>& tooDeep) : depth (d)
    {
        if (++depth > Formula::maxDepth)
            tooDeep();
    }
    ~DepthGuard() { --depth; }
    int& depth;
};

// Steps a 48-bit state and maps its upper 32 bits to -1 up to but not including 1. A seed of 0
// becomes 11, whose upper bits are 0, so the result is -1. Without a seed the result is 0.
double nextRandom (std::uint64_t* seed) noexcept
{
    if (seed == nullptr)
        return 0.0;
    *seed = (*seed * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
    return (double) (std::uint32_t) (*seed >> 16) / 4294967296.0 * 2.0 - 1.0;
}

// These character tests cover ASCII only, do not depend on the locale, and are well defined for
// the negative char values that UTF-8 bytes can have.
bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLetter (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

using Node = Formula::Node;
using Vars = Formula::Vars;

Node unary (Node a, double (*f) (double))
{
    return [a = std::move (a), f] (const Vars& v) { return f (a (v)); };
}
}

juce::String Formula::compile (const juce::String& source)
{
    text = source.toStdString();
    pos = 0;
    depth = 0;
    error.clear();
    // Dropping the old Node first means a failed compile never leaves the previous formula active.
    compiled = nullptr;

    try
    {
        auto root = parseCompare();
        skipSpace();
        // The parser stops at the first thing it cannot continue with, so leftover text is an
        // error: "x x" parses the first x and reports the second.
        if (pos < text.size())
            fail ("unexpected '" + nextCharacter() + "'");
        compiled = std::move (root);
    }
    catch (const Abort&)
    {
        compiled = nullptr;
    }

    if (error.isEmpty() && ! compiled)
        error = "empty formula";
    return error;
}

// Always throws, so callers need no return after it; parsePrimary and function end on such a call.
void Formula::fail (const juce::String& message)
{
    if (error.isEmpty())
        error = message;
    throw Abort();
}

juce::String Formula::nextCharacter() const
{
    // One whole UTF-8 character, never a broken byte sequence.
    const auto lead = (unsigned char) text[pos];
    // The lead byte gives the length: 0xC3 starts a two-byte character. A stray continuation byte
    // counts as one, and the limit below keeps a cut-off sequence inside the text.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return juce::String::fromUTF8 (text.data() + pos, (int) juce::jmin (length, text.size() - pos));
}

void Formula::skipSpace()
{
    while (pos < text.size() && isSpace (text[pos]))
        ++pos;
}

// Moves pos past the token only on a match, but skips leading spaces either way. It matches plain
// text without looking at what follows, so callers must try longer tokens first.
bool Formula::accept (const char* token)
{
    skipSpace();
    const auto length = std::strlen (token);
    if (text.compare (pos, length, token) != 0)
        return false;
    pos += length;
    return true;
}

// Lowest precedence, grouping from the left: "3>2>1" becomes (3>2)>1, that is 1>1, which is 0.
Node Formula::parseCompare()
{
    auto left = parseAdd();
    for (;;)
    {
        int op = -1;
        // The two-character tokens come first; otherwise "<=" would be taken as "<" and the "="
        // would then fail as a value.
        const char* const tokens[] = { "<=", ">=", "==", "!=", "<", ">" };
        for (int i = 0; i < 6 && op < 0; ++i)
            if (accept (tokens[i]))
                op = i;
        if (op < 0)
            return left;

        auto right = parseAdd();
        left = [l = std::move (left), r = std::move (right), op] (const Vars& v) {
            // The right side runs before the left. The order matters when both contain rand(),
            // since they draw from the same seed; swapping it would change the output for a given
            // seed.
            const auto b = r (v);
            const auto a = l (v);
            switch (op)
            {
                case 0: return a <= b ? 1.0 : 0.0;
                case 1: return a >= b ? 1.0 : 0.0;
                // Equality allows a difference below 1e-9 to absorb rounding. A NaN difference
                // fails both tests, so "==" and "!=" then both give 0.
                case 2: return std::abs (a - b) < 1e-9 ? 1.0 : 0.0;
                case 3: return std::abs (a - b) >= 1e-9 ? 1.0 : 0.0;
                case 4: return a < b ? 1.0 : 0.0;
                default: return a > b ? 1.0 : 0.0;
            }
        };
    }
}

// Looping instead of recursing groups from the left: "5-3-1" is (5-3)-1 = 1. As in comparisons,
// the right operand is evaluated first.
Node Formula::parseAdd()
{
    auto left = parseMul();
    for (;;)
    {
        if (accept ("+"))
        {
            auto right = parseMul();
            left = [l = std::move (left), r = std::move (right)] (const Vars& v) { const auto b = r (v); return l (v) + b; };
        }
        else if (accept ("-"))
        {
            auto right = parseMul();
            left = [l = std::move (left), r = std::move (right)] (const Vars& v) { const auto b = r (v); return l (v) - b; };
        }
        else
        {
            return left;
        }
    }
}

Node Formula::parseMul()
{
    auto left = parseUnary();
    for (;;)
    {
        if (accept ("*"))
        {
            auto right = parseUnary();
            left = [l = std::move (left), r = std::move (right)] (const Vars& v) { const auto b = r (v); return l (v) * b; };
        }
        else if (accept ("/"))
        {
            auto right = parseUnary();
            left = [l = std::move (left), r = std::move (right)] (const Vars& v) {
                const auto b = r (v);
                // A divisor this close to zero gives 0 instead of infinity. The left side is then
                // not evaluated at all, so a rand() in it draws nothing.
                return std::abs (b) < 1e-12 ? 0.0 : l (v) / b;
            };
        }
        else if (accept ("%"))
        {
            auto right = parseUnary();
            left = [l = std::move (left), r = std::move (right)] (const Vars& v) {
                const auto b = r (v);
                // The remainder takes the sign of the left side: -5 % 3 is -2.
                return std::abs (b) < 1e-12 ? 0.0 : std::fmod (l (v), b);
            };
        }
        else
        {
            return left;
        }
    }
}

// A sign applies to the whole power after it, so "-2^2" is -4. The exponent is parsed by this same
// method, which permits "2^-1" and groups powers from the right: "2^3^2" is 2^9 = 512.
Node Formula::parseUnary()
{
    if (accept ("-"))
    {
        // A run of signs recurses without any brackets, so it has to count towards the depth limit
        // too.
        const DepthGuard guard (depth, [this] { fail ("formula too deeply nested"); });
        auto a = parseUnary();
        return [a = std::move (a)] (const Vars& v) { return -a (v); };
    }
    if (accept ("+"))
    {
        const DepthGuard guard (depth, [this] { fail ("formula too deeply nested"); });
        return parseUnary();
    }

    auto base = parsePrimary();
    if (accept ("^"))
    {
        const DepthGuard guard (depth, [this] { fail ("formula too deeply nested"); });
        auto exponent = parseUnary();
        return [b = std::move (base), e = std::move (exponent)] (const Vars& v) {
            // Here the base is evaluated before the exponent, unlike the operands of the other
            // operators. A negative base with a fractional exponent gives NaN, which
            // evaluateFormula turns into 0.
            const auto a = b (v);
            return std::pow (a, e (v));
        };
    }
    return base;
}

Node Formula::parsePrimary()
{
    skipSpace();
    if (pos >= text.size())
        fail ("missing value at the end");

    const auto c = text[pos];
    if (isDigit (c) || c == '.')
    {
        const auto start = pos;
        while (pos < text.size())
        {
            const auto d = text[pos];
            // A plus or minus belongs to the number only right after a lower-case e: "1e-3" is one
            // number, while "1-3" stops at the minus and leaves it to parseAdd.
            if (isDigit (d) || d == '.' || d == 'e' || ((d == '+' || d == '-') && pos > start && text[pos - 1] == 'e'))
                ++pos;
            else
                break;
        }
        // The longest valid prefix of the run, as the usual conversion reads it.
        const auto value = std::strtod (text.substr (start, pos - start).c_str(), nullptr);
        return [value] (const Vars&) { return value; };
    }

    if (accept ("("))
    {
        const DepthGuard guard (depth, [this] { fail ("formula too deeply nested"); });
        // Brackets restart at the lowest precedence, so a comparison can stand inside a product,
        // as in "2*(x>0)".
        auto inner = parseCompare();
        if (! accept (")"))
            fail ("missing ')'");
        return inner;
    }

    if (isLetter (c))
    {
        const auto start = pos;
        while (pos < text.size() && (isLetter (text[pos]) || isDigit (text[pos]) || text[pos] == '_'))
            ++pos;
        auto name = text.substr (start, pos - start);
        // Names ignore case, so "SIN(X)" works like "sin(x)".
        for (auto& ch : name)
            ch = (char) std::tolower ((unsigned char) ch);

        // A bracket after a name, even past spaces, makes it a function call; the variables and
        // constants below are reached only without one.
        if (accept ("("))
        {
            const DepthGuard guard (depth, [this] { fail ("formula too deeply nested"); });
            std::vector<Node> args;
            skipSpace();
            // An immediate closing bracket gives an empty argument list, which rand() needs. After
            // a comma a value must follow, so "min(1,)" fails.
            if (! accept (")"))
            {
                for (;;)
                {
                    args.push_back (parseCompare());
                    if (accept (","))
                        continue;
                    if (! accept (")"))
                        fail ("missing ')' after " + juce::String (name));
                    break;
                }
            }
            return function (name, std::move (args));
        }

        if (name == "x") return [] (const Vars& v) { return v.x; };
        if (name == "y") return [] (const Vars& v) { return v.y; };
        if (name == "in") return [] (const Vars& v) { return v.in; };
        if (name == "pi") return [] (const Vars&) { return 3.141592653589793; };
        if (name == "e") return [] (const Vars&) { return 2.718281828459045; };
        fail ("unknown name '" + juce::String (name) + "'");
    }

    fail ("unexpected '" + nextCharacter() + "'");
}

// Looks the lower-case name up and moves the arguments into the resulting Node. The argument count
// is checked at compile time, before any argument is indexed.
Node Formula::function (const std::string& name, std::vector<Node> args)
{
    struct One { const char* name; double (*f) (double); };
    // Several entries limit their input to stay finite: asin and acos clamp to -1..1, sqrt treats
    // negatives as 0, exp stops at 50 and the logarithms start at 1e-12. saw, tri and sqr repeat
    // every 2 units, the width of one sweep of x: saw(0.5) is 0.5 and saw(1.5) is -0.5.
    static const One ones[] = {
        { "sin", [] (double v) { return std::sin (v); } },
        { "cos", [] (double v) { return std::cos (v); } },
        { "tan", [] (double v) { return std::tan (v); } },
        { "asin", [] (double v) { return std::asin (juce::jlimit (-1.0, 1.0, v)); } },
        { "acos", [] (double v) { return std::acos (juce::jlimit (-1.0, 1.0, v)); } },
        { "atan", [] (double v) { return std::atan (v); } },
        { "sinh", [] (double v) { return std::sinh (v); } },
        { "cosh", [] (double v) { return std::cosh (v); } },
        { "tanh", [] (double v) { return std::tanh (v); } },
        { "abs", [] (double v) { return std::abs (v); } },
        { "sqrt", [] (double v) { return std::sqrt (std::max (v, 0.0)); } },
        { "exp", [] (double v) { return std::exp (std::min (v, 50.0)); } },
        { "log", [] (double v) { return std::log (std::max (v, 1e-12)); } },
        { "ln", [] (double v) { return std::log (std::max (v, 1e-12)); } },
        { "log10", [] (double v) { return std::log10 (std::max (v, 1e-12)); } },
        { "floor", [] (double v) { return std::floor (v); } },
        { "ceil", [] (double v) { return std::ceil (v); } },
        { "round", [] (double v) { return std::round (v); } },
        { "sign", [] (double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; } },
        { "sgn", [] (double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; } },
        { "frac", [] (double v) { return v - std::floor (v); } },
        { "sinc", [] (double v) { return std::abs (v) < 1e-9 ? 1.0 : std::sin (3.141592653589793 * v) / (3.141592653589793 * v); } },
        { "tri", [] (double v) { const auto t = (v + 1.0) * 0.5 + 0.25; return 1.0 - 4.0 * std::abs (t - std::floor (t) - 0.5); } },
        { "saw", [] (double v) { const auto t = (v + 1.0) * 0.5; return 2.0 * (t - std::floor (t)) - 1.0; } },
        { "sqr", [] (double v) { const auto t = (v + 1.0) * 0.5; return t - std::floor (t) < 0.5 ? -1.0 : 1.0; } },
    };

    const auto needs = [&] (size_t count) {
        if (args.size() != count)
            fail (juce::String (name) + " needs " + juce::String ((int) count) + " value(s)");
    };

    for (const auto& one : ones)
        if (name == one.name)
        {
            needs (1);
            return unary (std::move (args[0]), one.f);
        }

    if (name == "min" || name == "max")
    {
        needs (2);
        const auto isMin = name == "min";
        return [a = std::move (args[0]), b = std::move (args[1]), isMin] (const Vars& v) {
            // The second argument is evaluated first, which fixes the order of random draws as it
            // does for the operators.
            const auto second = b (v);
            const auto first = a (v);
            return isMin ? std::min (first, second) : std::max (first, second);
        };
    }
    if (name == "pow")
    {
        needs (2);
        return [a = std::move (args[0]), b = std::move (args[1])] (const Vars& v) {
            const auto base = a (v);
            return std::pow (base, b (v));
        };
    }
    if (name == "clamp")
    {
        needs (3);
        return [x = std::move (args[0]), lo = std::move (args[1]), hi = std::move (args[2])] (const Vars& v) {
            const auto value = x (v);
            const auto high = hi (v);
            // The lower limit is evaluated twice, so a rand() in it draws two values, one for the
            // test and one for the result. Merging the calls would shift the draws that follow.
            // When the limits are reversed the lower one wins: clamp(5, 3, 1) gives min(5, max(3,
            // 1)) = 3.
            const auto lowForTest = lo (v);
            const auto low = lo (v);
            return value < lowForTest ? low : std::min (value, std::max (low, high));
        };
    }
    if (name == "rand" || name == "noise")
    {
        needs (0);
        // The state lives in the caller's seed and not in the Node, so the same starting seed
        // repeats the same noise.
        return [] (const Vars& v) { return nextRandom (v.seed); };
    }

    fail ("unknown function '" + juce::String (name) + "'");
}

void evaluateFormula (const Formula& formula, std::vector<float>& frame, double y, std::uint64_t& seed)
{
    Formula::Vars vars;
    vars.y = y;
    // Draws write through to the caller's seed, so a following call with the same variable
    // continues the sequence.
    vars.seed = &seed;
    for (size_t i = 0; i < frame.size(); ++i)
    {
        // The divisor is fixed at 2048 whatever the frame's length. Sample 0 gives -1, sample 1024
        // gives 0, and sample 2047 stays just below 1.
        vars.x = 2.0 * (double) i / 2048.0 - 1.0;
        // Read before the sample is overwritten below, so "in" is the frame's old value at this
        // position only.
        vars.in = frame[i];
        const auto r = formula.compiled ? formula.compiled (vars) : 0.0;
        // A result of 10 is limited to 4, but infinity and NaN become 0 rather than a limit. A
        // formula that did not compile gives silence.
        frame[i] = std::isfinite (r) ? (float) juce::jlimit (-4.0, 4.0, r) : 0.0f;
    }
}
}

// These texts must stay within the names and syntax the parser accepts. In
// "sign(x)*abs(x)^(0.2+y*3)" the power applies to abs(x) alone, because it binds tighter than the
// product.
juce::StringArray wtFormulaExamples()
{
    return { "sin(pi*x)", "x", "sign(x)", "1-2*abs(x)", "sin(pi*x + y*6*sin(2*pi*x))", "saw(x*(1+y*7))",
             "tanh(sin(pi*x)*(1+y*20))", "sin(pi*x)*cos(pi*x*(1+y*15))", "sign(x)*abs(x)^(0.2+y*3)",
             "sin(pi*x)+0.5*sin(3*pi*x)*y", "in*(1-y) + sin(pi*x)*y", "rand()*0.3*y + sin(pi*x)" };
}
