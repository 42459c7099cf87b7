/*
 * Connects the voicing controls to the processor's parameters and keeps the polyphony box in step
 * with a switch stored in the patch state. The constructor, the menu and the timer all go through
 * setPolyMore, which writes the property, sets the box's range and corrects the parameter. The
 * menu path may also raise the voice count, while the other two only follow what the patch says.
 * resized computes the label area and box position that paint uses for its text.
 */
#include "ui/panels/VoicingPanel.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/Prompts.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/SliderPrefs.h"
#include "ui/look/PanelOcclusion.h"

namespace
{
    const juce::Colour voicingPanelAccent (UiColours::accent);
    const juce::Identifier polyMoreKey ("polyMore");
}

VoicingPanel::VoicingPanel (TavrinAudioProcessor& p) : processor (p), portaCurveBox (p)
{
    PanelOcclusion::markSectionPanel (*this);
    for (auto* button : { &monoButton, &legatoButton, &alwaysButton, &scaledButton })
    {
        button->setClickingTogglesState (true);
        button->setColour (juce::TextButton::buttonOnColourId, voicingPanelAccent);
        addAndMakeVisible (*button);
    }
    monoButton.setTooltip ("One note at a time (last note wins)");
    legatoButton.setTooltip ("Mono: overlapping notes do not restart the envelopes");
    alwaysButton.setTooltip ("Portamento on every note (off: only when notes overlap)");
    scaledButton.setTooltip ("Portamento time per octave (longer jumps glide longer)");

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    auto& state = processor.apvts;
    // The attachments are declared after the controls they refer to, so they are destroyed first;
    // keep that order in the class.
    monoAttachment = std::make_unique<ButtonAttachment> (state, ParamIds::voiceMono.getParamID(), monoButton);
    legatoAttachment = std::make_unique<ButtonAttachment> (state, ParamIds::voiceLegato.getParamID(), legatoButton);
    alwaysAttachment = std::make_unique<ButtonAttachment> (state, ParamIds::portaAlways.getParamID(), alwaysButton);
    scaledAttachment = std::make_unique<ButtonAttachment> (state, ParamIds::portaScaled.getParamID(), scaledButton);

    polyBox.setTooltip ("Polyphony: maximum voices");
    addAndMakeVisible (polyBox);
    polyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, ParamIds::polyVoices.getParamID(), polyBox);
    polyBox.formatValue = [] (double v) { return juce::String (juce::roundToInt (v)); };
    applySliderPrefs (polyBox);
    polyBox.onRightClick = [this] (const juce::MouseEvent&)
    {
        // The callback holds a SafePointer instead of this: if the panel is deleted while the menu
        // is open, the pointer becomes null and the choice is dropped.
        juce::Component::SafePointer<VoicingPanel> safe (this);
        Prompts::showMenu (makeMoreMenu(), juce::PopupMenu::Options().withTargetComponent (&polyBox),
                           [safe] (int result)
                           {
                               if (safe != nullptr)
                                   safe->handleMoreMenuResult (result);
                           });
    };

    // Must follow the creation of polyAttachment, which gives the box the parameter's full range
    // and would overwrite the narrower one set here. Passing false keeps the stored voice count
    // from jumping to 64 when the panel opens.
    setPolyMore ((bool) processor.patchState().getProperty (polyMoreKey, false), false);
    periodSeconds = 0.3;
    startFrames();

    // resized dereferences portaKnob, so the panel must not be given a size before this point.
    portaKnob = std::make_unique<Knob> (processor, ParamIds::portaTime.getParamID(), "PORTA", voicingPanelAccent);
    addAndMakeVisible (*portaKnob);
    addAndMakeVisible (portaCurveBox);
}

VoicingPanel::~VoicingPanel()
{
    // Stops the callbacks while the members still exist; the FrameTimer base is destroyed only
    // after them.
    stopFrames();
}

void VoicingPanel::setPolyMore (bool more, bool adjustValue)
{
    polyMore = more;
    // Writing the value a patch already reads (false when absent) would mark the sound modified.
    if ((bool) processor.patchState().getProperty (polyMoreKey, false) != more)
        processor.patchState().setProperty (polyMoreKey, more);
    polyBox.setRange (1.0, more ? 64.0 : 32.0, 1.0);
    // Must come after setRange, because the sensitivity is derived from the range.
    polyBox.updateDragSensitivity();

    if (auto* parameter = processor.apvts.getParameter (ParamIds::polyVoices.getParamID()))
    {
        const auto& range = parameter->getNormalisableRange();
        // The box's range does not bind the parameter, so its value is limited separately. It is
        // converted to a legal plain value first, so that target and current compare like with
        // like.
        const auto current = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
        auto target = current;
        // Switching on from the menu gives 64, and switching on from a patch keeps the value.
        // Switching off caps it whatever adjustValue says: 48 becomes 32 and 20 stays 20.
        if (more && adjustValue)
            target = 64.0f;
        else if (! more)
            target = juce::jmin (current, 32.0f);
        // An unchanged value starts no gesture, so the host is not told of an edit that did
        // nothing.
        if (target != current)
            PlainValues::setAsGesture (*parameter, target);
    }

    polyBox.setTooltip (more ? "Polyphony: maximum voices (up to 64; right-click: More? off = 32)"
                             : "Polyphony: maximum voices (up to 32; right-click: More? = 64)");
}

juce::PopupMenu VoicingPanel::makeMoreMenu() const
{
    juce::PopupMenu menu;
    // The ID must match the one tested in handleMoreMenuResult.
    menu.addItem (1, "More?", true, polyMore);
    return menu;
}

void VoicingPanel::handleMoreMenuResult (int result)
{
    if (result == 1)
        setPolyMore (! polyMore, true);
}

void VoicingPanel::timerCallback()
{
    const auto more = (bool) processor.patchState().getProperty (polyMoreKey, false);
    // The patch brings its own voice count, so adjustValue is false. setPolyMore updates polyMore,
    // which makes the following ticks idle until the property changes again.
    if (more != polyMore)
        setPolyMore (more, false);
}

void VoicingPanel::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), voicingPanelAccent, {}, 12);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    // Placed from the box's bounds, so the label ends 2 px to its left wherever resized puts it.
    g.drawText ("POLY", juce::Rectangle<int> (polyBox.getX() - 34, polyBox.getY(), 32, polyBox.getHeight()),
                juce::Justification::centredRight, true);
    g.setFont (juce::Font (11.0f));
    g.drawText ("CURVE", curveLabelArea, juce::Justification::centred, true);
}

void VoicingPanel::resized()
{
    const auto w = juce::jmax (0, getWidth() - 12), h = juce::jmax (0, getHeight() - 8);
    const auto cw = juce::jmin (110, w);
    // Three rows, the last of which takes the rounding remainder: h = 100 gives 33, 33 and 34.
    const auto r = h / 3, r2 = juce::jmin (r, h - r), r3 = h - r - r2;
    monoButton.setBounds (6, 6, cw, juce::jmax (0, r - 4));
    legatoButton.setBounds (6, r + 6, cw, juce::jmax (0, r2 - 4));
    const auto lw = juce::jmin (36, cw);
    // Reserves 36 px for the POLY label and centres the box in what is left. With cw = 110 the box
    // is 60 px wide and starts at x = 49.
    const auto bw = juce::jmin (60, cw - lw);
    const auto bh = juce::jmin (22, juce::jmax (0, r3 - 4));
    polyBox.setBounds (6 + lw + (cw - lw - bw) / 2, r + r2 + 6 + (juce::jmax (0, r3 - 4) - bh) / 2, bw, bh);

    auto x = 6 + cw;
    auto left = w - cw;
    // Hands out columns from left to right, so calls must follow the screen order. A column gets
    // no more than what is left, so widths shrink to 0 and never turn negative: with 100 px left,
    // the gap takes 6, the knob 64, the curve column the last 30 and the switches 0.
    auto take = [&] (int width)
    {
        const auto taken = juce::jmin (width, left);
        const auto start = x;
        x += taken;
        left -= taken;
        return std::pair { start, taken };
    };

    take (6);
    const auto [knobX, knobW] = take (64);
    portaKnob->setBounds (knobX, 4, knobW, h);

    const auto [columnX, cc] = take (44);
    // The largest square that fits the column and still leaves room below for the label. With h =
    // 100 and cc = 44 it is 40 px, which puts the label at y = 52.
    const auto s = juce::jmax (0, juce::jmin (h - 22, cc - 4));
    portaCurveBox.setBounds (columnX + (cc - s) / 2, 10, s, s);
    curveLabelArea = { columnX, portaCurveBox.getBottom() + 2, cc, 14 };

    take (6);
    const auto [rightX, rightW] = take (left);
    alwaysButton.setBounds (rightX, 7, rightW, juce::jmax (0, h / 2 - 6));
    // Uses h - h / 2 so that an odd pixel goes to the lower button: h = 101 gives heights of 44
    // and 45.
    scaledButton.setBounds (rightX, h / 2 + 7, rightW, juce::jmax (0, h - h / 2 - 6));
}
