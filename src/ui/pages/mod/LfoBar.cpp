/*
 * Connects the preset list, direction box, grid fields and tool buttons of an LFO to the shape
 * store, the parameters, the patch and the editor. User actions write to the store or the patch
 * and then refresh the editor, while setLfo, showMode, followGrid and checkPreset bring outside
 * changes back into the controls. Those updates are sent without notification, so they do not
 * write back what they have just read. After setLfo the preset list is out of date until showMode
 * is called.
 */
#include "ui/pages/mod/LfoBar.h"

#include "engine/mod/LfoPath.h"
#include "engine/mod/ModShape.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/state/PatchState.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/widgets/StepArrow.h"

namespace
{
    /** Shape presets whose points are drawn anew each time: an edit cannot be told apart
        from choosing them again, so the box keeps their name. */
    bool isRandomPreset (int k) noexcept { return k >= 9 && k <= 11; }

    std::unique_ptr<juce::Button> makeArrow (LfoBar::Arrows arrows, bool next, juce::Colour colour)
    {
        if (arrows == LfoBar::Arrows::text)
            return std::make_unique<juce::TextButton> (next ? ">" : "<");
        return std::make_unique<StepArrow> (next ? "nextShape" : "prevShape", next ? 0.0f : 0.5f, colour);
    }
}

LfoBar::LfoBar (juce::AudioProcessorValueTreeState& parametersToUse, LfoShapeState& shapesToUse, PatchState& patchToUse, LfoEditor& e,
                const Style& style)
    : prevButton (makeArrow (style.arrows, false, style.colour)),
      nextButton (makeArrow (style.arrows, true, style.colour)),
      gridX (style.gridXLabel, style.colour, 1.0, 64.0, 1.0, 8.0, nullptr),
      gridY (style.gridYLabel, style.colour, 1.0, 32.0, 1.0, 8.0, nullptr),
      parameters (parametersToUse),
      shapes (shapesToUse),
      patch (patchToUse),
      editor (e)
{
    const auto radio = style.tools == Tools::radio;
    for (int k = 0; k < 4; ++k)
    {
        toolButtons[(size_t) k] = std::make_unique<LfoToolButton> (k, radio);
        auto& b = *toolButtons[(size_t) k];
        b.setTooltip (style.toolTips[(size_t) k]);
        if (radio)
            b.onClick = [this, k]
            {
                // A JUCE radio group also calls onClick on the button it switches off. Without
                // this check that call could set the tool just left.
                if (toolButtons[(size_t) k]->getToggleState())
                {
                    currentTool = k;
                    editor.setTool (k);
                }
            };
        else
            b.onClick = [this, k] { setTool (k); };
    }
    toolButtons[0]->setToggleState (true, juce::dontSendNotification);

    presetBox.setTextWhenNothingSelected ("Custom");
    presetBox.onChange = [this]
    {
        // Item ids are the preset index plus 1, because a ComboBox reserves id 0 for no selection,
        // shown here as "Custom".
        if (presetBox.getSelectedId() > 0)
            applyPreset (presetBox.getSelectedId() - 1);
    };
    prevButton->setTooltip ("Previous shape");
    nextButton->setTooltip ("Next shape");
    // Adding the count first keeps the remainder from going negative: with 20 presets, index 0
    // steps back to 19. The next arrow turns -1, "Custom", into preset 0.
    prevButton->onClick = [this] { applyPreset ((presetCount() + presetIndex - 1) % presetCount()); };
    nextButton->onClick = [this] { applyPreset ((presetIndex + 1) % presetCount()); };

    dirBox.addItemList ({ "Forward", "Reverse", "Ping-Pong" }, 1);
    dirBox.setTooltip ("Playback direction of the shape");

    gridX.gripStyle = style.gridXGrip;
    gridY.gripStyle = style.gridYGrip;
    gridX.setTooltip (style.gridXTip);
    gridY.setTooltip (style.gridYTip);
    gridX.onValueChange = [this]
    {
        patch.setProperty ("lfoGridX" + juce::String (lfoIndex), (int) gridX.getValue());
        editor.repaint();
    };
    gridY.onValueChange = [this]
    {
        patch.setProperty ("lfoGridY" + juce::String (lfoIndex), (int) gridY.getValue());
        editor.repaint();
    };
}

LfoBar::~LfoBar() = default;

//==============================================================================
void LfoBar::setLfo (int lfo)
{
    lfoIndex = juce::jlimit (0, ParamFamilies::lfos - 1, lfo);
    // The old attachment must go before the new one exists. Both would listen to the same box, and
    // the new one's initial update would make the old one write this LFO's direction into the
    // previous LFO's parameter.
    dirAttachment.reset();
    dirAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        parameters, lfoId (lfoIndex, ParamSuffix::Lfo::dir), dirBox);

    // The sizes come from the editor, so it has to show the new LFO before this is called.
    gridX.setValue (editor.gridColumns(), juce::dontSendNotification);
    gridY.setValue (editor.gridRows(), juce::dontSendNotification);

    presetIndex = -1;
    presetBox.setSelectedId (0, juce::dontSendNotification);
    shownMode = -1;
}

void LfoBar::showMode (int m)
{
    // The early return allows a call in each frame without losing the chosen preset or closing the
    // list under the user.
    if (m == shownMode)
        return;
    shownMode = m;
    presetIndex = -1;
    presetBox.clear (juce::dontSendNotification);
    presetBox.addItemList (m == 1 ? LfoPath::presetNames() : Mod::shapePresetNames(), 1);
}

// Stores the preset, lets the editor load it and then shows its name. shownMode decides whether k
// counts paths or shapes, so showMode must have run for the current mode.
void LfoBar::applyPreset (int k)
{
    presetIndex = k;
    if (shownMode == 1)
        shapes.setPath (lfoIndex, LfoPath::preset (k));
    else
        shapes.setShape (lfoIndex, Mod::shapePreset (k));
    editor.reload();
    // With a notification onChange would apply the preset a second time, and a randomly drawn one
    // would change again.
    presetBox.setSelectedId (k + 1, juce::dontSendNotification);
}

int LfoBar::presetCount() const noexcept
{
    return shownMode == 1 ? LfoPath::numPresets : 20;
}

void LfoBar::setTool (int t)
{
    // Choosing the current tool falls back to 0: setTool (2) twice leaves tool 0 with its button
    // lit, and setTool (0) stays at 0.
    currentTool = t == currentTool ? 0 : t;
    for (int i = 0; i < 4; ++i)
        toolButtons[(size_t) i]->setToggleState (i == currentTool, juce::dontSendNotification);
    editor.setTool (currentTool);
}

void LfoBar::followGrid()
{
    // Set only on a difference and silently, since onValueChange would write the size back into
    // the patch.
    if ((int) gridX.getValue() != editor.gridColumns())
        gridX.setValue (editor.gridColumns(), juce::dontSendNotification);
    if ((int) gridY.getValue() != editor.gridRows())
        gridY.setValue (editor.gridRows(), juce::dontSendNotification);
}

void LfoBar::checkPreset()
{
    // Only an untouched shape preset is worth comparing. Path lists and other modes, "Custom", a
    // box that shows another entry and the random presets all keep what they show.
    if (shownMode != 0 || presetIndex < 0 || presetBox.getSelectedId() != presetIndex + 1 || isRandomPreset (presetIndex))
        return;
    if (! presetWatch.stillMatches (shapes, lfoIndex, presetIndex))
    {
        presetIndex = -1;
        presetBox.setSelectedId (0, juce::dontSendNotification);
    }
}
