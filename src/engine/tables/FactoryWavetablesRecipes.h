#pragma once

/*  The generators of the factory wavetables, grouped by how they compute a cycle:
    time-domain formulas evaluated per sample in single precision, and additive and
    formant spectra summed from sine harmonics. Each has the `FactoryWavetable::Generator`
    signature (position 0..1, output, sample count). [any]
*/
namespace FactoryRecipes
{
// Time domain.
void basicShapes (float x, float* out, int n);
void pulseWidth (float x, float* out, int n);
void wavefold (float x, float* out, int n);
void syncSweep (float x, float* out, int n);
void formant (float x, float* out, int n);
void digitalSteps (float x, float* out, int n);
void chip (float x, float* out, int n);
void growl (float x, float* out, int n);
void phaseDistortion (float x, float* out, int n);
void saturate (float x, float* out, int n);
void rectify (float x, float* out, int n);
void bitSaw (float x, float* out, int n);
void hardSyncSquare (float x, float* out, int n);
void pwmSaw (float x, float* out, int n);
void pulseTrain (float x, float* out, int n);
void digitalHarsh (float x, float* out, int n);
void fm11 (float x, float* out, int n);
void fm12 (float x, float* out, int n);
void fm13Bell (float x, float* out, int n);
void fmFeedback (float x, float* out, int n);
void fmBass (float x, float* out, int n);

// Additive.
void harmonicSweep (float x, float* out, int n);
void oddHarmonics (float x, float* out, int n);
void organ (float x, float* out, int n);
void metallic (float x, float* out, int n);
void sawFilter (float x, float* out, int n);
void resonant (float x, float* out, int n);
void randomSpectra (float x, float* out, int n);
void comb (float x, float* out, int n);
void analogSaw (float x, float* out, int n);
void analogSquare (float x, float* out, int n);
void sineToSaw (float x, float* out, int n);
void sineToSquare (float x, float* out, int n);
void triToSaw (float x, float* out, int n);
void warmPulse (float x, float* out, int n);
void evenHarmonics (float x, float* out, int n);
void primeHarmonics (float x, float* out, int n);
void harmonicLadder (float x, float* out, int n);
void spectralBands (float x, float* out, int n);
void fibonacci (float x, float* out, int n);
void octaves (float x, float* out, int n);
void brightNoise (float x, float* out, int n);

// Formant (sung vowels).
void vowels (float x, float* out, int n);
void vowelsFemale (float x, float* out, int n);
void choir (float x, float* out, int n);
void talkBox (float x, float* out, int n);
} // namespace FactoryRecipes
