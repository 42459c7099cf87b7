// The display's frame update: reads the oscillator's live state, advances the animation
// (level, bright-wave colour, zone activity, trails, unison positions and overlay) and
// decides whether anything visible changed enough to repaint.

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/content/CurveState.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/osc/OscDisplay.h"

#include "content/Slicing.h"
#include "engine/EngineMonitor.h"
#include "engine/voice/OscRenderSettings.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/GlobalPrefs.h"
#include "plugin/settings/EngineSettings.h"
#include "presets/PresetManager.h"
#include "ui/look/ThemeState.h"

#include <cmath>
#include <cstdint>

namespace
{
    /** The unison settings whose change raises the overlay, in a fixed order. */
    constexpr std::array<const char*, 12> unisonSuffixes {
        ParamSuffix::Osc::uniVoices, ParamSuffix::Osc::uniDetune, ParamSuffix::Osc::uniBlend, ParamSuffix::Osc::uniWidth, ParamSuffix::Osc::uniMode, ParamSuffix::Osc::uniStack,
        ParamSuffix::Osc::uniRange, ParamSuffix::Osc::uniWTPos, ParamSuffix::Osc::uniWarp1, ParamSuffix::Osc::uniWarp2, ParamSuffix::Osc::uniStart, ParamSuffix::Osc::uniSpan
    };

    // The share of the remaining distance to cover in dt seconds. Because it is exponential, two
    // short frames move a value as far as one long frame of the same total time. With dt 0.1 and a
    // time constant of 0.05 it is about 0.86; with dt 0 nothing moves.
    float smoothingStep (double dt, double timeConstant)
    {
        return (float) (1.0 - std::exp (-dt / timeConstant));
    }

    /** A voice's shaped spread -1..1 for unison mode m from its linear spread s. */
    float shapedSpread (float s, int mode, int voice)
    {
        // The curves work on the magnitude and put the sign back, so both sides mirror each other.
        // Modes 1 to 3 keep 0 and 1 in place and bend what lies between: a spread of 0.5 becomes
        // about 0.26, 0.18 and 0.71.
        const auto a = std::abs (s);
        const auto sign = s >= 0.0f ? 1.0f : -1.0f;
        switch (mode)
        {
            case 1: return sign * (0.65f * a * a * a + 0.35f * a);
            case 2: return sign * (std::exp (3.0f * a) - 1.0f) / (std::exp (3.0f) - 1.0f);
            case 3: return sign * std::sqrt (a);
            case 4:
            {
                // Mode 4 scatters the voices by hashing the voice number, so a voice gets the same
                // place in every frame and does not jitter. The hash, 0 to 1023, maps to a
                // magnitude of 0.15 to 1 on the voice's own side; voice 0 stays in the centre.
                if (voice == 0)
                    return 0.0f;
                const auto h0 = (uint32_t) voice * 0x9E3779B1u;
                const auto h1 = (h0 ^ ((h0 ^ 0x5BD1E995u) >> 13) ^ 0x5BD1E995u) * 0x85EBCA6Bu;
                const auto h = (h1 ^ (h1 >> 16)) & 1023u;
                return sign * (0.85f * (float) h / 1023.0f + 0.15f);
            }
            default: return s;
        }
    }
}

bool OscDisplay::updateFrame (double now)
{
    // A stalled or backward clock is held to 0 to 0.1 seconds, so a long pause does not make the
    // animation jump. The true time is stored, so the time cut off is dropped and not caught up
    // later.
    const auto dt = juce::jlimit (0.0, 0.1, now - lastFrameSeconds);
    lastFrameSeconds = now;

    const auto& monitor = processor.getEngineMonitor();
    const auto peak = monitor.oscPeak[(size_t) oscIndex].load (std::memory_order_relaxed);
    // Rises to a new peak at once and falls by a factor of 0.9 per fiftieth of a second, whatever
    // the frame rate; after one second of silence about 0.5 percent is left.
    level = juce::jmax (level * (float) std::pow (0.9, 50.0 * frameDelta), peak);
    animTime += (float) dt;

    // One lookup for the whole life of the display. A suffix without a parameter leaves a null
    // slot, which reads as 0.
    if (! frameParamsFound)
    {
        for (size_t i = 0; i < unisonSuffixes.size(); ++i)
            unisonParams[i] = findParam (unisonSuffixes[i]);
        phaseParam = findParam (ParamSuffix::Osc::phase);
        posParam = findParam (ParamSuffix::Osc::pos);
        frameParamsFound = true;
    }

    const auto type = (int) plainValue (typeParam);
    // The level must be updated before this call, which scales the colour by it, and needsRepaint
    // must come last because it judges what these steps produced.
    advanceBrightWave (dt);
    advanceZones (dt, type);
    advanceTrails (dt, type);
    advanceUnison (dt);
    updateButtons();

    if (watchedParams.empty())
        buildWatchedParams();

    return needsRepaint (dt, type);
}

void OscDisplay::advanceBrightWave (double dt)
{
    const auto& monitor = processor.getEngineMonitor();
    float target = 0.0f;

    if (brightButton.getToggleState())
    {
        float lfoSwing = 0.0f;
        // An LFO value of 0.5 counts as no swing, 0 and 1 as full swing. The widest swing among
        // the LFOs in use wins, so several LFOs do not add up.
        for (size_t i = 0; i < monitor.lfoInUse.size(); ++i)
            if (monitor.lfoInUse[i].load (std::memory_order_relaxed))
                lfoSwing = juce::jmax (lfoSwing, std::abs (2.0f * monitor.lfoValue[i].load (std::memory_order_relaxed) - 1.0f));

        float sequencer = 0.0f;
        int key = -1;
        if (plainValue (&seqModeParam) > 0.5f)
        {
            sequencer = monitor.sequencerValue.load (std::memory_order_relaxed);
            // Steps are told apart by their value in thousandths, so two neighbouring steps of
            // equal value give no new flash. With the sequencer off the key is -1, and its first
            // value after switching on counts as a new step.
            key = juce::roundToInt (sequencer * 1000.0f);
            if (key != lastStepKey && level > 0.05f)
                stepFlash = 1.0f;
        }
        lastStepKey = key;
        // The level scales the shift from 0.3 at 0.15 or below to full at 0.5. An LFO swing of 1,
        // a sequencer value of 0.5 and a level of 0.25 give (0.22 + 0.14) * 0.5 = 0.18.
        target = (0.22f * lfoSwing + 0.28f * sequencer) * juce::jlimit (0.3f, 1.0f, 2.0f * level);
    }

    // Runs with the button off too: the target is then 0 and the colour glides back instead of
    // jumping.
    brightAmount += (target - brightAmount) * smoothingStep (dt, 0.08);
    stepFlash *= (float) std::exp (-dt / 0.18);

    // Exponential fades only approach 0, so the last remainder is cut off here. The colour then
    // equals baseColour exactly and needsRepaint no longer sees it change.
    if (brightAmount < 0.0001f && stepFlash < 0.001f)
        colour = baseColour;
    else
        colour = baseColour.withRotatedHue (brightAmount)
                     .withMultipliedBrightness (1.0f + 0.25f * stepFlash)
                     .interpolatedWith (juce::Colours::white, 0.25f * stepFlash);
}

void OscDisplay::advanceZones (double dt, int type)
{
    // Comes before the early return so that leaving the multisample type also restores the normal
    // cursor.
    updateCursor (type);
    if (type != 2)
        return;

    const auto multi = processor.oscillatorContent().getMulti (oscIndex);
    const auto zones = multi != nullptr ? (int) multi->zones.size() : 0;

    // Levels are kept per zone index, so a different zone count clears them all and drops a
    // selection past the new end.
    if ((int) zoneLevels.size() != zones)
    {
        zoneLevels.assign ((size_t) zones, 0.0f);
        if (selectedZone >= zones)
            selectedZone = -1;
    }

    // A zone that stops sounding fades below the 0.002 limit of needsRepaint after about 1.6
    // seconds.
    const auto decay = (float) std::exp (-4.0 * dt);
    for (auto& z : zoneLevels)
        z *= decay;

    for (const auto& slot : processor.getEngineMonitor().zone[(size_t) oscIndex])
    {
        const auto i = slot.load (std::memory_order_relaxed);
        // The index comes from the engine without a lock and need not fit the multisample held
        // here, so it is checked before use. When several voices sound, the last slot in order
        // sets the selected zone, which stays selected after the notes end.
        if (i >= 0 && i < zones)
        {
            zoneLevels[(size_t) i] = 1.0f;
            selectedZone = i;
        }
    }
}

void OscDisplay::updateCursor (int type)
{
    if (type == cursorType)
        return;
    cursorType = type;
    setMouseCursor (type == 2 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void OscDisplay::advanceTrails (double dt, int type)
{
    const auto p = modulatedValue (phaseParam);
    for (auto& point : phaseTrail)
        point.age += dt;
    // Points are added at the back with age 0, so the front is the oldest and the loop can stop at
    // the first one young enough.
    while (! phaseTrail.empty() && phaseTrail.front().age > 0.35)
        phaseTrail.pop_front();

    if (lastPhase >= 0.0f && std::abs (p - lastPhase) > 0.0001f)
    {
        // A jump is filled with evenly spaced points so the trail has no gap: a move of 0.03 gives
        // 2 points, and 0.05 or more gives 4. The last one lies on the new phase.
        const auto n = juce::jlimit (1, 4, (int) (std::abs (p - lastPhase) * 80.0f));
        for (int i = 1; i <= n; ++i)
            phaseTrail.push_back ({ lastPhase + (p - lastPhase) * (float) i / (float) n, 0.0 });
        while ((int) phaseTrail.size() > maxPhaseTrail)
            phaseTrail.pop_front();
        phaseIdleTime = 0.0;
    }
    else
    {
        phaseIdleTime += dt;
    }
    lastPhase = p;

    // A value of -1 marks every type other than the wavetable, and the block at the end of this
    // method then resets the trail.
    const auto g = type == 0 ? modulatedValue (posParam) : -1.0f;
    for (auto& point : posTrail)
        point.age += dt;
    while (! posTrail.empty() && posTrail.front().age > 0.55)
        posTrail.pop_front();

    if (GlobalPrefs::get().prefWaveTrail)
    {
        // The trail stores the place just left. lastPos moves only together with a new point, so
        // slow drift adds up: at 0.004 per frame, a point is added on the second frame.
        if (g >= 0.0f && lastPos >= 0.0f && std::abs (g - lastPos) > 0.006f)
        {
            posTrail.push_back ({ lastPos, 0.0 });
            while ((int) posTrail.size() > maxPosTrail)
                posTrail.pop_front();
            lastPos = g;
        }
        else if (lastPos < 0.0f)
        {
            lastPos = g;
        }
    }
    else
    {
        posTrail.clear();
        // Keeps following the position while the trail is switched off, so switching it on does
        // not leave a mark from an old place.
        lastPos = g;
    }

    // Forgetting the position means that a return to the wavetable type starts without a trail
    // from its earlier value.
    if (g < 0.0f)
    {
        posTrail.clear();
        lastPos = -1.0f;
    }
}

void OscDisplay::advanceUnison (double dt)
{
    // The twelve settings as they would print with four decimals: a change of any of them
    // restarts the overlay's hold; the first frame only takes them in.
    std::array<int64_t, 12> key {};
    // Plain values are compared, so modulation does not raise the overlay, and neither does a
    // change that rounds away: 0.12341 and 0.12344 both give 1234.
    for (size_t i = 0; i < unisonSuffixes.size(); ++i)
        key[i] = (int64_t) std::llround ((double) plainValue (unisonParams[i]) * 10000.0);

    if (unisonKeyValid && key == unisonKey)
    {
        unisonIdleTime += dt;
    }
    else
    {
        // The first frame leaves the idle time at its starting 10 seconds, so the overlay does not
        // appear when the display opens.
        if (unisonKeyValid)
            unisonIdleTime = 0.0;
        unisonKey = key;
        unisonKeyValid = true;
    }

    const auto focused = unisonFocus != nullptr && unisonFocus();
    const auto target = (focused || unisonIdleTime < 0.9) ? 1.0f : 0.0f;
    // Fades in quickly and out five times as slowly. The cut to exactly 0 below matters because
    // needsRepaint keeps painting while the overlay is above 0.
    unisonOverlay += (target - unisonOverlay) * smoothingStep (dt, target > unisonOverlay ? 0.06 : 0.3);
    if (unisonOverlay < 0.002f && target == 0.0f)
        unisonOverlay = 0.0f;

    // UniVoices, UniDetune and UniMode (see unisonSuffixes).
    const auto n = juce::jlimit (1, 16, juce::roundToInt (plainValue (unisonParams[0])));
    // The power widens small detunes so that they stay visible: 0.25 becomes about 0.38.
    const auto d = std::pow (plainValue (unisonParams[1]), 0.7f);
    const auto mode = (int) plainValue (unisonParams[4]);
    const auto fastStep = smoothingStep (dt, 0.05), slowStep = smoothingStep (dt, 0.35);

    for (int k = 0; k < 16; ++k)
    {
        // Positions lie around a centre of 0.5: at full detune a spread of -1 to 1 covers 0.04 to
        // 0.96. Unused voices rest in the centre, so a voice that is added glides out from there.
        const auto o = k < n ? shapedSpread (unisonSpreadPosition (k, n), mode, k) * 0.46f * d + 0.5f : 0.5f;
        auto& fast = unisonFast[(size_t) k];
        auto& slow = unisonSlow[(size_t) k];
        if (unisonValid && k < n)
        {
            // The slow position chases the fast one and not the target, so it trails behind it. On
            // the first frame both are set straight to the target.
            fast += (o - fast) * fastStep;
            slow += (fast - slow) * slowStep;
        }
        else
        {
            fast = slow = o;
        }
    }
    unisonValid = true;
}

void OscDisplay::buildWatchedParams()
{
    const auto prefix = oscId (oscIndex, {});
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& id = ranged->getParameterID();
            if (! id.startsWith (prefix))
                continue;
            // The raw value pointers and destination indices are kept so that needsRepaint can
            // read them each frame without searching by name.
            watchedParams.push_back (processor.apvts.getRawParameterValue (id));
            if (const auto d = processor.modMatrix().findDestination (id); d >= 0)
                watchedModIndices.push_back (d);
        }
}

std::vector<double> OscDisplay::contentKey()
{
    const auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
    // The addresses serve only as identities and are not read through: an object at another
    // address changes the key.
    std::vector<double> key {
        (double) reinterpret_cast<std::uintptr_t> (processor.oscillatorContent().getUserTable (oscIndex).get()),
        (double) reinterpret_cast<std::uintptr_t> (processor.oscillatorContent().getSample (oscIndex).get()),
        (double) reinterpret_cast<std::uintptr_t> (processor.oscillatorContent().getMulti (oscIndex).get()),
        (double) reinterpret_cast<std::uintptr_t> (processor.curveState().getRemapTable (oscIndex)),
        processor.getEngineSettings().isClassicMode() ? 1.0 : 0.0,
        (double) PresetManager::of (processor).loadCount.load(),
        (double) slicing.mode, (double) slicing.play, (double) slicing.rootNote, (double) slicing.threshold,
        view3D ? 1.0 : 0.0, showZoneMap ? 1.0 : 0.0, (double) selectedZone, viewStart, viewEnd,
        (double) currentTheme, (double) getWidth(), (double) getHeight()
    };
    // The slice points come at variable length; vectors of different length compare unequal, so an
    // added or removed slice is noticed as well as a moved one.
    for (const auto p : slicing.points)
        key.push_back ((double) p);
    for (const auto* name : { "Markers", "SpecWave", "XY", "XYAxis", "Snap" })
        key.push_back ((double) getUiValue (name, -1));
    return key;
}

bool OscDisplay::needsRepaint (double dt, int type)
{
    const auto& monitor = processor.getEngineMonitor();
    float paramSum = 0.0f, modSum = 0.0f, zoneSum = 0.0f;

    int i = 1;
    // The weights run through 2 to 7 and 1, so opposite moves of neighbouring parameters do not
    // cancel out: +0.1 on the first and -0.1 on the second change the sum by 0.2 - 0.3 = -0.1.
    for (const auto* value : watchedParams)
        paramSum += (float) ((i++ % 7) + 1) * (value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f);

    if (monitor.modulationActive.load (std::memory_order_relaxed))
    {
        i = 1;
        for (const auto d : watchedModIndices)
            modSum += (float) ((i++ % 7) + 1) * monitor.destinationValues[(size_t) d].load (std::memory_order_relaxed);
    }

    for (const auto z : zoneLevels)
        zoneSum += z;

    bool repaintNow = false;
    // A steady wavetable tone gives a still picture, so only a visible change counts; the other
    // types repaint in each frame in which they sound.
    if (type == 0)
        repaintNow = std::abs (level - lastLevel) > 0.004f || modSum != lastModSum || colour != lastColour;
    else
        repaintNow = level > 0.002f;

    // These animations must run to their end even in silence, or a half-faded trail, flash or zone
    // would stay on the screen.
    if (! repaintNow)
        repaintNow = stepFlash > 0.001f || zoneSum > 0.002f || ! phaseTrail.empty() || phaseIdleTime < 0.6
                     || ! posTrail.empty() || unisonOverlay > 0.0f;

    if (! repaintNow)
    {
        sinceRepaint += dt;
        repaintNow = paramSum != lastParamSum;
    }

    // Content that changes without a parameter (a loaded sample, a user table, slices, the
    // view keys of a restored state) is looked at four times a second.
    if (! repaintNow && sinceRepaint > 0.25)
    {
        // Reset even when nothing changed, so the costlier key is built once per quarter second of
        // idle frames and not in every one after the first.
        sinceRepaint = 0.0;
        auto key = contentKey();
        repaintNow = key != lastContentKey;
        lastContentKey = std::move (key);
    }

    if (! repaintNow)
        return false;

    // Stored only when repainting, so the comparisons are made against what is on the screen: a
    // level that falls by 0.001 per frame still repaints once the difference passes 0.004.
    lastParamSum = paramSum;
    lastModSum = modSum;
    lastLevel = level;
    lastColour = colour;
    sinceRepaint = 0.0;
    repaint();
    return true;
}
