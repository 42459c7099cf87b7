#pragma once

#include <juce_graphics/juce_graphics.h>

// The data files the module carries inside itself. The bytes live in the binary-data
// library (BinaryData.h, linked by the core, so code below the editor can read them as
// address and length); this is the editor's view of them.

/** The product logo, 1200 x 402 ARGB, decoded from the embedded PNG on the first call and
    kept in the GUI library's image cache and here. Message thread. */
const juce::Image& getLogoImage();

/** The logo's width over its height. */
constexpr float logoAspectRatio = 1200.0f / 402.0f;
