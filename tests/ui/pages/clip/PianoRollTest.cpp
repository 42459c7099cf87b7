/*
 * Paints the piano roll into memory images and checks colours at computed pixels, without opening
 * a window. RollRig owns a processor and a clip page. A test hands the page a clip, writes zoom,
 * scroll and row height into page.view, calls paint() and reads the image. The expected positions
 * rest on beat 0 at x = 48 when unscrolled, rows starting 34 px down, and four beats to a bar. An
 * image is a still of its moment, so view and clip must be set before paint(). The player test
 * also runs audio blocks, and the last one compares whole images of two rolls.
 */
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/PianoRoll.h"

#include "plugin/TavrinAudioProcessor.h"
#include "sequencer/clip/FactoryClips.h"
#include "ui/EditorTestSupport.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace pianoRollTest
{

namespace
{
    /** A clip page whose roll is w x h with the view set by the test. */
    struct RollRig
    {
        // The page is sized first because its own layout places the roll as well; the second
        // setBounds then overrides that with the size the test wants. The default 1008 x 434
        // leaves 960 px for beats and 400 px for rows.
        explicit RollRig (bool pattern = false, int w = 1008, int h = 434) : page (processor, pattern)
        {
            page.setBounds (0, 0, 1600, 900);
            roll().setBounds (0, 0, w, h);
        }

        PianoRoll& roll() { return page.pianoRoll; }

        // Tests that need a note's editorTag must read it from page.editClip after this call, not
        // from the clip passed in, since the page works on its own copy and numberNotes runs on
        // that copy.
        void setClip (const ClipAdv::Clip& clip)
        {
            page.editClip = clip;
            page.numberNotes();
        }

        // Renders the roll at its current size. Image pixels equal the roll's local coordinates,
        // so results of noteRect, xOfBeat and rowTop can be used as pixel positions directly.
        juce::Image paint()
        {
            // Cleared to transparent, so no pixel holds leftover memory when two images are
            // compared.
            juce::Image image (juce::Image::ARGB, roll().getWidth(), roll().getHeight(), true);
            juce::Graphics g (image);
            roll().paintEntireComponent (g, false);
            return image;
        }

        // Declared before the page, which is built from it and is therefore destroyed first.
        TavrinAudioProcessor processor;
        ClipPage page;
    };

    // Sum of the three channels, from 0 for black to 3 for white; alpha is ignored.
    float brightness (juce::Colour c) { return c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue(); }

    // The tolerance is in 8-bit steps and applies to each channel on its own, so a tolerance of 2
    // accepts 100 against 102 in red, green and blue at once. Alpha is not compared.
    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* what)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what;
    }

    ClipAdv::Clip emptyClip (double end)
    {
        ClipAdv::Clip clip;
        clip.end = end;
        return clip;
    }
}

//==============================================================================
TEST (PianoRoll, GridLinesFollowTheZoom)
{
    // The 400-beat clip outlasts both views: at 3 px per beat the 960 px show 320 beats, so the
    // clip's end stays out of the picture.
    RollRig rig;
    rig.setClip (emptyClip (400.0));
    auto& v = rig.page.view;
    v.gridIndex = 7;
    v.scrollBeat = 0.0;
    v.rowHeight = 12.0f;
    v.scrollRow = 60.0f;
    const auto y = 34 + 12 * 3 + 5; // inside a row, away from its bottom line

    // "1/16" at 120 px per beat: a line every 30 px, bar lines 1.5 px wide.
    v.zoom = 120.0;
    auto image = rig.paint();
    const auto row = image.getPixelAt (60, y);
    // One sixteenth is 30 px, so the lines fall at 48 + 30, 48 + 60, 48 + 90 and 48 + 150. The
    // beat line at 48 + 120 = 168 is kept for the comparison with the bar line below. The
    // reference pixel at 60 lies between the lines at 48 and 78.
    for (const auto x : { 78, 108, 138, 198 })
        EXPECT_LT (brightness (image.getPixelAt (x, y)), brightness (row)) << x;
    EXPECT_EQ (image.getPixelAt (90, y), row);
    // The second bar starts at beat 4, which is 48 + 4 * 120 = 528.
    const auto bar = image.getPixelAt (528, y), barEdge = image.getPixelAt (529, y);
    EXPECT_LT (brightness (bar), brightness (image.getPixelAt (168, y)));                     // bar darker than a beat
    EXPECT_LT (brightness (barEdge), brightness (row));                                       // 1.5 px: two columns
    EXPECT_EQ (image.getPixelAt (530, y), row);

    // 3 px per beat: lines every 2 beats (6 px), no subdivisions.
    v.zoom = 3.0;
    image = rig.paint();
    // Beat 2 lies at 48 + 6 = 54 and has a line; beats 1 and 3, at 51 and 57, must look like the
    // bare row.
    EXPECT_LT (brightness (image.getPixelAt (54, y)), brightness (row));
    EXPECT_EQ (image.getPixelAt (51, y), row);
    EXPECT_EQ (image.getPixelAt (57, y), row);
}

TEST (PianoRoll, NoteShadingFollowsVelocityAndSelection)
{
    RollRig rig;
    auto clip = emptyClip (16.0);
    clip.addNote (1.0, 1.0, 62, 1.0f);
    clip.addNote (3.0, 1.0, 62, 1.0f);
    rig.setClip (clip);
    auto& v = rig.page.view;
    v.zoom = 60.0;
    v.scrollBeat = 0.0;
    v.rowHeight = 8.0f; // below 9: no labels
    // Puts the note's row sixth from the top, well inside the picture whatever row number the
    // pitch maps to.
    v.scrollRow = (float) rig.roll().rowOfPitch (62) - 5.0f;
    v.selectedIds = { rig.page.editClip.notes[1].editorTag };

    auto image = rig.paint();
    const auto r0 = rig.roll().noteRect (rig.page.editClip.notes[0]);
    const auto r1 = rig.roll().noteRect (rig.page.editClip.notes[1]);
    const auto y = (int) r0.getCentreY();
    // Sampled 6 px left of the note, on the same row, because the note is translucent and its
    // final colour depends on the row colour beneath it.
    const auto rowColour = image.getPixelAt ((int) r0.getX() - 6, y);
    // The alpha comes to 0.55 + 0.45 * 0.35 = 0.7075, so about 29 % of the row colour still shows
    // through.
    const auto expected = rowColour.overlaidWith (juce::Colour (0xff4fd682).withAlpha (0.55f + 0.45f * 0.35f));
    expectColourNear (image.getPixelAt ((int) r0.getCentreX(), y), expected, 2, "velocity 1");
    // The selected note is compared with a fixed colour instead of a blend, so the row beneath
    // must not show through it.
    expectColourNear (image.getPixelAt ((int) r1.getCentreX(), y), juce::Colour (0xffc9a86b), 1, "selected");
}

TEST (PianoRoll, LabelsNeedWideNotesAndTallRows)
{
    RollRig rig;
    auto clip = emptyClip (16.0);
    clip.addNote (1.0, 0.3, 62, 127.0f); // 18 px at 60 px per beat... minus one
    clip.addNote (3.0, 1.0, 62, 127.0f); // 59 px
    rig.setClip (clip);
    auto& v = rig.page.view;
    // At 63 px per beat the 0.3-beat note spans 18.9 px before any trimming by noteRect; the
    // assertion on its width below makes sure it really ends up at 18 px or less.
    v.zoom = 63.0;
    v.scrollBeat = 0.0;

    // Counts label pixels by their darkness: the unselected note colour 0xff4fd682 sums to about
    // 1.66, above the limit of 1.2. The 2 px inset keeps the note's outline and its neighbours out
    // of the count.
    const auto countDark = [&] (const juce::Image& image, juce::Rectangle<float> r)
    {
        int dark = 0;
        for (int x = (int) r.getX() + 2; x < (int) r.getRight() - 2; ++x)
            for (int y = (int) r.getY() + 2; y < (int) r.getBottom() - 2; ++y)
                dark += brightness (image.getPixelAt (x, y)) < 1.2f ? 1 : 0;
        return dark;
    };

    // The first height allows labels and the second does not. The narrow note must stay bare at
    // both, which separates the width rule from the height rule.
    for (const auto rowHeight : { 14.0f, 8.0f })
    {
        v.rowHeight = rowHeight;
        v.scrollRow = (float) rig.roll().rowOfPitch (62) - 5.0f;
        const auto image = rig.paint();
        const auto narrow = rig.roll().noteRect (rig.page.editClip.notes[0]);
        const auto wide = rig.roll().noteRect (rig.page.editClip.notes[1]);
        ASSERT_LE (narrow.getWidth(), 18.0f);
        EXPECT_EQ (countDark (image, narrow), 0) << rowHeight;
        if (rowHeight >= 9.0f)
            EXPECT_GT (countDark (image, wide), 0);
        else
            EXPECT_EQ (countDark (image, wide), 0);
    }
}

// Positions read bar.beat.sixteenth, each counted from 1. Beat 4.5 is bar 2, beat 1, third
// sixteenth, so "2.1.3", and the note's end at 5.0 is "2.2.1".
TEST (PianoRoll, ReadoutTexts)
{
    RollRig clipRig;
    ClipAdv::Note note;
    note.pitch = 60;
    note.start = 4.5;
    note.length = 0.5;
    EXPECT_EQ (clipRig.roll().noteReadout (note), "C3 2.1.3 - 2.2.1");

    // The same pitch field reads as a step in a pattern, with 63 giving "Step 3", and the accent
    // row has a name in place of a number.
    RollRig patternRig (true);
    note.pitch = 63;
    note.start = 0.0;
    note.length = 1.0;
    EXPECT_EQ (patternRig.roll().noteReadout (note), "Step 3 1.1.1 - 1.2.1");
    note.pitch = ArpAdv::accentRow;
    EXPECT_EQ (patternRig.roll().noteReadout (note), "Accent 1.1.1 - 1.2.1");

    EXPECT_EQ (PianoRoll::positionText (5.25), "2.2.2");
    // A position before the start is held at the first sixteenth instead of giving zero or
    // negative bars.
    EXPECT_EQ (PianoRoll::positionText (-3.0), "1.1.1");
    EXPECT_EQ (PianoRoll::nodeValueText (1.5f), "+1.50 st");
    EXPECT_EQ (PianoRoll::nodeValueText (-2.0f), "-2.00 st");
    EXPECT_EQ (PianoRoll::nodeValueText (0.0f), "0.00 st");
    // A value that rounds to zero must lose its minus sign, so the text is not "-0.00 st".
    EXPECT_EQ (PianoRoll::nodeValueText (-0.001f), "0.00 st");
    EXPECT_EQ (PianoRoll::gridName (7), "1/16");
}

TEST (PianoRoll, RulerMarksBarsByZoom)
{
    RollRig rig;
    rig.setClip (emptyClip (512.0));
    auto& v = rig.page.view;
    v.scrollBeat = 0.0;
    // Samples the ruler, at y = 16, where the given zero-based bar starts: bar 1 at zoom 10 is 48
    // + 40 = 88.
    const auto tick = [&] (const juce::Image& image, int bar) { return image.getPixelAt (48 + (int) (bar * 4 * v.zoom), 16); };
    const auto ground = juce::Colour (0xff111317);

    struct Case { double zoom; int every; };
    // A bar is 40, 18 and 16 px wide in the three cases. At 18 px every second bar is marked, 36
    // px apart; at 16 px a pair would be 32 px apart, and the marking goes to every fourth.
    for (const auto c : { Case { 10.0, 1 }, Case { 4.5, 2 }, Case { 4.0, 4 } })
    {
        v.zoom = c.zoom;
        const auto image = rig.paint();
        for (int bar = 1; bar <= 8; ++bar)
        {
            const auto marked = tick (image, bar) != ground;
            EXPECT_EQ (marked, bar % c.every == 0) << c.zoom << " bar " << bar;
        }
    }
}

TEST (PianoRoll, FitWaitsForAUsableSize)
{
    // 40 px is narrower than the 48 px left of beat 0, so there is no room for beats and the fit
    // has to stay pending.
    RollRig rig (false, 40, 40);
    rig.setClip (emptyClip (8.0));
    rig.roll().fitView();
    EXPECT_TRUE (rig.roll().fitPending);
    // The resize alone must carry out the waiting fit; fitView is not called again. 848 - 48 = 800
    // px for 8 beats gives the 100 px per beat checked below.
    rig.roll().setBounds (0, 0, 848, 300);
    EXPECT_FALSE (rig.roll().fitPending);
    EXPECT_DOUBLE_EQ (rig.page.view.zoom, 100.0);
}

TEST (PianoRoll, PaintsEveryPartWithoutCrashingAtOddSizes)
{
    for (const bool pattern : { false, true })
    {
        for (const auto& [w, h] : { std::pair { 0, 0 }, std::pair { 30, 20 }, std::pair { 60, 50 }, std::pair { 1200, 500 } })
        {
            RollRig rig (pattern, w, h);
            auto clip = FactoryClips::all().front().build();
            clip.addNote (0.0, 1.0, ArpAdv::accentRow, 100.0f);
            clip.addNote (1.0, 1.0, ArpAdv::strumRow, 100.0f);
            clip.notes.back().slide = { { 0.0, 1.0f }, { 0.5, -1.0f } };
            rig.setClip (clip);
            rig.page.view.editNodes = true;
            rig.page.view.fold = true;
            rig.page.view.rangeStart = 0.5;
            rig.page.view.rangeEnd = 1.5;
            rig.roll().fitView();     // the folded rows in sight; below full size it waits
            // The slot's settings are copied, changed and written back, so its other values stay
            // as they were.
            auto settings = rig.processor.arpSlotBank().slot (0);
            settings.gate = 0.5f;
            rig.processor.arpSlotBank().setSlotParams (0, settings);
            rig.page.setGatePreview (true);
            EXPECT_EQ (rig.page.gatePreview, pattern) << "the preview belongs to the pattern editor";
            rig.roll().hoverId = rig.page.editClip.notes.front().editorTag;
            rig.roll().hoverPart = PianoRollGeometry::Part::endEdge;
            // With no pixels to paint, the empty size tests just the setup calls above, including
            // fitView.
            if (w == 0 || h == 0)
                continue;
            const auto image = rig.paint();
            if (w < 1200)
                continue;

            // At full size, a point in the half of a step the 50 % gate cuts off: the pattern
            // editor paints it in the preview's dark body and the sounding half lit; a clip's
            // note keeps its own colour there.
            const ClipAdv::Note* shown = nullptr;
            juce::Rectangle<float> r;
            // Looks for a note fully in sight and big enough to sample. After the break, r still
            // holds that note's rectangle, and the pointer stays valid because the list is not
            // changed afterwards.
            for (const auto& note : rig.page.editClip.notes)
            {
                r = rig.roll().noteRect (note);
                if (note.pitch >= 36 && note.pitch <= 82 && r.getWidth() > 16.0f && r.getHeight() > 4.0f
                    && rig.roll().getLocalBounds().toFloat().reduced (2.0f).contains (r))
                {
                    shown = &note;
                    break;
                }
            }
            ASSERT_NE (shown, nullptr) << pattern;
            // above the slide line the node editor draws through the middle
            const auto cut = r.getRelativePoint (0.85f, 0.3f).toInt();
            // Both points are fractions of the note, either side of the gate at 0.5: in a 40 px
            // wide note they lie 34 px and 18 px from its left edge.
            const auto kept = r.getRelativePoint (0.45f, 0.3f).toInt();
            const auto body = image.getPixelAt (cut.x, cut.y);
            const juce::Colour previewBody (0xff2e3943);
            if (pattern)
            {
                expectColourNear (body, previewBody, 12, "the gated-off half");
                EXPECT_GT (std::abs (brightness (image.getPixelAt (kept.x, kept.y)) - brightness (body)), 0.05f)
                    << "the sounding half is lit";
            }
            else
            {
                EXPECT_GT (std::abs (body.getGreen() - previewBody.getGreen()) + std::abs (body.getRed() - previewBody.getRed()), 40)
                    << "a clip note";
            }
        }
    }
}

//==============================================================================
TEST (PianoRoll, PlayLineAndRecordingGhostsFollowThePlayer)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    // A host transport playing at 120 BPM whose position the test moves by hand. It is declared
    // before the rig so that it outlives the processor, which keeps the pointer given to
    // setPlayHead.
    struct Head : juce::AudioPlayHead
    {
        double ppq = 0.0;
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setPpqPosition (ppq);
            info.setIsPlaying (true);
            return info;
        }
    } head;

    RollRig rig (false, 1048, 434);
    auto& p = rig.processor;
    auto clip = FactoryClips::all().front().build();
    clip.bpm = true;
    clip.mode = 0;
    p.clipBank().setClip (0, clip, true);
    p.apvts.getParameter ("clipOn")->setValueNotifyingHost (1.0f);
    p.setPlayHead (&head);
    p.prepareToPlay (sampleRate, blockSize);
    clipsOf (p).selectedClip = 0;
    rig.page.refresh (true);

    juce::AudioBuffer<float> buffer (2, blockSize);
    // Takes the MIDI by value and clears it after the first block, so an event is delivered once
    // however many blocks run.
    const auto run = [&] (int blocks, juce::MidiBuffer midi = {})
    {
        for (int i = 0; i < blocks; ++i)
        {
            p.processBlock (buffer, midi);
            midi.clear();
            // 120 BPM is 2 beats a second, so a block advances the host by 512 / 44100 * 2, about
            // 0.0232 beats. It moves after the block, so each block sees the position at its own
            // start.
            head.ppq += blockSize / sampleRate * 2.0;
        }
    };

    p.clipBank().triggerClip (0);
    // 60 blocks are about 1.39 beats, which later leaves the recorded key starting well after the
    // clip's start.
    run (60);
    const auto position = rig.page.playPosition();
    ASSERT_GE (position, 0.0);

    auto& v = rig.page.view;
    // The roll is 1048 px wide, so 1000 px fit the whole clip, or 4 beats if it is shorter; a
    // 4-beat clip gets 250 px per beat.
    v.zoom = 1000.0 / juce::jmax (rig.page.editClip.end, 4.0);
    v.scrollBeat = 0.0;
    v.rowHeight = 8.0f;
    v.scrollRow = 0.0f; // rows 127.. : no notes under the line
    const auto image = rig.paint();
    const auto x = rig.roll().xOfBeat (position);
    // Searches the seven columns around the expected x for the brightest one, so the check finds
    // the line's centre even if its edges are blended.
    auto brightest = -1;
    for (int px = (int) x - 3; px <= (int) x + 3; ++px)
        if (brightest < 0 || brightness (image.getPixelAt (px, 200)) > brightness (image.getPixelAt (brightest, 200)))
            brightest = px;
    EXPECT_NEAR ((double) brightest, x, 1.0);

    // Recording with a key held: a red ghost from the key's start to the play position,
    // split in two across the loop end without EXTEND.
    rig.page.editClip.notes.clear();
    clipsOf (p).clipExtend.store (false);
    EXPECT_TRUE (p.clipBank().recordingHeldNotes().empty());
    p.clipBank().startClipRecording();
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 127), 0);
    // No note-off is ever sent, so the key counts as held for the rest of the recording.
    run (1, on);
    p.clipBank().drainRecordedNotes();
    const auto held = p.clipBank().recordingHeldNotes();
    ASSERT_EQ (held.size(), 1u);
    EXPECT_EQ (held[0].pitch, 100);

    const auto length = p.clipBank().clip (0).length();
    const auto start = p.clipBank().clip (0).start;
    // The play position must later fit between the clip's start and the key's start with 0.2 beats
    // to spare on both sides.
    ASSERT_GT (held[0].start - start, 1.0);
    // Run on until the play position has wrapped past the loop end and moved on a little.
    for (int guard = 0; guard < 2000 && ! (rig.page.playPosition() >= start && rig.page.playPosition() < held[0].start); ++guard)
        run (1);
    // 12 more blocks are about 0.28 beats, enough to pass the 0.2 required next.
    run (12);
    const auto play = rig.page.playPosition();
    ASSERT_GT (play, start + 0.2);
    ASSERT_LT (play, held[0].start - 0.2);

    rig.page.editClip = p.clipBank().clip (0);
    // The stored notes are dropped from the page's copy so that red at the sampled points can come
    // from the ghosts alone.
    rig.page.editClip.notes.clear();
    v.scrollRow = (float) rig.roll().rowOfPitch (100) - 3.0f;
    v.zoom = 1000.0 / juce::jmax (rig.page.editClip.end, 4.0);
    const auto ghostImage = rig.paint();
    const auto gy = (int) (rig.roll().rowTop (rig.roll().rowOfPitch (100)) + 4.0f);
    const auto isRed = [&] (double beat)
    {
        const auto c = ghostImage.getPixelAt ((int) rig.roll().xOfBeat (beat), gy);
        return c.getRed() > 150 && c.getGreen() < 110;
    };
    // For a clip from 0 to 8 with the key at 1.4 and play at 0.3, the three samples fall at 0.15,
    // 4.7 and 0.85.
    EXPECT_TRUE (isRed (start + 0.5 * (play - start)));                           // clip start .. play position
    EXPECT_TRUE (isRed (0.5 * (held[0].start + start + length)));                 // key start .. clip end
    EXPECT_FALSE (isRed (0.5 * (play + held[0].start)));                          // the gap between
    p.clipBank().stopClipRecording();
    EXPECT_TRUE (p.clipBank().recordingHeldNotes().empty());
}

TEST (PianoRoll, KeptBackgroundFollowsEveryChange)
{
    // The roll keeps its background once a view is painted twice; each change below must show
    // at the next paint exactly as a roll that never kept anything paints it.
    struct Case
    {
        const char* what;
        std::function<void (ClipPage&)> change;
    };
    // Each change must be visible from the view set in prepare. The clip end is one example: 960
    // px at 90 px per beat show about 10.7 beats, so an end at 16 is out of sight and an end at 6
    // is in it.
    const std::vector<Case> cases {
        { "zoom", [] (ClipPage& p) { p.view.zoom = 120.0; } },
        { "scroll", [] (ClipPage& p) { p.view.scrollBeat = 2.0; } },
        { "rows", [] (ClipPage& p) { p.view.rowHeight = 14.0f; } },
        { "time range", [] (ClipPage& p) { p.view.rangeStart = 2.0; p.view.rangeEnd = 4.0; } },
        { "selection", [] (ClipPage& p) { p.view.selectedIds = { p.editClip.notes[1].editorTag }; } },
        { "clip end", [] (ClipPage& p) { p.editClip.end = 6.0; } },
        { "grid", [] (ClipPage& p) { p.view.gridIndex = 3; } },
    };

    // Gives both rigs the same clip and view, so that a differing pixel can come from nothing but
    // the kept background.
    const auto prepare = [] (RollRig& rig)
    {
        auto clip = emptyClip (16.0);
        clip.addNote (1.0, 1.0, 62, 0.8f);
        clip.addNote (3.0, 0.5, 65, 0.5f);
        rig.setClip (clip);
        auto& v = rig.page.view;
        v.zoom = 90.0;
        v.scrollBeat = 0.0;
        v.rowHeight = 10.0f;
        v.gridIndex = 7;
        v.scrollRow = (float) rig.roll().rowOfPitch (62) - 8.0f;
    };

    for (const auto& c : cases)
    {
        RollRig kept;
        prepare (kept);
        kept.paint();
        kept.paint();
        const auto before = kept.paint(); // from the kept picture
        c.change (kept.page);
        const auto after = kept.paint();

        // This roll is changed before its first paint, so it has no earlier picture to reuse and
        // serves as the reference.
        RollRig fresh;
        prepare (fresh);
        c.change (fresh.page);
        const auto expected = fresh.paint();

        const auto differing = [] (const juce::Image& a, const juce::Image& b)
        {
            auto count = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
            return count;
        };
        // Without this check a change that alters no pixel would let the comparison below pass
        // even with a stale background.
        EXPECT_GT (differing (before, expected), 0) << c.what << " changes nothing";
        EXPECT_EQ (differing (after, expected), 0) << c.what;
    }
}

} // namespace pianoRollTest
