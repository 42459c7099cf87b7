#pragma once

#include "engine/LazyZeroMemory.h"
#include "engine/osc/SlotWarps.h"
#include "engine/tables/WarpState.h"
#include "engine/voice/OscRenderSettings.h"

#include <array>

/** The warps that act on the stereo output of a Granular or Spectral oscillator, which has no
    phase of its own to bend: PD and FM become a modulated delay of the output (one 8192-frame
    line per slot), and the wave warps reshape the left and right samples.

    One per oscillator of a voice. Processed per output sample on the audio thread; never
    allocates after construction. The lines keep their contents from note to note; their
    memory is committed only when a delay warp first writes it, so the many oscillators
    that never use one hold none.
*/
class OutputWarps
{
public:
    /** [message] Reserves the two lines (allocates). */
    OutputWarps();
    static constexpr int lineLength = 8192;
    static constexpr double maxDelay = 8188.0;

    /** [any] True for the modes that delay the output: PD (12, 45..51) and FM (39..44). */
    static bool isDelayWarp (int mode) noexcept;

    /** [audio] Phase modulation of slot 1 and then slot 2, then the wave warps of slot 1 and
        then slot 2, on (left, right). playheadFraction is unison voice 0's read position over
        the audio's length; warpState is the oscillator's, of which each slot's first two
        unison states serve the left and right channel. */
    void process (const OscRenderSettings& s, const SlotWarps& warps, double outputRate, bool classic,
                  double playheadFraction, std::array<std::array<WarpState, OscRenderSettings::maxUnison>, 2>& warpState,
                  float& left, float& right) noexcept;

    /** [audio] Clears both lines (only when they have been written since the last clear,
        and only as far as they were written). */
    void clear() noexcept;

    /** [message] Commits the lines' pages before a delay warp first writes them (see
        LazyZeroMemory::commit); once is enough. */
    void commitLines() noexcept
    {
        if (! linesCommitted)
            linesCommitted = lineMemory.commit();
    }

private:
    struct Line
    {
        LazyZeroSpan<std::array<float, 2>> frames;
        int write = 0;
        bool wrapped = false;  ///< the write has gone round the line since the last clear
    };

    void delay (Line& line, int mode, float amount, float source, double relativeFrequency, bool classic,
                float& left, float& right) noexcept;

    LazyZeroMemory lineMemory;
    std::array<Line, 2> lines;
    bool written = false;
    bool linesCommitted = false;  ///< [message] commitLines has committed the lines
};
