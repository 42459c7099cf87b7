// The LFO editor window's panel, headless: what the bar shows per mode, the preset list and
// its arrows, the "Custom" check, the grid fields and the layout budget.

#include "LfoTestSupport.h"
#include "plugin/mod/LfoShapeState.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/pages/mod/LfoEditPanel.h"
#include "engine/mod/ModShape.h"

namespace lfoEditPanelTest
{

namespace
{
    // A panel of fixed size on its own processor. The processor is declared first because the
    // panel is built from a reference to it and must be destroyed before it.
    struct PanelRig
    {
        PanelRig() { panel.setSize (900, 436); }

        void mode (int m)
        {
            // Parameter names count the LFOs from 1 while lfoIndex counts from 0. The panel's
            // callback is then run by hand, so the bar follows at once without waiting for the
            // timer.
            setRealValue (processor, "lfo" + juce::String (panel.lfoIndex + 1) + "Type", (float) m);
            panel.timerCallback();
        }

        std::vector<juce::Component*> visibleBar() const
        {
            // Collects the visible children except the editor. Visibility is the component's own
            // flag, so a control squeezed to no width still counts.
            std::vector<juce::Component*> out;
            for (auto* c : panel.getChildren())
                if (c != &panel.editor && c->isVisible())
                    out.push_back (c);
            return out;
        }

        TavrinAudioProcessor processor;
        LfoEditPanel panel { processor };
    };
}

TEST (LfoEditPanel, TheBarShowsWhatTheModeUses)
{
    PanelRig f;
    struct Case { int mode; int presets; bool tools, axis, chaos; size_t visible; };
    // The preset count is checked even where the box is hidden: modes 2 to 4 keep the 20 shape
    // presets in it. One rig runs through all the rows, so the list also has to change from 20 to
    // 8 entries and back.
    const Case cases[] = {
        { 0, 20, true, false, false, 11 },   // mode, presets, arrows, dir, four tools, two grid fields
        { 1, 8, false, true, false, 6 },     // mode, presets, arrows, dir, axis
        { 2, 20, false, true, true, 4 },     // mode, start, axis, chaos
        { 3, 20, false, true, true, 4 },
        { 4, 20, false, false, false, 1 },   // the mode box alone
    };
    for (const auto& c : cases)
    {
        f.mode (c.mode);
        EXPECT_EQ (f.panel.bar.shownMode, c.mode);
        EXPECT_EQ (f.panel.bar.presetBox.getNumItems(), c.presets) << "mode " << c.mode;
        EXPECT_EQ (f.panel.bar.toolButtons[0]->isVisible(), c.tools) << "mode " << c.mode;
        EXPECT_EQ (f.panel.axisBox.isVisible(), c.axis) << "mode " << c.mode;
        EXPECT_EQ (f.panel.chaosSlider->isVisible(), c.chaos) << "mode " << c.mode;
        EXPECT_EQ (f.panel.startBox.isVisible(), c.chaos) << "mode " << c.mode;
        EXPECT_EQ (f.visibleBar().size(), c.visible) << "mode " << c.mode;
        EXPECT_EQ (f.panel.bar.presetBox.getSelectedId(), 0) << "shows \"Custom\"";
    }
    EXPECT_EQ (f.panel.bar.presetBox.getTextWhenNothingSelected(), "Custom");
}

TEST (LfoEditPanel, ArrowsStepThroughThePresetsFromCustom)
{
    struct Case { int mode; bool next; int preset; };
    // The arrows behave as if "Custom" were index -1 in a list that wraps round: forward gives 0,
    // and back gives (-2 + 20) % 20 = 18 for shapes and (-2 + 8) % 8 = 6 for paths.
    const Case cases[] = { { 0, false, 18 }, { 0, true, 0 }, { 1, false, 6 }, { 1, true, 0 } };
    for (const auto& c : cases)
    {
        PanelRig f;
        f.mode (c.mode);
        (c.next ? *f.panel.bar.nextButton : *f.panel.bar.prevButton).onClick();
        EXPECT_EQ (f.panel.bar.presetIndex, c.preset) << "mode " << c.mode;
        // Item ids are one above the preset index, because a combo box uses id 0 for no selection.
        EXPECT_EQ (f.panel.bar.presetBox.getSelectedId(), c.preset + 1);
        if (c.mode == 1)
            EXPECT_EQ (f.processor.lfoShapes().path (0).toString(), LfoPath::preset (c.preset).toString());
        else
            EXPECT_EQ (Mod::shapeToString (f.processor.lfoShapes().shape (0)), Mod::shapeToString (Mod::shapePreset (c.preset)));
        EXPECT_EQ (Mod::shapeToString (f.panel.editor.points), Mod::shapeToString (f.processor.lfoShapes().shape (0))) << "the editor reloaded";
    }
}

TEST (LfoEditPanel, AnEditedShapeTurnsTheBoxToCustomExceptForRandomPresets)
{
    for (int preset = 0; preset < 20; ++preset)
    {
        PanelRig f;
        f.panel.bar.applyPreset (preset);
        // A frame without an edit must keep the name, so the change seen after the next frame is
        // due to the edit alone.
        f.panel.timerCallback();
        ASSERT_EQ (f.panel.bar.presetIndex, preset) << "an unedited preset keeps its name";

        auto edited = f.processor.lfoShapes().shape (0);
        // Moves the first point by at least 0.4 whichever preset it came from, so the edited shape
        // always differs from the preset.
        edited.front().y = edited.front().y > 0.5f ? 0.1f : 0.9f;
        f.processor.lfoShapes().setShape (0, edited);
        f.panel.timerCallback();
        // Presets 9 to 11 are the random ones and keep their name after the edit; the others fall
        // back to id 0, which shows "Custom".
        const auto random = preset >= 9 && preset <= 11;
        EXPECT_EQ (f.panel.bar.presetBox.getSelectedId(), random ? preset + 1 : 0) << preset;
        if (random)
        {
            EXPECT_EQ (f.panel.bar.presetBox.getText(), Mod::shapePresetNames()[preset]);
        }
    }
}

TEST (LfoEditPanel, FollowsModeChangesMadeElsewhereAndWritesTheGridOfItsLfo)
{
    PanelRig f;
    f.panel.setLfo (4);
    // The property is written straight to the state, and the second setLfo call makes the panel
    // read it. Grid properties use the index from 0, so lfoGridX4 belongs to the same LFO as the
    // parameter lfo5Type.
    f.processor.apvts.state.setProperty ("lfoGridX4", 12, nullptr);
    f.panel.setLfo (4);
    EXPECT_EQ ((int) f.panel.bar.gridX.getValue(), 12);
    // The synchronous notification makes the write to the state happen within this call, so it can
    // be checked on the next line.
    f.panel.bar.gridY.setValue (5.0, juce::sendNotificationSync);
    EXPECT_EQ ((int) f.processor.apvts.state.getProperty ("lfoGridY4"), 5);
    EXPECT_EQ (f.panel.editor.gridRows(), 5);

    setRealValue (f.processor, "lfo5Type", 2.0f);
    // Unlike the rig's mode(), this waits for the panel's own timer to notice a mode that was
    // changed from outside.
    runMessages (300);
    EXPECT_EQ (f.panel.bar.shownMode, 2);
    EXPECT_TRUE (f.panel.chaosSlider->isVisible());
    EXPECT_EQ (f.panel.modeBox.getSelectedId(), 3);

    // The chaos slider belongs to LFO 5.
    f.panel.chaosSlider->setValue (0.75, juce::sendNotificationSync);
    EXPECT_NEAR (realValue (f.processor, "lfo5Chaos"), 0.75f, 1.0e-4f);
    EXPECT_GE (f.panel.chaosSlider->destIndex, 0);
}

TEST (LfoEditPanel, TheLayoutBudgetNeverGoesBelowZero)
{
    PanelRig f;
    for (const auto m : { 0, 2 })
    {
        f.mode (m);
        // The widths go far below what the controls need, down to 0, to reach the point where the
        // remaining space would turn negative.
        for (const auto width : { 560, 400, 200, 30, 20, 0 })
        {
            f.panel.setSize (width, 280);
            for (auto* c : f.panel.getChildren())
                EXPECT_GE (c->getWidth(), 0) << width;
            // The mode box starts at x = 10 and keeps 10 pixels free on the right. At a width of
            // 20 or less it has no room, so its right edge may stay at 10.
            EXPECT_LE (f.panel.modeBox.getRight(), std::max (10, width - 10)) << width;
        }
    }
    f.mode (0);
    f.panel.setSize (560, 280);
    EXPECT_EQ (f.panel.bar.dirBox.getWidth(), 0) << "at the minimum width the direction box has no room in Normal mode";
    EXPECT_EQ (f.panel.bar.gridY.getRight(), 550);
    f.panel.setSize (900, 436);
    // The bar ends 10 pixels from the sides, with 812 + 78 = 890, and 8 from the bottom, with 404
    // + 24 = 428. The editor has a margin of 8 and ends at y = 388, 16 pixels above the bar.
    EXPECT_EQ (f.panel.modeBox.getBounds(), juce::Rectangle<int> (10, 404, 130, 24));
    EXPECT_EQ (f.panel.bar.gridY.getBounds(), juce::Rectangle<int> (812, 404, 78, 24));
    EXPECT_EQ (f.panel.editor.getBounds(), juce::Rectangle<int> (8, 8, 884, 380));
}

TEST (LfoEditPanel, SnapshotsPerTheme)
{
    // Normal mode shows the shape's points as discs in the LFO's colour, in every theme; the
    // chaos modes draw the attractor instead, with no points.
    PanelRig f;
    f.panel.setSize (900, 436);
    auto& editor = f.panel.editor;
    const auto lfoColour = modSourceColour (f.panel.lfoIndex);
    ASSERT_FALSE (editor.points.empty());
    // Turns a shape point into a pixel of the panel's image: the editor's own coordinates plus its
    // position in the panel, then one pixel to the right of the disc's centre.
    const auto discAt = [&editor] (const Mod::ShapePoint& p)
    {
        return (editor.toScreen (p.x, p.y) + editor.getPosition().toFloat()).toInt() + juce::Point<int> (1, 0);
    };

    const auto normal = snapshotThemes (f.panel, "lfo-edit-panel");
    for (size_t t = 0; t < normal.size(); ++t)
        for (const auto& p : editor.points)
            EXPECT_EQ (normal[t].getPixelAt (discAt (p).x, discAt (p).y), lfoColour) << "theme " << t << " point " << p.x;

    f.mode (2);
    // The rig's mode() runs only the panel's callback; the editor follows the mode in a frame
    // callback of its own.
    editor.timerCallback();
    const auto chaos = snapshotThemes (f.panel, "lfo-edit-panel-chaos");
    // The editor still holds the shape's points in chaos mode, so the same pixels can be checked
    // for the absence of the discs.
    for (size_t t = 0; t < chaos.size(); ++t)
        for (const auto& p : editor.points)
            EXPECT_NE (chaos[t].getPixelAt (discAt (p).x, discAt (p).y), lfoColour) << "theme " << t << " point " << p.x;
}

} // namespace lfoEditPanelTest
