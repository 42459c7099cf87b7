#pragma once

#include "engine/mod/DoubleBankGuard.h"
#include "engine/mod/ModShape.h"

#include <array>
#include <vector>

/** The audio thread's copy of one LFO's drawn shape.

    The processor owns one per LFO and publishes a point list into it on the message thread
    (construction, shape edits, state restore); voices evaluate it on the audio thread
    without locks. Publishing compiles the list into the inactive of two banks and then
    flips the active index; a DoubleBankGuard keeps a publish from refilling a bank that a
    voice is still reading.

    Only the first maxPoints points are kept. The list is expected to be normalised
    (Mod::normaliseShape); evaluation of a list that is not sorted is undefined in shape
    but always bounded.
*/
class ShapeTable
{
public:
    static constexpr int tableSize = 512;
    static constexpr int maxPoints = 128;

    ShapeTable() = default;

    //==============================================================================
    /** Compiles a point list into the inactive bank and makes it active. [message] */
    void publish (const std::vector<Mod::ShapePoint>& points) noexcept;

    //==============================================================================
    /** The shape at x (clamped to 0..1), 0..1. Without points (an empty list was
        published) reads the sampled table as one periodic cycle. [audio] */
    float evaluate (double x) const noexcept;

    /** The shape at x (clamped to 0..1) with each point's sources applied from `inputs`,
        0..1. Copies the points to the stack; allocates nothing. [audio] */
    float evaluateModulated (double x, const Mod::ShapeInputs& inputs) const noexcept;

    /** The x of the active shape's loop point, or -1 when it has none. [audio] */
    float getLoopX() const noexcept;

    /** The number of points of the active shape whose x lies below x: which step of a
        stepped shape x falls in. [audio] */
    int countPointsBelow (double x) const noexcept;

    /** True when some point of the active shape has a modulation source. [audio] */
    bool hasModulatedPoints() const noexcept;

private:
    struct Bank
    {
        std::array<float, tableSize + 1> values {};
        std::array<Mod::ShapePoint, maxPoints> points {};
        int count = 0;
        float loopX = -1.0f;
        bool hasModulatedPoints = false;
    };

    static float evaluateBank (const Bank& bank, double x) noexcept;

    std::array<Bank, 2> banks {};
    DoubleBankGuard guard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeTable)
};
