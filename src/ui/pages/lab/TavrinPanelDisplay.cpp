// The cloner panel's drawing: the stage with its floor, stars and scan lines, the ORIGINAL
// and CLONE prisms with their reflections, sparkles, texts, frame marks, header and buttons.

#include "ui/pages/lab/TavrinPanel.h"

#include "lab/LabVec3.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/LabDrawing.h"
#include "ui/pages/lab/TavrinPanelPalette.h"
#include "ui/pages/lab/TavrinPanelPrisms.h"

#include <cmath>

namespace
{
    // The kerning is a proportion of the font height, not pixels: 0.2 at height 11 adds about 2.2
    // px between letters.
    juce::Font panelFont (float height, bool bold, float kerning)
    {
        return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain).withExtraKerningFactor (kerning);
    }

    // Scales the alpha the colour already has. The factor is clamped first, so callers may pass
    // raw sums and products, such as a sparkle's life, without limiting them.
    juce::Colour faded (juce::Colour c, float alpha)
    {
        return c.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, alpha));
    }

    /** Two lines of thickness 2 from p, length long, towards (dx, 0) and (0, dy). */
    void drawCorner (juce::Graphics& g, juce::Point<float> p, float dx, float dy, float length)
    {
        // dx and dy are directions of +1 or -1. The two lines share p, so one helper serves all
        // four corners of the stage.
        g.drawLine (p.x, p.y, p.x + dx * length, p.y, 2.0f);
        g.drawLine (p.x, p.y, p.x, p.y + dy * length, 2.0f);
    }

    // Mitred joints keep the bends of the chamfered outlines pointed instead of rounding them off.
    const juce::PathStrokeType thinStroke (float width)
    {
        return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    }
}

//==============================================================================
void TavrinPanel::paint (juce::Graphics& g)
{
    // The drawing keeps a one pixel margin on each side. The size stops at 0, so a component
    // without bounds gives empty shapes and no negative ones.
    const auto W = (float) juce::jmax (0, getWidth() - 2);
    const auto H = (float) juce::jmax (0, getHeight() - 2);
    const auto on = isOn();
    const auto clk = (float) clock;

    // Body.
    const auto body = chamferedPanelPath (1.0f, 1.0f, W, H, 16.0f);
    g.setGradientFill ({ juce::Colour (UiColours::labPanelTop), 1.0f, 1.0f, juce::Colour (UiColours::labPanelBottom), 1.0f, H + 1.0f, false });
    g.fillPath (body);
    g.setColour (faded (TavrinPalette::textWhite, 0.1f));
    g.strokePath (body, thinStroke (1.5f));

    // Stage.
    const juce::Rectangle<float> V (9.0f, 35.0f, juce::jmax (0.0f, W - 16.0f), juce::jmax (0.0f, H - 76.0f));
    const auto P = chamferedPanelPath (V.getX(), V.getY(), V.getWidth(), V.getHeight(), 11.0f);
    // M is the horizon, 74 % down the stage. The floor, the reflections and the labels are all
    // placed from it, so moving it moves them together.
    const auto M = V.getY() + 0.74f * V.getHeight();
    const auto N = V.getX() + 0.5f * V.getWidth();
    {
        // The chamfered clip lasts only for this block. The frame, corner marks and header come
        // after it, because the clip would cut off the outer half of the frame's stroke.
        const juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (P);
        g.setGradientFill ({ juce::Colour (UiColours::labScreenCentre), V.getX() + 0.5f * V.getWidth(), V.getY() + 0.4f * V.getHeight(),
                             juce::Colour (UiColours::labNavy), V.getRight(), V.getBottom(), true });
        g.fillRect (V);

        if (on)
        {
            // The floor lines fan out from the centre N: neighbours are 1.2 % of the width apart
            // at the horizon and 9 % at the bottom. The outermost end at 108 % of the width from
            // N, outside the stage, and are clipped.
            g.setColour (faded (TavrinPalette::cyanAccent, 0.06f));
            for (int i = -12; i <= 12; ++i)
                g.drawLine (N + 0.012f * (float) i * V.getWidth(), M, N + 0.09f * (float) i * V.getWidth(), V.getBottom(), 1.0f);

            // Phase of the floor's movement, repeating every 4 seconds. When it wraps, each line
            // stands where its lower neighbour began, so no jump is seen.
            const auto t = std::fmod (0.25f * clk, 1.0f);
            for (int i = 0; i < 7; ++i)
            {
                // Squaring crowds the lines towards the horizon, which gives the depth. With i = 3
                // and t = 0.5, X is (3.5 / 7)² = 0.25: a quarter of the way down the floor, at
                // opacity 0.0475.
                const auto X = std::pow (((float) i + t) / 7.0f, 2.0f);
                g.setColour (faded (TavrinPalette::cyanAccent, 0.03f + 0.07f * X));
                g.fillRect (V.getX(), std::floor (M + (V.getBottom() - M) * X), V.getWidth(), 1.0f);
            }

            // The gradient ends in the same violet at zero alpha, so the glow thins out upwards
            // without shifting towards another hue.
            g.setGradientFill ({ faded (TavrinPalette::violetAccent, 0.18f), N, M, TavrinPalette::violetAccent.withAlpha (0.0f), N, M - 0.25f * V.getHeight(), false });
            g.fillRect (V.getX(), M - 0.25f * V.getHeight(), V.getWidth(), 0.25f * V.getHeight());

            for (int j = 0; j < 40; ++j)
            {
                // Stars have no stored state: position and drift follow from j and the clock, so
                // each frame finds them where the last one left them. The remainder spreads them
                // over the width, and fmod brings a star that leaves on the right back on the
                // left. The three speeds are 0.6, 1.2 and 1.8 % of the width per second.
                const auto x = V.getX() + V.getWidth() * std::fmod ((float) (j % 3 + 1) * 0.006f * clk + (float) ((73 * j) % 101) / 101.0f, 1.0f);
                const auto y = V.getY() + 0.7f * V.getHeight() * (float) ((37 * j) % 89) / 89.0f;
                // Twinkles between 0.05 and 0.23; the rate and the phase depend on j, so the stars
                // do not blink in step.
                const auto a = 0.05f + 0.18f * (0.5f + 0.5f * std::sin ((0.8f + 0.3f * (float) (j % 5)) * clk + (float) j));
                g.setColour (faded (TavrinPalette::textWhite, a));
                g.fillEllipse (x, y, 1.6f, 1.6f);
            }
        }

        // Scan lines come before the prisms, sparkles and texts, which therefore stay unstriped.
        // Flooring y puts each line on a whole pixel row, so it is not smeared over two.
        g.setColour (faded (TavrinPalette::scanBlack, 0.12f));
        for (auto y = V.getY(); y < V.getBottom(); y += 3.0f)
            g.fillRect (V.getX(), std::floor (y), V.getWidth(), 1.0f);

        paintPrisms (g, V, M);

        for (const auto& s : sparkles)
        {
            // The hue depends on x and repeats every 100 px, so a sparkle changes colour as it
            // flies; life serves as its opacity.
            g.setColour (faded (TavrinPalette::cyanAccent.interpolatedWith (TavrinPalette::pinkAccent, std::fmod (0.01f * s.x, 1.0f)), s.life));
            g.fillEllipse (s.x - 1.5f, s.y - 1.5f, 3.0f, 3.0f);
        }

        if (hasSound())
        {
            // The texts fade in while appearTime goes from 0.8 to 2.0; at 1.4 smoothstep receives
            // 0.5. All four texts below use h except the status, which inherits the colour set for
            // the sound's name.
            const auto h = smoothstep (((float) appearTime - 0.8f) / 1.2f);
            const auto o = prismCentre (0);
            const auto k = prismCentre (1);
            const auto s = shownScore;
            g.setFont (panelFont (11.0f, true, 0.2f));
            g.setColour (faded (TavrinPalette::cyanAccent, 0.9f * h));
            g.drawText ("ORIGINAL", juce::Rectangle<float> (o.x - 90.0f, M + 8.0f, 180.0f, 16.0f), juce::Justification::centred, false);
            g.setColour (faded (TavrinPalette::clonePink, 0.9f * h));
            // The percentage is the smoothed score, the same value that shapes the CLONE prism, so
            // text and picture agree: 0.874 reads 87 %.
            g.drawText ("CLONE  " + juce::String (juce::roundToInt (100.0f * s)) + "%",
                        juce::Rectangle<float> (k.x - 90.0f, M + 8.0f, 180.0f, 16.0f), juce::Justification::centred, false);
            g.setFont (panelFont (10.0f, false, 0.2f));
            g.setColour (faded (TavrinPalette::textWhite, 0.45f * h));
            g.drawText (soundName, juce::Rectangle<float> (o.x - 110.0f, M + 24.0f, 220.0f, 14.0f), juce::Justification::centred, true);
            const auto status = statusText();
            const juce::Rectangle<float> statusLine (k.x - 150.0f, M + 24.0f, 300.0f, 14.0f);
            // The width is measured with the font set above for the name. Another setFont in
            // between would make this choice of layout wrong.
            if (g.getCurrentFont().getStringWidthFloat (status) <= statusLine.getWidth())
            {
                g.drawText (status, statusLine, juce::Justification::centred, true);
            }
            else
            {
                // The running search's line is longer than the box: it takes what there is
                // beside the CLONE prism, up to the stage's edge and the middle between the
                // prisms, and breaks onto a second line below.
                const auto half = juce::jmax (150.0f, juce::jmin (0.5f * (k.x - o.x), V.getRight() - 6.0f - k.x));
                // A minimum scale of 1 forbids squeezing the letters. With the prisms 400 px apart
                // and 230 px from the CLONE centre to the stage's edge, half is min (200, 224) =
                // 200, so the box is 400 px wide.
                g.drawFittedText (status, juce::Rectangle<float> (k.x - half, M + 24.0f, 2.0f * half, 28.0f).toNearestInt(),
                                  juce::Justification::centredTop, 2, 1.0f);
            }
        }
        else if (on)
        {
            // Shown only while the panel is on and empty. The hint breathes between 0.2 and 0.9
            // opacity, and turns steady pink while a file hovers.
            g.setFont (panelFont (11.0f, true, 0.2f));
            if (dropHover)
                g.setColour (TavrinPalette::pinkAccent);
            else
                g.setColour (faded (TavrinPalette::cyanAccent, 0.55f + 0.35f * std::sin (2.0f * clk)));
            g.drawText (dropHover ? "RELEASE TO CLONE" : "DROP A SOUND HERE TO CLONE IT",
                        juce::Rectangle<float> (V.getX(), V.getBottom() - 30.0f, V.getWidth(), 22.0f), juce::Justification::centred, false);
        }

        // Independent of the branches above: a loaded sound keeps its dimmed prisms and labels,
        // with OFF drawn over them.
        if (! on)
        {
            g.setFont (panelFont (13.0f, true, 0.3f));
            // The cast selects the overload that takes 0 to 255; the float overload expects 0 to
            // 1. 0x66 is 40 %.
            g.setColour (TavrinPalette::textWhite.withAlpha ((juce::uint8) 0x66));
            g.drawText ("OFF", V, juce::Justification::centred, false);
        }
    }

    g.setColour (faded (TavrinPalette::cyanAccent, on ? (dropHover ? 0.9f : 0.35f) : 0.12f));
    g.strokePath (P, thinStroke (dropHover ? 2.0f : 1.0f));

    // Corner marks.
    g.setColour (faded (TavrinPalette::cyanAccent, on ? 0.9f : 0.25f));
    const auto R = V.reduced (3.0f);
    drawCorner (g, { R.getX() + 8.0f, R.getY() + 3.0f }, 1.0f, 1.0f, 18.0f);
    drawCorner (g, { R.getRight() - 8.0f, R.getY() + 3.0f }, -1.0f, 1.0f, 18.0f);
    drawCorner (g, { R.getX() + 8.0f, R.getBottom() - 3.0f }, 1.0f, -1.0f, 18.0f);
    drawCorner (g, { R.getRight() - 8.0f, R.getBottom() - 3.0f }, -1.0f, -1.0f, 18.0f);

    // The running light above the stage.
    const auto lit = (int) std::fmod (6.0f * clk, 9.0f);
    for (int i = 0; i < 9; ++i)
    {
        g.setColour (faded (TavrinPalette::cyanAccent, on ? (i == lit ? 0.75f : 0.25f) : 0.08f));
        g.fillRect (V.getX() + 0.5f * V.getWidth() - 40.0f + 10.0f * (float) i, V.getY() - 4.0f, 6.0f, 2.0f);
    }

    // Header.
    g.setFont (panelFont (14.0f, true, 0.35f));
    // The gradient is laid in panel coordinates across the word, so the letters pass from cyan to
    // violet as one piece.
    g.setGradientFill ({ TavrinPalette::cyanAccent, 19.0f, 0.0f, TavrinPalette::violetAccent, 109.0f, 0.0f, false });
    g.drawText ("TAVRIN", juce::Rectangle<float> (19.0f, 7.0f, 120.0f, 20.0f), juce::Justification::centredLeft, false);
    const juce::Rectangle<float> badge (117.0f, 10.0f, 24.0f, 14.0f);
    g.setColour (TavrinPalette::pinkAccent.withAlpha ((juce::uint8) 56));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setColour (TavrinPalette::pinkAccent);
    g.drawRoundedRectangle (badge, 3.0f, 1.0f);
    g.setFont (panelFont (9.5f, true, 0.0f));
    g.drawText ("AI", badge, juce::Justification::centred, false);
    g.setFont (panelFont (10.5f, false, 0.0f));
    g.setColour (TavrinPalette::textWhite.withAlpha ((juce::uint8) 89));
    g.drawText ("sound cloner", juce::Rectangle<float> (151.0f, 7.0f, 160.0f, 20.0f), juce::Justification::centredLeft, false);
}

//==============================================================================
void TavrinPanel::FutureButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto W = (float) juce::jmax (0, getWidth() - 2);
    const auto H = (float) juce::jmax (0, getHeight() - 2);
    // Only the top left and bottom right corners are cut. The cut is 35 % of the height but at
    // most 7 px: a height of 16 gives 5.6, and from 20 upwards it stays 7.
    const auto cut = juce::jmin (0.35f * H, 7.0f);

    juce::Path shape;
    shape.startNewSubPath (1.0f + cut, 1.0f);
    shape.lineTo (W + 1.0f, 1.0f);
    shape.lineTo (W + 1.0f, H + 1.0f - cut);
    shape.lineTo (W + 1.0f - cut, H + 1.0f);
    shape.lineTo (1.0f, H + 1.0f);
    shape.lineTo (1.0f, 1.0f + cut);
    shape.closeSubPath();

    // pulse is both flag and phase: any value above 0 makes the button look switched on, so it has
    // to return to 0 for the button to rest.
    const auto on = getToggleState() || pulse > 0.0f;
    const auto lit = on || highlighted;
    const auto fade = isEnabled() ? 1.0f : 0.35f;

    if (pulse > 0.0f)
    {
        // v swings between 0 and 1, and the halo grows with it by up to 3 px on each side. It is
        // painted first, so the body covers its middle.
        const auto v = 0.5f + 0.5f * std::sin (5.0f * pulse);
        g.setColour (faded (accent, 0.18f * v));
        g.fillRoundedRectangle (1.0f - 3.0f * v, 1.0f - 3.0f * v, juce::jmax (0.0f, W + 6.0f * v), juce::jmax (0.0f, H + 6.0f * v), 4.0f);
    }

    g.setGradientFill ({ faded (accent, (on ? 0.38f : highlighted ? 0.22f : 0.12f) * fade), 1.0f, 1.0f,
                         faded (accent, (on ? 0.12f : 0.04f) * fade), 1.0f, H + 1.0f, false });
    g.fillPath (shape);

    // A wide, faint stroke below the thin outline gives a lit button its glow.
    if (lit)
    {
        g.setColour (faded (accent, 0.25f * fade));
        g.strokePath (shape, juce::PathStrokeType (4.0f));
    }

    g.setColour (faded (accent, (down ? 1.0f : 0.85f) * fade));
    g.strokePath (shape, juce::PathStrokeType (1.2f));

    g.setFont (panelFont (11.5f, true, 0.18f));
    g.setColour (faded (TavrinPalette::textWhite, (lit ? 1.0f : 0.85f) * fade));
    g.drawText (getButtonText(), juce::Rectangle<float> (1.0f, 1.0f, W, H), juce::Justification::centred, true);
}

//==============================================================================
std::vector<PrismStyle> clonePrismStyles (float s, float alpha, float time, float glow)
{
    // Stays pink up to a score of 0.6 and reaches full cyan at 1; 0.8 is the halfway input.
    const auto colour1 = TavrinPalette::clonePink.interpolatedWith (TavrinPalette::cyanAccent, smoothstep ((s - 0.6f) / 0.4f));
    // Weight of the whole prism: 0 up to a score of 0.9, 1 at a score of 1. The two alphas below
    // add up to alpha, and at least one branch applies, so the result is not empty.
    const auto U = smoothstep ((s - 0.9f) / 0.1f);
    std::vector<PrismStyle> styles;
    if (U < 1.0f)
        styles.push_back ({ s, glow, (1.0f - U) * alpha, time, juce::roundToInt (4.0f * s) + 2, colour1, TavrinPalette::violetAccent });
    if (U > 0.0f)
        styles.push_back ({ 1.0f, glow, U * alpha, time, 1, colour1, TavrinPalette::violetAccent });
    return styles;
}

// Draws each prism twice, reflection first, so that the upright one covers it where they meet.
// Switched off without a sound nothing is drawn; with a sound the prisms stay at 35 % opacity.
void TavrinPanel::paintPrisms (juce::Graphics& g, juce::Rectangle<float> V, float M)
{
    if (! isOn() && ! hasSound())
        return;

    const auto size = prismRadius();
    const auto A = isOn() ? 1.0f : 0.35f;
    const auto t = (float) clock;
    constexpr float pitch = 0.22f;

    // The reflection: mirrored about the horizon, squashed to half height, faint.
    auto withReflection = [&] (juce::Point<float> centre, const PrismStyle& style, float prismYaw) {
        {
            // The clip is set before the transform and so counts in panel pixels. It hides the
            // part of the mirror image that would land above the horizon, where prism parts below
            // M are sent.
            const juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (juce::Rectangle<float> (V.getX(), M + 2.0f, V.getWidth(), juce::jmax (0.0f, V.getBottom() - (M + 2.0f)))
                                    .toNearestIntEdges());
            // Maps y to 1.5 M - 0.5 y: the horizon stays in place, and a point 100 px above it
            // lands 50 px below.
            g.addTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -0.5f, 1.5f * M));
            // A copy, because the upright prism drawn afterwards needs the style unchanged.
            auto mirrored = style;
            mirrored.alpha *= 0.2f;
            mirrored.subdivisions = juce::jmin (mirrored.subdivisions, 2);
            mirrored.pulse *= 0.5f;
            drawPrism (g, centre, size, prismYaw, pitch, mirrored);
        }
        drawPrism (g, centre, size, prismYaw, pitch, style);
    };

    // ORIGINAL does not depend on a loaded sound: while the panel is on, it is there from the
    // start, whole and at full assembly.
    withReflection (prismCentre (0), { 1.0f, sourceGlow, A, t, 1, TavrinPalette::cyanAccent, TavrinPalette::violetAccent }, yaw);

    if (hasSound())
    {
        // The same formula as in clonePrismStyles; the two must change together. Up to a score of
        // 0.9 the clone stands 0.9 ahead in yaw, and the gap closes to 0 at a score of 1, so both
        // prisms turn as one when the match is complete.
        const auto U = smoothstep ((shownScore - 0.9f) / 0.1f);
        const auto cloneYaw = yaw + 0.9f * (1.0f - U);
        for (const auto& style : clonePrismStyles (shownScore, A, t, cloneGlow))
            withReflection (prismCentre (1), style, cloneYaw);
    }
}
