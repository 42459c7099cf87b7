/*
 * Holds drawing helpers for the Lab's pages. The painting ones draw straight into the Graphics
 * they are given; the two outline builders only deliver a Path, which the caller fills or strokes.
 * Translucent colours go through one alpha helper that clamps, so computed alphas may overshoot.
 * Moving pictures are worked out anew from the time or phase passed in, and apart from the cached
 * sky gradient and a scratch list per thread nothing is kept between calls.
 */
#include "ui/pages/lab/LabDrawing.h"

#include "ui/look/LayerCache.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/LabSprites.h"

#include <algorithm>
#include <cmath>

juce::Font labFont (float height, int styleFlags)
{
    return juce::Font (height, styleFlags).withExtraKerningFactor (0.12f);
}

// Replaces the colour's own alpha instead of scaling it. The clamp has to come before the cast to
// eight bits, which would wrap: 0.2 gives 51, while 1.3 is held at 255.
juce::Colour labAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
}

// Runs clockwise from the top edge. c should lie between 0 and half the shorter side; beyond that
// the cuts overlap and the outline crosses itself.
juce::Path chamferedPanelPath (float x, float y, float w, float h, float c)
{
    juce::Path p;
    p.startNewSubPath (x + c, y);
    p.lineTo (x + w - c, y);
    p.lineTo (x + w, y + c);
    p.lineTo (x + w, y + h - c);
    p.lineTo (x + w - c, y + h);
    p.lineTo (x + c, y + h);
    p.lineTo (x, y + h - c);
    p.lineTo (x, y + c);
    p.closeSubPath();
    return p;
}

void drawLabStarfield (juce::Graphics& g, juce::Rectangle<float> b, float time)
{
    // The gradient covers every pixel of the view: it is kept as a finished layer.
    LayerCache::draw (g, b, LayerCache::makeKey ({ 81.0, b.getX(), b.getY(), b.getWidth(), b.getHeight() }), [&] (juce::Graphics& lg) {
        // The radius reaches to the bottom right corner, as far as any corner is from the centre,
        // so navy is met only at the two bottom corners.
        lg.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::labSkyCentre), b.getX() + 0.5f * b.getWidth(), b.getY() + 0.35f * b.getHeight(),
                                                  juce::Colour (UiColours::labNavy), b.getRight(), b.getBottom(), true));
        lg.fillRect (b);
    }, true);

    // The fixed seed puts the stars in the same places in each frame; only their alpha, between
    // 0.1 and 0.42, follows the time.
    juce::Random random (7);
    for (int i = 0; i < 70; ++i)
    {
        const float u1 = random.nextFloat(), u2 = random.nextFloat(), u3 = random.nextFloat(), u4 = random.nextFloat();
        const float speed = u3 * 1.4f + 0.6f;
        const float alpha = (std::sin (speed * time + (float) i) * 0.5f + 0.5f) * 0.32f * u4 + 0.1f;
        LabSprites::fillDisc (g, { b.getX() + b.getWidth() * u1 + 0.8f, b.getY() + b.getHeight() * u2 + 0.8f }, 0.8f,
                              labAlpha (juce::Colours::white, alpha));
    }
}

// Cuts the line into pieces of up to three segments with one hue each, then strokes all of them
// three times: wide glow, body, thin white core. Neighbouring pieces share a point, so the round
// ends close the joints. Finishing one layer before the next keeps a piece's glow off its
// neighbour's core.
void drawLabStrand (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width,
                    float phase, float alpha, juce::Rectangle<float> cullArea)
{
    if (points.size() < 2 || alpha <= 0.0f)
        return;

    const auto cull = cullArea.expanded (40.0f);
    const int n = (int) points.size() - 1;
    const juce::Colour cyan (UiColours::labCyan);

    struct Piece
    {
        juce::Path path;
        juce::Colour colour;
    };
    std::vector<Piece> pieces;
    for (int start = 0; start < n; start += 3)
    {
        // The piece's box first: most pieces of a long trail lie far outside the view.
        const int end = std::min (start + 3, n);
        float left = points[(size_t) start].x, right = left, top = points[(size_t) start].y, bottom = top;
        for (int k = start + 1; k <= end; ++k)
        {
            const auto q = points[(size_t) k];
            left = std::min (left, q.x);
            right = std::max (right, q.x);
            top = std::min (top, q.y);
            bottom = std::max (bottom, q.y);
        }
        // A level or upright piece has a box without area, which intersects would reject; growing
        // it by 1 prevents that. The 40 pixel margin on cull keeps pieces whose glow, 1.4 * width
        // to each side, still reaches into the view.
        if (! juce::Rectangle<float> (left, top, right - left, bottom - top).expanded (1.0f).intersects (cull))
            continue;

        juce::Path path;
        path.preallocateSpace (3 * (end - start + 1));
        path.startNewSubPath (points[(size_t) start]);
        for (int k = start + 1; k <= end; ++k)
            path.lineTo (points[(size_t) k]);

        // Takes the hue near the piece's middle; the whole strand spans 0.38 of the colour circle
        // and phase turns it. With n = 60, start = 30 and phase 0 the shift is 31.5 / 60 * 0.38,
        // about 0.2.
        float turns = ((float) start + 1.5f) / (float) n * 0.38f + phase + 10.0f;
        turns -= std::floor (turns);
        float hue = cyan.getHue() + turns;
        hue -= std::floor (hue);
        pieces.push_back ({ std::move (path), juce::Colour::fromHSV (hue, cyan.getSaturation(), cyan.getBrightness(), cyan.getFloatAlpha()) });
    }

    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    for (const auto& piece : pieces)
    {
        g.setColour (labAlpha (piece.colour, 0.13f * alpha));
        g.strokePath (piece.path, juce::PathStrokeType (2.8f * width, joint, juce::PathStrokeType::rounded));
    }
    for (const auto& piece : pieces)
    {
        g.setColour (labAlpha (piece.colour, 0.95f * alpha));
        g.strokePath (piece.path, juce::PathStrokeType (width, joint, juce::PathStrokeType::rounded));
    }
    for (const auto& piece : pieces)
    {
        g.setColour (labAlpha (juce::Colours::white, 0.32f * alpha));
        g.strokePath (piece.path, juce::PathStrokeType (0.28f * width, joint, juce::PathStrokeType::rounded));
    }
}

void drawLabTip (juce::Graphics& g, juce::Point<float> p, float x, float a, juce::Colour colour)
{
    g.setGradientFill (juce::ColourGradient (labAlpha (colour, 0.65f * a), p, colour.withAlpha ((juce::uint8) 0),
                                             p.translated (3.0f * x, 0.0f), true));
    g.fillEllipse (p.x - 3.0f * x, p.y - 3.0f * x, 6.0f * x, 6.0f * x);
    g.setColour (labAlpha (juce::Colours::white, a));
    g.fillEllipse (p.x - 0.6f * x, p.y - 0.6f * x, 1.2f * x, 1.2f * x);
}

// Appends the whole line's outline, to be filled in a single call so that a translucent colour
// does not double where segments overlap. widths[j] belongs to the segment from point j to j + 1,
// and surplus points or widths are ignored. With no usable segment or no positive width the path
// is left untouched.
void addLabTaperedLine (juce::Path& path, std::span<const juce::Point<float>> points, std::span<const float> widths, float tolerance)
{
    // Segments of some length, each with its direction and half width.
    struct Segment
    {
        juce::Point<float> start, end, dir; // dir: unit direction
        float half;
    };
    thread_local std::vector<Segment> segments;
    segments.clear();
    const size_t count = std::min (points.size() > 0 ? points.size() - 1 : 0, widths.size());
    bool wide = false;
    for (size_t j = 0; j < count; ++j)
    {
        // A segment too short to have a direction joins the next one.
        const auto start = segments.empty() ? points[0] : segments.back().end;
        const auto d = points[j + 1] - start;
        const float length = std::hypot (d.x, d.y);
        const float half = std::isfinite (widths[j]) ? std::max (0.5f * widths[j], 0.0f) : 0.0f;
        if (length > 1.0e-4f && std::isfinite (length))
        {
            segments.push_back ({ start, points[j + 1], d / length, half });
            wide = wide || half > 0.0f;
        }
    }
    if (! wide)
        return;

    tolerance = std::max (tolerance, 0.01f);
    const auto normal = [] (juce::Point<float> dir) { return juce::Point<float> (-dir.y, dir.x); };
    // Points of the arc around c from angle a0 to a1 (the short way), radius r0 to r1, both
    // ends excluded.
    const auto arc = [&] (juce::Point<float> c, float a0, float a1, float r0, float r1) {
        float sweep = a1 - a0;
        // Brings the sweep into -pi..pi: from 3 to -3 the difference of -6 becomes 0.28.
        while (sweep > juce::MathConstants<float>::pi)
            sweep -= juce::MathConstants<float>::twoPi;
        while (sweep < -juce::MathConstants<float>::pi)
            sweep += juce::MathConstants<float>::twoPi;
        // The wider segment's round end covers the joint: the arc keeps the larger radius.
        const float r = std::max (r0, r1);
        // The angle whose chord strays from the circle by tolerance: r = 10 and 0.25 give about
        // 0.45 rad, so a quarter turn takes 4 pieces. The floor of 0.05 bounds the number of
        // points on large radii.
        const float step = tolerance < r ? 2.0f * std::acos (1.0f - tolerance / r) : juce::MathConstants<float>::pi;
        const int n = (int) std::ceil (std::abs (sweep) / std::max (step, 0.05f));
        if (n > 1 && r0 < r)
            path.lineTo (c + juce::Point<float> (std::cos (a0), std::sin (a0)) * r);
        for (int i = 1; i < n; ++i)
        {
            const float a = a0 + sweep * (float) i / (float) n;
            path.lineTo (c + juce::Point<float> (std::cos (a), std::sin (a)) * r);
        }
        if (n > 1 && r1 < r)
            path.lineTo (c + juce::Point<float> (std::cos (a1), std::sin (a1)) * r);
    };
    const auto angleOf = [] (juce::Point<float> v) { return std::atan2 (v.y, v.x); };
    const auto cross = [] (juce::Point<float> a, juce::Point<float> b) { return a.x * b.y - a.y * b.x; };

    // The left side forwards. Outer corners follow the arc between the two segments' sides;
    // inner ones pass through the corner, so that the outline is exactly the segments' quads
    // plus the outer wedges and the caps, all turning one way.
    const auto& first = segments.front();
    path.startNewSubPath (first.start + normal (first.dir) * first.half);
    for (size_t j = 0; j < segments.size(); ++j)
    {
        const auto& s = segments[j];
        const auto n = normal (s.dir);
        path.lineTo (s.end + n * s.half);
        if (j + 1 == segments.size())
            break;
        const auto& next = segments[j + 1];
        const auto corner = s.end;
        const auto nn = normal (next.dir);
        // A positive cross product means the line turns towards its normal, so this side is the
        // inner one; the walk back makes the opposite choice with the same test.
        if (cross (s.dir, next.dir) > 0.0f)
            path.lineTo (corner);
        else
            arc (corner, angleOf (n), angleOf (nn), s.half, next.half);
        path.lineTo (next.start + nn * next.half);
    }

    // The end cap, round over the front.
    const auto& last = segments.back();
    // Two quarter turns instead of one half turn: at exactly pi the short way is undecided and
    // rounding could send the cap through the inside of the line.
    arc (last.end, angleOf (normal (last.dir)), angleOf (last.dir), last.half, last.half);
    path.lineTo (last.end + last.dir * last.half);
    arc (last.end, angleOf (last.dir), angleOf (-normal (last.dir)), last.half, last.half);

    // The right side backwards.
    for (size_t j = segments.size(); j-- > 0;)
    {
        const auto& s = segments[j];
        const auto n = normal (s.dir);
        path.lineTo (s.end - n * s.half);
        path.lineTo (s.start - n * s.half);
        if (j == 0)
            break;
        const auto& previous = segments[j - 1];
        const auto corner = s.start;
        const auto pn = normal (previous.dir);
        if (cross (previous.dir, s.dir) > 0.0f)
            arc (corner, angleOf (-n), angleOf (-pn), s.half, previous.half);
        else
            path.lineTo (corner);
    }

    // The start cap, round over the back.
    arc (first.start, angleOf (-normal (first.dir)), angleOf (-first.dir), first.half, first.half);
    path.lineTo (first.start - first.dir * first.half);
    arc (first.start, angleOf (-first.dir), angleOf (normal (first.dir)), first.half, first.half);
    path.closeSubPath();

    // A sharp corner between short segments: the quads leave part of the round joint on the
    // inside uncovered, so the joint's disc goes in as a subpath turning the same way.
    for (size_t j = 0; j + 1 < segments.size(); ++j)
    {
        const auto& s = segments[j];
        const auto& next = segments[j + 1];
        const float r = std::max (s.half, next.half);
        const float shortest = std::min (s.end.getDistanceFrom (s.start), next.end.getDistanceFrom (next.start));
        // Skipped when both segments are at least r long or the turn is under about 26 degrees.
        if (r <= 0.0f || shortest >= r || s.dir.getDotProduct (next.dir) > 0.9f)
            continue;
        path.startNewSubPath (s.end + juce::Point<float> (r, 0.0f));
        // The angles fall, as they do in the caps; under non-zero winding the disc then adds to
        // the outline instead of cutting a hole in it.
        arc (s.end, 0.0f, -juce::MathConstants<float>::halfPi, r, r);
        path.lineTo (s.end + juce::Point<float> (0.0f, -r));
        arc (s.end, -juce::MathConstants<float>::halfPi, -juce::MathConstants<float>::pi, r, r);
        path.lineTo (s.end + juce::Point<float> (-r, 0.0f));
        arc (s.end, juce::MathConstants<float>::pi, juce::MathConstants<float>::halfPi, r, r);
        path.lineTo (s.end + juce::Point<float> (0.0f, r));
        arc (s.end, juce::MathConstants<float>::halfPi, 0.0f, r, r);
        path.closeSubPath();
    }
}
