/*
 * Edits a whole wavetable in place, one operation per call. applyAll checks the operation number,
 * gathers the transform, the table, the clamped frame index, the grid and a second table in a
 * Context, and calls the matching entry of a static table. Many entries hand a small function to
 * eachFrame, for edits of samples, or to eachSpectrum, for edits between analysis and resynthesis.
 * The two resize entries and the PWM entry build new frames and can change their number. Entries
 * that resynthesise also lose DC and harmonic 1024, even where their own edit does not touch them.
 */
#include "content/wtedit/WTEditTable.h"

#include "content/wtedit/WTEditBlur.h"
#include "content/wtedit/WTEditFrames.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace WTEdit
{
    // Joins all frames into one stream, cuts it into windows of samplesPerFrame and stretches or
    // squeezes each window to a full frame by linear interpolation. Four frames hold 8192 samples:
    // windows of 1024 give 8 frames, windows of 4096 give 2. An empty table gives one silent
    // frame.
    Table resizeFrames (const Table& frames, int samplesPerFrame)
    {
        std::vector<float> stream;
        stream.reserve (frames.size() * (size_t) frameSize);
        for (const auto& frame : frames)
        {
            // Every frame is cut or zero-filled to exactly frameSize, so that frame f starts at f
            // * frameSize in the stream.
            const auto used = std::min (frame.size(), (size_t) frameSize);
            stream.insert (stream.end(), frame.begin(), frame.begin() + (std::ptrdiff_t) used);
            stream.resize (stream.size() + (size_t) frameSize - used, 0.0f);
        }
        if (stream.empty())
            stream.push_back (0.0f);

        const auto total = (long long) stream.size();
        const auto length = std::max (samplesPerFrame, 1);
        // The division drops a remainder: 3 frames in windows of 4096 give 1 frame, and the last
        // 2048 samples are not used. The lower bound yields one frame even when the window is
        // longer than the stream.
        const auto count = (int) std::clamp (total / length, 1LL, (long long) maxTableFrames);

        Table result ((size_t) count, Frame ((size_t) frameSize));
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < frameSize; ++j)
            {
                // For i = 1, j = 3 and length 1024, p is 1.5 + 1024 = 1025.5, half way between
                // stream[1025] and stream[1026]. Converting to double first keeps the products
                // from overflowing an int.
                const auto p = (double) j * length / frameSize + (double) i * length;
                const auto index = (long long) std::floor (p);
                // Positions past the end hold the last sample: a single frame read with a window
                // of 4096 would be flat from j = 1024 on.
                const auto a = stream[(size_t) std::min (index, total - 1)];
                const auto b = stream[(size_t) std::min (index + 1, total - 1)];
                result[(size_t) i][(size_t) j] = (float) (a + (b - a) * (p - (double) index));
            }
        return result;
    }

    namespace
    {
        /** What one ALL entry works on. */
        struct Context
        {
            Fft& fft;
            Table& frames;
            // An index into the table as applyAll received it; pulseWidth therefore reads it
            // before replacing the frames.
            int current;
            Grid grid;
            const Table& other;
        };

        constexpr float twoPiF = juce::MathConstants<float>::twoPi;

        /** Nearest integer with ties to even, as the default rounding mode gives. */
        int nearestEven (float x) noexcept { return (int) std::nearbyint (x); }

        template <typename Process>
        void eachFrame (Context& c, Process&& process)
        {
            for (auto& frame : c.frames)
                process (frame);
        }

        /** Analyses each frame, lets edit change its spectrum (given the frame's index) and
            resynthesises it, reusing one spectrum buffer. */
        template <typename Edit>
        void eachSpectrum (Context& c, Edit&& edit)
        {
            Spectrum spectrum;
            for (size_t f = 0; f < c.frames.size(); ++f)
            {
                auto& frame = c.frames[f];
                c.fft.analyse (frame.data(), (int) frame.size(), spectrum);
                edit (spectrum, f);
                c.fft.resynthesise (spectrum, frame);
            }
        }

        // One common gain keeps the frames' levels relative to each other: peaks of 0.25 and 0.5
        // both get a gain of 2 and become 0.5 and 1.
        void normaliseSame (Context& c)
        {
            float peak = 0.0f;
            for (const auto& frame : c.frames)
                for (const auto s : frame)
                    peak = std::max (peak, std::abs (s));

            if (peak > 1.0e-6f)
                eachFrame (c, [g = 1.0f / peak] (Frame& f) { gain (f, g); });
        }

        // Builds a pulse-width sweep: each output frame is the current frame minus itself read
        // some samples later, halved so that the result cannot exceed the source's peak. From a
        // sawtooth this difference is a pulse whose width follows the shift. A table of one frame
        // grows to 64; a larger one keeps its count.
        void pulseWidth (Context& c)
        {
            // Has to be a copy, because the assign below overwrites the frame it comes from.
            auto src = c.frames[(size_t) c.current];
            src.resize ((size_t) frameSize, 0.0f);

            const auto count = c.frames.size() < 2 ? 64 : (int) c.frames.size();
            c.frames.assign ((size_t) count, Frame ((size_t) frameSize, 0.0f));

            for (int m = 0; m < count; ++m)
            {
                // With 64 frames the shift runs 16, 32 … 1024, so the last frame subtracts the
                // half-cycle copy, which cancels the even harmonics. A shift of 0 would give
                // silence, hence the lower bound.
                const auto shift = std::max (1, nearestEven ((float) (m + 1) * 1024.0f / (float) count));
                auto& out = c.frames[(size_t) m];
                for (int i = 0; i < frameSize; ++i)
                    out[(size_t) i] = (src[(size_t) i] - src[(size_t) ((i + shift) % frameSize)]) * 0.5f;
            }
        }

        /** Moves each frame in time so that its fundamental reads −sin, its rising zero
            crossing half way through the frame. */
        void nudgeFundamental (Context& c)
        {
            Spectrum spectrum;
            for (auto& frame : c.frames)
            {
                if (frame.empty())
                    continue;

                c.fft.analyse (frame.data(), (int) frame.size(), spectrum);
                if (std::abs (spectrum[1]) < 1.0e-6f)
                    continue;

                // phi is the fundamental's phase above π/2, w the same angle brought into one turn
                // and v that angle in whole samples. A phase of π gives w = π/2 and v = 512. An
                // angle just below a full turn can round to 2048, which the remainder turns into
                // 0, no move.
                const auto phi = std::arg (spectrum[1]) - 1.5707964f;
                const auto w = phi - std::floor (phi / twoPiF) * twoPiF;
                const auto v = (size_t) (nearestEven (w / twoPiF * (float) frameSize) % frameSize);

                // Delaying by the phase above π/2 leaves every fundamental at phase π/2.
                if (v > 0 && v < frame.size())
                    std::rotate (frame.begin(), frame.end() - (std::ptrdiff_t) v, frame.end());
            }
        }

        enum class Take { magnitudes, phases, subtractMagnitudes };

        // Replaces one half of a harmonic's polar form and keeps the other. std::arg of +0 is 0,
        // so a harmonic cleared to {} contributes phase 0. Subtraction stops at 0 because
        // std::polar needs a magnitude that is not negative: 0.3 minus 0.5 gives 0.
        void combine (std::complex<float>& own, std::complex<float> source, Take take)
        {
            switch (take)
            {
                case Take::magnitudes:         own = std::polar (std::abs (source), std::arg (own)); break;
                case Take::phases:             own = std::polar (std::abs (own), std::arg (source)); break;
                case Take::subtractMagnitudes: own = std::polar (std::max (std::abs (own) - std::abs (source), 0.0f), std::arg (own)); break;
            }
        }

        void fromCurrentFrame (Context& c, Take take)
        {
            // Analysed into its own buffer before the loop, since the loop rewrites this frame too
            // and later frames would otherwise take their values from the edited one.
            const auto& frame = c.frames[(size_t) c.current];
            Spectrum current;
            c.fft.analyse (frame.data(), (int) frame.size(), current);

            eachSpectrum (c, [&] (Spectrum& s, size_t)
            {
                for (size_t k = 1; k < s.size(); ++k)
                    combine (s[k], current[k], take);
            });
        }

        // Pairs each frame with one of the other table by relative position, first with first and
        // last with last. Five frames against three fall on 0, 0.5, 1, 1.5 and 2, which ties to
        // even turn into 0, 0, 1, 2, 2. A single frame is paired with frame 0.
        void fromOtherOscillator (Context& c, Take take)
        {
            // Without this test o - 1 would be -1, an invalid upper bound for the clamp below.
            if (c.other.empty())
                return;

            // The other table may be this very table; read it from a copy then.
            const auto copy = &c.other == &c.frames ? c.other : Table();
            const auto& other = &c.other == &c.frames ? copy : c.other;

            const auto n = (int) c.frames.size();
            const auto o = (int) other.size();
            Spectrum source;
            int analysed = -1;

            eachSpectrum (c, [&] (Spectrum& s, size_t i)
            {
                const auto u = n < 2 ? 0
                                     : std::clamp (nearestEven ((float) (o - 1) * (float) i / (float) (n - 1)), 0, o - 1);
                // u does not fall as i rises, so remembering the last analysed index is enough to
                // transform each source frame only once.
                if (u != analysed)
                {
                    const auto& frame = other[(size_t) u];
                    c.fft.analyse (frame.data(), (int) frame.size(), source);
                    analysed = u;
                }

                for (size_t k = 1; k < s.size(); ++k)
                    combine (s[k], source[k], take);
            });
        }

        // blurFrames takes the spectra of all frames together, so eachSpectrum, which holds one at
        // a time, cannot serve here.
        void blurAcrossFrames (Context& c, BlurTarget target)
        {
            processAllSpectra (c.fft, c.frames, [&c, target] (std::vector<Spectrum>& spectra)
            {
                blurFrames (spectra, c.grid.blurRadius(), target);
            });
        }

        struct TableProcess
        {
            const char* name;
            // A plain function pointer, so the outer lambdas in the table cannot capture and get
            // everything through the Context; the inner ones go to templates and may capture.
            void (*apply) (Context&);
        };

        /** The ALL menu: its texts and what each entry does, in operation order. */
        const std::array<TableProcess, 27>& tableProcesses()
        {
            // The position is the operation number. applyAll does not test for a null function, so
            // each entry needs one, and the array size must match the list: surplus elements would
            // be null.
            static const std::array<TableProcess, 27> table { {
                { "Normalize Each (Gained Separately)", [] (Context& c) { eachFrame (c, [] (Frame& f) { normalise (f); }); } },
                { "Normalize Same (Max. From All Frames)", normaliseSame },
                { "Remove DC Offset", [] (Context& c) { eachFrame (c, [] (Frame& f) { removeDc (f); }); } },
                { "Flip Vertical (Polarity Invert)", [] (Context& c) { eachFrame (c, [] (Frame& f) { gain (f, -1.0f); }); } },
                { "Flip Horizontal (Reverse)", [] (Context& c) { eachFrame (c, [] (Frame& f) { std::reverse (f.begin(), f.end()); }); } },
                { "Fade Edges (Grid Size)", [] (Context& c) { eachFrame (c, [n = c.grid.fadeLength()] (Frame& f) { fadeEdges (f, n); }); } },
                { "X-Fade Edges (Grid Size)", [] (Context& c) { eachFrame (c, [n = c.grid.fadeLength()] (Frame& f) { crossfadeEdges (f, n); }); } },
                { "X-Fade Edges (16 Samples)", [] (Context& c) { eachFrame (c, [] (Frame& f) { crossfadeEdges (f, 16); }); } },
                { "Filter (Grid Size)", [] (Context& c) { eachFrame (c, [&c] (Frame& f) { filter (c.fft, f, c.grid.filterCutoff()); }); } },
                { "Remove Fundamental (HPF)", [] (Context& c) { eachSpectrum (c, [] (Spectrum& s, size_t) { s[1] = {}; }); } },
                { "Remove Low Spectra (Grid Size)", [] (Context& c)
                  {
                      // Eight columns clear harmonics 1 … 8; the size test bounds the loop should
                      // the spectrum be shorter.
                      eachSpectrum (c, [top = (size_t) c.grid.columns] (Spectrum& s, size_t)
                      {
                          for (size_t k = 1; k <= top && k < s.size(); ++k)
                              s[k] = {};
                      });
                  } },
                { "Remove Low Phases (Grid Size)", [] (Context& c)
                  {
                      // Same range as the entry above, but the magnitudes stay and only the phases
                      // are set.
                      eachSpectrum (c, [top = (size_t) c.grid.columns] (Spectrum& s, size_t)
                      {
                          for (size_t k = 1; k <= top && k < s.size(); ++k)
                              s[k] = std::polar (std::abs (s[k]), sinePhase);
                      });
                  } },
                { "Sample Redux at Grid Size", [] (Context& c) { eachFrame (c, [n = c.grid.reduxSteps()] (Frame& f) { sampleRedux (f, n); }); } },
                { "Resize Tables to be Half (2x Total Number)", [] (Context& c) { c.frames = resizeFrames (c.frames, 1024); } },
                { "Resize Tables to be Double (1/2 Total Number)", [] (Context& c)
                  {
                      // One frame has 2048 samples, too few to fill a window of 4096, so it stays
                      // as it is.
                      if (c.frames.size() >= 2)
                          c.frames = resizeFrames (c.frames, 4096);
                  } },
                { "Create PWM from This Table to All", pulseWidth },
                { "Nudge All Phases for Fundamental to 50%", nudgeFundamental },
                { "Set Spectra (This Frame to All)", [] (Context& c) { fromCurrentFrame (c, Take::magnitudes); } },
                { "Set Phases (This Frame to All)", [] (Context& c) { fromCurrentFrame (c, Take::phases); } },
                { "Set Spectra from Other Osc", [] (Context& c) { fromOtherOscillator (c, Take::magnitudes); } },
                { "Set Phases from Other Osc", [] (Context& c) { fromOtherOscillator (c, Take::phases); } },
                { "Subtract Spectra from Other Osc", [] (Context& c) { fromOtherOscillator (c, Take::subtractMagnitudes); } },
                { "Blur Spectra - Adjacent Bins (Grid Size)", [] (Context& c)
                  {
                      eachSpectrum (c, [r = c.grid.blurRadius()] (Spectrum& s, size_t) { blurBins (s, r, BlurTarget::magnitudes); });
                  } },
                { "Blur Phases - Adjacent Bins (Grid Size)", [] (Context& c)
                  {
                      eachSpectrum (c, [r = c.grid.blurRadius()] (Spectrum& s, size_t) { blurBins (s, r, BlurTarget::phases); });
                  } },
                { "Blur Spectra - Adjacent Frames (Grid Size)", [] (Context& c) { blurAcrossFrames (c, BlurTarget::magnitudes); } },
                { "Blur Phases - Adjacent Frames (Grid Size)", [] (Context& c) { blurAcrossFrames (c, BlurTarget::phases); } },
                { "Shift Horizontal to Zero-Crossing", [] (Context& c) { eachFrame (c, [] (Frame& f) { shiftToZeroCrossing (f); }); } },
            } };
            return table;
        }
    }

    void applyAll (Fft& fft, Table& frames, int op, int currentFrame, int gridColumns, int gridRows,
                   const Table& otherFrames)
    {
        const auto& table = tableProcesses();
        // An empty table has no current frame to clamp to: the upper bound below would be -1.
        if (op < 0 || op >= (int) table.size() || frames.empty())
            return;

        // The Context holds references to the caller's tables, so an entry that assigns frames
        // changes the caller's table directly.
        Context context { fft, frames, std::clamp (currentFrame, 0, (int) frames.size() - 1),
                          Grid (gridColumns, gridRows), otherFrames };
        table[(size_t) op].apply (context);
    }
}

juce::StringArray wtTableProcessNames()
{
    juce::StringArray names;
    for (const auto& entry : WTEdit::tableProcesses())
        names.add (entry.name);
    return names;
}
