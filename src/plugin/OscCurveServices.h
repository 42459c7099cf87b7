#pragma once

#include "engine/mod/ModSlot.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The neutral spectral-filter curve: (0, 0.5) to (1, 0.5). */
std::vector<Mod::ShapePoint> flatSpecCurve();

/** True when no point's y differs from 0.5 by more than 0.0001; an empty list is flat. */
bool isFlatSpecCurve (const std::vector<Mod::ShapePoint>& points);

/** The state key of an oscillator's (0..2) source file: "osc" + (index + 1) + name + "File". */
juce::Identifier oscFileId (int oscillator, const juce::String& contentName);
