#pragma once

#include "ui/look/AlertBoxLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The editor's look-and-feel: draws every stock control (text and toggle buttons, combo
    boxes, pop-up menus, sliders) in the current theme. It keeps no state of its own; each
    call reads currentTheme and currentPalette and either keeps JUCE's drawing, draws its own,
    or hands the control to the theme's painters.

    Each editor owns one and installs it on itself. The first one built in a process loads the
    display settings ("theme", "fps"). A theme change runs selectThemePalette, then applyTheme
    on this object. Message thread only.
*/
class TavrinLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Loads the display settings when no one has yet, then installs the current theme. */
    TavrinLookAndFeel();

    /** [message] Installs the current theme's colour ids and default typeface ("Bahnschrift"
        in themes 1 to 3 when the system has it, else the platform's default sans-serif face). */
    void applyTheme();

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    /** In themes 0, 1 and 3 JUCE's text, on up to two lines; a button whose properties hold
        oneLineTextProperty keeps its text on one line, narrowed to 80 % and then shortened
        with an ellipsis (theme 2 always does). */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** JUCE's message and question boxes, drawn by an AlertBoxLook of this object's (so
        that their icons show whole). */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    /** The close button is a WindowCloseButton (a cross in the title bar's text colour);
        the other title-bar buttons are the stock ones. */
    juce::Button* createDocumentWindowButton (int buttonType) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    /** A knob's value pop-up goes above it, or below when there is more room there, never
        beside it, where the next knob of its row sits; other sliders keep JUCE's choice. */
    int getSliderPopupPlacement (juce::Slider&) override;

    //==============================================================================
    /** The face themes 1 to 3 ask for. */
    static constexpr const char* hardwareFaceName = "Bahnschrift";

    /** A text button's property: its text stays on one line (see drawButtonText). */
    static constexpr const char* oneLineTextProperty = "oneLineText";

    /** [message] "Bahnschrift" when the system lists it, else "" (the default sans face). */
    static juce::String hardwareTypefaceName();

private:
    /** Drawn by the alert boxes this object creates; a box still open after this object is
        gone falls back to JUCE's default look. */
    AlertBoxLook alertBoxLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinLookAndFeel)
};
