/*
 * Checks the glide curve box: the shape function by itself, then the path from mouse to parameter
 * and back, then painting. Mouse events are passed straight to the component, and the result is
 * read both from the portaCurve parameter and from the box's own copy in curve. A listener on the
 * parameter counts gestures, since a host needs each begin matched by an end.
 */
#include "ui/panels/PortaCurveBox.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"

namespace portaCurveBoxTest
{

namespace
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        // The conditional picks one of the two counters and the increment applies to it. The index
        // can be ignored because the listener is added to a single parameter.
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0;
    };

    float portaCurve (TavrinAudioProcessor& p) { return p.apvts.getRawParameterValue ("portaCurve")->load(); }
}

TEST (PortaCurveBox, GlideShapeIsTheTensionCurve)
{
    EXPECT_FLOAT_EQ (PortaCurveBox::glideShape (0.5f, 0.0f), 0.5f);
    // A tension this close to 0 must give the straight line too. Opposite tensions mirror each
    // other at the middle: 0.018 + 0.982 = 1.
    EXPECT_FLOAT_EQ (PortaCurveBox::glideShape (0.5f, 0.0005f), 0.5f);
    EXPECT_NEAR (PortaCurveBox::glideShape (0.5f, 1.0f), 0.018f, 0.0005f);
    EXPECT_NEAR (PortaCurveBox::glideShape (0.5f, -1.0f), 0.982f, 0.0005f);
    EXPECT_FLOAT_EQ (PortaCurveBox::glideShape (1.0f, 0.7f), 1.0f);
}

TEST (PortaCurveBox, DragsAreOneGestureEachAndDoubleClickStraightens)
{
    TavrinAudioProcessor processor;
    PortaCurveBox box (processor);
    box.setSize (40, 40);
    ASSERT_NE (box.attachment, nullptr);
    auto* parameter = processor.apvts.getParameter ("portaCurve");
    GestureCounter gestures;
    parameter->addListener (&gestures);

    // Two moves within one press must still be one gesture. The travel is 105 - 5 = 100 px.
    panelDrag (box, { 20.0f, 5.0f }, { { 20.0f, 55.0f }, { 20.0f, 105.0f } });
    EXPECT_FLOAT_EQ (portaCurve (processor), 1.0f) << "100 px down from 0";
    EXPECT_FLOAT_EQ (box.curve, 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    box.mouseDoubleClick (panelMouse (box, { 20.0f, 20.0f }));
    EXPECT_FLOAT_EQ (portaCurve (processor), 0.0f);

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // The double click left the value at 0, so 250 px with Shift gives 250 / 500 = 0.5.
    panelDrag (box, { 20.0f, 5.0f }, { { 20.0f, 255.0f } }, shift);
    EXPECT_NEAR (portaCurve (processor), 0.5f, 1e-5f) << "Shift: 500 px for the whole way";
    // 905 px up goes far past the lower end, so the value is held at -1.
    panelDrag (box, { 20.0f, 5.0f }, { { 20.0f, -900.0f } });
    EXPECT_FLOAT_EQ (portaCurve (processor), -1.0f);
    // Three drags and the double click, which is a gesture of its own.
    EXPECT_EQ (gestures.begins, 4);
    EXPECT_EQ (gestures.ends, 4);
    // The counter is destroyed before the processor, so it has to be removed or the parameter
    // would keep a dangling pointer.
    parameter->removeListener (&gestures);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (-0.25f));
    EXPECT_FLOAT_EQ (box.curve, -0.25f) << "the box follows the host";
}

TEST (PortaCurveBox, PaintsInEveryThemeAndWhenTiny)
{
    TavrinAudioProcessor processor;
    PortaCurveBox box (processor);
    box.setSize (38, 38);
    // Set directly on the box, so the parameter stays as it was and only the drawing is affected.
    box.curve = 0.6f;
    for (const auto& image : snapshotThemes (box, "portacurve"))
        EXPECT_TRUE (hasContent (image));
    box.setSize (11, 11);
    snapshotThemes (box, "portacurve-tiny");
}

} // namespace portaCurveBoxTest
