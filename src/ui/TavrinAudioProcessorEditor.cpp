#include "ui/TavrinAudioProcessorEditor.h"

#include "factory/FactoryPresetUpkeep.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/GlobalPrefs.h"
#include "presets/PresetManager.h"
#include "ui/FrameClock.h"
#include "ui/Prompts.h"
#include "ui/ScreenFit.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/KeptComponentImage.h"
#include "ui/look/PanelOcclusion.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/Textures.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/widgets/ClosedWindowExpose.h"
#include "ui/widgets/SliderPrefs.h"

#include <cmath>
#include <optional>

namespace
{
    const char* const pageNames[] = { "OSC", "MIXER", "MOD", "FX", "SEQ", "GLOBAL" };
    const juce::uint32 tabColours[] = { TavrinAudioProcessorEditor::accentColour, UiColours::violet, UiColours::modOrange,
                                        UiColours::fxTabRed, UiColours::accent, UiColours::lavender };

    /** The first table index within 0.01 of s, tested from the largest entry down; 2 (100 %)
        when none matches. */
    int tableIndexFor (float s)
    {
        const auto& table = TavrinAudioProcessorEditor::scaleTable;
        for (int i = (int) table.size() - 1; i >= 0; --i)
            if (std::abs (table[(size_t) i] - s) < 0.01f)
                return i;
        return 2;
    }

    /** The processor, its preset library keeping the Factory folder written with the
        program's factory set from before any page reads the list. */
    TavrinAudioProcessor& withFactoryUpkeep (TavrinAudioProcessor& processor)
    {
        FactoryPresetUpkeep::of (PresetManager::of (processor));
        return processor;
    }

    /** The dark of theme 2's header texts, for the rim around the logo's light lettering. */
    constexpr juce::uint32 logoRimRetro = RetroColours::headerInkAt178;

    /** The logo's shape, as drawLogo places it in area, in colour and moved one pixel each
        way: drawn under the logo, a rim that sets its light lettering off a light header. */
    void drawLogoRim (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        const auto& logo = getLogoImage();
        if (! logo.isValid() || area.isEmpty())
            return;
        const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (logo.getBounds().toFloat(), area);
        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setColour (colour);
        for (const auto& offset : { juce::Point<float> (-1.0f, 0.0f), { 1.0f, 0.0f }, { 0.0f, -1.0f }, { 0.0f, 1.0f } })
            g.drawImageTransformed (logo, fit.translated (offset.x, offset.y), true);
    }

    /** Centres a component of the given height in a slot (and of the given width, when set). */
    void placeIn (juce::Component& c, juce::Rectangle<int> slot, int height, int width = -1, int xOffset = 0)
    {
        const auto w = width < 0 ? slot.getWidth() : width;
        const auto x = width < 0 ? slot.getX() + xOffset : slot.getX() + xOffset;
        c.setBounds (x, slot.getY() + (slot.getHeight() - height) / 2, w, height);
    }

    /** 255 - (255 - c) * k, truncated, per colour channel; alpha kept. */
    juce::Colour lightenTowardsWhite (juce::Colour c, float k)
    {
        auto channel = [k] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * k); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    juce::Colour scaleChannels (juce::Colour c, float k)
    {
        auto channel = [k] (juce::uint8 v) { return (juce::uint8) ((float) v * k); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    void repaintTree (juce::Component& c)
    {
        c.repaint();
        for (auto* child : c.getChildren())
            repaintTree (*child);
    }

    void applySliderPrefsToTree (juce::Component& c)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            applySliderPrefs (*slider);
        for (auto* child : c.getChildren())
            applySliderPrefsToTree (*child);
    }
}

//==============================================================================
TavrinAudioProcessorEditor::ResizeGrip::ResizeGrip (TavrinAudioProcessorEditor& owner) : editor (&owner)
{
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    setTooltip ("Drag to resize Tavrin (double-click: 100 %)");
}

TavrinAudioProcessorEditor::ResizeGrip::~ResizeGrip() = default;

void TavrinAudioProcessorEditor::ResizeGrip::mouseDown (const juce::MouseEvent& e)
{
    startScale = editor->currentScale;
    startPosition = e.getScreenPosition();
    // The window's picture for the change a drag or a double-click makes, taken before the
    // mouse moves: the change then shows it without painting it whole.
    editor->changePreview.prepareForChange();
}

float TavrinAudioProcessorEditor::ResizeGrip::scaleForDrag (juce::Point<int> p) const noexcept
{
    const auto dx = (float) (p.x - startPosition.x) / (float) canvasWidth;
    const auto dy = (float) (p.y - startPosition.y) / (float) canvasHeight;
    return juce::jlimit (0.5f, 2.0f, startScale + juce::jmax (dx, dy));
}

void TavrinAudioProcessorEditor::ResizeGrip::mouseDrag (const juce::MouseEvent& e)
{
    const auto scale = juce::jmin (scaleForDrag (e.getScreenPosition()), editor->largestFittingScale());
    if (std::abs (scale - editor->currentScale) > 0.002f)
        editor->setInterfaceScale (scale);
}

void TavrinAudioProcessorEditor::ResizeGrip::mouseDoubleClick (const juce::MouseEvent&)
{
    editor->setInterfaceScale (1.0f);
}

void TavrinAudioProcessorEditor::ResizeGrip::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void TavrinAudioProcessorEditor::ResizeGrip::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void TavrinAudioProcessorEditor::ResizeGrip::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto hot = isMouseOverOrDragging();
    for (int i = 0; i < 3; ++i)
    {
        const auto d = 3.5f + 4.0f * (float) i;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        g.drawLine (w - d, h - 1.0f, w - 1.0f, h - d, 1.6f);
        g.setColour (juce::Colours::white.withAlpha (hot ? 0.75f : 0.4f));
        g.drawLine (w - d - 1.0f, h - 1.5f, w - 1.5f, h - d - 1.0f, 1.0f);
    }
}

//==============================================================================
TavrinAudioProcessorEditor::TavrinAudioProcessorEditor (TavrinAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (withFactoryUpkeep (p)),
      oscPage (p),
      bottomPanel (p),
      mixerPage (p),
      modPage (p),
      fxPage (p),
      seqPage (p),
      globalPage (p),
      keyboard (p, p.getKeyboardState()),
      clipKeys (p, false),
      arpKeys (p, true),
      clipPage (p, false),
      patternPage (p, true),
      wheelsPanel (p),
      keyboardBar (p),
      oscMapWindow (p),
      voicingPanel (p),
      presetBar (p),
      mainKnob (p, ParamIds::mainVol.getParamID(), "MAIN", juce::Colour (accentColour)),
      outputMeter (p),
      vuMeter (p),
      presetBrowser (p)
{
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (root);
    root.paintCallback = [this] (juce::Graphics& g) { paintHeader (*this, g); };

    for (int i = 0; i < 6; ++i)
    {
        auto& tab = pageTabs[(size_t) i];
        tab.setButtonText (pageNames[i]);
        tab.setClickingTogglesState (true);
        tab.setRadioGroupId (1002);
        tab.setColour (juce::TextButton::buttonOnColourId, juce::Colour (tabColours[i]));
        tab.onClick = [this, i]
        {
            // The radio group sends a click message to the tab it switches off as well, before
            // the chosen one is lit: only a tab left on was chosen, browser open or not.
            if (pageTabs[(size_t) i].getToggleState())
            {
                browserOpen = false;
                showPage (i);
            }
        };
        root.addAndMakeVisible (tab);
    }

    for (int i = 0; i < (int) scaleTable.size(); ++i)
        sizeBox.addItem (juce::String (juce::roundToInt (scaleTable[(size_t) i] * 100.0f)) + "%", i + 1);
    sizeBox.setTooltip ("Interface size");
    sizeBox.onPopupShown = [this] { prepareChangeSoon(); };
    sizeBox.largestScale = [this] { return largestFittingScale(); };
    sizeBox.onChange = [this]
    {
        const auto index = juce::jlimit (0, 5, sizeBox.getSelectedId() - 1);
        setInterfaceScale (scaleTable[(size_t) index]);
    };
    root.addAndMakeVisible (sizeBox);

    themesButton.setTooltip ("Interface theme");
    themesButton.onClick = [this] { showThemeMenu(); };
    root.addAndMakeVisible (themesButton);

    for (auto* b : { &simpleButton, &advButton })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (1001);
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
        root.addAndMakeVisible (b);
    }
    simpleButton.setTooltip ("Simple mode: only the essential oscillator controls");
    advButton.setTooltip ("Advanced mode: every oscillator control");
    simpleButton.onClick = [this] { if (simpleButton.getToggleState()) setAdvancedMode (false); };
    advButton.onClick = [this] { if (advButton.getToggleState()) setAdvancedMode (true); };

    mixerPage.onOpenRack = [this] (int rack)
    {
        fxPage.selectRack (rack);
        showPage (3);
    };
    for (auto* c : std::initializer_list<juce::Component*> { &oscPage, &bottomPanel, &mixerPage, &modPage,
                                                              &fxPage, &seqPage, &globalPage })
        root.addChildComponent (c);

    keyboard.setAvailableRange (21, 108);
    keyboard.setScrollButtonsVisible (false);
    keyboard.setLowestVisibleKey (21);
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId,
                        juce::Colour (accentColour).withAlpha ((juce::uint8) 0x99));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId,
                        juce::Colour (accentColour).withAlpha ((juce::uint8) 0x40));
    root.addAndMakeVisible (keyboard);

    root.addAndMakeVisible (clipKeys);
    root.addAndMakeVisible (arpKeys);
    clipKeys.onNameClick = [this] { toggleClipPage(); };
    arpKeys.onNameClick = [this] { toggleArpPanel(); };

    root.addChildComponent (clipPage);
    root.addChildComponent (patternPage);
    root.addChildComponent (waveImportOverlay);
    for (auto* panel : oscPage.panels())
        panel->importOverlay = &waveImportOverlay;

    auto& arp = bottomPanel.arpPanel;
    arp.onEditPattern = [this] (bool show) { showPatternPage (show); };
    arp.isPatternEditorShown = [this] { return patternPageShown; };
    arp.onGateHeld = [this] (bool held) { patternPage.setGatePreview (held); };
    patternPage.onClose = [this] { showPatternPage (false); };

    root.addAndMakeVisible (wheelsPanel);
    root.addAndMakeVisible (keyboardBar);
    root.addChildComponent (oscMapWindow);
    keyboardBar.onOscMap = [this] { toggleOscMap(); };
    root.addAndMakeVisible (voicingPanel);
    root.addAndMakeVisible (presetBar);
    presetBar.onToggleBrowser = [this] { toggleBrowser(); };
    presetBar.isBrowserOpen = [this] { return browserOpen; };
    presetBar.getVisiblePresets = [this] { return visiblePresets(); };

    undoButton.onClick = [this] { PresetManager::of (processor).undo(); };
    redoButton.onClick = [this] { PresetManager::of (processor).redo(); };
    root.addAndMakeVisible (undoButton);
    root.addAndMakeVisible (redoButton);

    mainKnob.makeCompact();
    mainKnob.headerStyle = true;
    mainKnob.lookAndFeelChanged();
    root.addAndMakeVisible (mainKnob);
    root.addAndMakeVisible (outputMeter);
    root.addChildComponent (vuMeter);
    root.addChildComponent (presetBrowser);
    BrowserGearMenu::attach (presetBrowser);

    // The pages and panels keep what they last painted: a repaint of the window over them
    // copies it, while what changes (a display, a knob) still paints straight through. Theme
    // and scale changes repaint every component, which refreshes them, except that a change
    // back to a theme shown before copies what is still valid of its pictures. The clip and
    // pattern pages are left out: their piano roll, most of the page, repaints every frame.
    for (auto* c : std::initializer_list<juce::Component*> { &oscPage, &bottomPanel, &mixerPage, &modPage, &fxPage, &seqPage,
                                                              &globalPage, &keyboard, &clipKeys, &arpKeys, &wheelsPanel,
                                                              &keyboardBar, &voicingPanel, &presetBar, &presetBrowser })
        KeptComponentImage::keep (*c);
    // A scale or theme change painted band by band drew the pages straight through: they keep
    // their pictures a little after the last band.
    changePreview.onFinished = [this] { KeptComponentImage::keepShowingSoon (root); };

    root.addMouseListener (this, true);
    valueEntryTarget = &root;
    root.addMouseListener (&valueEntryListener, true);

    focusGuard = std::make_unique<KeyboardFocusGuard> (*this, true);

    {
        const auto advanced = processor.patchState().getProperty ("uiMode", "advanced").toString() != "simple";
        (advanced ? advButton : simpleButton).setToggleState (true, juce::dontSendNotification);
        for (auto* panel : oscPage.panels())
        {
            panel->advanced = advanced;
            panel->updateVisibility();
        }
    }

    seenPrefsVersion = GlobalPrefs::version();
    seenPatchVersion = processor.patchState().changeVersion();

    root.setBounds (0, 0, canvasWidth, canvasHeight);
    layout();

    {
        auto s = (float) (double) processor.patchState().getProperty ("uiScale", 1.0);
        const auto index = tableIndexFor (s);
        sizeBox.setSelectedId (index + 1, juce::dontSendNotification);
        if (! (s >= 0.5f && s <= 2.0f))
            s = scaleTable[(size_t) index];
        setInterfaceScale (s);
    }

    root.addAndMakeVisible (resizeGrip);

    showPage ((int) processor.patchState().getProperty ("uiPage", 0));
    applyPrefs();

    // The animations follow the refresh of the display this window is on.
    FrameClock::addDisplaySource (*this);
    alwaysTick = true;
    startFrames();
}

TavrinAudioProcessorEditor::~TavrinAudioProcessorEditor()
{
    stopFrames();
    FrameClock::removeDisplaySource (*this);

    // Clearing the look-and-feel announces the change to the tree, so no component refers
    // to lookAndFeel while the members are destroyed.
    setLookAndFeel (nullptr);

    // Members go in reverse order; the focus guard first. The value-entry listener is
    // removed from the root while both still exist.
    focusGuard.reset();
    root.removeMouseListener (this);
    ValueEntryListener::detach (valueEntryTarget, valueEntryListener);
}

//==============================================================================
std::array<juce::Component*, 6> TavrinAudioProcessorEditor::pages() noexcept
{
    return { &oscPage, &mixerPage, &modPage, &fxPage, &seqPage, &globalPage };
}

void TavrinAudioProcessorEditor::paintOverChildren (juce::Graphics&)
{
    FrameClock::notePainted();
}

void TavrinAudioProcessorEditor::resized()
{
    root.setBounds (0, 0, canvasWidth, canvasHeight);
}

void TavrinAudioProcessorEditor::layout()
{
    const bool hardware2 = currentTheme == Theme::studioHardware2;

    // Header row.
    auto row = juce::Rectangle<int> (10, 8, 1580, 42);
    row.removeFromLeft (140);
    placeIn (sizeBox, row.removeFromLeft (70), 26);
    row.removeFromLeft (6);
    placeIn (themesButton, row.removeFromLeft (70), 26);
    row.removeFromLeft (12);
    for (auto& tab : pageTabs)
        placeIn (tab, row.removeFromLeft (74), 30, 70, 2);
    row.removeFromLeft (12);

    placeIn (outputMeter, row.removeFromRight (14), 40);
    row.removeFromRight (4);
    placeIn (mainKnob, row.removeFromRight (48), 46);
    row.removeFromRight (8);
    vuMeter.setVisible (hardware2);
    if (hardware2)
    {
        placeIn (vuMeter, row.removeFromRight (78), 46);
        row.removeFromRight (8);
    }
    const auto modeSlot = row.removeFromRight (116);
    placeIn (simpleButton, modeSlot, 26, 60, 2);
    placeIn (advButton, modeSlot, 26, 48, 66);
    row.removeFromRight (40);
    placeIn (redoButton, row.removeFromRight (28), 26);
    row.removeFromRight (3);
    placeIn (undoButton, row.removeFromRight (28), 26);
    row.removeFromRight (10);
    row.removeFromRight (10);
    placeIn (presetBar, row, 42);

    // Bottom row.
    auto bottom = juce::Rectangle<int> (10, canvasHeight - 8 - 76, 1580, 76);
    wheelsPanel.setBounds (bottom.removeFromLeft (118));
    bottom.removeFromLeft (6);
    clipKeys.setBounds (bottom.removeFromLeft (124));
    bottom.removeFromLeft (4);
    arpKeys.setBounds (bottom.removeFromLeft (124));
    bottom.removeFromLeft (6);
    voicingPanel.setBounds (bottom.removeFromRight (330));
    bottom.removeFromRight (6);
    keyboardBar.setBounds (bottom.removeFromTop (20));
    keyboard.setBounds (bottom);

    const auto keyWidth = (float) keyboard.getWidth() / 52.0f;
    if (std::abs (keyboard.getKeyWidth() - keyWidth) > 1.0e-4f)
        keyboard.setKeyWidth (keyWidth);
    keyboard.setLowestVisibleKey (21);

    // Content area.
    auto content = juce::Rectangle<int> (10, headerHeight + 8, 1580, canvasHeight - 8 - 76 - 8 - (headerHeight + 8));
    const auto full = content;
    bottomPanel.setBounds (content.removeFromBottom (248));
    content.removeFromBottom (8);
    for (auto* c : std::initializer_list<juce::Component*> { &oscPage, &patternPage, &mixerPage, &fxPage })
        c->setBounds (content);
    for (auto* c : std::initializer_list<juce::Component*> { &modPage, &seqPage, &globalPage, &presetBrowser, &clipPage })
        c->setBounds (full);

    waveImportOverlay.setBounds (0, 0, canvasWidth, canvasHeight);
    const auto mapWidth = juce::jmin (canvasWidth - 40, 1180);
    oscMapWindow.setBounds ((canvasWidth - mapWidth) / 2, 128, mapWidth, 380);
    resizeGrip.setBounds (canvasWidth - 15, canvasHeight - 15, 14, 14);
}

//==============================================================================
void TavrinAudioProcessorEditor::showPage (int page)
{
    currentPage = juce::jlimit (0, 5, page);
    pageTabs[(size_t) currentPage].setToggleState (true, juce::dontSendNotification);

    if (clipPageShown)
    {
        clipPageShown = false;
        clipPage.setVisible (false);
    }
    if (patternPageShown)
    {
        patternPageShown = false;
        patternPage.setVisible (false);
    }

    const auto all = pages();
    for (int i = 0; i < 6; ++i)
        all[(size_t) i]->setVisible (! browserOpen && i == currentPage);

    if (currentPage == 5)
        globalPage.refresh();

    bottomPanel.setVisible (! browserOpen && (currentPage == 0 || currentPage == 1 || currentPage == 3));
    presetBrowser.setVisible (browserOpen);

    presetBar.repaint();
    layout();

    simpleButton.setVisible (currentPage == 0);
    advButton.setVisible (currentPage == 0);

    processor.patchState().setProperty ("uiPage", currentPage);

    updateLaunchStrips();
    root.repaint();
}

void TavrinAudioProcessorEditor::setAdvancedMode (bool advanced)
{
    processor.patchState().setProperty ("uiMode", advanced ? "advanced" : "simple");
    (advanced ? advButton : simpleButton).setToggleState (true, juce::dontSendNotification);
    for (auto* panel : oscPage.panels())
    {
        panel->advanced = advanced;
        panel->updateVisibility();
    }
}

void TavrinAudioProcessorEditor::showClipPage (bool show)
{
    if (show)
    {
        if (browserOpen)
        {
            browserOpen = false;
            showPage (currentPage);
        }
        if (patternPageShown)
        {
            patternPageShown = false;
            patternPage.setVisible (false);
        }
        for (auto* page : pages())
            page->setVisible (false);
        bottomPanel.setVisible (false);
        for (auto& tab : pageTabs)
            tab.setToggleState (false, juce::dontSendNotification);

        clipPageShown = true;
        clipPage.setVisible (true);
        clipPage.toFront (false);
    }
    else
    {
        clipPageShown = false;
        clipPage.setVisible (false);
        showPage (currentPage);
    }
    updateLaunchStrips();
}

void TavrinAudioProcessorEditor::showPatternPage (bool show)
{
    const auto wanted = show && ! clipPageShown && ! browserOpen && bottomPanel.isVisible() && bottomPanel.arpShown;
    if (wanted == patternPageShown)
        return;

    patternPageShown = wanted;
    if (wanted)
    {
        oscPage.setVisible (false);
        mixerPage.setVisible (false);
        fxPage.setVisible (false);
        patternPage.setVisible (true);
        patternPage.toFront (false);
    }
    else
    {
        patternPage.setVisible (false);
        showPage (currentPage);
    }
}

void TavrinAudioProcessorEditor::toggleArpPanel()
{
    const auto hide = ! clipPageShown && bottomPanel.isVisible() && ! browserOpen && bottomPanel.arpShown;
    if (! hide)
    {
        if (browserOpen)
        {
            browserOpen = false;
            showPage (currentPage);
        }
        if (! bottomPanel.isVisible())
            showPage (0);
    }

    bottomPanel.setArpShown (! hide);

    if (hide && patternPageShown)
        showPatternPage (false);

    updateLaunchStrips();
}

void TavrinAudioProcessorEditor::toggleClipPage()
{
    showClipPage (! (clipPageShown && ! browserOpen));
}

void TavrinAudioProcessorEditor::toggleBrowser()
{
    browserOpen = ! browserOpen;
    showPage (currentPage);
}

void TavrinAudioProcessorEditor::toggleOscMap()
{
    if (oscMapWindow.isVisible())
        oscMapWindow.close();
    else
        oscMapWindow.open();
}

void TavrinAudioProcessorEditor::updateLaunchStrips()
{
    arpKeys.panelOpen = ! clipPageShown && ! browserOpen && bottomPanel.isVisible() && bottomPanel.arpShown;
    arpKeys.repaint();
    clipKeys.panelOpen = clipPageShown;
    clipKeys.repaint();
}

//==============================================================================
void TavrinAudioProcessorEditor::setInterfaceScale (float s)
{
    s = juce::jmin (s, largestFittingScale());
    auto before = s != currentScale ? changePreview.pictureBeforeChange() : juce::Image();
    currentScale = s;
    sizeBox.setText (juce::String (juce::roundToInt (s * 100.0f)) + "%", juce::dontSendNotification);
    processor.patchState().setProperty ("uiScale", (double) s);
    root.setTransform (juce::AffineTransform::scale (s));
    setBounds (getX(), getY(), juce::roundToInt ((float) canvasWidth * s), juce::roundToInt ((float) canvasHeight * s));
    keepWindowOnScreen();
    changePreview.show (std::move (before));
}

namespace
{
    /** The usable area of the display that holds most of screenBounds, or an empty one. */
    juce::Rectangle<int> usableAreaFor (juce::Rectangle<int> screenBounds)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBounds);
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    /** The window manager's frame around a peer's window, where it says. */
    juce::BorderSize<int> nativeFrameOf (const juce::ComponentPeer& peer)
    {
        if (const auto frame = peer.getFrameSizeIfPresent())
            return *frame;
        return {};
    }
}

float TavrinAudioProcessorEditor::largestFittingScale() const
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return ScreenFit::maxScale;

    // The frame is what the top-level window adds around the editor (a title bar, the
    // Standalone's notice) plus the window manager's own frame.
    const auto windowBounds = getTopLevelComponent()->getScreenBounds();
    const auto own = getScreenBounds();
    const auto frame = juce::BorderSize<int> (juce::jmax (0, own.getY() - windowBounds.getY()), juce::jmax (0, own.getX() - windowBounds.getX()),
                                              juce::jmax (0, windowBounds.getBottom() - own.getBottom()),
                                              juce::jmax (0, windowBounds.getRight() - own.getRight()))
                           .addedTo (nativeFrameOf (*peer));
    return ScreenFit::largestScale (usableAreaFor (windowBounds), frame, canvasWidth, canvasHeight);
}

void TavrinAudioProcessorEditor::keepWindowOnScreen()
{
    // Only a window of this process's own is moved: a host places the windows it owns.
    auto* window = dynamic_cast<juce::TopLevelWindow*> (getTopLevelComponent());
    if (window == nullptr || ! window->isOnDesktop())
        return;

    const auto frame = window->getPeer() != nullptr ? nativeFrameOf (*window->getPeer()) : juce::BorderSize<int>();
    const auto outer = frame.addedTo (window->getScreenBounds());
    const auto moved = ScreenFit::movedInside (outer, usableAreaFor (outer));
    if (moved != outer)
        window->setTopLeftPosition (window->getPosition() + (moved.getPosition() - outer.getPosition()));
}

void TavrinAudioProcessorEditor::parentHierarchyChanged()
{
    // A window of our own process holding the editor (the Standalone's) would disable its
    // close button while the focus guard keeps it inactive, as it always does.
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    if (window == nullptr)
        windowButtons.reset();
    else if (windowButtons == nullptr || windowButtons->getWindow() != window)
        windowButtons = std::make_unique<TitleBarButtonKeeper> (*window);

    if (getPeer() != nullptr && ! ScreenFit::fits (currentScale, largestFittingScale()))
        setInterfaceScale (currentScale);
}

void TavrinAudioProcessorEditor::SizeBox::offerScalesUpTo (float limit)
{
    for (size_t i = 0; i < scaleTable.size(); ++i)
        setItemEnabled ((int) i + 1, i == 0 || ScreenFit::fits (scaleTable[i], limit));
}

//==============================================================================
void TavrinAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    // While the window keeps the keys, a press on a control that takes no focus of its own (a
    // knob, a tab: the focus guard's first rule, run before the window kept them, left none
    // that does) gives the keys to the window, not to no one. A field or view that took the
    // focus on the press keeps it.
    if (windowsKeepKeyboard() && isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void TavrinAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    PresetManager::of (processor).pushHistory();
}

void TavrinAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent&) {}

std::vector<int> TavrinAudioProcessorEditor::visiblePresets()
{
    if (! presetBrowser.visibleRows.empty())
        return presetBrowser.visibleRows;

    auto& manager = PresetManager::of (processor);
    if (! manager.isScanned())
        manager.rescan();
    std::vector<int> all ((size_t) manager.getPresets().size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = (int) i;
    return all;
}

bool TavrinAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Escape closes what floats over the pages, wherever the window keeps the keys.
    if (key == juce::KeyPress (juce::KeyPress::escapeKey) && windowsKeepKeyboard())
    {
        if (oscMapWindow.isVisible())
        {
            oscMapWindow.close();
            return true;
        }
        if (browserOpen)
        {
            toggleBrowser();
            return true;
        }
        return false;
    }

    if (! GlobalPrefs::get().prefShortcuts)
        return false;

    const auto mods = key.getModifiers();
    auto code = key.getKeyCode();
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';

    if (mods.isCommandDown())
    {
        if (code == 'Z')
        {
            if (mods.isShiftDown())
                PresetManager::of (processor).redo();
            else
                PresetManager::of (processor).undo();
            return true;
        }
        if (code == 'Y')
        {
            PresetManager::of (processor).redo();
            return true;
        }
        if (code == 'B')
        {
            toggleBrowser();
            return true;
        }
        if (code >= '1' && code <= '6')
        {
            browserOpen = false;
            showPage (code - '1');
            return true;
        }
        return false;
    }

    if (mods.isShiftDown() || mods.isAltDown())
        return false;

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        PresetManager::of (processor).stepPreset (code == juce::KeyPress::leftKey ? -1 : 1, visiblePresets());
        return true;
    }
    return false;
}

bool TavrinAudioProcessorEditor::keyStateChanged (bool isKeyDown)
{
    // With shortcuts on the computer keys play the on-screen keyboard wherever the focus is in
    // the window (or in a floating window, which sends its keys here), not only once a key was
    // clicked. A focused keyboard saw the change first: asking it again changes nothing.
    if (! GlobalPrefs::get().prefShortcuts)
        return false;
    return keyboard.keyStateChanged (isKeyDown);
}

void TavrinAudioProcessorEditor::applyPrefs()
{
    const auto& prefs = GlobalPrefs::get();

    tooltips.setEnabled (prefs.prefHelpTips);

    // With shortcuts on the window keeps the keyboard; so does the Standalone's, whatever the
    // switch says, as the app is its own host: a click there hands the keys to no one else.
    const auto keepKeys = windowsKeepKeyboard();
    if (keepKeys)
        getProperties().set ("keepFocus", true);
    else
        getProperties().remove ("keepFocus");

    setWantsKeyboardFocus (keepKeys);
    // The focus guard's rule ran over the whole window before the mark above existed (and
    // again while the window gave the keys away): the two views whose own keys the window
    // offers take the focus again, the keyboard on a click for its computer keys, the browser
    // for its arrows. Otherwise the rule keeps them from it.
    for (auto* keyTaker : std::initializer_list<juce::Component*> { &keyboard, &presetBrowser })
    {
        keyTaker->setWantsKeyboardFocus (keepKeys);
        keyTaker->setMouseClickGrabsKeyboardFocus (keepKeys);
    }

    if (! keepKeys)
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            if (focused == this || isParentOf (focused))
                bringHostWindowToFront();

    applySliderPrefsToTree (root);
}

void TavrinAudioProcessorEditor::timerCallback()
{
    const auto prefs = GlobalPrefs::version();
    if (prefs != seenPrefsVersion)
    {
        seenPrefsVersion = prefs;
        applyPrefs();
    }

    const auto patch = processor.patchState().changeVersion();
    if (patch != seenPatchVersion)
    {
        seenPatchVersion = patch;
        modPage.lfoSection.editor.reload();
    }

    ModulationView::pollPatch (processor);
    ClosedWindowExpose::checkFrame();
}

//==============================================================================
juce::PopupMenu TavrinAudioProcessorEditor::makeThemeMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("THEME");
    for (int t = 0; t < numThemes; ++t)
        menu.addItem (t + 1, themeName (t), true, currentTheme == t);
    menu.addSeparator();

    juce::PopupMenu fps;
    const auto choices = frameRateChoices();
    for (size_t j = 0; j < choices.size(); ++j)
    {
        const auto c = choices[j];
        fps.addItem (100 + (int) j, c == 0 ? juce::String ("Monitor refresh (smoothest)") : juce::String (c) + " FPS",
                     true, c == animationFps);
    }
    menu.addSubMenu ("Animation FPS", fps);
    return menu;
}

void TavrinAudioProcessorEditor::showThemeMenu()
{
    juce::Component::SafePointer<TavrinAudioProcessorEditor> safe (this);
    Prompts::showMenu (makeThemeMenu(), juce::PopupMenu::Options().withTargetComponent (&themesButton),
                       [safe] (int result) { handleThemeMenuResult (safe, result); });
    prepareChangeSoon();
}

void TavrinAudioProcessorEditor::prepareChangeSoon()
{
    // A change shows the window's old picture, painted whole into a window-sized image: taken
    // while the menu is read, the change only paints again what repainted since, and touches
    // no fresh memory page by page.
    juce::Component::SafePointer<TavrinAudioProcessorEditor> safe (this);
    juce::Timer::callAfterDelay (menuPrepareDelayMs, [safe] {
        if (safe != nullptr)
            safe->changePreview.prepareForChange();
    });
}

void TavrinAudioProcessorEditor::handleThemeMenuResult (juce::Component::SafePointer<TavrinAudioProcessorEditor> editor,
                                                        int result)
{
    if (editor == nullptr)
        return;

    if (result >= 100 && result <= 105)
    {
        const auto choices = frameRateChoices();
        setAnimationFps (choices[(size_t) (result - 100)]);
    }
    else if (result >= 1 && result <= 4)
    {
        editor->setTheme (result - 1);
        saveThemeSetting (result - 1);
    }
}

void TavrinAudioProcessorEditor::setTheme (int theme)
{
    const auto previous = currentTheme;
    // Into a theme none of whose pictures are kept, every page, panel and themed layer is
    // drawn anew: several frames' work in the textured themes. The window then shows its old
    // picture for a frame and the new theme a band per frame, from the top.
    auto before = theme != previous && ! KeptComponentImage::showingHoldPicturesIn (root, theme) ? changePreview.pictureBeforeChange() : juce::Image();
    selectThemePalette (theme);
    // The pages' pictures of the theme left stay valid for it: a change back copies them.
    std::optional<KeptComponentImage::ThemeChange> change;
    if (currentTheme != previous)
        change.emplace();
    // The whole window first: a window merges every component's repaint that follows into
    // it at once, where a list of a thousand small areas would be merged area by area.
    repaint();
    lookAndFeel.applyTheme();
    restyler.restyle (*this);
    layout();
    repaintTree (root);
    changePreview.show (std::move (before));
}

//==============================================================================
juce::Colour TavrinAudioProcessorEditor::backgroundGradientTop (juce::Colour background)
{
    return lightenTowardsWhite (background, 0.86956525f);
}

void TavrinAudioProcessorEditor::paintHeader (TavrinAudioProcessorEditor& editor, juce::Graphics& g)
{
    const auto P = currentPalette;
    const juce::Rectangle<int> all (0, 0, canvasWidth, canvasHeight);
    const juce::Rectangle<int> band (0, 0, canvasWidth, headerHeight);

    switch (currentTheme)
    {
        case Theme::retroRed:
            drawRetroHeader (g, all);
            break;
        case Theme::studioHardware2:
        {
            // Most of the window is panels whose opaque middles cover the background again.
            const juce::Graphics::ScopedSaveState save (g);
            PanelOcclusion::excludeCoveredAreas (g, editor.root);
            drawHardwareHeader (g, all);
            break;
        }
        case Theme::studioHardware:
        {
            // Two full-window texture fills cost many milliseconds at fractional scales: the
            // finished background is drawn once per scale and palette and then copied.
            const auto key = LayerCache::makeKey ({ 71.0, (double) P.background.getARGB(), (double) P.header.getARGB() });
            // Most of the window is panels whose opaque middles cover the background again.
            const juce::Graphics::ScopedSaveState save (g);
            PanelOcclusion::excludeCoveredAreas (g, editor.root);
            LayerCache::draw (g, all.toFloat(), key, [&] (juce::Graphics& lg)
            {
                lg.setGradientFill (juce::ColourGradient::vertical (backgroundGradientTop (P.background), (float) headerHeight,
                                                                    P.background, (float) canvasHeight));
                lg.fillRect (all);
                lg.setTiledImageFill (getFineNoiseTexture(), 0, 0, 1.0f);
                lg.fillRect (all);
                lg.setGradientFill (juce::ColourGradient::vertical (lightenTowardsWhite (P.header, 0.7407407f), 0.0f,
                                                                    scaleChannels (P.header, 0.8333333f), (float) headerHeight));
                lg.fillRect (band);
                lg.setTiledImageFill (getBrushedTexture(), 0, 0, 1.0f);
                lg.fillRect (band);
                lg.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x24));
                lg.fillRect (0, 0, canvasWidth, 1);
                lg.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha ((juce::uint8) 0x99), (float) headerHeight,
                                                                    juce::Colours::transparentBlack, (float) headerHeight + 8.0f));
                lg.fillRect (0, headerHeight, canvasWidth, 8);
                for (auto pt : { juce::Point<float> (8, 10), { 8, 48 }, { 1592, 10 }, { 1592, 48 } })
                    drawSlotScrew (lg, pt, 3.0f, 0.7f + 0.01f * pt.x + 0.1f * pt.y);
            }, true);
            break;
        }
        default:
            g.fillAll (P.background);
            g.setColour (P.header);
            g.fillRect (band);
            break;
    }

    // The logo is scaled with high-quality resampling, and theme 2 draws it four more times
    // as the mask of its rim: the finished picture is kept per scale and copied. The rimmed
    // one is kept with the header under it, so that the copy gives the very pixels painting
    // it over the header gives.
    const juce::Rectangle<float> logoArea { 6.0f, 4.0f, 146.0f, 50.0f };
    const auto rimmed = currentTheme == Theme::retroRed;
    LayerCache::draw (g, logoArea.expanded (3.0f), LayerCache::makeKey ({ 72.0, rimmed ? 1.0 : 0.0, (double) logoRimRetro }),
                      [&] (juce::Graphics& lg)
                      {
                          if (rimmed)
                          {
                              drawRetroHeader (lg, all);
                              drawLogoRim (lg, logoArea, juce::Colour (logoRimRetro));
                          }
                          drawLogo (lg, logoArea);
                      },
                      rimmed);

    const auto& simple = editor.simpleButton;
    if (simple.isVisible())
    {
        g.setColour (currentTheme == Theme::retroRed ? juce::Colour (RetroColours::headerInk).withAlpha ((juce::uint8) 0x99)
                                       : juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.setFont (juce::FontOptions ({}, "Bold", 10.5f));
        g.drawText ("VIEW", juce::Rectangle<int> (simple.getX() - 44, simple.getY(), 40, simple.getHeight()),
                    juce::Justification::centredRight, true);
    }
}
