// The DNA view's painting: star field and particles, the seed, branches, buds and sparks,
// the hovered node's label, the fold into the wandering strand and into the AUDIO arc.

#include "ui/pages/lab/DnaView.h"

#include "lab/LabDirections.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/LabDrawing.h"
#include "ui/pages/lab/LabSprites.h"

#include <cmath>
#include <numeric>

namespace
{
    const juce::Colour dnaViewDrawingCyan (UiColours::labCyan);
    const juce::Colour violet (UiColours::labViolet);
    const juce::Colour dnaViewDrawingPink (UiColours::labPink);
    const juce::Colour navy (UiColours::labNavy);
    constexpr float dnaViewDrawingHalfPi = 1.5707964f;

    // Wraps v into one period, for negative values too: 1.25 and -0.75 both give 0.25. A particle
    // that leaves the area at one edge thus comes back in at the opposite one.
    float frac (float v) noexcept { return v - std::floor (v); }

    /** The strand and branch width unit of a tree area: 5..9 pixels. */
    float widthUnit (juce::Rectangle<float> area) noexcept { return juce::jlimit (5.0f, 9.0f, 0.034f * area.getHeight()); }

    void fillRadial (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner, juce::Colour outer)
    {
        if (radius <= 0.0f)
            return;
        g.setGradientFill (juce::ColourGradient (inner, centre, outer, centre.translated (radius, 0.0f), true));
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }

    /** The tree's help line at the bottom left of area: on one line when it fits, else
        broken at the gap between two hints nearest its middle, each line shortened with an
        ellipsis only when even that is too wide. The lines sit on a dark plate so that the
        particles drifting behind do not run through the letters. */
    void drawDnaHelpLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
    {
        const auto font = labFont (8.5f, juce::Font::plain);
        const juce::String gap ("    ");
        juce::StringArray lines (text);

        if (font.getStringWidthFloat (text) > area.getWidth())
        {
            // Looks at each gap and keeps the one whose index is nearest half the text length; the
            // strict < lets the earlier one win a tie. With 100 characters and gaps at 30, 60 and
            // 80 the distances are 20, 10 and 30, so the break falls at 60.
            auto best = -1;
            for (auto at = text.indexOf (gap); at >= 0; at = text.indexOf (at + gap.length(), gap))
                if (best < 0 || std::abs (at - text.length() / 2) < std::abs (best - text.length() / 2))
                    best = at;
            if (best > 0)
                lines = juce::StringArray (text.substring (0, best), text.substring (best).trimStart());
        }

        const auto lineHeight = std::ceil (font.getHeight()) + 1.0f;
        auto widest = 0.0f;
        for (const auto& line : lines)
            widest = std::max (widest, font.getStringWidthFloat (line));

        const auto textHeight = std::min (area.getHeight(), lineHeight * (float) lines.size());
        const juce::Rectangle<float> plate (area.getX() - 4.0f, area.getBottom() - textHeight - 1.0f,
                                            std::min (widest, area.getWidth()) + 8.0f, textHeight + 2.0f);
        g.setColour (labAlpha (navy, 0.7f));
        g.fillRoundedRectangle (plate, 3.0f);

        g.setFont (font);
        g.setColour (labAlpha (juce::Colours::white, 0.38f));
        auto y = area.getBottom() - textHeight;
        for (const auto& line : lines)
        {
            g.drawText (line, juce::Rectangle<float> (area.getX(), y, area.getWidth(), lineHeight), juce::Justification::centredLeft, true);
            y += lineHeight;
        }
    }
}

//==============================================================================
std::vector<juce::Point<float>> TavrinLab::DnaView::resampleByLength (const std::vector<juce::Point<float>>& points, float& length)
{
    // Spaces strandPoints points evenly along the polyline and reports its length. The result has
    // strandPoints entries whatever comes in: for fewer than two points or a zero length they are
    // all copies of the first point, or of the origin when there is none, so treeLine can index it
    // without looking at the size.
    const auto first = points.empty() ? juce::Point<float>() : points.front();
    std::vector<juce::Point<float>> out ((size_t) strandPoints, first);
    length = 0.0f;
    if (points.size() < 2)
        return out;

    std::vector<float> cumulative (points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i)
        cumulative[i] = cumulative[i - 1] + points[i - 1].getDistanceFrom (points[i]);
    length = cumulative.back();
    if (length <= 0.0f)
        return out;

    // The targets only rise, so segment never has to go back and one pass over the points is
    // enough. It stops at the last segment, since rounding could otherwise carry it past the end.
    size_t segment = 1;
    for (int j = 0; j < strandPoints; ++j)
    {
        const float target = (float) j * length / (float) (strandPoints - 1);
        while (segment < points.size() - 1 && cumulative[segment] < target)
            ++segment;
        // Repeated points give a segment of length zero, and the floor keeps the division finite.
        // With cumulative distances 0, 10 and 30, a target of 15 lies in segment 2 at t = (15 -
        // 10) / 20 = 0.25.
        const float segLength = std::max (cumulative[segment] - cumulative[segment - 1], 0.000001f);
        const float t = juce::jlimit (0.0f, 1.0f, (target - cumulative[segment - 1]) / segLength);
        out[(size_t) j] = points[segment - 1] + (points[segment] - points[segment - 1]) * t;
    }
    return out;
}

// Evaluates a cubic Bezier curve in the tree's own space from the parent to the node and projects
// each point to the screen. Both ends come from nodeDrawPosition, as in treeLine, so the curve
// meets the buds. The seed and invalid indices have no branch and give an empty vector.
std::vector<juce::Point<float>> TavrinLab::DnaView::branchCurve (int node) const
{
    std::vector<juce::Point<float>> out;
    if (! tree.isValid (node) || node == 0)
        return out;

    const auto& n = tree.nodes[(size_t) node];
    const auto& parent = tree.nodes[(size_t) n.parent];
    const auto P0 = nodeDrawPosition (n.parent);
    const auto P3 = nodeDrawPosition (node);
    const float m = (P3 - P0).length();
    // The first control point follows the parent's heading, so the branch leaves it in that
    // direction. The second sits 70 % of the way to the node, pushed sideways at right angles to
    // the node's heading in x and y. Both offsets scale with the distance m, which keeps the
    // curve's shape the same for short and long branches.
    const auto P1 = P0 + parent.heading * (0.38f * m);
    const auto h = n.heading;
    const auto P2 = P0 + (P3 - P0) * 0.7f + LabVec3 { h.y, -h.x, 0.0f } * (0.25f * n.sway * m);

    out.reserve ((size_t) curvePoints);
    for (int i = 0; i < curvePoints; ++i)
    {
        const float t = (float) i / (float) (curvePoints - 1), s = 1.0f - t;
        const auto p = P0 * (s * s * s) + P1 * (3.0f * s * s * t) + P2 * (3.0f * s * t * t) + P3 * (t * t * t);
        const auto q = project (p);
        out.push_back ({ q.x, q.y });
    }
    return out;
}

// Traces two sine waves of different speed, one for x and one for y, over the last 6.2 units of
// labTime. No trail is stored: the whole strand is worked out afresh from the clock. The last
// point is the one at labTime itself, so the back of the vector is the moving head, where treeLine
// puts the tip.
std::vector<juce::Point<float>> TavrinLab::DnaView::foldedStrand() const
{
    std::vector<juce::Point<float>> out;
    out.reserve ((size_t) strandPoints);
    const auto c = treeArea.getCentre();
    for (int i = 0; i < strandPoints; ++i)
    {
        const float b = tree.labTime - (1.0f - (float) i / (float) (strandPoints - 1)) * 6.2f;
        out.push_back ({ c.x + std::sin (0.47f * b) * 0.36f * treeArea.getWidth(),
                         c.y + std::sin (0.83f * b + 0.6f) * 0.3f * treeArea.getHeight() });
    }
    return out;
}

//==============================================================================
void TavrinLab::DnaView::paint (juce::Graphics& g)
{
    const float t = tree.labTime, level = tree.level;
    const float blend = tree.audioBlend;
    drawLabStarfield (g, getLocalBounds().toFloat(), t);

    {
        // The clip ends with this block: the frame drawn afterwards has half its line outside
        // treeArea and would lose it.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (treeArea.toNearestInt());

        // Drifting particles; the generator is reseeded so only time, level and the vine
        // camera move them.
        juce::Random random (31);
        const juce::Colour particleColours[] { violet, dnaViewDrawingCyan, dnaViewDrawingPink, juce::Colours::white };
        const float A = blend > 0.0f ? 1.0f : 0.0f;
        for (int i = 0; i < 80; ++i)
        {
            const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
            const float depth = 0.3f + 0.7f * r3;
            const float x = frac (r1 - A * 0.35f * depth * vine.vineCamera.x + 0.004f * depth * t);
            const float y = frac (r2 - A * 0.25f * depth * vine.vineCamera.y - (2.0f * level + 1.0f) * 0.006f * depth * t);
            const float E = 1.3f * depth + 0.8f;
            const float alpha = ((std::sin ((depth + 0.8f) * t + 6.0f * r4) * 0.5f + 0.5f) * 0.45f + 0.35f) * depth * 0.8f;
            LabSprites::fillDisc (g, { treeArea.getX() + x * treeArea.getWidth(), treeArea.getY() + y * treeArea.getHeight() }, E,
                                  labAlpha (particleColours[i % 4], alpha));
        }

        const float u = smoothstep (fold), w = smoothstep (blend);
        if (u > 0.0f)
        {
            g.setFont (labFont (std::min (0.2f * treeArea.getHeight(), 34.0f), juce::Font::bold));
            g.setColour (labAlpha (juce::Colours::white, 0.1f * u));
            g.drawText ("DNA  OFF", treeArea, juce::Justification::centred, false);
        }

        // At full blend without fold the vine stands alone. Otherwise treeLine draws, with the
        // vine beneath it only while audioOn is false: at u = 0.2 and w = 0.5 drawVine is given (1
        // - 0.2) * 0.5 = 0.4.
        if (w >= 1.0f && u <= 0.0f)
        {
            drawVine (g, 1.0f);
        }
        else
        {
            if (w > 0.0f && u < 1.0f && ! tree.audioOn)
                drawVine (g, (1.0f - u) * w);
            treeLine (g, u, w);
        }

        if (u <= 0.0f && w <= 0.0f && tree.on && ! tree.nodes.empty())
        {
            drawDnaHelpLine (g,
                             "double-click: grow    drag: bend    wheel: zoom    wheel button: move    drag the space: turn    "
                             "double-click the space: all    Delete: remove",
                             juce::Rectangle<float> (treeArea.getX() + 8.0f, treeArea.getY() + 4.0f, std::max (treeArea.getWidth() - 16.0f, 0.0f),
                                                     std::max (treeArea.getHeight() - 8.0f, 0.0f)));
        }
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.drawRoundedRectangle (treeArea, 6.0f, 1.0f);

    if (tree.hintTime > 0.0f)
    {
        // Stays at full strength while hintTime is 1 or more and fades in step with it below that:
        // 0.4 left gives alpha 0.4 for the text and 0.34 for the plate.
        const float a = std::min (tree.hintTime, 1.0f);
        const juce::Rectangle<float> box (treeArea.getX() + 6.0f, treeArea.getY() + 6.0f, 260.0f, 20.0f);
        g.setColour (labAlpha (navy, 0.85f * a));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (labAlpha (dnaViewDrawingCyan, a));
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
        g.setFont (labFont (10.0f, juce::Font::bold));
        g.drawText (tree.hint, box, juce::Justification::centred, false);
    }
}

//==============================================================================
void TavrinLab::DnaView::treeLine (juce::Graphics& g, float u, float w) const
{
    // u is the amount of fold and w the amount of AUDIO blend, both after smoothstep. The method
    // has three outcomes: only the strand, only the seed with its invitation, or the tree, alone
    // or mixed with the strand while morphing.
    const float t = tree.labTime, level = tree.level;
    const auto& nodes = tree.nodes;
    const int count = (int) nodes.size();
    const auto seed = project ({});
    const juce::Point<float> S (seed.x, seed.y);
    const float areaW = treeArea.getWidth(), areaH = treeArea.getHeight();

    // 1. A pool of light under the seed.
    if (u < 1.0f && w < 1.0f)
    {
        const float a = (0.16f + 0.2f * level) * (1.0f - u) * (1.0f - w);
        LabSprites::fillGlow (g, S, 0.3f * areaW, labAlpha (dnaViewDrawingCyan, a), { -0.3f * areaW, -0.075f * areaH, 0.6f * areaW, 0.25f * areaH });
    }

    // 2. The morph target, its amount and the strand's looks.
    std::vector<juce::Point<float>> M;
    // Fold wins over blend when both are above zero. Whenever W is above zero M holds strandPoints
    // points, which the uses of M.back() and M[j] below rely on; at W = 0 it stays empty.
    if (u > 0.0f)
    {
        M = foldedStrand();
    }
    else if (w > 0.0f)
    {
        M.reserve ((size_t) strandPoints);
        for (int i = 0; i < strandPoints; ++i)
        {
            // A quarter circle that leaves S straight up and ends level, to the right: with areaH
            // = 300 its last point is 126 pixels right of S and 126 above it.
            const float a = (float) i / (float) (strandPoints - 1) * dnaViewDrawingHalfPi;
            M.push_back ({ S.x + (1.0f - std::cos (a)) * 0.42f * areaH, S.y - std::sin (a) * 0.42f * areaH });
        }
    }
    const float W = u > 0.0f ? u : w;
    const float B = u > 0.0f ? seedGlow : 1.0f;
    const float unit = widthUnit (treeArea);
    const float sw = (0.9f + 0.3f * level) * unit;
    const float ts = unit * 0.8f;

    // 3. Only the strand.
    if (W > 0.0f && (count == 0 || W >= 1.0f))
    {
        drawStrand (g, M, sw, 0.03f * t, std::min (W, 1.0f) * B);
        if (u > 0.0f)
            drawTip (g, M.back(), ts, std::min (W, 1.0f) * B, dnaViewDrawingCyan);
        return;
    }

    // 4. No tree yet: the seed with its rings and the invitation.
    if (count == 0)
    {
        const float p = 0.5f + 0.5f * std::sin (2.5f * t);
        for (int i = 0; i < 3; ++i)
        {
            // Each ring grows by 8 pixels and jumps back, in bands of 10 to 18, 24 to 32 and 38 to
            // 46 pixels that never overlap. The 0.33 offset keeps the three out of step.
            const float radius = frac (0.6f * t + 0.33f * (float) i) * 8.0f + 10.0f + 14.0f * (float) i;
            g.setColour (labAlpha (dnaViewDrawingCyan, 0.25f - 0.07f * (float) i));
            g.drawEllipse (S.x - radius, S.y - radius, 2.0f * radius, 2.0f * radius, 1.0f);
        }
        g.setColour (labAlpha (dnaViewDrawingCyan, 0.6f + 0.4f * p));
        g.fillEllipse (S.x - 7.0f, S.y - 7.0f, 14.0f, 14.0f);

        g.setFont (labFont (12.0f, juce::Font::bold));
        g.setColour (labAlpha (dnaViewDrawingCyan, 0.8f));
        g.drawText ("Double-click the seed", juce::Rectangle<float> (treeArea.getX(), treeArea.getY(), areaW, 0.55f * areaH),
                    juce::Justification::centred, false);
        g.setFont (labFont (9.5f, juce::Font::plain));
        g.setColour (labAlpha (dnaViewDrawingCyan, 0.5f));
        g.drawText ("the AI grows variations of your sound: double-click a bud to grow more, drag it to bend the sound",
                    juce::Rectangle<float> (treeArea.getX(), treeArea.getY(), areaW, 0.75f * areaH), juce::Justification::centred, false);
        return;
    }

    // 5. Screen points; while morphing, the nodes ride the outline towards the target.
    std::vector<juce::Point<float>> P ((size_t) count);
    std::vector<float> scale ((size_t) count), depthOnScreen ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const auto q = project (nodeDrawPosition (i));
        P[(size_t) i] = { q.x, q.y };
        scale[(size_t) i] = q.s;
        depthOnScreen[(size_t) i] = q.depth;
    }

    const bool morphing = W > 0.0f;
    std::vector<std::vector<juce::Point<float>>> curves ((size_t) count);
    // Curves are kept only for a tree at rest. While morphing the branches become straight lines
    // between the moved points, and entry 0 is empty in either case because the seed has no
    // branch.
    if (! morphing)
        for (int i = 1; i < count; ++i)
            curves[(size_t) i] = branchCurve (i);

    if (morphing)
    {
        // Outlines the tree as one continuous line that starts and ends at the seed: for a seed
        // with children A and B it runs seed, A, seed, B, seed. offset notes the distance walked
        // on first reaching each node.
        std::vector<juce::Point<float>> outline { P[0] };
        std::vector<float> offset ((size_t) count, 0.0f);
        float running = 0.0f;
        auto append = [&] (juce::Point<float> p) {
            running += outline.back().getDistanceFrom (p);
            outline.push_back (p);
        };
        // Depth-first walk, up each branch and back down, without recursion.
        struct Frame
        {
            int node;
            size_t next;
            std::vector<juce::Point<float>> curve;
        };
        std::vector<Frame> stack;
        stack.push_back ({ 0, 0, {} });
        offset[0] = 0.0f;
        while (! stack.empty())
        {
            // top refers into stack and may dangle once push_back makes it grow, so it is read and
            // advanced before the push and not touched after it.
            auto& top = stack.back();
            const auto& children = nodes[(size_t) top.node].children;
            if (top.next < children.size())
            {
                const int c = children[top.next++];
                auto curve = branchCurve (c);
                for (auto p : curve)
                    append (p);
                offset[(size_t) c] = running;
                stack.push_back ({ c, 0, std::move (curve) });
            }
            else
            {
                // Walking the curve backwards leads from the node to its parent, where the next
                // child's curve begins, so the outline has no jumps. The turning point is added
                // twice, which resampleByLength copes with. The seed's own curve is empty.
                for (auto it = top.curve.rbegin(); it != top.curve.rend(); ++it)
                    append (*it);
                stack.pop_back();
            }
        }

        float L = 0.0f;
        const auto O = resampleByLength (outline, L);
        std::vector<juce::Point<float>> Q ((size_t) strandPoints);
        // Both lines have the same number of points, so they blend pair by pair: W = 0.25 moves
        // each point a quarter of the way to its target.
        for (int j = 0; j < strandPoints; ++j)
            Q[(size_t) j] = O[(size_t) j] + (M[(size_t) j] - O[(size_t) j]) * W;
        for (int i = 0; i < count; ++i)
        {
            // Finds the strand point that matches the node's place on the outline: at offset 30 of
            // L = 120, a strand of 101 points would give slot 25. The floor on L covers a lone
            // seed, whose outline has no length.
            const int slot = juce::jlimit (0, strandPoints - 1, juce::roundToInt (offset[(size_t) i] / std::max (L, 0.001f) * (float) (strandPoints - 1)));
            P[(size_t) i] = Q[(size_t) slot];
        }

        // Thickens from 3 pixels to sw and is at full strength from W = 1/3, when the tree is
        // gone. At W = 0.2 the strand is at 0.6 of B and the tree at 0.4.
        drawStrand (g, Q, (sw - 3.0f) * W + 3.0f, 0.03f * t, std::min (3.0f * W, 1.0f) * B);
        if (u > 0.0f)
            drawTip (g, Q.back(), ts * W, std::min (3.0f * W, 1.0f) * B, dnaViewDrawingCyan);
    }

    // 6. The tree proper fades out by W = 1/3.
    const float F = 1.0f - std::min (3.0f * W, 1.0f);
    if (F <= 0.0f)
        return;

    std::vector<bool> onPath ((size_t) count, false);
    // Climbs from the selected node to the seed. The loop ends at the first index isValid refuses,
    // so the seed's parent must be such an index.
    for (int n = tree.selected; tree.isValid (n); n = nodes[(size_t) n].parent)
        onPath[(size_t) n] = true;

    const float zoomFactor = juce::jlimit (0.6f, 1.6f, tree.camera.userZoom * tree.camera.autoZoom / 230.0f);
    const float k = 0.5f + 0.5f * W;

    // 7. Branches: glow under the selected path, then the bodies with their sparks.
    std::vector<juce::Point<float>> twoPoints (2);
    std::vector<float> widths;
    widths.reserve ((size_t) curvePoints);
    juce::Path body;
    body.preallocateSpace (12 * curvePoints);
    const float tolerance = 0.25f / g.getInternalContext().getPhysicalPixelScaleFactor();
    // Two passes, so that the glow lies beneath all the branch bodies and not across neighbours
    // painted earlier.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 1; i < count; ++i)
        {
            const auto& n = nodes[(size_t) i];
            // A branch grows for 0.7 after birth; 0.35 after it grown is 0.5. Its bud starts at
            // 0.45 and is full at 0.85, so it opens as the branch arrives.
            const float grown = juce::jlimit (0.0f, 1.0f, (t - n.birthTime) / 0.7f);
            if (grown <= 0.0f)
                continue;
            const bool path = onPath[(size_t) i];
            if (pass == 0 && ! path)
                continue;

            const auto colour = labDirectionColour (n.direction);
            const std::vector<juce::Point<float>>* pts = &curves[(size_t) i];
            if (morphing)
            {
                twoPoints[0] = P[(size_t) n.parent];
                twoPoints[1] = P[(size_t) i];
                pts = &twoPoints;
            }
            const int segments = (int) pts->size() - 1;
            if (segments < 1)
                continue;

            // Thinner with each level: before scaling, depth 1 gives 6 + 1.4 = 7.4 and depth 2
            // gives 4.44 + 1.4 = 5.84. W then pulls the widths to the common unit.
            float b = (6.0f * std::pow (0.74f, (float) (n.depth - 1)) + 1.4f) * scale[(size_t) i] * zoomFactor;
            b += (unit - b) * W;
            const int shown = std::max (1, juce::roundToInt ((float) segments * grown));

            juce::Colour c;
            if (pass == 0)
                c = labAlpha (colour, (0.12f + 0.18f * level) * F);
            else
                c = labAlpha (path ? colour.interpolatedWith (juce::Colours::white, 0.15f * level) : colour, (path ? 0.95f : 0.42f) * F);
            g.setColour (c);

            // The tapering round-capped segments as one outline, filled once.
            widths.clear();
            // Dividing by segments, not shown, keeps the taper in place while the branch grows:
            // with b = 8 and k = 0.5, j = 10 of 20 segments is 6 wide.
            for (int j = 0; j < shown; ++j)
                widths.push_back ((b + (k * b - b) * (float) j / (float) segments) * (pass == 0 ? 3.5f : 1.0f));
            body.clear();
            addLabTaperedLine (body, std::span (pts->data(), (size_t) shown + 1), widths, tolerance);
            g.fillPath (body);

            if (pass == 1 && path && grown >= 1.0f && ! morphing)
            {
                for (int spark = 0; spark < 2; ++spark)
                {
                    const float phase = (0.5f + 1.5f * level) * t + 0.5f * (float) spark + 0.21f * (float) i;
                    const float f = frac (phase);
                    const auto p = (*pts)[(size_t) std::min (juce::roundToInt (f * (float) segments), segments)];
                    LabSprites::fillDisc (g, p, 1.8f, labAlpha (juce::Colours::white, (1.0f - 0.5f * f) * 0.85f));
                }
            }
        }
    }

    // 8. Buds from far to near.
    std::vector<int> order ((size_t) count);
    std::iota (order.begin(), order.end(), 0);
    // The stable sort keeps buds of equal depth in index order, so they do not swap places between
    // frames.
    std::stable_sort (order.begin(), order.end(), [&] (int a, int b) { return depthOnScreen[(size_t) a] > depthOnScreen[(size_t) b]; });
    const float dropPulse = 0.5f + 0.5f * std::sin (9.0f * t);
    for (const int i : order)
    {
        const auto& n = nodes[(size_t) i];
        const float m = i == 0 ? 1.0f : juce::jlimit (0.0f, 1.0f, (t - n.birthTime - 0.45f) / 0.4f);
        if (m <= 0.0f)
            continue;
        const auto c = i == 0 ? dnaViewDrawingCyan : labDirectionColour (n.direction);
        const float base = i == 0 ? 8.0f : std::pow (0.8f, (float) n.depth) * 4.0f + 3.2f;
        float r = m * base * juce::jlimit (0.6f, 1.6f, scale[(size_t) i] * tree.camera.userZoom);
        if (i != 0 && n.children.empty())
            r *= 1.0f + 0.18f * std::sin (3.0f * t + (float) i);
        if (i == hovered || i == bent)
            r += 2.0f;
        const auto p = P[(size_t) i];

        if (i == dropTarget)
        {
            fillRadial (g, p, 6.0f * r, labAlpha (juce::Colours::white, 0.45f), c.withAlpha ((juce::uint8) 0));
            const float ring = r + 7.0f + 3.0f * dropPulse;
            g.setColour (labAlpha (juce::Colours::white, 0.6f + 0.4f * dropPulse));
            g.drawEllipse (p.x - ring, p.y - ring, 2.0f * ring, 2.0f * ring, 2.0f);
        }
        // Hidden while morphing because its alpha does not take F and would not fade with the
        // tree.
        if (i == tree.selected && ! morphing)
        {
            const float ring = 2.0f * std::sin (4.0f * t) + r + 5.0f + 5.0f * level;
            g.setColour (c.withAlpha ((juce::uint8) 0x59));
            g.drawEllipse (p.x - ring, p.y - ring, 2.0f * ring, 2.0f * ring, 1.5f);
        }
        LabSprites::fillGlow (g, p, 3.0f * r, labAlpha (c, 0.5f * F));
        LabSprites::fillDisc (g, p, r, labAlpha (c.brighter (0.3f), F));
        LabSprites::fillDisc (g, p, 0.4f * r, labAlpha (juce::Colours::white, 0.85f * F));
    }

    // 9. The label of the dragged or hovered node.
    if (! morphing && dropTarget < 0)
    {
        // bent goes before hovered. isModulated may be shorter than the node list, and an index
        // beyond it, or -1, counts as not modulated.
        const int labelled = bent >= 0 ? bent : hovered;
        const bool modulated = juce::isPositiveAndBelow (labelled, (int) tree.isModulated.size()) && tree.isModulated[(size_t) labelled];
        if (tree.isValid (labelled) && ! modulated)
        {
            const auto& n = nodes[(size_t) labelled];
            const auto text = labelled == 0 ? juce::String ("SEED (your sound)")
                                            : labDirectionName (n.direction) + "  x" + juce::String (n.stretch, 2);
            const auto p = P[(size_t) labelled];
            const juce::Rectangle<float> box (p.x - 60.0f, p.y - 26.0f, 120.0f, 16.0f);
            g.setColour (navy.withAlpha ((juce::uint8) 0xcc));
            g.fillRoundedRectangle (box, 3.0f);
            g.setFont (labFont (9.5f, juce::Font::bold));
            g.setColour (labelled == 0 ? dnaViewDrawingCyan : labDirectionColour (n.direction));
            g.drawText (text, box, juce::Justification::centred, false);
        }
    }
}
