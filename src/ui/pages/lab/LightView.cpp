/*
 * Shows a light that shines through a prism onto six rays and drives one macro parameter per ray.
 * Dragging the light or the prism, moving the spread or intensity slider and the drift in
 * frameUpdate all lead to applyLight, which writes the six macros from lightPos. Dragging a ray's
 * end writes its macro alone. Painting and hit testing read the macros back, so the picture
 * follows the parameters whoever changed them. Both use the same geometry helpers, which derive
 * from the rayArea set in resized, so that must have run first.
 */
#include "ui/pages/lab/LightView.h"

#include "engine/mod/ModSlot.h"
#include "fx/FxParamNames.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "presets/PresetManager.h"
#include "ui/look/KeptComponentImage.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/LabDrawing.h"
#include "ui/pages/lab/Prism.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    /** Each channel c becomes 255 - (255 - c) / k; the alpha is kept. */
    juce::Colour brightenedBy (juce::Colour c, float k)
    {
        // A k above 1 moves a channel towards 255: with k = 1.6, 95 becomes 255 - 160 / 1.6 = 155,
        // and 255 stays.
        const auto channel = [k] (juce::uint8 v) {
            return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f - (255.0f - (float) v) / k));
        };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    void fillDisc (juce::Graphics& g, juce::Point<float> p, float r)
    {
        g.fillEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
    }

    // Leaves a gradient as the fill of g, so set a colour again before drawing the next shape.
    void fillGlow (juce::Graphics& g, juce::Point<float> p, float r, juce::Colour inner)
    {
        if (r <= 0.0f)
            return;
        g.setGradientFill (juce::ColourGradient (inner, p, inner.withAlpha ((juce::uint8) 0), p.translated (r, 0.0f), true));
        fillDisc (g, p, r);
    }

    // A destination's parameter ID and the amount its modulation slot is created with.
    struct Route
    {
        juce::String id;
        float amount;
    };

    /** The routes AUTO-WIRE adds for each ray. */
    const std::array<std::vector<Route>, 6>& autoWireRoutes()
    {
        // Indexed by ray, from 0; built once, at the first call.
        static const std::array<std::vector<Route>, 6> routes {
            std::vector<Route> { { ParamIds::subLevel.getParamID(), 0.45f }, { ParamIds::fltDrive.getParamID(), 0.4f }, { oscId (0, ParamSuffix::Osc::level), 0.15f } },
            std::vector<Route> { { oscId (0, ParamSuffix::Osc::warp1Amt), 0.5f }, { oscId (1, ParamSuffix::Osc::warp1Amt), 0.4f } },
            std::vector<Route> { { ParamIds::fltCutoff.getParamID(), 0.45f }, { filterId (0, ParamSuffix::Filter::cutoff), 0.4f }, { filterId (1, ParamSuffix::Filter::cutoff), 0.3f } },
            std::vector<Route> { { oscId (0, ParamSuffix::Osc::pos), 0.55f }, { oscId (1, ParamSuffix::Osc::pos), 0.45f }, { oscId (2, ParamSuffix::Osc::pos), 0.35f } },
            std::vector<Route> { { oscId (0, ParamSuffix::Osc::uniDetune), 0.35f }, { oscId (0, ParamSuffix::Osc::uniWidth), 0.5f }, { oscId (1, ParamSuffix::Osc::uniDetune), 0.3f } },
            std::vector<Route> { { ParamIds::noiseLevel.getParamID(), 0.3f }, { Fx::paramId<FxParam::Reverb> (FxParam::Reverb::mix), 0.4f }, { Fx::paramId<FxParam::Delay> (FxParam::Delay::mix), 0.25f } }
        };
        return routes;
    }
}

//==============================================================================
TavrinLab::LightView::LightView (TavrinAudioProcessor& p) : processor (p)
{
    spreadSlider.setTooltip ("How many rays the light touches at once (narrow: one macro at a time, wide: several)");
    intensitySlider.setTooltip ("How strongly the light drives the macros");
    speedSlider.setTooltip ("How fast DRIFT moves the light: from very slow to ultra fast");
    driftButton.setTooltip ("The light travels across the rays by itself: the sound keeps morphing");
    autoWireButton.setTooltip ("Connect each ray (M1..M6) to destinations that change the timbre: BODY, WARMTH, BRIGHT, MOTION, WIDTH, AIR");
    onButton.setTooltip ("Switch the LIGHT on / off (off: the light, DRIFT and the rays leave the macros alone)");

    // The argument is ignored because applyLight reads both sliders itself. The speed slider and
    // the drift button need no handler for the motion: frameUpdate reads them at each call.
    spreadSlider.onChange = [this] (float) { applyLight(); };
    intensitySlider.onChange = [this] (float) { applyLight(); };
    speedSlider.valueToText = [] (float v) { return speedText (v); };
    autoWireButton.onClick = [this] { autoWire(); };
    onButton.onClick = [this] { setOn (onButton.getToggleState()); };

    for (juce::Component* c : std::initializer_list<juce::Component*> { &spreadSlider, &intensitySlider, &speedSlider,
                                                                        &driftButton, &autoWireButton, &onButton })
        addAndMakeVisible (c);

    // The starfield fills every pixel, so nothing under the view is painted again when it
    // moves; the controls over it keep their pictures, copied at each frame of the light.
    setOpaque (true);
    for (auto* c : getChildren())
        KeptComponentImage::keep (*c);

    // Comes after the children are set up, since it changes their text, toggle and enabled states.
    setOn ((bool) processor.patchState().getProperty ("labLightOn", true));
}

TavrinLab::LightView::~LightView() = default;

//==============================================================================
juce::String TavrinLab::LightView::lightRoleName (int ray)
{
    static const char* const names[] = { "BODY", "WARMTH", "BRIGHT", "MOTION", "WIDTH", "AIR" };
    return names[juce::jlimit (0, numRays - 1, ray)];
}

juce::String TavrinLab::LightView::speedText (float v)
{
    // The limits belong to the faster name: 0.3, the value resetLight sets, already reads FAST.
    return v < 0.3f ? "SLOW" : v < 0.6f ? "FAST" : v < 0.85f ? "RAPID" : "ULTRA";
}

juce::Colour TavrinLab::LightView::rayColour (int ray)
{
    static const juce::uint32 colours[] = { UiColours::spectrumRed, UiColours::spectrumOrange, UiColours::spectrumYellow, UiColours::spectrumGreen, UiColours::spectrumBlue, UiColours::spectrumViolet };
    return juce::Colour (colours[juce::jlimit (0, numRays - 1, ray)]);
}

int TavrinLab::LightView::raySource (int ray)
{
    // The numbers are not consecutive: rays 0 to 3 use 36 to 39, rays 4 and 5 use 42 and 43, so
    // they cannot be computed from the first. autoWire compares them with a slot's source.
    static const int sources[] = { 36, 37, 38, 39, 42, 43 };
    return sources[juce::jlimit (0, numRays - 1, ray)];
}

//==============================================================================
void TavrinLab::LightView::setOn (bool b)
{
    // Switching leaves the macros at their present values in both directions; after switching on
    // they change at the next move of the light, a slider or the drift.
    on = b;
    // Without notification, so that the button does not call back into this method through
    // onClick.
    onButton.setToggleState (b, juce::dontSendNotification);
    const juce::String text = b ? "ON" : "OFF";
    if (onButton.getButtonText() != text)
        onButton.setButtonText (text);

    // Only a change is written: storing the value the patch already reads (on when absent)
    // would mark the sound modified as soon as the Lab opens.
    if ((bool) processor.patchState().getProperty ("labLightOn", true) != b)
        processor.patchState().setProperty ("labLightOn", b);

    // Switching off also ends the drift, and switching on again does not resume it. The loop below
    // leaves onButton out, or the view could not be switched back on by mouse.
    if (! b)
        driftButton.setToggleState (false, juce::dontSendNotification);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &spreadSlider, &intensitySlider, &speedSlider,
                                                                        &driftButton, &autoWireButton })
        c->setEnabled (b);
    repaint();
}

juce::AudioProcessorParameter* TavrinLab::LightView::macroParameter (int ray) const
{
    // Rays count from 0 and macro IDs from 1, so ray 0 is "macro1".
    return processor.apvts.getParameter ("macro" + juce::String (ray + 1));
}

// Takes the macro's number from 1, unlike macroParameter and macroValue, which take the ray from
// 0. An unknown ID is ignored.
void TavrinLab::LightView::writeMacro (int macro, float value)
{
    if (auto* parameter = processor.apvts.getParameter ("macro" + juce::String (macro)))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

float TavrinLab::LightView::macroValue (int ray) const
{
    return getParameterValue (processor.apvts, "macro" + juce::String (ray + 1));
}

void TavrinLab::LightView::applyLight()
{
    if (on)
    {
        // Width of the bell curve below, from 0.07 to 0.52 over the slider's range, so the
        // division by s squared stays defined.
        const float s = spreadSlider.value * 0.45f + 0.07f;
        for (int i = 0; i < numRays; ++i)
        {
            // The rays sit at 0, 0.2 ... 1 on the light's scale. With spread 0.35, intensity 0.85
            // and the light at 0.5, s is 0.2275: ray 2 is 0.1 away and gets about 0.77, ray 0 is
            // 0.5 away and gets about 0.08.
            const float x = (float) i / 5.0f - lightPos;
            writeMacro (i + 1, std::exp (-(x * x) / (2.0f * s * s)) * intensitySlider.value);
        }
    }
    repaint();
}

int TavrinLab::LightView::autoWire()
{
    // Taken before the loop, so routes are compared with the slots that existed when the call
    // began. An existing slot with the same source and destination is left as it is, whatever its
    // amount, which makes a second press add nothing for it.
    const auto slots = processor.modMatrix().copySlots();
    int added = 0;
    const auto& routes = autoWireRoutes();
    for (int i = 0; i < numRays; ++i)
    {
        const int source = raySource (i);
        for (const auto& route : routes[(size_t) i])
        {
            const int dest = processor.modMatrix().findDestination (route.id);
            // A route whose parameter is not a modulation destination is skipped.
            if (dest < 0)
                continue;
            const bool exists = std::any_of (slots.begin(), slots.end(),
                                             [&] (const Mod::Slot& s) { return s.source == source && s.dest == dest; });
            if (! exists && processor.modMatrix().addSlot (source, dest, route.amount))
                ++added;
        }
        // The macro is renamed after its ray's role even when no route was added.
        processor.patchState().setProperty ("macroName" + juce::String (i + 1), lightRoleName (i));
    }
    // Called once after the loop, so that the slots and names are all in place by then.
    PresetManager::of (processor).pushHistory();

    status = added > 0 ? juce::String (added) + " routes wired: move the light" : "the rays are already wired";
    // frameUpdate counts statusTime down and paintOverlays shows the text until it reaches 0.
    statusTime = 3.0f;
    repaint();
    return added;
}

void TavrinLab::LightView::frameUpdate (float newTime, float dt, float newLevel)
{
    time = newTime;
    level = newLevel;
    // Turns the prism by 0.25 per unit of dt at level 0 and by 0.85 at level 1.
    phase += dt * (level * 0.6f + 0.25f);
    if (statusTime > 0.0f)
        statusTime = std::max (statusTime - dt, 0.0f);

    if (on && driftButton.getToggleState())
    {
        // The speed grows exponentially: 0.02 cycles per unit of dt at slider 0, about 0.09 at 0.3
        // and 3 at 1.
        const float step = dt * std::pow (150.0f, speedSlider.value) * 0.02f;
        driftPhase += step;
        // Wraps to 0..1 so that the phase keeps its precision however long the drift runs.
        driftPhase -= std::floor (driftPhase);
        // The cosine carries the light from 0 at phase 0 to 1 at phase 0.5 and back, slowing at
        // both ends. The position follows from driftPhase alone, not from where the light was last
        // dragged.
        lightPos = juce::jlimit (0.0f, 1.0f, 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * driftPhase));
        applyLight();
    }
    else
    {
        // The stars, particles and prism move with time and level, so a frame is needed without
        // drift too; applyLight does its own repaint.
        repaint();
    }
}

void TavrinLab::LightView::resetLight (bool keepSwitch)
{
    // Assigned directly and not through setValue, so onChange does not run and the macros are left
    // alone. That is why the sliders are repainted by hand.
    spreadSlider.value = 0.35f;
    intensitySlider.value = 0.85f;
    speedSlider.value = 0.3f;
    for (auto* s : { &spreadSlider, &intensitySlider, &speedSlider })
        s->repaint();
    driftButton.setToggleState (false, juce::dontSendNotification);
    lightPos = 0.5f;
    // A quarter of the cycle is where the drift's cosine gives 0.5, so a drift started after a
    // reset begins at lightPos without a jump.
    driftPhase = 0.25f;
    statusTime = 0.0f;
    // Without keepSwitch the light is turned on; with it the patch's stored state is applied
    // again, on when absent.
    setOn (! keepSwitch || (bool) processor.patchState().getProperty ("labLightOn", true));
}

//==============================================================================
juce::Point<float> TavrinLab::LightView::prismCentre() const noexcept
{
    return { rayArea.getX() + 0.33f * rayArea.getWidth(), rayArea.getY() + 0.5f * rayArea.getHeight() };
}

float TavrinLab::LightView::prismSize() const noexcept
{
    // The smaller limit wins, so the prism fits flat and narrow areas: 600 x 200 gives min (78,
    // 80) = 78.
    return std::min (0.13f * rayArea.getWidth(), 0.4f * rayArea.getHeight());
}

juce::Point<float> TavrinLab::LightView::rayOrigin() const noexcept
{
    const auto c = prismCentre();
    return { c.x + 0.3f * prismSize(), c.y };
}

float TavrinLab::LightView::rayAngle (int ray) noexcept
{
    // From -0.55 to 0.55 radians in steps of 0.22. As y grows downwards, ray 0 points up and ray 5
    // down.
    return (float) ray * 1.1f / 5.0f - 0.55f;
}

float TavrinLab::LightView::rayLength (int ray) const noexcept
{
    const float a = rayAngle (ray), ca = std::cos (a), sa = std::sin (a);
    const auto o = rayOrigin();
    // Stops 96 pixels short of the right edge: the 8 pixel gap and 88 pixel width of the labels in
    // paintRays.
    float length = (rayArea.getRight() - 96.0f - o.x) / std::max (ca, 0.2f);
    // The ray also ends 10 pixels inside the top or bottom edge, whichever it heads for. In the
    // upward case both the distance and sa are negative, so the quotient is positive.
    if (sa < -0.01f)
        length = std::min (length, (rayArea.getY() + 10.0f - o.y) / sa);
    else if (sa > 0.01f)
        length = std::min (length, (rayArea.getBottom() - 10.0f - o.y) / sa);
    // Keeps the length positive in a tiny view; mouseDrag divides by it.
    return std::max (length, 30.0f);
}

juce::Point<float> TavrinLab::LightView::litEnd (int ray) const
{
    const float a = rayAngle (ray);
    // A macro at 0 still lights 12 % of the ray, which keeps its handle away from the shared
    // origin. At 0.5 on a ray of 300 the handle is at 0.56 * 300 = 168. mouseDrag holds the
    // inverse, so change the two together.
    const float d = rayLength (ray) * (macroValue (ray) * 0.88f + 0.12f);
    return rayOrigin() + juce::Point<float> (std::cos (a), std::sin (a)) * d;
}

juce::Point<float> TavrinLab::LightView::lightPositionAt (float pos) const noexcept
{
    // From -0.85 to 0.85 radians around the prism's left side, flattened to 55 % in height: 0 is
    // the upper end, 0.5 straight left of the prism, 1 the lower end. The light branch of
    // mouseDrag inverts this.
    const float b = pos * 1.7f - 0.85f;
    const float r = std::min (0.95f * rayArea.getHeight(), 0.3f * rayArea.getWidth());
    const auto c = prismCentre();
    return { c.x - std::cos (b) * r, c.y + std::sin (b) * r * 0.55f };
}

//==============================================================================
void TavrinLab::LightView::resized()
{
    auto area = getLocalBounds().reduced (8, 6);
    // The control row is cut off first and the rays get what is left above it.
    auto row = area.removeFromBottom (std::min (24, area.getHeight()));
    rayArea = area.toFloat();

    const auto buttonIn = [&row] (int width) {
        const auto r = row.removeFromLeft (width);
        return r.withTrimmedTop (std::min (2, r.getHeight()));
    };
    onButton.setBounds (buttonIn (40));
    row.removeFromLeft (8);
    // Measured after the ON button: a view 716 wide leaves 652 here, so the sliders are 93 wide
    // and the meters get the last 181. When space runs out, removeFromLeft hands out narrower or
    // empty bounds, not overlapping ones.
    const int sliderWidth = std::min (row.getWidth() / 7, 100);
    spreadSlider.setBounds (row.removeFromLeft (sliderWidth));
    row.removeFromLeft (8);
    intensitySlider.setBounds (row.removeFromLeft (sliderWidth));
    row.removeFromLeft (10);
    driftButton.setBounds (buttonIn (58));
    row.removeFromLeft (6);
    speedSlider.setBounds (row.removeFromLeft (sliderWidth));
    row.removeFromLeft (10);
    autoWireButton.setBounds (buttonIn (88));
    row.removeFromLeft (12);
    meterArea = row.toFloat();
}

//==============================================================================
int TavrinLab::LightView::targetAt (juce::Point<float> p) const
{
    // Returns the ray's index, numRays for the light, numRays + 1 for the prism and -1 for
    // nothing. The order is the priority where targets overlap: ray ends first, the lowest ray
    // winning, then the light, then the prism.
    for (int i = 0; i < numRays; ++i)
        if (p.getDistanceFrom (litEnd (i)) <= 12.0f)
            return i;
    if (p.getDistanceFrom (lightPosition()) <= 16.0f)
        return numRays;
    if (p.getDistanceFrom (prismCentre()) <= 0.6f * prismSize())
        return numRays + 1;
    return -1;
}

void TavrinLab::LightView::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (targetAt (e.position) >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void TavrinLab::LightView::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before the test of the switch, so that a drag that follows a press on a switched-off
    // view finds nothing to move.
    hotRay = -1;
    draggingLight = draggingPrism = false;
    if (! on)
        return;

    const int hit = targetAt (e.position);
    if (hit >= 0 && hit < numRays)
    {
        hotRay = hit;
        // Opens the host's gesture for this macro. mouseUp closes it through hotRay, so hotRay
        // must not change during the drag.
        if (auto* parameter = macroParameter (hit))
            parameter->beginChangeGesture();
    }
    else if (hit == numRays)
    {
        draggingLight = true;
    }
    else if (hit == numRays + 1)
    {
        draggingPrism = true;
        dragStartPos = lightPos;
    }
    // A running drift would overwrite the dragged position at the next frame.
    if (draggingLight || draggingPrism)
        driftButton.setToggleState (false, juce::dontSendNotification);

    // A press starts the prism's turn where it is, not where the last drag ended.
    lastMouseX = e.position.x;
    // Applies the press at once: a ray's end or the light jumps to the pointer without waiting for
    // a movement.
    mouseDrag (e);
}

void TavrinLab::LightView::mouseDrag (const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const auto c = prismCentre();
    if (hotRay >= 0)
    {
        const auto o = rayOrigin();
        const float a = rayAngle (hotRay);
        // The pointer's distance along the ray, by projection onto its direction, so moving
        // sideways to the ray has no effect. c.y serves as the origin's y, which rayOrigin takes
        // from the prism's centre.
        const float p = (x - o.x) * std::cos (a) + (y - c.y) * std::sin (a);
        // Undoes litEnd: 168 on a ray of 300 gives (0.56 - 0.12) / 0.88 = 0.5.
        writeMacro (hotRay + 1, juce::jlimit (0.0f, 1.0f, (p / rayLength (hotRay) - 0.12f) / 0.88f));
        repaint();
    }
    else if (draggingLight)
    {
        // Undoes lightPositionAt. Dividing by 0.55 removes the flattening, and the angle alone
        // counts, so the pointer need not stay on the arc. Angles past its ends clamp to 0 or 1.
        lightPos = juce::jlimit (0.0f, 1.0f, (std::atan2 ((y - c.y) / 0.55f, c.x - x) + 0.85f) / 1.7f);
        applyLight();
    }
    else if (draggingPrism)
    {
        const float dx = (float) e.getDistanceFromDragStartX(), dy = (float) e.getDistanceFromDragStartY();
        // Relative to the position at the press, so the light does not jump when the prism is
        // grabbed. Dragging down by the area's height, or right by 250 pixels, covers the whole
        // range.
        lightPos = juce::jlimit (0.0f, 1.0f, dragStartPos + dy / std::max (rayArea.getHeight(), 40.0f) + dx * 0.004f);
        applyLight();
        phase += (x - lastMouseX) * 0.02f;
    }
    lastMouseX = x;
}

void TavrinLab::LightView::mouseUp (const juce::MouseEvent&)
{
    // The gesture has to end before hotRay is cleared, as hotRay names the parameter.
    if (hotRay >= 0)
        if (auto* parameter = macroParameter (hotRay))
            parameter->endChangeGesture();
    hotRay = -1;
    draggingLight = draggingPrism = false;
    repaint();
}

//==============================================================================
void TavrinLab::LightView::paint (juce::Graphics& g)
{
    // Layers go from back to front, starting with the background that covers every pixel, as
    // setOpaque in the constructor requires.
    drawLabStarfield (g, getLocalBounds().toFloat(), time);

    juce::Path arc;
    for (int k = 0; k <= 40; ++k)
    {
        // Sampled from the function that places the light, so the light stays on the dashed line.
        const auto p = lightPositionAt ((float) k / 40.0f);
        if (k == 0)
            arc.startNewSubPath (p);
        else
            arc.lineTo (p);
    }
    juce::Path dashedArc;
    const float arcDashes[] = { 3.0f, 5.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashedArc, arc, arcDashes, 2);
    g.setColour (labAlpha (juce::Colours::white, 0.18f));
    g.fillPath (dashedArc);

    paintRays (g);

    const auto lp = lightPosition();
    const auto c = prismCentre();
    const float ps = prismSize();
    const float t = level * 0.5f + 0.8f;
    const juce::Line<float> beam (lp, { c.x - 0.2f * ps, c.y });
    // Width and alpha of three strokes, from a wide faint halo to a narrow bright core.
    const std::pair<float, juce::uint8> beamPasses[] = { { 14.0f, 15 }, { 6.0f, 41 }, { 2.2f, 230 } };
    for (const auto& [width, alpha] : beamPasses)
    {
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.drawLine (beam, t * width);
    }

    // Drawn before the prism, which then covers the point where the beams start.
    paintBeams (g);

    fillGlow (g, c, (level * 0.25f + 0.85f) * ps, labAlpha (juce::Colours::white, level * 0.15f + 0.1f));
    PrismStyle style;
    style.completeness = 1.0f;
    style.pulse = level * 0.65f + 0.35f;
    style.alpha = 1.0f;
    style.time = time;
    style.subdivisions = 2;
    style.colourA = juce::Colour (UiColours::labIce);
    style.colourB = juce::Colour (violet);
    drawPrism (g, c, ps, phase, 0.28f, style);

    paintLight (g);
    paintMeters (g);
    paintOverlays (g);
}

void TavrinLab::LightView::paintRays (juce::Graphics& g) const
{
    const auto o = rayOrigin();
    // All ends are computed first because each wedge also needs the end of the next ray.
    std::array<juce::Point<float>, numRays> ends;
    for (int i = 0; i < numRays; ++i)
    {
        const float a = rayAngle (i);
        ends[(size_t) i] = o + juce::Point<float> (std::cos (a), std::sin (a)) * rayLength (i);
    }

    const float guideDashes[] = { 2.0f, 4.0f };
    for (int i = 0; i < numRays; ++i)
    {
        const auto colour = rayColour (i);
        // The full length, not the lit one, so the guide and labels stay put while the macro
        // moves.
        const auto e = ends[(size_t) i];
        // Wedges fill the gaps between neighbours, so six rays have five.
        if (i < numRays - 1)
        {
            juce::Path wedge;
            wedge.addTriangle (o, e, ends[(size_t) i + 1]);
            const auto mix = colour.interpolatedWith (rayColour (i + 1), 0.5f);
            g.setGradientFill (juce::ColourGradient (labAlpha (mix, level * 0.05f + 0.07f), o, colour.withAlpha ((juce::uint8) 0), e, false));
            g.fillPath (wedge);
        }

        g.setColour (labAlpha (colour, 0.16f));
        g.drawDashedLine ({ o, e }, guideDashes, 2, 1.0f);

        g.setColour (brightenedBy (colour, 1.3f));
        g.setFont (labFont (10.0f, juce::Font::bold));
        g.drawText ("M" + juce::String (i + 1) + " " + lightRoleName (i), juce::Rectangle<float> (e.x + 8, e.y - 12, 88, 12),
                    juce::Justification::centredLeft, false);
        g.setColour (labAlpha (juce::Colours::white, 0.6f));
        g.setFont (labFont (9.0f, juce::Font::plain));
        g.drawText (juce::String (juce::roundToInt (macroValue (i) * 100.0f)) + "%", juce::Rectangle<float> (e.x + 8, e.y, 88, 12),
                    juce::Justification::centredLeft, false);
    }
}

void TavrinLab::LightView::paintBeams (juce::Graphics& g) const
{
    const auto o = rayOrigin();
    const float l = level;
    for (int i = 0; i < numRays; ++i)
    {
        const float m = macroValue (i);
        const auto colour = rayColour (i);
        const float a = rayAngle (i);
        const juce::Point<float> normal (-std::sin (a), std::cos (a));
        const auto p = litEnd (i);

        const float W = (m * 14.0f + 4.0f) * (l * 0.6f + 0.85f);
        // A wide faint pass under a narrow brighter one. Each quad widens from 3 f at the origin
        // to f * W at the lit end: with macro 1 and level 0, W is 15.3 and the narrow pass goes
        // from 3 to 15.3 pixels.
        const std::pair<float, float> passes[] = { { 2.4f, m * 0.12f + 0.1f }, { 1.0f, m * 0.45f + 0.45f } };
        for (const auto& [f, c] : passes)
        {
            juce::Path quad;
            quad.startNewSubPath (o + normal * (1.5f * f));
            quad.lineTo (p + normal * (0.5f * f * W));
            quad.lineTo (p - normal * (0.5f * f * W));
            quad.lineTo (o - normal * (1.5f * f));
            quad.closeSubPath();
            // The level can double the alpha at the origin, hence the limit of 1.
            g.setGradientFill (juce::ColourGradient (labAlpha (colour, std::min (c * (l + 1.0f), 1.0f)), o,
                                                     labAlpha (colour, c * 0.25f), p, false));
            g.fillPath (quad);
        }

        g.setColour (labAlpha (brightenedBy (colour, 1.6f), m * 0.4f + 0.55f));
        g.drawLine ({ o, p }, m + 1.0f);

        // One particle at macro 0 and seven at macro 1.
        const int count = juce::roundToInt (m * 6.0f) + 1;
        for (int j = 0; j < count; ++j)
        {
            // j / count spaces the particles evenly, the middle term moves them faster with macro
            // and level, and the last offsets the rays from one another. The fraction f runs from
            // 0 at the origin to 1 at the lit end, where they are faintest and smallest.
            const float t = (float) j / (float) count + (m * 0.2f + l * 0.9f + 0.18f) * time + (float) i * 0.137f;
            const float f = t - std::floor (t);
            g.setColour (labAlpha (juce::Colours::white, (1.0f - f) * 0.75f));
            fillDisc (g, o + (p - o) * f, (1.0f - f) * m * 1.6f + 1.2f);
        }

        // From 4.5 at macro 0 to 11 with macro and level at 1, plus 2 while the handle is held.
        const float R = m * 3.5f + 4.5f + 3.0f * l * m + (i == hotRay ? 2.0f : 0.0f);
        fillGlow (g, p, 3.2f * R, colour.withAlpha ((juce::uint8) 140));
        g.setColour (brightenedBy (colour, 1.4f));
        fillDisc (g, p, R);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));
        fillDisc (g, p, 0.4f * R);
    }
}

void TavrinLab::LightView::paintLight (juce::Graphics& g) const
{
    const auto p = lightPosition();
    const float q = level * 2.0f + 7.0f + (draggingLight ? 2.0f : 0.0f);
    fillGlow (g, p, 4.0f * q, juce::Colours::white.withAlpha ((juce::uint8) 140));
    g.setColour (juce::Colour (UiColours::labLight));
    fillDisc (g, p, q);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
    g.setFont (labFont (8.5f, juce::Font::bold));
    g.drawText ("LIGHT", juce::Rectangle<float> (p.x - 30, p.y + q + 4, 60, 12), juce::Justification::centred, false);
}

void TavrinLab::LightView::paintMeters (juce::Graphics& g) const
{
    // Below this width the meters are left out.
    if (meterArea.getWidth() < 60.0f)
        return;
    const float w = meterArea.getWidth(), h = meterArea.getHeight();
    const float cw = std::min (w / 6.0f - 3.0f, 16.0f);
    const float segment = (h - 2.0f) / 6.0f;
    const float bottom = meterArea.getBottom();
    for (int k = 0; k < numRays; ++k)
    {
        const float x = meterArea.getX() + 0.5f + (float) k * (cw + 3.0f);
        const float m = macroValue (k);
        for (int r = 0; r < 6; ++r)
        {
            // Cells count from the bottom and light once the macro is a little into their sixth:
            // 0.5 gives 3, above 2.2 but not 3.2, so three are lit.
            g.setColour (labAlpha (rayColour (k), m * 6.0f > (float) r + 0.2f ? 0.95f : 0.12f));
            g.fillRect (x, bottom - 1.0f - (float) (r + 1) * segment + 0.8f, std::max (cw - 1.0f, 0.0f), std::max (segment - 1.6f, 0.0f));
        }
    }
}

void TavrinLab::LightView::paintOverlays (juce::Graphics& g) const
{
    if (! on)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
        // Dims the rays but not the control row, where the ON button stays readable.
        g.fillRect (rayArea);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 153));
        g.setFont (labFont (13.0f, juce::Font::bold));
        g.drawText ("LIGHT  OFF", rayArea, juce::Justification::centred, false);
    }

    if (statusTime > 0.0f)
    {
        // Full strength until statusTime falls below 1, then a linear fade to nothing.
        const float a = std::min (statusTime, 1.0f);
        const juce::Rectangle<float> box (rayArea.getX() + 4, rayArea.getY() + 4, 230, 20);
        g.setColour (labAlpha (juce::Colour (deepNavy), 0.85f * a));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (labAlpha (juce::Colour (cyan), a));
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
        g.setFont (labFont (10.5f, juce::Font::bold));
        g.drawText (status, box, juce::Justification::centred, false);
    }
}
