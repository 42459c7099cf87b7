// The panels' modulation drags in a real window on an X display: dragging from the mod wheel
// box's arrow column, or from a macro chip, onto a knob adds a slot with that source.
// Run by the x11 test entry; skipped without a display.

#include "plugin/mod/ModMatrixState.h"
#include "ui/panels/MacroPanel.h"
#include "ui/panels/PanelTestSupport.h"
#include "ui/panels/WheelsPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"

#include <cstdlib>

namespace panelDragsX11Test
{

namespace
{
    using GuiTest::pump;

    struct Window : GuiTest::TestWindow, juce::DragAndDropContainer
    {
        explicit Window (TavrinAudioProcessor& p)
            : TestWindow (std::make_unique<TavrinLookAndFeel>()), wheels (p), macros (p), knob (p, "fltCutoff", "CUTOFF", juce::Colours::orange)
        {
            wheels.setBounds (10, 10, 140, 90);
            macros.setBounds (10, 110, 248, 184);
            knob.setBounds (300, 20, 80, 90);
            addAndMakeVisible (wheels);
            addAndMakeVisible (macros);
            addAndMakeVisible (knob);
            setSize (420, 320);
            show ({ 60, 60 }, 100);
        }

        /** Press at from, move in steps to to, release there. */
        void dragTo (juce::Point<int> from, juce::Point<int> to)
        {
            GuiTest::dragThroughPeer (*this, from, to);
            pump (100);
        }

        WheelsPanel wheels;
        MacroPanel macros;
        Knob knob;
    };

    std::vector<int> sources (TavrinAudioProcessor& p)
    {
        std::vector<int> result;
        for (const auto& slot : p.modMatrix().copySlots())
            result.push_back (slot.source);
        return result;
    }
}

TEST (PanelDragsX11, ModWheelArrowsAndMacroChipsDropOnAKnob)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor processor;
    Window window (processor);
    const auto knobCentre = window.knob.getBounds().getCentre();

    const auto arrows = window.wheels.modBox.arrowArea().getCentre().roundToInt()
                        + window.wheels.modBox.getPosition() + window.wheels.getPosition();
    window.dragTo (arrows, knobCentre);
    EXPECT_EQ (sources (processor), (std::vector<int> { 34 }));
    pump (100);
    EXPECT_EQ (window.wheels.modBox.modCount, 1);

    for (int i : { 2, 4 })
    {
        auto* chip = window.macros.chips[i];
        window.dragTo (chip->getBounds().getCentre() + window.macros.getPosition(), knobCentre);
    }
    EXPECT_EQ (sources (processor), (std::vector<int> { 34, 38, 42 }));
}

} // namespace panelDragsX11Test
