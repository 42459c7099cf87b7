#pragma once

#include "ui/FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class TavrinAudioProcessor;

/**
    A launcher box in the editor's bottom strip: a header with a power button and a name, a
    one-octave keyboard of 12 keys and a narrow two-channel meter of the main output.

    The CLIP launcher (arpMode false) switches "clipOn" and starts or stops the 12 clips; the
    ARP launcher (arpMode true) switches "arpAdvOn" and selects among the 12 arpeggiator
    slots. The power button changes its parameter inside a change gesture, a click on the name
    calls onNameClick, and the keys launch (any mouse button). Lit keys show what plays (and,
    for ARP, the selected slot), queued ones blink. Ticked by the frame clock while showing;
    it repaints every frame while its generator runs and otherwise only while its meter still
    moves or the hover changes. Message thread only; the processor's play states are atomics
    read without locks.
*/
class MiniLaunchKeys : public juce::Component, public juce::SettableTooltipClient, public FrameTimer
{
public:
    MiniLaunchKeys (TavrinAudioProcessor& processor, bool arpMode);
    ~MiniLaunchKeys() override;

    //==============================================================================
    /** [message] The on-switch parameter's normalised value is above 0.5. */
    bool isOn() const;

    /** [message] On, and the arpeggiator plays (ARP) or some clip plays (CLIP). */
    bool isRunning() const;

    /** [message] Key k (0..11) is drawn lit: ARP the selected slot, or the playing slot
        while running; CLIP a playing clip while on. */
    bool isKeyLit (int k) const;

    /** [message] Key k waits for its launch (only while on). */
    bool isKeyQueued (int k) const;

    /** [message] Key k's rectangle inside the keys area: seven white columns, the black
        keys 0.62 of a column wide and 0.6 of the height, centred on the line after the
        white key to their left. */
    juce::Rectangle<float> keyBounds (int k) const;

    /** [message] The key under a point, black keys first; -1 for none. */
    int keyAt (juce::Point<float> position) const;

    /** [any] Meter segments for a meter height: the whole part of height / 3, at least 6. */
    static int segmentCount (int meterHeight) noexcept;

    /** [any] A level's share of the meter's -48 .. 0 dB scale, 0..1 (0 for levels <= 0). */
    static float meterFraction (float level) noexcept;

    /** [any] The blink phase is on at a time in milliseconds: 250 ms on, 250 ms off. */
    static bool blinkOn (double milliseconds) noexcept;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** [message] One frame: decays and follows the main output meters, repaints when
        running or when the meter moved. */
    void timerCallback() override;

    //==============================================================================
    TavrinAudioProcessor& processor;
    const bool arpMode;
    const juce::Colour colour;

    /** Called by a click on the name; empty until the owner sets it. */
    std::function<void()> onNameClick;

    /** Set by the owner: the editor the name opens is showing. */
    bool panelOpen = false;

    juce::Rectangle<int> powerArea, nameArea, keysArea, meterArea;

    std::array<float, 2> levels {}, peaks {};
    std::array<double, 2> peakTimes {};
    float lastSignature = -1.0f;

    /** -2 nothing, -1 the name, 0..11 the key under the mouse. */
    int hover = -2;

private:
    void paintKey (juce::Graphics&, int k, bool on, bool blink) const;
    void paintMeter (juce::Graphics&) const;

    juce::RangedAudioParameter* onParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiniLaunchKeys)
};
