/*
 * Checks what an effect module is built from and how it reacts: its cells in order, their layout,
 * what parameters show, hide or grey, and what its menu does. Most tests build a module with make,
 * write a parameter with set, which refreshes the module at once, and then look at cells and
 * components by index. The threaded tests instead write from another thread and run the message
 * loop, because there the posted update itself is under test. Indices into cells follow the
 * creation order listed in the first test, so moving a cell there shifts them in the later tests
 * too.
 */
#include "plugin/racks/FxRackState.h"
#include "ui/pages/fx/FxModule.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "ui/pages/filter/FilterTypeMenu.h"
#include "ui/pages/filter/RemapEditor.h"
#include "ui/pages/fx/FxDisplay.h"
#include "ui/pages/fx/FxHeader.h"
#include "ui/pages/fx/FxCheck.h"
#include "ui/pages/fx/FxRackView.h"
#include "ui/pages/fx/FxSegments.h"
#include "ui/EditorTestSupport.h"
#include "ui/pages/fx/FxTestSupport.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/StepArrow.h"
#include "support/FxRackStateAccess.h"

#include <thread>

namespace fxModuleTest
{

namespace
{
    // Modules keep working with the rack view they are given, so the view is a fixture member and
    // outlives the modules that tests hold as locals.
    struct FxModuleTest : FxFixture
    {
        FxRackView view { processor() };

        /** A module of a unit with its parameters at their defaults, 800 x 156 unless its
            cells need more. */
        std::unique_ptr<FxModule> make (int type, int instance = 0, int bus = 0, int width = 800)
        {
            processor().fxRackState().resetFxUnitParameters (bus, { type, instance });
            auto m = std::make_unique<FxModule> (processor(), view, bus, Fx::Slot { type, instance });
            m->setSize (width, m->preferredHeight (width));
            return m;
        }

        void set (FxModule& m, const char* suffix, float value)
        {
            // The value is in the parameter's own units and is normalised on the way in. If the id
            // does not exist, the assertion leaves just this helper, and the calling test goes on.
            auto* p = processor().apvts.getParameter (m.paramId (suffix));
            ASSERT_NE (p, nullptr) << suffix;
            p->setValueNotifyingHost (p->convertTo0to1 (value));
            m.handleAsyncUpdate();
        }

        float value (FxModule& m, const char* suffix) { return getParameterValue (processor().apvts, m.paramId (suffix)); }
    };

    /** One cell as "kind text width": knobs by label, checks by text, segments by items. */
    juce::String describe (const FxModule::Cell& cell)
    {
        // Indexed by the cell's kind, so the order must match the kinds in FxModule::Cell; a kind
        // added there needs its word at the same place here. A caption, where there is one, wins
        // over the component's own text.
        static const char* kinds[] { "knob", "tempo", "combo", "column", "number", "display", "sep", "seg", "delay", "band", "ornament" };
        juce::StringArray texts;
        if (cell.caption.isNotEmpty())
            texts.add (cell.caption);
        else if (cell.kind == FxModule::Cell::knob || cell.kind == FxModule::Cell::tempoKnob)
            texts.add (dynamic_cast<Knob*> (cell.components[0])->labelText);
        else if (cell.kind == FxModule::Cell::buttonColumn)
            for (auto* c : cell.components)
                texts.add (dynamic_cast<juce::Button*> (c)->getButtonText());
        else if (cell.kind == FxModule::Cell::segments)
            texts.add (dynamic_cast<FxSegments*> (cell.components[0])->items.joinIntoString ("/"));
        else if (cell.kind == FxModule::Cell::display)
            texts.add (juce::String (dynamic_cast<FxDisplay*> (cell.components[0])->kind));
        // A cell without text gives kind and width alone, as in "sep 12"; a column joins its
        // buttons, as in "column EDIT A/EDIT B 64".
        return juce::String (kinds[cell.kind]) + (texts.isEmpty() ? "" : " " + texts.joinIntoString ("/")) + " "
             + juce::String (cell.width);
    }

    juce::String describe (const FxModule& m)
    {
        juce::StringArray out;
        for (const auto& cell : m.cells)
            out.add (describe (cell));
        return out.joinIntoString (", ");
    }
}

TEST_F (FxModuleTest, ControlSetsOfAllTypesInCreationOrder)
{
    struct Case
    {
        int type;
        bool mix;
        const char* cells;
    };
    // clang-format off
    const Case cases[] {
        { 0, true, "combo TYPE 116, column EDIT A/EDIT B 64, sep 12, seg OFF/PRE/POST 44, display 5 150, knob FREQ 56, knob Q 56, column KEY TRK 74, sep 12, knob DRIVE 56, display 6 96" },
        { 1, true, "combo TYPE 128, knob CUTOFF 56, knob RES 56, knob DRIVE 56, knob VAR 56, knob PAN 56, column KEY TRK 74, display 8 190, sep 12, column FILTER B 82, combo B TYPE 100, knob B CUT 56, knob B RES 56, combo ROUTING 100" },
        { 2, false, "knob FREQ 56, knob Q 56, knob GAIN 56, seg SHELF/PEAK/HPF 34, display 7 240, seg SHELF/PEAK/LPF 34, knob FREQ 56, knob Q 56, knob GAIN 56, sep 12, knob MID FREQ 56, knob MID Q 56, knob MID GAIN 56" },
        { 3, true, "tempo RATE 104, sep 12, knob DELAY 1 56, knob DELAY 2 56, sep 12, knob DEPTH 56, knob FEEDBACK 56, sep 12, knob FILTER 56, column HPF 52, display 1 150" },
        { 4, true, "tempo RATE 104, sep 12, knob DEPTH 56, knob FEEDBACK 56, sep 12, knob PHASE 56, display 9 170" },
        { 5, true, "tempo RATE 104, number POLES 54, knob DEPTH 56, knob DEPTH 2 56, sep 12, knob FREQ 56, sep 12, knob FEEDBACK 56, knob PHASE 56, display 12 170" },
        { 6, true, "knob RATE 56, number UNISON 54, knob DETUNE 56, column RETRIG 70, knob MIX 56, display 10 110, ornament 120, knob SIZE 56, knob WIDTH 56, display 11 100" },
        { 7, true, "combo MODE 112, delay L 128, column LINK/BPM 64, delay R 128, knob FEEDBACK 56, display 4 170, knob FREQ 56, knob Q 56, sep 12, knob SPREAD 56, knob WOW 56, knob DRIVE 56, knob DUCKING 56" },
        { 8, true, "combo TYPE 112, combo MODE 104, display 13 140, knob LO CUT 56, knob HI CUT 56, sep 12, knob SIZE 56, knob PRE-DLY 56, knob ER SIZE 56, knob DECAY 56, knob FEEDBACK 56, knob DIFF A 56, knob DIFF B 56, knob DAMP 56, knob RATE 56, knob DEPTH 56, knob WIDTH 56, column FREEZE 72" },
        { 9, true, "seg SINGLE/MULTIBAND 84, knob THRESH 56, knob RATIO 56, knob ATTACK 56, knob RELEASE 56, knob GAIN 56, display 2 150, knob X-LOW 56, knob BELOW 56, knob X-HIGH 56, knob H 56, knob M 56, knob L 56" },
        { 10, false, "knob CEILING 56, knob RELEASE 56, display 15 240" },
        { 11, true, "column MONO INPUT/RETRIG 104, knob SHIFT 56, knob RANGE 56, sep 12, knob DIR 56, knob WIDTH 56, sep 12, tempo DELAY 104, knob FEED 56, sep 12, knob BALANCE 56, knob BLUR 56, display 0 160" },
        { 12, true, "column POLARITY L/POLARITY R 104, knob LPF 56, knob HPF 56, sep 12, column MONO BASS 90, knob FREQ 56, sep 12, knob WIDTH 56, knob PAN 56, knob GAIN 56, display 14 120" },
        { 13, false, "display 16 170, band LOW 112, knob X-OVER 56, band HIGH 112" },
        { 14, false, "display 16 170, band LOW 112, knob X-OVER 56, band MID 112, knob X-OVER 56, band HIGH 112" },
        { 15, false, "display 16 170, band MID 112, band SIDE 112" },
        { 16, true, "combo IMPULSE 124, display 3 180, knob SIZE 56, knob TONE 56, column MIN 56, sep 12, tempo PRE-DLY 104, sep 12, knob ATTACK 56, knob DECAY 56, knob DAMP 56, knob IR GAIN 56" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // A fresh module at default parameters. Hidden cells are listed as well, since describe
        // walks the cells and not what is visible: the distortion's EDIT column appears here
        // although the default mode hides it.
        auto m = make (c.type);
        // The filter's VAR knob is captioned by the filter type it controls.
        const auto var = juce::String (filterVarLabel (0)).toUpperCase();
        EXPECT_EQ (describe (*m), juce::String (c.cells).replace ("knob VAR ", "knob " + var + " ")) << "type " << c.type;
        // The mix knob is not one of the cells, so it is checked apart from the text.
        ASSERT_EQ (m->mixKnob != nullptr, c.mix) << "type " << c.type;
        if (c.mix)
        {
            EXPECT_EQ (m->mixKnob->paramId, Fx::paramId (c.type, "Mix", 0, 0));
        }
    }

    // Splitters bind instance 0 whatever the bus; knobs name their full ids.
    auto splitter = make (14, 0, 1);
    // Cell 1 of this splitter is the LOW band, and its first component is the level field.
    const auto* level = dynamic_cast<DragNumber*> (splitter->cells[1].components[0]);
    ASSERT_NE (level, nullptr);
    EXPECT_EQ (splitter->paramId ("LowGain"), "fb1SpLMHLowGain");
    EXPECT_EQ (dynamic_cast<Knob*> (splitter->cells[2].components[0])->paramId, "fb1SpLMHLow");
    // Instance 2 on bus 2: the bus gives "fb2" and the instance gives "x2" in the id.
    auto second = make (7, 2, 2);
    EXPECT_EQ (dynamic_cast<Knob*> (second->cells[1].components[1])->paramId, "fb2x2DlyTime");

    // The phaser's POLES is a combo (a choice), the dimension's UNISON a number field.
    EXPECT_NE (dynamic_cast<DragComboBox*> (make (5)->cells[1].components[0]), nullptr);
    EXPECT_NE (dynamic_cast<DragNumber*> (make (6)->cells[1].components[0]), nullptr);
}

TEST_F (FxModuleTest, GeometryOfAModuleWithAndWithoutMix)
{
    auto m = make (8);
    m->setSize (800, 156);
    EXPECT_EQ (m->headerArea, juce::Rectangle<int> (28, 6, 124, 144));
    // Across the 800 pixels: the header ends at 152, the content runs from 160 to 730, the mix
    // knob from 735 to 791 and the meter from 793 to 799. The knob is centred in the height, with
    // 46 pixels above and below.
    EXPECT_EQ (m->contentArea, juce::Rectangle<int> (160, 6, 570, 144));
    EXPECT_EQ (m->mixKnob->getBounds(), juce::Rectangle<int> (735, 46, 56, 64));
    EXPECT_EQ (m->meterStrip, juce::Rectangle<int> (793, 12, 6, 132));
    EXPECT_EQ (m->onButton.getBounds(), juce::Rectangle<int> (1, 3, 22, 20));
    EXPECT_EQ (m->removeButton.getBounds(), juce::Rectangle<int> (2, 134, 20, 20));

    // A narrower module gives up header width first, 124 becoming 84, while the header keeps its
    // left edge and height.
    m->setSize (759, 156);
    EXPECT_EQ (m->headerArea, juce::Rectangle<int> (28, 6, 84, 144));

    auto eq = make (2);
    eq->setSize (800, 156);
    // Without a mix knob the right column is just 10 pixels wide, from 782 to 792, and the content
    // ends 4 pixels before it, at 778.
    EXPECT_EQ (eq->rightColumn, juce::Rectangle<int> (782, 0, 10, 156));
    EXPECT_EQ (eq->contentArea.getRight(), 800 - 18 - 4);
    // Even at a width no cell fits in, the height asked for does not fall below 92.
    EXPECT_GE (eq->preferredHeight (10), 92);

    // A tiny module: sizes clamp at 0, nothing throws.
    m->setSize (10, 10);
    EXPECT_GE (m->contentArea.getWidth(), 0);
}

TEST_F (FxModuleTest, CellsFlowInRowsAndDropSeparatorsAtRowEdges)
{
    auto m = make (10);
    // A bare cell with a kind and a width but no components, enough for the layout to place it.
    const auto cell = [] (int kind, int width) {
        FxModule::Cell c;
        c.kind = kind;
        c.width = width;
        return c;
    };
    constexpr int knob = FxModule::Cell::knob, sep = FxModule::Cell::separator;
    // Area 200 wide: the right limit is 194, rows start at x 8.
    const juce::Rectangle<int> area { 0, 10, 200, 400 };

    m->cells = { cell (knob, 56) };
    // One row of 74 and 8 pixels of margin make 82; a further row adds 74.
    EXPECT_EQ (m->layoutCells (area, true), 82);

    // A leading separator takes no room; three knobs fit (8 + 3 * 60 = 188), the fourth wraps.
    m->cells = { cell (sep, 12), cell (knob, 56), cell (knob, 56), cell (knob, 56), cell (knob, 56) };
    // The knobs start at 8, 68 and 128, each 56 wide with a gap of 4. The fourth would run from
    // 188 to 244, past the limit of 194, and moves down to y 88.
    EXPECT_EQ (m->layoutCells (area, true), 82 + 74);
    EXPECT_TRUE (m->cells[0].bounds.isEmpty());
    EXPECT_EQ (m->cells[1].bounds, juce::Rectangle<int> (8, 14, 56, 74));
    EXPECT_EQ (m->cells[4].bounds, juce::Rectangle<int> (8, 88, 56, 74));

    // A separator that would wrap is dropped and the next cell starts the new row.
    m->cells = { cell (knob, 56), cell (knob, 56), cell (knob, 56), cell (sep, 12), cell (knob, 56), cell (knob, 56),
                 cell (knob, 56), cell (knob, 56) };
    // Seven knobs at three to a row make three rows, 82 + 148 = 230. The separator would run from
    // 188 to 200, past 194. The bounds are read only after the call with true that follows.
    EXPECT_EQ (m->layoutCells (area, false), 82 + 2 * 74);
    m->layoutCells (area, true);
    EXPECT_TRUE (m->cells[3].bounds.isEmpty());
    EXPECT_EQ (m->cells[4].bounds.getPosition(), juce::Point<int> (8, 88));

    // A hidden cell takes no room.
    m->cells[0].isVisible = [] { return false; };
    m->layoutCells (area, true);
    EXPECT_TRUE (m->cells[0].bounds.isEmpty());
    EXPECT_EQ (m->cells[1].bounds.getPosition(), juce::Point<int> (8, 14));
}

TEST_F (FxModuleTest, DistortionModeAndFilterSwitchShowAndGreyCells)
{
    auto m = make (0);
    // The reference is held across the parameter changes below, so the test relies on the cells
    // staying in place while their visibility changes.
    auto& edit = m->cells[1];
    EXPECT_TRUE (edit.bounds.isEmpty()) << "Tube: no EDIT column";
    EXPECT_FALSE (m->editAButton.isVisible());

    set (*m, "Mode", 12);
    EXPECT_EQ (edit.bounds.getX(), m->cells[0].bounds.getRight() + 4) << "X-Shaper: the column follows TYPE";
    EXPECT_TRUE (m->editAButton.isVisible() && m->editBButton.isVisible());
    // The buttons are 4 pixels narrower than their cell of 64, and the first starts 9 pixels below
    // its top.
    EXPECT_EQ (m->editAButton.getBounds(), juce::Rectangle<int> (edit.bounds.getX(), edit.bounds.getY() + 9, 60, 22));
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (m->cells[0].components[0])->getText(), "X-Shaper");

    // Filter OFF: FREQ, Q and KEY TRK stay in place, greyed and disabled.
    for (const auto mode : { 0.0f, 2.0f })
    {
        set (*m, "FiltMode", mode);
        // Cells 5, 6 and 7 are FREQ, Q and KEY TRK in the creation order.
        for (const auto i : { 5, 6, 7 })
            for (auto* c : m->cells[(size_t) i].components)
            {
                EXPECT_EQ (c->isEnabled(), mode > 0) << i;
                // JUCE stores a component's alpha in 8 bits, so 0.38 reads back as 97 / 255, about
                // 0.3804; the tolerance allows for that.
                EXPECT_NEAR (c->getAlpha(), mode > 0 ? 1.0f : 0.38f, 0.005f) << i;
                EXPECT_TRUE (c->isVisible());
            }
    }
}

TEST_F (FxModuleTest, ReverbTypePicksItsKnobSet)
{
    auto m = make (8);
    const auto visibleKnobs = [&m] {
        juce::StringArray out;
        // Collects the visible knobs that lead their cell. Cells with a valueParamId are passed
        // over, so the lists below hold only the knobs without one.
        for (const auto& cell : m->cells)
            if (auto* k = cell.components.empty() ? nullptr : dynamic_cast<Knob*> (cell.components[0]))
                if (k->isVisible() && cell.valueParamId.isEmpty())
                    out.add (k->labelText);
        return out.joinIntoString (" ");
    };
    const auto modeShown = [&m] { return m->cells[1].components[0]->isVisible(); };

    set (*m, "Type", 4);
    EXPECT_EQ (visibleKnobs(), "SIZE DECAY DAMP WIDTH");
    EXPECT_FALSE (modeShown());
    set (*m, "Type", 6);
    EXPECT_EQ (visibleKnobs(), "SIZE PRE-DLY ER SIZE DECAY DIFF A DIFF B DAMP RATE DEPTH");
    set (*m, "Type", 7);
    EXPECT_TRUE (modeShown());
    EXPECT_FALSE (m->cells[1].bounds.isEmpty());
}

TEST_F (FxModuleTest, DelayLinkGreysRightAndSyncSwapsTimeForDivision)
{
    auto m = make (7);
    // Cells 1 and 3 are the two delay channels, with the LINK/BPM column between them. In both,
    // component 0 is the division combo, 1 the time knob and 2 the multiplier.
    auto& left = m->cells[1];
    auto& right = m->cells[3];

    set (*m, "Link", 1);
    set (*m, "Sync", 1);
    for (auto* c : right.components)
        EXPECT_NEAR (c->getAlpha(), 0.38f, 0.005f);
    for (auto* channel : { &left, &right })
    {
        EXPECT_TRUE (channel->components[0]->isVisible()) << "division combo";
        EXPECT_FALSE (channel->components[1]->isVisible()) << "time knob";
        EXPECT_TRUE (channel->components[2]->isVisible()) << "multiplier";
    }

    set (*m, "Link", 0);
    set (*m, "Sync", 0);
    EXPECT_TRUE (right.components[1]->isEnabled());
    EXPECT_FALSE (left.components[0]->isVisible());
    EXPECT_TRUE (left.components[1]->isVisible());

    // The compressor's six band knobs grey in SINGLE mode.
    auto comp = make (9);
    set (*comp, "Mode", 0);
    // Cells 7 to 12 are X-LOW, BELOW, X-HIGH, H, M and L.
    for (size_t i = 7; i < 13; ++i)
        EXPECT_FALSE (comp->cells[i].components[0]->isEnabled()) << i;
    set (*comp, "Mode", 1);
    for (size_t i = 7; i < 13; ++i)
        EXPECT_TRUE (comp->cells[i].components[0]->isEnabled()) << i;
}

TEST_F (FxModuleTest, ManyChangesFromAnotherThreadCollapseIntoOneRefresh)
{
    // Counts the refreshes and still runs the real one, so the module behaves as usual while it is
    // measured.
    struct Counting : FxModule
    {
        using FxModule::FxModule;
        void handleAsyncUpdate() override
        {
            ++updates;
            FxModule::handleAsyncUpdate();
        }
        int updates = 0;
    };

    // The rack view gets its own module for the same reverb unit. Both modules follow the Type
    // parameter: the counting one shows how often a refresh runs, the view's one shows that a
    // changed height leads to a new layout.
    processor().fxRackState().resetFxUnitParameters (0, { 8, 0 });
    setRack (0, "Rev:0");
    view.setRack (0);
    view.setSize (700, 2000);
    view.rebuild();
    auto* reverb = view.modules[0];
    reverb->setSize (700, reverb->preferredHeight (700));
    int layouts = 0;
    view.onContentChanged = [&layouts] { ++layouts; };

    Counting m (processor(), view, 0, { 8, 0 });
    m.setSize (700, m.preferredHeight (700));
    // Building and sizing a module may leave an update pending. It is run off here and the count
    // set back, so that only the automation is counted.
    settle();
    m.updates = 0;

    auto* type = processor().apvts.getParameter (m.paramId ("Type"));
    std::thread automation ([type] {
        // Values alternate between 6 and 4, so each write is a real change. The last one, at i =
        // 999, is 4.
        for (int i = 0; i < 1000; ++i)
            type->setValueNotifyingHost (type->convertTo0to1 ((float) (i % 2 == 0 ? 6 : 4)));
    });
    // The join comes before the message loop runs, so all 1000 changes are pending together.
    // Running the loop in between could split them into several updates and make the count vary.
    automation.join();
    settle();
    EXPECT_EQ (m.updates, 1);

    // Room (6 knobs) to Vintage (9 knobs) at 700 px adds a row: the rack view lays out again.
    type->setValueNotifyingHost (type->convertTo0to1 (0.0f));
    settle();
    const auto before = reverb->getHeight();
    layouts = 0;
    type->setValueNotifyingHost (type->convertTo0to1 (6.0f));
    settle();
    EXPECT_GT (reverb->getHeight(), before);
    EXPECT_GE (layouts, 1);
    view.modules.clear();
}

TEST_F (FxModuleTest, FilterTypeMenuGroupsTypesWithoutDrawSvf)
{
    auto m = make (1);
    auto* combo = dynamic_cast<juce::ComboBox*> (m->cells[0].components[0]);
    ASSERT_NE (combo, nullptr);
    EXPECT_EQ (FxTest::menuTexts (*combo->getRootMenu()),
               (juce::StringArray { "Normal>", "Multi>", "Flanges>", "Misc>", "PF Filters>" }));

    // Every type of the five groups in group order, except Draw SVF (type 115, id 116).
    std::vector<int> ids, expected;
    // Walks into the submenus too; entries whose id is not positive, such as the submenu titles,
    // are not types.
    for (juce::PopupMenu::MenuItemIterator it (*combo->getRootMenu(), true); it.next();)
        if (it.getItem().itemID > 0)
            ids.push_back (it.getItem().itemID);
    for (int g = 0; g < 5; ++g)
        for (const auto t : filterTypeGroup (g))
            if (t != 115)
                expected.push_back (t + 1);
    // An id is the type plus one, because a JUCE combo box uses 0 for nothing selected: id 13
    // below writes type 12.
    EXPECT_EQ (ids, expected);
    EXPECT_GT (ids.size(), 100u);

    // Picking a type through the menu writes the parameter; Draw SVF shows no text.
    combo->setSelectedId (13, juce::sendNotificationSync);
    EXPECT_EQ ((int) value (*m, "Type"), 12);
    // Type 115 has no menu item, so the combo has no text to show for it, though the parameter
    // does hold the value.
    set (*m, "Type", 115);
    EXPECT_EQ (combo->getText(), "");
    set (*m, "Type", 0);
    // Cell 4 is the knob whose label depends on the type; it must be renamed when the type
    // changes, not just when the module is built.
    EXPECT_EQ (dynamic_cast<Knob*> (m->cells[4].components[0])->labelText, juce::String (filterVarLabel (0)).toUpperCase());
    set (*m, "Type", 12);
    EXPECT_EQ (dynamic_cast<Knob*> (m->cells[4].components[0])->labelText, juce::String (filterVarLabel (12)).toUpperCase());
}

TEST_F (FxModuleTest, StepArrowsWrapBothWays)
{
    juce::ComboBox combo;
    combo.addItemList ({ "a", "b", "c" }, 1);
    struct Case
    {
        int selected, step, expected;
    };
    // The start 0 means nothing is selected: a step forward then lands on the first item and a
    // step back on the last, as when wrapping from the ends.
    for (const auto& c : { Case { 3, 1, 1 }, Case { 1, -1, 3 }, Case { 2, 1, 3 }, Case { 0, 1, 1 }, Case { 0, -1, 3 } })
    {
        combo.setSelectedId (c.selected, juce::dontSendNotification);
        FxModule::stepCombo (combo, c.step);
        EXPECT_EQ (combo.getSelectedId(), c.expected) << c.selected << " step " << c.step;
    }

    // The distortion's arrows walk its reordered menu and write the mode.
    auto m = make (0);
    // The cell holds the combo first, then the arrow back, then the arrow forward.
    auto* next = dynamic_cast<StepArrow*> (m->cells[0].components[2]);
    auto* prev = dynamic_cast<StepArrow*> (m->cells[0].components[1]);
    ASSERT_TRUE (next != nullptr && prev != nullptr);
    prev->triggerClick();
    // triggerClick posts the click instead of running it, so the loop has to run before the mode
    // is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // The last item has mode 5, while X-Shaper has 12: the arrows step by menu position and not by
    // parameter value.
    EXPECT_EQ ((int) value (*m, "Mode"), 5) << "Tube back to Bitcrush, the last item";
}

TEST_F (FxModuleTest, MenuOffersTheTypesItemsAndPresets)
{
    const auto texts = [this] (int type) { return FxTest::menuTexts (make (type)->buildMenu()); };

    const auto reverb = texts (8);
    EXPECT_EQ (reverb[0], "Init (default values)");
    EXPECT_EQ (reverb[2], "#Reverb presets");
    // Three entries up to and including the heading, ten presets, and two at the end make 15.
    EXPECT_EQ (reverb.size(), 3 + 10 + 2);
    EXPECT_EQ (reverb[reverb.size() - 1], "Remove from the rack");
    EXPECT_EQ (texts (7)[2], "#Delay presets");
    EXPECT_EQ (texts (7).size(), 3 + 8 + 2);
    EXPECT_EQ (texts (0), (juce::StringArray { "Init (default values)", "Edit X-Shaper curve A...", "Edit X-Shaper curve B...",
                                               "-", "Remove from the rack" }));
    EXPECT_EQ (texts (16), (juce::StringArray { "Init (default values)", "Load Impulse (WAV)...", "-", "Remove from the rack" }));
    EXPECT_EQ (texts (3), (juce::StringArray { "Init (default values)", "-", "Remove from the rack" }));
}

TEST_F (FxModuleTest, MenuResultsApplyPresetsResetAndRemove)
{
    // The rack must really hold the delay, or the removal at the end would have nothing to take
    // out.
    setRack (0, "Dly:0");
    auto m = make (7);
    set (*m, "Freq", 5000);
    // A preset's menu id is the base plus its place in the list. The delay has eight presets, so 0
    // to 7 are valid and 8 is the first one past the end.
    m->handleMenuResult (FxModule::presetBaseId + 2); // "Slapback"
    EXPECT_EQ (value (*m, "Sync"), 0.0f);
    EXPECT_NEAR (value (*m, "Time"), 95.0f, 0.01f);
    EXPECT_EQ ((int) value (*m, "Mode"), 2);
    EXPECT_NEAR (value (*m, "Freq"), 5000.0f, 1.0f) << "not in the preset: kept";

    m->handleMenuResult (FxModule::presetBaseId + 0); // "Quarter Echo"
    EXPECT_EQ (value (*m, "Sync"), 1.0f);
    EXPECT_EQ ((int) value (*m, "Div"), 5);
    m->handleMenuResult (FxModule::presetBaseId + 8); // past the list: nothing
    m->handleMenuResult (0);
    EXPECT_EQ ((int) value (*m, "Div"), 5);

    // Init also resets FREQ, which the presets had left alone: 5000 goes back to 800.
    m->handleMenuResult (FxModule::initId);
    EXPECT_EQ ((int) value (*m, "Div"), 6);
    EXPECT_NEAR (value (*m, "Freq"), 800.0f, 1.0f);

    m->handleMenuResult (FxModule::removeId);
    EXPECT_EQ (rackText (0), "Dly:0") << "posted, not done at once";
    // The module is destroyed before the posted removal runs, so that work must not touch the
    // module. Removing a unit destroys its module in real use as well, which is why it cannot
    // happen inside the module's own menu handler.
    m.reset();
    settle();
    EXPECT_EQ (rackText (0), "");
}

TEST_F (FxModuleTest, ShaperEditorReadsAndWritesItsUnitsCurve)
{
    // The first argument is the instance, counted from 0 and shown from 1, with no number for the
    // first one. The second picks curve A or B.
    EXPECT_EQ (FxModule::shaperTitle (2, 1), "Distortion 3 - X-Shaper B (drive 100%)");
    EXPECT_EQ (FxModule::shaperTitle (0, 0), "Distortion - X-Shaper A (drive 0)");

    auto m = make (0, 2, 1);
    RemapEditor editor (processor(), 0, juce::Colours::orange);
    editor.setSize (560, 486);
    m->bindShaperEditor (editor, 1);
    // Cleared first, so that finding the property afterwards proves that the preset wrote it.
    processor().apvts.state.removeProperty ("fxShaper12B", nullptr);
    editor.applyPreset (6);
    // The name carries bus 1, instance 2 and curve B. The editor was made for slot 0 and bound
    // afterwards, so the checks below also make sure that neither curve A nor the oscillator's
    // remap was written.
    EXPECT_TRUE (processor().apvts.state.hasProperty ("fxShaper12B"));
    EXPECT_FALSE (processor().apvts.state.hasProperty ("fxShaper12A"));
    EXPECT_EQ (editor.curveSource().size(), processor().fxRackState().getShaperCurve (1, 2, 1).size());
    EXPECT_FALSE (processor().apvts.state.hasProperty ("osc1Remap"));
}

TEST_F (FxModuleTest, EveryTypePaintsNarrowAndWide)
{
    // Every type's title is drawn in the header's title strip, centred on it, at both widths.
    const auto brightness = [] (juce::Colour c) { return c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue(); };
    for (int type = 0; type < Fx::numTypes; ++type)
        for (const auto width : { 320, 1000 })
        {
            auto m = make (type, 0, 0, width);
            const auto image = GuiTest::paintToImage (*m);
            // Works out where the title belongs. For a header of 124 x 144 at 28, 6 the area is
            // 112 x 136 at 34, 10; the 84 pixel box centred in it spans y 36 to 120; 32 % of 84 is
            // 26.88, capped at 22, so the strip runs from y 98 to 120.
            const auto plate = m->headerArea.toFloat();
            const auto area = juce::Rectangle<float> (plate.getX() + 6.0f, plate.getY() + 4.0f, plate.getWidth() - 12.0f, plate.getHeight() - 8.0f);
            const auto box = area.withSizeKeepingCentre (area.getWidth(), juce::jmin (area.getHeight(), 84.0f));
            const auto th = juce::jmin (box.getHeight() * 0.32f, 22.0f);
            const auto strip = juce::Rectangle<float> (area.getX(), box.getBottom() - th, area.getWidth(), th).toNearestInt();
            // The plate's own brightness, sampled 2 pixels in from its left edge, left of the
            // title's area. Text is found relative to it.
            const auto plateLevel = brightness (image.getPixelAt (m->headerArea.getX() + 2, strip.getCentreY()));

            // Grows to the bounds of the pixels that are clearly brighter than the plate, by 0.9
            // on a scale of 0 to 3. The scan covers the header's full width but just the strip's
            // rows, so text running out sideways is caught.
            juce::Rectangle<int> ink;
            for (int y = strip.getY(); y < strip.getBottom(); ++y)
                for (int x = m->headerArea.getX(); x < m->headerArea.getRight(); ++x)
                    if (brightness (image.getPixelAt (x, y)) > plateLevel + 0.9f)
                        ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

            const auto what = fxHeaderTitle (type) + " at " + juce::String (width) + ": ink " + ink.toString() + " strip " + strip.toString();
            ASSERT_FALSE (ink.isEmpty()) << what;
            EXPECT_TRUE (strip.expanded (1).contains (ink)) << what;
            EXPECT_NEAR (ink.toFloat().getCentreX(), strip.toFloat().getCentreX(), 2.0f) << what;
            // Asks for more than 3 pixels of width per character, so a title shrunk to almost
            // nothing or cut short fails: "HYPER" needs more than 15.
            EXPECT_GT (ink.getWidth(), 3 * fxHeaderTitle (type).length()) << what;
        }
}

TEST (FxModuleEditor, AllTypesInTheRackAndAutomatedReverbType)
{
    EditorFixture f ("FxModuleEditor");
    auto& editor = f.open();
    editor.setSize (1200, 800);
    auto& page = editor.fxPage;
    page.selectRack (0);

    // The reverb goes into the splitter's middle lane, narrow enough for its knob sets to
    // need different numbers of rows.
    ASSERT_EQ (f.processor.fxRackState().addFxUnit (0, Fx::index (FxType::splitterLowMidHigh), -1, 0).type, Fx::index (FxType::splitterLowMidHigh));
    for (int type = 0; type < Fx::numTypes; ++type)
        if (type != Fx::index (FxType::splitterLowMidHigh))
        {
            ASSERT_EQ (f.processor.fxRackState().addFxUnit (0, type, type == 8 ? 0 : -1, 1).type, type);
        }
    // These 16 characters show the low lane empty, the reverb in the middle and the high lane
    // empty. The units added after it follow outside the braces.
    ASSERT_EQ (Fx::rackToString (f.processor.fxRackState().getFxRack (0)).substring (0, 16), "SpLMH:0{|Rev:0|}");
    // Called by hand, so the page picks up the changed rack now and builds its modules before they
    // are counted.
    page.timerCallback();
    ASSERT_EQ (page.rackView.modules.size(), Fx::numTypes);

    auto* reverb = page.rackView.findModule ({ 8, 0 });
    ASSERT_NE (reverb, nullptr);
    auto* type = f.processor.apvts.getParameter (reverb->paramId ("Type"));
    type->setValueNotifyingHost (type->convertTo0to1 (4.0f)); // Spring: four knobs
    // Lets the posted update arrive, so that before is the height of the four-knob set and not of
    // the default type.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    const auto before = reverb->getHeight();

    // The automation's many changes reach the module as one update.
    std::thread host ([type] { type->setValueNotifyingHost (type->convertTo0to1 (6.0f)); });
    // The write has finished before the message loop runs, so the loop finds the update already
    // posted.
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // The height must suit the module's present width, which shows that the page laid the module
    // out again and did not merely swap its knobs.
    EXPECT_EQ (reverb->getHeight(), reverb->preferredHeight (reverb->getWidth()));
    EXPECT_NE (reverb->getHeight(), before) << "Vintage shows five more knobs";
    f.close();
}

} // namespace fxModuleTest
