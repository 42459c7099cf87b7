/*
 * Maps a view name to the calls that bring the editor into that state, with all() as the list of
 * accepted names. open() picks the branch: pages, panels and Lab states are set at once, while
 * menus, dialogs and OSC A's views are handed to WhenShowing, which runs them from a timer once
 * their component shows. Separate windows are then moved over the editor after a further delay.
 * Delayed work runs after open() has returned, so it copies the name and depends on the editor's
 * parts still existing.
 */
#include "snapshot/SnapshotViews.h"

#include "snapshot/DnaViewFixtures.h"
#include "snapshot/LibraryMenuViews.h"
#include "snapshot/TavrinPanelFixtures.h"
#include "snapshot/WhenShowing.h"

#include "ui/TavrinAudioProcessorEditor.h"
#include "ui/pages/filter/RemapWindow.h"
#include "ui/pages/filter/SpecFilterWindow.h"
#include "ui/pages/lab/LightView.h"
#include "ui/pages/mod/LfoWindow.h"
#include "ui/pages/wavetable/WavetableEditorWindow.h"

namespace SnapshotViews
{
namespace
{
    /** A window of its own is placed by the window manager when it first shows: some time
        later it is moved over the middle of the editor, where the capture sees it. */
    constexpr int windowMoveDelayMs = 600;

    // Takes a function that finds the window, not the window itself, because the lookup happens
    // only when the delay has passed. A window closed or never created by then gives null, and
    // nothing is moved.
    void moveOverEditor (TavrinAudioProcessorEditor& editor, std::function<juce::DocumentWindow*()> findWindow)
    {
        juce::Timer::callAfterDelay (windowMoveDelayMs,
                                     [safe = juce::Component::SafePointer<TavrinAudioProcessorEditor> (&editor), findWindow]
                                     {
                                         // This test must come before findWindow(): the callers'
                                         // lambdas hold plain references to parts of the editor,
                                         // which are valid only while the editor exists.
                                         if (safe == nullptr)
                                             return;
                                         if (auto* window = findWindow())
                                         {
                                             // The centre is read now and not when the timer was
                                             // started, so it follows an editor that has been
                                             // placed or moved in the meantime.
                                             window->setCentrePosition (safe->getScreenBounds().getCentre());
                                             if (auto* curveWindow = dynamic_cast<CurveWindow*> (window))
                                                 curveWindow->showInFront();
                                             else
                                                 window->toFront (false);
                                         }
                                     });
    }

    /** OSC A's views: its menus, its display and what a file dragged over it shows. */
    void openOscView (const juce::String& view, TavrinAudioProcessorEditor& editor)
    {
        // The views work on the first oscillator panel only; front() needs the page to have at
        // least one.
        auto& panel = *editor.oscPage.panels().front();
        const auto opensMenu = view.endsWith ("-menu");
        // The unison options wait for the focus like a menu but go through run(), so they are
        // opened once and not tried again. Without the focus they still open after 100 ticks of 20
        // ms, about two seconds.
        const auto needsFocus = opensMenu || view == "unison-options";

        // Runs later from the waiter's timer, so view is captured by value. The references are
        // usable because the waiter gives up when the panel is gone. For a menu the action may run
        // up to three times, so those branches must bear repeating.
        const std::function<void()> action = [view, &panel, &editor]
        {
            if (view == "source-menu")
                panel.showSourceMenu();
            else if (view == "load-menu")
                panel.loadClicked();
            else if (view == "display-menu")
            {
                // The display's right-click menu, under the display.
                auto& display = panel.display;
                // The menu's answer arrives asynchronously, possibly after the display has been
                // deleted, hence the safe pointer in the callback.
                juce::Component::SafePointer<OscDisplay> safe (&display);
                display.buildWaveMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&display),
                                                       [safe] (int id)
                                                       {
                                                           if (safe != nullptr)
                                                               safe->handleWaveMenu (id);
                                                       });
            }
            else if (view == "display-zoom")
            {
                // The sample view zoomed to the middle part of the sample: zoom bar and zoomed overlay.
                panel.display.viewStart = 0.15;
                // The visible part runs from 0.15 to 0.55, which is 0.4 of the whole range.
                panel.display.viewEnd = 0.55;
                panel.display.repaint();
            }
            else if (view == "import-overlay")
            {
                // A file named "saw.wav" held over the "2048" choice; nothing is read or dropped.
                if (panel.importOverlay == nullptr)
                    return;
                const juce::StringArray files { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("saw.wav").getFullPathName() };
                panel.fileDragEnter (files, 0, 0);
                // The button's centre is in the overlay's coordinates, while fileDragMove() is
                // called on the panel, so the point is converted first. The enter call comes
                // before the move, as in a real drag.
                const auto over2048 = panel.getLocalPoint (panel.importOverlay, panel.importOverlay->buttonArea (7).getCentre());
                panel.fileDragMove (files, over2048.x, over2048.y);
            }
            else if (view == "unison-options")
                panel.unisonControl.showOptions();
            else if (view == "drawn-filter")
                editor.oscPage.filterPanel.openDrawSvfEditor (0);
            else if (view == "wavetable-editor")
            {
                panel.openWavetableEditor();
                moveOverEditor (editor, [&panel] { return panel.wavetableEditor.get(); });
            }
            else if (view == "spectral-filter")
            {
                panel.openSpecFilterWindow();
                moveOverEditor (editor, [&panel] { return panel.specFilterWindow.get(); });
            }
            else if (view == "warp-remap")
            {
                panel.openRemapWindow();
                moveOverEditor (editor, [&panel] { return panel.remapWindow.get(); });
            }
        };
        if (opensMenu)
            WhenShowing::runMenu (panel, action);
        else
            WhenShowing::run (panel, needsFocus, action);
    }

    /** The preset bar's menus and its save dialog. */
    void openPresetBarView (const juce::String& view, TavrinAudioProcessorEditor& editor)
    {
        // Only a pop-up menu needs the focus; the dialog opens as soon as the bar shows.
        auto& bar = editor.presetBar;
        // The last branch takes every name other than the two menus, so callers must pass only the
        // three preset bar names.
        if (view == "preset-menu")
            WhenShowing::runMenu (bar, [&bar] { bar.showPresetMenu(); });
        else if (view == "main-menu")
            WhenShowing::runMenu (bar, [&bar] { PresetBar::showMainMenu (bar.audioProcessor, bar.menuButton); });
        else
            WhenShowing::run (bar, false, [&bar] { PresetBar::showSaveDialog (bar.audioProcessor, &bar); });
    }
}

const std::vector<View>& all()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. open()
    // does not read the page number or switch pages. A name added here also needs a branch in
    // open(), or in openOscView(), where names without a branch of their own end up.
    static const std::vector<View> views {
        { "browser", 0 },          { "clip", 0 },          { "pattern", 0 },         { "arp", 0 },
        { "lane0", 5 },            { "lane1", 5 },         { "lane2", 5 },           { "lane3", 5 },
        { "lane4", 5 },            { "lane5", 5 },         { "preset-menu", 0 },     { "main-menu", 0 },
        { "save-dialog", 0 },      { "gear-menu", 0 },     { "folder-menu", 0 },     { "pack-details", 0 },
        { "pack-export", 0 },      { "source-menu", 0 },   { "load-menu", 0 },       { "display-menu", 0 },
        { "display-zoom", 0 },     { "import-overlay", 0 }, { "unison-options", 0 }, { "wavetable-editor", 0 },
        { "spectral-filter", 0 },  { "warp-remap", 0 },    { "drawn-filter", 0 },    { "oscmap", 0 },
        { "oscmap-vel", 0 },       { "lab-light", 2 },     { "lab-light-off", 2 },   { "lfowin", 2 },
        { "dna-seed", 2 },         { "dna-tree", 2 },      { "dna-audio", 2 },       { "dna-off", 2 },
        { "cloner-empty", 2 },     { "cloner-sound", 2 },  { "cloner-score50", 2 },  { "cloner-score100", 2 },
        { "delete-confirm", 0 },
    };
    return views;
}

bool isView (const juce::String& name)
{
    for (const auto& view : all())
        if (name == view.name)
            return true;
    return false;
}

bool opensLater (const juce::String& name)
{
    // Goes by spelling alone and does not consult all(). A new view that opens late must fit one
    // of these patterns or be added by name; otherwise it is reported as opening at once.
    return name.endsWith ("-menu") || name.startsWith ("pack-") || name == "save-dialog" || name == "delete-confirm"
        || name == "lfowin" || name == "display-zoom" || name == "unison-options" || name == "wavetable-editor" || name == "spectral-filter" || name == "warp-remap"
        || name == "drawn-filter";
}

// Expects a freshly built editor, since several branches toggle a panel and would close one
// already open. The order of the tests matters: openOscView() receives each listed name that no
// earlier branch took. A name such as "lane9" starts like a lane but fails isView(), so it matches
// nothing and the editor stays as it was.
void open (const juce::String& name, TavrinAudioProcessorEditor& editor)
{
    if (name == "browser")
        editor.toggleBrowser();
    else if (LibraryMenuViews::isView (name))
    {
        editor.toggleBrowser();
        LibraryMenuViews::open (name, editor.presetBrowser);
    }
    else if (name == "clip")
        editor.showClipPage (true);
    else if (name == "arp")
        editor.toggleArpPanel();
    else if (name == "pattern")
    {
        // The call is a toggle, so it is made only while the arp panel is hidden; otherwise it
        // would hide the panel that is needed here.
        if (! editor.bottomPanel.arpShown)
            editor.toggleArpPanel();
        editor.showPatternPage (true);
    }
    else if (name.startsWith ("lane") && isView (name))   // the GLOBAL page's voice-control lane
        editor.globalPage.selectLane (name.getTrailingIntValue());
    else if (name == "oscmap" || name == "oscmap-vel")
    {
        // The mode is set before the map is toggled, so it is already in place when the window
        // opens.
        editor.oscMapWindow.velocityMode = name == "oscmap-vel";
        editor.toggleOscMap();
    }
    else if (name == "lab-light" || name == "lab-light-off")   // the Lab in LIGHT mode
    {
        editor.modPage.lab.setMode (1);
        auto& light = editor.modPage.lab.getLightView();
        if (name == "lab-light")   // wired, the light between M1 and M3
        {
            // The wiring and the light's position are both set before applyLight(), so that it
            // works from the final values.
            light.autoWire();
            light.lightPos = 0.2f;
            light.applyLight();
        }
    }
    else if (name == "lfowin")   // the MOD page's LFO window
    {
        // This window is opened at once and not through WhenShowing; only the move over the editor
        // is delayed.
        auto& section = editor.modPage.lfoSection;
        section.openWindow();
        moveOverEditor (editor, [&section] { return section.window.get(); });
    }
    else if (DnaViewFixtures::isView (name))
        DnaViewFixtures::open (name, editor.modPage.lab.getDnaView());
    else if (TavrinPanelFixtures::isView (name))
        TavrinPanelFixtures::open (name, editor.modPage.panel);
    else if (name == "preset-menu" || name == "main-menu" || name == "save-dialog")
        openPresetBarView (name, editor);
    else if (isView (name))
        openOscView (name, editor);
}
}
