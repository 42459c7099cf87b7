/*
 * Turns one modulation source into a tag that can be dragged. A press clears the drag flag, a few
 * pixels of travel set it and hand over to startModSourceDrag, and the release clears it again;
 * paint reads the flag for its fill and signature adds it to its sum. On frame ticks timerCallback
 * decides whether to repaint, while paint loads the levels afresh from the processor's
 * EngineMonitor with relaxed atomics, so it takes no lock.
 */
#include "ui/widgets/ModSourceChip.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    // The two ranges also guard array indices: an LFO's source number indexes its read-outs
    // directly, an envelope's does so less 15, so source 17 reads envLevel[2].
    bool isLfo (int source) { return source >= 0 && source < 15; }
    bool isEnvelope (int source) { return source >= 15 && source < 30; }
    bool hasLiveDisplay (int source) { return (source >= 0 && source < 30) || (source >= 46 && source < 76); }
}

ModSourceChip::ModSourceChip (TavrinAudioProcessor* p, int sourceIndex, bool isCompact)
    : processor (p), source (sourceIndex), compact (isCompact)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setTooltip ("Drag " + modSourceName (source) + " onto any knob to modulate it");
    if (hasLiveDisplay (source))
        startFrames();
}

ModSourceChip::~ModSourceChip() = default;

bool ModSourceChip::isDimmed() const
{
    // The range test must come first, as it keeps the index within the LFOs. Without a processor
    // no chip is dimmed.
    return isLfo (source) && processor != nullptr
        && ! processor->getEngineMonitor().lfoInUse[(size_t) source].load (std::memory_order_relaxed);
}

float ModSourceChip::signature() const
{
    // The parts add up to one number: an unused LFO gives 10 - 1 = 9, an envelope at 0.4 gives
    // 0.4, and 100.4 while dragged.
    float s = isDimmed() ? 10.0f : 0.0f;
    const auto valid = processor != nullptr && processor->getEngineMonitor().modulationActive.load (std::memory_order_relaxed);
    s += isEnvelope (source) && valid
             ? processor->getEngineMonitor().envLevel[(size_t) (source - 15)].load (std::memory_order_relaxed)
             : -1.0f;
    return s + (dragging ? 100.0f : 0.0f);
}

//==============================================================================
void ModSourceChip::mouseDown (const juce::MouseEvent&)
{
    dragging = false;
}

void ModSourceChip::mouseDrag (const juce::MouseEvent& e)
{
    // The flag lets one press start one drag only, and travel that rounds to less than 4 px still
    // counts as a click.
    if (dragging || juce::roundToInt (e.getDistanceFromDragStart()) < 4)
        return;

    dragging = true;
    startModSourceDrag (this, source);
    // Chips outside the live ranges get no ticks, so this repaint is what brightens their fill.
    repaint();
}

void ModSourceChip::mouseUp (const juce::MouseEvent&)
{
    // The bright fill marks a drag in progress only.
    if (! dragging)
        return;
    dragging = false;
    repaint();
}

//==============================================================================
void ModSourceChip::paint (juce::Graphics& g)
{
    const auto w = (float) juce::jmax (0, getWidth() - 2);
    const auto h = (float) juce::jmax (0, getHeight() - 2);
    const auto c = modSourceColour (source);
    const juce::Rectangle<float> tag (1.0f, 1.0f, w, h);

    g.setColour (c.withAlpha (dragging ? 0.35f : 0.14f));
    g.fillRoundedRectangle (tag, 5.0f);
    g.setColour (c.withAlpha ((juce::uint8) 0xb2));
    g.drawRoundedRectangle (tag, 5.0f, 1.0f);

    g.setColour (c);
    for (int k = 0; k < 3; ++k)
        for (const auto x : { 6.0f, 10.0f })
            g.fillEllipse (x - 1.0f, h / 2.0f + 1.0f - 5.0f + 4.0f * (float) k - 1.0f, 2.0f, 2.0f);

    const auto dimmed = isDimmed();
    if (isLfo (source) && processor != nullptr)
    {
        if (! dimmed)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (3, 3, juce::roundToInt (juce::jmax (0.0f, w - 4.0f)), juce::roundToInt (juce::jmax (0.0f, h - 4.0f)));
            g.setColour (c.withAlpha ((juce::uint8) 0x38));
            const auto t = juce::Time::getMillisecondCounterHiRes() * 0.001;
            // The stripes sit 12 px apart and move 18 px a second, so the pattern repeats every
            // 2/3 s. Time comes from the clock, not from a frame count, which keeps the speed the
            // same at any frame rate.
            const auto offset = (float) std::fmod (t * 18.0, 12.0);
            for (auto x = offset - 11.0f; x < w + 1.0f; x += 12.0f)
                g.drawLine (x, h + 1.0f, x + 6.0f, 1.0f, 1.5f);
        }
        else
        {
            // The veil goes over the fill and the grip but under the name, which is drawn last.
            g.setColour (currentPalette.background.withAlpha ((juce::uint8) 0x73));
            g.fillRoundedRectangle (tag, 5.0f);
        }
    }

    if (source >= 0 && source < 30 && ! dimmed && processor != nullptr
        && processor->getEngineMonitor().modulationActive.load (std::memory_order_relaxed))
    {
        const auto& monitor = processor->getEngineMonitor();
        const auto v = isLfo (source) ? monitor.lfoValue[(size_t) source].load (std::memory_order_relaxed)
                                      : monitor.envLevel[(size_t) (source - 15)].load (std::memory_order_relaxed);
        g.setColour (c.withAlpha ((juce::uint8) 0x80));
        // The bar is 2 px high; with w = 66 a level of 0.5 draws 30 px, and a negative LFO value
        // draws none.
        g.fillRect (juce::Rectangle<float> (4.0f, h + 1.0f - 3.0f, (w - 6.0f) * juce::jlimit (0.0f, 1.0f, v), 2.0f));
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    g.setFont (juce::FontOptions (compact ? 11.0f : 12.0f).withStyle ("Bold"));
    g.drawFittedText (compact ? modSourceShortName (source) : modSourceName (source),
                      15, 1, juce::roundToInt (juce::jmax (0.0f, w + 1.0f - 15.0f)), juce::roundToInt (h),
                      juce::Justification::centred, 1, 0.8f);
}

void ModSourceChip::timerCallback()
{
    // The stripes move with time alone, which signature does not cover, so an LFO in use repaints
    // without comparing.
    if (isLfo (source) && ! isDimmed() && processor != nullptr)
    {
        repaint();
        return;
    }

    const auto s = signature();
    if (s != lastSignature)
    {
        lastSignature = s;
        repaint();
    }
}
