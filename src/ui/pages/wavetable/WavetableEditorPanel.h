#pragma once

#include "content/wtedit/WTEditFft.h"
#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"
#include "ui/pages/wavetable/BrushButton.h"
#include "ui/pages/wavetable/ClickToTypeEditor.h"
#include "ui/pages/wavetable/FrameStrip.h"
#include "ui/pages/wavetable/HarmonicView.h"
#include "ui/pages/wavetable/WaveDrawView.h"
#include "ui/widgets/DragNumber.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class TavrinAudioProcessor;

/**
    The content of the wavetable editor window: a working copy of one oscillator's table
    (1 to 256 frames of 2048 samples) with its current frame, key marks and selection, the
    views and controls that edit it, and the timer that hands every finished edit to the
    oscillator by itself.

    Edits go through frameEdited (the current frame's samples changed) or replace the table
    (setTable); either marks the document edited and starts the timer, whose apply installs
    the frames in the processor as the oscillator's user table. The views hold a pointer to
    the panel and read and write the document members directly.

    Owned by WavetableEditorWindow. Message thread only; the processor must outlive it.
*/
class WavetableEditorPanel : public juce::Component, public juce::Timer
{
public:
    WavetableEditorPanel (TavrinAudioProcessor& processor, int oscillatorIndex, juce::Colour accent);

    /** Applies a pending edit (the processor outlives the editor, so nothing is lost). */
    ~WavetableEditorPanel() override;

    //==============================================================================
    // The document

    /** Replaces the document by the table the oscillator plays now; the document is clean. */
    void loadOscillatorTable();

    /** [message] The panel's frame, while it shows: when the patch changed as a whole (an
        undo, a preset, a host's restore) and the oscillator now plays another table than the
        one the panel last loaded or applied, the panel loads that table, dropping an edit
        still waiting for its apply. */
    void followOscillator();

    /** Installs a new table (an empty list becomes one silent frame): every frame a key
        frame when there are 16 or fewer, none otherwise; selection cleared; frame 0
        current. Leaves `edited` as it is. */
    void setTable (std::vector<std::vector<float>> newFrames, const juce::String& name);

    /** Makes frame `index` current (clamped); an index past the last frame adds a frame. */
    void selectFrame (int index);

    /** Called after every change to the current frame's samples. finished: the edit ended
        (applied 150 ms later); otherwise a gesture is in progress, applied at most every
        80 ms while UPDATE FFT is on. */
    void frameEdited (bool finished);

    /** The position label ("3 / 64") and the table button's name. */
    void refreshLabels();

    /** Applies a pending edit to the present oscillator, then edits oscillator `index` in
        its colour. */
    void selectOscillator (int index);

    /** [message] Paints the views and the accented controls in `colour` (the edited
        oscillator's). */
    void setAccentColour (juce::Colour colour);

    /** Rotates the current frame by one grid cell (cells' sign) and/or shifts it by one
        grid row (rows' sign), then applies 150 ms later. */
    void nudgeFrame (int cells, int rows);

    /** Loads the previous (−1) or next (+1) factory table; applied 50 ms later. */
    void stepFactoryTable (int delta);

    /** Loads factory table `index` (0 … 45) into the editor; applied 50 ms later. */
    void loadFactoryTable (int index);

    /** True for the current frame and for frames whose selection flag is set. */
    bool isInSelection (int index) const;

    /** Inserts a key-marked copy of the current frame after it ("+"). */
    void addFrame();

    /** Removes the current frame ("-"); the last frame stays. */
    void removeCurrentFrame();

    /** COPY and PASTE of the current frame. */
    void copyFrame();
    void pasteFrame();

    /** Steps the mirror mode: off, mirror, mirror + invert. */
    void cycleMirrorMode();

    //==============================================================================
    // Processes and apply

    /** SINGLE menu entry op (0 … 10) on the current frame; 10 sends it to the noise
        oscillator. */
    void runSingleProcess (int op);

    /** ALL menu entry op (0 … 26) on the whole table. */
    void runTableProcess (int op);

    /** Installs a changed frame list with frame `index` current; applied 150 ms later. */
    void replaceFrames (std::vector<std::vector<float>> newFrames, int index);

    //==============================================================================
    // Table, frame and formula commands (menus open asynchronously; the handlers take the
    // chosen item id, 0 for a dismissed menu)

    void showTableMenu();
    void handleTableMenu (int id);
    void removeMenu();
    void handleRemoveMenu (int id);
    void sortMenu();
    void handleSortMenu (int id);
    void morphMenu();
    void handleMorphMenu (int id);
    void showExamplesMenu();
    void handleExamplesMenu (int id);

    /** Fills the table to 256 frames from its key frames in morph mode 0 … 3. */
    void morphToFull (int mode);

    /** Keeps only the key frames. */
    void removeMorphTables();

    /** Compiles the formula box's text and rewrites the current frame, the selection or a
        one-frame table grown to 256 frames. */
    void applyFormula();

    /** Opens the import dialog; importFile is what a chosen file leads to. */
    void importWav();
    void importFile (const juce::File& file);

    /** Opens the export dialog; exportTo writes the frames as a 32-bit float WAV. */
    void exportWav();
    void exportTo (const juce::File& file);

    /** The export dialog's proposed file name: the table name with ( ) / \ : as spaces,
        trimmed, + ".wav". */
    juce::String defaultExportName() const;

    /** Hands the document to the oscillator when it is edited; reports the time taken. */
    void applyToOscillator();

    /** Stops the timer and applies, once the delay asked for has really passed. */
    void timerCallback() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    /** The status line's text. */
    juce::String getStatusText() const { return statusLabel.getText(); }

    /** The grid values as commands read them: integer parts of the numbers, at least 1. */
    int gridColumnCount() const noexcept;
    int gridRowCount() const noexcept;

    //==============================================================================
    /** Called with the new oscillator index after the panel switched oscillators. */
    std::function<void (int)> onOscillatorChanged;

    /** Called after an apply installed the document in the processor. */
    std::function<void (const WavetableEditorPanel&)> onApplied;

    TavrinAudioProcessor& processor;
    int oscIndex;
    juce::Colour accentColour;
    WTEdit::Fft fft;

    // The document
    std::vector<std::vector<float>> frames;
    std::vector<bool> keyMarks;
    std::vector<bool> selected;
    int selectionAnchor = 0;
    int mirrorMode = 0;
    std::vector<float> clipboard;
    juce::String tableName;
    int currentFrame = 0;
    int factoryCursor = 0;
    bool edited = false;

    // The views
    HarmonicView harmonicView;
    WaveDrawView waveDrawView;
    FrameStrip frameStrip;
    juce::OwnedArray<BrushButton> brushButtons;

    // The controls
    DragNumber zoom, gridColumns, gridRows;
    juce::TextButton updateFft { "UPDATE FFT" }, tableButton, previousTable { "<" }, nextTable { ">" };
    juce::TextButton importButton { "IMPORT" }, exportButton { "EXPORT" };
    juce::TextButton singleButton { "SINGLE  v" }, allButton { "ALL  v" }, morphButton { "MORPH  v" };
    juce::TextButton removeFrameButton { "-" }, addFrameButton { "+" }, copyButton { "COPY" }, pasteButton { "PASTE" };
    juce::TextButton removeMenuButton { "REMOVE  v" }, sortMenuButton { "SORT  v" };
    juce::TextButton examplesButton { "v" }, applyFormulaButton { "APPLY" };
    juce::TextButton mirrorButton { "<|>" };
    std::array<juce::TextButton, 4> nudgeButtons;
    std::array<juce::TextButton, 3> oscButtons;
    ClickToTypeEditor formulaBox;
    juce::Label positionLabel, statusLabel;

    std::unique_ptr<juce::FileChooser> fileChooser;

    /** The oscillators' button colours: A, B, C. */
    static constexpr juce::uint32 oscillatorColours[3] { UiColours::accent, UiColours::violet, UiColours::pink };

private:
    void buildControls();
    void showSingleMenu();
    void showAllMenu();
    void runSingleProcessItem (int id) { runSingleProcess (id - 1); }
    void runTableProcessItem (int id) { runTableProcess (id - 1); }
    void showMenu (juce::PopupMenu menu, juce::Component& target, void (WavetableEditorPanel::*handler) (int));
    void setStatus (const juce::String& text);
    void startApplyTimer (int delayMs);
    std::vector<float>& current();

    double applyDueMs = 0.0;

    /** The table (name and frames) the oscillator played when the panel last loaded or
        applied one, and the patch version seen then. */
    juce::String syncedName;
    std::vector<std::vector<float>> syncedFrames;
    std::uint32_t seenPatchVersion = 0;
    void noteOscillatorTable();

    /** Ticks followOscillator on the frame clock (the panel's own timer times its apply). */
    struct PatchFollower : FrameTimer
    {
        explicit PatchFollower (WavetableEditorPanel& owner);
        ~PatchFollower() override { stopFrames(); }
        void timerCallback() override { panel.followOscillator(); }
        WavetableEditorPanel& panel;
    };
    PatchFollower patchFollower { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE (WavetableEditorPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableEditorPanel)
};
