#pragma once

#include "lab/LabVec3.h"
#include "ui/look/UiColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

/*  The glass prism drawn by the cloner panel and the Lab's Light view: a triangular prism of
    five faces, cut into shards that fly apart as completeness falls, rotated, lit and
    projected with perspective and painted back to front. Stateless: the picture depends only
    on the arguments. The geometry (shards, tiles) is apart from the painting so it can be
    checked on its own. Message thread (any thread for the geometry).
*/

/** How drawPrism paints the prism. */
struct PrismStyle
{
    float completeness = 1.0f; ///< 1 whole; lower values shatter and scatter it (clamped to 0..1)
    float pulse = 0.0f;        ///< 0..1, swells the halo and the outline glow
    float alpha = 1.0f;        ///< overall opacity factor
    float time = 0.0f;         ///< seconds; drives the shard wobble and the glints
    int subdivisions = 1;      ///< each face is cut into E x E shards; below 1 counts as 1
    juce::Colour colourA { UiColours::labIce }, colourB { UiColours::labViolet }; ///< the ends of the face colouring
};

/** One face of the unshattered prism in prism units (y down, z away from the viewer). */
struct PrismFace
{
    std::array<LabVec3, 4> points {};
    int count = 3;     ///< 3 for a cap, 4 for a side
    bool isCap = true;
};

/** One shard, cut from a face and moved (not yet rotated). */
struct PrismShard
{
    std::array<LabVec3, 4> points {};
    int count = 3;
    int face = 0;
};

/** One shard as drawn: rotated, lit and projected. */
struct PrismTile
{
    juce::Path path;        ///< closed, screen pixels
    float depth = 0.0f;     ///< mean z of the rotated points; deeper is larger
    float diffuse = 0.0f;   ///< 0..1
    float facing = 0.0f;    ///< z of the normal; > 0 faces the viewer
    int face = 0;           ///< 0..4
    float specular = 0.0f;  ///< 0..1
    std::array<juce::Point<float>, 4> points {};
    int count = 3;
};

/** The five faces: front cap, back cap, then the three sides. */
std::array<PrismFace, 5> prismFaces();

/** The smooth per-shard noise: 0.4 sin(2.3 s + 1.7 t) + 0.6 sin(t + s), with
    s = ((7919 index + offset) mod 997) * 0.0123. */
float prismNoise (int index, int offset, float t) noexcept;

/** The 5 E^2 shards of the style (E = max(1, subdivisions)), in face, row, column order,
    shrunk, spread and trembling as completeness and time say. Allocates. */
std::vector<PrismShard> prismShards (const PrismStyle& style);

/** A point turned by yaw about the vertical axis, then by pitch about the horizontal one. */
LabVec3 prismRotate (LabVec3 p, float yaw, float pitch) noexcept;

/** The point's perspective projection from a camera 3.2 units in front of the prism. */
juce::Point<float> prismProject (LabVec3 p, juce::Point<float> centre, float size) noexcept;

/** The shards rotated, lit and projected, sorted deepest first. Allocates. */
std::vector<PrismTile> prismTiles (juce::Point<float> centre, float size, float yaw, float pitch, const PrismStyle& style);

/** [message] Paints the prism about centre at size pixels per prism unit: halo, shards,
    outline and glints. Saves and restores the graphics state around its clipping. */
void drawPrism (juce::Graphics& g, juce::Point<float> centre, float size, float yaw, float pitch, const PrismStyle& style);
