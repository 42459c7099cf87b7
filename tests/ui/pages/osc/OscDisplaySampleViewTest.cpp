/*
 * Checks how the sample view reduces audio to columns and what it draws for samples, loops,
 * multisample zones, grains and playheads. Most tests set parameters and a sample, paint through
 * paintView() and compare pixels between pictures or against black. Voices are mostly imitated by
 * storing positions and zones straight into the engine monitor, which the display reads while
 * painting; clearVoices() empties it first so that no stray marker lands on a probe. The last test
 * instead renders a real note and follows its playhead.
 */
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscDisplayTestSupport.h"

#include "content/ContentFixtures.h"
#include "engine/EngineMonitor.h"
#include "support/ProcessorRender.h"

#include <cmath>

namespace oscDisplaySampleViewTest
{

using OscSampleView = OscDisplayFixture;

namespace
{
    /** The sample view alone, painted into an image of the display's size on black. */
    juce::Image paintView (OscDisplay& d, juce::Rectangle<float> area, int type)
    {
        juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        d.paintSampleView (g, area, type);
        return image;
    }

    // Scans rows fromY up to but not including toY. The threshold of 60 lets faint background
    // pixels pass as empty.
    bool columnHasInk (const juce::Image& image, int x, int fromY, int toY)
    {
        for (int y = fromY; y < toY; ++y)
            if (OscDisplayFixture::brightness (image, x, y) > 60)
                return true;
        return false;
    }

    const juce::Rectangle<float> area { 8.0f, 6.0f, 384.0f, 208.0f };   // mid row 110
}

TEST_F (OscSampleView, ReadsABoundedNumberOfSamplesPerColumn)
{
    // 26,460,000 samples of one value: whichever samples a column happens to read, its peak must
    // come out as 0.25, so skipping most of them cannot change the result.
    const std::vector<float> tenMinutes ((size_t) (600 * 44100), 0.25f);
    const auto length = (int) tenMinutes.size();

    struct Zoom { double start, end; };
    // The cases run from one column over the whole length to 5000 columns over about 2.6 samples.
    // In the second extreme many columns share a sample, yet each must still read at least one.
    for (const auto columns : { 1, 384, 5000 })
        for (const auto zoom : { Zoom { 0.0, 1.0 }, Zoom { 0.25, 0.2501 }, Zoom { 0.5, 0.5000001 } })
        {
            int most = 0;
            for (int k = 0; k < columns; ++k)
            {
                const auto peak = OscDisplay::columnPeak (tenMinutes.data(), length, zoom.start, zoom.end, k, columns);
                ASSERT_GE (peak.reads, 1);
                most = juce::jmax (most, peak.reads);
                ASSERT_EQ (peak.lo, 0.0f);    // 0 is always among the values
                ASSERT_EQ (peak.hi, 0.25f);
            }
            EXPECT_LT (most, 96) << columns << " columns";
            // The exact comparison holds for the full view alone, since 0.0 and 1.0 have no
            // rounding error. That view has the tighter limit of 49 reads.
            if (zoom.end - zoom.start == 1.0)
            {
                EXPECT_LE (most, 49) << columns << " columns";
            }
        }
}

TEST_F (OscSampleView, DrawsOneColumnInAOnePixelViewAndSilenceAsACentreLine)
{
    auto d = makeDisplay();
    set ("osc1Type", 1.0f);
    set ("osc1SmpLoopMode", 0.0f);
    set ("osc1SmpStart", 0.0f);
    clearVoices (0);
    setSample (0, std::vector<float> (10000, 0.8f));

    // Half a pixel wide, so a column count simply cut down to a whole number would be 0. The
    // sample is a constant 0.8, which puts ink above the middle; stopping at row 105 keeps a
    // centre line at 110 from passing for it.
    const auto narrow = paintView (*d, { 20.0f, 6.0f, 0.5f, 208.0f }, 1);
    EXPECT_TRUE (columnHasInk (narrow, 20, 20, 105));
    EXPECT_EQ (d->sampleArea, juce::Rectangle<float> (20.0f, 6.0f, 0.5f, 208.0f));

    setSample (0, std::vector<float> (10000, 0.0f));
    const auto silent = paintView (*d, area, 1);
    keep (silent, "sample-silence");
    // Row 110 is lit while 108 and 112 are dark, so silence may take up three rows at most.
    EXPECT_GT (brightness (silent, 200, 110), 100);
    EXPECT_LT (brightness (silent, 200, 108), 10);
    EXPECT_LT (brightness (silent, 200, 112), 10);
}

TEST_F (OscSampleView, DrawsTheLoopOnlyInTheLoopingModes)
{
    auto d = makeDisplay();
    set ("osc1Type", 1.0f);
    set ("osc1SmpLoopStart", 0.25f);
    set ("osc1SmpLoopEnd", 0.75f);
    clearVoices (0);
    // A quiet sample keeps the waveform near the middle row, so the probes at rows 20 to 59 see
    // the loop drawing and not the audio.
    setSample (0, std::vector<float> (10000, 0.1f));

    std::vector<juce::Image> images;
    for (const auto mode : { 0, 1, 2, 3, 4 })
    {
        set ("osc1SmpLoopMode", (float) mode);
        images.push_back (paintView (*d, area, 1));
    }
    keep (images[1], "sample-loop");

    // The loop start at 0.25 falls on x = 104, and x = 200 is the middle of the loop. Mode 0 is
    // the reference picture: mode 4 must match it at both places, modes 1 to 3 must differ at
    // both.
    const auto loopStartX = 8 + 96, inside = 8 + 192;
    const juce::Rectangle<int> probe (loopStartX, 20, 1, 40);
    EXPECT_FALSE (differIn (images[0], images[4], probe));
    EXPECT_FALSE (differIn (images[0], images[4], { inside, 20, 1, 40 }));
    for (const auto mode : { 1, 2, 3 })
    {
        EXPECT_TRUE (differIn (images[0], images[(size_t) mode], probe)) << mode;
        EXPECT_TRUE (differIn (images[0], images[(size_t) mode], { inside, 20, 1, 40 })) << mode;
    }
}

TEST_F (OscSampleView, WithoutAudioAsksForASample)
{
    auto d = makeDisplay();
    set ("osc1Type", 1.0f);
    const auto empty = paintView (*d, area, 1);
    EXPECT_TRUE (d->sampleArea.isEmpty());
    // The exact glyphs are left open: ink anywhere in the middle hundred columns counts as the
    // text, while column 30 must be empty because no waveform is drawn.
    bool centreText = false;
    for (int x = 150; x < 250 && ! centreText; ++x)
        centreText = columnHasInk (empty, x, 100, 120);
    EXPECT_TRUE (centreText);
    EXPECT_FALSE (columnHasInk (empty, 30, 10, 200));

    // A sample object that holds no audio has to give the same picture as having no sample at all.
    setSample (0, {});
    const auto noAudio = paintView (*d, area, 1);
    EXPECT_FALSE (differIn (empty, noAudio, { 0, 0, 400, 220 }));
    EXPECT_EQ (OscDisplay::noteName (60), "C3");
    EXPECT_EQ (OscDisplay::noteName (24), "C0");
    EXPECT_EQ (OscDisplay::noteName (61), "C#3");
}

TEST_F (OscSampleView, AZoneViewShowsTheZoneForMiddleCWhenTheSelectionIsOutOfRange)
{
    auto d = makeDisplay();
    set ("osc1Type", 2.0f);
    set ("osc1SmpStart", 0.0f);
    clearVoices (0);
    // Only the zone that note 60 at velocity 100 picks is loud.
    setMulti (0, { { 0, 47, 0, 127, 40, 0.1f }, { 48, 72, 0, 127, 60, 0.9f }, { 73, 127, 0, 127, 90, 0.1f } });
    d->showZoneMap = false;
    // There are three zones, 0 to 2, so 7 is out of range and the view falls back to zone 1, whose
    // keys 48 to 72 include note 60.
    d->selectedZone = 7;

    const auto image = paintView (*d, area, 2);
    keep (image, "multisample-zone-view");
    EXPECT_TRUE (columnHasInk (image, 200, 25, 40));   // 0.9 reaches about 84 px above the middle

    // A valid selection is used as it stands. Zone 0 has level 0.1 and reaches roughly 9 px above
    // the middle, far short of rows 25 to 39.
    d->selectedZone = 0;
    EXPECT_FALSE (columnHasInk (paintView (*d, area, 2), 200, 25, 40));

    // Voice markers: only the voices that play the shown zone.
    d->selectedZone = 1;
    // The indices are oscillator, then voice. Voice 0 plays the shown zone 1 at 0.25, so its
    // marker is due at x = 104; voice 1 plays zone 2, so x = 296 must stay unmarked.
    processor->getEngineMonitor().playhead[0][0].store (0.25f);
    processor->getEngineMonitor().zone[0][0].store (1);
    processor->getEngineMonitor().playhead[0][1].store (0.75f);
    processor->getEngineMonitor().zone[0][1].store (2);
    const auto marked = paintView (*d, area, 2);
    EXPECT_GT (brightness (marked, 8 + 96, 200), 600);
    EXPECT_LT (brightness (marked, 8 + 288, 200), 100);
    clearVoices (0);
}

TEST_F (OscSampleView, TheZoneMapLightsTheZonesThatSound)
{
    const ScopedTheme theme (0);
    auto d = makeDisplay();
    set ("osc1Type", 2.0f);
    clearVoices (0);
    setMulti (0, { { 36, 59, 0, 127, 48, 0.5f }, { 60, 83, 0, 63, 72, 0.5f }, { 60, 83, 64, 127, 72, 0.5f } });
    processor->getEngineMonitor().zone[0][0].store (2);
    step (*d);
    ASSERT_TRUE (d->showZoneMap);

    const auto image = paint (*d);
    keep (image, "multisample-zone-map-t0");
    // Keys 36..83 over 384 px: the lit zone (60..83, loud half) sits top right, the quiet
    // one below it.
    const auto lit = image.getPixelAt (300, 50), quiet = image.getPixelAt (300, 150), left = image.getPixelAt (100, 50);
    // 48 keys over 384 px make 8 px per key: x = 300 is key 72 and x = 100 is key 47. Rows 50 and
    // 150 fall in the loud and the quiet half. Green is compared because the tint of the lit zone
    // raises it.
    EXPECT_GT (lit.getGreen(), quiet.getGreen() + 30);
    EXPECT_GT (lit.getGreen(), left.getGreen() + 30);
    clearVoices (0);
}

TEST_F (OscSampleView, GranularSourcesShowTheirGrainsWhileMarkersAreOn)
{
    auto d = makeDisplay();
    set ("osc1Type", 3.0f);
    set ("osc1SmpLoopMode", 0.0f);
    set ("osc1GrPos", 0.0f);
    set ("osc1GrSpray", 0.0f);
    clearVoices (0);
    setSample (0, std::vector<float> (10000, 0.0f));
    auto& monitor = processor->getEngineMonitor();
    // Oscillator 0, voice 0, grain slot 5. Position 0.5 puts the grain at x = 8 + 192 = 200, and
    // the silent sample leaves nothing else bright off the middle row.
    monitor.grainPosition[0][0][5].store (0.5f);
    monitor.grainWindow[0][0][5].store (1.0f);

    // Slot 5 sits at a fixed height: h = (5 * 2654435761) folded to 10 bits.
    auto h = 5u * 2654435761u;
    h = (h ^ (h >> 15)) & 1023u;
    const auto y = juce::roundToInt (110.0f + ((float) h / 1023.0f - 0.5f) * 208.0f * 0.8f);
    EXPECT_GT (brightness (paintView (*d, area, 3), 8 + 192, y), 400);

    d->setUiValue ("Markers", false);
    EXPECT_LT (brightness (paintView (*d, area, 3), 8 + 192, y), 100);
    monitor.grainPosition[0][0][5].store (-1.0f);
}

TEST_F (OscSampleView, ARenderedNoteMovesThePlayheadBandAcrossTheView)
{
    const ScopedTheme theme (1);
    const auto folder = ContentFixtures::folder ("OscSampleViewPlayhead");
    const auto file = folder.getChildFile ("a440.wav");
    // The file holds 96,000 samples and the test renders 4800 + 24000, which leaves the playhead
    // room to keep moving between the two pictures.
    ASSERT_TRUE (ContentFixtures::writeWav (file, { ContentFixtures::sine (48000 * 2, 440.0, 48000.0) }, 48000.0));

    ProcessorRender::Rig rig;
    ASSERT_EQ (rig.p.oscillatorContent().loadSampleWithType (1, file, 1), "");
    for (const auto& [id, value] : { std::pair { "osc2On", 1.0f }, { "osc2SmpStart", 0.0f }, { "osc2SmpLoopMode", 0.0f } })
    {
        auto* parameter = rig.p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Built by hand on the rig's processor, since the note sounds there and not in the fixture's.
    // Index 1 matches the osc2 parameters set above.
    OscDisplay d (rig.p, 1, juce::Colour (0xffa77bff));
    d.setBounds (0, 0, width, height);
    rig.render (4800, ProcessorRender::noteOn (69));

    const auto first = d.firstVoicePosition();
    ASSERT_GT (first, 0.0f);
    // Taken before any more audio is rendered, so the picture belongs to the position just read.
    const auto before = d.createComponentSnapshot (d.getLocalBounds(), true, 1.0f);
    rig.render (24000);
    const auto second = d.firstVoicePosition();
    EXPECT_GT (second, first);
    const auto after = d.createComponentSnapshot (d.getLocalBounds(), true, 1.0f);
    keep (after, "sample-playhead-t1");

    // The band is drawn where the playhead is; it has left its earlier place.
    // (A line at a fractional x covers two pixels: the brighter one counts.)
    const auto line = [] (const juce::Image& image, int x) { return juce::jmax (brightness (image, x, 208), brightness (image, x + 1, 208)); };
    const auto x1 = 8 + (int) (first * 384.0f), x2 = 8 + (int) (second * 384.0f);
    // The gap keeps the new band clear of the two pixels read at the old place.
    EXPECT_GT (x2, x1 + 4);
    EXPECT_GT (line (before, x1), 350);
    EXPECT_GT (line (after, x2), 350);
    // A drop in brightness is asked for instead of black, because the waveform may still be drawn
    // there.
    EXPECT_LT (line (after, x1), line (before, x1) - 200);
}

} // namespace oscDisplaySampleViewTest
