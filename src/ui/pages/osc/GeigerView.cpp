/*
 * Runs a small simulation in advance on each timer tick and draws its state in paint, which leaves
 * the simulation's values alone. Two eased values carry the key state: noteLevel scales the click
 * rate and the dust, and rate turns the symbol through phase. Clicks collect as a fraction in
 * clickDebt; each whole click raises flash and usually adds a particle, which then drifts, slows
 * and fades.
 */
#include "ui/pages/osc/GeigerView.h"

#include "engine/EngineMonitor.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/osc/RadiationIcon.h"
#include "ui/widgets/EditorModSources.h"

namespace
{
    /** Moves value towards target with the time constant 1 / k. */
    template <typename T>
    void approach (T& value, double target, double k, double dt)
    {
        // The exponential makes the easing independent of the frame rate and free of overshoot:
        // with k = 8 and dt = 1/60 the value covers about 12.5 % of the remaining distance.
        value = (T) (value + (1.0 - std::exp (-dt * k)) * (target - value));
    }
}

OscPage::GeigerView::GeigerView (TavrinAudioProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
    // New particles are appended before the list is trimmed to maxParticles, so the spare room
    // saves a reallocation in the frame that passes the limit.
    particles.reserve ((size_t) maxParticles + 64);
    startFrames();
}

bool OscPage::GeigerView::isActive() const
{
    return getParameterValue (processor.apvts, ParamIds::geigerOn.getParamID()) > 0.5f && getParameterValue (processor.apvts, ParamIds::noiseOn.getParamID()) > 0.5f;
}

void OscPage::GeigerView::timerCallback()
{
    advance (frameDelta);
    repaint();
}

void OscPage::GeigerView::advance (double dt)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto radius = 0.31f * juce::jmin (w, h);
    const auto active = isActive();
    const auto count = getParameterValue (processor.apvts, ParamIds::geigerCount.getParamID());
    const auto stereo = getParameterValue (processor.apvts, ParamIds::geigerStereo.getParamID());
    const auto pan = getParameterValue (processor.apvts, ParamIds::geigerPan.getParamID());
    const auto held = processor.getEngineMonitor().keyHeld.load (std::memory_order_relaxed);

    // The level rises with a time constant of 0.125 s and falls with one of 0.4 s, so the picture
    // reacts quickly to a key and calms down slowly.
    approach (noteLevel, held ? 1.0 : 0.0, held ? 8.0 : 2.5, dt);
    // The rates are in radians per second: 1.8 with a key held, 0.45 without, 0.2 while inactive.
    const auto target = active ? (held ? 1.8 : 0.45) : 0.2;
    approach (rate, target, target > rate ? 3.0 : 0.9, dt);
    phase += rate * dt;
    flash = juce::jmax (flash - 6.0f * (float) dt, 0.0f);

    if (active)
    {
        // The fraction left over carries into the next frame, so slow rates are not lost to
        // rounding. A count of 100 at full noteLevel and dt = 0.02 adds 2 clicks; at noteLevel 0
        // it adds 0.16. The cap of 260 per second bounds the loop below.
        clickDebt += juce::jmin ((double) count, 260.0) * dt * (0.08 + 0.92 * noteLevel);
        // Dense clicks add less each, so the flash does not stay saturated: a count of 100 adds
        // 0.08 per click, and 20 or fewer adds the limit of 0.35.
        const auto flashStep = juce::jmin (8.0f / juce::jmax (count, 1.0f), 0.35f);
        while (clickDebt >= 1.0)
        {
            clickDebt -= 1.0;
            flash = juce::jmin (flash + flashStep, 1.0f);
            if (random.nextFloat() > 0.85f)
                continue;   // a click without a particle still flashes

            const auto angle = juce::MathConstants<float>::twoPi * random.nextFloat();
            // stereo scatters the clicks sideways and pan shifts them all; the sum is clamped to
            // one radius and moves both the starting point and the horizontal speed.
            const auto spread = juce::jlimit (-1.0f, 1.0f, stereo * (2.0f * random.nextFloat() - 1.0f) + pan) * radius;
            // Particles start on a ring just outside the symbol's radius; the factor 0.8 on the
            // vertical parts flattens it to an ellipse.
            const auto distance = (1.05f + 0.25f * random.nextFloat()) * radius;
            const auto speed = (0.5f + 1.3f * random.nextFloat()) * radius;
            const auto size = 1.0f + 1.8f * random.nextFloat();
            particles.push_back ({ w / 2.0f + std::cos (angle) * distance + 0.4f * spread,
                                   h / 2.0f + 0.8f * std::sin (angle) * distance,
                                   std::cos (angle) * speed + 0.6f * spread,
                                   0.8f * std::sin (angle) * speed, 1.0f, size });
        }
    }

    // Speed falls to a quarter per second whatever the frame rate.
    const auto drag = (float) std::pow (0.25, dt);
    for (auto& p : particles)
    {
        p.x += p.vx * (float) dt;
        p.y += p.vy * (float) dt;
        p.vx *= drag;
        p.vy *= drag;
        // A particle lives about 0.71 s.
        p.life -= 1.4f * (float) dt;
    }

    particles.erase (std::remove_if (particles.begin(), particles.end(), [] (const Particle& p) { return p.life <= 0.0f; }),
                     particles.end());
    // New particles go to the back and remove_if keeps the order, so cutting at the front drops
    // the oldest.
    if ((int) particles.size() > maxParticles)
        particles.erase (particles.begin(), particles.end() - maxParticles);
}

int OscPage::GeigerView::speckleCount() const
{
    const auto count = getParameterValue (processor.apvts, ParamIds::geigerCount.getParamID());
    if (! isActive() || count <= 200.0f)
        return 0;
    // The density grows with the logarithm of the count, from 0 at 200 to 1 at 12000. At 12000
    // this gives 420 speckles at full noteLevel and 60 at none.
    const auto density = juce::jlimit (0.0, 1.0, std::log (count / 200.0) / std::log (60.0));
    return (int) ((360.0 * noteLevel + 60.0) * density);
}

void OscPage::GeigerView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Point<float> c (w / 2.0f, h / 2.0f);
    const auto radius = 0.31f * juce::jmin (w, h);
    const auto active = isActive();
    const auto amberColour = juce::Colour (amber);
    const auto base = active ? amberColour : juce::Colours::white.withAlpha ((juce::uint8) 0x4c);
    const auto angle = (float) phase;

    drawScreen (g, getLocalBounds().toFloat(), 4.0f);

    if (active)
    {
        const auto reach = 2.2f * radius;
        g.setGradientFill (juce::ColourGradient (amberColour.withAlpha (0.16f + 0.25f * flash), c,
                                                 amberColour.withAlpha (0.0f), c.translated (reach, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (c));
    }

    // Rates up to 2 give the lower limit of 0.06 rad, so the farthest of the seven copies trails
    // by 0.42 rad. The loop draws that faintest copy first and the nearer ones over it.
    const auto step = juce::jlimit (0.06f, 0.2f, 0.03f * (float) rate);
    for (int n = 7; n >= 1; --n)
        drawRadiationIcon (g, c, radius, angle - (float) n * step,
                           base.withAlpha ((1.0f - 0.125f * (float) n) * (active ? 0.13f : 0.05f)), juce::Colours::transparentBlack);

    // A white copy shifted by one pixel acts as a glint: its alpha follows the sine of the angle
    // and vanishes twice a turn. It has to come before the symbol to lie under it.
    drawRadiationIcon (g, c.translated (1.0f, -1.0f), radius, angle,
                       juce::Colours::white.withAlpha (std::abs (std::sin (angle)) * (active ? 0.45f : 0.12f)),
                       juce::Colours::transparentBlack);

    auto symbol = base;
    // The symbol is darker during half of each turn.
    if (std::cos (angle) < 0.0f)
        symbol = juce::Colour::fromFloatRGBA (base.getFloatRed() * 0.625f, base.getFloatGreen() * 0.625f,
                                              base.getFloatBlue() * 0.625f, base.getFloatAlpha());
    drawRadiationIcon (g, c, radius, angle, symbol, juce::Colour (UiColours::geigerSymbol));

    if (const auto speckles = speckleCount(); speckles > 0)
    {
        // Seeding from phase gives the same dust for repaints at the same phase, and a local
        // generator leaves the simulation's own random sequence untouched.
        juce::Random dust ((juce::int64) (phase * 1000.0));
        const auto level = 0.4f + 0.6f * noteLevel;
        for (int i = 0; i < speckles; ++i)
        {
            const auto x = w * dust.nextFloat(), y = h * dust.nextFloat();
            const auto m = dust.nextFloat(), a = dust.nextFloat();
            g.setColour (juce::Colours::white.interpolatedWith (amberColour, m).withAlpha ((0.15f + 0.45f * a) * level));
            g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));
        }
    }

    // Particles are gathered by life into a few levels, each drawn as one path: the same
    // picture within an alpha step of 2 %, at a fraction of the fills. A dot is 1 to 3 px
    // across, where a square of the circle's area looks the same and fills much faster.
    for (auto& level : trailPaths)
        level.clear();
    for (auto& level : dotPaths)
        level.clear();
    for (const auto& p : particles)
    {
        // A life of 0.6 lands in level 28 of 0 to 47, which is then drawn with l = 28/47.
        const auto level = juce::jlimit (0, lifeLevels - 1, juce::roundToInt (juce::jlimit (0.0f, 1.0f, p.life) * (float) (lifeLevels - 1)));
        // The trail points back along the velocity, as long as the way covered in 0.045 s, so it
        // shortens as the particle slows.
        trailPaths[(size_t) level].addLineSegment ({ p.x, p.y, p.x - 0.045f * p.vx, p.y - 0.045f * p.vy }, 0.8f * p.size);
        dotPaths[(size_t) level].addRectangle (juce::Rectangle<float> (0.886f * p.size, 0.886f * p.size).withCentre ({ p.x, p.y }));
    }
    for (int level = 0; level < lifeLevels; ++level)
    {
        // Both paths get a shape for each particle, so one test serves for both.
        if (trailPaths[(size_t) level].isEmpty())
            continue;
        const auto l = (float) level / (float) (lifeLevels - 1);
        g.setColour (amberColour.withAlpha (0.25f * l));
        g.fillPath (trailPaths[(size_t) level]);
        g.setColour (juce::Colours::white.interpolatedWith (amberColour, 1.0f - l).withAlpha (0.9f * l));
        g.fillPath (dotPaths[(size_t) level]);
    }

    g.setColour (juce::Colours::white.withAlpha (active ? 0.6f : 0.35f));
    g.setFont (juce::FontOptions (11.0f));
    g.drawText ("Geiger", juce::Rectangle<float> (5.0f, 3.0f, juce::jmax (w - 10.0f, 0.0f), juce::jmax (h - 6.0f, 0.0f)),
                juce::Justification::topLeft, true);
}
