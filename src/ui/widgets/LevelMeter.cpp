/*
 * Turns linear signal levels into three animated displays: a single falling bar, a two-bar output
 * meter with held peaks, and a needle on a spring. Each view starts its frames in its constructor,
 * advances its state in timerCallback, and asks for a repaint only when the picture has moved
 * enough to see; paint reads that state and changes none of it. The bars use the same position
 * function for the repaint area and for drawing, so the two must stay in step. Falls and spring
 * steps are scaled by frameDelta, which keeps their speed about the same at different frame rates.
 */
#include "ui/widgets/LevelMeter.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/FrameClock.h"
#include "ui/look/HardwareControls.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{
constexpr juce::uint32 meterRed = UiColours::meterRed;
constexpr juce::uint32 accentCyan = UiColours::accent;

// Level in dB, no lower than floorDb: 0.5 gives about -6 and 1.0 gives 0.
float levelDb (float v, float floorDb)
{
    // Written as a negated test so that NaN also takes the floor, along with zero and negative
    // values.
    if (! (v > 0.0f))
        return floorDb;
    return juce::jmax (floorDb, 20.0f * std::log10 (v));
}
} // namespace

// A channel outside 0 and 1 is clamped, so 5 reads the right side. The relaxed load is enough
// because the value stands alone: no other data is read on the strength of it.
float outputPeak (const TavrinAudioProcessor& processor, int channel)
{
    // Stage meters 3 and 4 are the output's left and right.
    const float v = processor.getEngineMonitor().stageMeters[(size_t) (3 + juce::jlimit (0, 1, channel))].load (std::memory_order_relaxed);
    return std::isfinite (v) ? v : 0.0f;
}

// Level 1.0 is 0 dB and fills 60/66, about 0.91, of a scale topped at +6, or 60/63, about 0.95, of
// one topped at +3.
float meterFraction (float level, float topDb)
{
    return juce::jlimit (0.0f, 1.0f, (levelDb (level, -60.0f) + 60.0f) / (topDb + 60.0f));
}

//==============================================================================
LevelMeter::LevelMeter (std::function<float()> fn, juce::Colour c) : source (std::move (fn)), colour (c)
{
    startFrames();
}

void LevelMeter::timerCallback()
{
    float in = source ? source() : 0.0f;
    // An infinite reading would never decay, since infinity times any factor below one is still
    // infinity.
    if (! std::isfinite (in))
        in = 0.0f;
    // The exponent is 1 for a frame of 1/30 s. At 60 frames a second it is 0.5, a factor of about
    // 0.94 per frame, and two such frames make 0.88 again. A louder input takes over at once.
    level = juce::jmax (level * (float) std::pow (0.88, frameDelta * 30.0), in);
    // -80 dB is already below the scale, so the tail ends at exact zero, which the test for
    // silence further down relies on.
    if (level < 1.0e-4f)
        level = 0.0f;
    // lastShown starts at -1, which no level can be, so the first frame paints the whole meter.
    if (lastShown < 0.0f)
    {
        lastShown = level;
        repaint();
        return;
    }

    // Only the rows between the bar's old and new top change (the bar's colours stay where
    // they are); a top that moved less than half a unit is left until it moves further.
    const auto H = (float) getHeight();
    const auto newTop = barTop (level, H), oldTop = barTop (lastShown, H);
    // The move to silence is drawn even when it is shorter than half a unit; otherwise a sliver of
    // the bar could stay on screen.
    if (std::abs (newTop - oldTop) < 0.5f && ! (level == 0.0f && lastShown != 0.0f))
        return;
    lastShown = level;
    // The rounded top corners reach 2 units below the top, the edge's smoothing one more.
    const auto band = juce::Rectangle<float>::leftTopRightBottom (0.0f, std::min (newTop, oldTop) - 1.0f, (float) getWidth(),
                                                                   std::max (newTop, oldTop) + 3.0f);
    repaint (band.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
}

// Counted downwards from the top edge: in a meter 110 high, level 1.0 starts at 110 - 110 * 60/66
// = 10, and silence at 110, an empty bar.
float LevelMeter::barTop (float level, float height) noexcept
{
    return height - height * meterFraction (level, 6.0f);
}

void LevelMeter::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (currentPalette.screen);
    g.fillRoundedRectangle ({ 0.0f, 0.0f, W, H }, 2.0f);

    const float y = barTop (level, H);
    // The gradient is fixed to the meter's height and not to y. Tied to the bar's top, it would
    // recolour rows outside the strip timerCallback repaints.
    g.setGradientFill (juce::ColourGradient (juce::Colour (meterRed), 0.0f, 0.0f, colour, 0.0f, 0.35f * H, false));
    g.fillRoundedRectangle ({ 0.0f, y, W, juce::jmax (H - y, 0.0f) }, 2.0f);
}

//==============================================================================
StereoMeter::StereoMeter (TavrinAudioProcessor& p) : processor (p)
{
    startFrames();
}

void StereoMeter::timerCallback()
{
    tick (FrameClock::timeSource());
}

// The given time drives the peak hold only; the fall of the bars still follows frameDelta.
void StereoMeter::tick (double now)
{
    const float decay = (float) std::pow (0.86, frameDelta * 30.0);
    for (int c = 0; c < 2; ++c)
    {
        const float in = outputPeak (processor, c);
        level[c] = juce::jmax (level[c] * decay, in);
        // A mark is renewed by an input that reaches it, equal ones included, so a steady level
        // keeps restarting its hold. After the hold it drops straight to the input: with 0.9 seen
        // at 10.0 s and 0.4 now, it jumps to 0.4 just after 11.2 s.
        if (in >= peak[c] || now - peakTime[c] > 1.2)
        {
            peak[c] = in;
            peakTime[c] = now;
        }
    }

    // As the level bar: only the rows a bar's top or a peak mark crossed are painted again,
    // once it moved half a unit, or when a peak mark turns red or back.
    const Marks marks { { position (level[0]), position (level[1]), position (peak[0]), position (peak[1]) },
                      { peak[0] > 0.98f, peak[1] > 0.98f } };
    if (! shownOnce)
    {
        shownOnce = true;
        shown = marks;
        repaint();
        return;
    }
    juce::Rectangle<float> dirty;
    // Entries 0 and 1 are the bars, 2 and 3 the peak marks, hence i - 2 for the colour flags. An
    // entry's shown position is updated only when its band is repainted, so slow movement adds up
    // until it passes half a unit.
    for (size_t i = 0; i < marks.at.size(); ++i)
        if (std::abs (marks.at[i] - shown.at[i]) >= 0.5f || (i >= 2 && marks.red[i - 2] != shown.red[i - 2]))
        {
            // The marks are 1.5 units tall and smoothed a unit around.
            const auto band = juce::Rectangle<float>::leftTopRightBottom (0.0f, std::min (marks.at[i], shown.at[i]) - 1.0f, (float) getWidth(),
                                                                           std::max (marks.at[i], shown.at[i]) + 2.5f);
            dirty = dirty.isEmpty() ? band : dirty.getUnion (band);
            shown.at[i] = marks.at[i];
        }
    shown.red = marks.red;
    if (! dirty.isEmpty())
        repaint (dirty.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
}

// Leaves 2 units free above and below. At a height of 67 the travel is 63, so level 1.0 sits at 65
// - 60 = 5 and silence at 65.
float StereoMeter::position (float value) const noexcept
{
    const float H = (float) getHeight();
    return H - 2.0f - juce::jmax (0.0f, H - 4.0f) * meterFraction (value, 3.0f);
}

void StereoMeter::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    drawScreen (g, { 0.0f, 0.0f, W, H }, 2.0f);

    // The 5 units are 2 at each side and 1 between the bars: a width of 25 gives bars of 10,
    // starting at 2 and 13.
    const float bw = juce::jmax (0.0f, (W - 5.0f) / 2.0f);
    const float yb = H - 2.0f;
    const float sh = juce::jmax (0.0f, H - 4.0f);

    for (int c = 0; c < 2; ++c)
    {
        const float x = (float) c * (bw + 1.0f) + 2.0f;
        const float top = position (level[c]);
        g.setGradientFill (juce::ColourGradient (juce::Colour (meterRed), 0.0f, 2.0f, juce::Colour (accentCyan), 0.0f, 0.4f * sh + 2.0f, false));
        g.fillRect (juce::Rectangle<float> (x, top, bw, juce::jmax (yb - top, 0.0f)));

        g.setColour (peak[c] > 0.98f ? juce::Colour (meterRed) : juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
        g.fillRect (juce::Rectangle<float> (x, position (peak[c]), bw, 1.5f));
    }

    if (W > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        // The row position gives for level 1.0, cut to a whole unit so that the line does not
        // smear over two rows.
        g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) (yb - sh * 60.0f / 63.0f), W, 1.0f));
    }
}

//==============================================================================
VuMeterView::VuMeterView (TavrinAudioProcessor& p) : processor (p)
{
    startFrames();
}

void VuMeterView::timerCallback()
{
    const float a = juce::jmax (outputPeak (processor, 0), outputPeak (processor, 1)) * 0.71f;
    const float db = levelDb (a, -40.0f);
    // The cap keeps one late frame from becoming a huge step that would throw the needle across
    // the scale.
    const float dt = (float) juce::jmin (frameDelta, 0.05);
    velocity += ((db + 3.0f - needle) * 90.0f - velocity * 15.0f) * dt;
    needle = juce::jlimit (-40.0f, 6.0f, needle + velocity * dt);
    // The spring runs on while the view is hidden, but lastDrawn does not follow, so the first
    // visible frame after a move repaints.
    if (FrameClock::showing (*this) && std::abs (needle - lastDrawn) > 0.02f)
    {
        lastDrawn = needle;
        repaint();
    }
}

void VuMeterView::paint (juce::Graphics& g)
{
    drawVuMeter (g, { 1.0f, 1.0f, juce::jmax ((float) getWidth() - 2.0f, 0.0f), juce::jmax ((float) getHeight() - 2.0f, 0.0f) },
                 needle, "VU");
}
