#pragma once

#include <juce_graphics/juce_graphics.h>

// Shared pieces of the themed drawing: three procedural textures (fine noise, brushed
// metal, paper grain) built once from fixed seeds, a soft disc shadow, a slotted screw
// head and the step-arrow path. Message thread only; the getters build their image on the
// first call (thread-safe static initialisation) and never write it again.

//==============================================================================
/** The 256 x 256 fine-noise texture (seed 99), built on the first call. */
const juce::Image& getFineNoiseTexture();
/** The 512 x 256 brushed-metal texture (seed 1234), built on the first call. */
const juce::Image& getBrushedTexture();
/** The 256 x 256 paper-grain texture (seed 4242), built on the first call. */
const juce::Image& getGrainTexture();

/** Builds a new fine-noise image. Allocates. */
juce::Image makeFineNoiseTexture();
/** Builds a new brushed-metal image. Allocates. */
juce::Image makeBrushedTexture();
/** Builds a new paper-grain image. Allocates. */
juce::Image makeGrainTexture();

/** The colour of one texel from v in 0..1: white when v > 0.5, black otherwise, with the
    alpha |v - 0.5| times whiteFactor or blackFactor. */
juce::Colour textureTexelColour (float v, float whiteFactor, float blackFactor) noexcept;

//==============================================================================
/** A soft shadow under a disc: three stacked translucent discs. */
void drawDiscShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float yOffset);

/** A slotted screw head of radius r; angleRadians is a plain screen angle (0 points right,
    positive turns clockwise on screen). */
void drawSlotScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float angleRadians);

/** A triangle filling r and pointing right, turned clockwise by turns full turns about
    r's centre (0.25 down, 0.5 left, 0.75 up). */
juce::Path makeStepArrowPath (juce::Rectangle<float> r, float turns);
