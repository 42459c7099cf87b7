/*
 * Shows one selected envelope as a panel: tabs, a BPM/ms switch and a source chip above a graph
 * and eight knobs. Picking a tab, changing the count or losing the selected envelope leads to
 * select(), which points the graph, switch, knobs and chip at the new index and lays them out. A
 * mode change takes two paths: a parameter attachment swaps the knobs, and a mouse click on the
 * switch also converts the stored times. A frame tick compares patch versions to pick up a changed
 * envelope count.
 */
#include "ui/pages/mod/EnvSection.h"

#include "engine/EngineMonitor.h"
#include "engine/tables/TempoTables.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/mod/NoteLength.h"
#include "ui/pages/mod/TwoRowLayout.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"

#include <cmath>
#include "ui/look/PanelOcclusion.h"

namespace
{
    const juce::Colour envColour (UiColours::envGreen);

    struct KnobRow
    {
        const char* label;
        const char* freeSuffix;
        // Equal to freeSuffix for sustain and the curves, whose knobs edit the same parameter in
        // both modes.
        const char* noteSuffix;
    };

    namespace EnvSuffix = ParamSuffix::Env;
    constexpr KnobRow knobRows[] {
        { "Attack", EnvSuffix::a, EnvSuffix::ab }, { "Hold", EnvSuffix::h, EnvSuffix::hb }, { "Decay", EnvSuffix::d, EnvSuffix::db }, { "Sustain", EnvSuffix::s, EnvSuffix::s },
        { "Release", EnvSuffix::r, EnvSuffix::rb }, { "A Curve", EnvSuffix::ac, EnvSuffix::ac }, { "D Curve", EnvSuffix::dc, EnvSuffix::dc }, { "R Curve", EnvSuffix::rc, EnvSuffix::rc },
    };
}

EnvSection::EnvSection (TavrinAudioProcessor& p, bool isCompact)
    : processor (p),
      compact (isCompact),
      tabs ("ENV", envColour, ParamFamilies::envelopes, true, 15),
      editor (p),
      bpmSwitch ("BPM", "ms", envColour)
{
    PanelOcclusion::markSectionPanel (*this);
    bpmSwitch.setTooltip ("BPM: Attack / Hold / Decay / Release are note lengths (1/4, 1/8 T, 1/16 D...) that follow the song tempo.  ms: times in milliseconds");
    bpmSwitch.setClickingTogglesState (true);

    tabs.onSelect = [this] (int i) { select (i); };
    tabs.onCountChange = [this] (int n)
    {
        // Read before the write, to tell growth from shrinking: going from 3 to 4 selects the new
        // index 3, while going from 4 to 2 with index 3 selected falls back to 1.
        const auto old = processor.getEnvelopeCount();
        processor.setEnvelopeCount (n);
        select (n > old ? n - 1 : juce::jmin (n - 1, selected));
    };

    addAndMakeVisible (tabs);
    addAndMakeVisible (editor);
    addAndMakeVisible (bpmSwitch);
    bpmSwitch.addMouseListener (this, false);
    seenPatchVersion = processor.patchState().changeVersion();

    select (0);
    startFrames();
}

EnvSection::~EnvSection()
{
    // Ticks stop before anything is torn down, and the attachments go while bpmSwitch still
    // exists, since a ButtonAttachment unregisters from its button when destroyed.
    stopFrames();
    bpmSwitch.removeMouseListener (this);
    bpmWatch.reset();
    bpmAttachment.reset();
    chip.reset();
    knobs.clear();
}

bool EnvSection::readBpmMode() const
{
    return getParameterValue (processor.apvts, envId (selected, ParamSuffix::Env::bpm)) > 0.5f;
}

void EnvSection::select (int index)
{
    selected = index;
    editor.setEnvIndex (index);

    // The old attachments must go first: creating the new one sets the switch to the new
    // envelope's mode, which a surviving old one would write into the previous envelope's
    // parameter.
    bpmWatch.reset();
    bpmAttachment.reset();
    const auto bpmId = envId (index, ParamSuffix::Env::bpm);
    if (auto* bpm = processor.apvts.getParameter (bpmId))
    {
        bpmAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, bpmId, bpmSwitch);
        bpmWatch = std::make_unique<juce::ParameterAttachment> (*bpm, [this] (float v)
        {
            // Skips values that keep the mode the knobs were built for, so they aren't deleted and
            // recreated needlessly.
            if (bpmMode == (v > 0.5f))
                return;
            rebuildKnobs (v > 0.5f);
            resized();
            editor.repaint();
        });
    }

    rebuildKnobs (readBpmMode());

    if (chip != nullptr)
        removeChildComponent (chip.get());
    chip = std::make_unique<ModSourceChip> (&processor, 15 + index, false);
    addAndMakeVisible (*chip);

    tabs.setCount (processor.getEnvelopeCount(), selected);
    resized();
}

// Knobs are bound to a parameter id when constructed, so a new mode or envelope needs new ones.
// They come without bounds; the caller must run resized() afterwards.
void EnvSection::rebuildKnobs (bool noteLengths)
{
    bpmMode = noteLengths;
    knobs.clear();
    const auto colour = modSourceColour (15 + selected);
    for (const auto& row : knobRows)
    {
        auto* knob = knobs.add (new Knob (processor, envId (selected, noteLengths ? row.noteSuffix : row.freeSuffix), row.label, colour));
        if (compact)
            knob->makeCompact();
        addAndMakeVisible (knob);
    }
}

void EnvSection::convertTimes (int e, bool toNoteLengths)
{
    // A non-finite tempo becomes 120 and a low one is raised to 20, which keeps the conversions
    // away from zero.
    const auto bpm = juce::jmax (20.0, std::isfinite (processor.getEngineMonitor().tempo.load()) ? (double) processor.getEngineMonitor().tempo.load() : 120.0);
    for (const auto& [timeSuffix, noteSuffix] : ParamSuffix::Env::timedStages)
    {
        const auto timeId = envId (e, timeSuffix), noteId = envId (e, noteSuffix);
        auto* time = processor.apvts.getParameter (timeId);
        auto* note = processor.apvts.getParameter (noteId);
        if (time == nullptr || note == nullptr)
            continue;
        if (toNoteLengths)
            PlainValues::setClamped (*note, (float) noteLengthIndex (getParameterValue (processor.apvts, timeId), bpm));
        else
            PlainValues::setClamped (*time, (float) noteDivisionSeconds (getParameterValue (processor.apvts, noteId), bpm));
    }
}

void EnvSection::mouseDown (const juce::MouseEvent& e)
{
    // The button toggles on release, so the parameter still holds the old mode here.
    if (e.eventComponent == &bpmSwitch)
        bpmBeforeClick = readBpmMode();
}

void EnvSection::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != &bpmSwitch)
        return;
    // The button handles the release before its listeners, so its attachment has already written
    // the new mode. An unchanged value means the click was abandoned, and converting then would
    // overwrite times.
    const auto now = readBpmMode();
    if (now == bpmBeforeClick)
        return;
    convertTimes (selected, now);
    editor.repaint();
}

void EnvSection::visibilityChanged()
{
    if (isVisible())
        timerCallback();
}

void EnvSection::timerCallback()
{
    const auto version = processor.patchState().changeVersion();
    if (version == seenPatchVersion)
        return;
    seenPatchVersion = version;

    const auto count = processor.getEnvelopeCount();
    // With index 3 selected and 2 envelopes left, select(1) rebinds everything; otherwise just the
    // tabs need the count.
    if (selected < count)
        tabs.setCount (count, selected);
    else
        select (count - 1);
}

void EnvSection::lookAndFeelChanged()
{
    resized();
}

void EnvSection::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), envColour, "ENVELOPES", 12);
}

void EnvSection::resized()
{
    // Each width is capped by the space left, so none goes negative. At 600 x 150 with a left of
    // 88, the tabs span 94 to 450, the switch 454 to 516 and the chip 520 to 594.
    const auto W = getWidth(), H = getHeight();
    const auto fw = juce::jmax (W - 12, 0);
    const auto xr = W > 12 ? W - 6 : 6;
    const auto rowH = juce::jmin (juce::jmax (H - 10, 0), 20);
    const auto dh = juce::jmax (H - 10, 0) - rowH;

    const auto left = juce::jmin (juce::jmax (sectionTitleWidth ("ENVELOPES") + 2, 88), fw);
    auto g = fw - left;
    const auto cw = juce::jmin (g, 74);
    if (chip != nullptr)
        chip->setBounds (xr - cw, 5, cw, rowH);
    g -= cw;
    g -= juce::jmin (g, 4);

    const auto sw = juce::jmin (g, 62);
    bpmSwitch.setBounds (left + 6 + g - sw, 5, sw, rowH);
    auto t = g - sw;
    t -= juce::jmin (t, 4);
    tabs.setBounds (left + 6, 5, t, rowH);

    const auto gap = juce::jmin (dh, 3);
    const auto y = rowH + 5 + gap;
    const auto lh = dh - gap;
    // Two rows of 50 px columns, rounded up: 8 knobs take 200 px and 7 would too. The graph gets
    // the rest, less a gap of up to 8.
    const auto kw = juce::jmin (((knobs.size() + 1) / 2) * 50, fw);
    const auto rem = fw - kw;
    editor.setBounds (6, y, rem - juce::jmin (rem, 8), lh);

    std::vector<juce::Component*> list (knobs.begin(), knobs.end());
    layoutTwoRows (list, { xr - kw, y, kw, lh });
}
