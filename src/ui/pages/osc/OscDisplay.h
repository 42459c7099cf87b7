#pragma once

#include "content/UserTable.h"
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"
#include "ui/FrameTimer.h"
#include "ui/widgets/CachedParameterValue.h"
#include "ui/pages/osc/WarpPreview.h"
#include "ui/widgets/WaveIconButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

class TavrinAudioProcessor;
class Wavetable;

/**
    The animated screen at the top of an oscillator panel: it draws what oscillator
    oscIndex plays. A wavetable as its warped current frame (2D, with the position trail and
    the phase marker) or as a stack of up to 32 frames in perspective (3D); a sample, a
    granular source or one multisample zone as a min / max waveform with loop region, start
    line, voice playheads and grains; a multisample as its zone map lit by the zones that
    sound. A click on a multisample display switches between zone map and zone waveform.

    Three child buttons: "2D" and "3D" (wavetable and spectral content) and the bright-wave
    switch (wavetables). The 2D / 3D, bright-wave and zone-view choices are UI-only keys of
    the processor's state tree, "osc" + N + "View3D", "Bright" and "ZoneView" (N = oscIndex
    + 1), written without undo.

    The frame clock calls updateFrame() once per frame while the display is showing; it
    advances the animation (level, bright colour, zone activity, trails, unison positions
    and overlay) and repaints only when something visible changed; what no parameter carries
    (content, slicing, view keys) is compared four times a second. Content shared with the
    audio thread is taken by reference under the processor's content lock and read from that
    reference; the engine's read-outs are read without locks. Message thread only.
*/
class OscDisplay : public juce::Component, public FrameTimer
{
public:
    /** One point of a trail: a phase or a table position, and its age in seconds. */
    struct TrailPoint
    {
        float value = 0.0f;
        double age = 0.0;
    };

    /** The peaks of one pixel column of a waveform and how many samples were read for it. */
    struct ColumnPeak
    {
        float lo = 0.0f, hi = 0.0f;
        int reads = 0;
    };

    /** Builds the buttons, reads the three view keys and registers with the frame clock. */
    OscDisplay (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~OscDisplay() override;

    //==============================================================================
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** A theme change: the view buttons take the new theme's control colour. */
    void lookAndFeelChanged() override;

    /** One frame at the frame clock's time. */
    void timerCallback() override;

    /** One frame at time nowSeconds (on the frame clock's time base); the level decay uses
        the FrameTimer's frameDelta. Returns true when the frame repainted the display. */
    bool updateFrame (double nowSeconds);

    //==============================================================================
    /** Stores the view, shows it on the buttons, writes "osc" + N + "View3D" and repaints. */
    void setView3D (bool shouldBe3D);

    /** Shows "2D" / "3D" for wavetable and spectral sources, the bright switch for
        wavetables only. */
    void updateButtons();

    /** The plain value of "osc" + N + suffix (a choice gives its index); 0 when unknown. */
    float paramValue (const juce::String& suffix) const;

    /** The value the oscillator plays with: the plain value moved by the live modulation
        offset of its destination, when the offsets are live. */
    float getModulatedParam (const juce::String& suffix) const;

    /** Sets "osc" + N + suffix to a real value (snapped to the range), notifying the host;
        nothing when the parameter does not exist. */
    void setParam (const juce::String& suffix, float value);

    /** "GrPos" for granular, "SpPos" for spectral, else "SmpStart". */
    juce::String positionParamName() const;

    /** True in 2D for sample, granular and spectral sources. */
    bool hasSampleView() const;

    /** The first of the oscillator's 16 voice playheads (slot order) that is 0 or more, -1
        when none is. */
    float firstVoicePosition() const;

    /** The y of the oscillator's slice-detection threshold in sampleArea. */
    float thresholdY() const;

    /** The table a wavetable oscillator draws: the user table (kept alive in holder) when
        "Table" is past the factory tables and one is loaded, else the factory table at the
        clamped index. The caller keeps holder until it has finished drawing. */
    const Wavetable& getWavetable (UserTable::Ptr& holder) const;

    /** The state key "uiOsc" + N + name and its reading with a default and writing (which
        repaints). */
    juce::Identifier uiKey (const juce::String& name) const;
    juce::var getUiValue (const juce::String& name, const juce::var& defaultValue) const;
    void setUiValue (const juce::String& name, const juce::var& value);

    /** The state key "osc" + N + suffix ("View3D", "Bright", "ZoneView"). */
    juce::Identifier viewKey (const juce::String& suffix) const;

    //==============================================================================
    /** The wavetable views, the phase marker, the sample view and the zone map. */
    void paintWavetable2D (juce::Graphics& g, juce::Rectangle<float> area);
    /** The screen and its graticule, beneath every view. */
    void paintScreen (juce::Graphics& g) const;
    void paintWavetable3D (juce::Graphics& g, juce::Rectangle<float> area);
    void paintPhaseMarker (juce::Graphics& g, juce::Rectangle<float> area);
    void paintSampleView (juce::Graphics& g, juce::Rectangle<float> area, int type);
    void paintZoneMap (juce::Graphics& g, juce::Rectangle<float> area, const MultiData& multi);
    /** The start and loop flags, slices, threshold, X/Y control and zoom bar over the
        sample view or the spectrogram, clipped to rect grown by 1 pixel. */
    void paintSampleOverlay (juce::Graphics& g, juce::Rectangle<float> rect, int type);

    /** The slice summary: count + " slices from " + root name + "  (single)" or "  (to end)". */
    static juce::String sliceSummary (int count, int rootNote, int play);

    /** The Y-axis targets of the X/Y control: (label, parameter suffix) pairs; the granular
        list for type 3, the spectral list for any other type. */
    static std::vector<std::pair<juce::String, juce::String>> xyAxisChoices (int type);
    /** The suffix of the chosen Y-axis target ("XYAxis", clamped into the list); empty for
        "None". */
    juce::String xyAxisParam() const;
    /** The label of the chosen Y-axis target. */
    juce::String xyAxisLabel() const;

    /** The sample position (0..1) that a raw position snaps to under the "Snap" key. */
    double snapPosition (double v) const;
    /** The sample position under x in sampleArea (unclamped) and the x of a position. */
    double positionAt (float x) const noexcept;
    float positionX (double v) const noexcept { return sampleX (sampleArea, v); }

    /** Builds the display menu from the current state; item ids as handled by
        handleWaveMenu. */
    juce::PopupMenu buildWaveMenu();
    /** Opens the display menu at the mouse; its result goes to handleWaveMenu. */
    void showWaveMenu();
    /** Applies one display-menu choice; ids 0 or less do nothing. */
    void handleWaveMenu (int id);

    /** A spectral oscillator's content as a cached spectrogram (time across, 20 Hz .. 20 kHz
        up) and as a stack of up to 32 spectrum slices in perspective, both reshaped by the
        oscillator's spectral warps. */
    void paintSpectrogram (juce::Graphics& g, juce::Rectangle<float> area);
    void paintSpectrum3D (juce::Graphics& g, juce::Rectangle<float> area);
    /** Fills out with the 1025 magnitudes of frame `frame` as the oscillator's spectral
        warps make them; history (may be null) carries "Smear" from frame to frame. */
    void warpSpectralFrame (const SampleData& sample, int frame, std::vector<float>& out,
                            std::vector<float>* history) const;
    /** The closed outline of the 3D slice at position 0..1 in the area last painted. */
    juce::Path spectrumSlicePath (float position) const;
    /** True when warp 1 or 2 is a spectral warp (modes 65..98). */
    bool hasSpectralWarp() const;
    /** What the spectrogram's warped frames depend on; empty without a spectral warp. */
    juce::String warpCacheKey() const;
    /** The display level 0..1 of a frame (1025 magnitudes) at frequency hz: 80 dB range. */
    static float spectrumLevel (const float* frame, float hz, float binHz) noexcept;

    juce::Image spectrogramImage;
    SampleData::Ptr spectrogramSource;
    juce::Colour spectrogramColour;
    juce::String spectrogramWarpKey;
    /** Rebuilds of the spectrogram image so far. */
    int spectrogramBuilds = 0;
    juce::Rectangle<float> spectrumArea;

    /** The unison overlay at opacity unisonOverlay over the content area. */
    void paintUnisonOverlay (juce::Graphics& g, juce::Rectangle<float> area);

    /** "UNISON " + voices + "   DETUNE " + detune in percent (ties to even) + "%   " + the
        upper-case name of the unison mode (empty when out of range). */
    static juce::String unisonLabel (int voices, float detune, int mode);

    /** "frame " + the frame nearest to pos01 (counted from 1, ties to even) + " / " +
        frameCount: the label of the wavetable views. */
    static juce::String frameLabel (int frameCount, float pos01);

    /** "C", "C#" ... "B" by note % 12, followed by note / 12 - 2: note 60 is "C3". (A member,
        so that pages including this header keep their own note-name helpers.) */
    static juce::String noteName (int note);

    /** The number of frames the 3D view draws of a table: all of them up to 32. */
    static int sliceCount (int frameCount) noexcept { return juce::jlimit (1, 32, frameCount); }

    /** The oscillator's two warps as they play now (plain modes, modulated amounts). */
    WarpPreview makeWarpPreview() const;

    /** The min / max of waveform column `column` of `columns` across the zoom window
        viewStart..viewEnd of samples[0 .. length): at most 48 samples are read per column,
        and 0 is always among the values. */
    static ColumnPeak columnPeak (const float* samples, int length, double viewStart, double viewEnd,
                                  int column, int columns) noexcept;

    //==============================================================================
    juce::TextButton view2DButton { "2D" }, view3DButton { "3D" };
    WaveIconButton brightButton;

    /** Asked every frame; true keeps the unison overlay up (set by the owning panel). */
    std::function<bool()> unisonFocus;

    TavrinAudioProcessor& processor;
    const int oscIndex;
    juce::Colour colour;
    const juce::Colour baseColour;
    bool view3D = false;

    /** Time of the last frame on the frame clock's time base, seconds. */
    double lastFrameSeconds = 0.0;
    float level = 0.0f;
    float animTime = 0.0f;
    float brightAmount = 0.0f;
    float stepFlash = 0.0f;
    int lastStepKey = -1;
    float lastPhase = -1.0f;
    double phaseIdleTime = 10.0;
    std::deque<TrailPoint> phaseTrail;
    bool showZoneMap = true;
    int selectedZone = -1;
    std::vector<float> zoneLevels;
    double viewStart = 0.0, viewEnd = 1.0;
    int dragMode = 0, dragSlice = -1;
    float panStartX = 0.0f;
    double panStartView = 0.0;
    juce::Rectangle<float> sampleArea;
    float unisonOverlay = 0.0f;
    std::vector<std::atomic<float>*> watchedParams;
    std::vector<int> watchedModIndices;
    float lastParamSum = 0.0f, lastModSum = 0.0f;
    float lastLevel = -1.0f;
    juce::Colour lastColour { 0 };
    double sinceRepaint = 0.0;
    /** What the picture shows beyond the parameters, as last looked at (see contentKey). */
    std::vector<double> lastContentKey;
    double unisonIdleTime = 10.0;
    /** The twelve unison settings at the last frame, rounded to four decimals. */
    std::array<int64_t, 12> unisonKey {};
    bool unisonKeyValid = false;
    std::array<float, 16> unisonFast {}, unisonSlow {};
    bool unisonValid = false;
    std::deque<TrailPoint> posTrail;
    float lastPos = -1.0f;

    /** The corner of the screen the display paints over all of its bounds. */
    static constexpr float screenCorner = 6.0f;
    static constexpr int maxPhaseTrail = 80;
    static constexpr int maxPosTrail = 14;
    static constexpr int maxColumnReads = 48;

private:
    /** The view buttons' off colour, from the current theme. */
    void applyButtonColours();

    /** A parameter of this oscillator: its object, modulation destination and plain value. */
    struct ParamSlot
    {
        juce::RangedAudioParameter* parameter = nullptr;
        int destination = -1;
        CachedParameterValue value;
    };

    const ParamSlot* findParam (const juce::String& suffix) const;
    float plainValue (const ParamSlot* slot) const;
    float modulatedValue (const ParamSlot* slot) const;
    void buildWatchedParams();
    void advanceBrightWave (double dt);
    void advanceZones (double dt, int type);
    void advanceTrails (double dt, int type);
    void advanceUnison (double dt);
    bool needsRepaint (double dt, int type);
    /** What the picture depends on that no parameter carries: the content objects, the
        slicing, the view keys, the theme and the size. */
    std::vector<double> contentKey();
    void updateCursor (int type);

    void paintWaveform (juce::Graphics& g, juce::Rectangle<float> area, const SampleData& sample, int type,
                        float mid) const;
    void paintVoiceMarkers (juce::Graphics& g, juce::Rectangle<float> area, int type, int shownZone);
    void paintGrains (juce::Graphics& g, juce::Rectangle<float> area, float mid) const;
    void paintTableLabels (juce::Graphics& g, juce::Rectangle<float> area, const Wavetable& table, float pos) const;
    float sampleX (juce::Rectangle<float> area, double v) const noexcept;
    /** One voice's play mark at x: a red dot on the middle line in manual slicing, else a
        line with a glow of the oscillator's colour down the whole area. */
    void paintPlayMark (juce::Graphics& g, juce::Rectangle<float> area, float x, bool manualDot) const;

    /** What the back slices of the 3D view were drawn from: table, warps, colour, near
        slices, theme, bounds and scale. */
    using StackKey = std::array<double, 17>;
    StackKey stackKey {};
    juce::Image stackImage;

    /** What the filled, stroked 2D curve was drawn from: the curve's points (hashed), colour,
        level, theme, area, scale and device box; the key of the kept layer and of the last
        paint. */
    using CurveKey = std::array<double, 14>;
    CurveKey curveKey {}, lastCurveKey {};
    juce::Image curveImage;

    std::unordered_map<juce::String, ParamSlot> params;
    const ParamSlot* typeParam = nullptr;
    /** The slots every frame reads, looked up once (the frame would otherwise build a string
        and hash it for each): the twelve unison settings, the phase and the position. */
    std::array<const ParamSlot*, 12> unisonParams {};
    const ParamSlot* phaseParam = nullptr;
    const ParamSlot* posParam = nullptr;
    bool frameParamsFound = false;
    ParamSlot seqModeParam;
    int cursorType = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscDisplay)
};
