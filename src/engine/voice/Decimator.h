#pragma once

#include <algorithm>
#include <array>

/** One sample of the four channels an oscillator decimates together: the left sum, the
    right sum, the mono sum and the centre unison voice, in that order. Kept as four
    adjacent floats so that one vector operation filters all four. A plain value that
    `DecimatorFrame f {}` zeroes and `DecimatorFrame f;` leaves unset, so that scratch
    frames on the audio path cost nothing. */
struct alignas (16) DecimatorFrame
{
    std::array<float, 4> ch;
};

/** The history of one 2:1 decimation stage for the four channels of an oscillator.

    Every frame is stored twice, `length` frames apart, so the filter always reads its
    window as one contiguous run without wrapping. Owned by the voice's oscillator;
    audio thread only.
*/
template <int length>
struct DecimatorRing
{
    static_assert (length > 0 && (length & (length - 1)) == 0, "the ring length must be a power of two");
    static constexpr int size = length;

    std::array<DecimatorFrame, 2 * (size_t) length> frames {};
    int write = 0;

    /** [audio] Silence, write index 0. */
    void clear() noexcept
    {
        frames.fill ({});
        write = 0;
    }

    /** [audio] Write index 0 with the frames left as they are: for a caller that then pushes
        at least as many frames as it will read back, which makes the ring read as if cleared
        first. */
    void restart() noexcept { write = 0; }

    /** [audio] Appends a frame; the write index advances modulo the length. */
    void push (const DecimatorFrame& frame) noexcept
    {
        frames[(size_t) write] = frame;
        frames[(size_t) (write + length)] = frame;
        write = (write + 1) & (length - 1);
    }

    /** [audio] Appends count frames in order, as count calls of push would. */
    void push (const DecimatorFrame* in, int count) noexcept
    {
        // Only the last `length` frames can still be read.
        if (count > length)
        {
            in += count - length;
            count = length;
        }
        while (count > 0)
        {
            const auto run = count < length - write ? count : length - write;
            std::copy (in, in + run, frames.begin() + write);
            std::copy (in, in + run, frames.begin() + write + length);
            write = (write + run) & (length - 1);
            in += run;
            count -= run;
        }
    }

    /** [audio] The newest frame; p[-d] is the frame d steps older, for d < length. */
    const DecimatorFrame* newest() const noexcept
    {
        return frames.data() + ((write - 1) & (length - 1)) + length;
    }
};

/** The centre channel of the newest frames of a decimator ring (length - 2 of them for a
    design of `length` taps), split into even and odd frames, as the single-voice render
    keeps it between sub-blocks. While `ahead` it is newer than the ring, and the ring must
    be brought up to date from it (`Decimator::restoreRing`) before anything else reads the
    ring. Audio thread only. */
template <int length>
struct DecimatorCentreHistory
{
    std::array<float, (size_t) ((length - 2) / 2 + 1)> even {};  ///< window frames 0, 2, 4 ..., oldest first
    std::array<float, (size_t) ((length - 2) / 2)> odd {}; ///< window frames 1, 3, 5 ...
    bool ahead = false;
    /** How many of the newest frames the single voice made since the history was taken from
        its ring (all of them after a prime): only those are new to the ring. The older ones
        are the ring's own, whose other channels (a unison stack's sums) the centre does not
        give. */
    int fresh = 0;
    /** How many of the newest frames are the single voice's own, made with the gains it
        keeps (all of them after a prime): a later stage's outputs from a window of only such
        frames have the centre's other channels, scaled. Frames the history took from its
        ring count as not its own, but for `Decimator::takeOwnHistory`. */
    int own = 0;
};

/*  The half-band decimators of the oversampled wavetable oscillator: two Kaiser-windowed
    low-pass designs that halve the rate, a short one for the first stages (23 taps, of
    which 13 are not zero) and a long one for the last stage, at twice the output rate
    (95 taps, 93 not zero). The tap tables are built once per process; `prepareTables`
    builds them ahead of the audio thread.
*/
namespace Decimator
{
    /** The raw lengths of the two designs, zeros included: the frames a filter reads. */
    constexpr int shortLength = 23, longLength = 95;

    /** The taps of one design that are not zero, with their delays in rising order. */
    struct TapTable
    {
        static constexpr int maxTaps = longLength;

        int count = 0;
        std::array<float, maxTaps> taps {};
        std::array<int, maxTaps> delays {};

        /** The design folded on its symmetry, for the filter loops: entry d holds the tap
            of delays d and length - 1 - d four times over, one per channel, up to the
            centre; zero where the tap is dropped. */
        std::array<DecimatorFrame, maxTaps / 2 + 1> folded {};
        /** The folded taps again, eight times over each, for filters eight lanes wide. */
        std::array<std::array<float, 8>, maxTaps / 2 + 1> wide {};
        int length = 0;  ///< raw taps, zeros included
    };

    /** The short design: 23 raw taps around delay 11, cut-off at a quarter of the input
        rate; the 13 taps that are not zero. [any] Built on the first call. */
    const TapTable& shortTaps() noexcept;

    /** The long design: 95 raw taps around delay 47, cut-off at 0.24 of the input rate;
        the 93 taps that are not zero. [any] Built on the first call. */
    const TapTable& longTaps() noexcept;

    /** Builds both tables now, so the audio thread never builds them. [message] */
    void prepareTables() noexcept;

    /** [audio] Pushes two consecutive frames into a 32-frame ring and returns one frame
        at half the rate, through the short design. */
    DecimatorFrame decimate2xShort (DecimatorRing<32>& ring, const DecimatorFrame& x0, const DecimatorFrame& x1) noexcept;

    /** [audio] Pushes two consecutive frames into a 128-frame ring and returns one frame
        at half the rate, through the long design. */
    DecimatorFrame decimate2xLong (DecimatorRing<128>& ring, const DecimatorFrame& x0, const DecimatorFrame& x1) noexcept;

    /** [audio] Pushes 2 count consecutive frames into a 32-frame ring and writes count
        frames at half the rate through the short design: the frames that count calls of
        decimate2xShort give, several at a time. in and out may not overlap. */
    void decimate2xShortBlock (DecimatorRing<32>& ring, const DecimatorFrame* in, int count, DecimatorFrame* out) noexcept;

    /** [audio] The same for a 128-frame ring through the long design, as count calls of
        decimate2xLong. */
    void decimate2xLongBlock (DecimatorRing<128>& ring, const DecimatorFrame* in, int count, DecimatorFrame* out) noexcept;

    /** [audio] The short design over one channel: 2 count samples in, count out, the centre
        channel decimate2xShortBlock gives for frames whose centre channel is `in`: for a
        single unison voice, whose other channels are its centre channel scaled, filtering
        that channel is enough. The outputs are filtered several at a time across time, with
        AVX where the processor has it; with fused multiply-adds where it has them, which
        round a few units in a float's last place away from the four-channel sums. The window's history comes
        from `history` when it is ahead of the ring, else from the ring's centre channel;
        afterwards the history holds the newest frames and is ahead of the ring, which is
        left untouched. */
    void decimate2xShortCentre (DecimatorCentreHistory<shortLength>& history, const DecimatorRing<32>& ring, const float* in,
                                int count, float* out) noexcept;

    /** [audio] The same through the long design. */
    void decimate2xLongCentre (DecimatorCentreHistory<longLength>& history, const DecimatorRing<128>& ring, const float* in,
                               int count, float* out) noexcept;

    /** [audio] Brings a ring up to date with a history that is ahead of it: pushes the
        history's fresh frames with the other channels made from the centre by the gains,
        left, right and mono, as a single voice's frames are made. Nothing when not ahead. */
    void restoreRing (DecimatorCentreHistory<shortLength>& history, DecimatorRing<32>& ring, float left, float right, float mono) noexcept;
    void restoreRing (DecimatorCentreHistory<longLength>& history, DecimatorRing<128>& ring, float left, float right, float mono) noexcept;

    /** [audio] Takes a history from the centre channel of its ring's newest frames as the
        single voice's own, none of them new to the ring: for a ring whose newest frames that
        voice has just pushed, with the gains it keeps. */
    void takeOwnHistory (DecimatorCentreHistory<shortLength>& history, const DecimatorRing<32>& ring) noexcept;

    /** [audio] True when every frame of the history is the single voice's own and ahead of
        its ring: a stage whose window holds only such frames gives outputs whose other
        channels are its centre scaled by the voice's gains. */
    inline bool historyOwn (const DecimatorCentreHistory<shortLength>& history) noexcept
    {
        return history.ahead && history.own >= (int) (history.even.size() + history.odd.size());
    }
} // namespace Decimator
