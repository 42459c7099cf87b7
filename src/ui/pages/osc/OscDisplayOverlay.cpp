// What the user edits with the mouse, drawn over the sample view and the spectrogram: the
// start flag, the loop flags, the slice markers with their summary, the auto-slicing
// threshold, the X/Y control and the zoom bar.

#include "params/ParamSuffix.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscDisplay.h"

#include "content/Slicing.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

namespace
{
    const juce::Colour sliceColour { UiColours::amberAt191 };
    const juce::Colour summaryColour { UiColours::amberAt178 };
    const juce::Colour thresholdColour { UiColours::amberAt230 };

    bool oscDisplayOverlayLoopModeOn (float mode)
    {
        const auto m = (int) mode;
        return m >= 1 && m <= 3;
    }
}

// Pairs of label and parameter suffix. The position in the list is what "XYAxis" stores, so
// reordering entries changes what a stored choice means. The same index can also differ between
// types: 2 is Density for type 3 and Warp for the others. "None" and Level hold 0 and 1 in both
// lists, which suits the default of 1.
std::vector<std::pair<juce::String, juce::String>> OscDisplay::xyAxisChoices (int type)
{
    namespace OscSuffix = ParamSuffix::Osc;
    if (type == 3)
        return { { "None", {} }, { "Level", OscSuffix::level }, { "Density", OscSuffix::grDensity }, { "Grain Size", OscSuffix::grSize },
                 { "Spray", OscSuffix::grSpray }, { "Pitch Rand", OscSuffix::grPitch }, { "Scan", OscSuffix::grScan },
                 { "Warp", OscSuffix::warp1Amt }, { "Warp 2", OscSuffix::warp2Amt } };

    return { { "None", {} }, { "Level", OscSuffix::level }, { "Warp", OscSuffix::warp1Amt }, { "Warp 2", OscSuffix::warp2Amt },
             { "Freq Lo (Low Cut)", OscSuffix::spLowCut }, { "Freq Hi (High Cut)", OscSuffix::spHighCut }, { "Tilt", OscSuffix::spTilt },
             { "Shift", OscSuffix::spShift }, { "Stretch", OscSuffix::spStretch } };
}

namespace
{
    // Clamps a stored index that the list does not have: 12 in a list of nine gives the last
    // entry, 8. The list must not be empty.
    std::pair<juce::String, juce::String> chosenAxis (const std::vector<std::pair<juce::String, juce::String>>& list, int index)
    {
        return list[(size_t) juce::jlimit (0, (int) list.size() - 1, index)];
    }
}

juce::String OscDisplay::sliceSummary (int count, int rootNote, int play)
{
    return juce::String (count) + " slices from " + noteName (rootNote) + (play == 1 ? "  (single)" : "  (to end)");
}

// Empty when "None" is chosen; callers test for that before looking up a parameter.
juce::String OscDisplay::xyAxisParam() const
{
    return chosenAxis (xyAxisChoices ((int) paramValue (ParamSuffix::Osc::type)), (int) getUiValue ("XYAxis", 1)).second;
}

juce::String OscDisplay::xyAxisLabel() const
{
    return chosenAxis (xyAxisChoices ((int) paramValue (ParamSuffix::Osc::type)), (int) getUiValue ("XYAxis", 1)).first;
}

// Draws in the rectangle it is given, while the mouse code works with sampleArea; the handles line
// up with the mouse only where the two agree. Later parts are painted over earlier ones, so the
// X/Y control and zoom bar end up on top.
void OscDisplay::paintSampleOverlay (juce::Graphics& g, juce::Rectangle<float> rect, int type)
{
    juce::Graphics::ScopedSaveState saved (g);
    // Markers outside the zoomed window still get drawn, and the clip cuts them off. The extra
    // pixel keeps lines on the very edge visible, and the saved state restores the caller's clip
    // on return.
    g.reduceClipRegion (rect.getSmallestIntegerContainer().expanded (1));

    const auto top = rect.getY(), bottom = rect.getBottom();
    const auto xOf = [&] (double v) { return sampleX (rect, v); };
    // The jmax calls keep the text area from getting a negative size in a very small display.
    const auto textArea = juce::Rectangle<float> (rect.getX() + 3.0f, rect.getY() + 2.0f,
                                                  juce::jmax (rect.getWidth() - 6.0f, 0.0f),
                                                  juce::jmax (rect.getHeight() - 4.0f, 0.0f));
    const auto slicing = processor.oscillatorContent().getSlicing (oscIndex);
    const auto screen = currentPalette.screen;

    // Start flag.
    {
        const auto x = xOf (paramValue (positionParamName()));
        juce::Path flag;
        flag.addTriangle (x, top, x + 7.0f, top + 4.0f, x, top + 8.0f);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.fillPath (flag);
    }

    // Loop flags, hidden while slicing.
    if (oscDisplayOverlayLoopModeOn (paramValue (ParamSuffix::Osc::smpLoopMode)) && slicing.mode == 0)
    {
        g.setColour (colour);
        // The sign of d turns the flags towards each other: the start flag extends 7 pixels right,
        // the end flag 7 pixels left. They sit at the bottom so as not to cover the start flag at
        // the top.
        for (const auto& [suffix, d] : { std::pair<const char*, float> { "SmpLoopStart", 7.0f }, { "SmpLoopEnd", -7.0f } })
        {
            const auto x = xOf (paramValue (suffix));
            juce::Path flag;
            flag.addTriangle (x, bottom, x + d, bottom - 4.0f, x, bottom - 8.0f);
            g.fillPath (flag);
        }
    }

    if (slicing.mode != 0)
    {
        for (size_t i = 0; i < slicing.points.size(); ++i)
        {
            const auto x = xOf (slicing.points[i]);
            g.setColour (sliceColour);
            // The line begins below the 10 pixel number tab and is left out when the display is
            // too short, as its height would be zero or negative.
            if (top + 10.0f < bottom)
                g.fillRect (x, top + 10.0f, 1.0f, bottom - top - 10.0f);
            const juce::Rectangle<float> tab (x, top, 16.0f, 10.0f);
            g.fillRect (tab);
            g.setColour (screen);
            g.setFont (juce::Font (9.5f, juce::Font::bold));
            // Shown counting from 1, while the points and dragSlice count from 0.
            g.drawText (juce::String ((int) i + 1), tab, juce::Justification::centred, false);
        }

        g.setColour (summaryColour);
        g.setFont (juce::Font (10.0f));
        g.drawText (sliceSummary ((int) slicing.points.size(), slicing.rootNote, slicing.play), textArea, juce::Justification::bottomRight, true);
    }

    if (slicing.mode == 1)
    {
        // Inverse of the height fraction in mouseDrag: with the bottom at 200, a height of 100 and
        // a threshold of 0.75, the line is at 125.
        const auto y = bottom - rect.getHeight() * slicing.threshold;
        juce::Path line;
        line.startNewSubPath (rect.getX(), y);
        line.lineTo (rect.getRight(), y);
        juce::Path dashed;
        const float dashes[] = { 5.0f, 4.0f };
        // The dashed stroke, 5 pixels on and 4 off, comes back as an outline, which is why it is
        // filled rather than stroked.
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, line, dashes, 2);
        g.setColour (thresholdColour);
        g.fillPath (dashed);

        const juce::Rectangle<float> box (rect.getRight() - 64.0f, y - 7.0f, 62.0f, 14.0f);
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (screen);
        g.setFont (juce::Font (9.0f, juce::Font::bold));
        g.drawText ("THRESHOLD", box, juce::Justification::centred, false);
    }

    if ((type == 3 || type == 4) && (bool) getUiValue ("XY", false))
    {
        const auto x = xOf (paramValue (positionParamName()));
        // With "None" chosen there is no parameter to read, and the control rests at half height.
        auto value = 0.5f;
        if (const auto suffix = xyAxisParam(); suffix.isNotEmpty())
            if (auto* parameter = processor.apvts.getParameter (oscId (oscIndex, suffix)))
                value = parameter->getValue();
        const auto y = bottom - rect.getHeight() * value;
        const juce::Point<float> centre (x, y);

        // The cast selects the overload taking 0 to 255 instead of the float one taking 0 to 1;
        // 0x40 is about a quarter opaque.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
        g.fillRect (rect.getX(), y, rect.getWidth(), 1.0f);
        g.fillRect (x, top, 1.0f, rect.getHeight());
        g.setColour (colour.withAlpha ((juce::uint8) 0x4c));
        g.fillEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (centre));
        g.setColour (juce::Colours::white);
        g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (centre), 1.6f);
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (centre));
        g.setFont (juce::Font (10.0f, juce::Font::bold));
        g.drawText ("X: Position   Y: " + xyAxisLabel(), textArea, juce::Justification::bottomLeft, true);
    }

    // The same limit below which mouseDrag allows panning, so the bar appears just when there is
    // something to pan.
    if (viewEnd - viewStart < 0.999)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (rect.getX(), bottom - 3.0f, rect.getWidth(), 3.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
        // The bright part shows which stretch is visible: a view of 0.25 to 0.5 on a width of 400
        // starts 100 pixels in and is 100 wide.
        g.fillRect (rect.getX() + (float) viewStart * rect.getWidth(), bottom - 3.0f,
                    (float) (viewEnd - viewStart) * rect.getWidth(), 3.0f);
    }
}
