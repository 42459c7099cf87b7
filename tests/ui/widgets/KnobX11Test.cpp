// Knobs in a real window on an X display: a right click delivered through the window's peer
// opens the modulation menu, and a compact knob shows its value pop-up while dragged, above or
// below the knob, clear of the next knob of its row.
// Run by the x11 test entry; skipped without a display.

#include "engine/EngineMonitor.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/GuiTestSupport.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"

#include <cstdlib>

namespace knobX11Test
{

namespace
{
    using GuiTest::menuItem;
    using GuiTest::pump;

    // Host window for one cutoff knob, which each test builds on the fixture's processor. Tests
    // pump the message loop after construction, then play a gesture as separate events: a press
    // with a button modifier, moves that keep that modifier, and a release sent with empty
    // modifiers. Derived windows add a second knob beside the first. The knob is a member, so it
    // is destroyed before the window bases it sits in.
    struct Window : GuiTest::TestWindow, juce::DragAndDropContainer
    {
        explicit Window (TavrinAudioProcessor& p)
            : TestWindow (std::make_unique<TavrinLookAndFeel>()), knob (p, "fltCutoff", "CUTOFF", juce::Colours::orange)
        {
            knob.setBounds (20, 20, 80, 90);
            addAndMakeVisible (knob);
            setSize (200, 160);
            show ({ 60, 60 });
        }

        /** A mouse event through the window's peer at a point in the knob's coordinates. */
        void sendToKnob (juce::Point<int> inKnob, juce::ModifierKeys mods) { send (knob, inKnob, mods); }

        Knob knob;
    };
}

using KnobX11 = WidgetFixture;

TEST_F (KnobX11, RightClickShowsTheMenuAndRemoveModulatorRemovesTheSlot)
{
    // This has to run before any Window is built, because the constructor already shows it on the
    // desktop. GTEST_SKIP returns from the test body.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    // The slot goes in before the window exists, so the knob should list one modulation after the
    // first pump; the assertion below checks this before the menu relies on it.
    addSlot (0, "fltCutoff", 0.3f);
    Window window (*processor);
    pump (150);
    ASSERT_EQ (window.knob.mods.size(), 1u);

    // Press and release both happen inside the callback, so openModal can hand back the menu that
    // the click brings up.
    auto* menu = GuiTest::openModal ([&window]
    {
        window.sendToKnob ({ 40, 50 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        window.sendToKnob ({ 40, 50 }, {});
    });
    ASSERT_NE (menu, nullptr) << "no menu opened";
    EXPECT_TRUE (menu->isShowing());

    auto* remove = menuItem (*menu, "Remove Modulator");
    ASSERT_NE (remove, nullptr);
    EXPECT_TRUE (remove->getActions().invoke (juce::AccessibilityActionType::press));
    pump (100);

    EXPECT_TRUE (processor->modMatrix().slots().empty());
    // The slot is already gone from the processor's matrix here. The knob keeps its own list in
    // mods, so the test runs the poll by hand before checking that list.
    ModulationView::pollPatch (*processor);
    EXPECT_TRUE (window.knob.mods.empty()) << "the editor's poll reached the knob";
    // Closes any menu still open and pumps once more, while the window is still alive.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
}

TEST_F (KnobX11, CompactKnobPopsUpWhileDraggedEvenWithoutValueTips)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    GlobalPrefs::Values noTips;
    noTips.prefValueTips = false;
    // Declared before both windows, so the preference stays in force until they are destroyed.
    const ScopedPrefs prefs (noTips);

    Window window (*processor);
    window.knob.makeCompact();
    pump (150);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    window.sendToKnob ({ 40, 50 }, left);
    // The button is still held, so this is a drag of 10 units upwards, from y 50 to y 40.
    window.sendToKnob ({ 40, 40 }, left);
    EXPECT_NE (window.knob.slider.getCurrentPopupDisplay(), nullptr);
    window.sendToKnob ({ 40, 40 }, {});

    // The control case: the same drag under the same preference, but without makeCompact, must
    // give no pop-up. This ties the pop-up above to compact mode.
    Window plainWindow (*processor);
    pump (150);
    plainWindow.sendToKnob ({ 40, 50 }, left);
    plainWindow.sendToKnob ({ 40, 40 }, left);
    EXPECT_EQ (plainWindow.knob.slider.getCurrentPopupDisplay(), nullptr);
    plainWindow.sendToKnob ({ 40, 40 }, {});
}

TEST_F (KnobX11, TheValuePopUpLeavesTheNextKnobOfTheRowFree)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    // Near the screen's top left the most room lies to the right, where the next knob is.
    struct RowWindow : Window
    {
        explicit RowWindow (TavrinAudioProcessor& p) : Window (p), next (p, "fltRes", "RES", juce::Colours::orange)
        {
            // The first knob spans x 20 to 100, so this one starts 4 units to its right and ends
            // at 184, inside the 200-wide window.
            next.setBounds (104, 20, 80, 90);
            addAndMakeVisible (next);
        }
        Knob next;
    } window (*processor);
    window.knob.makeCompact();
    pump (150);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    window.sendToKnob ({ 40, 50 }, left);
    window.sendToKnob ({ 40, 40 }, left);
    auto* popUp = window.knob.slider.getCurrentPopupDisplay();
    ASSERT_NE (popUp, nullptr);
    const auto popUpBounds = popUp->getScreenBounds();
    const auto knobBounds = window.knob.slider.getScreenBounds();
    // Only the neighbour's centre has to stay uncovered; a pop-up that overlaps its edge still
    // passes. All bounds are taken in screen coordinates, so they compare whatever parent each
    // component has.
    EXPECT_FALSE (popUpBounds.contains (window.next.slider.getScreenBounds().getCentre()))
        << popUpBounds.toString() << " over the next knob " << window.next.slider.getScreenBounds().toString();
    EXPECT_TRUE (popUpBounds.getCentreY() < knobBounds.getY() || popUpBounds.getCentreY() > knobBounds.getBottom())
        << popUpBounds.toString() << " beside " << knobBounds.toString();
    window.sendToKnob ({ 40, 40 }, {});
}

// Checks that a value arriving from the engine monitor does not move a macro's slider while the
// mouse holds it, and takes effect on the first timer callback after release.
TEST_F (KnobX11, MacroKnobKeepsTheUsersValueWhileHeld)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    struct MacroWindow : Window
    {
        explicit MacroWindow (TavrinAudioProcessor& p) : Window (p), macro (p, "macro1", "M1", juce::Colours::pink)
        {
            macro.setBounds (110, 20, 80, 90);
            addAndMakeVisible (macro);
        }
        Knob macro;
    } window (*processor);
    pump (150);

    auto& knob = window.macro;
    // The point is in window coordinates, because sendToKnob would reach the cutoff knob instead:
    // 110 + 40 = 150 and 20 + 50 = 70.
    const auto pressAt = juce::Point<int> (knob.getX() + 40, knob.getY() + 50);
    const auto press = [&] (juce::ModifierKeys mods) { window.send (pressAt, mods); };

    press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (knob.slider.isMouseButtonDown());
    const auto held = knob.slider.getValue();
    processor->getEngineMonitor().expression[0].store (0.9f);
    // Called directly, so the check does not depend on when the timer next fires.
    knob.timerCallback();
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), held);
    EXPECT_FALSE (knob.macroOverridden);

    press ({});
    // The stored 0.9 has not changed since the held check; only the release lets it through. It is
    // normalised, so the expected slider value is converted to the parameter's own range.
    knob.timerCallback();
    EXPECT_TRUE (knob.macroOverridden);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), (double) processor->apvts.getParameter ("macro1")->convertFrom0to1 (0.9f));
    processor->getEngineMonitor().expression[0].store (-1.0f);
}

TEST_F (KnobX11, DraggingTheDialIsAHostGesture)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    // Counts what a host would hear from the processor, keeping gesture begins and ends apart from
    // value changes.
    struct Gestures : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
        int begins = 0, ends = 0, changes = 0;
    } gestures;

    auto* cutoff = processor->apvts.getParameter ("fltCutoff");
    // Starting at mid-range leaves room for the upward drag to raise the value. The listener is
    // added later, so this change is not counted.
    cutoff->setValueNotifyingHost (0.5f);
    Window window (*processor);
    pump (150);
    processor->addListener (&gestures);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    window.sendToKnob ({ 40, 50 }, left);
    // Two moves, 40 units in total, within one press: several value changes may follow, but just
    // one begin and one end.
    window.sendToKnob ({ 40, 30 }, left);
    window.sendToKnob ({ 40, 10 }, left);
    window.sendToKnob ({ 40, 10 }, {});
    // The processor belongs to the fixture and outlives the local listener, so it must let go of
    // it before the test returns.
    processor->removeListener (&gestures);

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_GT (gestures.changes, 0);
    EXPECT_GT (cutoff->getValue(), 0.5f);
}

} // namespace knobX11Test
