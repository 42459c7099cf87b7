#pragma once

#include <array>
#include <vector>

/*  The built-in noises the noise source can play instead of its generated colours: short
    one-shot attacks and risers, and loopable organic and texture beds. Each is synthesised
    on demand from a fixed seed, so every call and every processor gets the same samples.
*/

/** One entry of the built-in noise list. */
struct LibraryNoise
{
    const char* category;   ///< "Attacks", "Organics", "Risers" or "Textures"
    const char* name;
    bool oneShot;           ///< plays once; otherwise a loop whose end flows into its start
};

/** The number of built-in noises. */
constexpr int numLibraryNoises = 20;

/** The built-in noises in menu order; a constant table. [any] */
const std::array<LibraryNoise, numLibraryNoises>& noiseLibrary() noexcept;

/** The rate every built-in noise is synthesised at, in hertz. */
constexpr double libraryNoiseSampleRate = 44100.0;

/** Synthesises built-in noise n (0..19) as mono samples normalised to a peak of 0.95; loops
    come with their seam already crossfaded. A negative n plays the recipe of entry 0 and an
    n above 19 that of entry 19, each with its own seed. sampleRate receives 44100.
    [any] Allocates and takes up to a few milliseconds: never on the audio thread. */
std::vector<float> generateLibraryNoise (int n, double& sampleRate);
