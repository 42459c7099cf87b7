#pragma once

#include "fx/FxParamNames.h"
#include "fx/FxUnit.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

struct FxDisplayFeed;
class TavrinAudioProcessor;

/**
    The small live screen of an effect module: the effect's settings drawn as curves (filter
    responses, transfer curves, the delay's echo band, an impulse envelope) and its live
    state (LFO positions, gain reduction, a spectrum of its output), repainted by the module
    on every frame. A bypassed effect draws at 45 % alpha and animates at quarter speed.

    Five kinds edit on the curve with change gestures (echo band, distortion filter and
    curve, equaliser, filter); the Convolve display loads a user impulse from a chooser or a
    dropped audio file. Parameters are named by suffix and their ids formed at each use, so
    a display always edits its own instance on its own rack.

    The views of the editing kinds live in FxDisplayEditViews.cpp, the others in
    FxDisplayViews.cpp. Message thread only; the feed is read with atomic loads (its rings
    without a lock, so a spectrum may mix two blocks).
*/
class FxDisplay : public juce::Component,
                  public juce::FileDragAndDropTarget,
                  public juce::SettableTooltipClient
{
public:
    /** What a display draws; the module picks it by effect type. */
    enum Kind
    {
        Bode = 0, Chorus, Compressor, Convolve, DelayBand, DistortionFilter, DistortionCurve, Equalizer,
        Filter, Flanger, Hyper, Dimension, Phaser, Reverb, Utility, Limiter, Splitter, numKinds
    };

    FxDisplay (TavrinAudioProcessor& processor, int bus, Fx::Slot slot, int kind, juce::Colour colour);
    ~FxDisplay() override;

    /** [message] Opens the impulse chooser (one audio file); a chosen file goes to
        irChosen. Replaces an open chooser. */
    void chooseIrFile();
    /** [message] Loads file as this unit's user impulse; an empty path does nothing. */
    void irChosen (const juce::File& file);

    /** [message] Paints the screen and view at an animation time in seconds (already
        slowed for a bypassed effect); paint passes the clock. */
    void paintAt (juce::Graphics& g, double seconds);

    /** The plot rectangle: the local bounds less 6 px left and right, 5 px top and bottom. */
    juce::Rectangle<float> plotArea() const noexcept;
    /** x of a frequency on the log axis of 20 Hz (plot left) .. 20 kHz (plot right). */
    float xOfFrequency (float hz) const noexcept;
    /** y of v clamped to lo..hi: hi at the plot top, lo at its bottom. */
    float yOfValue (float v, float lo, float hi) const noexcept;

    /** The suffixes a drag of this kind edits, in order; empty for the other kinds. */
    juce::StringArray draggedParameters() const;

    /** The Filter view's mode: 2 phase, 1 magnitude with spectrum, 0 magnitude. */
    int viewMode() const noexcept { return phaseView ? 2 : liveSpectrum ? 1 : 0; }
    /** Applies a view-menu choice (0..2) and repaints. */
    void setViewMode (int mode);

    /** The shared 1024-point spectrum of this type's output ring, as 121 points over
        20 Hz .. 20 kHz (levels in dB, at least -80), bins mapped with sampleRate. */
    static void spectrumLevels (const FxDisplayFeed& feed, int type, double sampleRate, float* levels121);

    /** The Convolve view's name: the impulse kind's, or for "User IR" the loaded file's
        (or "drop a WAV here"), in upper case. */
    juce::String convolveName() const;
    /** The limiter's reading, "GR -" and the reduction with one decimal and " dB". */
    static juce::String limiterReading (float gainReductionDb);
    /** The shifter's label: "+" for shifts from 0 up, two decimals below 10 Hz, " Hz". */
    static juce::String shiftLabel (float shiftHz);
    /** The multiband compressor's crossovers, "250 / 2.5k". */
    static juce::String crossoverLabel (float lowHz, float highHz);
    /** The utility's channel label for the right (or left) side and its polarity switch. */
    static juce::String polarityLabel (bool right, bool inverted);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    TavrinAudioProcessor& processor;
    const int bus;
    const Fx::Slot slot;
    const int kind;
    const juce::Colour colour;

    /** Equaliser: the dragged band (0..2); distortion filter: 1 when the drag began on the
        morph strip, else 0; -1 before any drag. */
    int dragTarget = -1;
    /** A drag with change gestures is under way. */
    bool dragging = false;
    /** Kinds 4, 7, 8: the output spectrum is drawn under the curve (double-click). */
    bool liveSpectrum = false;
    /** Kind 8: the phase response replaces the magnitude. */
    bool phaseView = false;
    /** Kind 6: "Drive" when the drag began. */
    float driveAtDown = 0.0f;
    /** The last impulse chooser, kept while it is open. */
    std::unique_ptr<juce::FileChooser> irChooser;

private:
    /** The view of one kind (inside the screen clip); r the plot area, c the curve colour. */
    struct Frame
    {
        juce::Rectangle<float> r;
        bool on = true;
        juce::Colour c;
        double t = 0.0;
    };

    juce::String idOf (const juce::String& suffix) const;
    float paramValue (const juce::String& suffix) const;
    /** The value of one of Unit's parameters on this display's unit (FxParamNames.h). */
    template <typename Unit>
    float valueOf (int position) const
    {
        return paramValue (Fx::paramSuffix<Unit> (position));
    }
    juce::RangedAudioParameter* parameterFor (const juce::String& suffix) const;
    void setParamValue (const juce::String& suffix, float value);
    void setGesture (const juce::String& suffix, bool begin);
    const FxDisplayFeed& feed() const noexcept;
    void applyDrag (juce::Point<float> position, juce::Point<float> downPosition);
    int nearestEqBand (juce::Point<float> position, bool xOnly) const;

    void drawLiveSpectrum (juce::Graphics& g, const Frame& f, float alpha) const;
    void drawConvolve (juce::Graphics& g, const Frame& f) const;
    void drawConvolveResponse (juce::Graphics& g, const Frame& f) const;
    void drawDelayBand (juce::Graphics& g, const Frame& f) const;
    void drawDistortionFilter (juce::Graphics& g, const Frame& f) const;
    void drawDistortionCurve (juce::Graphics& g, const Frame& f) const;
    float distortionShape (int mode, float x, float drive) const;
    void drawEqualizer (juce::Graphics& g, const Frame& f) const;
    void drawFilter (juce::Graphics& g, const Frame& f) const;

    void drawBode (juce::Graphics& g, const Frame& f) const;
    void drawChorus (juce::Graphics& g, const Frame& f) const;
    void drawCompressor (juce::Graphics& g, const Frame& f) const;
    void drawFlanger (juce::Graphics& g, const Frame& f) const;
    void drawHyper (juce::Graphics& g, const Frame& f) const;
    void drawDimension (juce::Graphics& g, const Frame& f) const;
    void drawPhaser (juce::Graphics& g, const Frame& f) const;
    void drawReverb (juce::Graphics& g, const Frame& f) const;
    void drawUtility (juce::Graphics& g, const Frame& f) const;
    void drawLimiter (juce::Graphics& g, const Frame& f) const;
    void drawSplitter (juce::Graphics& g, const Frame& f) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxDisplay)
};
