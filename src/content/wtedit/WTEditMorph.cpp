#include "content/wtedit/WTEditMorph.h"

#include <algorithm>
#include <cmath>

namespace WTEdit
{
    namespace
    {
        /** Where output frame j falls between the keys: a key pair (a, a + 1) and a
            fraction f, so that frame 0 is key 0 (f = 0) and frame 255 the last key (f = 1). */
        struct KeyPosition
        {
            int a;
            float f;
        };

        KeyPosition keyPosition (int j, int numKeys) noexcept
        {
            const auto d = (float) j / (float) (morphFrames - 1) * (float) (numKeys - 1);
            const auto a = std::min ((int) std::floor (d), numKeys - 2);
            return { a, d - (float) a };
        }

        Table crossfade (const Table& keys)
        {
            const auto n = (int) keys.size();
            Table padded (keys);
            for (auto& key : padded)
                key.resize ((size_t) frameSize, 0.0f);

            Table result ((size_t) morphFrames, Frame ((size_t) frameSize));
            for (int j = 0; j < morphFrames; ++j)
            {
                const auto [a, f] = keyPosition (j, n);
                const auto& A = padded[(size_t) a];
                const auto& B = padded[(size_t) a + 1];
                auto& out = result[(size_t) j];

                // A + (B − A)·1 can miss B by a rounding step; the last key lands exactly.
                if (f >= 1.0f)
                    out = B;
                else
                    for (size_t i = 0; i < out.size(); ++i)
                        out[i] = A[i] + (B[i] - A[i]) * f;
            }
            return result;
        }

        /** Magnitudes and phases of harmonics 1 … 1023 of one key spectrum. */
        struct Polar
        {
            std::vector<float> magnitude, phase;
        };

        Polar toPolar (const Spectrum& spectrum)
        {
            Polar p;
            p.magnitude.resize ((size_t) frameSize / 2);
            p.phase.resize ((size_t) frameSize / 2);
            for (size_t k = 1; k < p.magnitude.size(); ++k)
            {
                p.magnitude[k] = std::abs (spectrum[k]);
                p.phase[k] = std::arg (spectrum[k]);
            }
            return p;
        }

        /** Turns a spectrum in time so that its fundamental becomes a rising sine. A key
            without a fundamental counts as phase 0 and moves a quarter cycle: below 1e-6
            the phase of c_1 is rounding noise of the transform and would move the key by a
            random amount. */
        void alignFundamental (Spectrum& spectrum)
        {
            const auto fundamentalPhase = std::abs (spectrum[1]) < 1.0e-6f ? 0.0f : std::arg (spectrum[1]);
            const auto g = (double) (fundamentalPhase + 1.5707964f);
            for (size_t k = 1; k < spectrum.size(); ++k)
                spectrum[k] *= std::polar (1.0f, (float) std::fmod (-g * (double) k, juce::MathConstants<double>::twoPi));
        }

        Table spectral (Fft& fft, const Table& keys, int mode)
        {
            std::vector<Polar> polar;
            polar.reserve (keys.size());

            Spectrum spectrum;
            for (const auto& key : keys)
            {
                fft.analyse (key.data(), (int) key.size(), spectrum);
                if (mode == 2)
                    alignFundamental (spectrum);
                else if (mode == 3)
                    for (size_t k = 1; k < spectrum.size(); ++k)
                        spectrum[k] = std::polar (std::abs (spectrum[k]), sinePhase);
                polar.push_back (toPolar (spectrum));
            }

            constexpr auto twoPi = juce::MathConstants<float>::twoPi;
            const auto n = (int) keys.size();
            Table result ((size_t) morphFrames);
            spectrum.assign ((size_t) spectrumSize, {});

            for (int j = 0; j < morphFrames; ++j)
            {
                const auto [a, f] = keyPosition (j, n);
                const auto& A = polar[(size_t) a];
                const auto& B = polar[(size_t) a + 1];

                for (size_t k = 1; k < A.magnitude.size(); ++k)
                {
                    const auto magnitude = A.magnitude[k] + (B.magnitude[k] - A.magnitude[k]) * f;
                    auto delta = B.phase[k] - A.phase[k];
                    delta -= twoPi * std::round (delta / twoPi);
                    spectrum[k] = std::polar (magnitude, A.phase[k] + delta * f);
                }

                fft.resynthesise (spectrum, result[(size_t) j]);
            }
            return result;
        }
    }

    Table morph (Fft& fft, const Table& keys, int mode)
    {
        if (keys.size() < 2)
            return keys;

        const auto m = std::clamp (mode, 0, 3);
        return m == 0 ? crossfade (keys) : spectral (fft, keys, m);
    }
}

juce::StringArray wtMorphModeNames()
{
    return { "Morph - Crossfade", "Morph - Spectral", "Morph - Spectral (Zero Fund. Phase)",
             "Morph - Spectral (Zero All Phases)" };
}
