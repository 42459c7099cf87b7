// What an effect module paints behind its controls: the panel, the control column, the
// header plate with the effect's icon and title, the instance number, the content well,
// the cell decorations with their live value read-outs, and the level meter.
//
// The module repaints its meter, displays and value strips every frame. The still parts are
// one cached layer; the read-outs and the meter are drawn over it only where the clip asks.

#include "ui/pages/fx/FxModule.h"

#include "fx/FxDisplayFeed.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/LayerCache.h"
#include "ui/look/PanelOcclusion.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/fx/FxDisplayDrawing.h"
#include "ui/pages/fx/FxHeader.h"
#include "ui/pages/fx/FxLayerPieces.h"
#include "ui/pages/fx/FxRackView.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    constexpr float fxModuleFaceDisabledAlpha = 0.38f;
    /** The corner radius of the screen a display paints over its whole bounds. */
    constexpr float displayCorner = 4.0f;

    juce::Font fxModuleFaceBold (float height) { return juce::FontOptions (height).withStyle ("Bold"); }

    juce::Rectangle<float> boxF (float x, float y, float w, float h)
    {
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }

    /** The panel colour with red, green and blue multiplied by f. */
    juce::Colour scaled (juce::Colour c, float f)
    {
        return juce::Colour ((juce::uint8) ((float) c.getRed() * f), (juce::uint8) ((float) c.getGreen() * f),
                             (juce::uint8) ((float) c.getBlue() * f), c.getAlpha());
    }
}

float FxModule::meterLevel() const noexcept
{
    const auto type = juce::jlimit (0, Fx::numTypes - 1, slot.type);
    const auto instance = Fx::isSplitter (type) ? 0 : juce::jlimit (0, 2, slot.instance);
    return processor.fxRackState().displayFeed (bus, instance).peak[(size_t) type].load (std::memory_order_relaxed);
}

juce::uint64 FxModule::faceHash() const
{
    juce::uint64 h = 1469598103934665603ull;
    const auto mix = [&h] (juce::int64 v)
    {
        for (int i = 0; i < 8; ++i, v >>= 8)
            h = (h ^ (juce::uint64) (v & 0xff)) * 1099511628211ull;
    };
    const auto mixBox = [&mix] (juce::Rectangle<int> r)
    {
        mix (r.getX());
        mix (r.getY());
        mix (r.getWidth());
        mix (r.getHeight());
    };

    mix (slot.type);
    mix (slot.instance);
    mixBox (headerArea);
    mixBox (contentArea);
    for (const auto& cell : cells)
    {
        mix (cell.kind);
        mixBox (cell.bounds);
        if (cell.bounds.isEmpty())
            continue;
        mix (! cell.isEnabled || cell.isEnabled() ? 1 : 0);
        mix ((juce::int64) cell.caption.hashCode64());
        if (cell.kind == Cell::delayChannel)
            mix (paramValue (Fx::paramSuffix<FxParam::Delay> (FxParam::Delay::sync)) > 0.5f ? 1 : 0);
        else if (cell.kind == Cell::bandBlock)
            mix (getParameterValue (processor.apvts, paramId (Fx::splitterLaneBypassId (slot.type, cell.index))) > 0.5f ? 1 : 0);
    }
    return h;
}

float FxModule::meterFraction (bool on) const noexcept
{
    const auto level = meterLevel();
    const auto d = level > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (level)) : -60.0f;
    return on && std::isfinite (d) ? juce::jlimit (0.0f, 1.0f, (d + 60.0f) / 60.0f) : 0.0f;
}

void FxModule::paint (juce::Graphics& g)
{
    const auto on = onButton.getToggleState();

    // Everything but the read-outs and the meter's light changes only with the layout, the
    // theme and a few switches: it is kept as one layer, so a frame's many small repaints blit
    // it in place of filling the panel's paths under a clip of many rectangles.
    if (! faceHashValid)
    {
        keptFaceHash = faceHash();
        faceHashValid = true;
    }
    const auto key = LayerCache::makeKey ({ 720.0, (double) currentTheme, (double) currentPalette.panel.getARGB(),
                                            (double) colour.getARGB(), (double) getWidth(), (double) getHeight(),
                                            (double) (keptFaceHash >> 32), (double) (keptFaceHash & 0xffffffffu), on ? 1.0 : 0.0 });
    {
        // A display paints its screen after the face, opaque well inside its rounded edge in
        // most themes: the face under that core would only be painted over. The frame tick's
        // repaints (display rims, value strips, the meter) are the pieces the layer is copied
        // through one at a time.
        const juce::Graphics::ScopedSaveState saved (g);
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        juce::RectangleList<int> pieces, cores;
        for (auto* live : liveComponents)
        {
            if (! live->isVisible())
                continue;
            pieces.add (live->getBounds());
            if (live->getAlpha() >= 1.0f)
                cores.add (LayerCache::opaqueCoreFor (PanelOcclusion::screenCore (live->getBounds().toFloat(), displayCorner), scale));
        }
        for (const auto& cell : cells)
            if (const auto strip = readoutStrip (cell); ! strip.isEmpty())
                pieces.add (strip);
        if (! meterStrip.isEmpty())
            pieces.add (meterStrip);
        for (const auto& core : cores)
        {
            pieces.subtract (core);
            g.excludeClipRegion (core);
        }
        FxLayerPieces::draw (g, getLocalBounds().toFloat(), key, pieces, [this, on] (juce::Graphics& lg) { paintFace (lg, on); });
    }

    for (auto& cell : cells)
        if (! cell.bounds.isEmpty() && cell.valueParamId.isNotEmpty() && g.clipRegionIntersects (cell.bounds.withHeight (13)))
            paintReadout (g, cell);

    // 10. Meter (its dark well is part of the face).
    if (! meterStrip.isEmpty() && g.clipRegionIntersects (meterStrip))
    {
        const auto fraction = meterFraction (on);
        if (fraction > 0.0f)
        {
            const auto M = meterStrip.toFloat();
            // The strip bounds the fill: a path's coverage is worked out over the whole clip.
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (meterStrip);
            g.setGradientFill (juce::ColourGradient (colour, 0.0f, M.getBottom(), juce::Colour (UiColours::fxMeterRed), 0.0f, M.getY(), false));
            g.fillRoundedRectangle (M.withTop (M.getY() + (1.0f - fraction) * M.getHeight()), 2.0f);
        }
    }
}

void FxModule::paintFace (juce::Graphics& g, bool on) const
{
    const auto W = (float) juce::jmax (getWidth() - 1, 0), H = (float) juce::jmax (getHeight() - 1, 0);
    const auto k = colour;
    const auto whole = juce::Rectangle<float> (0.5f, 0.5f, W, H);

    // 1. Panel.
    if (currentTheme == Theme::studioHardware2)
    {
        drawHardwarePanel (g, whole, k, {}, 12);
        g.setColour (k.withAlpha (on ? 0.85f : 0.15f));
        g.fillRoundedRectangle (boxF (2.0f, 8.5f, 3.0f, H - 16.0f), 1.5f);
        if (on)
        {
            g.setColour (k.withAlpha (0.25f));
            g.fillRoundedRectangle (boxF (0.5f, 6.5f, 7.0f, H - 12.0f), 3.0f);
        }
    }
    else
    {
        const auto panel = currentPalette.panel;
        g.setGradientFill (juce::ColourGradient (panel.brighter (0.07f), 0.0f, 0.5f, scaled (panel, 0.9259f), 0.0f, H + 0.5f, false));
        g.fillRoundedRectangle (whole, 6.0f);
    }

    // 2. Control column, 3. outline, 4. rings.
    {
        juce::Path column;
        column.addRoundedRectangle (0.5f, 0.5f, 24.0f, H, 6.0f, 6.0f, true, false, true, false);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillPath (column);
    }
    g.setColour (k.withAlpha (on ? 0.5f : 0.14f));
    g.drawRoundedRectangle (whole, 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (13.0f, 3.5f, 4.0f, 4.0f, 0.8f);
    g.drawEllipse (13.0f, H - 10.5f, 4.0f, 4.0f, 0.8f);

    // 5.-7. Header plate, icon and title, instance number.
    const auto plate = headerArea.toFloat();
    if (! headerArea.isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 71));
        g.fillRoundedRectangle (plate, 5.0f);
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (k.withAlpha ((juce::uint8) 31), plate.getCentreX(), plate.getCentreY(),
                                                     k.withAlpha ((juce::uint8) 0), plate.getX(), plate.getY(), true));
            g.fillRoundedRectangle (plate, 5.0f);
        }

        drawFxHeader (g, boxF (plate.getX() + 6.0f, plate.getY() + 4.0f, plate.getWidth() - 12.0f, plate.getHeight() - 8.0f),
                      slot.type, k, on);

        if (slot.instance > 0)
        {
            g.setColour (k.withAlpha ((juce::uint8) 204));
            g.setFont (fxModuleFaceBold (10.0f));
            g.drawText (juce::String (slot.instance + 1), boxF (plate.getX() + 5.0f, plate.getY() + 3.0f, plate.getWidth() - 10.0f, plate.getHeight() - 6.0f),
                        juce::Justification::topRight, false);
        }
    }

    // 8. Content well.
    if (! contentArea.isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 56));
        g.fillRoundedRectangle (contentArea.toFloat(), 5.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
        g.drawRoundedRectangle (contentArea.toFloat(), 5.0f, 1.0f);
    }

    // 9. Cells (their read-outs are drawn over the layer).
    for (const auto& cell : cells)
        if (! cell.bounds.isEmpty())
            paintCell (g, cell, on);

    // 10. The meter's well (its light is drawn over the layer).
    if (! meterStrip.isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
        g.fillRoundedRectangle (meterStrip.toFloat(), 2.0f);
    }
}

void FxModule::paintCell (juce::Graphics& g, const Cell& cell, bool on) const
{
    const auto a = (! cell.isEnabled || cell.isEnabled()) ? 1.0f : fxModuleFaceDisabledAlpha;
    const auto x = (float) cell.bounds.getX(), y = (float) cell.bounds.getY();
    const auto w = (float) cell.bounds.getWidth(), h = (float) cell.bounds.getHeight();
    const auto k = colour;

    switch (cell.kind)
    {
        case Cell::combo:
        case Cell::number:
            g.setColour (juce::Colours::white.withAlpha (a * 0.45f));
            g.setFont (fxModuleFaceBold (9.5f));
            g.drawText (cell.caption, boxF (x + 3.0f, y, w - 6.0f, 16.0f), juce::Justification::centredLeft, true);
            if (cell.kind == Cell::combo)
            {
                g.setColour (juce::Colours::black.withAlpha (0.2f));
                g.fillRoundedRectangle (x, y + 15.0f, w, 50.0f, 4.0f);
            }
            break;

        case Cell::separator:
        {
            const auto area = boxF (x + 3.0f, y + 6.0f, w - 6.0f, h - 12.0f).toNearestInt();
            if (area.isEmpty())
                break;
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (area);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            const auto left = (float) area.getX(), top = (float) area.getY();
            const auto width = (float) area.getWidth(), height = (float) area.getHeight();
            for (auto s = top - width; s < top + height; s += 4.0f)
                g.drawLine (left, s + width, left + width, s, 1.0f);
            break;
        }

        case Cell::delayChannel:
            if (paramValue (Fx::paramSuffix<FxParam::Delay> (FxParam::Delay::sync)) > 0.5f)
            {
                g.setColour (juce::Colours::white.withAlpha (a * 0.55f));
                g.setFont (fxModuleFaceBold (11.0f));
                g.drawText (cell.caption, boxF (x, y, 68.0f, 20.0f), juce::Justification::centred, false);
            }
            break;

        case Cell::bandBlock:
        {
            const auto bypassed = getParameterValue (processor.apvts, paramId (Fx::splitterLaneBypassId (slot.type, cell.index))) > 0.5f;
            g.setColour (FxRackView::splitterLaneColour (slot.type, cell.index).withAlpha (bypassed ? 0.08f : 0.2f));
            g.fillRoundedRectangle (boxF (x + 2.0f, y + 3.0f, w - 4.0f, h - 6.0f), 5.0f);
            g.setColour (juce::Colours::white.withAlpha (bypassed ? 0.4f : 0.9f));
            g.setFont (fxModuleFaceBold (11.0f));
            g.drawText (cell.caption, boxF (x + 8.0f, y + 3.0f, w - 16.0f, 18.0f), juce::Justification::centredLeft, true);
            break;
        }

        case Cell::ornament:
        {
            const auto O = boxF (x + 2.0f, y + 6.0f, w - 4.0f, h - 12.0f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.fillRoundedRectangle (O, 5.0f);
            const auto left = O.getX() + 10.0f, top = O.getY() + 8.0f;
            const auto iw = juce::jmax (O.getWidth() - 20.0f, 0.0f);
            const auto ih = juce::jmax (juce::jmax (O.getHeight() - 16.0f, 0.0f) - 18.0f, 0.0f);
            const auto baseY = top + ih * 0.5f, centreX = left + iw * 0.5f;
            for (int i = 0; i < 4; ++i)
            {
                juce::Path triangle;
                triangle.addTriangle (left + (float) i * 0.09f * iw, baseY, centreX, top + 3.0f * (float) i,
                                      left + iw - (float) i * 0.09f * iw, baseY);
                g.setColour (k.withAlpha ((on ? 0.25f : 0.1f) + 0.15f * (float) i));
                g.fillPath (triangle);
            }
            g.setColour (on ? towardWhite (k, 0.2f) : k.withAlpha (0.5f));
            g.setFont (juce::FontOptions (12.0f).withStyle ("Bold").withKerningFactor (0.1f));
            const auto textHeight = juce::jmin (O.getHeight(), 18.0f);
            g.drawText ("DIMENSION", O.withTop (O.getBottom() - textHeight), juce::Justification::centred, false);
            break;
        }

        default:
            break;
    }

}

void FxModule::paintReadout (juce::Graphics& g, Cell& cell)
{
    auto* p = readoutParameter (cell);
    if (p == nullptr)
        return;

    // As drawText lays the line out, kept while the text and the cell stay the same: most
    // frames repaint a read-out whose value has not moved.
    const auto area = boxF ((float) cell.bounds.getX(), (float) cell.bounds.getY(), (float) cell.bounds.getWidth(), 13.0f);
    auto text = p->getCurrentValueAsText();
    if (text != cell.readoutGlyphText || cell.bounds != cell.readoutGlyphBounds)
    {
        cell.readoutGlyphs.clear();
        if (text.isNotEmpty())
        {
            cell.readoutGlyphs.addCurtailedLineOfText (fxModuleFaceBold (10.0f), text, 0.0f, 0.0f, area.getWidth(), true);
            cell.readoutGlyphs.justifyGlyphs (0, cell.readoutGlyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                                              area.getHeight(), juce::Justification::centred);
        }
        cell.readoutGlyphText = std::move (text);
        cell.readoutGlyphBounds = cell.bounds;
    }

    const auto a = (! cell.isEnabled || cell.isEnabled()) ? 1.0f : fxModuleFaceDisabledAlpha;
    g.setColour ((cell.kind == Cell::knob ? towardWhite (colour, 0.23f) : juce::Colours::white).withAlpha (a * 0.85f));
    cell.readoutGlyphs.draw (g);
}
