#pragma once

#include "ui/look/HardwareSurfaces.h"
#include "ui/look/UiColours.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/widgets/DragNumber.h"

/** The small widgets of the clip page's settings column and header. Message thread only. */
namespace ClipPageColours
{
    inline const juce::Colour accent { UiColours::clipGreen };
    inline const juce::Colour pattern { UiColours::arpPurple };
    inline const juce::Colour recordRed { UiColours::recordRed };
    inline const juce::Colour hardwareRed { HardwareColours::clipRed };

    /** Each channel moved the given fraction of the way to 255 (truncated). */
    juce::Colour lighten (juce::Colour c, float keep);
    /** The light accent (one sixth of the way to white): #6CDC96. */
    juce::Colour light();
    /** The bright accent (one third of the way). */
    juce::Colour bright();
}

/** A number dragged up and down, shown through its value-to-text function. */
class ClipPage::Field : public DragNumber
{
public:
    Field (double minimum, double maximum, double interval, double value, std::function<juce::String (double)> text);
    void paint (juce::Graphics&) override;
    /** The shown text: the function's, else the value rounded. */
    juce::String shownText() const;

    std::function<juce::String (double)> toText;
};

/** A small check box with a caption; toggles on every click. */
class ClipPage::Check : public juce::Button
{
public:
    explicit Check (const juce::String& caption);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** A square button with one of seven icons (0 EDIT ALL, 1 TRIP, 2 DOT, 3 metronome,
    4 RECORD, 5 commit, 6 undo). */
class ClipPage::IconToggle : public juce::Button
{
public:
    IconToggle (int icon, bool clickToggles);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const int icon;
};

/** A selector showing a fixed label and a value text; a click runs onClick. */
class ClipPage::MenuBox : public juce::Button
{
public:
    explicit MenuBox (const juce::String& label);
    void setValueText (const juce::String& newText);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const juce::String label;
    juce::String valueText;
};

/** Two choices side by side; the right one is the on state. Every click reports. */
class ClipPage::Switch : public juce::Component, public juce::SettableTooltipClient
{
public:
    Switch (const juce::String& left, const juce::String& right);
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    const juce::String leftLabel, rightLabel;
    bool state = false;
    std::function<void (bool)> onChange;
};

/** A length in bars.beats.sixteenths, each part dragged on its own. */
class ClipPage::LengthField : public juce::Component, public juce::SettableTooltipClient
{
public:
    LengthField();
    void setLength (double beats);
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The three texts ("1", "0", "0" for four beats). */
    static juce::StringArray partTexts (double beats);

    double length = 4.0;
    double dragStartLength = 4.0;
    int dragPart = -1;
    std::function<void (double, bool)> onChange;
};

/** The notes the clip player sounds, scrolling right to left over four seconds. */
class ClipPage::NotesView : public juce::Component
{
public:
    explicit NotesView (TavrinAudioProcessor& processor);
    void paint (juce::Graphics&) override;

    TavrinAudioProcessor& processor;
    double lastClock = -1.0;
    double lastWall = 0.0;
};

/** Plays or stops the selected clip. */
class ClipPage::PlayButton : public juce::Button
{
public:
    explicit PlayButton (TavrinAudioProcessor& processor);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    /** The selected clip plays or waits for its launch. */
    bool isActive() const;

    TavrinAudioProcessor& processor;
};
