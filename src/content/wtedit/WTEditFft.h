#pragma once

#include <complex>
#include <memory>
#include <vector>

namespace juce::dsp { class FFT; }

/*  The wavetable editor's data: frames of 2048 samples, tables of 1 to 256 frames, and the
    harmonic spectrum of one frame.

    Spectrum convention: c_0 is the frame's mean; for k = 1 … 1024, |c_k| is the peak
    amplitude of harmonic k and arg c_k its cosine phase, so a frame A·cos(2πkn/2048 + θ)
    has c_k = A·e^(iθ). Phase −π/2 is a sine starting at zero and rising, the phase the
    editor's zero-phase edits set.
*/
namespace WTEdit
{
    using Frame = std::vector<float>;
    using Table = std::vector<Frame>;
    using Spectrum = std::vector<std::complex<float>>;

    /** Samples per frame, and the number of values c_0 … c_1024 in a spectrum. */
    constexpr int frameSize = 2048;
    constexpr int spectrumSize = frameSize / 2 + 1;

    /** The rising-sine phase, −π/2 in single precision. */
    constexpr float sinePhase = -1.5707964f;

    /** The editor's one 2048-point transform: turns a frame into its 1025 harmonics and
        back. Owned by the wavetable editor panel and used on the message thread only; its
        work buffers are shared by every call, so calls must never overlap. Not copyable.

        A frame is real, so the 2048-point transform runs as one complex transform of half
        the size (even samples as real parts, odd samples as imaginary parts) split into the
        frame's spectrum afterwards, and the reverse for resynthesis: half the work of a
        2048-point complex transform, with the same result.

        Resynthesis is calibrated once, at construction, against the engine's inverse
        transform, so the result does not depend on whether the engine divides its inverse
        by its size. Neither transform allocates; the vector-returning forms allocate their
        result.
    */
    class Fft
    {
    public:
        /** The frame transform's order (2048 points) and the engine's (1024 points). */
        static constexpr int order = 11;
        static constexpr int engineOrder = order - 1;

        /** Creates the engine and calibrates the inverse. Allocates. */
        Fft();

        /** For tests of the calibration: the engine's inverse output is multiplied by
            engineInverseGain, standing in for an engine that scales its inverse otherwise. */
        explicit Fft (float engineInverseGain);

        ~Fft();

        Fft (const Fft&) = delete;
        Fft& operator= (const Fft&) = delete;

        //==============================================================================
        /** The spectrum of a frame: 1025 values c_0 … c_1024. Samples past the end of a
            shorter frame count as 0; samples past 2048 are ignored. Allocates the result. */
        Spectrum analyse (const Frame& frame);

        /** As analyse, into `spectrum`, which is resized to 1025 (no allocation when its
            capacity suffices). */
        void analyse (const float* samples, int numSamples, Spectrum& spectrum);

        /** A frame of 2048 samples built from harmonics 1 … min(size − 1, 1023) of a
            spectrum of any length; c_0 and c_1024 are never used, so the frame has zero
            mean. Allocates the result. */
        Frame resynthesise (const Spectrum& spectrum);

        /** As resynthesise, into `frame`, which is resized to 2048 (no allocation when its
            capacity suffices). */
        void resynthesise (const Spectrum& spectrum, Frame& frame);

        //==============================================================================
        /** The transform size, 2048. */
        const int size = frameSize;

        /** The gain the calibration applies to the inverse transform's output: 1 for an
            engine that divides its inverse by its size, 1/1024 for one that does not. */
        float getScale() const noexcept { return scale; }

    private:
        static constexpr int half = frameSize / 2;

        struct alignas (32) Buffer
        {
            std::complex<float> bins[half + 1];
        };

        /** Runs the inverse of the frame spectrum X_0 … X_1024 held in `input`, without the
            calibration's scale. Returns the work buffer whose entry m holds samples 2m and
            2m + 1 as its real and imaginary parts. Overwrites both buffers. */
        const std::complex<float>* inverse() noexcept;
        void calibrate() noexcept;

        std::unique_ptr<juce::dsp::FFT> engine;
        std::unique_ptr<Buffer> input, output, twiddles;
        float engineGain = 1.0f;
        float scale = 1.0f;
    };
}
