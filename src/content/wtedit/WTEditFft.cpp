#include "content/wtedit/WTEditFft.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace WTEdit
{
    namespace
    {
        void clear (std::complex<float>* bins, int count) noexcept
        {
            std::fill (bins, bins + count, std::complex<float>());
        }

        /** a · b written out: the library's complex product checks for infinities and
            NaNs on every call, which costs more than the transform's own butterflies. */
        inline std::complex<float> times (std::complex<float> a, std::complex<float> b) noexcept
        {
            return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
        }
    }

    Fft::Fft() : Fft (1.0f) {}

    Fft::Fft (float engineInverseGain)
        : engine (std::make_unique<juce::dsp::FFT> (engineOrder)),
          input (std::make_unique<Buffer>()),
          output (std::make_unique<Buffer>()),
          twiddles (std::make_unique<Buffer>()),
          engineGain (engineInverseGain)
    {
        clear (input->bins, half + 1);
        clear (output->bins, half + 1);

        // e^(−2πik/2048), the turn that joins the odd samples' half spectrum to the even's.
        for (int k = 0; k <= half; ++k)
            twiddles->bins[k] = std::polar (1.0, -juce::MathConstants<double>::twoPi * k / frameSize);

        calibrate();
    }

    Fft::~Fft() = default;

    //==============================================================================
    const std::complex<float>* Fft::inverse() noexcept
    {
        // Splits X into the half spectra of the even samples (E) and the odd samples (O) and
        // packs them as E + iO, whose inverse carries the even samples in its real parts and
        // the odd ones in its imaginary parts.
        auto* x = input->bins;
        auto* z = output->bins;
        for (int k = 0; k < half; ++k)
        {
            const auto a = x[k];
            const auto b = std::conj (x[half - k]);
            const auto even = (a + b) * 0.5f;
            const auto odd = times ((a - b) * 0.5f, std::conj (twiddles->bins[k]));
            z[k] = even + std::complex<float> (-odd.imag(), odd.real());
        }

        engine->perform (z, x, true);

        if (engineGain != 1.0f)
            for (int m = 0; m < half; ++m)
                x[m] *= engineGain;

        return x;
    }

    void Fft::calibrate() noexcept
    {
        // A cosine of one cycle with X_1 = X_2047 = 1 reads 2/2048 at sample 0 once the
        // inverse is scaled right; whatever the engine did to it is divided out here.
        clear (input->bins, half + 1);
        input->bins[1] = { 1.0f, 0.0f };
        scale = (1.0f / 1024.0f) / inverse()[0].real();
    }

    //==============================================================================
    void Fft::analyse (const float* samples, int numSamples, Spectrum& spectrum)
    {
        const auto used = std::clamp (numSamples, 0, frameSize);
        auto* z = input->bins;
        if (used == frameSize)
        {
            for (int m = 0; m < half; ++m)
                z[m] = { samples[2 * m], samples[2 * m + 1] };
        }
        else
        {
            const auto at = [samples, used] (int n) { return n < used ? samples[n] : 0.0f; };
            for (int m = 0; m < half; ++m)
                z[m] = { at (2 * m), at (2 * m + 1) };
        }

        engine->perform (z, output->bins, false);

        // Z = E + iO with E and O the spectra of the even and the odd samples; both are
        // Hermitian, so each comes out of Z_k and conj(Z_(1024−k)).
        spectrum.resize ((size_t) spectrumSize);
        constexpr float toAmplitude = 1.0f / 1024.0f;
        const auto* Z = output->bins;
        for (int k = 0; k <= half; ++k)
        {
            const auto a = Z[k % half];
            const auto b = std::conj (Z[(half - k) % half]);
            const auto even = (a + b) * 0.5f;
            const auto oddTimesI = (a - b) * 0.5f;
            const auto odd = std::complex<float> (oddTimesI.imag(), -oddTimesI.real());
            spectrum[(size_t) k] = (even + times (twiddles->bins[k], odd)) * toAmplitude;
        }
        spectrum[0] *= 0.5f;
    }

    Spectrum Fft::analyse (const Frame& frame)
    {
        Spectrum spectrum;
        analyse (frame.data(), (int) frame.size(), spectrum);
        return spectrum;
    }

    void Fft::resynthesise (const Spectrum& spectrum, Frame& frame)
    {
        clear (input->bins, half + 1);

        const auto top = std::min ((int) spectrum.size() - 1, half - 1);
        for (int k = 1; k <= top; ++k)
            input->bins[k] = spectrum[(size_t) k] * 1024.0f;

        const auto* z = inverse();

        frame.resize ((size_t) frameSize);
        for (int m = 0; m < half; ++m)
        {
            frame[(size_t) (2 * m)] = z[m].real() * scale;
            frame[(size_t) (2 * m + 1)] = z[m].imag() * scale;
        }
    }

    Frame Fft::resynthesise (const Spectrum& spectrum)
    {
        Frame frame;
        resynthesise (spectrum, frame);
        return frame;
    }
}
