#pragma once

#include "engine/LazyZeroMemory.h"

/** A two-channel delay line whose length is a power of two, so every index is masked
    instead of tested.

    The unit that owns it writes both channels at the write position and then calls
    advance(); reads look back from the newest sample with linear interpolation. Sized by
    prepare() on the message thread; written and read on the audio thread.
*/
class FxDelayLines
{
public:
    FxDelayLines() = default;
    FxDelayLines (const FxDelayLines&) = delete;
    FxDelayLines& operator= (const FxDelayLines&) = delete;

    /** [message] Makes both channels hold the smallest power of two above
        lengthSamples + 3 samples, all zero, and starts writing at 0. Allocates; the pages
        are committed only once written, so a line never written costs no resident memory. */
    void prepare (int lengthSamples);

    /** [audio] Zeroes both channels; the size and write position stay. */
    void clear() noexcept;

    /** [audio] The sample written delaySamples before the newest one on a channel (0 or 1),
        linearly interpolated; the delay is clamped to 0 .. size - 3. */
    float read (int channel, double delaySamples) const noexcept;

    /** [audio] Stores a sample of a channel at the write position. */
    void write (int channel, float sample) noexcept
    {
        lines[channel & 1][writePos] = sample;
        written = true;
    }

    /** [audio] Moves the write position on by one, after both channels are written. */
    void advance() noexcept { writePos = (writePos + 1) & (size - 1); }

    int getSize() const noexcept { return size; }

private:
    LazyZeroMemory memory;
    float idle[2] {};                       ///< the one-sample lines before prepare
    float* lines[2] { idle, idle + 1 };
    int size = 1;
    bool written = false;                   ///< clear() leaves lines never written alone
    int writePos = 0;
};
