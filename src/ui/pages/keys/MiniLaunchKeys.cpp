/*
 * Runs a small launcher for either the arpeggiator's slots or the clips, with arpMode choosing the
 * data source in each query. Clicks go straight to the on-parameter, the slot bank or the clip
 * bank, and the launcher keeps no copy of what plays: isOn, isRunning, isKeyLit and isKeyQueued
 * read it afresh for every paint. resized lays out four areas that painting and hit testing share.
 * The frame tick turns engine meter readings into levels and peaks, which paintMeter then draws,
 * and decides whether a repaint is needed.
 */
#include "ui/pages/keys/MiniLaunchKeys.h"

#include "engine/EngineMonitor.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "ui/FrameClock.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 arpLauncherColour = UiColours::arpPurple;
    constexpr juce::uint32 clipLauncherColour = UiColours::clipGreen;

    /** The white key's column for keys 0..11, -1 for black keys. */
    constexpr std::array<int, 12> whiteColumn { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
    /** The column of the white key left of each black key, -1 for white keys. */
    constexpr std::array<int, 12> blackAfter { -1, 0, -1, 1, -1, -1, 3, -1, 4, -1, 5, -1 };
    // The two lists split the twelve keys by colour, so that painting can go white then black
    // while hit testing goes black then white.
    constexpr std::array<int, 7> whiteKeys { 0, 2, 4, 5, 7, 9, 11 };
    constexpr std::array<int, 5> blackKeys { 1, 3, 6, 8, 10 };

    constexpr double peakHoldSeconds = 1.2;
    // Applied once per frame, so the fall depends on the frame rate: 1.0 becomes 0.82, then 0.67,
    // and drops below the silence limit after 47 frames.
    constexpr float levelDecay = 0.82f;
    constexpr float levelCap = 1.5f;
    constexpr float silence = 0.0001f;

    juce::ColourGradient verticalGradient (juce::Colour top, float y1, juce::Colour bottom, float y2)
    {
        return juce::ColourGradient (top, 0.0f, y1, bottom, 0.0f, y2, false);
    }

    // Leaves the top corners square, so the keys look as if they come out from under the header.
    juce::Path bottomRounded (juce::Rectangle<float> r, float cx, float cy)
    {
        juce::Path p;
        p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cx, cy, false, false, true, true);
        return p;
    }
}

//==============================================================================
MiniLaunchKeys::MiniLaunchKeys (TavrinAudioProcessor& p, bool arp)
    : processor (p),
      arpMode (arp),
      colour (arp ? arpLauncherColour : clipLauncherColour),
      onParameter (p.apvts.getParameter (arp ? ParamIds::arpAdvOn.getParamID() : ParamIds::clipOn.getParamID()))
{
    setTooltip (arpMode ? "ARP ADV: the power button switches it on; click the name to open it; the keys launch its 12 slots"
                        : "CLIP: the power button switches the clip player on; click the name to open it; the keys launch (and stop) its 12 clips");
    startFrames();
}

MiniLaunchKeys::~MiniLaunchKeys()
{
    // The ticks end first, so that no frame callback is left to arrive while the members are being
    // destroyed.
    stopFrames();
    onNameClick = nullptr;
    setTooltip ({});
}

//==============================================================================
bool MiniLaunchKeys::isOn() const
{
    // A null parameter counts as off.
    return onParameter != nullptr && onParameter->getValue() > 0.5f;
}

bool MiniLaunchKeys::isRunning() const
{
    // The switch wins over the play state: while off, the launcher counts as stopped whatever the
    // status still reports.
    if (! isOn())
        return false;
    if (arpMode)
        return processor.arpStatus().playing.load (std::memory_order_relaxed);
    // Bit k stands for clip k, so any set bit means that something plays. Relaxed loads are enough
    // because the value is used alone and guards no other data.
    return processor.clipBank().playerStatus().playingClips.load (std::memory_order_relaxed) != 0;
}

bool MiniLaunchKeys::isKeyLit (int k) const
{
    // The selected slot is lit even while the arpeggiator is off. While it runs, two keys can be
    // lit at once if the playing slot is not the selected one.
    if (arpMode)
        return k == processor.arpSlotBank().selectedSlot()
            || (isRunning() && k == processor.arpStatus().currentSlot.load (std::memory_order_relaxed));
    // The range check has to come before the shift, as shifting by a negative or too large k is
    // undefined. A mask of binary 101 lights keys 0 and 2.
    return isOn() && juce::isPositiveAndBelow (k, 12)
        && (processor.clipBank().playerStatus().playingClips.load (std::memory_order_relaxed) & (1u << k)) != 0;
}

bool MiniLaunchKeys::isKeyQueued (int k) const
{
    if (! isOn() || ! juce::isPositiveAndBelow (k, 12))
        return false;
    // The arpeggiator has a single pending slot, while the clips have a mask, so several clip keys
    // can blink together.
    if (arpMode)
        return k == processor.arpStatus().pendingSlot.load (std::memory_order_relaxed);
    return (processor.clipBank().playerStatus().pendingClips.load (std::memory_order_relaxed) & (1u << k)) != 0;
}

juce::Rectangle<float> MiniLaunchKeys::keyBounds (int k) const
{
    if (! juce::isPositiveAndBelow (k, 12))
        return {};

    const auto area = keysArea.toFloat();
    const auto ww = area.getWidth() / 7.0f;
    // In a keys area of 140 x 50 at the origin a column is 20 wide, so key 4 in column 2 starts at
    // x 40.
    if (whiteColumn[(size_t) k] >= 0)
        return { area.getX() + (float) whiteColumn[(size_t) k] * ww, area.getY(), ww, area.getHeight() };

    // In that same area key 6 follows column 3. Its centre is the line at x 80, and 0.31 of a
    // column to each side gives x 73.8 and a width of 12.4, with a height of 30.
    const auto x = area.getX() + (float) (blackAfter[(size_t) k] + 1) * ww - 0.31f * ww;
    return { x, area.getY(), 0.62f * ww, 0.6f * area.getHeight() };
}

int MiniLaunchKeys::keyAt (juce::Point<float> position) const
{
    // Black keys overlap the white ones and must be asked first. With a 140 x 50 area, the point
    // (78, 10) lies in both key 5 and key 6 and gives 6; at (78, 40), below the black key, it
    // gives 5.
    for (const auto k : blackKeys)
        if (keyBounds (k).contains (position))
            return k;
    for (const auto k : whiteKeys)
        if (keyBounds (k).contains (position))
            return k;
    return -1;
}

int MiniLaunchKeys::segmentCount (int meterHeight) noexcept
{
    // The minimum also keeps the division by n - 1 in paintMeter away from zero. A height of 35
    // gives 11 segments.
    return juce::jmax (meterHeight / 3, 6);
}

float MiniLaunchKeys::meterFraction (float level) noexcept
{
    // The logarithm is taken only of positive levels. A level of 0.5 is about -6 dB and gives
    // 0.87; 1.0 and above give 1.
    const auto db = level > 0.0f ? juce::jmax (20.0f * std::log10 (level), -48.0f) : -48.0f;
    return juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 48.0f);
}

bool MiniLaunchKeys::blinkOn (double milliseconds) noexcept
{
    // The factor turns 250 ms into 1, so 100 ms gives 0.4 and is on, 300 ms gives 1.2 and is off,
    // and 500 ms wraps to 0 and is on again.
    return std::fmod (milliseconds * 0.004, 2.0) < 1.0;
}

//==============================================================================
void MiniLaunchKeys::resized()
{
    // Each piece is cut from what the previous ones left, limited by jmin, so no width or height
    // goes negative in a tiny box. At 120 x 60 the power area is 18 x 18 at (3, 2), the name 94 x
    // 18 at (23, 2), the keys 100 x 35 at (3, 23) and the meter 11 x 35 at (106, 23).
    const auto w = getWidth(), h = getHeight();
    const auto aw = w >= 7 ? w - 6 : 0;
    const auto ah = h >= 5 ? h - 4 : 0;

    const auto pw = juce::jmin (aw, 18), ph = juce::jmin (ah, 18);
    powerArea = { 3, 2, pw, ph };

    const auto gap = juce::jmin (aw - pw, 2);
    nameArea = { 3 + pw + gap, 2, aw - pw - gap, ph };

    const auto mw = juce::jmin (aw, 11);
    const auto v = juce::jmin (ah - ph, 3);
    const auto rowTop = ph + 2 + v, rowHeight = ah - ph - v;
    meterArea = { 3 + aw - mw, rowTop, mw, rowHeight };
    keysArea = { 3, rowTop, (aw - mw) - juce::jmin (aw - mw, 3), rowHeight };
}

void MiniLaunchKeys::mouseMove (const juce::MouseEvent& e)
{
    auto next = -2;
    if (nameArea.toFloat().contains (e.position))
        next = -1;
    else if (keysArea.toFloat().contains (e.position))
        next = keyAt (e.position);
    // Mouse moves arrive far more often than the target changes, so only a change costs a repaint.
    if (next != hover)
    {
        hover = next;
        repaint();
    }

    // The power button has no hover code of its own, so it is tested separately for the hand
    // cursor.
    const auto pointing = powerArea.toFloat().contains (e.position) || next >= -1;
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void MiniLaunchKeys::mouseExit (const juce::MouseEvent&)
{
    hover = -2;
    repaint();
}

void MiniLaunchKeys::mouseDown (const juce::MouseEvent& e)
{
    if (powerArea.toFloat().contains (e.position))
    {
        if (onParameter != nullptr)
        {
            const auto target = isOn() ? 0.0f : 1.0f;
            // The gesture brackets the change so that the host can treat it as one user action
            // when recording automation. The value is normalised, 0 or 1.
            onParameter->beginChangeGesture();
            onParameter->setValueNotifyingHost (target);
            onParameter->endChangeGesture();
        }
        // The frame tick does not watch the parameter, so a stopped launcher would not show the
        // new state without this.
        repaint();
        return;
    }

    if (nameArea.toFloat().contains (e.position))
    {
        if (onNameClick)
            onNameClick();
        return;
    }

    // The on-switch is not consulted here: a key press reaches the bank even while the launcher is
    // off.
    const auto k = keyAt (e.position);
    if (k < 0)
        return;
    if (arpMode)
        processor.arpSlotBank().selectSlot (k);
    else
        processor.clipBank().triggerClip (k);
    repaint();
}

//==============================================================================
void MiniLaunchKeys::timerCallback()
{
    const auto running = isRunning();
    // In seconds, as the comparison with peakHoldSeconds needs; paint multiplies the same clock by
    // 1000 for the blink.
    const auto now = FrameClock::timeSource();

    for (size_t c = 0; c < 2; ++c)
    {
        const auto meter = processor.getEngineMonitor().stageMeters[3 + c].load (std::memory_order_relaxed);
        // A stopped launcher or a negative reading aims at 0, so the bars fall away instead of
        // freezing. The cap bounds how long a very hot reading takes to decay.
        const auto target = (! running || meter < 0.0f) ? 0.0f : juce::jmin (meter, levelCap);
        // Rises at once and falls gradually: from 1.0 with a reading of 0.2 it shows 0.82, then
        // 0.67, until it meets 0.2.
        auto level = juce::jmax (levels[c] * levelDecay, target);
        // Multiplying alone would approach 0 very slowly; the cut to exactly 0 lets the signature
        // settle and the repaints stop.
        if (level < silence)
            level = 0.0f;
        levels[c] = level;

        // The peak follows a rising level at once, holds for 1.2 s, then jumps to the current
        // level and starts a new hold.
        if (level >= peaks[c] || now - peakTimes[c] > peakHoldSeconds)
        {
            peaks[c] = level;
            peakTimes[c] = now;
        }
    }

    // Folds the four meter values into one number. The unequal weights keep opposite moves from
    // cancelling: +0.1 on the first level and -0.1 on the second still shift it by -0.2.
    const auto signature = levels[0] + 3.0f * levels[1] + 5.0f * peaks[0] + 7.0f * peaks[1];
    // lastSignature is updated only when repainting, so slow drift adds up until it passes the
    // limit. Its start value of -1 can't be matched by meter values, which are never below 0, so
    // the first tick repaints.
    if (running || std::abs (signature - lastSignature) > silence)
    {
        lastSignature = signature;
        repaint();
    }
}

//==============================================================================
void MiniLaunchKeys::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Body.
    g.setGradientFill (verticalGradient (juce::Colour (UiColours::launcherTop), 0.5f, juce::Colour (UiColours::launcherBottom), h - 0.5f));
    // The half-pixel inset puts the 1 px outline on pixel centres, which keeps its straight edges
    // sharp.
    g.fillRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 5.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 178));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 5.0f, 1.0f);

    // Header.
    const auto yb = ((float) nameArea.getBottom() + 0.5f) + 1.5f;
    {
        // The corner sizes are limited to half the header's width and height, so the curves can't
        // overlap in a small box.
        juce::Path header;
        header.addRoundedRectangle (1.5f, 1.5f, w - 3.0f, yb - 1.5f, juce::jmin ((w - 3.0f) / 2.0f, 4.5f),
                                    juce::jmin ((yb - 1.5f) / 2.0f, 4.5f), true, true, false, false);
        if (panelOpen)
        {
            g.setGradientFill (verticalGradient (colour.brighter (0.15f), 1.5f, colour.darker (0.35f), yb));
            g.fillPath (header);
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            g.fillRect (5.5f, 2.0f, w - 11.0f, 1.0f);
        }
        else
        {
            g.setColour (juce::Colour (UiColours::launcherRule));
            g.fillPath (header);
        }
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
        g.fillRect (1.5f, std::floor (yb), w - 3.0f, 1.0f);
    }

    // Power icon.
    const auto on = isOn();
    {
        const auto p = powerArea.toFloat();
        const auto centre = p.getCentre();
        const auto r = (p.getWidth() - 6.0f) * 0.36f;
        juce::Path icon;
        // Angles run clockwise from the top in radians. The arc goes from 0.75 to 2 pi - 0.75,
        // which leaves a gap at the top for the vertical stroke.
        icon.addCentredArc (centre.x, centre.y, r, r, 0.0f, 0.75f, 5.5331855f, true);
        icon.startNewSubPath (centre.x, centre.y - 1.2f * r);
        icon.lineTo (centre.x, centre.y - 0.15f * r);
        // An open panel fills the header with the launcher colour, so the icon turns white there
        // to stand out.
        g.setColour (on ? (panelOpen ? juce::Colours::white : colour) : juce::Colours::white.withAlpha (0.35f));
        g.strokePath (icon, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Name and chevron.
    {
        const auto textColour = juce::Colours::white.withAlpha ((panelOpen || hover == -1) ? 1.0f : 0.88f);
        g.setColour (textColour);
        g.setFont (juce::Font (11.5f, juce::Font::bold));
        g.drawText (arpMode ? "ARP" : "CLIP", nameArea, juce::Justification::centredLeft, true);

        const auto cx = (float) nameArea.getRight() - 7.0f;
        const auto cy = (float) nameArea.getY() + (float) nameArea.getHeight() / 2.0f;
        juce::Path chevron;
        chevron.addTriangle (cx - 3.5f, cy - 2.0f, cx + 3.5f, cy - 2.0f, cx, cy + 2.5f);
        // The triangle spans cy - 2 to cy + 2.5, so turning it about cy + 0.25 flips it in place
        // without a vertical jump.
        if (panelOpen)
            chevron.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, cx, cy + 0.25f));
        g.fillPath (chevron);
    }

    // Keys: white ones under the black ones.
    const auto blink = blinkOn (FrameClock::timeSource() * 1000.0);
    // The on state and the blink phase are read once and passed to all keys, so that queued keys
    // flash in step within a frame.
    for (const auto k : whiteKeys)
        paintKey (g, k, on, blink);
    for (const auto k : blackKeys)
        paintKey (g, k, on, blink);

    paintMeter (g);
}

void MiniLaunchKeys::paintKey (juce::Graphics& g, int k, bool on, bool blink) const
{
    const auto white = whiteColumn[(size_t) k] >= 0;
    auto r = keyBounds (k);
    // Leaves a gap of 1.4 px between neighbouring white keys. Black keys keep the full bounds that
    // keyAt tests.
    if (white)
        r = { r.getX() + 0.7f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.4f, 0.0f), r.getHeight() - 0.5f };

    const auto path = bottomRounded (r, juce::jmin (r.getWidth() / 2.0f, 2.0f), juce::jmin (r.getHeight() / 2.0f, 2.0f));

    auto top = juce::Colour (white ? UiColours::launcherWhiteTop : UiColours::launcherBlackTop);
    auto bottom = juce::Colour (white ? UiColours::launcherWhiteBottom : UiColours::launcherBlackBottom);
    const auto lit = isKeyLit (k);
    // Lit wins over queued, and a queued key falls back to its plain colours in the off half of
    // the blink.
    if (lit)
    {
        top = colour.brighter (0.3f);
        bottom = colour.darker (0.05f);
    }
    else if (blink && isKeyQueued (k))
    {
        top = colour.withAlpha (0.85f);
        bottom = colour.darker (0.3f);
    }
    // A lit key keeps its full colour while off, so the arpeggiator's selected slot stays
    // readable.
    if (! on && ! lit)
    {
        top = top.darker (0.2f);
        bottom = bottom.darker (0.2f);
    }
    if (hover == k && ! lit)
    {
        bottom = bottom.brighter (0.2f);
        top = top.brighter (0.25f);
    }

    g.setGradientFill (verticalGradient (top, r.getY(), bottom, r.getBottom()));
    g.fillPath (path);

    const auto glossTop = r.getY() + 1.0f;
    const auto glossHeight = r.getHeight() * (white ? 0.45f : 0.55f);
    const auto glossAlpha = lit ? 0.3f : (white ? 0.16f : 0.13f);
    g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (glossAlpha), glossTop,
                                         juce::Colours::white.withAlpha (0.0f), glossTop + glossHeight));
    g.fillRoundedRectangle (r.getX() + 0.18f * r.getWidth(), glossTop, 0.64f * r.getWidth(), glossHeight, 1.5f);

    // The height of the shaded lip at the bottom of the key; the highlight on the left edge stops
    // above it.
    const auto e = white ? 3.5f : 2.5f;
    g.setGradientFill (verticalGradient (bottom.brighter (lit ? 0.1f : 0.5f), r.getBottom() - e, bottom.darker (0.4f), r.getBottom()));
    g.fillRect (r.getX(), r.getBottom() - e, r.getWidth(), e);

    g.setColour (juce::Colours::white.withAlpha (lit ? 0.35f : (white ? 0.14f : 0.1f)));
    g.fillRect (r.getX(), r.getY(), 1.0f, juce::jmax (r.getHeight() - e, 0.0f));

    // The outline comes last so that it covers the square ends of the lip and the highlight.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 217));
    g.strokePath (path, juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void MiniLaunchKeys::paintMeter (juce::Graphics& g) const
{
    const auto m = meterArea.toFloat();
    g.setColour (juce::Colour (UiColours::launcherMeterWell));
    g.fillRoundedRectangle (m, 2.0f);

    const auto n = segmentCount (meterArea.getHeight());
    // A meter of 11 x 35 has 11 segments with a pitch of 3 and channels 4 wide; the 1 px taken off
    // each way when filling leaves blocks of 3 x 2.
    const auto pitch = (m.getHeight() - 2.0f) / (float) n;
    const auto channelWidth = (m.getWidth() - 3.0f) / 2.0f;

    for (size_t c = 0; c < 2; ++c)
    {
        const auto lit = juce::roundToInt (meterFraction (levels[c]) * (float) n);
        // The peak is a single segment, the top one its value would light. A peak that rounds to
        // no segments gives -1, which matches no i.
        const auto peakIndex = juce::roundToInt (meterFraction (peaks[c]) * (float) n) - 1;
        const auto showPeak = peaks[c] > 0.0005f;

        for (int i = 0; i < n; ++i)
        {
            // Runs from 0 at the bottom to 1 at the top. With 11 segments, 0 to 6 are green, 7 and
            // 8 yellow, and 9 and 10 red.
            const auto share = (float) i / (float) (n - 1);
            const auto segmentColour = juce::Colour (share > 0.86f ? UiColours::meterRed : share > 0.66f ? UiColours::meterYellow : UiColours::clipGreen);
            const auto full = i < lit || (i == peakIndex && showPeak);
            g.setColour (full ? segmentColour : segmentColour.withAlpha ((juce::uint8) 26));
            g.fillRect (m.getX() + 1.5f + (float) c * channelWidth, m.getBottom() - 1.0f - (float) (i + 1) * pitch + 0.5f,
                        channelWidth - 1.0f, pitch - 1.0f);
        }
    }
}
