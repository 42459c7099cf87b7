/*
 * Shows the current frame as bars of harmonic magnitude above bars of phase, and edits the frame
 * through them. refresh() analyses the frame into the spectrum and derives the bars; an edit
 * analyses the frame again, changes bins, resynthesises the samples into the panel's frame and
 * calls refresh(), so the bars show what was really written. Harmonic index h is spectrum bin h +
 * 1, as bin 0 is the constant part. The held phases outlive silence, so a harmonic drawn up again
 * gets its earlier phase back.
 */
#include "ui/pages/wavetable/HarmonicView.h"

#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

#include <cmath>

namespace
{
constexpr int harmonicCount = 256;
constexpr float harmonicViewTwoPi = 6.2831855f;
constexpr float harmonicViewHalfPi = 1.5707964f;
}

HarmonicView::HarmonicView (WavetableEditorPanel& owner) : heldPhases ((size_t) harmonicCount, 0.0f), panel (&owner) {}

std::vector<float>& HarmonicView::currentFrame()
{
    auto& frames = panel->frames;
    // Returns a reference into the panel's frames, so assigning to it changes the document. There
    // must be at least one frame: the limits cannot give a valid index into an empty list, which
    // is why callers test for that first.
    return frames[(size_t) juce::jlimit (0, (int) frames.size() - 1, panel->currentFrame)];
}

void HarmonicView::refresh()
{
    ++refreshCount;
    if (panel->frames.empty())
        return;

    const auto& frame = currentFrame();
    panel->fft.analyse (frame.data(), (int) frame.size(), spectrum);

    magnitudes.assign ((size_t) harmonicCount, 0.0f);
    phases.assign ((size_t) harmonicCount, 0.0f);
    for (size_t h = 0; h < (size_t) harmonicCount; ++h)
    {
        const auto bin = spectrum[h + 1];
        magnitudes[h] = std::hypot (bin.real(), bin.imag());
        // Phase is kept as a fraction of a turn, with the angle -π/2 as 0. An angle of 0 gives
        // 0.25, and an angle near -π gives about -0.25, which the floor below wraps to 0.75.
        // editAt() applies the inverse when it builds a bin.
        const auto q = (std::atan2 (bin.imag(), bin.real()) + harmonicViewHalfPi) / harmonicViewTwoPi;
        phases[h] = q - std::floor (q);

        // A phase just below a full turn reads as 0; a silent harmonic keeps the phase it had.
        if (phases[h] > 0.9995f)
            phases[h] = 0.0f;
        if (magnitudes[h] > 0.0001f)
            heldPhases[h] = phases[h];
        else
            phases[h] = heldPhases[h];
    }
    repaint();
}

void HarmonicView::setZoom (int newZoom)
{
    zoom = juce::jlimit (1, 16, newZoom);
    // Limited again after a zoom change so that the visible range still ends within the 256
    // harmonics.
    scroll = juce::jlimit (0, harmonicCount - visibleCount(), scroll);
    repaint();
}

juce::Rectangle<float> HarmonicView::getMagnitudeArea() const noexcept
{
    const auto pw = juce::jmax (0.0f, (float) getWidth() - 8.0f);
    const auto ph = juce::jmax (0.0f, (float) getHeight() - 8.0f);
    // The magnitudes take the upper 68 % inside a 4 px margin and the phases the rest: a height of
    // 108 gives 68 px and 32 px.
    return { 4.0f, 4.0f, pw, 0.68f * ph };
}

juce::Rectangle<float> HarmonicView::getPhaseArea() const noexcept
{
    const auto pw = juce::jmax (0.0f, (float) getWidth() - 8.0f);
    const auto ph = juce::jmax (0.0f, (float) getHeight() - 8.0f);
    const auto mh = 0.68f * ph;
    return { 4.0f, mh + 4.0f, pw, ph - mh };
}

int HarmonicView::harmonicAt (float x) const noexcept
{
    const auto pw = juce::jmax (0.0f, (float) getWidth() - 8.0f);
    const auto n = visibleCount();
    const auto index = pw > 0.0f ? (int) ((x - 4.0f) / pw * (float) n) : 0;
    // Positions beyond either side give the first or last visible harmonic, so a drag that leaves
    // the view keeps editing the edge bar.
    return scroll + juce::jlimit (0, n - 1, index);
}

juce::String HarmonicView::caption() const
{
    return "HARMONICS " + juce::String (scroll + 1) + "-" + juce::String (scroll + visibleCount())
         + (zoom > 1 ? "   (wheel: scroll)" : "");
}

void HarmonicView::resynthesise()
{
    panel->fft.resynthesise (spectrum, scratch);
    currentFrame() = scratch;
}

void HarmonicView::editAt (juce::Point<float> position)
{
    if (panel->frames.empty())
        return;

    const auto h = harmonicAt (position.x);
    const auto area = editingPhase ? getPhaseArea() : getMagnitudeArea();
    auto v = area.getHeight() > 0.0f ? juce::jlimit (0.0f, 1.0f, (area.getBottom() - position.y) / area.getHeight()) : 0.0f;
    // Phase stops at 0.999, under the 0.9995 above which refresh() reads a phase as 0; otherwise a
    // bar dragged to the top would drop to empty. Magnitudes below 0.02 snap to 0 so that a
    // harmonic can be silenced by hand.
    if (editingPhase)
        v = v < 0.01f ? 0.0f : juce::jmin (v, 0.999f);
    else if (v < 0.02f)
        v = 0.0f;

    const auto& frame = currentFrame();
    panel->fft.analyse (frame.data(), (int) frame.size(), spectrum);

    const auto from = lastIndex >= 0 ? juce::jmin (lastIndex, h) : h;
    const auto to = lastIndex >= 0 ? juce::jmax (lastIndex, h) : h;
    for (int j = from; j <= to; ++j)
    {
        // A fast drag fills the skipped harmonics on a straight line.
        const auto vj = lastIndex >= 0 && lastIndex != h
                            ? (v - lastValue) * (float) (j - lastIndex) / (float) (h - lastIndex) + lastValue
                            : v;
        auto& bin = spectrum[(size_t) j + 1];
        if (editingPhase)
        {
            // Stored even for a silent harmonic, whose bin stays at zero and cannot carry an
            // angle; the magnitude branch uses it once the harmonic is raised.
            heldPhases[(size_t) j] = vj;
            const auto m = std::abs (bin);
            bin = std::polar (m > 0.000001f ? m : 0.0f, vj * harmonicViewTwoPi - harmonicViewHalfPi);
        }
        else
        {
            bin = std::polar (vj, heldPhases[(size_t) j] * harmonicViewTwoPi - harmonicViewHalfPi);
        }
    }

    lastIndex = h;
    lastValue = v;
    // The samples must be written before refresh(), which analyses them anew.
    resynthesise();
    refresh();
    panel->frameEdited (false);
}

void HarmonicView::mouseDown (const juce::MouseEvent& e)
{
    // Chosen once per press, so a drag that strays into the other plot keeps editing the one it
    // began in. Resetting lastIndex stops the first edit from drawing a line from the previous
    // gesture.
    editingPhase = e.position.y >= getPhaseArea().getY();
    dragging = true;
    lastIndex = -1;

    if (! e.mods.isRightButtonDown())
    {
        editAt (e.position);
        return;
    }

    if (! panel->frames.empty())
    {
        const auto h = harmonicAt (e.position.x);
        const auto& frame = currentFrame();
        panel->fft.analyse (frame.data(), (int) frame.size(), spectrum);
        // A right press clears the harmonic in either plot; its held phase stays.
        spectrum[(size_t) h + 1] = {};
        resynthesise();
        refresh();
    }
    // The right press is complete here: with dragging off, later drags do nothing and mouseUp()
    // does not report the edit a second time.
    dragging = false;
    panel->frameEdited (true);
}

void HarmonicView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        editAt (e.position);
}

void HarmonicView::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    panel->frameEdited (true);
}

void HarmonicView::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto n = visibleCount();
    const auto step = juce::jmax (n / 8, 1);
    const auto delta = juce::roundToInt ((wheel.deltaX + wheel.deltaY) * 10.0f);
    // One unit of delta moves an eighth of the visible range: with 256 / 4 = 64 harmonics visible,
    // a wheel movement of 0.2 gives a delta of 2 and moves 16 towards the lower harmonics.
    scroll = juce::jlimit (0, harmonicCount - n, scroll - step * delta);
    repaint();
}

void HarmonicView::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 4.0f);

    const auto accent = panel->accentColour;
    const auto pw = juce::jmax (0.0f, (float) getWidth() - 8.0f);
    const auto ph = juce::jmax (0.0f, (float) getHeight() - 8.0f);
    const auto mh = 0.68f * ph;
    const auto n = visibleCount();

    g.setColour (accent.withAlpha ((juce::uint8) 10));
    for (int i = 1; i <= 3; ++i)
        g.fillRect (4.0f, (float) (int) ((float) i * mh * 0.25f + 4.0f), pw, 1.0f);

    // Moves a channel a sixth of the way to white: 0 becomes 43 and 255 stays.
    const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (255 - (int) ((float) (255 - c) * 0.8333333f)); };
    const auto light = juce::Colour (lighten (accent.getRed()), lighten (accent.getGreen()), lighten (accent.getBlue()), accent.getAlpha());
    const auto bottom = mh + 4.0f;
    const auto phaseColour = accent.interpolatedWith (juce::Colours::white, 0.5f);
    const juce::ColourGradient gradientTemplate (light, 0.0f, 0.0f, accent.withAlpha ((juce::uint8) 115), 0.0f, bottom, false);

    for (int k = 0; k < n && scroll + k < (int) magnitudes.size(); ++k)
    {
        const auto idx = (size_t) (scroll + k);
        const auto bw = pw / (float) n;
        const auto x = (float) k * bw + 4.5f;
        const auto w = juce::jmax (1.0f, bw - 1.0f);

        auto d = juce::jlimit (0.0f, 1.0f, magnitudes[idx]);
        if (d < 0.0001f)
            d = 0.0f;
        const auto b = mh * d;
        const auto top = bottom - b;
        if (b > 0.0f)
        {
            auto gradient = gradientTemplate;
            // Moving the start to the bar's own top gives short and tall bars the same full range
            // of colour.
            gradient.point1 = { 0.0f, top };
            g.setGradientFill (gradient);
            g.fillRect (x, top, w, b);
        }

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
        g.fillRect (x, bottom, w, ph - mh);

        const auto p = idx < phases.size() ? phases[idx] : 0.0f;
        // A silent harmonic's held phase stays visible, but dimmed.
        g.setColour (phaseColour.withAlpha (d > 0.0f ? 0.75f : 0.22f));
        g.fillRect (x, bottom + (ph - mh) * (1.0f - p), w, (ph - mh) * p);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 64));
    g.fillRect (4.0f, (float) (int) bottom, pw, 1.0f);

    const auto font = juce::Font (10.0f, juce::Font::bold);
    const juce::Rectangle<float> captionArea (8.0f, 6.0f, (float) juce::roundToInt (juce::jmax (0.0f, pw - 8.0f)),
                                              (float) juce::roundToInt (juce::jmax (0.0f, mh - 4.0f)));
    // The caption sits over the first bars: a dark backing keeps it readable above a tall one.
    const auto text = caption();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.fillRoundedRectangle (captionArea.withSize (juce::jmin (captionArea.getWidth(), fontStringWidth (font, text)), font.getHeight())
                                .expanded (2.0f, 1.0f),
                            2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (font);
    g.drawText (text, captionArea, juce::Justification::topLeft, true);
    g.drawText ("PHASE", juce::Rectangle<float> (8.0f, (float) juce::roundToInt (bottom), (float) juce::roundToInt (juce::jmax (0.0f, pw - 8.0f)),
                                                 (float) juce::roundToInt (ph - mh)),
                juce::Justification::centredLeft, true);
}
