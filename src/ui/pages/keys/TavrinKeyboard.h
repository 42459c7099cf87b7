#pragma once

#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <cstdint>

class TavrinAudioProcessor;

/**
    The on-screen keyboard along the editor's bottom edge: a horizontal MIDI keyboard on the
    processor's keyboard state that plays like the stock one and shows on its keys the notes
    held down (any MIDI channel) and the notes the arpeggiator and the clip player sound, each
    source in its own colour (arpeggiator before clip before held).

    The two sounding-note sets are polled once per frame of the frame clock, whether or not
    the keyboard shows (a private ticker, as the stock keyboard's own timer already takes the
    name timerCallback), and only keys whose bits changed are repainted. The stock keyboard's
    check of the keyboard state runs on the same frames: its own 20 Hz timer is stopped, as
    it woke the interface on a beat of its own at rest. Drawing a key is skipped when its
    area misses the clip region. The owner sets the range (21..108), the lowest visible key
    and the key width.

    While computer keys hold notes, a watch looks every 100 ms where the keys go; when twice
    in a row they go nowhere they reach this keyboard (another application, a dialog window,
    a menu), their notes are let go: a key released there would leave its note sounding.
    Message thread only.
*/
class TavrinKeyboard : public juce::MidiKeyboardComponent
{
public:
    TavrinKeyboard (TavrinAudioProcessor& processor, juce::MidiKeyboardState& keyboardState);
    ~TavrinKeyboard() override;

    /** What a key shows, in order of precedence. */
    enum class KeyLook
    {
        arp,   ///< the arpeggiator sounds the note
        clip,  ///< the clip player sounds it
        down,  ///< the keyboard state has it on in some MIDI channel
        over,  ///< the mouse is over it
        idle
    };

    /** Colours of a white key: top and bottom of its body, and its bevel depth in pixels. */
    struct WhiteColours
    {
        juce::Colour top, bottom;
        float bevel = 5.0f;
    };

    /** Colours of a black key: face bottom (main), body (dark) and face top. */
    struct BlackColours
    {
        juce::Colour main, dark, top;
    };

    static constexpr juce::uint32 arpColour = UiColours::arpPurple;
    static constexpr juce::uint32 clipColour = UiColours::clipGreen;
    static constexpr juce::uint32 heldColour = UiColours::accent;

    //==============================================================================
    /** [message] Reads both sounding-note sets once, stores them and repaints the keys whose
        bits changed (each key's area widened by 2 pixels either side for its shadow and
        separator). Notes outside the available range are ignored. */
    void repaintChangedKeys();

    /** [message] The look of note from the cached sets and the given held and hover flags. */
    KeyLook keyLook (int note, bool isDown, bool isOver) const noexcept;

    /** [any] The colours of a white or black key in one look. */
    static WhiteColours whiteColours (KeyLook look) noexcept;
    static BlackColours blackColours (KeyLook look) noexcept;

    /** [any] "C" and octave n / 12 - 2 on C keys ("C3" for 60), empty on other keys. */
    static juce::String octaveLabel (int note);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    /** [message] True when the computer keys reach this keyboard now: the component with the
        keyboard focus, or else the window of the app that has the system's focus, or the modal
        component (a menu) that blocks it and takes its keys, lies in the keyboard's own window
        or in a floating window that passes its keys on (FloatingWindowKeys). False when no
        window of the app has the focus. */
    bool keysReachHere() const;

    /** [message] The stock handling (notes on and off for the computer keys held now), and
        the watch started when a key turned a note on. */
    bool keyStateChanged (bool isKeyDown) override;

    TavrinAudioProcessor& processor;
    juce::MidiKeyboardState& keyboardState;

    /** The last seen sounding-note sets: bit n % 32 of word n / 32 stands for note n. */
    std::array<std::uint32_t, 4> arpNotes {}, clipNotes {};

    /** Keys actually painted (not skipped by the clip test) since construction. */
    int keysDrawn = 0;

private:
    /** Looks where the keys go while notes of this keyboard's channel are on; stops when none is. */
    struct FocusWatch : juce::Timer
    {
        explicit FocusWatch (TavrinKeyboard& k) : owner (k) {}
        void timerCallback() override;
        TavrinKeyboard& owner;
        int missedLooks = 0;
    };

    /** Never on screen: a component only so that the frame clock ticks it (alwaysTick). */
    struct RepaintTimer : juce::Component, FrameTimer
    {
        explicit RepaintTimer (TavrinKeyboard& k) : owner (k) { alwaysTick = true; }
        void timerCallback() override;
        TavrinKeyboard& owner;
    };

    /** The stock keyboard's timer, a private base of it: only a C-style cast reaches it. */
    juce::Timer& stockTimer() noexcept;

    RepaintTimer repaintTimer { *this };
    FocusWatch focusWatch { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinKeyboard)
};
