// The sampled-audio pictures of the display: the min / max waveform of the part of a
// sample inside the zoom window with its loop region, start line, voice markers and
// grains, and the zone map of a multisample. Content is taken by reference under the
// processor's content lock and read from that reference; the engine's read-outs once per
// paint, without locks.

#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscDisplay.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{
    // The mode parameter is a float and is truncated here; 1 to 3 count as a loop, while 0 and
    // values outside that range show none.
    bool loopIsOn (float loopMode)
    {
        const auto mode = (int) loopMode;
        return mode >= 1 && mode <= 3;
    }

    juce::Rectangle<float> insetLabelArea (juce::Rectangle<float> area)
    {
        return { area.getX() + 2.0f, area.getY() + 2.0f, juce::jmax (area.getWidth() - 4.0f, 0.0f),
                 juce::jmax (area.getHeight() - 4.0f, 0.0f) };
    }
}

// Maps a position, given as a fraction of the sample's length, through the zoom window to an x in
// the area. With a view of 0.25 to 0.75 and an area 200 wide, 0.5 lands 100 from the left edge.
// The minimum divisor prevents a division by zero when the window is empty. The result is not
// clamped, so a position outside the window gives an x outside the area.
float OscDisplay::sampleX (juce::Rectangle<float> area, double v) const noexcept
{
    return area.getX() + (float) ((v - viewStart) / juce::jmax (viewEnd - viewStart, 0.000001) * area.getWidth());
}

// Finds the lowest and highest value among the samples under one pixel column and counts the
// reads. With 1000 samples, a view of 0 to 1 and 100 columns, column 3 covers indices 30 to 39.
OscDisplay::ColumnPeak OscDisplay::columnPeak (const float* samples, int length, double start, double end,
                                               int column, int columns) noexcept
{
    ColumnPeak peak;
    if (samples == nullptr || length <= 0 || columns <= 0)
        return peak;

    const auto span = end - start;
    // Both ends are held inside the buffer, and i1 is at least one past i0. A column narrower than
    // one sample therefore still reads one, and at deep zoom neighbouring columns repeat the same
    // sample.
    const auto i0 = juce::jlimit (0, length - 1, (int) ((start + span * column / columns) * length));
    const auto i1 = juce::jmax (i0 + 1, juce::jmin ((int) std::ceil ((start + span * (column + 1) / columns) * length), length));
    // A long column is read with a stride, which bounds the cost of a repaint: the reads stay
    // below twice maxColumnReads however long the sample is.
    const auto step = juce::jmax ((i1 - i0) / maxColumnReads, 1);

    for (int i = i0; i < i1; i += step)
    {
        peak.lo = juce::jmin (peak.lo, samples[i]);
        peak.hi = juce::jmax (peak.hi, samples[i]);
        ++peak.reads;
    }
    return peak;
}

// Type 2 takes its sample from a zone of the multisample, other types from the oscillator's single
// sample, and type 3 adds the grain pictures. The drawing order is the layering: loop region,
// waveform, start line, markers, grains, then labels on top.
void OscDisplay::paintSampleView (juce::Graphics& g, juce::Rectangle<float> area, int type)
{
    SampleData::Ptr sample;
    MultiData::Ptr multi;
    int shownZone = -1;

    if (type == 2)
    {
        multi = processor.oscillatorContent().getMulti (oscIndex);
        // A missing multisample and one without zones both leave the sample null, which leads to
        // the placeholder text below.
        const auto zones = multi != nullptr ? (int) multi->zones.size() : 0;
        if (zones > 0)
        {
            if (showZoneMap)
            {
                paintZoneMap (g, area, *multi);
                return;
            }
            // The selection can be unset or lie past the end of the current zone list, so it is
            // checked on each paint. Without a usable selection findZone chooses, and jmax turns a
            // negative answer into zone 0.
            shownZone = selectedZone;
            if (shownZone < 0 || shownZone >= zones)
                shownZone = juce::jmax (0, multi->findZone (60, 100));
            sample = multi->zones[(size_t) shownZone].sample;
        }
    }
    else
    {
        sample = processor.oscillatorContent().getSample (oscIndex);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.setFont (juce::Font (11.0f));

    if (sample == nullptr || sample->left.empty())
    {
        g.drawText ("Load a sample...", area, juce::Justification::centred, true);
        return;
    }

    // Set only after the early returns, so the zone map and the placeholder leave the previous
    // value in place.
    sampleArea = area;
    const auto mid = area.getY() + area.getHeight() / 2.0f;
    const auto top = area.getY(), height = area.getHeight();
    const auto loopOn = loopIsOn (paramValue (ParamSuffix::Osc::smpLoopMode));

    if (type == 3)
    {
        if (loopOn)
        {
            g.setColour (colour.withAlpha (0.45f));
            g.fillRect (sampleX (area, getModulatedParam (ParamSuffix::Osc::smpLoopStart)), top, 1.0f, height);
            g.fillRect (sampleX (area, getModulatedParam (ParamSuffix::Osc::smpLoopEnd)), top, 1.0f, height);
        }
        // The spray is centred on the grain position with half to each side: position 0.5 and
        // spray 0.2 mark 0.4 to 0.6. With no spray the band is still 2 pixels wide and stays
        // visible.
        const auto p = getModulatedParam (ParamSuffix::Osc::grPos);
        const auto s = getModulatedParam (ParamSuffix::Osc::grSpray) / 2.0f;
        const auto x0 = sampleX (area, p - s);
        g.setColour (colour.withAlpha (0.1f));
        g.fillRect (x0, top, juce::jmax (sampleX (area, p + s) - x0, 2.0f), height);
    }
    else if (loopOn)
    {
        const auto x0 = sampleX (area, getModulatedParam (ParamSuffix::Osc::smpLoopStart));
        const auto x1 = sampleX (area, getModulatedParam (ParamSuffix::Osc::smpLoopEnd));
        // The fill's alpha swings between 0.05 and 0.15 as animTime advances. If the loop end is
        // not to the right of the start, the region shrinks to one pixel.
        g.setColour (colour.withAlpha (0.1f + 0.05f * std::sin (3.0f * animTime)));
        g.fillRect (x0, top, juce::jmax (x1 - x0, 1.0f), height);
        g.setColour (colour.withAlpha (0.6f));
        g.fillRect (x0, top, 1.0f, height);
        g.fillRect (x1, top, 1.0f, height);
    }

    paintWaveform (g, area, *sample, type, mid);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
    g.fillRect (sampleX (area, getModulatedParam (positionParamName())), top, 1.0f, height);

    const auto markers = (bool) getUiValue ("Markers", true);
    if (markers)
        paintVoiceMarkers (g, area, type, shownZone);
    if (markers && type == 3)
        paintGrains (g, area, mid);

    const auto labels = insetLabelArea (area);
    // A negative shownZone means a single sample, whose name goes to the top left. For a zone that
    // corner holds the click hint, and the name moves to the bottom.
    if (shownZone < 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
        g.setFont (juce::Font (11.0f));
        g.drawText (sample->name, labels, juce::Justification::topLeft, true);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
        g.setFont (juce::Font (11.5f, juce::Font::bold));
        g.drawText (sample->name, labels, juce::Justification::centredBottom, true);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.setFont (juce::Font (10.0f));
        g.drawText ("click: zones", labels, juce::Justification::topLeft, true);
    }
}

// Draws one vertical bar per whole pixel of width from the left channel's peaks. Full scale of
// plus or minus 1 takes up 90% of the height.
void OscDisplay::paintWaveform (juce::Graphics& g, juce::Rectangle<float> area, const SampleData& sample, int type,
                                float mid) const
{
    const auto* data = sample.left.data();
    const auto length = (int) sample.left.size();
    const auto columns = juce::jmax (1, (int) area.getWidth());
    const auto scale = 0.45f * area.getHeight();

    g.setColour (colour.withAlpha (type == 3 ? 0.45f : 0.75f));
    for (int k = 0; k < columns; ++k)
    {
        const auto peak = columnPeak (data, length, viewStart, viewEnd, k, columns);
        // Peaks are capped at 1.2 so that loud material cannot stretch a bar without limit. The
        // extra pixel keeps silence visible as a thin line. At height 100, a low of -0.5 and a
        // high of 0.8 give a bar from 23.5 below the middle to 36 above it.
        const auto yLow = mid - juce::jmax (peak.lo, -1.2f) * scale + 1.0f;
        const auto yHigh = mid - juce::jmin (peak.hi, 1.2f) * scale;
        if (yLow > yHigh)
            g.fillRect (area.getX() + (float) k, yHigh, 1.0f, yLow - yHigh);
    }
}

// The engine's values are loaded with relaxed order, so a slot's playhead and zone may come from
// different moments. That is enough for a picture, but nothing here may rely on the two matching.
void OscDisplay::paintVoiceMarkers (juce::Graphics& g, juce::Rectangle<float> area, int type, int shownZone)
{
    const auto& monitor = processor.getEngineMonitor();
    const auto manualDot = type == 3 && paramValue (ParamSuffix::Osc::smpManual) > 0.5f;

    for (int slot = 0; slot < EngineMonitor::shownVoices; ++slot)
    {
        const auto head = monitor.playhead[(size_t) oscIndex][(size_t) slot].load (std::memory_order_relaxed);
        // A negative playhead means the slot has no position to show.
        if (head < 0.0f)
            continue;
        // When a zone's waveform is shown, voices playing other zones are left out, since their
        // playheads refer to other samples. A shownZone of -1 turns this filter off.
        if (shownZone >= 0 && monitor.zone[(size_t) oscIndex][(size_t) slot].load (std::memory_order_relaxed) != shownZone)
            continue;

        paintPlayMark (g, area, sampleX (area, head), manualDot);
    }
}

void OscDisplay::paintGrains (juce::Graphics& g, juce::Rectangle<float> area, float mid) const
{
    const auto& monitor = processor.getEngineMonitor();
    const auto core = juce::Colours::white.interpolatedWith (colour, 0.4f);

    for (int voice = 0; voice < EngineMonitor::shownVoices; ++voice)
        for (int grain = 0; grain < EngineMonitor::grainSlots; ++grain)
        {
            const auto p = monitor.grainPosition[(size_t) oscIndex][(size_t) voice][(size_t) grain].load (std::memory_order_relaxed);
            if (p < 0.0f)
                continue;
            const auto a = monitor.grainWindow[(size_t) oscIndex][(size_t) voice][(size_t) grain].load (std::memory_order_relaxed);

            // A grain's height depends only on its slot, so it keeps its place while it lives.
            auto h = (uint32_t) (voice * EngineMonitor::grainSlots + grain) * 2654435761u;
            // The unsigned product wraps, the shift folds higher bits into the lower ones, and ten
            // bits remain. Slot 0 gives 0, which is 40% of the height above the middle; slot 1
            // gives 479, about 2.5% above it.
            h = (h ^ (h >> 15)) & 1023u;
            const auto y = mid + ((float) h / 1023.0f - 0.5f) * area.getHeight() * 0.8f;
            // The window value drives both size and opacity. At 1 the core is 14 pixels across
            // inside a halo of 28; at 0 the halo vanishes and a faint core of 4 pixels remains.
            const auto r = 5.0f * a + 2.0f;
            const juce::Point<float> centre (sampleX (area, p), y);

            g.setColour (colour.withAlpha (0.15f * a));
            g.fillEllipse (juce::Rectangle<float> (4.0f * r, 4.0f * r).withCentre (centre));
            g.setColour (core.withAlpha (0.75f * a + 0.25f));
            g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
        }
}

void OscDisplay::paintZoneMap (juce::Graphics& g, juce::Rectangle<float> area, const MultiData& multi)
{
    const auto& zones = multi.zones;
    // The start values lie outside the key range, so the first zone replaces both. Without a
    // usable range the map falls back to keys 0 to 127, which also keeps the divisor for the key
    // width positive.
    int firstKey = 128, lastKey = -1;
    for (const auto& z : zones)
    {
        firstKey = juce::jmin (firstKey, z.lowKey);
        lastKey = juce::jmax (lastKey, z.highKey);
    }
    if (zones.empty() || lastKey < firstKey)
    {
        firstKey = 0;
        lastKey = 127;
    }

    const auto left = area.getX(), top = area.getY() + 2.0f, width = area.getWidth();
    // Leaves room under the map for the 15 pixel label band, and never goes negative in a very
    // small area.
    const auto mh = juce::jmax (juce::jmax (area.getHeight() - 16.0f, 0.0f) - 4.0f, 0.0f);
    const auto cw = width / (float) (lastKey - firstKey + 1);

    // Keys run left to right and velocities bottom to top, with both ends inclusive, hence the
    // added ones. With mh at 80, velocities 64 to 127 start at the top and are 64 * 80 / 128 - 1 =
    // 39 high. The pixel taken off leaves a gap between neighbours.
    const auto zoneRect = [&] (const MultiData::Zone& z)
    {
        return juce::Rectangle<float> (left + (float) (z.lowKey - firstKey) * cw,
                                       top + mh - (float) (z.highVel + 1) * mh / 128.0f,
                                       juce::jmax ((float) (z.highKey - z.lowKey + 1) * cw - 1.0f, 0.0f),
                                       juce::jmax ((float) (z.highVel - z.lowVel + 1) * mh / 128.0f - 1.0f, 0.0f));
    };

    for (size_t i = 0; i < zones.size(); ++i)
    {
        const auto r = zoneRect (zones[i]).translated (0.5f, 0.5f);
        // The level list can be shorter than the zone list; a zone without an entry counts as
        // silent.
        const auto zoneLevel = i < zoneLevels.size() ? zoneLevels[i] : 0.0f;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x09));
        g.fillRect (r);
        if (zoneLevel > 0.01f)
        {
            g.setColour (colour.withAlpha (0.38f * zoneLevel + 0.12f));
            g.fillRect (r);
        }
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
        g.drawRect (r, 1.0f);
    }

    // The selected outline is drawn after the other zones so that none covers it. Its alpha does
    // not drop below 0.61, which keeps the selection visible while the zone is silent.
    const auto selected = selectedZone >= 0 && selectedZone < (int) zones.size();
    if (selected)
    {
        const auto zoneLevel = (size_t) selectedZone < zoneLevels.size() ? zoneLevels[(size_t) selectedZone] : 0.0f;
        const auto r = zoneRect (zones[(size_t) selectedZone]);
        g.setColour (colour.withAlpha (0.65f * juce::jmax (0.4f, zoneLevel) + 0.35f));
        g.drawRect (r.withSize (r.getWidth() + 1.0f, r.getHeight() + 1.0f), 1.6f);
    }

    const auto band = area.withTop (area.getBottom() - 15.0f);
    auto label = multi.name + "  (" + juce::String ((int) zones.size()) + " zones)";
    if (selected && zones[(size_t) selectedZone].sample != nullptr)
        label = zones[(size_t) selectedZone].sample->name;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.drawText (label, band, juce::Justification::centred, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
    g.setFont (juce::Font (10.0f));
    g.drawText ("click: waveform", band, juce::Justification::centredRight, true);
}

// Shared by the sample view and the spectrogram. The manual form is a dot at mid height; the other
// is a one-pixel line over a soft 6 pixel band.
void OscDisplay::paintPlayMark (juce::Graphics& g, juce::Rectangle<float> area, float x, bool manualDot) const
{
    if (manualDot)
    {
        const auto mid = area.getCentreY();
        g.setColour (juce::Colour (UiColours::sampleClipAt76));
        g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre ({ x, mid }));
        g.setColour (juce::Colour (UiColours::sampleClip));
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ x, mid }));
        return;
    }

    g.setColour (colour.withAlpha ((juce::uint8) 0x40));
    g.fillRect (x - 3.0f, area.getY(), 6.0f, area.getHeight());
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xf2));
    g.fillRect (x, area.getY(), 1.0f, area.getHeight());
}
