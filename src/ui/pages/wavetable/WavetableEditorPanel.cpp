#include "ui/pages/wavetable/WavetableEditorPanel.h"

#include "content/wtedit/WTEditFactory.h"
#include "content/wtedit/WTEditFrames.h"
#include "content/wtedit/WTEditTable.h"
#include "engine/tables/WavetableNames.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "ui/Prompts.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/UiColours.h"
#include "ui/pages/wavetable/BrushShapes.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/wavetable/WavetableEditorLayout.h"
#include "ui/pages/wavetable/WavetableMenus.h"
#include "ui/widgets/FocusGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int finishedEditDelayMs = 150;
constexpr int liveEditDelayMs = 80;
constexpr int factoryLoadDelayMs = 50;

constexpr int brushGroup = 7171;
constexpr int oscillatorGroup = 7272;

juce::String zoomText (double value)
{
    return juce::String (1 << juce::jlimit (0, 4, juce::roundToInt (value))) + "x";
}

std::vector<float> silentFrame()
{
    return std::vector<float> ((size_t) WTEdit::frameSize, 0.0f);
}
}

WavetableEditorPanel::WavetableEditorPanel (TavrinAudioProcessor& p, int oscillatorIndex, juce::Colour accent)
    : processor (p),
      oscIndex (juce::jlimit (0, 2, oscillatorIndex)),
      accentColour (accent),
      harmonicView (*this),
      waveDrawView (*this),
      frameStrip (*this),
      zoom ("ZOOM", accent, 0.0, 4.0, 1.0, 2.0, zoomText),
      gridColumns ("|||", accent, 1.0, 64.0, 1.0, 8.0, {}),
      gridRows ("=", accent, 1.0, 64.0, 1.0, 8.0, {})
{
    addAndMakeVisible (harmonicView);
    addAndMakeVisible (waveDrawView);
    addAndMakeVisible (frameStrip);

    buildControls();

    harmonicView.setZoom (4);
    setWantsKeyboardFocus (true);
    loadOscillatorTable();
}

WavetableEditorPanel::~WavetableEditorPanel()
{
    // The host may close the editor with an edit still waiting for its timer; the processor
    // outlives the editor, so the edit is applied now instead of being dropped.
    stopTimer();
    onApplied = nullptr; // the editor is closing: the other windows need not follow
    applyToOscillator();
}

//==============================================================================
void WavetableEditorPanel::buildControls()
{
    zoom.setTooltip ("Harmonic zoom (drag up / down): 1x shows all 256 harmonics, 16x shows 16");
    zoom.onValueChange = [this] { harmonicView.setZoom (1 << juce::jlimit (0, 4, juce::roundToInt (zoom.getValue()))); };

    gridColumns.gripStyle = 2;
    gridColumns.setTooltip ("Grid columns: brush cells, edge fades, filters (drag up / down)");
    gridColumns.onValueChange = [this] { waveDrawView.repaint(); };

    gridRows.gripStyle = 1;
    gridRows.setTooltip ("Grid rows: brush heights snap to them (drag up / down)");
    gridRows.onValueChange = [this] { waveDrawView.repaint(); };

    updateFft.setClickingTogglesState (true);
    updateFft.setColour (juce::TextButton::buttonOnColourId, juce::Colour (UiColours::fftButtonOn));
    updateFft.setColour (juce::TextButton::textColourOnId, accentColour);
    updateFft.setTooltip ("Real-time FFT: while pressed, drawing the wave updates the harmonics (frequency + phase) and the sound live");
    updateFft.onClick = [this] { harmonicView.refresh(); };

    tableButton.setTooltip ("Load a factory table into the editor");
    // A long table name, " (edited)" added, is narrowed on one line rather than halved.
    tableButton.getProperties().set (TavrinLookAndFeel::oneLineTextProperty, true);
    tableButton.onClick = [this] { showTableMenu(); };
    previousTable.onClick = [this] { stepFactoryTable (-1); };
    nextTable.onClick = [this] { stepFactoryTable (+1); };

    importButton.setTooltip ("Import a WAV as a wavetable");
    importButton.onClick = [this] { importWav(); };
    exportButton.setTooltip ("Export this table as a WAV (2048 samples per frame)");
    exportButton.onClick = [this] { exportWav(); };

    singleButton.setTooltip ("Processes for the current frame");
    singleButton.onClick = [this] { showSingleMenu(); };
    allButton.setTooltip ("Processes for every frame of the table");
    allButton.onClick = [this] { showAllMenu(); };
    morphButton.setTooltip ("Fill the table up to 256 frames by morphing between the key frames (double-click a frame to make it a key)");
    morphButton.onClick = [this] { morphMenu(); };

    removeFrameButton.setTooltip ("Remove the current frame");
    removeFrameButton.onClick = [this] { removeCurrentFrame(); };
    addFrameButton.setTooltip ("Add a frame (a copy of the current one)");
    addFrameButton.onClick = [this] { addFrame(); };
    copyButton.onClick = [this] { copyFrame(); };
    pasteButton.onClick = [this] { pasteFrame(); };
    removeMenuButton.setTooltip ("Remove frames (current, selection, ranges) or reduce the table");
    removeMenuButton.onClick = [this] { removeMenu(); };
    sortMenuButton.setTooltip ("Reorder the frames by their spectrum, randomly or backwards");
    sortMenuButton.onClick = [this] { sortMenu(); };
    examplesButton.setTooltip ("Formula examples");
    examplesButton.onClick = [this] { showExamplesMenu(); };
    applyFormulaButton.onClick = [this] { applyFormula(); };

    mirrorButton.setColour (juce::TextButton::buttonOnColourId, accentColour.withAlpha ((juce::uint8) 204));
    mirrorButton.setTooltip ("Symmetrical wavetable drawing by mirroring down the centre (click: off / mirror / mirror + invert)");
    mirrorButton.onClick = [this] { cycleMirrorMode(); };

    const char* const nudgeCaptions[4] = { "<", ">", "^", "v" };
    const char* const nudgeTips[4] = { "Move the frame one grid cell left", "Move the frame one grid cell right",
                                       "Move the frame one grid row up", "Move the frame one grid row down" };
    const int nudgeSteps[4][2] = { { -1, 0 }, { 1, 0 }, { 0, 1 }, { 0, -1 } };
    for (int i = 0; i < 4; ++i)
    {
        auto& b = nudgeButtons[(size_t) i];
        b.setButtonText (nudgeCaptions[i]);
        b.setTooltip (nudgeTips[i]);
        const auto cells = nudgeSteps[i][0], rows = nudgeSteps[i][1];
        b.onClick = [this, cells, rows] { nudgeFrame (cells, rows); };
    }

    for (int i = 0; i < 3; ++i)
    {
        auto& b = oscButtons[(size_t) i];
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        b.setButtonText (letter);
        b.setClickingTogglesState (true);
        b.setRadioGroupId (oscillatorGroup, juce::dontSendNotification);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (oscillatorColours[i]).withAlpha ((juce::uint8) 178));
        b.setTooltip ("Edit the wavetable of oscillator " + letter);
        b.setToggleState (i == oscIndex, juce::dontSendNotification);
        b.onClick = [this, i] {
            if (oscButtons[(size_t) i].getToggleState() && i != oscIndex)
                selectOscillator (i);
        };
    }

    formulaBox.setJustification (juce::Justification::centred);
    formulaBox.setTextToShowWhenEmpty ("(enter formula)   x = -1..1 across the cycle, y = 0..1 across the frames, in = the wave",
                                       juce::Colours::white.withAlpha ((juce::uint8) 89));
    formulaBox.setColour (juce::TextEditor::backgroundColourId, themeFieldColour());
    formulaBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::white.withAlpha ((juce::uint8) 26));
    formulaBox.onReturnKey = [this] {
        applyFormula();
        bringHostWindowToFront();
    };
    formulaBox.onEscapeKey = [] { bringHostWindowToFront(); };

    positionLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setJustificationType (juce::Justification::centredRight);
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 140));

    for (int i = 0; i < BrushShapes::count; ++i)
    {
        auto* b = brushButtons.add (new BrushButton ("brush", i, accentColour));
        b->setClickingTogglesState (true);
        b->setRadioGroupId (brushGroup, juce::dontSendNotification);
        b->setTooltip (i == 0 ? juce::String ("Pencil: draw freely")
                              : juce::String (BrushShapes::name (i)) + ": paints one grid cell, as high as the mouse");
        b->setToggleState (i == 0, juce::dontSendNotification);
        addAndMakeVisible (b);
    }

    for (auto* c : std::initializer_list<juce::Component*> {
             &zoom, &gridColumns, &gridRows, &updateFft, &tableButton, &previousTable, &nextTable, &importButton,
             &exportButton, &singleButton, &allButton, &morphButton, &removeFrameButton, &addFrameButton, &copyButton,
             &pasteButton, &removeMenuButton, &sortMenuButton, &examplesButton, &applyFormulaButton, &mirrorButton,
             &nudgeButtons[0], &nudgeButtons[1], &nudgeButtons[2], &nudgeButtons[3], &oscButtons[0], &oscButtons[1],
             &oscButtons[2], &formulaBox, &positionLabel, &statusLabel })
        addAndMakeVisible (c);
}

//==============================================================================
void WavetableEditorPanel::loadOscillatorTable()
{
    noteOscillatorTable();
    setTable (syncedFrames, syncedName);
    edited = false;
}

void WavetableEditorPanel::noteOscillatorTable()
{
    syncedName = processor.oscillatorContent().getTableName (oscIndex);
    syncedFrames = processor.oscillatorContent().getTableFrames (oscIndex);
    seenPatchVersion = processor.patchState().changeVersion();
}

void WavetableEditorPanel::followOscillator()
{
    const auto version = processor.patchState().changeVersion();
    if (version == seenPatchVersion)
        return;
    seenPatchVersion = version;

    // The patch moves its version for more than the tables (the matrix, an LFO shape): only
    // a table other than the one the document started from replaces the document.
    if (processor.oscillatorContent().getTableName (oscIndex) == syncedName && processor.oscillatorContent().getTableFrames (oscIndex) == syncedFrames)
        return;

    stopTimer();
    loadOscillatorTable();
    setStatus ("Reloaded: the oscillator's table changed");
}

WavetableEditorPanel::PatchFollower::PatchFollower (WavetableEditorPanel& owner) : panel (owner)
{
    frameComponent = &owner;
    frameComponentKnown = true;
    startFrames();
}

void WavetableEditorPanel::setTable (std::vector<std::vector<float>> newFrames, const juce::String& name)
{
    if (newFrames.empty())
        newFrames.push_back (silentFrame());

    frames = std::move (newFrames);
    const auto n = frames.size();
    keyMarks.assign (n, n <= 16);
    selected.assign (n, false);
    tableName = name;
    currentFrame = 0;
    selectionAnchor = 0;
    frameStrip.ensureVisible (0);
    harmonicView.refresh();
    refreshLabels();
    repaint();
}

void WavetableEditorPanel::selectFrame (int index)
{
    if (index >= (int) frames.size())
    {
        addFrame();
        return;
    }

    currentFrame = juce::jlimit (0, (int) frames.size() - 1, index);
    frameStrip.ensureVisible (currentFrame);
    harmonicView.refresh();
    waveDrawView.repaint();
    refreshLabels();
}

void WavetableEditorPanel::frameEdited (bool finished)
{
    waveDrawView.repaint();
    frameStrip.repaint();

    if (finished)
    {
        harmonicView.refresh();
        edited = true;
        startApplyTimer (finishedEditDelayMs);
        return;
    }

    if (! updateFft.getToggleState())
        return;

    if (! harmonicView.isDragging())
        harmonicView.refresh();
    edited = true;
    // Not restarted while running: during a gesture the sound follows at most every 80 ms.
    if (! isTimerRunning())
        startApplyTimer (liveEditDelayMs);
}

void WavetableEditorPanel::refreshLabels()
{
    positionLabel.setText (juce::String (currentFrame + 1) + " / " + juce::String ((int) frames.size()), juce::dontSendNotification);
    tableButton.setButtonText (tableName);
}

void WavetableEditorPanel::selectOscillator (int index)
{
    applyToOscillator();
    oscIndex = juce::jlimit (0, 2, index);
    for (int i = 0; i < 3; ++i)
        oscButtons[(size_t) i].setToggleState (i == oscIndex, juce::dontSendNotification);
    setAccentColour (juce::Colour (oscillatorColours[oscIndex]));
    loadOscillatorTable();
    if (onOscillatorChanged)
        onOscillatorChanged (oscIndex);
}

void WavetableEditorPanel::setAccentColour (juce::Colour colour)
{
    accentColour = colour;
    for (auto* number : { &zoom, &gridColumns, &gridRows })
        number->accent = colour;
    for (auto* brush : brushButtons)
        brush->accent = colour;
    updateFft.setColour (juce::TextButton::textColourOnId, colour);
    mirrorButton.setColour (juce::TextButton::buttonOnColourId, colour.withAlpha ((juce::uint8) 204));
    repaint();
}

void WavetableEditorPanel::nudgeFrame (int cells, int rows)
{
    auto& frame = current();

    if (cells != 0)
    {
        const auto shift = (int) frame.size() / gridColumnCount();
        const auto s = (std::ptrdiff_t) juce::jlimit (0, (int) frame.size(), shift);
        if (cells < 0)
            std::rotate (frame.begin(), frame.begin() + s, frame.end());
        else
            std::rotate (frame.begin(), frame.end() - s, frame.end());
    }

    if (rows != 0)
    {
        const auto step = (float) rows * 2.0f / (float) gridRowCount();
        for (auto& x : frame)
            x = juce::jlimit (-1.0f, 1.0f, x + step);
    }

    waveDrawView.repaint();
    frameStrip.repaint();
    harmonicView.refresh();
    edited = true;
    startApplyTimer (finishedEditDelayMs);
}

void WavetableEditorPanel::stepFactoryTable (int delta)
{
    const auto n = numFactoryWavetables;
    loadFactoryTable (((factoryCursor + n + delta) % n + n) % n);
}

void WavetableEditorPanel::loadFactoryTable (int index)
{
    factoryCursor = juce::jlimit (0, numFactoryWavetables - 1, index);
    setTable (WTEdit::factoryFrames (factoryCursor), wavetableChoiceNames()[factoryCursor]);
    edited = true;
    startApplyTimer (factoryLoadDelayMs);
}

bool WavetableEditorPanel::isInSelection (int index) const
{
    return index == currentFrame || (index >= 0 && index < (int) selected.size() && selected[(size_t) index]);
}

void WavetableEditorPanel::addFrame()
{
    if ((int) frames.size() >= WTEdit::maxTableFrames)
    {
        statusLabel.setText ("A table holds up to 256 frames", juce::dontSendNotification);
        return;
    }

    const auto at = (size_t) currentFrame + 1;
    frames.insert (frames.begin() + (std::ptrdiff_t) at, frames[(size_t) currentFrame]);
    if (keyMarks.size() < at)
        keyMarks.resize (at, false);
    keyMarks.insert (keyMarks.begin() + (std::ptrdiff_t) at, true);

    selectFrame (currentFrame + 1);
    frameEdited (true);
}

void WavetableEditorPanel::removeCurrentFrame()
{
    if (frames.size() <= 1)
        return;

    const auto at = (size_t) currentFrame;
    frames.erase (frames.begin() + (std::ptrdiff_t) at);
    if (at < keyMarks.size())
        keyMarks.erase (keyMarks.begin() + (std::ptrdiff_t) at);

    selectFrame (juce::jmin (currentFrame, (int) frames.size() - 1));
    frameEdited (true);
}

void WavetableEditorPanel::copyFrame()
{
    clipboard = current();
    statusLabel.setText ("Frame copied", juce::dontSendNotification);
}

void WavetableEditorPanel::pasteFrame()
{
    if (clipboard.empty())
        return;
    current() = clipboard;
    frameEdited (true);
}

void WavetableEditorPanel::cycleMirrorMode()
{
    mirrorMode = (mirrorMode + 1) % 3;
    const char* const captions[3] = { "<|>", "<|> MIRROR", "<|> INVERT" };
    mirrorButton.setButtonText (captions[mirrorMode]);
    mirrorButton.setToggleState (mirrorMode > 0, juce::dontSendNotification);
    waveDrawView.repaint();
}

//==============================================================================
void WavetableEditorPanel::runSingleProcess (int op)
{
    if (op == 10)
    {
        processor.oscillatorContent().setNoiseCycle (current(), true);
        statusLabel.setText ("Sent to the noise oscillator (type: Custom)", juce::dontSendNotification);
        return;
    }

    if (op < 0 || op > 9)
        return;

    WTEdit::applySingle (fft, current(), op, gridColumnCount(), gridRowCount());
    statusLabel.setText (wtFrameProcessNames()[op], juce::dontSendNotification);
    frameEdited (true);
}

void WavetableEditorPanel::runTableProcess (int op)
{
    if (op < 0 || op >= wtTableProcessNames().size())
        return;

    std::vector<std::vector<float>> other;
    if (op >= 19 && op <= 21)
        other = processor.oscillatorContent().getTableFrames (oscIndex == 0 ? 1 : 0);

    auto processed = frames;
    WTEdit::applyAll (fft, processed, op, currentFrame, gridColumnCount(), gridRowCount(), other);

    const auto n = (int) processed.size();
    statusLabel.setText (wtTableProcessNames()[op] + "  (" + juce::String (n) + " frames)", juce::dontSendNotification);
    if (n != (int) frames.size())
        keyMarks.assign ((size_t) n, false);

    replaceFrames (std::move (processed), juce::jmin (currentFrame, n - 1));
}

void WavetableEditorPanel::replaceFrames (std::vector<std::vector<float>> newFrames, int index)
{
    if (newFrames.empty())
        newFrames.push_back (silentFrame());

    keyMarks.resize (newFrames.size(), false);
    frames = std::move (newFrames);
    selected.assign (frames.size(), false);
    currentFrame = selectionAnchor = juce::jlimit (0, (int) frames.size() - 1, index);
    selectFrame (currentFrame);

    waveDrawView.repaint();
    frameStrip.repaint();
    harmonicView.refresh();
    edited = true;
    startApplyTimer (finishedEditDelayMs);
}

void WavetableEditorPanel::applyToOscillator()
{
    if (! edited)
        return;

    edited = false;
    const auto t0 = juce::Time::getMillisecondCounterHiRes();

    const auto name = tableName.endsWithIgnoreCase ("(edited)") ? tableName : tableName + " (edited)";
    processor.oscillatorContent().installUserTable (oscIndex, frames, name, false);
    noteOscillatorTable();
    tableName = syncedName;

    const auto t1 = juce::Time::getMillisecondCounterHiRes();
    const auto ms = (int) std::nearbyint (t1 - t0); // ties to even in the default rounding mode
    statusLabel.setText ("Applied to the oscillator (" + juce::String (ms) + " ms)", juce::dontSendNotification);
    refreshLabels();
    if (onApplied)
        onApplied (*this);
}

void WavetableEditorPanel::timerCallback()
{
    // The timer thread counts the time since its own last wake-up against a timer that was
    // just (re)started, so a callback can come up to ~100 ms early: wait out the rest.
    const auto remainingMs = applyDueMs - juce::Time::getMillisecondCounterHiRes();
    if (remainingMs >= 1.0)
    {
        startTimer (juce::jmax (1, (int) std::ceil (remainingMs)));
        return;
    }

    stopTimer();
    applyToOscillator();
}

void WavetableEditorPanel::startApplyTimer (int delayMs)
{
    applyDueMs = juce::Time::getMillisecondCounterHiRes() + delayMs;
    startTimer (delayMs);
}

std::vector<float>& WavetableEditorPanel::current()
{
    return frames[(size_t) juce::jlimit (0, (int) frames.size() - 1, currentFrame)];
}

int WavetableEditorPanel::gridColumnCount() const noexcept
{
    return juce::jmax (1, (int) gridColumns.getValue());
}

int WavetableEditorPanel::gridRowCount() const noexcept
{
    return juce::jmax (1, (int) gridRows.getValue());
}

//==============================================================================
void WavetableEditorPanel::showMenu (juce::PopupMenu menu, juce::Component& target,
                                     void (WavetableEditorPanel::*handler) (int))
{
    juce::WeakReference<WavetableEditorPanel> safe (this);
    Prompts::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&target), [safe, handler] (int result) {
        if (auto* panel = safe.get(); panel != nullptr && result > 0)
            (panel->*handler) (result);
    });
}

void WavetableEditorPanel::showSingleMenu()
{
    showMenu (WavetableMenus::single(), singleButton, &WavetableEditorPanel::runSingleProcessItem);
}

void WavetableEditorPanel::showAllMenu()
{
    showMenu (WavetableMenus::all(), allButton, &WavetableEditorPanel::runTableProcessItem);
}

void WavetableEditorPanel::setStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

//==============================================================================
void WavetableEditorPanel::resized()
{
    const auto l = WavetableEditorLayout::compute (getWidth(), getHeight());

    harmonicView.setBounds (l.harmonics);
    waveDrawView.setBounds (l.drawing);
    frameStrip.setBounds (l.frameStrip);

    zoom.setBounds (l.zoom);
    updateFft.setBounds (l.updateFft);
    for (int i = 0; i < 3; ++i)
        oscButtons[(size_t) i].setBounds (l.oscButtons[(size_t) i]);
    for (int i = 0; i < brushButtons.size(); ++i)
        brushButtons[i]->setBounds (l.brushes[(size_t) i]);
    mirrorButton.setBounds (l.mirror);

    tableButton.setBounds (l.tableButton);
    previousTable.setBounds (l.previousTable);
    nextTable.setBounds (l.nextTable);
    importButton.setBounds (l.importButton);
    exportButton.setBounds (l.exportButton);
    singleButton.setBounds (l.single);
    allButton.setBounds (l.all);
    morphButton.setBounds (l.morph);
    gridColumns.setBounds (l.gridColumns);
    gridRows.setBounds (l.gridRows);
    for (int i = 0; i < 4; ++i)
        nudgeButtons[(size_t) i].setBounds (l.nudges[(size_t) i]);
    statusLabel.setBounds (l.status);

    removeFrameButton.setBounds (l.removeFrame);
    positionLabel.setBounds (l.position);
    addFrameButton.setBounds (l.addFrame);
    copyButton.setBounds (l.copy);
    pasteButton.setBounds (l.paste);
    removeMenuButton.setBounds (l.removeMenu);
    sortMenuButton.setBounds (l.sortMenu);
    formulaBox.setBounds (l.formula);
    examplesButton.setBounds (l.examples);
    applyFormulaButton.setBounds (l.applyFormula);
}

void WavetableEditorPanel::paint (juce::Graphics& g)
{
    g.fillAll (themePageColour());

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    const auto caption = [&g] (const juce::String& text, juce::Rectangle<int> r) {
        g.drawText (text, r, juce::Justification::centred, true);
    };

    const auto brush = brushButtons[0]->getBounds();
    caption ("BRUSH", { brush.getX(), brush.getY() - 18, juce::jmax (0, 2 * brush.getWidth() + 4), 16 });
    const auto grid = gridColumns.getBounds();
    caption ("GRID", { grid.getX(), grid.getY() - 17, juce::jmax (0, gridRows.getRight() - grid.getX()), 14 });
    const auto single = singleButton.getBounds();
    caption ("PROCESS", { single.getX(), single.getY() - 17, single.getWidth(), 14 });
    const auto pos = positionLabel.getBounds();
    caption ("WT POS", { pos.getX(), pos.getY() + 20, pos.getWidth(), 14 });
    const auto formula = formulaBox.getBounds();
    caption ("FORMULA", { formula.getX(), formula.getY() + 20, formula.getWidth(), 14 });
}

bool WavetableEditorPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::leftKey)
    {
        selectFrame (juce::jmax (0, currentFrame - 1));
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::rightKey)
    {
        selectFrame (juce::jmin ((int) frames.size() - 1, currentFrame + 1));
        return true;
    }
    return false;
}
