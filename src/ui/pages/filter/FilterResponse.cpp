/*
 * Draws a filter's response as an animated curve and lets the mouse edit cutoff and resonance on
 * it. A full frame of timerCallback reads the parameters, applies modulation while a voice sounds,
 * builds a 140-point curve and puts it at the front of history beside the colour, level and
 * motion. paint draws from that stored state and computes no response itself. Drags write the
 * parameters and then run a frame directly, so the curve follows at once. Parameter lookups are
 * cached per filter index and renewed on the first read after the index changes.
 */
#include "ui/pages/filter/FilterResponse.h"

#include "engine/EngineMonitor.h"
#include "engine/filter/FilterCutoff.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/params/PlainValues.h"
#include "ui/Prompts.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/FilterResponseCurves.h"
#include "ui/widgets/EditorModSources.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
    namespace FilterSuffix = ParamSuffix::Filter;

    // For this type the response also depends on the nodes held in the curve state; other types
    // pass a null node pointer.
    constexpr int filterResponseDrawSvfType = 115;
    // Must stay a power of two, because computeSpectrum wraps with ringLength - 1 as a mask, and
    // must match the FFT order there (2 to the 11th).
    constexpr int ringLength = 2048;
    const juce::Colour dragColour { UiColours::filterDrag };
    const juce::Colour spectrumColour { UiColours::filterSpectrum };

    const char* const modeNames[] = { "Frequency Response", "Frequency Response & FFT", "Phase Response & FFT" };

    /** The plot inside the view's frame. */
    struct Plot
    {
        float px, py, pw, ph;

        explicit Plot (const juce::Component& c)
            : px (4.0f), py (6.0f), pw ((float) juce::jmax (c.getWidth() - 8, 0)), ph ((float) juce::jmax (c.getHeight() - 12, 0)) {}

        // 139 is points - 1, so point 0 lands on the left edge and point 139 on the right.
        float x (int p) const noexcept { return px + (float) p * pw / 139.0f; }
        // The height spans 60 dB, from +18 at the top to -42 at the bottom: with ph = 120, 0 dB
        // lies 36 px down. Values outside stop 2 px beyond the plot.
        float y (float db) const noexcept { return juce::jlimit (py - 2.0f, py + ph + 2.0f, py + ph * (18.0f - db) / 60.0f); }
    };

    juce::Path curvePath (const Plot& plot, const std::vector<float>& curve)
    {
        juce::Path path;
        for (int p = 0; p < (int) curve.size(); ++p)
        {
            const juce::Point<float> at (plot.x (p), plot.y (curve[(size_t) p]));
            if (p == 0)
                path.startNewSubPath (at);
            else
                path.lineTo (at);
        }
        return path;
    }

    // Wraps a single write in its own gesture, so it must not be called for a parameter whose drag
    // gesture is still open.
    void setWithGesture (juce::RangedAudioParameter* p, float normalised)
    {
        if (p == nullptr)
            return;
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }
}

//==============================================================================
FilterResponse::FilterResponse (TavrinAudioProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setTooltip ("Drag: left / right = cutoff, up / down = resonance.  Double-click: reset");
    startFrames();
}

FilterResponse::~FilterResponse()
{
    // Frames stop before the members that timerCallback uses are destroyed.
    stopFrames();
}

void FilterResponse::setFilterIndex (int index)
{
    filterIndex = juce::jlimit (0, 1, index);
    // Emptying the trail keeps the other filter's curves off the screen and lets the next frame
    // take the new type's colour at once instead of blending to it.
    history.clear();
    timerCallback();
}

//==============================================================================
float FilterResponse::pointFrequency (int i) noexcept
{
    // Equal steps in i are equal frequency ratios: i = 0 gives 20 Hz, 70 about 648 Hz and 139
    // gives 20 kHz.
    return 20.0f * std::pow (1000.0f, (float) i / 139.0f);
}

float FilterResponse::axisPosition (float hz) noexcept
{
    // The inverse of pointFrequency, as a fraction: 200 Hz gives 1/3. Input below 20 Hz gives 0,
    // but input above 20 kHz gives more than 1, so callers that index with the result must clamp
    // it.
    return std::log (juce::jmax (hz, 20.0f) / 20.0f) / std::log (1000.0f);
}

juce::Colour FilterResponse::typeColour (int type)
{
    // Stepping the hue by the golden ratio keeps neighbouring types far apart in colour: types 0,
    // 1 and 2 get hues 0.07, 0.69 and 0.31.
    const auto hue = std::fmod ((double) type * 0.6180339 + 0.07, 1.0);
    return juce::Colour::fromHSV ((float) hue, 0.72f, 1.0f, 1.0f);
}

juce::RangedAudioParameter* FilterResponse::param (const juce::String& suffix) const
{
    return processor.apvts.getParameter (filterPrefix() + suffix);
}

const FilterResponse::CachedParam& FilterResponse::cached (juce::StringRef suffix) const
{
    // Entries are keyed by suffix alone, so those of the previous filter would match wrongly if
    // they were kept.
    if (cachedFor != filterIndex)
    {
        cachedParams.clear();
        cachedFor = filterIndex;
    }
    for (const auto& c : cachedParams)
        if (c.suffix == suffix)
            return c;

    const auto id = filterPrefix() + suffix;
    auto* parameter = processor.apvts.getParameter (id);
    // A missing parameter is cached too, with a null pointer, so it is not searched for again. The
    // returned reference lasts only until the next miss, which may reallocate the vector;
    // plainValue and liveValue copy what they need straight away.
    return cachedParams.emplace_back (CachedParam { juce::String (suffix), parameter, processor.modMatrix().findDestination (id),
                                                    CachedParameterValue (parameter, processor.apvts.getRawParameterValue (id)) });
}

float FilterResponse::plainValue (juce::StringRef suffix) const
{
    return cached (suffix).value.get();
}

float FilterResponse::liveValue (juce::StringRef suffix) const
{
    // Starts from the plain value and keeps it when no voice sounds, when the destination index is
    // out of range or when the offset is not finite.
    auto v = plainValue (suffix);

    if (processor.getEngineMonitor().modulationActive.load (std::memory_order_relaxed))
    {
        const auto d = cached (suffix).destination;
        if (d >= 0 && d < EngineMonitor::maxDestinations)
        {
            const auto offset = processor.getEngineMonitor().destinationValues[(size_t) d].load (std::memory_order_relaxed);
            // A non-finite offset would carry into the curve key; the plain value is shown.
            // Else the value the voice reads: the destination's own law.
            if (std::isfinite (offset))
                v = processor.modMatrix().destinations()[(size_t) d].apply (v, offset);
        }
    }
    return v;
}

int FilterResponse::viewMode() const
{
    const auto value = processor.patchState().getProperty ("fltView" + juce::String (filterIndex + 1), 0);
    // The patch may hold a number outside the three modes, so it is clamped on reading as well as
    // on writing.
    return juce::jlimit (0, 2, (int) value);
}

void FilterResponse::setViewMode (int mode)
{
    processor.patchState().setProperty ("fltView" + juce::String (filterIndex + 1), juce::jlimit (0, 2, mode));
    // With an empty spectrum, computeSpectrum stores its next result whole instead of fading from
    // levels left by an earlier mode.
    spectrum.clear();
    repaint();
}

//==============================================================================
std::vector<float> FilterResponse::buildCurve (int type, float cutoffHz, float res, float var, float mixAmount) const
{
    // Declared outside the if so that nodePointer still refers to live storage when the response
    // is computed.
    DrawSvfNodes nodes;
    const DrawSvfNode* nodePointer = nullptr;
    if (type == filterResponseDrawSvfType)
    {
        nodes = processor.curveState().getDrawSvfNodes (filterIndex);
        nodePointer = nodes.data();
    }

    const auto& m = filterResponseCurve (type, cutoffHz, res, var, nodePointer).magnitudeDb;
    std::vector<float> curve ((size_t) points);
    for (int i = 0; i < points; ++i)
    {
        auto db = readFilterResponse (m, pointFrequency (i));
        // Below full mix the curve is blended with a dry signal of gain 1, in linear gain and
        // without regard to phase. At -20 dB and mix 0.5, wet is 0.1, lin is 0.55 and the result
        // about -5.2 dB. The -120 dB floor counts as silence and keeps log10 away from zero.
        if (mixAmount < 0.999f)
        {
            const auto wet = db <= -120.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
            const auto lin = mixAmount * wet + (1.0f - mixAmount);
            db = lin > 0.0f ? juce::jmax (-120.0f, 20.0f * std::log10 (lin)) : -120.0f;
        }
        // The range is wider than the plotted +18 to -42 dB, so a steep curve runs out of the plot
        // instead of flattening inside it.
        curve[(size_t) i] = juce::jlimit (-48.0f, 24.0f, db);
    }
    return curve;
}

void FilterResponse::computeSpectrum (const std::function<float (int)>& sample, int writePos, std::vector<float>& out)
{
    static juce::dsp::FFT fft (11);
    static std::vector<float> buffer;   // message thread only
    // The transform works in place and needs twice its length. The buffer is shared by all views,
    // so it is cleared on each call.
    buffer.assign (2 * ringLength, 0.0f);

    for (int j = 0; j < ringLength; ++j)
    {
        // A Hann window fades both ends to zero, which limits the leakage caused by cutting the
        // signal at arbitrary points.
        const auto window = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) j / (float) (ringLength - 1));
        // Starting at the write position puts the samples in time order, oldest first. With
        // writePos = 5000 the mask gives slot 904 for j = 0 and slot 903, the newest, for j =
        // 2047.
        buffer[(size_t) j] = sample ((j + writePos) & (ringLength - 1)) * window;
    }

    fft.performFrequencyOnlyForwardTransform (buffer.data());

    float fresh[points];
    // Takes the ring as 48 kHz audio, which makes one bin about 23.4 Hz wide.
    const auto binsPerHz = (float) ringLength / 48000.0f;
    for (int p = 0; p < points; ++p)
    {
        // Each point covers the band from its own frequency up to that of the next point.
        const auto fa = pointFrequency (p), fb = 20.0f * std::pow (1000.0f, (float) (p + 1) / 139.0f);
        const auto pos = fa * binsPerHz;
        // Bin 0, the constant part of the signal, is left out.
        const auto lo = juce::jlimit (1, 1023, (int) pos);
        const auto hi = juce::jlimit (lo, 1023, (int) (fb * binsPerHz));

        float magnitude;
        // Low points are narrower than a bin, so they interpolate between two bins to avoid steps.
        // High points span many and take the largest, so a narrow peak is not lost: point 120
        // searches bins 331 to 348.
        if (lo + 1 >= hi)
        {
            // Stopping at 1022 keeps the j + 1 read within the last bin used, 1023.
            const auto at = juce::jlimit (1.0f, 1022.0f, pos);
            const auto j = (int) at;
            magnitude = buffer[(size_t) j] + (at - (float) j) * (buffer[(size_t) j + 1] - buffer[(size_t) j]);
        }
        else
        {
            magnitude = 0.0f;
            for (int b = lo; b <= hi; ++b)
                magnitude = juce::jmax (magnitude, buffer[(size_t) b]);
        }

        // A sine of amplitude 1 centred on a bin peaks near 512 (half of 2048, times the window's
        // mean of 0.5), so it reads about 0 dB. Silence is set to -100 because its logarithm is
        // not finite.
        fresh[p] = magnitude > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (magnitude / 512.0f)) : -100.0f;
    }

    if ((int) out.size() != points)
    {
        out.assign (fresh, fresh + points);
        return;
    }

    for (int p = 0; p < points; ++p)
    {
        auto& o = out[(size_t) p];
        // A falling point moves 30 % of the way per call: from -40 dB towards -60 dB it goes to
        // -46.
        o = fresh[p] > o ? fresh[p] : 0.7f * o + 0.3f * fresh[p];
    }
}

//==============================================================================
void FilterResponse::timerCallback()
{
    const auto delta = frameDelta;
    // The frame time in units of 25 ms. Raising the decay factors below to the power k makes fades
    // last equally long at any frame rate.
    const auto k = 40.0 * delta;
    auto& monitor = processor.getEngineMonitor();
    const auto& familyPrefix = filterPrefix();

    on = plainValue (FilterSuffix::on) > 0.5f;

    const auto type = (int) plainValue (FilterSuffix::type);
    // Curves of the old type would make a false motion trail. The emptied history also makes the
    // colour jump to the new type's, unless a drag is running.
    if (type != lastType)
        history.clear();
    lastType = type;

    const auto target = typeColour (type);
    // At k = 1 the colour moves a quarter of the way to its target.
    if (history.empty() && ! dragging)
        colour = target;
    else
        colour = colour.interpolatedWith (target, (float) (1.0 - std::pow (0.75, k)));

    const auto sounding = monitor.modulationActive.load (std::memory_order_relaxed);
    // While a voice sounds, the cutoff it plays: its voice-control ratio and key tracking
    // applied as the voice applies them.
    cutoff = liveValue (FilterSuffix::cutoff);
    if (sounding)
    {
        const auto keyRatio = plainValue (FilterSuffix::key) > 0.5f
                                  ? FilterCutoff::keyRatio (monitor.voicePitch.load (std::memory_order_relaxed))
                                  : 1.0f;
        const auto played = FilterCutoff::voice (cutoff, monitor.voiceCutoffRatio.load (std::memory_order_relaxed), keyRatio);
        // A non-finite result would spoil the curve and the marker, so the cutoff without voice
        // control is kept.
        cutoff = std::isfinite (played) ? played : cutoff;
    }

    mix = juce::jlimit (0.0f, 1.0f, liveValue (FilterSuffix::mix));
    drive = juce::jlimit (0.0f, 1.0f, liveValue (FilterSuffix::drive));

    // Called on its own line because inside the || below it would be skipped while a voice sounds.
    const auto watched = watcher.changed (processor.apvts, familyPrefix);
    const auto changed = sounding || watched;

    // stillTime counts the seconds without any activity. level and motion are included so that
    // their glows finish fading at full rate.
    if (changed || dragging || level > 0.002f || motion > 0.002f)
        stillTime = 0.0;
    else
        stillTime += delta;

    idleTimer += delta;
    // After a second of stillness only one frame per quarter second goes further. Skipped frames
    // have already refreshed on, colour, cutoff, mix and drive, but leave the history and the
    // glows alone.
    if (stillTime > 1.0 && idleTimer < 0.25)
        return;
    idleTimer = 0.0;
    ++updateCount;

    const auto lc = std::log2 (juce::jmax (cutoff, 20.0f));
    // Cutoff speed in octaves per 25 ms. The negative start value of lastLogCutoff marks the first
    // frame, which has no earlier cutoff to compare; later values are at least log2 (20). The 0.05
    // floor keeps a very short frame from inflating the speed.
    const auto m = lastLogCutoff < 0.0f ? 0.0f : std::abs (lc - lastLogCutoff) / (float) juce::jmax (k, 0.05);
    lastLogCutoff = lc;
    // Rises at once and decays by 0.9 per 25 ms. A quarter octave in 25 ms gives 0.4, and 0.625
    // octave or more gives the full 1.
    motion = juce::jmax (juce::jmin (1.6f * m, 1.0f), (float) std::pow (0.9, k) * motion);

    const auto res = liveValue (FilterSuffix::res);
    const auto var = liveValue (FilterSuffix::var);
    auto curve = buildCurve (type, cutoff, res, var, mix);

    const auto mode = viewMode();
    if (mode == 1 || mode == 2)
    {
        processor.requestReadOut (TavrinAudioProcessor::ReadOutRing::filterLanes);
        // The filters' rings lie back to back, so filter 1 starts scopeLength elements in.
        // computeSpectrum reads 2048 elements from here.
        const auto* ring = monitor.filterScope.get() + (size_t) filterIndex * (size_t) EngineMonitor::scopeLength;
        const auto writePos = monitor.filterScopeWriteIndex[(size_t) filterIndex].load (std::memory_order_relaxed);
        computeSpectrum ([ring] (int j) { return ring[(size_t) j].load (std::memory_order_relaxed); }, writePos, spectrum);
    }
    if (mode == 2)
    {
        DrawSvfNodes nodes;
        const DrawSvfNode* nodePointer = nullptr;
        if (type == filterResponseDrawSvfType)
        {
            nodes = processor.curveState().getDrawSvfNodes (filterIndex);
            nodePointer = nodes.data();
        }
        const auto& degrees = filterResponseCurve (type, cutoff, res, var, nodePointer).phaseDeg;
        phase.resize ((size_t) points);
        const auto last = (int) degrees.size() - 1;
        for (int i = 0; i < points; ++i)
        {
            // Picks the nearest bin of a 32768-point grid at 48 kHz: 1 kHz falls on bin 683.
            // Interpolating would invent middle values where the phase wraps from -180 to 180.
            const auto bin = juce::jlimit (0, last, juce::roundToInt (pointFrequency (i) / 48000.0f * 32768.0f));
            phase[(size_t) i] = degrees[(size_t) bin];
        }
    }

    const auto meter = monitor.outputMeters[(size_t) filterIndex].load (std::memory_order_relaxed);
    // Jumps up to three times the meter, at most 1, and falls by 0.85 per 25 ms. A non-finite
    // reading counts as silence, or it would stay in level.
    level = juce::jmax (juce::jmin (3.0f * (std::isfinite (meter) ? meter : 0.0f), 1.0f), (float) std::pow (0.85, k) * level);

    // This comparison must come before the curve is moved into history below.
    if (! history.empty() && curve == history.front())
        sameTime += delta;
    else
        sameTime = 0.0;

    // The trail takes a new curve about every 25 ms, so after 0.25 s its five entries have
    // normally all become this one. Modes 1 and 2 are never calm, as their spectrum can move while
    // the curve stands still.
    const auto calm = sameTime > 0.25 && mode == 0 && ! dragging && motion <= 0.002f && on == lastPaintedOn
                      && colour == lastPaintedColour && std::abs (level - lastPaintedLevel) < 0.004f;

    pushTimer += delta;
    // Between pushes the newest curve is replaced, so trail spacing does not depend on the frame
    // rate. With 16.7 ms frames the first replaces, the second pushes at 33.3 ms and the remaining
    // 8.3 ms carry over.
    if (! history.empty() && pushTimer < 0.025)
    {
        history.front() = std::move (curve);
    }
    else
    {
        pushTimer = std::fmod (pushTimer, 0.025);
        history.push_front (std::move (curve));
        while (history.size() > 5)
            history.pop_back();
    }

    // A calm curve is the one on screen: nothing to paint.
    if (! calm)
    {
        // Updated only when a repaint is asked for, so a slow drift in level adds up against what
        // is on screen until it reaches the threshold.
        lastPaintedLevel = level;
        lastPaintedOn = on;
        lastPaintedColour = colour;
        ++repaintCount;
        repaint();
    }
}

//==============================================================================
juce::PopupMenu FilterResponse::buildViewMenu (int currentMode)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Display Mode");
    for (int i = 0; i < 3; ++i)
        menu.addItem (i + 1, modeNames[i], true, currentMode == i);
    return menu;
}

void FilterResponse::handleViewMenuResult (int result, juce::Component::SafePointer<juce::Component> target,
                                           const std::function<void (int)>& onChoice)
{
    if (result == 0 || target == nullptr || onChoice == nullptr)
        return;
    onChoice (result - 1);
}

void FilterResponse::showViewMenu (juce::Component& target, int currentMode, std::function<void (int)> onChoice)
{
    // The menu answers later, when the target may already be deleted; the safe pointer then reads
    // as null and the choice is dropped.
    juce::Component::SafePointer<juce::Component> safe (&target);
    const auto mouse = juce::Desktop::getMousePosition();
    Prompts::showMenu (buildViewMenu (currentMode), juce::PopupMenu::Options().withTargetComponent (&target)
                                                        .withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 }),
                       [safe, onChoice] (int result) { handleViewMenuResult (result, safe, onChoice); });
}

//==============================================================================
void FilterResponse::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        juce::Component::SafePointer<FilterResponse> self (this);
        showViewMenu (*this, viewMode(), [self] (int mode)
        {
            if (self != nullptr)
                self->setViewMode (mode);
        });
        return;
    }

    // The second press of a double-click starts no drag: the reset is its only gesture.
    auto* cutoffParam = param (FilterSuffix::cutoff);
    auto* resParam = param (FilterSuffix::res);
    // Both parameters must exist, so that the two gestures are opened and later closed as a pair.
    if (cutoffParam == nullptr || resParam == nullptr || e.getNumberOfClicks() > 1)
        return;

    const auto& range = cutoffParam->getNormalisableRange();
    // The start is kept as a position on the drawn axis, not as the host's normalised value, whose
    // scale may differ. Resonance has no axis here and keeps its normalised value.
    dragStartX = axisPosition (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, cutoffParam->getValue()))));
    dragStartRes = resParam->getValue();
    cutoffParam->beginChangeGesture();
    resParam->beginChangeGesture();
    // Lets mouseDrag write, holds timerCallback at full rate and tells mouseUp that there are
    // gestures to close.
    dragging = true;
    repaint();
}

void FilterResponse::mouseDrag (const juce::MouseEvent& e)
{
    auto* cutoffParam = param (FilterSuffix::cutoff);
    auto* resParam = param (FilterSuffix::res);
    // Without a plot the steps below would divide by zero and write NaN.
    if (! dragging || cutoffParam == nullptr || resParam == nullptr || ! hasPlot())
        return;

    const auto s = e.mods.isShiftDown() ? 0.25f : 1.0f;
    const auto dx = (float) juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const auto dy = (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    // Computed from the start values on every event, so clamping at an edge loses nothing when the
    // mouse comes back. In a view 408 px wide, 40 px to the right adds 0.1, about double the
    // frequency; with Shift it adds 0.025.
    const auto x = juce::jlimit (0.0f, 1.0f, dragStartX + dx * s / (float) (getWidth() - 8));
    // Screen y grows downwards, so moving up raises the resonance.
    const auto r = juce::jlimit (0.0f, 1.0f, dragStartRes - dy * s / (float) (getHeight() - 12));

    PlainValues::set (*cutoffParam, 20.0f * std::pow (1000.0f, x));
    PlainValues::set (*resParam, resParam->getNormalisableRange().convertFrom0to1 (r));
    timerCallback();
}

void FilterResponse::mouseUp (const juce::MouseEvent&)
{
    // Right clicks and second presses opened no gesture, so there is none to end.
    if (! dragging)
        return;
    if (auto* p = param (FilterSuffix::cutoff))
        p->endChangeGesture();
    if (auto* p = param (FilterSuffix::res))
        p->endChangeGesture();
    dragging = false;
    repaint();
}

void FilterResponse::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    for (const auto* suffix : { "Cutoff", "Res" })
        if (auto* p = param (suffix))
            setWithGesture (p, p->getDefaultValue());
}

//==============================================================================
void FilterResponse::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const Plot plot (*this);
    const auto px = plot.px, py = plot.py, pw = plot.pw, ph = plot.ph;
    const auto dim = on ? 1.0f : 0.35f;
    const auto cc = colour;

    drawScreen (g, { 0.0f, 0.0f, W, H }, 6.0f);

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    const float gridHz[] = { 100.0f, 1000.0f, 10000.0f };
    if (ph > 0.0f)
        for (auto hz : gridHz)
            g.fillRect ((float) juce::roundToInt (axisPosition (hz) * pw + px), py, 1.0f, ph);
    // The 0 dB line, 18 dB below the top of the 60 dB span.
    if (pw > 0.0f)
        g.fillRect (px, (float) juce::roundToInt (py + ph * 18.0f / 60.0f), pw, 1.0f);

    // Below 160 px the labels would crowd the plot, so they are made fully transparent.
    g.setColour (juce::Colours::white.withAlpha (W < 160.0f ? 0.0f : 0.22f));
    g.setFont (juce::Font (9.0f));
    const char* labels[] = { "100", "1k", "10k" };
    for (int i = 0; i < 3; ++i)
        g.drawText (labels[i], juce::Rectangle<float> (axisPosition (gridHz[i]) * pw + px + 2.0f, py + ph - 11.0f, 30.0f, 10.0f),
                    juce::Justification::centredLeft, true);

    // The drawing below takes history.front(), which needs at least one curve.
    if (history.empty())
        return;

    const auto mode = viewMode();
    // The size check covers the time between a mode change and the next full frame, when the
    // spectrum is still empty.
    if ((mode == 1 || mode == 2) && (int) spectrum.size() == points)
    {
        juce::Path area;
        area.startNewSubPath (px, py + ph + 2.0f);
        for (int p = 0; p < points; ++p)
        {
            const auto v = juce::jlimit (-84.0f, 0.0f, spectrum[(size_t) p]);
            area.lineTo (plot.x (p), py - (ph + 2.0f) * v / 84.0f);
        }
        area.lineTo (px + pw, py + ph + 2.0f);
        area.closeSubPath();
        g.setGradientFill (juce::ColourGradient (spectrumColour.withAlpha (0.55f), 0.0f, py,
                                                 spectrumColour.withAlpha (0.12f), 0.0f, py + ph, false));
        g.fillPath (area);
    }

    if (mode == 2)
    {
        if ((int) phase.size() == points)
        {
            juce::Path path;
            const auto top = py + 4.0f, bottom = py + ph - 4.0f;
            for (int p = 0; p < points; ++p)
            {
                const auto q = phase[(size_t) p];
                // +180 degrees is at the top, 0 in the middle and -180 at the bottom.
                const juce::Point<float> at (plot.x (p), top - (bottom - top) * (q - 180.0f) / 360.0f);
                // A step of more than 180 degrees is a wrap, such as -179 to 179; a new sub-path
                // avoids a false vertical line there.
                if (p == 0 || std::abs (q - phase[(size_t) p - 1]) > 180.0f)
                    path.startNewSubPath (at);
                else
                    path.lineTo (at);
            }
            const juce::PathStrokeType wide (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            const juce::PathStrokeType thin (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            g.setColour (cc.withAlpha (0.25f * dim));
            g.strokePath (path, wide);
            g.setColour (cc.withAlpha (dim));
            g.strokePath (path, thin);
        }

        const juce::Rectangle<float> box (8.0f, 5.0f, juce::jmax (W - 16.0f, 0.0f), juce::jmax (H - 10.0f, 0.0f));
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.drawText ("Phase", box, juce::Justification::topRight, false);
        if (! on)
        {
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.drawText ("OFF", box, juce::Justification::topLeft, false);
        }
        // The phase view ends here, without the magnitude curve, cutoff marker or drag readout.
        return;
    }

    // Trail, oldest first
    for (int k = (int) history.size() - 1; k >= 1; --k)
    {
        // Older curves sit lower and fainter: k = 4 gives age 0.8, a shift of 2 px and an alpha of
        // 0.026 when the filter is on.
        const auto age = (float) k / 5.0f;
        auto path = curvePath (plot, history[(size_t) k]);
        path.applyTransform (juce::AffineTransform::translation (0.0f, 2.5f * age));
        g.setColour (cc.withAlpha ((1.0f - age) * 0.13f * dim));
        g.strokePath (path, juce::PathStrokeType (1.0f + 0.8f * (1.0f - age), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto& newest = history.front();
    const auto path = curvePath (plot, newest);
    const auto cutoffPos = axisPosition (cutoff);

    if (motion > 0.01f)
    {
        const auto m = motion * dim;
        const auto cx = cutoffPos * pw + px;
        g.setGradientFill (juce::ColourGradient (cc.withAlpha (0.16f * m), cx, py + ph / 2.0f,
                                                 cc.withAlpha (0.0f), cx + 0.55f * pw, py + ph / 2.0f, true));
        g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (W - 2.0f, 0.0f), juce::jmax (H - 2.0f, 0.0f), 6.0f);
        g.setColour (cc.withAlpha (0.10f * m));
        g.strokePath (path, juce::PathStrokeType (12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (cc.withAlpha (0.12f * m));
        g.strokePath (path, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    {
        // A copy, because the open path is stroked again below and must not gain the closing
        // edges.
        auto fill = path;
        fill.lineTo (px + pw, py + ph + 2.0f);
        fill.lineTo (px, py + ph + 2.0f);
        fill.closeSubPath();
        // Low drive mixes in up to 35 % white; full drive leaves the colour unmixed, with up to
        // half more saturation and 15 % less brightness.
        auto base = cc.interpolatedWith (juce::Colours::white, (1.0f - drive) * 0.35f);
        base = base.withSaturation (juce::jlimit (0.0f, 1.0f, base.getSaturation() * (1.0f + 0.5f * drive)))
                   .withBrightness (base.getBrightness() * (1.0f - 0.15f * drive));
        const auto topAlpha = juce::jlimit (0.0f, 1.0f, (0.45f * drive + 0.22f + 0.2f * level + 0.12f * motion) * dim);
        g.setGradientFill (juce::ColourGradient (base.withAlpha (topAlpha), 0.0f, py,
                                                 base.withAlpha (0.25f * drive + 0.03f), 0.0f, py + ph, false));
        g.fillPath (fill);
    }

    if (currentTheme == Theme::studioHardware2)
    {
        strokeGlowPath (g, path, cc, 1.8f, (0.4f * level + 0.9f) * dim);
    }
    else
    {
        g.setColour (cc.withAlpha ((0.3f * level + 0.18f) * dim));
        g.strokePath (path, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (cc.withAlpha (dim));
        g.strokePath (path, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto X = cutoffPos * pw + px;
    // cutoffPos exceeds 1 above 20 kHz, so the index is clamped before it reads the curve.
    const auto markerPoint = juce::jlimit (0, points - 1, juce::roundToInt (139.0f * cutoffPos));
    const auto Y = juce::jlimit (py, py + ph, py + ph * (18.0f - newest[(size_t) markerPoint]) / 60.0f);
    g.setColour (juce::Colours::white.withAlpha (0.9f * dim));
    g.fillEllipse (X - 3.5f, Y - 3.5f, 7.0f, 7.0f);
    g.setColour (cc.withAlpha (dim));
    g.drawEllipse (X - 5.5f, Y - 5.5f, 11.0f, 11.0f, 1.2f);

    if (dragging)
    {
        g.setColour (dragColour.withAlpha (0.35f));
        g.fillRect (X, py, 1.0f, ph);
        g.fillRect (px, Y, pw, 1.0f);
        g.setColour (dragColour.withAlpha (0.18f));
        g.fillEllipse (X - 13.0f, Y - 13.0f, 26.0f, 26.0f);
        g.setColour (dragColour);
        g.drawLine (X - 9.0f, Y, X + 9.0f, Y, 2.0f);
        g.drawLine (X, Y - 9.0f, X, Y + 9.0f, 2.0f);

        juce::String text;
        if (auto* c = param (FilterSuffix::cutoff))
            text << c->getCurrentValueAsText();
        text << "   Res ";
        if (auto* r = param (FilterSuffix::res))
            text << r->getCurrentValueAsText();
        // Centres the 130 px box on the marker but keeps it inside the plot: with px = 4, pw = 400
        // and X = 390 it starts at 274.
        const auto bx = X - 65.0f < px ? px : juce::jmin (px + pw - 130.0f, X - 65.0f);
        // The readout goes in the half the marker is not in, so it does not cover the crosshair.
        const auto by = Y > py + ph / 2.0f ? py + 2.0f : py + ph - 18.0f;
        const juce::Rectangle<float> box (bx, by, 130.0f, 16.0f);
        g.setColour (currentPalette.screen.withAlpha ((juce::uint8) 0xD9));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (dragColour);
        g.setFont (juce::Font (10.5f, juce::Font::bold));
        g.drawText (text, box, juce::Justification::centred, false);
    }

    if (! on)
    {
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        g.drawText ("OFF", juce::Rectangle<float> (8.0f, 6.0f, juce::jmax (W - 16.0f, 0.0f), juce::jmax (H - 12.0f, 0.0f)),
                    juce::Justification::topRight, false);
    }
}
