#include "ui/pages/mod/LfoEditPanel.h"

#include "engine/mod/LfoModes.h"
#include "engine/mod/LfoPath.h"
#include "engine/mod/ModShape.h"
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
    const char* const toolTips[] { "Edit points (drag / double-click to add or remove)",
                                   "Paint flat steps in the grid cells",
                                   "Paint rising ramps in the grid cells",
                                   "Paint falling ramps in the grid cells" };

    /** Shape presets whose points are drawn anew each time: choosing them again gives
        another shape, so the box keeps their name. */
    bool isRandomPreset (int k) noexcept { return k >= 9 && k <= 11; }

    void fill (juce::ComboBox& box, const juce::StringArray& items)
    {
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
            const auto w = std::max (0, std::min (left, wanted));
            left -= w;
            return w;
        }
    };
}

LfoEditPanel::LfoEditPanel (TavrinAudioProcessor& p)
    : processor (p),
      editor (p),
      gridX ("X", gridColour, 1.0, 64.0, 1.0, 8.0, nullptr),
      gridY ("Y", gridColour, 1.0, 32.0, 1.0, 8.0, nullptr)
{
    for (int k = 0; k < 4; ++k)
        toolButtons[(size_t) k] = std::make_unique<LfoToolButton> (k, true);

    addAndMakeVisible (editor);

    presetBox.setTextWhenNothingSelected ("Custom");
    presetBox.onChange = [this]
    {
        if (presetBox.getSelectedId() > 0)
            applyPreset (presetBox.getSelectedId() - 1);
    };
    addAndMakeVisible (presetBox);
    prevButton.onClick = [this] { applyPreset ((presetCount() + presetIndex - 1) % presetCount()); };
    nextButton.onClick = [this] { applyPreset ((presetIndex + 1) % presetCount()); };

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

    prevButton.setTooltip ("Previous shape");
    nextButton.setTooltip ("Next shape");
    addAndMakeVisible (prevButton);
    addAndMakeVisible (nextButton);

    for (int k = 0; k < 4; ++k)
    {
        auto& b = *toolButtons[(size_t) k];
        b.setTooltip (toolTips[k]);
        b.onClick = [this, k]
        {
            if (toolButtons[(size_t) k]->getToggleState())
                editor.setTool (k);
        };
        addAndMakeVisible (b);
    }
    toolButtons[0]->setToggleState (true, juce::dontSendNotification);

    fill (dirBox, { "Forward", "Reverse", "Ping-Pong" });
    dirBox.setTooltip ("Playback direction of the shape");
    addAndMakeVisible (dirBox);

    gridX.setTooltip ("Grid columns (time cells)");
    gridY.setTooltip ("Grid rows (height steps)");
    gridX.onValueChange = [this]
    {
        processor.setStateProperty ("lfoGridX" + juce::String (lfoIndex), (int) gridX.getValue());
        editor.repaint();
    };
    gridY.onValueChange = [this]
    {
        processor.setStateProperty ("lfoGridY" + juce::String (lfoIndex), (int) gridY.getValue());
        editor.repaint();
    };
    addAndMakeVisible (gridX);
    addAndMakeVisible (gridY);

    setLfo (0);
    periodSeconds = 0.25;
    startFrames();
}

LfoEditPanel::~LfoEditPanel()
{
    startAttachment.reset();
    axisAttachment.reset();
    typeAttachment.reset();
    dirAttachment.reset();
    chaosAttachment.reset();
    stopFrames();
}

//==============================================================================
void LfoEditPanel::setLfo (int lfo)
{
    lfoIndex = juce::jlimit (0, 14, lfo);
    editor.setLfo (lfoIndex);

    using ComboAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    const auto id = [this] (const char* suffix) { return "lfo" + juce::String (lfoIndex + 1) + suffix; };
    startAttachment.reset();
    dirAttachment.reset();
    typeAttachment.reset();
    axisAttachment.reset();
    startAttachment = std::make_unique<ComboAttachment> (processor.apvts, id ("Start"), startBox);
    dirAttachment = std::make_unique<ComboAttachment> (processor.apvts, id ("Dir"), dirBox);
    typeAttachment = std::make_unique<ComboAttachment> (processor.apvts, id ("Type"), modeBox);
    axisAttachment = std::make_unique<ComboAttachment> (processor.apvts, id ("Axis"), axisBox);

    rebindChaosSlider();

    presetListMode = -1;
    updateMode();

    gridX.setValue (editor.gridColumns(), juce::dontSendNotification);
    gridY.setValue (editor.gridRows(), juce::dontSendNotification);

    presetIndex = -1;
    presetBox.setSelectedId (0, juce::dontSendNotification);
    repaint();
}

void LfoEditPanel::rebindChaosSlider()
{
    chaosAttachment.reset();
    if (chaosSlider != nullptr)
        removeChildComponent (chaosSlider.get());

    const auto id = "lfo" + juce::String (lfoIndex + 1) + "Chaos";
    chaosSlider = std::make_unique<ModDropSlider> (processor);
    chaosSlider->setSliderStyle (juce::Slider::LinearBar);
    chaosSlider->setColour (juce::Slider::trackColourId, modSourceColour (lfoIndex).withAlpha ((juce::uint8) 0x99));
    chaosSlider->setTextValueSuffix ({});
    chaosSlider->setTooltip (chaosTip);
    chaosAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, id, *chaosSlider);
    chaosSlider->setDestination (id);
    addAndMakeVisible (*chaosSlider);
}

int LfoEditPanel::selectedMode() const
{
    return std::max (0, modeBox.getSelectedId() - 1);
}

void LfoEditPanel::updateMode()
{
    const auto m = selectedMode();
    if (m != presetListMode)
    {
        presetListMode = m;
        presetIndex = -1;
        fill (presetBox, m == 1 ? LfoPath::presetNames() : Mod::shapePresetNames());
    }

    const auto shape = m == 0, shapeOrPath = m <= 1, chaos = isChaosLfoMode (m);
    for (auto& b : toolButtons)
        b->setVisible (shape);
    gridX.setVisible (shape);
    gridY.setVisible (shape);
    for (auto* c : std::initializer_list<juce::Component*> { &presetBox, &prevButton, &nextButton, &dirBox })
        c->setVisible (shapeOrPath);
    axisBox.setVisible (m >= 1 && m <= 3);
    startBox.setVisible (chaos);
    if (chaosSlider != nullptr)
        chaosSlider->setVisible (chaos);

    resized();
    repaint();
}

void LfoEditPanel::applyPreset (int k)
{
    presetIndex = k;
    if (presetListMode == 1)
        processor.setLfoPath (lfoIndex, LfoPath::preset (k));
    else
        processor.setLfoShape (lfoIndex, Mod::shapePreset (k));
    editor.reload();
    presetBox.setSelectedId (k + 1, juce::dontSendNotification);
}

int LfoEditPanel::presetCount() const noexcept
{
    return presetListMode == 1 ? LfoPath::numPresets : 20;
}

//==============================================================================
void LfoEditPanel::timerCallback()
{
    if (selectedMode() != presetListMode)
        updateMode();

    if (presetListMode != 0 || presetIndex < 0 || presetBox.getSelectedId() != presetIndex + 1 || isRandomPreset (presetIndex))
        return;
    if (! presetWatch.stillMatches (processor, lfoIndex, presetIndex))
    {
        presetIndex = -1;
        presetBox.setSelectedId (0, juce::dontSendNotification);
    }
}

void LfoEditPanel::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto bar = std::min (height, 40);
    editor.setBounds (8, 8, std::max (0, width - 16), std::max (0, height - bar - 16));

    const auto y = height - bar + 8, h = std::max (0, bar - 16);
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
    place (presetBox, 140);
    startBox.setBounds (presetBox.getX(), y, std::min (130, presetBox.getWidth()), h);
    gap (4);
    place (prevButton, 24);
    gap (2);
    place (nextButton, 24);

    const auto leftAfterGroup = budget.left;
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

    if (presetListMode == 0)
    {
        fromRight (&gridY, 78);
        fromRight (nullptr, 18);
        fromRight (&gridX, 78);
        fromRight (nullptr, 44);
    }
    else
    {
        if ((presetListMode == 2 || presetListMode == 3) && chaosSlider != nullptr)
            fromRight (chaosSlider.get(), 150);
        fromRight (nullptr, 56);
        fromRight (&axisBox, 80);
        fromRight (nullptr, 8);
    }
    fromRight (&dirBox, 110);

    auto toolX = nextButton.getRight() + 10 + (leftAfterGroup - r - 148) / 2;
    for (auto& b : toolButtons)
    {
        b->setBounds (toolX, y, 34, h);
        toolX += 38;
    }
}

void LfoEditPanel::paint (juce::Graphics& g)
{
    const auto width = getWidth(), height = getHeight();
    const auto bar = std::min (height, 40);
    g.fillAll (currentPalette.background);
    g.setColour (currentPalette.panel);
    g.fillRect (0, height - bar, width, bar);
    if (width > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
        g.fillRect (0, height - bar, width, 1);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::FontOptions (juce::String(), "Bold", 10.5f));
    if (chaosSlider != nullptr && chaosSlider->isVisible())
    {
        const auto s = chaosSlider->getBounds();
        g.drawText ("CHAOS", s.getX() - 50, s.getY(), 46, s.getHeight(), juce::Justification::centredRight, true);
    }
    if (gridX.isVisible())
    {
        g.drawText ("GRID", gridX.getX() - 36, gridX.getY(), 34, gridX.getHeight(), juce::Justification::centredRight, true);
        g.drawText ("x", gridY.getX() - 16, gridY.getY(), 14, gridY.getHeight(), juce::Justification::centred, true);
    }
}
