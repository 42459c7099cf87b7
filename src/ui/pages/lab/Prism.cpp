/*
 * Draws a triangular glass prism with the 2D graphics context. The five faces are cut into shards
 * that drift apart as completeness falls, and the shards are rotated, lit, projected and sorted
 * into tiles with the farthest first. drawPrism paints a halo, then the tiles, then the outline
 * and glints on top. An uncut prism gets a gradient per face, a cut one flat shards gathered into
 * batches. No state is kept between calls: movement comes from the yaw, pitch and style.time
 * passed in, so equal inputs give the same geometry.
 */
#include "ui/pages/lab/Prism.h"

#include "ui/pages/lab/LabDrawing.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The viewer sits at z = -3.2 looking towards positive z, so smaller z is nearer. A rotated
    // point must keep z above -3.2, or the division in prismProject hits zero or flips the
    // picture.
    constexpr float cameraDistance = 3.2f;

    // Rounds down rather than towards zero, so negative input also lands in 0..1: -0.25 gives
    // 0.75.
    float fract (float x) noexcept { return x - std::floor (x); }

    LabVec3 lerp (LabVec3 a, LabVec3 b, float t) noexcept { return a + (b - a) * t; }

    float dot (LabVec3 a, LabVec3 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }

    // Points from the prism towards the light: left, up (y grows downwards) and to the viewer's
    // side. The squares 0.25 + 0.64 + 0.36 add up to 1.25, hence the scale that makes it a unit
    // vector.
    const LabVec3& lightDirection() noexcept
    {
        static const LabVec3 l = LabVec3 { -0.5f, -0.8f, -0.6f } * (1.0f / std::sqrt (1.25f));
        return l;
    }

    const LabVec3& halfVector() noexcept
    {
        // Halfway between the light and the straight-ahead view direction (0, 0, -1). A surface
        // whose outward normal matches it shows the strongest highlight.
        static const LabVec3 h = (lightDirection() + LabVec3 { 0.0f, 0.0f, -1.0f }).normalised();
        return h;
    }

    /** The unit normal of a polygon from its first, second and last points. */
    LabVec3 polygonNormal (const LabVec3* p, int count) noexcept
    {
        // The last point is used instead of the third so that one formula serves triangles and
        // quads. The order of points sets the sign, which the front and back tests depend on.
        const auto n = (p[1] - p[0]).cross (p[count - 1] - p[0]);
        // The floor keeps a polygon without area from dividing by zero; it yields a zero or very
        // short vector instead of NaN.
        const float len2 = std::max (dot (n, n), 1.0e-9f);
        return n * (1.0f / std::sqrt (len2));
    }

    juce::Path closedPath (const juce::Point<float>* p, int count)
    {
        juce::Path path;
        path.startNewSubPath (p[0]);
        for (int k = 1; k < count; ++k)
            path.lineTo (p[k]);
        path.closeSubPath();
        return path;
    }

    juce::Colour tileBase (const PrismTile& tile, const PrismStyle& style)
    {
        // Faces 0..4 step evenly from colourA to colourB, so face 2 is the half-way mix.
        return style.colourA.interpolatedWith (style.colourB, 0.25f * (float) tile.face);
    }

    /** The tile's fill opacity: brighter facing the viewer, lit, or seen edge-on. */
    float tileAlpha (const PrismTile& tile, float c, const PrismStyle& style) noexcept
    {
        // Rim is 0 for a face seen flat on and 1 for one seen edge-on. The front cap at yaw and
        // pitch 0 has facing 1 and diffuse 0.6 / 1.118 = 0.54, so at full alpha and completeness
        // its opacity is 0.16 + 0.22 * 0.54 = 0.28. At completeness 0 a quarter of that remains.
        const float rim = juce::square (1.0f - std::abs (tile.facing));
        return ((tile.facing > 0.0f ? 0.16f : 0.07f) + 0.22f * tile.diffuse + 0.18f * rim) * style.alpha * (0.25f + 0.75f * c);
    }

    /** Paints one whole face of an uncut prism: a gradient with a hue band, and on faces
        turned to the viewer a specular spot and a moving sheen. */
    void paintFace (juce::Graphics& g, const PrismTile& tile, float c, float yaw, const PrismStyle& style)
    {
        const auto b = tile.path.getBounds();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

        const auto base = tileBase (tile, style);
        const float a = tileAlpha (tile, c, style);

        juce::ColourGradient grad (labAlpha (base.brighter (0.4f), a), x, y, labAlpha (base.darker (0.3f), 0.45f * a),
                                   x + w, y + h, false);
        // Hue and the sheen below follow yaw without a period of 2 pi: a full turn moves the hue
        // by about 0.5 and the sheen by 2.2 cycles. A yaw wrapped back to 0 therefore makes both
        // jump.
        const float hue = fract (0.13f * (float) tile.face + 0.08f * yaw + 0.5f);
        grad.addColour (0.55, labAlpha (juce::Colour::fromHSV (hue, 0.7f, 1.0f, 1.0f), 0.55f * a));
        g.setGradientFill (grad);
        g.fillPath (tile.path);

        if (tile.facing > 0.0f)
        {
            // The highlight and sheen are painted as rectangles over the face's bounds, so the
            // face itself has to be the clip. The saved state lifts that clip again before the
            // next face.
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (tile.path);
            if (tile.specular > 0.02f)
            {
                g.setGradientFill (juce::ColourGradient (labAlpha (juce::Colours::white, 0.22f * tile.specular * style.alpha),
                                                         x + 0.32f * w, y + 0.3f * h, juce::Colours::white.withAlpha (0.0f),
                                                         x + 0.64f * w, y + 0.3f * h, true));
                g.fillRect (b);
            }
            // Maps the cycle 0..1 to -0.3..1.3 of the width, so the band's centre starts left of
            // the face and ends right of it; a cycle value of 0.5 puts it at mid-width.
            const float p = fract (0.21f * (float) tile.face + 0.35f * yaw) * 1.6f - 0.3f;
            const float bx = x + p * w;
            // Both ends are transparent and only the middle stop is white, so filling the whole
            // rectangle leaves the area beyond the band unchanged.
            juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), bx - 0.12f * w, y,
                                        juce::Colours::white.withAlpha (0.0f), bx + 0.12f * w, y + 0.3f * h, false);
            sheen.addColour (0.5, labAlpha (juce::Colours::white, 0.2f * style.alpha * (0.4f + 0.6f * tile.diffuse)));
            g.setGradientFill (sheen);
            g.fillRect (b);
        }
    }

    /** How a shard of a cut prism is painted: one flat fill, then its edge when visible. */
    struct ShardPaint
    {
        juce::Colour fill, edge;
        bool edged = false;

        bool operator== (const ShardPaint& other) const noexcept
        {
            // The edge colour counts only when an edge is painted, so shards without edges match
            // on their fill alone.
            return fill == other.fill && edged == other.edged && (! edged || edge == other.edge);
        }
    };

    /** Shards painted in one pass: their fills as one path, then their edges as another. */
    struct ShardBatch
    {
        ShardPaint paint;
        juce::Path fills, edges;
        juce::Rectangle<int> area;                 ///< the union of boxes
        std::vector<juce::Rectangle<int>> boxes;   ///< each member's pixels, grown by one

        bool overlaps (juce::Rectangle<int> box) const
        {
            // The union box is a cheap first test; the single boxes decide, because the union may
            // also cover gaps between members.
            return area.intersects (box)
                   && std::any_of (boxes.begin(), boxes.end(), [box] (juce::Rectangle<int> b) { return b.intersects (box); });
        }
    };

    /** Paints the shards of a cut prism (E > 1), back to front. Painting each shard on its own
        costs an edge table per fill and per edge, which dominates a finely cut prism, so shards
        of the same colours are gathered into batches. A shard may join a batch only when no
        shard it overlaps is painted later than that batch, and only when it overlaps no member:
        every pixel then receives the same paint in the same order as shard by shard. */
    void paintShards (juce::Graphics& g, const std::vector<PrismTile>& tiles, float c, float d, const PrismStyle& style)
    {
        const juce::PathStrokeType edgeStroke (0.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        // Edges are turned into paths here so that they can be merged, and the physical pixel
        // scale keeps the outlines accurate on high-density displays.
        const float accuracy = g.getInternalContext().getPhysicalPixelScaleFactor();

        std::vector<ShardBatch> batches;
        for (const auto& tile : tiles)
        {
            const auto base = tileBase (tile, style);
            const float a = tileAlpha (tile, c, style);
            // Edges grow stronger as the prism comes apart. At d = 0 and alpha 1 a front shard
            // gets 0.55 * 0.15 = 0.083 and a back shard 0.033, both above the 0.01 below which the
            // edge is dropped.
            const float ea = (tile.facing > 0.0f ? 0.55f : 0.22f) * style.alpha * (0.15f + 0.85f * d);

            ShardPaint paint;
            // Colours hold 8 bits per channel, so shards with nearly the same shading often end up
            // with equal paints and can share a batch.
            paint.fill = labAlpha (base.brighter (0.15f + 0.3f * tile.diffuse), 0.8f * a);
            paint.edged = ea > 0.01f;
            if (paint.edged)
                paint.edge = labAlpha (base.brighter (0.6f), ea);

            juce::Path edge;
            auto bounds = tile.path.getBounds();
            if (paint.edged)
            {
                edgeStroke.createStrokedPath (edge, tile.path, {}, accuracy);
                // The stroke reaches past the fill, so the overlap test has to use both. The extra
                // pixel added below leaves room for antialiasing.
                bounds = bounds.getUnion (edge.getBounds());
            }
            const auto box = bounds.getSmallestIntegerContainer().expanded (1);

            // Finds the latest batch that this shard overlaps, or -1 for none. Joining that batch
            // or an earlier one could put the shard beneath something it must cover. With four
            // batches and an overlap in batch 1, only 2 and 3 are candidates; if neither matches,
            // a batch 4 is opened.
            int after = (int) batches.size() - 1;
            while (after >= 0 && ! batches[(size_t) after].overlaps (box))
                --after;

            auto target = std::find_if (batches.begin() + (after + 1), batches.end(),
                                        [&paint] (const ShardBatch& b) { return b.paint == paint; });
            if (target == batches.end())
            {
                batches.push_back ({ paint, {}, {}, box, {} });
                // push_back may move the vector's storage, so the iterator has to be taken afresh.
                target = batches.end() - 1;
            }

            target->fills.addPath (tile.path);
            if (paint.edged)
                target->edges.addPath (edge);
            target->area = target->area.getUnion (box);
            target->boxes.push_back (box);
        }

        // Every fill builds an edge table as tall as the clip, which costs more than the pixels
        // of a small shard; a clip round each batch keeps it short. Only for finely cut prisms:
        // under a mirrored transform (the cloner's reflection, cut 2 x 2 at most) a clip
        // becomes a path and would cost more than it saves.
        const bool clipEach = tiles.size() >= 45;
        for (const auto& batch : batches)
        {
            const auto paintBatch = [&] {
                g.setColour (batch.paint.fill);
                g.fillPath (batch.fills);
                if (batch.paint.edged)
                {
                    g.setColour (batch.paint.edge);
                    g.fillPath (batch.edges);
                }
            };
            // Five faces cut E by E give 5 * E * E tiles: E = 2 makes 20 and goes unclipped, E = 3
            // makes 45 and is the first to be clipped.
            if (clipEach)
            {
                const juce::Graphics::ScopedSaveState save (g);
                // False means that nothing of the batch lies inside the current clip, so its
                // painting is skipped.
                if (g.reduceClipRegion (batch.area.expanded (2)))
                    paintBatch();
            }
            else
            {
                paintBatch();
            }
        }
    }

    // Works from the uncut faces, not the shards, and stretches them as d grows so that the
    // outline follows the spreading body. Faces are sorted into a front and a back path by their
    // normal after rotation; the back is stroked first, thin and faint.
    void paintOutline (juce::Graphics& g, juce::Point<float> centre, float size, float yaw, float pitch, float c, float d,
                       const PrismStyle& style)
    {
        juce::Path front, back;
        for (const auto& face : prismFaces())
        {
            std::array<LabVec3, 4> q {};
            std::array<juce::Point<float>, 4> s {};
            for (int k = 0; k < face.count; ++k)
            {
                const auto& p = face.points[(size_t) k];
                q[(size_t) k] = prismRotate ({ p.x * (1.0f + 0.5f * d), p.y * (1.0f + 0.4f * d), p.z * (1.0f + 0.6f * d) }, yaw, pitch);
                s[(size_t) k] = prismProject (q[(size_t) k], centre, size);
            }
            auto& path = polygonNormal (q.data(), face.count).z > 0.0f ? front : back;
            path.startNewSubPath (s[0]);
            for (int k = 1; k < face.count; ++k)
                path.lineTo (s[(size_t) k]);
            path.closeSubPath();
        }

        const float ac = style.alpha * c;
        g.setColour (labAlpha (style.colourB, 0.28f * ac));
        g.strokePath (back, juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        const auto glow = [&] (juce::Colour colour, float alpha, float width) {
            g.setColour (labAlpha (colour, alpha));
            g.strokePath (front, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
        // Three strokes from wide and faint to narrow and white add up to a glow. Pulse 0 gives
        // the outer one width 7 and opacity factor 0.1, pulse 1 gives 13 and 0.2. Widths are in
        // drawing units and do not scale with size.
        glow (style.colourA, 0.1f * ac * (1.0f + style.pulse), 7.0f + 6.0f * style.pulse);
        glow (style.colourB, 0.25f * ac, 3.0f);
        glow (juce::Colours::white, (0.62f + 0.35f * style.pulse) * ac, 1.1f);
    }

    void paintGlints (juce::Graphics& g, juce::Rectangle<float> box, float c, const PrismStyle& style)
    {
        if (box.isEmpty())
            return;
        for (int i = 0; i < 3; ++i)
        {
            // Each glint runs its own cycle, at rates 0.12, 0.17 and 0.22 per unit of time with
            // different starting points, so they do not flash together.
            const float q = fract ((0.12f + 0.05f * (float) i) * style.time + 0.37f * (float) i);
            const float s = std::sin (juce::MathConstants<float>::pi * q);
            // Hides a glint while q is below about 0.064 or above 0.936, which covers the jump in
            // position when q wraps from 1 to 0.
            if (s < 0.2f)
                continue;
            const float gx = box.getX() + box.getWidth() * (0.2f + 0.6f * fract (0.3f * (float) i + 1.7f * q));
            const float gy = box.getY() + box.getHeight() * (0.25f + 0.5f * fract (0.45f * (float) i + 0.9f * q));
            const float L = 5.0f + 7.0f * s;
            g.setColour (labAlpha (juce::Colours::white, 0.7f * s * style.alpha * c));
            g.drawLine (gx - L, gy, gx + L, gy, 1.0f);
            g.drawLine (gx, gy - L, gx, gy + L, 1.0f);
            g.fillEllipse (gx - 1.5f, gy - 1.5f, 3.0f, 3.0f);
        }
    }
}

//==============================================================================
std::array<PrismFace, 5> prismFaces()
{
    constexpr float zf = -0.36f, zb = 0.36f;
    const LabVec3 topF { 0.0f, -0.66f, zf }, rightF { 0.64f, 0.46f, zf }, leftF { -0.64f, 0.46f, zf };
    const LabVec3 topB { 0.0f, -0.66f, zb }, rightB { 0.64f, 0.46f, zb }, leftB { -0.64f, 0.46f, zb };
    // The point order makes every normal point into the body, so a face turned to the viewer has a
    // positive z; the front cap gives (0, 0, 1) when unrotated. Reversing a face would swap its
    // front and back treatment and its lighting. Caps start at the apex, and their fourth point is
    // unused.
    return { PrismFace { { topF, rightF, leftF, {} }, 3, true },
             PrismFace { { topB, leftB, rightB, {} }, 3, true },
             PrismFace { { topF, leftF, leftB, topB }, 4, false },
             PrismFace { { leftF, rightF, rightB, leftB }, 4, false },
             PrismFace { { rightF, topF, topB, rightB }, 4, false } };
}

// Smooth noise within -1..1, repeatable for the same index, offset and time. The 64-bit product
// avoids overflow, and the remainder spreads neighbouring indices apart: index 1 with offset 0
// gives 7919 % 997 = 940 and a phase of 11.56. Phases repeat after 997 indices.
float prismNoise (int index, int offset, float t) noexcept
{
    const auto m = ((juce::int64) 7919 * index + offset) % 997;
    const float s = (float) m * 0.0123f;
    return 0.4f * std::sin (2.3f * s + 1.7f * t) + 0.6f * std::sin (t + s);
}

// Builds the shards in model space in two passes: first the grid on each face, then the movement
// of each shard. The order by face, row and column is also the noise index, so a shard moves
// smoothly over time while the subdivision stays the same.
std::vector<PrismShard> prismShards (const PrismStyle& style)
{
    const float c = juce::jlimit (0.0f, 1.0f, style.completeness), d = 1.0f - c;
    const int E = std::max (1, style.subdivisions);
    // A complete prism (d = 0) has explode 0 and shrink 1 but still trembles by up to 0.0054. At d
    // = 0.5 the values are 0.15, 0.825 and 0.0144; the square keeps the first part of the break-up
    // gentle.
    const float explode = 0.6f * d * d, shrink = 1.0f - 0.35f * d, jitter = 0.018f * (d + 0.3f);
    const float T = style.time;

    std::vector<PrismShard> shards;
    shards.reserve ((size_t) (5 * E * E));

    const auto faces = prismFaces();
    for (int faceIndex = 0; faceIndex < (int) faces.size(); ++faceIndex)
    {
        const auto& f = faces[(size_t) faceIndex];
        const auto& V = f.points;
        for (int i = 0; i < E; ++i)
            for (int j = 0; j < E; ++j)
            {
                const float row0 = (float) i / (float) E, row1 = (float) (i + 1) / (float) E;
                const float col0 = (float) j / (float) E, col1 = (float) (j + 1) / (float) E;
                PrismShard s;
                s.face = faceIndex;
                if (f.isCap)
                {
                    // Rows run from the apex to the base and columns from one slanted side to the
                    // other.
                    const auto P = [&V] (float r, float k) {
                        const auto e1 = lerp (V[0], V[1], r), e2 = lerp (V[0], V[2], r);
                        return lerp (e1, e2, k);
                    };
                    if (i == 0)
                    {
                        // At row 0 the two upper corners both fall on the apex, so the shard is a
                        // triangle. For E = 2 a cap consists of two triangles and two quads.
                        s.points = { V[0], P (row1, col0), P (row1, col1), {} };
                        s.count = 3;
                    }
                    else
                    {
                        s.points = { P (row0, col0), P (row1, col0), P (row1, col1), P (row0, col1) };
                        s.count = 4;
                    }
                }
                else
                {
                    const auto P = [&V] (float r, float k) { return lerp (lerp (V[0], V[1], r), lerp (V[3], V[2], r), k); };
                    s.points = { P (row0, col0), P (row1, col0), P (row1, col1), P (row0, col1) };
                    s.count = 4;
                }
                shards.push_back (s);
            }
    }

    for (size_t idx = 0; idx < shards.size(); ++idx)
    {
        auto& s = shards[idx];
        LabVec3 m;
        for (int k = 0; k < s.count; ++k)
            m += s.points[(size_t) k];
        m = m * (1.0f / (float) s.count);

        const int n = (int) idx;
        const float na = prismNoise (n, 0, 0.9f * T), nb = prismNoise (n, 245489, 0.8f * T);
        const float nc = prismNoise (n, 451383, 0.7f * T), nd = prismNoise (n, 55433, 3.1f * T);
        // Noise makes the shard wander, while the part with the centre m pushes it away from the
        // model's origin. At completeness 0 this is 0.3 * na + 0.84 * m.x.
        const float dx = 0.5f * explode * na + 1.4f * explode * m.x;
        const float dy = 0.5f * explode * nb + 1.2f * explode * m.y;
        const float dz = 0.4f * explode * nc + 1.6f * explode * m.z;
        const float jit = jitter * nd;
        const LabVec3 shift { dx + jit, dy - jit, dz };
        for (int k = 0; k < s.count; ++k)
            s.points[(size_t) k] = (s.points[(size_t) k] - m) * shrink + m + shift;
    }
    return shards;
}

// Turns about the vertical axis first and tilts about the horizontal one afterwards; swapping them
// gives a different pose. A yaw of 90 degrees takes (1, 0, 0) to (0, 0, -1), towards the viewer,
// and a positive pitch then moves near points down.
LabVec3 prismRotate (LabVec3 p, float yaw, float pitch) noexcept
{
    const float sy = std::sin (yaw), cy = std::cos (yaw), sp = std::sin (pitch), cp = std::cos (pitch);
    const float x = sy * p.z + cy * p.x;
    const float z1 = cy * p.z - sy * p.x;
    return { x, cp * p.y - sp * z1, cp * z1 + sp * p.y };
}

juce::Point<float> prismProject (LabVec3 p, juce::Point<float> centre, float size) noexcept
{
    // Nearer points grow: z = -0.36 gives 3.2 / 2.84 = 1.13 and z = 0.36 gives 0.90. With size
    // 100, x = 0.64 on the near side lands 72 units right of the centre.
    const float f = cameraDistance / (cameraDistance + p.z);
    return { centre.x + p.x * f * size, centre.y + p.y * f * size };
}

std::vector<PrismTile> prismTiles (juce::Point<float> centre, float size, float yaw, float pitch, const PrismStyle& style)
{
    const auto shards = prismShards (style);
    std::vector<PrismTile> tiles;
    tiles.reserve (shards.size());

    for (const auto& s : shards)
    {
        std::array<LabVec3, 4> q {};
        float depth = 0.0f;
        for (int k = 0; k < s.count; ++k)
        {
            q[(size_t) k] = prismRotate (s.points[(size_t) k], yaw, pitch);
            depth += q[(size_t) k].z;
        }

        PrismTile t;
        const auto n = polygonNormal (q.data(), s.count);
        t.facing = n.z;
        // The minus sign turns the inward normal outwards, so surfaces facing the light get
        // positive values and those facing away clamp to 0.
        t.diffuse = juce::jlimit (0.0f, 1.0f, -dot (n, lightDirection()));
        // The high power keeps the highlight tight: a cosine of 0.9 leaves 0.15, and below about
        // 0.8 the result falls under the 0.02 that paintFace needs.
        t.specular = std::pow (juce::jlimit (0.0f, 1.0f, -dot (n, halfVector())), 18.0f);
        t.face = s.face;
        t.count = s.count;
        t.depth = depth / (float) s.count;
        for (int k = 0; k < s.count; ++k)
            t.points[(size_t) k] = prismProject (q[(size_t) k], centre, size);
        t.path = closedPath (t.points.data(), t.count);
        tiles.push_back (std::move (t));
    }

    // The painters do not test depth, so farther tiles must come first for nearer ones to cover
    // them. The mean z of the rotated corners decides; tiles of equal depth may come out in either
    // order.
    std::sort (tiles.begin(), tiles.end(), [] (const PrismTile& a, const PrismTile& b) { return a.depth > b.depth; });
    return tiles;
}

void drawPrism (juce::Graphics& g, juce::Point<float> centre, float size, float yaw, float pitch, const PrismStyle& style)
{
    const float c = juce::jlimit (0.0f, 1.0f, style.completeness), d = 1.0f - c;
    const int E = std::max (1, style.subdivisions);

    const auto tiles = prismTiles (centre, size, yaw, pitch, style);
    juce::Rectangle<float> box;
    // The first tile sets the box by itself, so no default rectangle enters the union. The glints
    // are placed inside this box.
    for (size_t k = 0; k < tiles.size(); ++k)
        box = k == 0 ? tiles[k].path.getBounds() : box.getUnion (tiles[k].path.getBounds());

    const float R = (0.85f + 0.35f * style.pulse) * size;
    // A size of zero or less leaves no radius for the gradient, so the halo is skipped.
    if (R > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (labAlpha (style.colourA, (0.16f + 0.3f * style.pulse) * style.alpha * (0.4f + 0.6f * c)),
                                                 centre.x, centre.y, style.colourB.withAlpha (0.0f), centre.x + R, centre.y, true));
        g.fillEllipse (centre.x - R, centre.y - R, 2.0f * R, 2.0f * R);
    }

    if (E == 1)
        for (const auto& tile : tiles)
            paintFace (g, tile, c, yaw, style);
    else
        paintShards (g, tiles, c, d, style);

    // The outline's opacity is proportional to c, so near 0 it would hardly show and its strokes
    // are saved.
    if (c > 0.02f)
        paintOutline (g, centre, size, yaw, pitch, c, d, style);

    paintGlints (g, box, c, style);
}
