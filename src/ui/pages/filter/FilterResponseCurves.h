#pragma once

#include "engine/filter/DrawSvfNode.h"

#include <cstdint>
#include <vector>

/**
    The measured responses of the voice filter's 119 types, for every editor that draws one.
    A response is measured by running the engine's own MultiFilter at 48 kHz on an impulse
    (32768 samples, a half-cosine fade over the last 8192) and taking its spectrum: 16384
    bins of 48000 / 32768 Hz, magnitude in dB (at least -100) and phase in degrees.

    Curves are cached under a key that quantises the cutoff to 1/96 octave and resonance and
    VAR to 1/400 (drawn filters add a hash of their 32 bands); the cache keeps the 48 newest
    measurements, first in first out. The first measurement of a key is the one kept.
    Message thread only: the cache and the measuring filter have no lock.
*/
struct FilterCurve
{
    static constexpr int binCount = 16384;
    static constexpr double measureRate = 48000.0;
    static constexpr int fftSize = 32768;

    std::vector<float> magnitudeDb;
    std::vector<float> phaseDeg;
};

/** What a cached curve stands for; ordered field by field. */
struct FilterCurveKey
{
    int type = 0;
    int cutoffStep = 0;   ///< round (log2 (max (cutoff, 20)) x 96)
    int resStep = 0;      ///< round (res x 400)
    int varStep = 0;      ///< round (var x 400)
    uint64_t nodeHash = 0;

    bool operator< (const FilterCurveKey& other) const noexcept;
    bool operator== (const FilterCurveKey& other) const noexcept;
};

/** [any] The key of a setting; nodes (32 bands or null) count only for type 115. */
FilterCurveKey makeFilterCurveKey (int type, float cutoff, float res, float var, const DrawSvfNode* nodes) noexcept;

/** [any] The hash of 32 drawn bands (FNV-style over on, shape, position, gain, width). */
uint64_t hashDrawSvfNodes (const DrawSvfNode* nodes) noexcept;

/** [message] The cached curve for a setting, measured first when missing. The reference
    stays valid until 48 further curves have been measured. */
const FilterCurve& filterResponseCurve (int type, float cutoff, float res, float var, const DrawSvfNode* nodes);

/** [message] The response in dB at freqHz: the peak of the bins within 0.983 .. 1.017 x freqHz
    when they span more than 6 bins (so narrow peaks show), else linear interpolation. */
float filterResponseAt (int type, float freqHz, float cutoff, float res, float var, const DrawSvfNode* nodes);

/** [message] The magnitude in dB of the bin nearest to freqHz. */
float filterResponseNearest (int type, float freqHz, float cutoff, float res, float var, const DrawSvfNode* nodes);

/** [any] filterResponseAt's read of one magnitude curve. */
float readFilterResponse (const std::vector<float>& magnitudeDb, float freqHz) noexcept;

/** [message] How the cache stands: whether a key is held, how many curves it holds and how
    many measurements were made in all (for tests and benchmarks). */
bool filterCurveCached (const FilterCurveKey& key);
int filterCurveCacheSize();
int64_t filterCurveMeasurementCount();
/** [message] Empties the cache (tests and benchmarks). */
void clearFilterCurveCache();
