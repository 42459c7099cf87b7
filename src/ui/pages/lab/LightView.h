#pragma once

#include "ui/look/UiColours.h"
#include "ui/pages/lab/LabButton.h"
#include "ui/pages/lab/LabSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/**
    The Lab's LIGHT mode: a prism, a light on an arc to its left and six rays fanning out to
    the right, one per macro M1..M6. Where the light stands sets how strongly each ray, and so
    each parameter "macro1".."macro6", is lit: moving the light (by hand or by DRIFT) morphs
    the sound through the macros. Macros are written as host-notified parameter changes;
    AUTO-WIRE routes the six macros to six timbre roles in the modulation matrix. The on/off
    switch lives in the patch as "labLightOn". Message thread only.
*/
class TavrinLab::LightView : public juce::Component
{
public:
    static constexpr int numRays = 6;

    explicit LightView (TavrinAudioProcessor& processor);
    ~LightView() override;

    //==============================================================================
    /** Switches the light on or off, stores "labLightOn" (when it changes) and enables the
        controls; off also stops DRIFT. The macros are left alone. */
    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }

    /** While on, writes macros 1..6 from the light's position, SPREAD and INTENSITY; repaints. */
    void applyLight();

    /** Routes the six macros to their roles (skipping existing routes), names the macros,
        takes an undo snapshot and shows the outcome. Returns the routes added. */
    int autoWire();

    /** The per-frame step from the panel: clock, prism turn, message fade and DRIFT. */
    void frameUpdate (float time, float dt, float level);

    /** The panel's reset: start values for SPREAD, INTENSITY, SPEED, light and DRIFT, no
        message, switched on (with keepSwitch: on or off as "labLightOn" holds). The macros
        are not written. */
    void resetLight (bool keepSwitch = false);

    //==============================================================================
    /** The real value of "macro" + (ray + 1); 0 when there is no such parameter. */
    float macroValue (int ray) const;
    /** The light's position on its arc for lightPos. */
    juce::Point<float> lightPosition() const noexcept { return lightPositionAt (lightPos); }
    juce::Point<float> lightPositionAt (float pos) const noexcept;
    /** The distance from the ray origin to where ray i stops (labels, top, bottom), >= 30. */
    float rayLength (int ray) const noexcept;
    /** The ray's angle in radians, -0.55 (ray 0, highest) .. 0.55. */
    static float rayAngle (int ray) noexcept;
    juce::Point<float> prismCentre() const noexcept;
    float prismSize() const noexcept;
    juce::Point<float> rayOrigin() const noexcept;
    /** Where the lit part of ray i ends for its macro's current value. */
    juce::Point<float> litEnd (int ray) const;

    /** The role of ray i: "BODY" .. "AIR" (clamped). */
    static juce::String lightRoleName (int ray);
    /** SPEED's read-out: "SLOW", "FAST", "RAPID" or "ULTRA". */
    static juce::String speedText (float speed);
    /** The ray's colour (red .. purple). */
    static juce::Colour rayColour (int ray);
    /** The modulation source of ray i's macro (36..39, 42, 43). */
    static int raySource (int ray);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    //==============================================================================
    TavrinAudioProcessor& processor;

    LabSlider spreadSlider { "SPREAD", juce::Colour (UiColours::gold), 0.35f, 0.35f };
    LabSlider intensitySlider { "INTENSITY", juce::Colour (UiColours::labCyan), 0.85f, 0.85f };
    LabSlider speedSlider { "SPEED", juce::Colour (UiColours::labViolet), 0.3f, 0.3f };
    LabButton driftButton { "DRIFT", juce::Colour (UiColours::labViolet), true };
    LabButton autoWireButton { "AUTO-WIRE", juce::Colour (UiColours::labCyan), false };
    LabButton onButton { "ON", juce::Colour (UiColours::gold), true };

    bool on = true;
    juce::Rectangle<float> rayArea, meterArea;
    float lightPos = 0.5f;
    float phase = 0.6f;
    float time = 0.0f;
    float level = 0.0f;
    float driftPhase = 0.25f;
    float dragStartPos = 0.5f;
    float lastMouseX = 0.0f;
    int hotRay = -1;
    bool draggingLight = false, draggingPrism = false;
    juce::String status;
    float statusTime = 0.0f;

private:
    /** Writes a macro (1-based) as a host-notified normalised value; missing ones are skipped. */
    void writeMacro (int macro, float value);
    juce::AudioProcessorParameter* macroParameter (int ray) const;
    /** What lies under a point: a ray end (0..5), 6 the light, 7 the prism, -1 nothing. */
    int targetAt (juce::Point<float> p) const;

    void paintRays (juce::Graphics&) const;
    void paintBeams (juce::Graphics&) const;
    void paintLight (juce::Graphics&) const;
    void paintMeters (juce::Graphics&) const;
    void paintOverlays (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightView)
};
