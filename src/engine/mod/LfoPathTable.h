#pragma once

#include "engine/mod/DoubleBankGuard.h"
#include "engine/mod/LfoPath.h"

#include <array>

/** The audio thread's copy of one LFO's path: an X and a Y table of one lap at constant
    speed.

    The processor owns one per LFO and publishes a path into it on the message thread;
    voices read it on the audio thread without locks. Publishing renders into the inactive
    of two banks and then flips the active index; a DoubleBankGuard keeps a publish from
    refilling a bank that a voice is still reading.
*/
class LfoPathTable
{
public:
    static constexpr int tableSize = 1024;

    /** Starts with both banks at the centre (0.5). */
    LfoPathTable() noexcept;

    //==============================================================================
    /** Renders a path into the inactive bank and makes it active. [message] Allocates
        (the render's working memory). */
    void publish (const LfoPath& path);

    //==============================================================================
    /** One coordinate of the lap at phase01 (clamped to 0..0.99999), interpolated between
        table entries: the X table for axis 0, the Y table otherwise. [audio] */
    float evaluate (double phase01, int axis) const noexcept;

private:
    struct Bank
    {
        std::array<float, tableSize> x {};
        std::array<float, tableSize> y {};
    };

    std::array<Bank, 2> banks;
    DoubleBankGuard guard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoPathTable)
};
