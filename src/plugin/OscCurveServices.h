#pragma once

#include "engine/mod/ModSlot.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The neutral spectral-filter curve: (0, 0.5) to (1, 0.5). */
std::vector<Mod::ShapePoint> flatSpecCurve();

/** True when no point's y differs from 0.5 by more than 0.0001; an empty list is flat. */
bool isFlatSpecCurve (const std::vector<Mod::ShapePoint>& points);

/** The identity curve: (0, 0) to (1, 1), both points straight. */
std::vector<Mod::ShapePoint> identityCurve();

/** True when every point has |y - x| < 0.0001 and |curve| < 0.0001; an empty list is the
    identity. */
bool isIdentityCurve (const std::vector<Mod::ShapePoint>& points);

/** The spectral filter's gain for a curve value y (clamped to 0..1): 2y below 0.5, else
    rising from 0 dB at 0.5 to +12 dB at 1. */
float spectralGain (float y) noexcept;

/** State keys of an oscillator's (0..2) curves: "osc<n>Remap", "osc<n>SpecCurve" and the
    older "osc<n>SpecFilter" (whose y was the linear gain). */
juce::Identifier remapCurveKey (int oscillator);
juce::Identifier spectralCurveKey (int oscillator);
juce::Identifier spectralFilterKey (int oscillator);

/** The state key of an envelope's (0..14) option mask: "env<n>Opts". */
juce::Identifier envelopeOptionsKey (int envelope);

/** The state key of an oscillator's (0..2) source file: "osc" + (index + 1) + name + "File". */
juce::Identifier oscFileId (int oscillator, const juce::String& contentName);
