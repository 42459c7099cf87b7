// The display's right-click menu: view options, snapping, destructive sample edits,
// slicing, sending slices to the selected clip, and the X/Y control with its Y-axis target.

#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/osc/OscDisplay.h"

#include "content/Slicing.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"
#include "plugin/clips/ClipBank.h"
#include "ui/Prompts.h"
#include "ui/TavrinAudioProcessorEditor.h"
#include "ui/widgets/EditorModSources.h"

namespace
{
    // Indexed by menu id less 20. The loop in buildWaveMenu and the id range in handleWaveMenu
    // both assume four entries.
    constexpr int fadeMs[] = { 1, 5, 20, 100 };
    constexpr int rootNotes[] = { 24, 36, 48, 60, 72, 84, 96 };

    bool oscDisplayMenuLoopModeOn (float mode)
    {
        const auto m = (int) mode;
        return m >= 1 && m <= 3;
    }
}

// The item ids are a contract with handleWaveMenu, which recovers the chosen value by subtracting
// the base of each block: 10 snap, 20 fades, 40 slicing, 50 play, 100 root note, 300 Y axis, 1000
// modulation source. A block must not grow into the next.
juce::PopupMenu OscDisplay::buildWaveMenu()
{
    const auto type = (int) paramValue (ParamSuffix::Osc::type);
    const auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
    const auto snap = (int) getUiValue ("Snap", 0);

    juce::PopupMenu menu;
    menu.addItem (1, "Show Marker Animation", true, (bool) getUiValue ("Markers", true));
    menu.addItem (2, "Zoom to Start and End");
    if (type == 4)
        menu.addItem (3, "Show Waveform Display", true, (bool) getUiValue ("SpecWave", false));

    menu.addSeparator();
    menu.addItem (10, "Snap Off", true, snap == 0);
    menu.addItem (11, "Snap to Zero", true, snap == 1);
    menu.addItem (12, "Snap to Beats", true, snap == 2);
    menu.addItem (13, "Snap to Loop", true, snap == 3);
    // Offered only while slicing is on; handleWaveMenu drops this setting when slicing is turned
    // off.
    if (slicing.mode != 0)
        menu.addItem (14, "Snap to Slices", true, snap == 4);

    menu.addSeparator();
    juce::PopupMenu fades;
    for (int i = 0; i < 4; ++i)
        fades.addItem (20 + i, juce::String (fadeMs[i]) + " ms");
    menu.addSubMenu ("Fade Edges", fades);
    menu.addItem (30, "Normalize");
    menu.addItem (31, "Reverse");
    menu.addItem (32, "Trim");

    menu.addSeparator();
    menu.addItem (40, "Slicing Off", true, slicing.mode == 0);
    menu.addItem (41, "Slice Auto", true, slicing.mode == 1);
    menu.addItem (42, "Slice Manual", true, slicing.mode == 2);
    if (slicing.mode != 0)
    {
        menu.addSeparator();
        menu.addItem (50, "Play Slice To End", true, slicing.play == 0);
        menu.addItem (51, "Play Single Slice", true, slicing.play == 1);
        juce::PopupMenu roots;
        for (const auto note : rootNotes)
            roots.addItem (100 + note, noteName (note), true, slicing.rootNote == note);
        // A root such as 61 is not among the fixed choices, so it gets its own ticked entry with
        // id 161.
        if (slicing.rootNote % 12 != 0)
            roots.addItem (100 + slicing.rootNote, noteName (slicing.rootNote), true, true);
        menu.addSubMenu ("Root Note", roots);
        // The clip index counts from 0, the label from 1.
        menu.addItem (52, "Send to Selected Clip (" + juce::String (processor.clipBank().selectedClipIndex() + 1) + ")");
    }

    if (type == 3 || type == 4)
    {
        menu.addSeparator();
        menu.addItem (60, "Show X|Y Control", true, (bool) getUiValue ("XY", false));
        juce::PopupMenu axes;
        // The list depends on the oscillator type, and an entry's index is what gets stored as
        // "XYAxis".
        const auto choices = xyAxisChoices (type);
        const auto axis = (int) getUiValue ("XYAxis", 1);
        for (int j = 0; j < (int) choices.size(); ++j)
            axes.addItem (300 + j, choices[(size_t) j].first, true, j == axis);
        menu.addSubMenu ("Y Axis", axes);
        juce::PopupMenu sources;
        addModSourceItems (sources, processor, 1000, {}, -1);
        // Greyed out while the Y axis is set to "None", since there is then no parameter to
        // modulate.
        menu.addSubMenu ("Modulate Y:", sources, xyAxisParam().isNotEmpty());
    }
    return menu;
}

void OscDisplay::showWaveMenu()
{
    // The callback runs once the menu closes, by which time this component may have been deleted;
    // the SafePointer then reads as null and the choice is dropped.
    juce::Component::SafePointer<OscDisplay> safe (this);
    Prompts::showMenu (buildWaveMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                       [safe] (int id)
                       {
                           if (safe != nullptr)
                               safe->handleWaveMenu (id);
                       });
}

void OscDisplay::handleWaveMenu (int id)
{
    // A menu closed without a choice returns 0.
    if (id <= 0)
        return;

    // An empty message means there is nothing to tell, so edits that return one finish silently.
    const auto report = [] (const juce::String& title, const juce::String& message)
    {
        if (message.isEmpty())
            return;
        Prompts::warn (title, message);
    };

    // Changes a local copy and hands the whole of it back through setSlicing; altering the copy
    // alone would have no effect.
    const auto writeSlicing = [this] (const std::function<void (SliceSettings&)>& change)
    {
        auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
        change (slicing);
        processor.oscillatorContent().setSlicing (oscIndex, slicing);
    };

    if (id == 1)
        setUiValue ("Markers", ! (bool) getUiValue ("Markers", true));
    else if (id == 2)
    {
        const auto start = (double) paramValue (positionParamName());
        // The zoom ends at the loop end when looping, otherwise at the end of the sample.
        const auto end = oscDisplayMenuLoopModeOn (paramValue (ParamSuffix::Osc::smpLoopMode)) ? (double) paramValue (ParamSuffix::Osc::smpLoopEnd) : 1.0;
        // Leaves the view alone when the window would be empty or reversed, as with a start of 0.6
        // and a loop end of 0.5. The conversions in positionAt and the zoom rely on a positive
        // span.
        if (end - start > 0.001)
        {
            viewStart = juce::jmax (start, 0.0);
            viewEnd = juce::jmin (end, 1.0);
        }
    }
    else if (id == 3)
        setUiValue ("SpecWave", ! (bool) getUiValue ("SpecWave", false));
    else if (id >= 10 && id <= 14)
        setUiValue ("Snap", id - 10);
    else if (id >= 20 && id <= 23)
        report ("Tavrin", processor.oscillatorContent().editSample (oscIndex, 0, (float) fadeMs[id - 20]));
    else if (id == 30 || id == 31)
        report ("Tavrin", processor.oscillatorContent().editSample (oscIndex, id == 30 ? 1 : 2, 0.0f));
    else if (id == 32)
    {
        report ("Tavrin", processor.oscillatorContent().editSample (oscIndex, 3, 0.0f));
        // The view is held in fractions of the sample, which mean other places once its length
        // changes, so the whole sample is shown again.
        viewStart = 0.0;
        viewEnd = 1.0;
    }
    else if (id >= 40 && id <= 42)
    {
        writeSlicing ([id] (SliceSettings& s)
        {
            s.mode = id - 40;
            // Manual slicing starts with a slice at the very beginning if there are no points yet;
            // existing points are kept.
            if (s.mode == 2 && s.points.empty())
                s.points.push_back (0.0f);
        });
        // Snapping to slices has no menu entry without slicing, so it is switched off here rather
        // than left active with nothing ticked.
        if (id == 40 && (int) getUiValue ("Snap", 0) == 4)
            setUiValue ("Snap", 0);
    }
    else if (id == 50 || id == 51)
        writeSlicing ([id] (SliceSettings& s) { s.play = id - 50; });
    else if (id == 52)
    {
        // An empty message leads on to the clip page; any text is shown instead and the page stays
        // as it is.
        const auto message = processor.sendSlicesToClip (oscIndex);
        if (message.isNotEmpty())
        {
            Prompts::tell ({ juce::MessageBoxIconType::InfoIcon, "Send to Selected Clip", message, nullptr, {} });
        }
        else if (auto* editor = findParentComponentOfClass<TavrinAudioProcessorEditor>())
            editor->showClipPage (true);
        return;
    }
    else if (id == 60)
        setUiValue ("XY", ! (bool) getUiValue ("XY", false));
    else if (id >= 100 && id <= 227)
        writeSlicing ([id] (SliceSettings& s) { s.rootNote = id - 100; });
    else if (id >= 300 && id <= 399)
        setUiValue ("XYAxis", id - 300);
    else if (id >= 1000)
    {
        // The destination is the parameter currently on the Y axis, and the new slot starts with
        // an amount of 0.5. The result of addSlot is deliberately ignored.
        if (const auto suffix = xyAxisParam(); suffix.isNotEmpty())
            (void) processor.modMatrix().addSlot (id - 1000, processor.modMatrix().findDestination (oscId (oscIndex, suffix)), 0.5f);
    }

    repaint();
}
