/*
 * Connects the on-screen wheels and the bend range boxes to the processor. Moving a wheel runs its
 * onChange callback, which scales the position to MIDI numbers and passes them on as a request;
 * timerCallback later reads the processor's positions back into a wheel that is not being dragged.
 * The range boxes stay out of this loop, since slider attachments tie them to their parameters.
 * The mod wheel's box also starts a modulation drag from the strip beside the wheel.
 */
#include "ui/panels/WheelsPanel.h"

#include "engine/mod/ModSlot.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/SliderPrefs.h"
#include "ui/look/PanelOcclusion.h"

namespace
{
    const juce::Colour sectionAccent (UiColours::accent);
    const juce::Colour wheelBlue (UiColours::blue);
}

//==============================================================================
ModWheelBox::ModWheelBox()
{
    addAndMakeVisible (wheel);
    setTooltip ("Mod wheel: drag the arrows onto any knob to modulate it (the number: how many things it modulates)");
    wheel.setTooltip ("Mod wheel (MIDI CC 1): drag up / down; double-click = 0");
}

juce::Rectangle<float> ModWheelBox::arrowArea() const
{
    // Measured back from the right edge with a margin of 2: a box 40 wide gives cw 36 and an area
    // from x 24 to 38, just right of the wheel, which resized() ends at x 23.
    const auto cw = (float) juce::jmax (0, getWidth() - 4);
    const auto a = juce::jmin (cw, 14.0f);
    return { cw + 2.0f - a, 2.0f, a, juce::jmin (16.0f, (float) juce::jmax (0, getHeight() - 4)) };
}

void ModWheelBox::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void ModWheelBox::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) < 4)
        return;
    const auto press = e.getMouseDownPosition();
    // The full height right of the wheel starts a drag, not just arrowArea(). The press position
    // is tested rather than the current one, so the mouse may leave the column before it has moved
    // 4 pixels.
    if (press.x < wheel.getRight() || press.x >= getWidth() || press.y < 0 || press.y >= getHeight())
        return;
    // Later moves of the same press now return early above, so one press starts one drag.
    dragStarted = true;
    repaint();
    startModSourceDrag (this, modWheelSource);
}

void ModWheelBox::mouseUp (const juce::MouseEvent&)
{
    dragStarted = false;
    repaint();
}

void ModWheelBox::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, W - 1.0f), juce::jmax (0.0f, H - 1.0f));
    const auto lit = isMouseOverOrDragging (true) || dragStarted;

    g.setColour (wheelBlue.withAlpha (dragStarted ? 0.55f : lit ? 0.42f : 0.32f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (wheelBlue.withAlpha ((juce::uint8) 217));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    const auto c = arrowArea().getCentre();
    const auto cx = c.x, cy = c.y;
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.95f : 0.8f));
    g.drawLine (cx - 5.0f, cy, cx + 5.0f, cy, 1.1f);
    g.drawLine (cx, cy - 5.0f, cx, cy + 5.0f, 1.1f);
    juce::Path heads;
    heads.addTriangle (cx - 6.0f, cy, cx - 2.8f, cy - 2.2f, cx - 2.8f, cy + 2.2f);
    heads.addTriangle (cx + 6.0f, cy, cx + 2.8f, cy - 2.2f, cx + 2.8f, cy + 2.2f);
    heads.addTriangle (cx, cy - 6.0f, cx - 2.2f, cy - 2.8f, cx + 2.2f, cy - 2.8f);
    heads.addTriangle (cx, cy + 6.0f, cx - 2.2f, cy + 2.8f, cx + 2.2f, cy + 2.8f);
    g.fillPath (heads);

    if (modCount > 0)
    {
        // With H at 60 the badge spans y 43.5 to 56.5: its centre sits 10 pixels above the bottom
        // edge.
        const juce::Rectangle<float> badge (cx - 6.5f, juce::jmax (0.0f, H - 4.0f) + 2.0f - 8.0f - 6.5f, 13.0f, 13.0f);
        g.setColour (currentPalette.background.withAlpha (0.55f));
        g.fillEllipse (badge);
        const auto white = juce::Colours::white.withAlpha (0.85f);
        g.setColour (white);
        g.drawEllipse (badge, 1.0f);
        g.setFont (juce::Font (modCount > 9 ? 8.0f : 9.5f, juce::Font::bold));
        g.drawText (juce::String (modCount), badge, juce::Justification::centred, false);
    }
}

void ModWheelBox::resized()
{
    const auto w = juce::jmax (0, getWidth() - 6);
    wheel.setBounds (3, 3, w - juce::jmin (w, 14), juce::jmax (0, getHeight() - 6));
}

//==============================================================================
WheelsPanel::WheelsPanel (TavrinAudioProcessor& p) : processor (p)
{
    PanelOcclusion::markSectionPanel (*this);
    pitchWheel.setTooltip ("Pitch bend: drag up / down, it springs back to the centre");
    pitchWheel.onChange = [this] (double v)
    {
        // Maps -1..1 onto the 14-bit range 0..16383; 0 gives 8191.5, which roundToInt takes to the
        // even 8192, the MIDI centre.
        processor.requestPitchWheel (juce::roundToInt ((v + 1.0) * 8191.5));
    };
    pitchWheel.onRelease = [this]
    {
        pitchWheel.setValue (0.0);
        processor.requestPitchWheel (8192);
    };
    addAndMakeVisible (pitchWheel);

    modBox.wheel.onChange = [this] (double v) { processor.requestModWheel (juce::roundToInt (v * 127.0)); };
    addAndMakeVisible (modBox);

    bendUpBox.setTooltip ("Pitch bend range up (semitones): drag up / down or click the arrows");
    bendDownBox.setTooltip ("Pitch bend range down (semitones): drag up / down or click the arrows");
    bendUpAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, ParamIds::pbUp.getParamID(), bendUpBox);
    bendDownAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, ParamIds::pbDown.getParamID(), bendDownBox);

    bendUpBox.formatValue = [] (double v) { return juce::String (juce::roundToInt (v)); };
    bendDownBox.formatValue = downText;
    // Must follow the attachment, whose constructor installs its own textFromValueFunction and
    // would replace this one.
    bendDownBox.textFromValueFunction = downText;

    for (auto* box : { &bendUpBox, &bendDownBox })
    {
        box->updateDragSensitivity();
        applySliderPrefs (*box);
        addAndMakeVisible (*box);
    }

    timerCallback();
    periodSeconds = 0.05;
    startFrames();
}

WheelsPanel::~WheelsPanel()
{
    // The timer base is destroyed after the wheels, so frames must stop before a callback could
    // reach destroyed members.
    stopFrames();
}

juce::String WheelsPanel::downText (double value)
{
    // Rounding comes first so that 0.4 gives "0" and not "-0". The value is the size of the range:
    // a negative one would get a second minus sign.
    const auto rounded = juce::roundToInt (value);
    return rounded == 0 ? juce::String ("0") : "-" + juce::String (rounded);
}

void WheelsPanel::timerCallback()
{
    // A request shows up in the readout only after a delay, so writing it back during a drag would
    // pull the wheel away from the mouse.
    if (! pitchWheel.dragging)
        pitchWheel.setValue (processor.getPitchWheelReadout());
    if (! modBox.wheel.dragging)
        modBox.wheel.setValue (processor.getModWheelReadout());

    int count = 0;
    for (const auto& slot : processor.modMatrix().copySlots())
        if (slot.source == ModWheelBox::modWheelSource)
            ++count;
    if (count != modBox.modCount)
    {
        modBox.modCount = count;
        modBox.repaint();
    }
}

void WheelsPanel::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), sectionAccent, {}, 12);
}

void WheelsPanel::resized()
{
    juce::Rectangle<int> rest (6, 5, juce::jmax (0, getWidth() - 12), juce::jmax (0, getHeight() - 10));
    const auto h = rest.getHeight();
    const auto top = rest.getY();
    pitchWheel.setBounds (rest.removeFromLeft (juce::jmin (24, rest.getWidth())));
    rest.removeFromLeft (juce::jmin (5, rest.getWidth()));
    modBox.setBounds (rest.removeFromRight (juce::jmin (40, rest.getWidth())));
    rest.removeFromRight (juce::jmin (5, rest.getWidth()));

    // At a panel height of 100, h is 90 and sh 22: the pair takes 2 * 22 + 6 = 50, starts at y 25
    // and has its lower box at 53. With h below 3, sh turns negative, hence the jmax on the
    // heights.
    const auto sh = juce::jmin (22, (h - 4) / 2);
    const auto blockTop = top + (h - (2 * sh + 6)) / 2;
    bendUpBox.setBounds (rest.getX(), blockTop, rest.getWidth(), juce::jmax (0, sh));
    bendDownBox.setBounds (rest.getX(), blockTop + 2 * sh + 6 - sh, rest.getWidth(), juce::jmax (0, sh));
}
