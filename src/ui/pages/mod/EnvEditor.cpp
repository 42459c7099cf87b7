/*
 * Draws one envelope as a time graph and edits its parameters by dragging points and curve
 * diamonds. Geometry turns the parameter values into pixel positions, and painting, hit tests,
 * dragging and the playhead work from it, so they agree on one scale. Stage times pass through
 * paramFor, timeValue and setTimeValue, which swap seconds for note lengths when the envelope is
 * in that mode. A press freezes the scale and opens host gestures that the release closes. The
 * frame callback chooses between a full repaint and narrow strips around the playhead.
 */
#include "ui/pages/mod/EnvEditor.h"

#include "engine/EngineMonitor.h"
#include "engine/mod/Envelope.h"
#include "engine/mod/ModShape.h"
#include "engine/tables/TempoTables.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "plugin/settings/EngineSettings.h"
#include "ui/Prompts.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/mod/NoteLength.h"
#include "ui/widgets/EditorModSources.h"

#include <array>
#include <cmath>

namespace EnvSuffix = ParamSuffix::Env;

// The position in this array is the point number used by hit tests, hover and drag. Sustain has no
// entry, since it is set by the vertical position of point 2, the end of the decay.
const char* const EnvEditor::pointSuffixes[4] { EnvSuffix::a, EnvSuffix::h, EnvSuffix::d, EnvSuffix::r };
// Curve numbers 0, 1 and 2 are attack, decay and release; the start and end tables of the diamonds
// keep the same order.
const char* const EnvEditor::curveSuffixes[3] { EnvSuffix::ac, EnvSuffix::dc, EnvSuffix::rc };

namespace
{
    /** The note-length suffix of a stage timed in seconds or in note lengths; null for the others. */
    const char* noteLengthSuffixOf (const juce::String& s)
    {
        for (const auto& [seconds, noteLength] : EnvSuffix::timedStages)
            if (s == seconds)
                return noteLength;
        return nullptr;
    }

    bool isTimeSuffix (const juce::String& s) { return noteLengthSuffixOf (s) != nullptr; }

    juce::String wholeOrOneDecimal (double v)
    {
        const auto rounded = std::round (v);
        // The tolerance absorbs rounding errors from the tempo sums, so 2.0000001 prints as "2"
        // while 2.5 keeps its decimal.
        if (std::abs (v - rounded) < 1.0e-6)
            return juce::String ((juce::int64) rounded);
        return juce::String (v, 1);
    }
}

EnvEditor::EnvEditor (TavrinAudioProcessor& p) : processor (p)
{
    startFrames();
}

EnvEditor::~EnvEditor()
{
    // Stops the frames first, so that no callback reaches members that are being destroyed.
    stopFrames();
}

void EnvEditor::setEnvIndex (int index)
{
    // No parameter is cached: ids are built from this index at each access, so switching envelopes
    // takes no more than a new index and a repaint.
    envIndex = index;
    repaint();
}

juce::RangedAudioParameter* EnvEditor::parameter (const juce::String& id) const
{
    return processor.apvts.getParameter (id);
}

float EnvEditor::tempo() const
{
    const auto t = processor.getEngineMonitor().tempo.load (std::memory_order_relaxed);
    // The result is used as a divisor, so it is kept finite and at 20 or more; a non-finite
    // reading counts as 120.
    return std::isfinite (t) ? juce::jmax (t, 20.0f) : 120.0f;
}

bool EnvEditor::noteLengthMode() const
{
    return getParameterValue (processor.apvts, envId (envIndex, EnvSuffix::bpm)) > 0.5f;
}

juce::String EnvEditor::paramFor (const juce::String& suffix) const
{
    // Gives the id that is really edited. A timed stage in note-length mode has a parameter of its
    // own, while sustain and the curves keep theirs in both modes.
    if (isTimeSuffix (suffix) && noteLengthMode())
        return envId (envIndex, noteLengthSuffixOf (suffix));
    return envId (envIndex, suffix);
}

float EnvEditor::timeValue (const juce::String& suffix) const
{
    // Timed stages come back in seconds in both modes, so callers need not know which one is
    // active.
    if (isTimeSuffix (suffix) && noteLengthMode())
        return (float) noteDivisionSeconds (getParameterValue (processor.apvts, envId (envIndex, noteLengthSuffixOf (suffix))), tempo());
    return getParameterValue (processor.apvts, envId (envIndex, suffix));
}

void EnvEditor::setTimeValue (const juce::String& suffix, float value)
{
    auto* param = parameter (paramFor (suffix));
    if (param == nullptr || ! std::isfinite (value))
        return;
    auto v = value;
    // Turns the seconds into a note-length index at the current tempo, so in this mode a dragged
    // point moves in steps.
    if (isTimeSuffix (suffix) && noteLengthMode())
        v = (float) noteLengthIndex (value, tempo());
    // Values outside the parameter's range are clamped, so callers may pass a raw drag result.
    PlainValues::setClamped (*param, v);
}

void EnvEditor::beginGesture (const juce::String& id)
{
    if (auto* p = parameter (id))
        p->beginChangeGesture();
}

void EnvEditor::endGesture (const juce::String& id)
{
    if (auto* p = parameter (id))
        p->endChangeGesture();
}

EnvEditor::Geometry EnvEditor::geometry (float p) const
{
    Geometry g;
    g.attack = juce::jmax (0.0f, timeValue (EnvSuffix::a));
    g.hold = juce::jmax (0.0f, timeValue (EnvSuffix::h));
    g.decay = juce::jmax (0.0f, timeValue (EnvSuffix::d));
    g.release = juce::jmax (0.0f, timeValue (EnvSuffix::r));
    g.sustain = juce::jlimit (0.0f, 1.0f, timeValue (EnvSuffix::s));
    g.ac = timeValue (EnvSuffix::ac);
    g.dc = timeValue (EnvSuffix::dc);
    g.rc = timeValue (EnvSuffix::rc);

    // A scale of zero or less, or NaN, asks for one that fits all stages into the width without
    // its 28 px of margins. At 428 px, stages that sum to 0.8 s give 400 / 0.8 = 500 px per
    // second. The floor of 0.05 s avoids a division by zero when all times are 0.
    if (! (p > 0.0f))
        p = (float) juce::jmax (getWidth() - 28, 0) / juce::jmax (g.attack + g.hold + g.decay + g.release, 0.05f);
    g.pixelsPerSecond = p;
    g.xA = g.x0 + p * g.attack;
    g.xH = g.xA + p * g.hold;
    g.xD = g.xH + p * g.decay;
    // Sustain has no duration of its own, so it takes no width and the release starts where the
    // decay ends.
    g.xS = g.xD;
    g.xR = g.xS + p * g.release;
    g.yBottom = 12.0f + (float) juce::jmax (getHeight() - 24, 0);
    g.ySustain = g.yBottom - (g.yBottom - g.yTop) * g.sustain;
    return g;
}

float EnvEditor::levelAt (const Geometry& g, float x) const
{
    // A stage with next to no width counts as finished, which avoids a division by zero.
    const auto frac = [x] (float start, float end) { return end - start > 0.001f ? (x - start) / (end - start) : 1.0f; };
    // The stages as a note from silence steps them, releasing from the sustain level.
    if (x < g.xA) return EnvelopeLevel::attack (0.0f, frac (g.x0, g.xA), g.ac);
    if (x < g.xH) return 1.0f;
    if (x < g.xD) return EnvelopeLevel::decay (frac (g.xH, g.xD), g.dc, g.sustain);
    if (x < g.xS) return g.sustain;
    if (x < g.xR) return EnvelopeLevel::release (g.sustain, frac (g.xS, g.xR), g.rc);
    return 0.0f;
}

juce::Point<float> EnvEditor::curveHandle (const Geometry& g, int curve) const
{
    const float starts[3] { g.x0, g.xH, g.xS };
    const float ends[3] { g.xA, g.xD, g.xR };
    // The diamond sits halfway through its stage in time, and its height comes from levelAt, so it
    // lies on the drawn curve however far that is bent.
    const auto x = (starts[curve] + ends[curve]) * 0.5f;
    return { x, g.yBottom - levelAt (g, x) * (g.yBottom - g.yTop) };
}

int EnvEditor::hitPoint (juce::Point<float> m) const
{
    const auto g = geometry();
    // Tested from right to left, so the later stage wins where points coincide. With a hold of 0,
    // H lies on A and is the one picked up, so the hold can be pulled open again.
    const juce::Point<float> pts[4] { { g.xR, g.yBottom }, { g.xD, g.ySustain }, { g.xH, g.yTop }, { g.xA, g.yTop } };
    const int ids[4] { 3, 2, 1, 0 };
    for (int i = 0; i < 4; ++i)
        if (pts[i].getDistanceFrom (m) < 9.0f)
            return ids[i];
    return -1;
}

int EnvEditor::hitCurve (juce::Point<float> m) const
{
    const auto g = geometry();
    const float starts[3] { g.x0, g.xH, g.xS };
    const float ends[3] { g.xA, g.xD, g.xR };
    // The 14 px limit matches the one in paint, so a diamond that is not drawn cannot be grabbed.
    for (int c = 0; c < 3; ++c)
        if (ends[c] - starts[c] > 14.0f && curveHandle (g, c).getDistanceFrom (m) < 8.0f)
            return c;
    return -1;
}

bool EnvEditor::beatsGrid() const
{
    // Stored in the patch state under one name without an envelope number, so the choice applies
    // to all envelopes.
    return (int) processor.patchState().getProperty ("uiEnvGrid", 0) == 1;
}

double EnvEditor::gridStep (float p) const
{
    // Both tables have to rise, because the first step at least 32 px wide is taken. At 500 px per
    // second, 0.05 s is 25 px and too narrow, so 0.1 s is used. With beats at 120 BPM, an eighth
    // of a beat is 31.25 px, so the step becomes a quarter beat, 0.125 s.
    static constexpr double beatSteps[] { 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16 };
    static constexpr double timeSteps[] { 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10 };
    if (beatsGrid())
    {
        const auto beat = 60.0 / tempo();
        for (auto b : beatSteps)
            if (p * b * beat >= 32.0)
                return b * beat;
        return 16.0 * beat;
    }
    for (auto t : timeSteps)
        if (p * t >= 32.0)
            return t;
    return 10.0;
}

juce::String EnvEditor::formatTime (double seconds) const
{
    if (! beatsGrid())
    {
        // 0.25 s prints as "250 ms" and 1.5 s as "1.5 s".
        if (seconds < 1.0)
            return juce::String (juce::roundToInt (seconds * 1000.0)) + " ms";
        return wholeOrOneDecimal (seconds) + " s";
    }
    const auto b = seconds * tempo() / 60.0;
    if (b >= 1.0 - 1.0e-6)
        return wholeOrOneDecimal (b) + (std::abs (b - 1.0) < 1.0e-6 ? " beat" : " beats");
    // At 120 BPM, 0.125 s is 0.25 of a beat, whose inverse is 4, so the label is "1/4".
    const auto m = 1.0 / b;
    if (std::abs (m - std::round (m)) < 1.0e-4)
        return "1/" + juce::String (juce::roundToInt (m));
    // Other fractions below one beat: sixteenths of a beat, reduced (3/4, 3/8 ...).
    auto num = juce::roundToInt (b * 16.0), den = 16;
    // 0.375 of a beat starts as 6/16 and is halved once to 3/8.
    while (num > 0 && num % 2 == 0 && den > 1) { num /= 2; den /= 2; }
    return juce::String (num) + "/" + juce::String (den);
}

float EnvEditor::gridLabelX (float lineX, float textWidth, float top, float height,
                             std::initializer_list<juce::Point<float>> points)
{
    // The largest time point (hovered) is a disc of radius 6 with a 1.5 pixel rim.
    constexpr float clear = 7.5f;
    // Starts 2 px right of the line and jumps past each point whose disc would touch the text. For
    // a line at 100 with a disc centred at x = 100 in the label's height, 102 becomes 109. Each
    // jump feeds the next test, so the points should be passed from left to right.
    auto x = std::floor (lineX) + 2.0f;
    for (const auto& p : points)
        if (p.y + clear > top && p.y - clear < top + height && p.x + clear > x && p.x - clear < x + textWidth)
            x = std::ceil (p.x + clear) + 1.0f;
    return x;
}

juce::PopupMenu EnvEditor::buildMenu() const
{
    const auto beats = beatsGrid();
    juce::PopupMenu grid;
    // The item ids are a contract with handleMenu: 1 and 2 are the stored grid value plus one, 3
    // toggles the legato option, and 4 and 5 clear or set the steal option.
    grid.addItem (1, "Time", true, ! beats);
    grid.addItem (2, "Beats", true, beats);
    juce::PopupMenu steal;
    const auto current = processor.getEngineSettings().hasEnvelopeOption (envIndex, 1);
    steal.addItem (4, "Restart from Zero", true, ! current);
    steal.addItem (5, "Continue from Current Level", true, current);

    juce::PopupMenu menu;
    menu.addSubMenu ("Grid", grid);
    menu.addItem (3, "Legato Inverted", true, processor.getEngineSettings().hasEnvelopeOption (envIndex, 0));
    menu.addSubMenu ("Voice Steal Retrigger", steal);
    return menu;
}

void EnvEditor::handleMenu (int result)
{
    // A menu closed without a choice reports 0.
    if (result < 1)
        return;
    if (result == 1 || result == 2)
        processor.patchState().setProperty ("uiEnvGrid", result - 1);
    else if (result == 3)
        processor.getEngineSettings().setEnvelopeOption (envIndex, 0, ! processor.getEngineSettings().hasEnvelopeOption (envIndex, 0));
    else if (result == 4 || result == 5)
        processor.getEngineSettings().setEnvelopeOption (envIndex, 1, result == 5);
    repaint();
}

void EnvEditor::showMenu()
{
    // The menu answers later through the callback, and the editor may be gone by then, so it is
    // reached through a pointer that turns null.
    juce::Component::SafePointer<EnvEditor> safe (this);
    Prompts::showMenu (buildMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                       [safe] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleMenu (result);
                       });
}

juce::String EnvEditor::badgeText() const
{
    return juce::String (processor.getEngineSettings().hasEnvelopeOption (envIndex, 0) ? "LEGATO INV  " : "")
         + (processor.getEngineSettings().hasEnvelopeOption (envIndex, 1) ? "STEAL: CURRENT" : "");
}

//==============================================================================
void EnvEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto p = hitPoint (e.position);
    // Points take precedence over diamonds, so at most one of the two hover values is set.
    const auto c = p < 0 ? hitCurve (e.position) : -1;
    if (p == hoverPoint && c == hoverCurve)
        return;
    hoverPoint = p;
    hoverCurve = c;
    setMouseCursor (p >= 0 || c >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void EnvEditor::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        showMenu();
        return;
    }
    // Without a graph width there is no scale to drag on: ignore the press.
    if (getWidth() <= 28)
        return;

    const auto g = geometry();
    // Keeps the scale of the moment of the press. With a fitted scale, a longer stage would shrink
    // the whole graph and the point would slip away from the pointer.
    dragScale = g.pixelsPerSecond;
    dragStart = e.position;
    dragPoint = hitPoint (e.position);
    dragCurve = dragPoint < 0 ? hitCurve (e.position) : -1;
    if (dragPoint >= 0)
    {
        dragStartValue = timeValue (pointSuffixes[dragPoint]);
        beginGesture (paramFor (pointSuffixes[dragPoint]));
        // Point 2 moves decay and sustain together, so the host is told about two parameters.
        if (dragPoint == 2)
            beginGesture (envId (envIndex, EnvSuffix::s));
    }
    else if (dragCurve >= 0)
    {
        dragStartValue = timeValue (curveSuffixes[dragCurve]);
        beginGesture (envId (envIndex, curveSuffixes[dragCurve]));
    }
}

void EnvEditor::mouseDrag (const juce::MouseEvent& e)
{
    // Stops drags that began beside the handles and presses that mouseDown did not take up.
    if ((dragPoint < 0 && dragCurve < 0) || ! (dragScale > 0.0f))
        return;
    const auto g = geometry (dragScale);
    const auto height = g.yBottom - g.yTop;
    if (dragPoint >= 0)
    {
        // Time moves relative to the press: 50 px to the right at 500 px per second turn 0.2 s
        // into 0.3 s. The result is at least 1 ms.
        const auto seconds = juce::jmax (0.001f, (e.position.x - dragStart.x) / dragScale + dragStartValue);
        setTimeValue (pointSuffixes[dragPoint], seconds);
        // Unlike the time, sustain takes the pointer's absolute height in the graph, with 1 at the
        // top and 0 at the bottom.
        if (dragPoint == 2 && height > 0.0f)
            setTimeValue (EnvSuffix::s, juce::jlimit (0.0f, 1.0f, (g.yBottom - e.position.y) / height));
    }
    else if (height > 0.0f)
    {
        // Half the graph height moves the curve by 1, so the full height covers its whole range
        // from -1 to 1. For the attack the sign is flipped: dragging up lowers its value and
        // raises that of the other two.
        auto d = (dragStart.y - e.position.y) / height;
        if (dragCurve == 0)
            d = -d;
        setTimeValue (curveSuffixes[dragCurve], juce::jlimit (-1.0f, 1.0f, dragStartValue + 2.0f * d));
    }
    repaint();
}

void EnvEditor::mouseUp (const juce::MouseEvent&)
{
    // Closes the gestures that mouseDown opened, the second one for sustain included, since a host
    // expects each begin to be matched by an end.
    if (dragPoint >= 0)
    {
        endGesture (paramFor (pointSuffixes[dragPoint]));
        if (dragPoint == 2)
            endGesture (envId (envIndex, EnvSuffix::s));
    }
    else if (dragCurve >= 0)
    {
        endGesture (envId (envIndex, curveSuffixes[dragCurve]));
    }
    dragPoint = -1;
    dragCurve = -1;
}

//==============================================================================
void EnvEditor::paint (juce::Graphics& g)
{
    const auto W = getWidth(), H = getHeight();
    const auto gx = 14, gy = 12, gw = juce::jmax (W - 28, 0), gh = juce::jmax (H - 24, 0);
    const auto white = juce::Colours::white;
    const auto colour = modSourceColour (15 + envIndex);

    drawScreen (g, getLocalBounds().toFloat(), 6.0f);
    // Uses the frozen scale while a point moves, as mouseDrag does, so the drawn point stays under
    // the pointer. Bending a curve changes no stage length, so the fitted scale holds still by
    // itself.
    const auto geo = dragPoint >= 0 ? geometry (dragScale) : geometry();
    const auto p = geo.pixelsPerSecond;
    const auto yOf = [&geo] (float level) { return geo.yBottom - level * (geo.yBottom - geo.yTop); };

    g.setColour (white.withAlpha (0.04f));
    for (int j = 0; j <= 4; ++j)
        g.fillRect (gx, gy + (int) ((float) j * (float) gh * 0.25f), gw, 1);

    const auto beats = beatsGrid();
    const auto step = gridStep (p);
    g.setFont (juce::Font (9.0f));
    auto lines = 0;
    if (p > 0.0f && step > 0.0)
    {
        // Lines are multiplied out from the start instead of summed, so rounding errors do not add
        // up. The limit of 200 bounds the work when the largest step is still narrow.
        for (int k = 1; lines < 200; ++k)
        {
            const auto x = (float) (geo.x0 + k * step * p);
            if (! (x < geo.xD))
                break;
            ++lines;
            g.setColour (white.withAlpha (beats ? 0.07f : 0.05f));
            g.fillRect ((int) x, gy, 1, gh);
            // Labels every second line. With steps of 32 px or more the labelled lines are at
            // least 64 px apart, which leaves room for the 50 px text box.
            if (k % 2 == 1)
            {
                g.setColour (white.withAlpha (0.25f));
                const auto text = formatTime (k * step);
                const auto lx = gridLabelX (x, g.getCurrentFont().getStringWidthFloat (text), (float) (gy + 1), 11.0f,
                                            { { geo.xA, geo.yTop }, { geo.xH, geo.yTop }, { geo.xD, geo.ySustain } });
                g.drawText (text, juce::Rectangle<int> ((int) lx, gy + 1, 50, 11), juce::Justification::centredLeft, true);
            }
        }
        // The grid starts again at the release, so its lines count time from there. The line
        // counter runs on, so both parts together stop at 400.
        const auto releaseEnd = juce::jmin ((float) (gx + gw), geo.xR);
        g.setColour (white.withAlpha (beats ? 0.07f : 0.05f));
        for (int k = 1; lines < 400; ++k)
        {
            const auto x = (float) (geo.xS + k * step * p);
            if (! (x < releaseEnd))
                break;
            ++lines;
            g.fillRect ((int) x, gy, 1, gh);
        }
    }

    const auto badge = badgeText();
    if (badge.isNotEmpty())
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0xb2));
        g.drawText (badge,
                    juce::Rectangle<int> (gx, gy, juce::jmax (gw - 4, 0), 12), juce::Justification::centredRight, false);
    }

    g.setColour (white.withAlpha ((juce::uint8) 0x12));
    for (auto x : { geo.xA, geo.xH, geo.xD, geo.xS })
        g.fillRect ((int) x, gy, 1, gh);

    // Under a frozen scale the release can run past the graph, so the curve ends at the right edge
    // at the latest.
    const auto e = juce::jmin ((float) (gx + gw), geo.xR);
    juce::Path curve;
    curve.startNewSubPath (geo.x0, geo.yBottom);
    for (auto x = geo.x0; x <= e; x += 1.0f)
        curve.lineTo (x, yOf (levelAt (geo, x)));
    // The 1 px steps seldom land exactly on the end, so the last point is added separately.
    curve.lineTo (e, yOf (levelAt (geo, e)));
    // The fill is a copy closed along the bottom, which leaves the curve open, so its stroke draws
    // no base line.
    auto fill = curve;
    fill.lineTo (e, geo.yBottom);
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x4c), 0.0f, (float) gy,
                                             colour.withAlpha ((juce::uint8) 0x08), 0.0f, (float) (gy + gh), false));
    g.fillPath (fill);
    if (currentTheme == Theme::studioHardware2)
        strokeGlowPath (g, curve, colour, 1.9f, 1.0f);
    else
    {
        g.setColour (colour);
        g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.setColour (white.withAlpha ((juce::uint8) 0x4c));
    const auto letter = [&] (const char* text, float from, float to)
    {
        if (to - from > 16.0f)
            g.drawText (text, juce::Rectangle<float> (from, (float) (gy + gh) - 14.0f, to - from, 14.0f), juce::Justification::centred, false);
    };
    letter ("A", geo.x0, geo.xA);
    letter ("H", geo.xA, geo.xH);
    letter ("D", geo.xH, geo.xD);
    // Sustain has no width, so its letter gets a fixed span of 19 px around the end of the decay,
    // enough to pass the 16 px test.
    letter ("S", geo.xD - 9.0f, geo.xD + 10.0f);
    letter ("R", geo.xS, e);

    const float starts[3] { geo.x0, geo.xH, geo.xS };
    const float ends[3] { geo.xA, geo.xD, geo.xR };
    for (int c = 0; c < 3; ++c)
    {
        if (! (ends[c] - starts[c] > 14.0f))
            continue;
        const auto h = curveHandle (geo, c);
        juce::Path diamond;
        diamond.addRectangle (-3.5f, -3.5f, 7.0f, 7.0f);
        diamond.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f).translated (h));
        g.setColour (c == hoverCurve || c == dragCurve ? white : colour.withAlpha ((juce::uint8) 0x99));
        g.fillPath (diamond);
    }

    const juce::Point<float> points[4] { { geo.xA, geo.yTop }, { geo.xH, geo.yTop }, { geo.xD, geo.ySustain }, { geo.xR, geo.yBottom } };
    for (int i = 0; i < 4; ++i)
    {
        // During a drag, later points can be pushed beyond the right margin; they are skipped
        // there instead of drawn outside the graph.
        if (points[i].x > (float) (gx + gw + 2))
            continue;
        const auto active = i == hoverPoint || i == dragPoint;
        const auto r = active ? 6.0f : 4.5f;
        g.setColour (currentPalette.screen);
        // A disc in the screen colour, 1.5 px larger all round, sets the point off from the curve
        // beneath it.
        g.fillEllipse (juce::Rectangle<float> (2 * r + 3, 2 * r + 3).withCentre (points[i]));
        g.setColour (active ? white : colour);
        g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (points[i]));
    }

    // The position was worked out by timerCallback; painting does not read the monitor for it.
    if (playheadShown)
    {
        g.setColour (white.withAlpha ((juce::uint8) 0x40));
        g.fillRect ((int) playheadX, gy, 1, gh);
        g.setColour (colour.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre ({ playheadX, playheadY }));
        g.setColour (white);
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ playheadX, playheadY }));
    }

    if (W > 600)
    {
        g.setColour (white.withAlpha ((juce::uint8) 0x4c));
        g.setFont (juce::Font (11.0f));
        g.drawText ("drag the points  |  drag the diamonds to bend the curves",
                    juce::Rectangle<int> (16, 4, juce::jmax (W - 32, 0), juce::jmax (H - 8, 0)), juce::Justification::topRight, false);
    }
}

//==============================================================================
void EnvEditor::timerCallback()
{
    const auto changed = watcher.changed (processor.apvts, envId (envIndex, {}));
    // Packs the envelope and the drag and hover states into one number with a base 8 digit for
    // each state. Adding 1 maps "none" to 0, so the values 0 to 4 fit a digit: envelope 0 with
    // just point 2 hovered gives 3 * 8 = 24.
    const auto key = ((((envIndex * 8 + (dragCurve + 1)) * 8 + (dragPoint + 1)) * 8 + (hoverPoint + 1)) * 8) + (hoverCurve + 1);
    const auto bpm = processor.getEngineMonitor().tempo.load (std::memory_order_relaxed);

    auto shown = false;
    float x = 0.0f, y = 0.0f;
    const auto& monitor = processor.getEngineMonitor();
    // An index outside the monitor's arrays reads as stage 0, which also skips the envTime access
    // below.
    const auto stage = envIndex >= 0 && envIndex < EngineMonitor::numEnvelopes ? monitor.envStage[(size_t) envIndex].load (std::memory_order_relaxed) : 0;
    if (monitor.modulationActive.load (std::memory_order_relaxed) && stage != 0)
    {
        const auto geo = dragPoint >= 0 ? geometry (dragScale) : geometry();
        auto s = monitor.envTime[(size_t) envIndex].load (std::memory_order_relaxed);
        if (! std::isfinite (s))
            s = 0.0f;
        const auto p = geo.pixelsPerSecond;
        float sx;
        // The time is added to the left edge of the running stage, so it counts from that stage's
        // start. Stage 4 rests at the sustain point, and other values are placed in the release.
        switch (stage)
        {
            case 1: sx = geo.x0 + s * p; break;
            case 2: sx = geo.xA + s * p; break;
            case 3: sx = geo.xH + s * p; break;
            case 4: sx = geo.xD; break;
            default: sx = geo.xS + s * p; break;
        }
        // Kept inside the graph and before the end of the release. The height is read from the
        // drawn curve at the limited x, so the dot stays on the line.
        x = juce::jmin (sx, (float) (14 + juce::jmax (getWidth() - 28, 0)), geo.xR);
        y = geo.yBottom - levelAt (geo, x) * (geo.yBottom - geo.yTop);
        shown = true;
    }

    // What no parameter carries (the grid, the options, the theme, the size) is looked at
    // four times a second.
    sinceRepaint += frameDelta;
    auto viewChanged = false;
    if (sinceRepaint > 0.25)
    {
        sinceRepaint = 0.0;
        const std::array<int, 6> view { (int) processor.patchState().getProperty ("uiEnvGrid", 0), processor.getEngineSettings().hasEnvelopeOption (envIndex, 0) ? 1 : 0,
                                        processor.getEngineSettings().hasEnvelopeOption (envIndex, 1) ? 1 : 0, currentTheme, getWidth(), getHeight() };
        // Compared as a whole, so a change in one of the six values is enough for a full repaint.
        viewChanged = view != lastView;
        lastView = view;
    }
    // The tempo counts as a change of the picture because note lengths and the beat grid depend on
    // it.
    if (! changed && key == lastKey && bpm == lastTempo && ! viewChanged)
    {
        lastStrips.clearQuick();
        if (shown != playheadShown || x != playheadX || y != playheadY)
        {
            // The old strip wipes the previous playhead and the new one draws it at its new place.
            // Each is 25 px wide, enough for the 18 px disc around the line.
            if (playheadShown)
                lastStrips.add ({ (int) std::floor (playheadX) - 12, 0, 25, getHeight() });
            if (shown)
                lastStrips.add ({ (int) std::floor (x) - 12, 0, 25, getHeight() });
            for (auto r : lastStrips)
                repaint (r);
        }
    }
    else
    {
        lastKey = key;
        lastTempo = bpm;
        // A full repaint also shows the current grid, options and size, so the quarter-second wait
        // starts again.
        sinceRepaint = 0.0;
        lastStrips.clearQuick();
        ++fullRepaintCount;
        repaint();
    }
    // Stored last, because the strips above still need the previous position.
    playheadShown = shown;
    playheadX = x;
    playheadY = y;
}
