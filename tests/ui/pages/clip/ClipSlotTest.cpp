/*
 * Drives the slot cells of a clip page by calling their mouse handlers and the page's menu
 * functions directly, then reads the results from the processor's clip bank, its player and its
 * saved state. SlotRig owns the processor, the page and the catchers that hold each menu or name
 * prompt instead of showing it, so a test picks an entry by calling the caught handler with an id.
 * The clipboard and the theme palette are shared by the whole process, which is why tests reset or
 * restore them. The last test also renders a block and restores states to check triggering and the
 * lock.
 */
#include "ui/pages/clip/ClipSlot.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/clips/ClipBank.h"
#include "support/ProcessorRender.h"
#include "support/ScopedContentRoot.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/arp/ArpCatchers.h"
#include "ui/pages/clip/ClipClipboard.h"
#include "ui/pages/clip/ClipMenus.h"
#include "ui/pages/clip/ClipPage.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

namespace clipSlotTest
{

namespace
{
    /** A clip page over a prepared processor, its menus caught. */
    struct SlotRig : ::testing::Test
    {
        // The page needs a size before a test uses a cell: presses are placed from the cell's
        // height and pictures take the cell's size.
        SlotRig() { page.setBounds (0, 0, 1600, 700); }

        // i counts from 0, while the cells' labels and tooltips count from 1.
        ClipSlot& slot (int i) { return *page.clipSlots[(size_t) i]; }

        // The position is in the cell's own coordinates and equals the mouse-down position, so the
        // event is a single click without a drag. Passing it straight to the handler needs no
        // window.
        juce::MouseEvent pressAt (ClipSlot& cell, float y, bool right = false)
        {
            const auto now = juce::Time::getCurrentTime();
            const auto mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, y }, mods, 0.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, &cell, &cell, now, { 10.0f, y }, now, 1, false);
        }

        /** Picks result from the slot menu of slot i. */
        void slotMenuPick (ClipPage& p, int i, int result)
        {
            // Emptied first, so that a menu found afterwards must come from this call and not from
            // an earlier one.
            catchers.menu().reset();
            p.slotMenu (i);
            ASSERT_TRUE (catchers.menu().has_value());
            catchers.menu()->handler (result);
        }

        // Only looks at the menu and never calls its handler, so asking changes nothing. An item
        // that is not found counts as disabled.
        bool pasteEnabled (ClipPage& p)
        {
            catchers.menu().reset();
            p.slotMenu (0);
            const auto* item = findMenuItem (catchers.menu()->menu, "Paste Clip");
            return item != nullptr && item->isEnabled;
        }

        // Members are built in this order and destroyed in reverse: the content root and the
        // catchers exist before the processor and the page, and the page goes before the processor
        // it was given.
        const ScopedContentRoot root { "ClipSlots", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
        ArpCatchers catchers;
        ProcessorRender::Rig rig;
        ClipPage page { rig.p, false };
    };

    // Places one note per beat, each half a beat long: { 62, 65 } gives 62 at beat 0 and 65 at
    // beat 1.
    ClipAdv::Clip clipOf (const juce::String& name, std::initializer_list<int> pitches)
    {
        ClipAdv::Clip clip;
        clip.name = name;
        double t = 0.0;
        for (const auto pitch : pitches)
            clip.addNote (t++, 0.5, pitch, 100.0f);
        return clip;
    }

    /** Paints a cell into an image of its size in a theme. */
    juce::Image paintCell (ClipSlot& cell, int theme)
    {
        // The palette is global, so the former theme is put back before returning; otherwise later
        // painting would use this one.
        const auto saved = currentTheme;
        selectThemePalette (theme);
        // The image starts cleared, so a pixel the cell leaves unpainted reads as ARGB 0.
        juce::Image image (juce::Image::ARGB, cell.getWidth(), cell.getHeight(), true);
        juce::Graphics g (image);
        cell.paint (g);
        selectThemePalette (saved);
        return image;
    }
}

//==============================================================================
TEST_F (SlotRig, CellsSitOnTheSlotStripAndNameTheirClips)
{
    ASSERT_EQ (page.clipSlots.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (slot (i).getBounds(), page.slotBounds (i)) << i;
    EXPECT_TRUE (slot (0).getTooltip().startsWith ("Clip 1: click to edit it"));
    // The pattern page is a temporary that lives only for this check.
    EXPECT_TRUE (ClipPage (rig.p, true).clipSlots.empty()) << "pattern mode has no clip slots";

    rig.p.clipBank().setClip (2, clipOf ("Lead", { 60 }), true);
    // Sets the preview index directly, without the menu. The star in the label comes from this
    // index, and a slot without a named clip shows its number, index 4 giving "5".
    clipsOf (rig.p).clipPreview = 2;
    EXPECT_EQ (slot (4).labelText(), "5");
    EXPECT_EQ (slot (2).labelText(), "Lead *");
}

TEST_F (SlotRig, TheBottom17PixelsLaunchTheRestSelects)
{
    auto& cell = slot (5);
    // Heights are taken from the bottom edge: h - 18 is the last pixel that only selects, h - 17
    // the first that launches.
    const auto h = (float) cell.getHeight();

    cell.mouseDown (pressAt (cell, h - 18.0f));
    EXPECT_EQ (rig.p.clipBank().selectedClipIndex(), 5);
    EXPECT_EQ (rig.p.clipBank().player().clipCommands[5].load(), 0) << "a select launches nothing";
    EXPECT_EQ (rig.p.apvts.state.getChildWithName ("CLIPADV").getProperty ("selected"), juce::var (5)) << "written at once";

    // Moves the selection off slot 5, so that finding 5 selected below proves the launching press
    // did it.
    rig.p.clipBank().selectClip (0);
    cell.mouseDown (pressAt (cell, h - 17.0f));
    EXPECT_EQ (rig.p.clipBank().player().clipCommands[5].load(), ClipAdv::Player::commandTrigger);
    EXPECT_EQ (rig.p.clipBank().selectedClipIndex(), 5) << "a launch selects too";

    // A right-click opens the slot menu at the cell.
    catchers.menu().reset();
    cell.mouseDown (pressAt (cell, 5.0f, true));
    ASSERT_TRUE (catchers.menu().has_value());
    EXPECT_EQ (catchers.menu()->target, &cell);
}

TEST_F (SlotRig, NotePictureRowsAndThemesPaint)
{
    // A single pitch spans one row, which makes the minimum of six rows visible.
    rig.p.clipBank().setClip (0, clipOf ("One Pitch", { 60, 60, 60 }), true);
    auto& cell = slot (0);

    for (const int theme : { 0, 3 })
    {
        const auto saved = currentTheme;
        selectThemePalette (theme);
        ClipSlot::Picture picture;
        ASSERT_TRUE (cell.pictureFrame (picture));
        // Restored before the checks; the picture was already worked out under the chosen theme.
        selectThemePalette (saved);
        EXPECT_EQ (picture.rows, 6) << "at least six rows";
        const auto r = ClipSlot::noteRect (rig.p.clipBank().clip (0).notes[0], picture);
        // The only pitch belongs in the lowest row: with an area 60 px high a row is 10 px, so the
        // note must lie within the bottom 10. The 0.01 absorbs float rounding.
        EXPECT_GE (r.getY(), picture.area.getBottom() - picture.area.getHeight() / 6.0f - 0.01f) << theme;
        EXPECT_LE (r.getBottom(), picture.area.getBottom() + 0.01f) << theme;
        EXPECT_FLOAT_EQ (r.getX(), picture.area.getX()) << theme;
    }

    // A clip with notes only past its end shows none; the empty clip no picture at all.
    auto late = clipOf ("Late", { 60 });
    // The note is moved by hand to beat 8, leaving the clip's end as it was. A picture frame still
    // exists, because the clip does have a note.
    late.notes[0].start = 8.0;
    rig.p.clipBank().setClip (1, late, true);
    ClipSlot::Picture picture;
    EXPECT_TRUE (slot (1).pictureFrame (picture));
    EXPECT_FALSE (slot (3).pictureFrame (picture));

    // Every theme paints the cell; theme 0's fill is the cell colour under the picture.
    for (int theme = 0; theme < numThemes; ++theme)
    {
        // paintCell starts from a transparent image, so any non-zero pixel near the right edge
        // shows that the theme filled the cell.
        const auto image = paintCell (cell, theme);
        EXPECT_NE (image.getPixelAt (cell.getWidth() - 2, cell.getHeight() / 2).getARGB(), 0u) << theme;
    }
    const auto image = paintCell (slot (3), 0);
    EXPECT_EQ (image.getPixelAt (slot (3).getWidth() / 2, 30), juce::Colour (0xff17191d));

    // A short cell has no strip: B = 0 below a title as high as the cell.
    cell.setSize (60, 12);
    // Either outcome passes: no frame at all, or a frame whose area has no height.
    EXPECT_FALSE (cell.pictureFrame (picture) && picture.area.getHeight() > 0.0f);
}

TEST_F (SlotRig, SlotMenuCopiesPastesErasesAndMarksThePreview)
{
    // An earlier test in the same process may have copied a clip, so the shared clipboard is
    // emptied to make the first two checks independent of test order.
    ClipClipboard::shared() = {};
    ProcessorRender::Rig secondRig;
    ClipPage second (secondRig.p, false);

    EXPECT_FALSE (pasteEnabled (page)) << "nothing copied in this process yet";
    EXPECT_FALSE (pasteEnabled (second));

    rig.p.clipBank().setClip (1, clipOf ("Riff", { 62, 65 }), true);
    // Reloading the bank's own saved form gives it a name without a star, so a star seen later can
    // only come from a change made after this.
    rig.p.clipBank().loadClipBank (rig.p.clipBank().saveClipBank(), "Bank");
    slotMenuPick (page, 1, ClipMenus::copySlotId);
    EXPECT_EQ (rig.p.clipBank().bankName(), "Bank") << "copying changes nothing";
    EXPECT_TRUE (pasteEnabled (second)) << "the clipboard is shared by every instance";

    slotMenuPick (second, 7, ClipMenus::pasteSlotId);
    EXPECT_EQ (secondRig.p.clipBank().clip (7).name, "Riff");
    EXPECT_EQ (secondRig.p.clipBank().clip (7).notes.size(), 2u);
    EXPECT_EQ (secondRig.p.clipBank().bankName(), "Init*");
    slotMenuPick (page, 1, ClipMenus::pasteSlotId);
    EXPECT_EQ (rig.p.clipBank().bankName(), "Bank*") << "pasting onto itself still marks the bank";

    // Preview: on, moved, then off again on its own slot.
    const auto version = rig.p.clipBank().version();
    slotMenuPick (page, 3, ClipMenus::previewSlotId);
    EXPECT_EQ (rig.p.clipBank().previewClip(), 3);
    EXPECT_GT (rig.p.clipBank().version(), version);
    catchers.menu().reset();
    page.slotMenu (3);
    EXPECT_TRUE (findMenuItem (catchers.menu()->menu, "Set as Preview Clip")->isTicked);
    slotMenuPick (page, 5, ClipMenus::previewSlotId);
    EXPECT_EQ (rig.p.clipBank().previewClip(), 5);
    slotMenuPick (page, 5, ClipMenus::previewSlotId);
    EXPECT_EQ (rig.p.clipBank().previewClip(), -1);
    EXPECT_EQ (rig.p.apvts.state.getChildWithName ("CLIPADV").getProperty ("preview"), juce::var (-1));

    // Erasing the clip being recorded stops the recording first.
    rig.p.clipBank().selectClip (1);
    rig.p.clipBank().startClipRecording();
    ASSERT_TRUE (rig.p.clipBank().isRecording());
    slotMenuPick (page, 1, ClipMenus::eraseSlotId);
    EXPECT_FALSE (rig.p.clipBank().isRecording());
    EXPECT_TRUE (rig.p.clipBank().clip (1).notes.empty());
    EXPECT_TRUE (rig.p.clipBank().clip (1).name.isEmpty());
    // Erasing leaves a default clip of four beats with an empty name, so the bank falls back to
    // the slot's number: index 1 reads "2".
    EXPECT_DOUBLE_EQ (rig.p.clipBank().clip (1).end, 4.0);
    EXPECT_EQ (rig.p.clipBank().getClipName (1), "2");
    EXPECT_EQ (rig.p.clipBank().player().clipCommands[1].load(), ClipAdv::Player::commandStop);

    // The prompt is caught and left unanswered; only its text is checked.
    slotMenuPick (page, 6, ClipMenus::renameSlotId);
    ASSERT_TRUE (catchers.name().has_value());
    EXPECT_EQ (catchers.name()->request.message, "Name of clip 7 (empty = its number):");
}

TEST_F (SlotRig, ModuleMenuSetsTheLockAndTheTriggerOctaveThatLaunchesClips)
{
    // Opens the module menu afresh for each choice, so ticks and ids come from the current state,
    // and checks that it is attached to the module button.
    const auto pick = [this] (int result)
    {
        catchers.menu().reset();
        page.showModuleMenu();
        ASSERT_TRUE (catchers.menu().has_value());
        EXPECT_EQ (catchers.menu()->target, page.moduleButton.get());
        catchers.menu()->handler (result);
    };

    // Both picks fit id less 201: 200 gives -1 and 206 gives 5.
    pick (200);
    EXPECT_EQ (rig.p.clipBank().triggerOctave(), -1);
    pick (206);
    EXPECT_EQ (rig.p.clipBank().triggerOctave(), 5) << "C3";
    EXPECT_EQ (rig.p.apvts.state.getChildWithName ("CLIPADV").getProperty ("trigOct"), juce::var (5));
    pick (ClipMenus::lockNoteId);
    EXPECT_EQ (rig.p.clipBank().triggerOctave(), 5) << "the explanations do nothing";

    // Note 62 with the clips on: clip 3 is triggered and no voice sounds.
    rig.set ("clipOn", 1.0f);
    // Octave 5 starts at note 60 (5 x 12), so 62 is its third key and stands for clip index 2, bit
    // 1 << 2 below.
    const auto out = rig.render (ProcessorRender::blockSize, ProcessorRender::noteOn (62));
    const auto& status = rig.p.clipBank().playerStatus();
    // After one block the clip may still be waiting or already playing, so either mask may carry
    // its bit.
    EXPECT_NE ((status.pendingClips.load() | status.playingClips.load()) & (1u << 2), 0u) << "clip 3 waits or plays";
    EXPECT_EQ (status.pendingClips.load() & ~(1u << 2), 0u);
    for (int i = 0; i < rig.p.getSynth().getNumVoices(); ++i)
        EXPECT_FALSE (rig.p.getSynth().getVoice (i)->isVoiceActive()) << i;

    // Lock on: restoring another state keeps these clips.
    pick (ClipMenus::lockId);
    EXPECT_TRUE (rig.p.clipBank().isLocked());
    rig.p.clipBank().setClip (0, clipOf ("Keep Me", { 70 }), true);

    // A second processor supplies a state whose slot 0 differs, so the clip's name tells which
    // side won.
    TavrinAudioProcessor other;
    other.clipBank().setClip (0, clipOf ("Other", { 40 }), true);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    rig.p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (rig.p.clipBank().clip (0).name, "Keep Me");

    pick (ClipMenus::lockId);
    EXPECT_FALSE (rig.p.clipBank().isLocked());
    // The same state as before, now with the lock off, replaces the clip; the lock alone made the
    // difference.
    rig.p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (rig.p.clipBank().clip (0).name, "Other");
}

} // namespace clipSlotTest
