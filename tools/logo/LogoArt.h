#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Tavrin logo, drawn from paths only (no font): a ring emblem holding a morphing
    wave, and the word TAVRIN built from stroked letter skeletons. */
namespace LogoArt
{
constexpr int width = 1200;
constexpr int height = 402;

/** Paints the logo over (0, 0, width, height) on a transparent background. */
void paint (juce::Graphics& g);

/** The logo as a new ARGB image of width x height. */
juce::Image render();
} // namespace LogoArt
