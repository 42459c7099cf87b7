#pragma once

#include "ui/pages/lab/Prism.h"

#include <vector>

/** The styles the CLONE prism is drawn with at a score (0..1): shards that assemble and turn
    from pink to cyan as the score rises, cross-fading between 0.9 and 1 into the whole prism;
    one style, or two during the cross-fade. alpha is the panel's overall opacity, time its
    clock in seconds, glow the clone note's smoothed flag. */
std::vector<PrismStyle> clonePrismStyles (float score, float alpha, float time, float glow);
