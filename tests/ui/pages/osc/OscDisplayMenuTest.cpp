/*
 * Builds the display's menu in different oscillator states and runs its choices by passing item
 * ids to the handler, without opening a menu on screen. The first tests look up items by id or
 * sub-menu name and check their presence, tick and text. The others call the handler and read the
 * effect from the slicing settings, the view range, the modulation slots, the clip bank or a
 * written file. Messages are caught by the fixture, so a refused choice can be checked by its
 * wording.
 */
#include "OscDisplayTestSupport.h"

#include "content/Slicing.h"
#include "engine/mod/ModSlot.h"
#include "platform/PresetFolders.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/ScopedContentRoot.h"
#include "support/TestPrompts.h"
#include "ui/panels/PanelTestSupport.h"

#include <cmath>

namespace oscDisplayMenuTest
{

/*  The display menu: what it offers in which state, and what each choice does on a real
    processor with a generated sample on oscillator A.
*/
namespace
{
    // What a lookup found. An absent item also reads as unticked and disabled, so present is what
    // tells it from an item that is merely off.
    struct Found
    {
        bool present = false, ticked = false, enabled = false;
        juce::String text;
    };

    // Searches sub-menus too, but skips the entries that open one, so an id matches a real choice.
    // The text is copied out, as the iterator's item does not outlive the search.
    Found findItem (const juce::PopupMenu& menu, int id)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (const auto& item = it.getItem(); item.itemID == id && item.subMenu == nullptr)
                return { true, item.isTicked, item.isEnabled, item.text };
        return {};
    }

    // Looks at the top level alone and matches by the visible name.
    Found findSubMenu (const juce::PopupMenu& menu, const juce::String& name)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
            if (const auto& item = it.getItem(); item.subMenu != nullptr && item.text == name)
                return { true, false, item.isEnabled, item.text };
        return {};
    }

    // A sine at 0.5 whose second half drops to 0.3 of that, a peak of 0.15, so the two halves can
    // be told apart.
    std::vector<float> tone (int length)
    {
        std::vector<float> v ((size_t) length);
        for (int i = 0; i < length; ++i)
            v[(size_t) i] = 0.5f * std::sin (0.03f * (float) i) * (i < length / 2 ? 1.0f : 0.3f);
        return v;
    }
}

struct OscDisplayMenu : OscDisplayFixture
{
    std::unique_ptr<OscDisplay> d;
    juce::StringArray messages;
    TestPrompts prompts;

    void SetUp() override
    {
        // 48000 samples at 48 kHz make exactly one second.
        setSample (0, tone (48000), "tone")->sampleRate = 48000.0;
        set ("osc1Type", 1.0f);
        d = makeDisplay();
        d->sampleArea = { 8.0f, 6.0f, 384.0f, 208.0f };
        prompts.onMessage = [this] (const Prompts::Message& m) { messages.add (m.title + "|" + m.text); };
    }

    // Changes the stored settings in place, so points that are already there are kept.
    void slicing (int mode, int root = 60)
    {
        auto s = processor->oscillatorContent().getSlicing (0);
        s.mode = mode;
        s.rootNote = root;
        processor->oscillatorContent().setSlicing (0, s);
    }
};

TEST_F (OscDisplayMenu, OffersSliceItemsOnlyWhileSlicing)
{
    auto menu = d->buildWaveMenu();
    EXPECT_TRUE (findItem (menu, 10).ticked);
    EXPECT_FALSE (findItem (menu, 14).present);
    EXPECT_FALSE (findItem (menu, 52).present);
    EXPECT_FALSE (findItem (menu, 3).present) << "waveform switch is for spectral sources";
    EXPECT_FALSE (findItem (menu, 60).present) << "X/Y is for granular and spectral";
    EXPECT_EQ (findItem (menu, 23).text, "100 ms");

    slicing (1, 61);
    processor->clipBank().selectClip (2);
    // The menu is a snapshot of the state, so it is built again after each change.
    menu = d->buildWaveMenu();
    EXPECT_TRUE (findItem (menu, 14).present);
    // Clip index 2 is shown to the user as 3.
    EXPECT_EQ (findItem (menu, 52).text, "Send to Selected Clip (3)");
    for (const auto note : { 24, 36, 48, 60, 72, 84, 96 })
        EXPECT_FALSE (findItem (menu, 100 + note).ticked) << note;
    // Root note items have the id 100 + note. The fixed ones are the Cs from 24 to 96, so a root
    // of 61 gets an extra item, 161, ticked and named C#3. Without it the menu would show no
    // current root.
    const auto extra = findItem (menu, 161);
    EXPECT_TRUE (extra.ticked);
    EXPECT_EQ (extra.text, "C#3");
}

TEST_F (OscDisplayMenu, TheXYItemsFollowTheTypeAndTheAxis)
{
    set ("osc1Type", 4.0f);
    d->setUiValue ("XYAxis", 0);
    auto menu = d->buildWaveMenu();
    EXPECT_TRUE (findItem (menu, 3).present);
    // Axis items have the id 300 + axis index. Axis 0 is ticked as 300, and with it there is no Y
    // target to modulate, so that sub-menu is disabled.
    EXPECT_EQ (findItem (menu, 308).text, "Stretch");
    EXPECT_TRUE (findItem (menu, 300).ticked);
    EXPECT_FALSE (findSubMenu (menu, "Modulate Y:").enabled);

    set ("osc1Type", 3.0f);
    d->setUiValue ("XYAxis", 2);
    menu = d->buildWaveMenu();
    EXPECT_EQ (findItem (menu, 302).text, "Density");
    EXPECT_TRUE (findSubMenu (menu, "Modulate Y:").enabled);

    // A source adds a slot to the Y target at 0.5; a repeat is refused silently.
    const auto dest = processor->modMatrix().findDestination ("osc1GrDensity");
    ASSERT_GE (dest, 0);
    // Counts the slots from source 0 to this target at 0.5. The second identical choice must leave
    // the count at 1.
    const auto slotsWith = [&]
    {
        int n = 0;
        for (const auto& slot : processor->modMatrix().copySlots())
            n += slot.dest == dest && slot.source == 0 && std::abs (slot.amount - 0.5f) < 1e-6f ? 1 : 0;
        return n;
    };
    // Modulation choices start at 1000, which stands for source 0.
    d->handleWaveMenu (1000);
    EXPECT_EQ (slotsWith(), 1);
    d->handleWaveMenu (1000);
    EXPECT_EQ (slotsWith(), 1);
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (OscDisplayMenu, SlicingChoicesWriteTheSettings)
{
    d->setUiValue ("Snap", 4);
    d->handleWaveMenu (42);
    EXPECT_EQ (processor->oscillatorContent().getSlicing (0).points, std::vector<float> { 0.0f }) << "manual starts with a point at 0";
    // The fallback differs from the expected value here and below, so a setting that was never
    // stored cannot pass.
    EXPECT_EQ ((int) d->getUiValue ("Snap", 0), 4);
    d->handleWaveMenu (40);
    EXPECT_EQ (processor->oscillatorContent().getSlicing (0).mode, 0);
    // Snap 4 snaps to slice points. Turning slicing off takes those away, so the snap goes back to
    // 0.
    EXPECT_EQ ((int) d->getUiValue ("Snap", -1), 0);

    d->handleWaveMenu (51);
    EXPECT_EQ (processor->oscillatorContent().getSlicing (0).play, 1);
    d->handleWaveMenu (100 + 48);
    EXPECT_EQ (processor->oscillatorContent().getSlicing (0).rootNote, 48);
    // 0 is what a JUCE menu returns when it is dismissed. Neither this nor a negative id may upset
    // the handler.
    d->handleWaveMenu (0);
    d->handleWaveMenu (-1);
}

TEST_F (OscDisplayMenu, ZoomToStartAndEndNeedsARegion)
{
    set ("osc1SmpStart", 0.25f);
    set ("osc1SmpLoopMode", 1.0f);
    set ("osc1SmpLoopEnd", 0.75f);
    // With the loop on, the view runs from the start position to the loop end.
    d->handleWaveMenu (2);
    EXPECT_NEAR (d->viewStart, 0.25, 0.001);
    EXPECT_NEAR (d->viewEnd, 0.75, 0.001);

    d->viewStart = 0.0;
    d->viewEnd = 1.0;
    set ("osc1SmpLoopMode", 0.0f);
    // A start at the very end with the loop off leaves nothing to show, so the view must stay as
    // it is instead of becoming empty.
    set ("osc1SmpStart", 1.0f);
    d->handleWaveMenu (2);
    EXPECT_EQ (d->viewStart, 0.0);
    EXPECT_EQ (d->viewEnd, 1.0);
}

TEST_F (OscDisplayMenu, ManualSlicesGoToTheSelectedClip)
{
    d->handleWaveMenu (52);
    ASSERT_EQ (messages.size(), 1);
    EXPECT_EQ (messages[0], "Send to Selected Clip|Turn on slicing first (Slice Auto or Slice Manual).");

    d->handleWaveMenu (42);
    d->mouseDoubleClick (panelMouse (*d, { d->positionX (0.6), 100.0f }));
    // Clicked after 0.6 on purpose: the points must come out sorted in spite of the order they
    // were added in.
    d->mouseDoubleClick (panelMouse (*d, { d->positionX (0.3), 100.0f }));
    const auto points = processor->oscillatorContent().getSlicing (0).points;
    ASSERT_EQ (points.size(), 3u);
    EXPECT_TRUE (std::is_sorted (points.begin(), points.end()));

    processor->clipBank().selectClip (0);
    d->handleWaveMenu (52);
    EXPECT_EQ (messages.size(), 1);
    // Each of the three slices gives one note, and no further message has appeared.
    EXPECT_EQ (processor->clipBank().clip (0).notes.size(), 3u);
}

TEST_F (OscDisplayMenu, SampleEditsWriteAFileOrShowWhyNot)
{
    // Gives the test a content root of its own before the edit writes its file, so the user's
    // presets folder is not touched.
    ScopedContentRoot root ("osc-display-menu", "edits");
    d->handleWaveMenu (31);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
    const auto file = getPresetsRoot().getChildFile ("Samples/Edited/tone (reversed).wav");
    EXPECT_TRUE (file.existsAsFile());
    ASSERT_NE (processor->oscillatorContent().getSample (0), nullptr);
    // The edited file also becomes the oscillator's sample, recognised by its new name.
    EXPECT_TRUE (processor->oscillatorContent().getSample (0)->name.contains ("reversed"));
    keep (paint (*d), "menu-reversed");

    // Two samples are too few to edit, so they are reported in the same way as no sample at all.
    setSample (0, { 0.1f, 0.2f });
    d->handleWaveMenu (30);
    ASSERT_EQ (messages.size(), 1);
    EXPECT_EQ (messages[0], "Tavrin|There is no sample to edit.");
}

} // namespace oscDisplayMenuTest
