#include "content/wtedit/WTEditFft.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace WTEdit
{
    Fft::Fft() : Fft (1.0f) {}

    Fft::Fft (float engineInverseGain)
        : engine (std::make_unique<juce::dsp::FFT> (order)),
          input (std::make_unique<Buffer>()),
          output (std::make_unique<Buffer>()),
          engineGain (engineInverseGain)
    {
        std::fill (std::begin (input->bins), std::end (input->bins), std::complex<float>());
        std::fill (std::begin (output->bins), std::end (output->bins), std::complex<float>());
        calibrate();
    }

    Fft::~Fft() = default;

    void Fft::inverse() noexcept
    {
        engine->perform (input->bins, output->bins, true);

        if (engineGain != 1.0f)
            for (auto& bin : output->bins)
                bin *= engineGain;
    }

    void Fft::calibrate() noexcept
    {
        // A cosine of one cycle at full scale 1/1024 reads 1/1024 at sample 0 once the inverse
        // is scaled right; whatever the engine did to it is divided out here.
        std::fill (std::begin (input->bins), std::end (input->bins), std::complex<float>());
        input->bins[1] = { 1.0f, 0.0f };
        input->bins[frameSize - 1] = { 1.0f, 0.0f };
        inverse();
        scale = (1.0f / 1024.0f) / output->bins[0].real();
    }

    //==============================================================================
    void Fft::analyse (const float* samples, int numSamples, Spectrum& spectrum)
    {
        const auto used = std::clamp (numSamples, 0, frameSize);
        for (int n = 0; n < used; ++n)
            input->bins[n] = { samples[n], 0.0f };
        for (int n = used; n < frameSize; ++n)
            input->bins[n] = {};

        engine->perform (input->bins, output->bins, false);

        spectrum.resize ((size_t) spectrumSize);
        constexpr float toAmplitude = 1.0f / 1024.0f;
        for (int k = 0; k < spectrumSize; ++k)
            spectrum[(size_t) k] = output->bins[k] * toAmplitude;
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
        std::fill (std::begin (input->bins), std::end (input->bins), std::complex<float>());

        const auto top = std::min ((int) spectrum.size() - 1, frameSize / 2 - 1);
        for (int k = 1; k <= top; ++k)
        {
            const auto bin = spectrum[(size_t) k] * 1024.0f;
            input->bins[k] = bin;
            input->bins[frameSize - k] = std::conj (bin);
        }

        inverse();

        frame.resize ((size_t) frameSize);
        for (int n = 0; n < frameSize; ++n)
            frame[(size_t) n] = output->bins[n].real() * scale;
    }

    Frame Fft::resynthesise (const Spectrum& spectrum)
    {
        Frame frame;
        resynthesise (spectrum, frame);
        return frame;
    }
}
