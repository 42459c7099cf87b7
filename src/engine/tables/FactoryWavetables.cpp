/*
 * Maps a catalogue index to a name, a menu category and the recipe function that fills one cycle.
 * The rows are constant data: a caller picks one by index and calls its generate pointer with a
 * position, and the catalogue keeps no state between calls.
 */
#include "engine/tables/FactoryWavetables.h"

#include "engine/tables/FactoryWavetablesRecipes.h"

// Position in the array is what ties a table to its name: BuiltinTablesFile::read takes names from
// here by index, and its header records the number of tables but not their order. Moving a row
// therefore changes which table an index selects.
const std::array<FactoryWavetable, numFactoryWavetables>& factoryWavetableCatalogue() noexcept
{
    using namespace FactoryRecipes;

    // constexpr data needs no construction at run time, so threads can call this together without
    // a guard. An extra row fails to compile, but a missing one would leave null pointers in the
    // last entry.
    static constexpr std::array<FactoryWavetable, numFactoryWavetables> catalogue { {
        { "Basic Shapes", "Analog", basicShapes },
        { "Pulse Width", "Analog", pulseWidth },
        { "Harmonic Sweep", "Spectral", harmonicSweep },
        { "Wavefold", "Digital", wavefold },
        { "Sync Sweep", "Digital", syncSweep },
        { "Formant", "Vowel", formant },
        { "Digital Steps", "Digital", digitalSteps },
        { "Vowels", "Vowel", vowels },
        { "Odd Harmonics", "Spectral", oddHarmonics },
        { "Organ", "Analog", organ },
        { "Metallic", "Spectral", metallic },
        { "Saw Filter", "Analog", sawFilter },
        { "Resonant", "Analog", resonant },
        { "Chip", "Digital", chip },
        { "Growl", "Digital", growl },
        { "Random Spectra", "Spectral", randomSpectra },
        { "Phase Distortion", "Digital", phaseDistortion },
        { "Saturate", "Digital", saturate },
        { "Comb", "Spectral", comb },
        { "Rectify", "Digital", rectify },
        { "Analog Saw", "Analog", analogSaw },
        { "Analog Square", "Analog", analogSquare },
        { "Sine to Saw", "Analog", sineToSaw },
        { "Sine to Square", "Analog", sineToSquare },
        { "Tri to Saw", "Analog", triToSaw },
        { "Warm Pulse", "Analog", warmPulse },
        { "Bit Saw", "Digital", bitSaw },
        { "Hard Sync Square", "Digital", hardSyncSquare },
        { "PWM Saw", "Digital", pwmSaw },
        { "Pulse Train", "Digital", pulseTrain },
        { "Digital Harsh", "Digital", digitalHarsh },
        { "FM 1:1", "FM", fm11 },
        { "FM 1:2", "FM", fm12 },
        { "FM 1:3 Bell", "FM", fm13Bell },
        { "FM Feedback", "FM", fmFeedback },
        { "FM Bass", "FM", fmBass },
        { "Even Harmonics", "Spectral", evenHarmonics },
        { "Prime Harmonics", "Spectral", primeHarmonics },
        { "Harmonic Ladder", "Spectral", harmonicLadder },
        { "Spectral Bands", "Spectral", spectralBands },
        { "Fibonacci", "Spectral", fibonacci },
        { "Octaves", "Spectral", octaves },
        { "Bright Noise", "Spectral", brightNoise },
        { "Vowels Female", "Vowel", vowelsFemale },
        { "Choir", "Vowel", choir },
        { "Talk Box", "Vowel", talkBox },
    } };

    return catalogue;
}
