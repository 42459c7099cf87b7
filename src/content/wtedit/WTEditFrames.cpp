/*
 * Edits single wavetable frames in place, either on the samples themselves or through their
 * spectrum. Spectral edits go through processSpectrum or processAllSpectra, which analyse, hand
 * the result to a callback and resynthesise; filter is built on the first of them. applySingle
 * looks up an operation number in one static table, clamps the panel values into a Grid and calls
 * the entry. wtFrameProcessNames reads the same table, so a text and its action share one index.
 */
#include "content/wtedit/WTEditFrames.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace WTEdit
{
    void gain (Frame& frame, float factor) noexcept
    {
        for (auto& s : frame)
            s *= factor;
    }

    void normalise (Frame& frame) noexcept
    {
        float peak = 0.0f;
        for (const auto s : frame)
            peak = std::max (peak, std::abs (s));

        // Besides avoiding a division by zero, the threshold keeps a nearly silent frame from
        // being blown up: a peak of 1e-7 would need a gain of ten million.
        if (peak > 1.0e-6f)
            gain (frame, 1.0f / peak);
    }

    void removeDc (Frame& frame) noexcept
    {
        if (frame.empty())
            return;

        double sum = 0.0;
        for (const auto s : frame)
            sum += s;

        const auto mean = (float) (sum / (double) frame.size());
        for (auto& s : frame)
            s -= mean;
    }

    void shiftToZeroCrossing (Frame& frame) noexcept
    {
        const auto n = frame.size();
        size_t best = 0, bestDistance = n;

        for (size_t i = 0; i < n; ++i)
        {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i
            // = 0, where the previous sample is the frame's last.
            if (! (frame[(i + n - 1) % n] < 0.0f && frame[i] >= 0.0f))
                continue;

            // Scanning upwards, a strictly smaller distance is needed to replace an earlier
            // crossing, so the lower index wins a tie.
            const auto distance = std::min (i, n - i);
            if (distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }

        // best is 0 both without a crossing and when sample 0 already is one. With 2048 samples, a
        // crossing at 2000 is 48 away round the wrap and beats one at 100, so the frame turns left
        // by 2000.
        if (best > 0)
            std::rotate (frame.begin(), frame.begin() + (std::ptrdiff_t) best, frame.end());
    }

    void fadeEdges (Frame& frame, int lengthSamples) noexcept
    {
        const auto size = (int) frame.size();
        if (size == 0)
            return;

        // Half the frame is the limit, so the two fades do not overlap; a one-sample frame is the
        // exception and is simply multiplied by 0 twice.
        const auto n = lengthSamples <= 0 ? 1 : std::min (lengthSamples, std::max (size / 2, 1));
        for (int i = 0; i < n; ++i)
        {
            // The gain starts at 0 and stops short of 1: n = 4 gives 0, 0.146, 0.5 and 0.854.
            const auto g = (float) (0.5 - 0.5 * std::cos (i * juce::MathConstants<double>::pi / n));
            frame[(size_t) i] *= g;
            frame[(size_t) (size - 1 - i)] *= g;
        }
    }

    void crossfadeEdges (Frame& frame, int lengthSamples)
    {
        const auto size = (int) frame.size();
        // Limiting the length to half the frame keeps the tail being written apart from the head
        // being read. Frames of 0 or 1 samples give length 0 and stay as they are.
        const auto length = std::min (lengthSamples < 2 ? 2 : lengthSamples, size / 2);
        if (length < 1)
            return;

        const Frame src (frame);
        for (int i = 0; i < length - 1; ++i)
        {
            // With length 4 the first three tail samples mix with src[3], src[2] and src[1] at
            // 22.5, 45 and 67.5 degrees.
            const auto t = (i + 1) / (double) length * juce::MathConstants<double>::halfPi;
            const auto end = (size_t) (size - length + i);
            frame[end] = (float) (std::cos (t) * src[end] + std::sin (t) * src[(size_t) (length - 1 - i)]);
        }

        // The last step lands on a quarter turn exactly: the loop closes on the first sample.
        frame[(size_t) (size - 1)] = src[0];
    }

    void filter (Fft& fft, Frame& frame, int cutoffHarmonic)
    {
        const auto c = (double) std::max (cutoffHarmonic, 1);
        processSpectrum (fft, frame, [c] (Spectrum& spectrum)
        {
            const auto top = std::min ((int) spectrum.size() - 1, frameSize / 2 - 1);
            // Harmonic c keeps 0.707 of its magnitude and harmonic 2c about 0.062; the factor is
            // real and positive, so phases stay.
            for (int k = 1; k <= top; ++k)
                spectrum[(size_t) k] *= (float) (1.0 / std::sqrt (1.0 + std::pow (k / c, 8.0)));
        });
    }

    void sampleRedux (Frame& frame, int steps) noexcept
    {
        // Integer division can give more runs than steps: 2048 samples at 100 steps make runs of
        // 20, so 103 runs, the last one 8 samples long.
        const auto step = std::max ((int) frame.size() / std::max (steps, 1), 1);
        // A run's first sample is assigned to itself, so the later samples of the run still read
        // its original value.
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = frame[i - i % (size_t) step];
    }

    //==============================================================================
    void processSpectrum (Fft& fft, Frame& frame, const std::function<void (Spectrum&)>& edit)
    {
        auto spectrum = fft.analyse (frame);
        edit (spectrum);
        fft.resynthesise (spectrum, frame);
    }

    void processAllSpectra (Fft& fft, Table& frames, const std::function<void (std::vector<Spectrum>&)>& edit)
    {
        std::vector<Spectrum> spectra (frames.size());
        for (size_t f = 0; f < frames.size(); ++f)
            fft.analyse (frames[f].data(), (int) frames[f].size(), spectra[f]);

        edit (spectra);

        // edit may change the length of the list: extra spectra are ignored, and frames left
        // without one keep their samples.
        for (size_t f = 0; f < frames.size() && f < spectra.size(); ++f)
            fft.resynthesise (spectra[f], frames[f]);
    }

    //==============================================================================
    Grid::Grid (int columnsIn, int rowsIn) noexcept
        : columns (std::clamp (columnsIn, 1, 64)),
          rows (std::clamp (rowsIn, 1, 64))
    {
    }

    namespace
    {
        struct SingleProcess
        {
            const char* name;
            void (*apply) (Fft&, Frame&, const Grid&);
        };

        /** The SINGLE menu: its texts and what each entry does, in operation order. */
        const std::array<SingleProcess, 11>& singleProcesses()
        {
            // The position here is the operation number, so moving an entry renumbers it. The null
            // function marks an entry that has a text but no frame edit.
            static const std::array<SingleProcess, 11> table { {
                { "Normalize", [] (Fft&, Frame& f, const Grid&) { normalise (f); } },
                { "Remove DC Offset", [] (Fft&, Frame& f, const Grid&) { removeDc (f); } },
                { "Flip Vertical (Polarity Invert)", [] (Fft&, Frame& f, const Grid&) { gain (f, -1.0f); } },
                { "Flip Horizontal (Reverse)", [] (Fft&, Frame& f, const Grid&) { std::reverse (f.begin(), f.end()); } },
                { "Shift Horizontal to Zero-Crossing", [] (Fft&, Frame& f, const Grid&) { shiftToZeroCrossing (f); } },
                { "Init (Silence)", [] (Fft&, Frame& f, const Grid&) { std::fill (f.begin(), f.end(), 0.0f); } },
                { "Fade Edges (Grid Size)", [] (Fft&, Frame& f, const Grid& g) { fadeEdges (f, g.fadeLength()); } },
                { "X-Fade Edges (Grid Size)", [] (Fft&, Frame& f, const Grid& g) { crossfadeEdges (f, g.fadeLength()); } },
                { "Filter (Grid Size)", [] (Fft& fft, Frame& f, const Grid& g) { filter (fft, f, g.filterCutoff()); } },
                { "Sample Redux at Grid Size", [] (Fft&, Frame& f, const Grid& g) { sampleRedux (f, g.reduxSteps()); } },
                { "Send to Noise Oscillator", nullptr },
            } };
            return table;
        }
    }

    void applySingle (Fft& fft, Frame& frame, int op, int gridColumns, int gridRows)
    {
        const auto& table = singleProcesses();
        if (op < 0 || op >= (int) table.size() || table[(size_t) op].apply == nullptr)
            return;

        table[(size_t) op].apply (fft, frame, Grid (gridColumns, gridRows));
    }
}

juce::StringArray wtFrameProcessNames()
{
    juce::StringArray names;
    for (const auto& entry : WTEdit::singleProcesses())
        names.add (entry.name);
    return names;
}
