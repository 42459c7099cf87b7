// The wavetable editor panel's table, frame and formula commands: the table menu with WAV
// import and export, the REMOVE, SORT and MORPH menus and the formula. Each refusal is a
// status text; every change of samples or frames ends in the 150 ms apply.

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

#include "content/SpectralTables.h"
#include "content/wtedit/WTEditFormula.h"
#include "content/wtedit/WTEditMorph.h"
#include "content/wtedit/WTEditSort.h"
#include "content/wtedit/WTEditTable.h"
#include "engine/tables/WavetableNames.h"
#include "platform/UserFolders.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/Prompts.h"
#include "ui/pages/wavetable/WavetableMenus.h"

#include <cmath>

namespace
{
constexpr double exportRateHz = 44100.0;
constexpr int exportBits = 32;

/** Nearest integer, halves to even, in single precision. */
int roundHalfEven (float v)
{
    // Relies on the default floating-point rounding mode. 2.5 gives 2 and 127.5 gives 128, whereas
    // std::round would turn 2.5 into 3.
    return (int) std::nearbyint (v);
}

// One full cycle: the last factor is 1 / 2048, so the step after the final sample would be the
// start of the cycle again and the frame loops without a repeated sample.
std::vector<float> sineFrame()
{
    std::vector<float> f (2048);
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = std::sin ((float) i * 6.2831855f * 0.00048828125f);
    return f;
}
}

//==============================================================================
void WavetableEditorPanel::showTableMenu() { showMenu (WavetableMenus::table(), tableButton, &WavetableEditorPanel::handleTableMenu); }
void WavetableEditorPanel::removeMenu() { showMenu (WavetableMenus::remove ((int) frames.size()), removeMenuButton, &WavetableEditorPanel::handleRemoveMenu); }
void WavetableEditorPanel::sortMenu() { showMenu (WavetableMenus::sort(), sortMenuButton, &WavetableEditorPanel::handleSortMenu); }
void WavetableEditorPanel::morphMenu() { showMenu (WavetableMenus::morph(), morphButton, &WavetableEditorPanel::handleMorphMenu); }
void WavetableEditorPanel::showExamplesMenu() { showMenu (WavetableMenus::examples(), examplesButton, &WavetableEditorPanel::handleExamplesMenu); }

// Ids from 1000 up are factory tables, 1000 being table 0. An id outside the handled ranges does
// nothing.
void WavetableEditorPanel::handleTableMenu (int id)
{
    if (id == 1)
        loadOscillatorTable();
    else if (id == 2)
        importWav();
    else if (id == 3)
        exportWav();
    else if (id >= 1000 && id < 1000 + numFactoryWavetables)
        loadFactoryTable (id - 1000);
}

//==============================================================================
void WavetableEditorPanel::importWav()
{
    // The callback can run after the panel is gone, so it holds a weak reference and checks it
    // before use. An empty file is ignored.
    juce::WeakReference<WavetableEditorPanel> safe (this);
    Prompts::choose ({ "Import wavetable (WAV)", juce::File(), "*.wav;*.aif;*.aiff;*.flac", Prompts::ChooserMode::openFile, &fileChooser },
                     [safe] (const juce::File& file) {
                         if (auto* panel = safe.get(); panel != nullptr && file != juce::File())
                             panel->importFile (file);
                     });
}

void WavetableEditorPanel::importFile (const juce::File& file)
{
    // The loader reads a file by the oscillator's source type, so the type is set first;
    // a failed load puts the old type back.
    auto* type = processor.apvts.getParameter (oscId (oscIndex, ParamSuffix::Osc::type));
    // getValue gives the normalised value, which is why the old type goes back through
    // setValueNotifyingHost and not through PlainValues.
    const auto previous = type != nullptr ? type->getValue() : 0.0f;
    if (type != nullptr)
        PlainValues::set (*type, 0.0f);

    const auto error = processor.oscillatorContent().loadOscillatorFile (oscIndex, file);
    if (error.isNotEmpty())
    {
        if (type != nullptr)
            type->setValueNotifyingHost (previous);
        setStatus (error);
        return;
    }
    // The panel does not parse the file itself; once the oscillator has accepted it, the editor
    // loads its table from there.
    loadOscillatorTable();
}

juce::String WavetableEditorPanel::defaultExportName() const
{
    auto name = tableName;
    // These characters become spaces, and only those at the ends are trimmed: "Saw (Soft)" turns
    // into "Saw  Soft.wav" with two spaces inside.
    for (auto c : juce::String ("()/\\:"))
        name = name.replaceCharacter (c, ' ');
    return name.trim() + ".wav";
}

void WavetableEditorPanel::exportWav()
{
    auto folder = UserFolders::documents();
    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    juce::WeakReference<WavetableEditorPanel> safe (this);
    Prompts::choose ({ "Export wavetable", folder.getChildFile (defaultExportName()), "*.wav", Prompts::ChooserMode::save, &fileChooser },
                     [safe] (const juce::File& file) {
                         if (auto* panel = safe.get(); panel != nullptr && file != juce::File())
                             panel->exportTo (file);
                     });
}

// Lays the frames end to end in one mono channel, 2048 samples each, so frame 2 starts at sample
// 4096. The chosen name's extension is replaced by wav.
void WavetableEditorPanel::exportTo (const juce::File& chosen)
{
    const auto file = chosen.withFileExtension ("wav");
    juce::AudioBuffer<float> buffer (1, (int) frames.size() * 2048);
    for (size_t f = 0; f < frames.size(); ++f)
        buffer.copyFrom (0, (int) f * 2048, frames[f].data(), juce::jmin (2048, (int) frames[f].size()));

    // The writer returns an error text; an empty one means success.
    if (SpectralTables::writeTableWav (file, buffer, exportRateHz, exportBits).isNotEmpty())
        setStatus ("Could not write " + file.getFileName());
    else
        setStatus ("Exported " + file.getFileName());
}

//==============================================================================
void WavetableEditorPanel::handleRemoveMenu (int id)
{
    const auto n = (int) frames.size();

    if (id == 1)
    {
        // Here and in the other branches the marks are replaced before replaceFrames is called, so
        // they already describe the new frames when it runs.
        keyMarks.assign (1, true);
        replaceFrames ({ sineFrame() }, 0);
        return;
    }

    // Id 2 drops the current frame, 3 the selection, 4 all frames before the current one, 5 all
    // after it, and 6 everything outside the selection. Survivors are copied to new lists, so a
    // refusal leaves the table untouched.
    if (id >= 2 && id <= 6)
    {
        std::vector<std::vector<float>> kept;
        std::vector<bool> keptMarks;
        int index = 0;
        for (int i = 0; i < n; ++i)
        {
            const auto inSelection = isInSelection (i);
            const auto keep = id == 2 ? i != currentFrame
                            : id == 3 ? ! inSelection
                            : id == 4 ? i >= currentFrame
                            : id == 5 ? i <= currentFrame
                                      : inSelection;
            if (! keep)
                continue;
            // Follows the current frame to its new place. With frame 3 current, id 5 keeps 0 to 3
            // and gives index 3, while id 4 makes it index 0. If the current frame is dropped, the
            // index stays 0.
            if (i == currentFrame)
                index = (int) kept.size();
            kept.push_back (frames[(size_t) i]);
            // The mark list may be shorter than the frame list; a frame beyond its end counts as
            // unmarked.
            keptMarks.push_back (i < (int) keyMarks.size() && keyMarks[(size_t) i]);
        }

        if (kept.empty())
        {
            setStatus ("At least one frame must stay");
            return;
        }
        keyMarks = std::move (keptMarks);
        replaceFrames (std::move (kept), index);
        return;
    }

    if (id >= 10 && id <= 15)
    {
        const auto target = WavetableMenus::reduceTargets[id - 10];
        // Reducing never grows a table. Since the target is below n, the spacing of the picks
        // exceeds one frame and none is taken twice.
        if (target >= n)
            return;
        std::vector<std::vector<float>> kept;
        std::vector<bool> keptMarks;
        for (int i = 0; i < target; ++i)
        {
            // Spreads the picks evenly with both ends included: 256 frames reduced to 4 keep 0,
            // 85, 170 and 255. The divisor is held at 1 or more for a target of one frame.
            const auto h = juce::jlimit (0, n - 1, roundHalfEven ((float) i * (float) (n - 1) / (float) juce::jmax (target - 1, 1)));
            kept.push_back (frames[(size_t) h]);
            keptMarks.push_back (h < (int) keyMarks.size() && keyMarks[(size_t) h]);
        }
        keyMarks = std::move (keptMarks);
        replaceFrames (std::move (kept), 0);
    }
}

void WavetableEditorPanel::handleSortMenu (int id)
{
    // Id 100 marks every frame as a key and 101 clears all marks. No samples change, so repainting
    // the two views that show marks is enough.
    if (id == 100 || id == 101)
    {
        keyMarks.assign (frames.size(), id == 100);
        frameStrip.repaint();
        waveDrawView.repaint();
        return;
    }
    if (id < 1 || id > wtSortModeNames().size())
        return;

    // Menu ids count from 1, modes from 0. The result lists source indices: an order of 2, 0, 1
    // puts old frame 2 first. Marks are moved by the same list, so each stays with its frame.
    const auto order = WTEdit::sortOrder (fft, frames, id - 1);
    std::vector<std::vector<float>> sorted;
    std::vector<bool> marks;
    for (const auto from : order)
    {
        sorted.push_back (frames[(size_t) from]);
        marks.push_back (from < (int) keyMarks.size() && keyMarks[(size_t) from]);
    }
    keyMarks = std::move (marks);
    setStatus (wtSortModeNames()[id - 1]);
    replaceFrames (std::move (sorted), 0);
}

void WavetableEditorPanel::handleMorphMenu (int id)
{
    if (id == 100)
        removeMorphTables();
    else if (id >= 1 && id <= wtMorphModeNames().size())
        morphToFull (id - 1);
}

// Builds a new table from the key frames alone; the unmarked frames are discarded. The keys are
// copied out first because frames is overwritten by the result.
void WavetableEditorPanel::morphToFull (int mode)
{
    std::vector<std::vector<float>> keys;
    for (size_t i = 0; i < frames.size(); ++i)
        if (i < keyMarks.size() && keyMarks[i])
            keys.push_back (frames[i]);

    const auto n = (int) keys.size();
    // Two keys are the minimum for a morph, and the guard also keeps n - 1 below from being zero.
    if (n < 2)
    {
        setStatus ("Morph needs 2 or more key frames (double-click frames to mark them)");
        return;
    }

    frames = WTEdit::morph (fft, keys, mode);
    const auto count = (int) frames.size();
    keyMarks.assign ((size_t) count, false);
    // Marks the evenly spaced key positions, first and last frame included. For 3 keys in 256
    // frames these are 0, 128 (from 127.5) and 255. removeMorphTables depends on these marks to
    // tell keys from the frames in between.
    for (int j = 0; j < n; ++j)
        keyMarks[(size_t) juce::jlimit (0, count - 1, roundHalfEven ((float) (count - 1) * (float) j / (float) (n - 1)))] = true;

    setStatus (wtMorphModeNames()[juce::jlimit (0, 3, mode)] + ": " + juce::String (n) + " keys -> " + juce::String (count) + " frames");
    currentFrame = 0;
    frameStrip.ensureVisible (0);
    harmonicView.refresh();
    refreshLabels();
    // Comes last, when frames, marks and current frame agree with each other again.
    frameEdited (true);
}

// The counterpart of morphToFull: keeps just the marked frames, so a table morphed from 3 keys
// shrinks to 3 frames, all marked.
void WavetableEditorPanel::removeMorphTables()
{
    std::vector<std::vector<float>> kept;
    for (size_t i = 0; i < frames.size(); ++i)
        if (i < keyMarks.size() && keyMarks[i])
            kept.push_back (frames[i]);

    // Without any key nothing would be left, and with only keys there is nothing to take out.
    if (kept.empty() || kept.size() == frames.size())
    {
        setStatus ("No morph frames to remove");
        return;
    }

    frames = std::move (kept);
    keyMarks.assign (frames.size(), true);
    // The old index may lie beyond the shortened table, for example 200 when 3 frames remain, so
    // it is reset before selectFrame runs.
    currentFrame = 0;
    selectFrame (0);
    frameEdited (true);
}

//==============================================================================
void WavetableEditorPanel::handleExamplesMenu (int id)
{
    const auto examples = wtFormulaExamples();
    if (id < 1 || id > examples.size())
        return;
    // applyFormula reads its text from the box, so the example has to be placed there first.
    formulaBox.setText (examples[id - 1], true);
    applyFormula();
}

// Compiles before touching any frame, so a formula with an error changes nothing. It then works on
// the selection if that holds two or more frames, and otherwise on the current frame or on a
// one-frame table grown to full size.
void WavetableEditorPanel::applyFormula()
{
    WTEdit::Formula formula;
    if (const auto error = formula.compile (formulaBox.getText()); error.isNotEmpty())
    {
        setStatus ("Formula: " + error);
        return;
    }

    std::vector<int> targets;
    for (int i = 0; i < (int) frames.size(); ++i)
        if (isInSelection (i))
            targets.push_back (i);

    if (targets.size() < 2)
    {
        if (frames.size() == 1 && formulaBox.getText().containsIgnoreCase ("y"))
        {
            // A one-frame table grows to 256 copies, so y can shape the whole table.
            frames.assign ((size_t) WTEdit::maxTableFrames, frames[0]);
            // No frame of the grown table is a key, not even the first.
            keyMarks.assign (frames.size(), false);
            targets.clear();
            for (int i = 0; i < (int) frames.size(); ++i)
                targets.push_back (i);
        }
        else
        {
            // A selection of a single frame gives way to the current frame here.
            targets = { juce::jlimit (0, (int) frames.size() - 1, currentFrame) };
        }
    }

    // Read after the table may have grown, so that positions span the new length.
    const auto n = (int) frames.size();
    std::uint64_t seed = 12345;
    // The position passed on is the frame's place in the whole table, not in the selection: frames
    // 10 to 20 of 256 get about 0.039 to 0.078. A one-frame table gets 0, which avoids dividing by
    // zero. The seed starts from the same number on each run.
    for (const auto f : targets)
        WTEdit::evaluateFormula (formula, frames[(size_t) f], n < 2 ? 0.0 : (double) f / (double) (n - 1), seed);

    const auto count = (int) targets.size();
    setStatus ("Formula applied to " + juce::String (count) + (count == 1 ? " frame" : " frames"));
    selectFrame (currentFrame);
    frameEdited (true);
}
