#pragma once

#include "engine/osc/SpectralTransform.h"

#include <array>
#include <cstdint>
#include "engine/LazyZeroMemory.h"

#include <vector>

struct OscRenderSettings;
struct SpectralAnalysis;
class SampleData;
namespace juce { class Random; }

/** The spectral oscillator of one oscillator slot of a voice: resynthesises the short-time
    analysis of a `SampleData` at the note's pitch.

    Every 512 output samples it builds one 2048-point frame: it reads the analysis at each
    unison voice's scan position (between neighbouring frames, cross-fading at the loop end),
    turns every bin into a partial, transposes, stretches and shifts it, lets the spectral
    warps reshape it, filters it by the cuts, tilt and the drawn filter curve, collects the
    partials into bins, applies smear, gate, mask and vocoder, advances each bin's phase by its
    frequency and overlap-adds the inverse transform into output rings that the per-sample
    read drains.

    Owned by the voice, one per oscillator slot; all memory is sized in the constructor, so
    note starts and rendering never allocate. Audio thread only after construction.
*/
class SpectralOscillator
{
public:
    static constexpr int maxUnison = 16;
    static constexpr int fftSize = SpectralTransform::size;
    static constexpr int bins = fftSize / 2 + 1;
    static constexpr int hop = 512;
    static constexpr int displayBands = 64;

    using Complex = SpectralTransform::Complex;

    /** One stereo output sample. */
    struct Output
    {
        float left = 0.0f, right = 0.0f;
    };

    /** [message] Sizes every buffer (allocates). */
    SpectralOscillator();

    /** The voice's note stamp at the last startNote, -1 before the first. */
    int64_t startedNote = -1;

    //==============================================================================
    /** [audio] Note start: random bin phases drawn from the voice's generator (16 x 1025
        draws), silent rings and smear memory, and each unison voice's scan offset from the
        unison start spread (uniStart, 0..1) over frameCount analysis frames. The next
        sample builds a fresh frame.

        The generator moves on by all 16 x 1025 draws now, but a unison voice's phases are
        drawn (from its own place in the sequence) when a frame first resynthesises it, and
        the rings are cleared only when a frame has written them: a note start that no frame
        follows (no analysis to read) costs neither. VoicePath::plain draws and clears all
        here. */
    void startNote (juce::Random& random, int voices, float uniStart, int frameCount) noexcept;

    /** [message] Commits the pages of the arrays below before a note writes them (see
        LazyZeroMemory::commit); once is enough. */
    void commitPages() noexcept
    {
        if (! pagesCommitted)
            pagesCommitted = zeroBlock.commit();
    }

    /** [audio] One output sample of the oscillator. amount1, amount2 are the smoothed warp
        amounts, source1, source2 the current values of the warp slots' sources (read by
        the Mask and Voc modes). sampleRate is the output rate. */
    Output renderSample (const OscRenderSettings& s, const SampleData& data, double sampleRate,
                         SpectralTransform& transform, float amount1, float amount2,
                         float source1, float source2) noexcept;

    /** [audio] Builds one frame and adds it to the output rings at the read position. */
    void renderFrame (const OscRenderSettings& s, const SampleData& data, double sampleRate,
                      SpectralTransform& transform) noexcept;

    //==============================================================================
    /** Where unison voice 0 last read the audio, in samples of the first channel. */
    double playhead() const noexcept { return playhead0; }

    /** The resynthesis phase of unison voice u's bin k, radians 0..2 pi. */
    float binPhase (int u, int k) const noexcept;

    /** The spectrum of unison voice 0 in 64 log-frequency bands (20 Hz .. 20 kHz) before
        and after the filters, as of the last frame. */
    const std::array<float, displayBands>& displayBefore() const noexcept { return displayA; }
    const std::array<float, displayBands>& displayAfter() const noexcept { return displayB; }

private:
    /** The modes and amounts of the frame work the oscillator does itself; -1 (or 0 for
        robotize and phase twist) when no slot holds the mode. */
    struct FrameModes
    {
        int mode1 = 0, mode2 = 0;
        float amount1 = 0.0f, amount2 = 0.0f;
        float smear = -1.0f, gate = -1.0f, mask = -1.0f, voc = -1.0f;
        float robotize = 0.0f, phaseTwist = 0.0f;
        float sweep = -1.0f, formant = -1.0f;
    };

    /** The per-frame constants of the partials' path from the analysis into the bins. */
    struct Collect
    {
        const OscRenderSettings* s = nullptr;
        float rho = 1.0f, binHz = 23.4375f, shiftBins = 0.0f, pivot = 4.27f, f0 = 0.0f;
        const float* filterTable = nullptr;
    };

    /** Where one unison voice reads the analysis in this frame. */
    struct FrameRead
    {
        int fi = 0, fj = 0, fk = -1;
        float t = 0.0f, fade = 0.0f;  ///< interpolation, and the loop cross-fade's share of frame fk
    };

    FrameModes frameModes (const OscRenderSettings& s) const noexcept;
    bool scanPosition (const OscRenderSettings& s, int u, int frames, double rate, double& p, double& len) noexcept;
    void makeSourceMagnitudes (SpectralTransform& transform) noexcept;
    void collectVoice (const Collect& c, const FrameModes& modes, const SpectralAnalysis& a, const FrameRead& r,
                       bool warps, bool display) noexcept;
    void collectSide (const Collect& c, const SpectralAnalysis& a, const FrameRead& r) noexcept;
    void addPartial (const Collect& c, float magnitude, float frequency, float* toAmp, float* toAmpFreq, bool display) noexcept;
    void shapeFrame (const FrameModes& modes, int u) noexcept;
    void drawPhases (int voices) noexcept;
    void inverseTransform (SpectralTransform& transform, const float* reA, const float* imA,
                           const float* reB, const float* imB, float* ringA, float* ringB) noexcept;

    std::array<double, maxUnison> specPosition {};
    // The zero-initialised arrays share one block whose pages are committed only when
    // written: an oscillator that never turns Spectral costs no resident memory for them.
    LazyZeroMemory zeroBlock;
    LazyZeroSpan<float> phases;        ///< per unison voice and bin, radians
    LazyZeroSpan<float> smearState;    ///< per unison voice and bin
    LazyZeroSpan<float> amp, ampFreq;
    std::vector<float> envelope, sweep;
    LazyZeroSpan<float> sideAmp, sideAmpFreq, sidePhase;
    LazyZeroSpan<float> leftRe, leftIm, rightRe, rightIm, sideRe, sideIm;  ///< the frame's spectra, bins 0..1024
    LazyZeroSpan<Complex> sourceSpectrum;   ///< the mask source's transform, and the inverse transform's input
    LazyZeroSpan<float> outLeft, outRight, outSide;
    LazyZeroSpan<float> sourceRing, sourceMag;
    std::array<float, displayBands> displayA {}, displayB {};

    uint64_t noteSeed = 0;      ///< the generator's state at the note start
    uint64_t phaseSeed = 0;     ///< the generator's state after the phases drawn so far
    int drawnVoices = maxUnison; ///< the unison voices whose phases this note has drawn
    int smearedVoices = 0;      ///< the unison voices whose smear memory may be non-zero
    bool ringsWritten = false;  ///< a frame has added to the output rings since the last clear

    int sourceWrite = 0;
    int readIndex = 0;
    int frameCountdown = 0;
    bool stereo = false;
    bool multiVoice = false;
    float warpAmount1 = 0.0f, warpAmount2 = 0.0f;
    double playhead0 = 0.0;

    SpectralOscillator (const SpectralOscillator&) = delete;
    SpectralOscillator& operator= (const SpectralOscillator&) = delete;

    bool pagesCommitted = false;  ///< [message] commitPages has committed zeroBlock
};
