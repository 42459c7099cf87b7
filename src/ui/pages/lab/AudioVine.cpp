/*
 * Simulates and draws a branching vine that grows with the sound level. start lays down a first
 * arc in coordinates scaled by the area's height; step then smooths the levels, moves the living
 * shoots, adds buds, prunes old ones and eases the camera and zoom, and does nothing until a shoot
 * exists. draw maps the stored points to the screen with the current camera and zoom. leading is
 * an index into the vector of shoots, so code that erases a shoot has to correct it.
 */
#include "ui/pages/lab/AudioVine.h"

#include "lab/LabVec3.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/LabDrawing.h"

#include <cmath>

namespace
{
    const juce::Colour audioVineCyan (UiColours::labCyan);
    constexpr float halfPi = 1.5707964f;
    constexpr float arcRadius = 0.42f; // in tree-area heights; the tree folds into the same arc
}

void AudioVine::clear()
{
    vines.clear();
    leading = 0;
    vineCamera = {};
    vineZoom = 1.0f;
}

void AudioVine::start (juce::Point<float> seed, juce::Rectangle<float> area, float labTime)
{
    vines.clear();
    const float H = std::max (area.getHeight(), 1.0f);
    const auto Z = area.getCentre();

    LabVine first;
    first.trail.reserve (64);
    // At a = 0 the point is the seed, and at 90 degrees it lies 0.42 H to the right and above it:
    // 210 pixels each way for H = 500. The arc ends heading right, which is the angle 0 the shoot
    // goes on with, so there is no kink.
    for (int i = 0; i <= 30; ++i)
    {
        const float a = (float) i / 30.0f * halfPi;
        first.trail.push_back ({ (seed.x + (1.0f - std::cos (a)) * arcRadius * H - Z.x) / H,
                                 (seed.y - std::sin (a) * arcRadius * H - Z.y) / H });
    }
    first.head = first.trail.back();
    first.birthTime = labTime;
    vines.push_back (std::move (first));

    leading = 0;
    vineCamera = {};
    vineZoom = 1.0f;
    vineStart = vines.front().trail.front();
    // Above the 0.7 s limit in step, so the first sound brings a bud without waiting for an onset.
    sinceBud = 1.0f;
}

int AudioVine::numAlive() const noexcept
{
    int n = 0;
    for (const auto& v : vines)
        n += v.alive ? 1 : 0;
    return n;
}

void AudioVine::easeHome (float dt)
{
    // The cap at 1 makes a step of 0.25 s or longer land on the target instead of passing it; step
    // caps its easing rates for the same reason.
    const float r = std::min (4.0f * dt, 1.0f);
    vineCamera += (juce::Point<float>() - vineCamera) * r;
    vineZoom += (1.0f - vineZoom) * r;
}

void AudioVine::step (float dt, float peakLeft, float peakRight, float bassPeak, float userZoom, float labTime,
                      juce::Random& rng)
{
    if (vines.empty())
        return;

    const float d = juce::jlimit (0.0f, 1.5f, std::sqrt (std::max ({ peakLeft, peakRight, 0.0f })));
    const float b = juce::jlimit (0.0f, 1.2f, std::sqrt (std::max (bassPeak, 0.0f)));

    sinceBud += dt;
    // Compared before prevLevel and avgLevel take in the new level, or the jump would vanish. With
    // an average of 0.4, a level above 0.55 counts.
    const bool onset = (d - prevLevel > 0.1f) || (d > avgLevel * 1.25f + 0.05f);
    // Buds come more than 0.09 s apart; a steady sound without onsets still buds after 0.7 s.
    const bool bud = d > 0.05f && sinceBud > 0.09f && (onset || sinceBud > 0.7f);

    prevLevel = d;
    avgLevel += (d - avgLevel) * std::min (1.5f * dt, 1.0f);
    if (bud)
        pulse = std::min (pulse + 0.6f + d, 1.5f);
    // Raising to the power dt gives the same decay at any frame rate: 12 percent is left after a
    // second.
    pulse *= std::pow (0.12f, dt);
    bassSmooth += (b - bassSmooth) * std::min (0.9f * dt, 1.0f);

    if (d > 0.02f)
    {
        const float o = 0.45f * d + 0.08f;
        for (size_t i = 0; i < vines.size(); ++i)
        {
            auto& v = vines[i];
            if (! v.alive)
                continue;
            v.age += dt;
            v.turn = (v.turn + (rng.nextFloat() - 0.5f) * dt * 5.0f) * std::pow (0.4f, dt);
            // The second term pulls the shoot back towards the right. As 1.3 is below a quarter
            // turn, the cosine stays positive and the head never moves left, so pruning can go by
            // x alone.
            v.angle = juce::jlimit (-1.3f, 1.3f, v.angle + (1.4f * v.turn - 0.35f * v.angle) * dt);
            const float stepLength = (0.35f * pulse + o) * v.speed * dt;
            v.head += juce::Point<float> (std::cos (v.angle), std::sin (v.angle)) * stepLength;

            // Points are stored by distance travelled, not per frame. Dropping 200 at once, from
            // 1501 to 1301, keeps the costly erase at the front rare.
            if (v.trail.empty() || v.trail.back().getDistanceFrom (v.head) > 0.01f)
            {
                v.trail.push_back (v.head);
                if ((int) v.trail.size() > maxTrail)
                    v.trail.erase (v.trail.begin(), v.trail.begin() + trailDrop);
            }
            if (v.age > 8.0f && (int) i != leading)
                v.alive = false;
        }
    }

    if (bud)
    {
        // Runs after the growth loop, since its push can move the vector and would leave v
        // pointing at the old storage.
        spawnBud (std::min (d, 1.0f), labTime, rng);
        sinceBud = 0.0f;
    }

    if (! juce::isPositiveAndBelow (leading, (int) vines.size()) || ! vines[(size_t) leading].alive)
        for (int i = (int) vines.size() - 1; i >= 0; --i)
            if (vines[(size_t) i].alive)
            {
                leading = i;
                break;
            }

    if ((int) vines.size() > pruneAbove)
    {
        // Four area heights on the screen at any zoom, since toScreen multiplies by the same zoom.
        const float sightLeft = vineCamera.x - 4.0f / std::max (vineZoom, 0.0001f);
        for (int i = 0; i < (int) vines.size() && (int) vines.size() > pruneTo;)
        {
            const auto& v = vines[(size_t) i];
            if (! v.alive && i != leading && v.head.x < sightLeft)
            {
                // The next shoot slides into place i, so i stays, and leading moves down with the
                // shoot it names.
                vines.erase (vines.begin() + i);
                if (leading > i)
                    --leading;
            }
            else
            {
                ++i;
            }
        }
    }

    leading = juce::jlimit (0, (int) vines.size() - 1, leading);
    const auto e = vines[(size_t) leading].head - vineCamera;
    const float r = std::min ((7.0f * e.getDistanceFromOrigin() + 1.6f) * dt, 1.0f);
    vineCamera += e * r;

    vineZoom += ((0.55f * bassSmooth + 1.0f) * userZoom - vineZoom) * std::min (1.2f * dt, 1.0f);
}

void AudioVine::spawnBud (float strength, float labTime, juce::Random& rng)
{
    if (vines.empty())
        return;
    leading = juce::jlimit (0, (int) vines.size() - 1, leading);

    std::vector<int> alive;
    for (int i = 0; i < (int) vines.size(); ++i)
        if (vines[(size_t) i].alive)
            alive.push_back (i);
    // With no shoot alive the leading one is revived, so there is a parent to grow from.
    if (alive.empty())
    {
        vines[(size_t) leading].alive = true;
        alive.push_back (leading);
    }

    const int parentIndex = rng.nextFloat() < 0.6f ? leading : alive[(size_t) rng.nextInt ((int) alive.size())];
    const auto parent = vines[(size_t) parentIndex]; // a copy: the push below may move the vector

    LabVine shoot;
    shoot.trail.reserve (64);
    shoot.trail.push_back (parent.head);
    shoot.head = parent.head;
    const float side = rng.nextBool() ? 1.0f : -1.0f;
    shoot.angle = juce::jlimit (-1.3f, 1.3f, parent.angle + side * (0.55f + 0.55f * rng.nextFloat()));
    shoot.speed = (0.8f + 0.4f * strength) * (0.7f + 0.4f * rng.nextFloat());
    shoot.hueShift = parent.hueShift + 0.06f + 0.1f * rng.nextFloat();
    shoot.birthTime = labTime;
    shoot.depth = std::min (parent.depth + 1, 4);
    vines.push_back (std::move (shoot));

    if (rng.nextFloat() < 0.45f)
        leading = (int) vines.size() - 1;

    while (numAlive() > maxAlive)
    {
        bool killed = false;
        for (int i = 0; i < (int) vines.size() && ! killed; ++i)
            if (vines[(size_t) i].alive && i != leading)
            {
                vines[(size_t) i].alive = false;
                killed = true;
            }
        // Without a shoot to end, the count could not fall and the loop would not finish.
        if (! killed)
            break;
    }
}

juce::Point<float> AudioVine::toScreen (juce::Point<float> p, juce::Rectangle<float> area) const noexcept
{
    const float k = area.getHeight() * vineZoom;
    return { area.getCentreX() + k * (p.x - vineCamera.x), area.getCentreY() + k * (p.y - vineCamera.y) };
}

void AudioVine::draw (juce::Graphics& g, float a, juce::Rectangle<float> area, float labTime, float level) const
{
    if (vines.empty())
        return;

    const float unit = juce::jlimit (5.0f, 9.0f, 0.034f * area.getHeight());
    const float Q = (0.3f * level + 0.9f) * juce::jlimit (0.6f, 1.6f, vineZoom) * unit;

    std::vector<juce::Point<float>> points;
    // Dead shoots go in the first pass so that the growing ones and their tips lie on top.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < (int) vines.size(); ++i)
        {
            const auto& v = vines[(size_t) i];
            if (v.alive != (pass == 1))
                continue;

            points.clear();
            points.reserve (v.trail.size() + 1);
            for (auto p : v.trail)
                points.push_back (toScreen (p, area));
            points.push_back (toScreen (v.head, area));

            const float f = smoothstep ((labTime - v.birthTime) / 0.3f);
            const float width = (0.4f + 0.6f * f) * std::max (std::pow (0.95f, (float) v.depth), 0.8f) * Q;
            drawLabStrand (g, points, width, 0.03f * labTime + v.hueShift, (v.alive ? 1.0f : 0.75f) * a, area);

            if (v.alive)
            {
                // A hue is a fraction of a full turn, so whole turns are dropped: time 10 and
                // shift 0.2 give 10.88, then 0.88.
                float turns = 0.03f * labTime + v.hueShift + 0.38f + 10.0f;
                turns -= std::floor (turns);
                float hue = audioVineCyan.getHue() + turns;
                hue -= std::floor (hue);
                const auto colour = juce::Colour::fromHSV (hue, audioVineCyan.getSaturation(), audioVineCyan.getBrightness(), audioVineCyan.getFloatAlpha());
                const float B = 4.0f * level + (i == leading ? 5.0f : 3.0f);
                drawLabTip (g, points.back(), B, a, colour);
            }
        }
    }

    const auto start = toScreen (vineStart, area);
    if (area.expanded (20.0f).contains (start))
    {
        g.setColour (labAlpha (audioVineCyan, 0.8f * a));
        g.fillEllipse (start.x - 6.0f, start.y - 6.0f, 12.0f, 12.0f);
    }

    if (level < 0.01f && vines.size() == 1)
    {
        g.setFont (labFont (9.5f, juce::Font::plain));
        g.setColour (labAlpha (juce::Colours::white, 0.5f * a));
        g.drawText ("AUDIO: play something - the vine grows with the sound",
                    juce::Rectangle<float> (area.getX(), area.getY() + 0.75f * area.getHeight(), area.getWidth(), 0.25f * area.getHeight()),
                    juce::Justification::centred, false);
    }
}
