#pragma once

#include "ui/pages/mod/LfoPresetWatch.h"
#include "ui/pages/mod/LfoToolButton.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/DragNumber.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class LfoEditor;
class LfoShapeState;
class PatchState;

/**
    The preset, grid and tool bar of an LFO editor, shared by the LFO window's panel and the
    LFO section: the shape presets (path presets in Path mode) with previous and next arrows
    and "Custom" once the chosen shape was edited, the playback direction, the grid size
    fields that write "lfoGridX" / "lfoGridY" of the LFO, and the four drawing tools.

    The bar owns these controls and what they do; its host adds them as its own children and
    lays them out, as the window shows them in one row under the editor and the section in a
    tool column beside the editor and a row below it. A Style says how the two differ: the
    arrows, the tools' click behaviour, the grid fields' labels and grips, and the tips.
    Message thread only.
*/
class LfoBar
{
public:
    /** The preset arrows: "<" and ">" text buttons, or drawn StepArrows. */
    enum class Arrows { text, drawn };
    /** The tools: radio buttons, or buttons where a second click returns to editing points. */
    enum class Tools { radio, secondClickEdits };

    struct Style
    {
        Arrows arrows = Arrows::text;
        Tools tools = Tools::radio;
        juce::Colour colour;                  ///< grid fields and drawn arrows
        juce::String gridXLabel, gridYLabel;
        int gridXGrip = 0, gridYGrip = 0;     ///< DragNumber::gripStyle
        const char* gridXTip = "";
        const char* gridYTip = "";
        std::array<const char*, 4> toolTips {};
    };

    /** A bar on LFO 1 of the patch (its parameters, its LFO shapes and its state tree),
        drawing tools set on editor. */
    LfoBar (juce::AudioProcessorValueTreeState& parameters, LfoShapeState& shapes, PatchState& patch, LfoEditor& editor,
            const Style& style);
    ~LfoBar();

    /** [message] Points the bar at LFO lfo (0..14): binds the direction box, shows the
        editor's grid size and "Custom", and forgets the shown mode so that the next showMode
        refills the preset list. */
    void setLfo (int lfo);
    /** [message] Shows the preset list of LFO mode m (paths for 1, else shapes); when m is
        not the shown mode the list is refilled and shows "Custom". */
    void showMode (int m);
    /** [message] Stores preset k of the shown list as the LFO's shape or path. */
    void applyPreset (int k);
    /** 8 path presets in Path mode, else 20 shape presets. */
    int presetCount() const noexcept;
    /** [message] Makes tool t (0 edit points, 1..3 paint) current; t again returns to 0. */
    void setTool (int t);
    /** [message] Shows grid sizes edited elsewhere. */
    void followGrid();
    /** [message] Turns the preset box to "Custom" once the shape no longer is the chosen
        shape preset; the randomly drawn presets keep their name. */
    void checkPreset();

    //==============================================================================
    int lfoIndex = 0;
    int shownMode = -1;      ///< the mode whose preset list is shown, -1 before the first
    int presetIndex = -1;    ///< the chosen preset, -1 for "Custom"
    int currentTool = 0;
    DragComboBox presetBox, dirBox;
    std::unique_ptr<juce::Button> prevButton, nextButton;
    DragNumber gridX, gridY;
    std::array<std::unique_ptr<LfoToolButton>, 4> toolButtons;

private:
    juce::AudioProcessorValueTreeState& parameters;
    LfoShapeState& shapes;
    PatchState& patch;
    LfoEditor& editor;
    LfoPresetWatch presetWatch;    ///< whether the shape still is preset presetIndex
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> dirAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoBar)
};
