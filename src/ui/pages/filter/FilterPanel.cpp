/*
 * Builds two full sets of filter controls on top of each other and shows one set at a time, so
 * changing tabs only flips visibility and repoints the shared response view. User edits travel
 * through the parameter attachments to the processor, and parameter changes come back the same
 * way. The type is the one value that also alters the panel: it renames a knob and decides whether
 * the edit button takes space in the type row. Layout therefore depends on visibility, and
 * resized() has to run after either changes. Painting takes its label positions from the bounds
 * that layout set.
 */
#include "ui/pages/filter/FilterPanel.h"

#include "engine/filter/FilterTypeCatalogue.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/FilterTypeMenu.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/look/PanelOcclusion.h"

namespace
{
    namespace FilterSuffix = ParamSuffix::Filter;

    // A zero-based type value, as typeOf() returns it. The same type has id 116 in the type menu,
    // because menu ids are one higher.
    constexpr int filterPanelDrawSvfType = 115;
    // One per input switch of the filter, in its order.
    constexpr auto filterPanelInputCount = FilterSuffix::inputs.size();
    // These three tables are read with the same index as FilterSuffix::inputs, so a change of
    // order there must be repeated here.
    const std::array<const char*, filterPanelInputCount> inputTexts { "S", "A", "B", "C", "N" };
    const std::array<const char*, filterPanelInputCount> inputNames { "Sub", "Osc A", "Osc B", "Osc C", "Noise" };
    const std::array<juce::uint32, filterPanelInputCount> inputColours { UiColours::blue, UiColours::accent, UiColours::violet,
                                                                         UiColours::pink, UiColours::noiseGrey };

    /** The knobs, in their order on the panel: the first filterPanelUpperKnobs on the upper row. */
    struct FilterPanelKnob
    {
        const char* suffix;
        const char* caption;
    };
    // buildControls() adds the knobs in this order, so an index here is also the index in
    // Controls::knobs. Cutoff is 0 and VAR is 3.
    constexpr FilterPanelKnob filterPanelKnobs[] = {
        { FilterSuffix::cutoff, "Cutoff" }, { FilterSuffix::res, "Res" }, { FilterSuffix::drive, "Drive" },
        { FilterSuffix::var, "Fat" },       { FilterSuffix::pan, "Pan" }, { FilterSuffix::mix, "Mix" },
        { FilterSuffix::level, "Level" },
    };
    constexpr int filterPanelKnobCount = (int) std::size (filterPanelKnobs);
    constexpr int filterPanelUpperKnobs = 4;

    // Compares addresses, not text, so it must be given the same FilterSuffix constant that the
    // table uses. Returns -1 if no entry has it.
    constexpr int filterPanelKnobIndexOf (const char* suffix)
    {
        for (int k = 0; k < filterPanelKnobCount; ++k)
            if (filterPanelKnobs[k].suffix == suffix)
                return k;
        return -1;
    }
    /** The VAR knob, which the type renames. */
    constexpr int filterPanelVarKnob = filterPanelKnobIndexOf (FilterSuffix::var);
    // updateVarLabel() checks the index only against the upper end of the knob array, so a table
    // without VAR has to stop the build here.
    static_assert (filterPanelVarKnob >= 0);
}

const juce::Colour FilterPanel::filterColour[ParamFamilies::filters] = { juce::Colour (UiColours::filterOrange), juce::Colour (UiColours::filterRose) };

// Both control sets are built hidden. The closing selectFilter (0) makes the first one visible and
// lays the panel out.
FilterPanel::FilterPanel (TavrinAudioProcessor& p) : processor (p), response (p)
{
    PanelOcclusion::markSectionPanel (*this);
    for (int i = 0; i < ParamFamilies::filters; ++i)
    {
        auto& tab = tabs[(size_t) i];
        tab.setButtonText ("FILTER " + juce::String (i + 1));
        tab.setClickingTogglesState (true);
        tab.setRadioGroupId (8801);
        tab.setColour (juce::TextButton::buttonOnColourId, filterColour[i].withAlpha (0.35f));
        tab.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        tab.onClick = [this, i]
        {
            // Switching one tab of a radio group on switches the other off, which can run that
            // one's onClick too. Only the tab that ended up on may select its filter.
            if (tabs[(size_t) i].getToggleState())
                selectFilter (i);
        };
        addAndMakeVisible (tab);

        buildControls (i);
    }

    addAndMakeVisible (response);
    // Sent without notification so that onClick stays quiet; the explicit call below does the
    // selecting once, after both sets exist.
    tabs[0].setToggleState (true, juce::dontSendNotification);
    selectFilter (0);
}

FilterPanel::~FilterPanel()
{
    // The band editor is a child of the top-level component but owned here, so it has to go with
    // the panel, before the processor reference it was given can end.
    drawEditor.reset();
    // Attachments refer to the widgets they bind and must be released first. The widgets
    // themselves follow when the members are destroyed.
    for (auto& c : controls)
    {
        c.typeAttachment.reset();
        c.outAttachment.reset();
        for (auto& a : c.inputAttachments)
            a.reset();
        c.keyAttachment.reset();
        c.onAttachment.reset();
    }
}

void FilterPanel::buildControls (int i)
{
    auto& c = controls[(size_t) i];
    const auto n = juce::String (i + 1);
    c.colour = filterColour[i];

    c.onButton.setColour (juce::ToggleButton::tickColourId, c.colour);
    c.onButton.setTooltip ("Filter " + n + " on / off");
    c.onAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, filterId (i, FilterSuffix::on), c.onButton);
    // The tab lamp and the dimming are painted by the panel, not by this box, so each change of
    // its state, including one arriving through the attachment, must repaint the whole panel.
    c.onButton.onClick = [this] { repaint(); };
    c.onButton.onStateChange = [this] { repaint(); };
    addChildComponent (c.onButton);

    auto* root = c.typeBox.getRootMenu();
    for (int g = 0; g < FilterTypes::groupCount; ++g)
    {
        juce::PopupMenu sub;
        // Ids start at 1 because a menu uses 0 for "nothing chosen": type 0 gets id 1, type 115
        // gets id 116.
        for (const auto t : filterTypeGroup (g))
            sub.addItem (t + 1, FilterTypes::name (juce::jlimit (0, FilterTypes::count - 1, t)), true, false);
        root->addSubMenu (filterTypeGroupNames()[g], sub, true);
    }
    c.typeBox.setTooltip ("Filter type (Normal / Multi / Flanges / Misc / PF Filters)");
    if (auto* typeParam = processor.apvts.getParameter (filterId (i, FilterSuffix::type)))
    {
        // Carries the type value itself instead of a position in the menu, so the grouping and
        // order of the submenus do not matter. It stays null if the parameter is not found.
        c.typeAttachment = std::make_unique<juce::ParameterAttachment> (*typeParam, [this, i] (float v)
        {
            // Without dontSendNotification this would run onChange and write the value just
            // received back to the parameter.
            controls[(size_t) i].typeBox.setSelectedId (juce::roundToInt (v) + 1, juce::dontSendNotification);
            updateVarLabel (i);
        });
    }
    c.typeBox.onChange = [this, i]
    {
        auto& box = controls[(size_t) i].typeBox;
        const auto id = box.getSelectedId();
        // Id 0 means no selection and writes nothing. A complete gesture brackets the write with
        // begin and end, so the host sees one finished edit.
        if (id > 0 && controls[(size_t) i].typeAttachment != nullptr)
            controls[(size_t) i].typeAttachment->setValueAsCompleteGesture ((float) (id - 1));
        updateVarLabel (i);
    };
    addChildComponent (c.typeBox);

    const juce::StringArray outs { "Main", "Global Flt", "Bus 1", "Bus 2", "Direct", "Filter 2" };
    // Only filter 1 can feed "Filter 2", so filter 2's list stops after "Direct".
    for (int k = 0; k < (i == 0 ? 6 : 5); ++k)
        c.outBox.addItem (outs[k], k + 1);
    c.outBox.setTooltip ("Where the filtered sound goes");
    // The attachment selects the current value as it is created and maps it over the number of
    // items, so the list must be filled before this line.
    c.outAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, filterId (i, FilterSuffix::out), c.outBox);
    addChildComponent (c.outBox);

    for (size_t m = 0; m < filterPanelInputCount; ++m)
    {
        auto& b = c.inputButtons[m];
        b.setButtonText (inputTexts[m]);
        b.setClickingTogglesState (true);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (inputColours[m]).withAlpha ((juce::uint8) 0x8C));
        b.setTooltip ("Send " + juce::String (inputNames[m]) + " through Filter " + n);
        c.inputAttachments[m] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, filterId (i, FilterSuffix::inputs[m]), b);
        addChildComponent (b);
    }

    c.editButton.colour = c.colour;
    c.editButton.repaint();
    c.editButton.setTooltip ("EDIT NF: draw this filter (8 bands, 4 snapshots that VAR morphs through)");
    c.editButton.onClick = [this, i] { openDrawSvfEditor (i); };
    addChildComponent (c.editButton);

    c.keyButton.setClickingTogglesState (true);
    c.keyButton.setTooltip ("Key track: the cutoff follows the played note");
    c.keyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, filterId (i, FilterSuffix::key), c.keyButton);
    addChildComponent (c.keyButton);

    // The array owns the knobs. They must exist before the first type update below, which renames
    // one of them.
    for (const auto& knob : filterPanelKnobs)
        addChildComponent (c.knobs.add (new Knob (processor, filterId (i, knob.suffix), knob.caption, c.colour)));

    // The attachment's first update selects the current type and names VAR.
    if (c.typeAttachment != nullptr)
        c.typeAttachment->sendInitialUpdate();
    // Repeats the update for the case where there is no type attachment to send it.
    updateVarLabel (i);
}

int FilterPanel::typeOf (int index) const
{
    return (int) getParameterValue (processor.apvts, filterId (index, FilterSuffix::type));
}

// Out-of-range indices are clamped, so -1 shows filter 1 and 5 shows filter 2.
void FilterPanel::selectFilter (int index)
{
    selected = juce::jlimit (0, ParamFamilies::filters - 1, index);
    for (int i = 0; i < ParamFamilies::filters; ++i)
    {
        auto& c = controls[(size_t) i];
        const auto visible = i == selected;
        c.onButton.setVisible (visible);
        c.typeBox.setVisible (visible);
        c.outBox.setVisible (visible);
        c.keyButton.setVisible (visible);
        // Same condition as in updateVarLabel(); the two must agree, or the button would appear or
        // vanish on a tab change.
        c.editButton.setVisible (visible && typeOf (i) == filterPanelDrawSvfType);
        for (auto& b : c.inputButtons)
            b.setVisible (visible);
        for (auto* k : c.knobs)
            k->setVisible (visible);
    }
    // Keeps the tabs right when the call did not come from a click. No notification is sent, so
    // this does not re-enter selectFilter().
    tabs[(size_t) selected].setToggleState (true, juce::dontSendNotification);
    response.setFilterIndex (selected);
    // The edit button may have appeared or gone, which changes the width left for the type box.
    resized();
    repaint();
}

// Reads the type back from the parameter, so a caller that changes the type must write it first.
// Also runs during construction, hence the size checks.
void FilterPanel::updateVarLabel (int index)
{
    auto& c = controls[(size_t) index];
    const auto t = typeOf (index);
    if (c.knobs.size() > filterPanelVarKnob)
        c.knobs[filterPanelVarKnob]->setLabel (filterVarLabel (t));
    c.editButton.setVisible (index == selected && t == filterPanelDrawSvfType);
    // Filter 2 is built last, so a full knob array there means both sets are complete and can be
    // laid out.
    if (controls[1].knobs.size() == filterPanelKnobCount)
        resized();
}

void FilterPanel::openDrawSvfEditor (int index)
{
    auto* top = getTopLevelComponent();
    if (top == nullptr)
        top = this;

    auto editor = std::make_unique<DrawSvfEditor> (processor, index, filterColour[juce::jlimit (0, ParamFamilies::filters - 1, index)]);
    // The new editor is in place before the old one is destroyed, so at most one stays open,
    // whichever filter it belonged to.
    std::swap (drawEditor, editor);
    editor.reset();

    top->addAndMakeVisible (*drawEditor);
    const auto W = top->getWidth(), H = top->getHeight();
    // Leaves at least 20 px on each side, up to 720 x 380. A 1000 x 600 window gives 720 x 380 at
    // (140, 110); 600 x 300 gives 560 x 260 at (20, 20).
    const auto w = juce::jmin (W - 40, 720), h = juce::jmin (H - 40, 380);
    drawEditor->setBounds ((W - w) / 2, (H - h) / 2, w, h);
    // Passing true also asks for keyboard focus, which the editor needs to receive key presses.
    drawEditor->toFront (true);
}

//==============================================================================
void FilterPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto areaW = juce::jmax (W - 16, 0);
    // From here each strip is cut off this rectangle and capped to what is left, so in a small
    // panel later strips shrink to nothing instead of overlapping.
    auto area = juce::Rectangle<int> (8, 8, areaW, juce::jmax (H - 16, 0));

    // Top row
    auto top = area.removeFromTop (juce::jmin (24, area.getHeight()));
    for (auto& c : controls)
        c.onButton.setBounds (8, 8, 24, 24);
    auto x = 8 + juce::jmin (28, areaW);
    const auto rowRight = 8 + areaW;
    for (auto& tab : tabs)
    {
        const auto remaining = juce::jmax (rowRight - x, 0);
        // At most 78 px and at most half of the rest. A 300 px wide panel has 256 px left for the
        // first tab and 178 for the second, so both get 78.
        const auto w = juce::jmin (78, remaining / 2, remaining);
        tab.setBounds (x + 2, 9, juce::jmax (w - 4, 0), 22);
        x += w;
    }
    // The top row is placed by fixed offsets and its rectangle is not read, but cutting it off
    // still moves the rows below down.
    juce::ignoreUnused (top);

    // Type row
    area.removeFromTop (juce::jmin (6, area.getHeight()));
    auto typeRow = area.removeFromTop (juce::jmin (24, area.getHeight()));
    for (auto& c : controls)
    {
        // Works on a copy, because both filters' controls occupy the same place and each needs the
        // full row.
        auto row = typeRow;
        c.keyButton.setBounds (row.removeFromRight (juce::jmin (34, row.getWidth())));
        row.removeFromRight (juce::jmin (6, row.getWidth()));
        // Tests the button's own visibility flag, so setVisible() must come before resized(). When
        // shown, it takes 32 px from the type box, gap included.
        if (c.editButton.isVisible())
        {
            c.editButton.setBounds (row.removeFromLeft (juce::jmin (28, row.getWidth())));
            row.removeFromLeft (juce::jmin (4, row.getWidth()));
        }
        c.typeBox.setBounds (row);
    }

    // Routing row
    area.removeFromTop (juce::jmin (6, area.getHeight()));
    auto routing = area.removeFromTop (juce::jmin (22, area.getHeight()));
    for (auto& c : controls)
    {
        auto row = routing;
        // Room for the "IN" label; the 30 px cut below holds "OUT". paint() draws both at offsets
        // from the neighbouring controls, so these widths and those offsets belong together.
        row.removeFromLeft (juce::jmin (22, row.getWidth()));
        auto strip = row.removeFromLeft (juce::jmin (120, row.getWidth()));
        for (auto& b : c.inputButtons)
        {
            const auto cell = strip.removeFromLeft (juce::jmin (24, strip.getWidth()));
            b.setBounds (cell.getX() + 1, cell.getY(), juce::jmax (0, juce::jmin (22, cell.getWidth() - 1)), cell.getHeight());
        }
        row.removeFromLeft (juce::jmin (30, row.getWidth()));
        c.outBox.setBounds (row);
    }

    // Knob rows from the bottom, then the view
    area.removeFromTop (juce::jmin (6, area.getHeight()));
    // Knob rows are taken before the response view, which gets the remainder. At a panel height of
    // 400, 296 px are left here, and the rows with their gaps use 120, leaving 176 for the view.
    auto lower = area.removeFromBottom (juce::jmin (56, area.getHeight()));
    area.removeFromBottom (juce::jmin (2, area.getHeight()));
    auto upper = area.removeFromBottom (juce::jmin (56, area.getHeight()));
    area.removeFromBottom (juce::jmin (6, area.getHeight()));
    response.setBounds (area);

    for (auto& c : controls)
    {
        // The loops below index the complete set, so a filter whose knobs are not all built yet is
        // passed over.
        if (c.knobs.size() < filterPanelKnobCount)
            continue;
        constexpr auto upperCount = filterPanelUpperKnobs, lowerCount = filterPanelKnobCount - filterPanelUpperKnobs;
        auto row = upper;
        for (int k = 0; k < upperCount; ++k)
            c.knobs[k]->setBounds (row.removeFromLeft (juce::jmin (66, areaW / upperCount, row.getWidth())));
        row = lower;
        // Shares out what one upper knob's width leaves, which keeps the columns in line: with 200
        // px the upper knobs get 200 / 4 = 50 and the lower ones (200 - 50) / 3 = 50.
        for (int k = upperCount; k < filterPanelKnobCount; ++k)
            c.knobs[k]->setBounds (row.removeFromLeft (juce::jmin (66, (areaW - areaW / upperCount) / lowerCount, row.getWidth())));
    }
}

void FilterPanel::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), filterColour[selected], {}, 12);

    const auto& c = controls[(size_t) selected];
    // An alpha out of 255, about 45 %; it has nothing to do with the type number 115 above.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    const auto s = c.inputButtons[0].getBounds();
    g.drawText ("IN", s.getX() - 24, s.getY(), 22, s.getHeight(), juce::Justification::centredLeft, true);
    const auto out = c.outBox.getBounds();
    g.drawText ("OUT", out.getX() - 30, out.getY(), 28, out.getHeight(), juce::Justification::centredLeft, true);
}

void FilterPanel::paintOverChildren (juce::Graphics& g)
{
    // The lamps go over the tabs, whose faces are opaque in some themes.
    for (int i = 0; i < ParamFamilies::filters; ++i)
    {
        // Reads the parameter for both filters, so the lamp of the filter not shown is right as
        // well.
        if (getParameterValue (processor.apvts, filterId (i, FilterSuffix::on)) <= 0.5f)
            continue;
        const auto tab = tabs[(size_t) i].getBounds();
        g.setColour (filterColour[i]);
        g.fillEllipse ((float) (tab.getRight() - 9), (float) (tab.getY() + 3), 5.0f, 5.0f);
    }

    const auto& on = controls[(size_t) selected].onButton;
    if (on.getToggleState())
        return;
    const auto W = getWidth(), H = getHeight();
    // Starts below the on box, leaving it and the tabs bright: normally 32 + 2 + 2 = 36. In a
    // panel 20 px high it is capped at 18, which makes the height 0.
    const auto top = juce::jmin (juce::jmax (H - 4, 0), on.getBottom() + 2) + 2;
    g.setColour (currentPalette.background.withAlpha ((juce::uint8) 0x94));
    // This is only paint; the dimmed controls still take the mouse, so a filter can be set up
    // while it is off.
    g.fillRoundedRectangle (2.0f, (float) top, (float) juce::jmax (W - 4, 0), (float) juce::jmax (H - 2 - top, 0), 5.0f);
}
