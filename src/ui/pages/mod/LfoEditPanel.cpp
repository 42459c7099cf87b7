/*
 * Builds the controls below the LFO editor, ties them to one LFO's parameters and lays them out in
 * a single row. setLfo() is the entry point: it rebuilds the parameter attachments and ends in
 * updateMode(), which shows the controls of the selected mode and runs the layout again. Mode
 * changes reach updateMode() from the mode box, and the timer catches the case where the box and
 * bar.shownMode differ. resized() lays out by bar.shownMode, while paint() takes its label
 * positions from the bounds that resized() gave the controls.
 */
#include "ui/pages/mod/LfoEditPanel.h"

#include "engine/mod/LfoModes.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/mod/LfoPresetWatch.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>

namespace
{
    const juce::Colour gridColour (UiColours::modOrange);
    const char* const chaosTip = "Chaos: from calm, regular orbits (left) to wild chaos (right). "
                                 "Drop an LFO / envelope here to modulate it.";

    LfoBar::Style windowBarStyle()
    {
        LfoBar::Style s;
        s.arrows = LfoBar::Arrows::text;
        s.tools = LfoBar::Tools::radio;
        s.colour = gridColour;
        s.gridXLabel = "X";
        s.gridYLabel = "Y";
        s.gridXTip = "Grid columns (time cells)";
        s.gridYTip = "Grid rows (height steps)";
        s.toolTips = { "Edit points (drag / double-click to add or remove)", "Paint flat steps in the grid cells",
                       "Paint rising ramps in the grid cells", "Paint falling ramps in the grid cells" };
        return s;
    }

    void fill (juce::ComboBox& box, const juce::StringArray& items)
    {
        // Clearing is silent, so a refill doesn't run onChange. Item ids start at 1 because a
        // combo box uses id 0 for "nothing selected".
        box.clear (juce::dontSendNotification);
        box.addItemList (items, 1);
    }

    /** Widths taken from what is left of a row, so controls shrink and vanish in a narrow
        window but never go below zero. */
    struct Budget
    {
        int left;
        int take (int wanted) noexcept
        {
            // With 30 left, a request for 24 gets 24, the next request for 24 gets 6 and later
            // ones get 0.
            const auto w = std::max (0, std::min (left, wanted));
            left -= w;
            return w;
        }
    };
}

LfoEditPanel::LfoEditPanel (TavrinAudioProcessor& p)
    : processor (p),
      editor (p),
      bar (p.apvts, p.lfoShapes(), p.patchState(), editor, windowBarStyle())
{
    addAndMakeVisible (editor);
    addAndMakeVisible (bar.presetBox);

    // The boxes are filled before setLfo() makes their attachments, because an attachment selects
    // the item for the parameter's value as soon as it is created.
    fill (modeBox, lfoModeNames());
    modeBox.setTooltip ("LFO mode");
    modeBox.onChange = [this] { updateMode(); };
    addAndMakeVisible (modeBox);

    fill (axisBox, { "Out X", "Out Y", "Out Z" });
    axisBox.setTooltip ("Which coordinate is the LFO output");
    addChildComponent (axisBox);
    fill (startBox, { "Start Left", "Start Right" });
    startBox.setTooltip ("Where Trigger / Envelope start: a small orbit next to the left or right wing (Lorenz) "
                         "or the spiral centre (Rossler), growing until it crosses over");
    addChildComponent (startBox);

    addAndMakeVisible (*bar.prevButton);
    addAndMakeVisible (*bar.nextButton);
    for (auto& b : bar.toolButtons)
        addAndMakeVisible (*b);
    addAndMakeVisible (bar.dirBox);
    addAndMakeVisible (bar.gridX);
    addAndMakeVisible (bar.gridY);

    setLfo (0);
    periodSeconds = 0.25;
    startFrames();
}

LfoEditPanel::~LfoEditPanel()
{
    // The attachments refer to the boxes and the slider, so they go while those still exist.
    startAttachment.reset();
    axisAttachment.reset();
    typeAttachment.reset();
    chaosAttachment.reset();
    stopFrames();
}

//==============================================================================
void LfoEditPanel::setLfo (int lfo)
{
    lfoIndex = juce::jlimit (0, ParamFamilies::lfos - 1, lfo);
    editor.setLfo (lfoIndex);

    using ComboAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    const auto id = [this] (const char* suffix) { return lfoId (lfoIndex, suffix); };
    // The old attachments go first. Assigning over them would build the new one while the old one
    // still listens to the same box, and the new LFO's value would then be written into the
    // previous LFO's parameter.
    startAttachment.reset();
    typeAttachment.reset();
    axisAttachment.reset();
    startAttachment = std::make_unique<ComboAttachment> (processor.apvts, id (ParamSuffix::Lfo::start), startBox);
    typeAttachment = std::make_unique<ComboAttachment> (processor.apvts, id (ParamSuffix::Lfo::type), modeBox);
    axisAttachment = std::make_unique<ComboAttachment> (processor.apvts, id (ParamSuffix::Lfo::axis), axisBox);

    rebindChaosSlider();

    bar.setLfo (lfoIndex);
    updateMode();
    repaint();
}

void LfoEditPanel::rebindChaosSlider()
{
    // The attachment refers to the slider, so it must go before the slider is replaced.
    chaosAttachment.reset();
    if (chaosSlider != nullptr)
        removeChildComponent (chaosSlider.get());

    const auto id = lfoId (lfoIndex, ParamSuffix::Lfo::chaos);
    chaosSlider = std::make_unique<ModDropSlider> (processor);
    chaosSlider->setSliderStyle (juce::Slider::LinearBar);
    chaosSlider->setColour (juce::Slider::trackColourId, modSourceColour (lfoIndex).withAlpha ((juce::uint8) 0x99));
    chaosSlider->setTextValueSuffix ({});
    chaosSlider->setTooltip (chaosTip);
    chaosAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, id, *chaosSlider);
    chaosSlider->setDestination (id);
    // The new slider starts visible whatever the mode is. The updateMode() call at the end of
    // setLfo() hides it outside the chaos modes and gives it bounds.
    addAndMakeVisible (*chaosSlider);
}

int LfoEditPanel::selectedMode() const
{
    // Item ids are mode + 1. With nothing selected the id is 0, and the limit turns the resulting
    // -1 into mode 0.
    return std::max (0, modeBox.getSelectedId() - 1);
}

void LfoEditPanel::updateMode()
{
    // The bar is told the mode before anything else because resized(), called at the end, arranges
    // the row by bar.shownMode.
    const auto m = selectedMode();
    bar.showMode (m);

    const auto shape = m == 0, shapeOrPath = m <= 1, chaos = isChaosLfoMode (m);
    for (auto& b : bar.toolButtons)
        b->setVisible (shape);
    bar.gridX.setVisible (shape);
    bar.gridY.setVisible (shape);
    for (auto* c : std::initializer_list<juce::Component*> { &bar.presetBox, bar.prevButton.get(), bar.nextButton.get(), &bar.dirBox })
        c->setVisible (shapeOrPath);
    axisBox.setVisible (m >= 1 && m <= 3);
    startBox.setVisible (chaos);
    // The slider can still be null here: the first setLfo() creates the mode attachment, which may
    // run onChange, before it creates the slider.
    if (chaosSlider != nullptr)
        chaosSlider->setVisible (chaos);

    resized();
    repaint();
}

//==============================================================================
void LfoEditPanel::timerCallback()
{
    if (selectedMode() != bar.shownMode)
        updateMode();
    bar.checkPreset();
}

void LfoEditPanel::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto barHeight = std::min (height, 40);
    // In a 900 x 400 panel the editor gets 884 x 344 at (8, 8), and the controls sit at y 368 with
    // height 24.
    editor.setBounds (8, 8, std::max (0, width - 16), std::max (0, height - barHeight - 16));

    const auto y = height - barHeight + 8, h = std::max (0, barHeight - 16);
    Budget budget { std::max (0, width - 20) };
    auto x = 10;
    const auto place = [&] (juce::Component& c, int wanted)
    {
        const auto w = budget.take (wanted);
        c.setBounds (x, y, w, h);
        x += w;
    };
    const auto gap = [&] (int wanted) { x += budget.take (wanted); };

    place (modeBox, 130);
    gap (8);
    place (bar.presetBox, 140);
    // The start box lies over the preset box and takes nothing from the budget. updateMode() never
    // shows both, as presets belong to modes 0 and 1 and the start side to the chaos modes.
    startBox.setBounds (bar.presetBox.getX(), y, std::min (130, bar.presetBox.getWidth()), h);
    gap (4);
    place (*bar.prevButton, 24);
    gap (2);
    place (*bar.nextButton, 24);

    const auto leftAfterGroup = budget.left;
    // At width 900 the budget is 880. The left group uses 332, so 548 is left, and the right block
    // takes 360 of it.
    const auto r = budget.take (360);
    auto right = width > 20 ? width - 10 : 10 + r;
    Budget block { r };
    const auto fromRight = [&] (juce::Component* c, int wanted)
    {
        const auto w = block.take (wanted);
        right -= w;
        if (c != nullptr)
            c->setBounds (right, y, w, h);
    };

    if (bar.shownMode == 0)
    {
        // The gaps of 18 and 44 hold the "x" and "GRID" labels that paint() draws left of the two
        // grid boxes, so the widths in both places belong together.
        fromRight (&bar.gridY, 78);
        fromRight (nullptr, 18);
        fromRight (&bar.gridX, 78);
        fromRight (nullptr, 44);
    }
    else
    {
        if ((bar.shownMode == 2 || bar.shownMode == 3) && chaosSlider != nullptr)
            fromRight (chaosSlider.get(), 150);
        // This gap holds the "CHAOS" label. In the chaos modes slider, gaps and axis box use 150 +
        // 56 + 80 + 8 = 294 of 360, so the direction box gets only 66, but it is hidden there.
        fromRight (nullptr, 56);
        fromRight (&axisBox, 80);
        fromRight (nullptr, 8);
    }
    fromRight (&bar.dirBox, 110);

    // The four buttons span 4 x 34 + 3 x 4 = 148. At width 900 the next button ends at 342 and
    // (548 - 360 - 148) / 2 = 20, so the first tool starts at 372.
    auto toolX = bar.nextButton->getRight() + 10 + (leftAfterGroup - r - 148) / 2;
    for (auto& b : bar.toolButtons)
    {
        b->setBounds (toolX, y, 34, h);
        toolX += 38;
    }
}

void LfoEditPanel::paint (juce::Graphics& g)
{
    const auto width = getWidth(), height = getHeight();
    const auto barHeight = std::min (height, 40);
    g.fillAll (currentPalette.background);
    g.setColour (currentPalette.panel);
    g.fillRect (0, height - barHeight, width, barHeight);
    if (width > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
        g.fillRect (0, height - barHeight, width, 1);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::FontOptions (juce::String(), "Bold", 10.5f));
    // Labels follow the visibility of their controls, which is why updateMode() repaints as well
    // as laying out again.
    if (chaosSlider != nullptr && chaosSlider->isVisible())
    {
        const auto s = chaosSlider->getBounds();
        g.drawText ("CHAOS", s.getX() - 50, s.getY(), 46, s.getHeight(), juce::Justification::centredRight, true);
    }
    if (bar.gridX.isVisible())
    {
        g.drawText ("GRID", bar.gridX.getX() - 36, bar.gridX.getY(), 34, bar.gridX.getHeight(), juce::Justification::centredRight, true);
        g.drawText ("x", bar.gridY.getX() - 16, bar.gridY.getY(), 14, bar.gridY.getHeight(), juce::Justification::centred, true);
    }
}
