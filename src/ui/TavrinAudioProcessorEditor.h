#pragma once

#include "ui/FrameTimer.h"
#include "ui/look/ChangePreview.h"
#include "ui/look/DeferredRestyle.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/UiColours.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/fx/FxPage.h"
#include "ui/pages/global/GlobalPage.h"
#include "ui/pages/keys/MiniLaunchKeys.h"
#include "ui/pages/keys/TavrinKeyboard.h"
#include "ui/pages/mixer/MixerPage.h"
#include "ui/pages/mod/ModPage.h"
#include "ui/pages/osc/BottomPanel.h"
#include "ui/pages/osc/OscPage.h"
#include "ui/pages/osc/WaveImportOverlay.h"
#include "ui/pages/oscmap/OscMapWindow.h"
#include "ui/pages/presets/PresetBar.h"
#include "ui/pages/presets/PresetBrowser.h"
#include "ui/pages/seq/SeqPage.h"
#include "ui/panels/KeyboardBar.h"
#include "ui/panels/VoicingPanel.h"
#include "ui/panels/WheelsPanel.h"
#include "ui/widgets/FocusGuard.h"
#include "ui/widgets/HoverTooltips.h"
#include "ui/widgets/IconButton.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LevelMeter.h"
#include "ui/widgets/TitleBarButtonKeeper.h"
#include "ui/widgets/ValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/**
    The editor window of one processor. Created when the host opens it, destroyed when the
    host closes it; message thread only.

    Everything lives in one root component laid out on a fixed 1600 x 864 design canvas; the
    root carries a uniform scale transform and the editor is sized to the scaled canvas. The
    page, the oscillator view mode and the scale are kept in the patch state tree ("uiPage",
    "uiMode", "uiScale"), so they travel with the host's saved state but not with presets.
    Members are built in declaration order and destroyed in reverse.

    Its frames (ticked even while it is hidden) compare the preferences' version and the
    patch's: a save of the preferences applies them, a change of the patch reloads the MOD
    page's LFO editor and refreshes every modulation view (ModulationView::pollPatch).
*/
class TavrinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::DragAndDropContainer,
                                   public FrameTimer
{
public:
    /** The root of every component: always 0, 0, 1600, 864, scaled by a transform. */
    class Root : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            if (paintCallback)
                paintCallback (g);
        }

        std::function<void (juce::Graphics&)> paintCallback;
    };

    /** The interface size box, saying when its menu shows. Its menu offers the sizes that fit
        the display the window is on (largestScale), the others greyed out. */
    class SizeBox final : public juce::ComboBox
    {
    public:
        void showPopup() override
        {
            if (largestScale)
                offerScalesUpTo (largestScale());
            juce::ComboBox::showPopup();
            if (onPopupShown)
                onPopupShown();
        }

        /** [message] Enables the items whose scale is at most limit, and always the smallest. */
        void offerScalesUpTo (float limit);

        std::function<void()> onPopupShown;
        /** The largest scale the window may take, asked before the menu shows. */
        std::function<float()> largestScale;
    };

    /** The bottom-right drag corner: drags scale the whole interface, a double-click
        returns to 100 %. */
    class ResizeGrip : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit ResizeGrip (TavrinAudioProcessorEditor& owner);
        ~ResizeGrip() override;

        /** Also takes the window's picture for the change ahead (changePreview). */
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        /** Hovering brightens the ridges. */
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        /** The scale a drag from startPosition to the screen point p asks for, clamped. */
        float scaleForDrag (juce::Point<int> screenPosition) const noexcept;

        TavrinAudioProcessorEditor* editor;
        float startScale = 1.0f;
        juce::Point<int> startPosition;
    };

    explicit TavrinAudioProcessorEditor (TavrinAudioProcessor& processor);
    ~TavrinAudioProcessorEditor() override;

    /** While the window keeps the keys, a press that focused nothing inside focuses the editor. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** The shortcuts (with keyboard shortcuts on); Escape closes the key map window or the
        preset browser while the window keeps the keys (windowsKeepKeyboard). */
    bool keyPressed (const juce::KeyPress&) override;
    /** With keyboard shortcuts on, the computer keys play the on-screen keyboard from anywhere
        in the window, as from its floating windows. */
    bool keyStateChanged (bool isKeyDown) override;
    void resized() override;
    /** Tells the frame clock that the window painted (see FrameClock::notePainted). */
    void paintOverChildren (juce::Graphics&) override;
    /** [message] Each frame: applies the preferences when their version moved; when the
        patch's moved, reloads the MOD page's LFO editor; polls the modulation views. */
    void timerCallback() override;
    /** On a display at last (a host's window or the Standalone's took the editor): a restored
        scale too large for that display is brought down to the largest that fits. */
    void parentHierarchyChanged() override;

    //==============================================================================
    /** Places every child of the root for the current theme. */
    void layout();

    /** Shows page 0 .. 5 (clamped), or hides all pages while the browser is open; closes the
        clip and pattern pages; stores the page as "uiPage". */
    void showPage (int page);
    /** Switches the oscillator panels between simple and advanced; stores "uiMode". */
    void setAdvancedMode (bool advanced);
    /** Opens or closes the clip page over the whole content area. */
    void showClipPage (bool show);
    /** Opens or closes the pattern page; it opens only while the arpeggiator panel shows. */
    void showPatternPage (bool show);
    /** The ARP strip's action: shows or hides the arpeggiator panel in the bottom panel. */
    void toggleArpPanel();
    /** The CLIP strip's action. */
    void toggleClipPage();
    /** The browser button's and Ctrl+B's action. */
    void toggleBrowser();
    /** The KeyboardBar's OSC MAP action: shows or hides the key map window. */
    void toggleOscMap();
    /** Sets the launch strips' panelOpen flags from the view state. */
    void updateLaunchStrips();

    /** Applies a scale: size box text, "uiScale", the root's transform and the editor's size.
        A window already painted shows its old picture stretched for a first frame, then the
        new scale a band at a time (changePreview). */
    void setInterfaceScale (float scale);
    /** [message] The largest scale at which the window, frame included, fits the usable area of
        the display it is on (0.5 when nothing fits); 2.0 while the editor is on no display. A
        larger scale asked of setInterfaceScale is brought down to it. */
    float largestFittingScale() const;
    /** [message] Moves a window of our own (the Standalone's) that holds the editor back onto
        the usable area of its display; a host's window is left where the host put it. */
    void keepWindowOnScreen();

    /** Applies the user preferences: tooltips, shortcuts, keyboard focus, slider settings. */
    void applyPrefs();

    /** The theme menu: "THEME" with the four themes, then "Animation FPS" (ids 100 .. 105). */
    juce::PopupMenu makeThemeMenu() const;
    /** Shows the theme menu from the THEMES button, and prepares a change (below). */
    void showThemeMenu();
    /** [a menu of changes just shown] A little later, after the menu's first frame, takes the
        window's picture for the change the menu may make (ChangePreview::prepareForChange):
        a first change into a theme, or a change of scale, then shows it without painting it
        whole or touching fresh memory. */
    void prepareChangeSoon();
    /** Time from showing such a menu to taking that picture. */
    static constexpr int menuPrepareDelayMs = 60;
    /** What choosing a theme menu item does; 0 = dismissed. Static so that the asynchronous
        menu can hand in an editor that no longer exists (null). */
    static void handleThemeMenuResult (juce::Component::SafePointer<TavrinAudioProcessorEditor> editor, int result);
    /** Restyles this editor in a theme (0 .. 3); saves nothing. Into a theme whose pictures
        are not kept, a window already painted shows its old picture for a frame, then the new
        theme a band at a time (changePreview). */
    void setTheme (int theme);

    /** A weak pointer to this editor, as the theme menu's result handler holds it. */
    juce::Component::SafePointer<TavrinAudioProcessorEditor> editorPointer() { return this; }

    /** The top colour of the "Studio Hardware" background gradient: each colour channel c of
        the background becomes 255 - (255 - c) * 0.86956525, truncated. */
    static juce::Colour backgroundGradientTop (juce::Colour background);

    /** The root's painter: background, header band, logo and the "VIEW" caption. */
    static void paintHeader (TavrinAudioProcessorEditor& editor, juce::Graphics& g);

    /** The preset indices the preset bar and the arrow keys step through. */
    std::vector<int> visiblePresets();

    /** The scale table of the size box (item ids 1 .. 6). */
    static constexpr std::array<float, 6> scaleTable { 0.75f, 0.85f, 1.0f, 1.15f, 1.25f, 1.5f };
    static constexpr int canvasWidth = 1600, canvasHeight = 864, headerHeight = 58;
    static constexpr juce::uint32 accentColour = UiColours::accent;

    TavrinAudioProcessor& processor;

    // Members in construction order; destruction runs in reverse.
    juce::WeakReference<juce::Component> valueEntryTarget;
    ValueEntryListener valueEntryListener;
    TavrinLookAndFeel lookAndFeel;
    HoverTooltips tooltips { *this, 600 };
    Root root;
    ChangePreview& changePreview = ChangePreview::attach (root);
    float currentScale = 1.0f;
    SizeBox sizeBox;
    ResizeGrip resizeGrip { *this };
    juce::TextButton themesButton { "THEMES" };
    std::array<juce::TextButton, 6> pageTabs;
    juce::TextButton simpleButton { "SIMPLE" }, advButton { "ADV" };
    OscPage oscPage;
    BottomPanel bottomPanel;
    MixerPage mixerPage;
    ModPage modPage;
    FxPage fxPage;
    SeqPage seqPage;
    GlobalPage globalPage;
    TavrinKeyboard keyboard;
    MiniLaunchKeys clipKeys, arpKeys;
    ClipPage clipPage;
    WaveImportOverlay waveImportOverlay;
    ClipPage patternPage;
    bool patternPageShown = false;
    bool clipPageShown = false;
    WheelsPanel wheelsPanel;
    KeyboardBar keyboardBar;
    OscMapWindow oscMapWindow;
    VoicingPanel voicingPanel;
    PresetBar presetBar;
    IconButton undoButton { 2, "Undo" }, redoButton { 3, "Redo" };
    Knob mainKnob;
    StereoMeter outputMeter;
    VuMeterView vuMeter;
    PresetBrowser presetBrowser;
    std::unique_ptr<KeyboardFocusGuard> focusGuard;
    std::unique_ptr<TitleBarButtonKeeper> windowButtons; // of the window holding the editor, if ours
    /** A theme change restyles the page in view at once, the others as they are shown. */
    DeferredRestyle restyler;
    bool browserOpen = false;
    int currentPage = 0;
    std::uint32_t seenPrefsVersion = 0, seenPatchVersion = 0;

private:
    /** The six pages by number. */
    std::array<juce::Component*, 6> pages() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinAudioProcessorEditor)
};
