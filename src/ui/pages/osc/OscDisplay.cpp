/*
 * Builds one oscillator's display and paints it. The constructor gathers the oscillator's
 * parameters into slots keyed by suffix, restores the saved view choices and then joins the frame
 * clock. Each frame goes from timerCallback to updateFrame, which advances the animation; paint
 * picks a view by oscillator type (0 wavetable, 1 sample, 2 multisample, 3 granular, 4 spectral)
 * and lays overlays on top. The lookup methods further down serve both paths, and a missing
 * parameter reads as 0. A click on a view button or zone map updates the member and the state tree
 * together, so a display built later starts with the same view.
 */
#include "ui/pages/osc/OscDisplay.h"

#include "content/Slicing.h"
#include "engine/EngineMonitor.h"
#include "engine/tables/BuiltinTables.h"
#include "engine/tables/FactoryWavetables.h"
#include "engine/tables/Wavetable.h"
#include "factory/FactoryMultisamples.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "platform/GlobalPrefs.h"
#include "plugin/content/CurveState.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/params/PlainValues.h"
#include "plugin/settings/EngineSettings.h"
#include "ui/FrameClock.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"

namespace
{
    constexpr const char* brightTooltip =
        "Bright Wave: while it plays, the wave changes colour with the sequencer steps and the LFOs. Off = its own colour.";
}

OscDisplay::OscDisplay (TavrinAudioProcessor& p, int index, juce::Colour c)
    : brightButton ("dance", c), processor (p), oscIndex (juce::jlimit (0, 2, index)), colour (c), baseColour (c)
{
    // Every parameter of this oscillator, by suffix: the frame update and the painters read
    // a few dozen of them per frame, so none is looked up in the whole layout twice.
    const auto prefix = oscId (oscIndex, {});
    // The map is keyed by what follows the prefix, so "osc1Table" is found as "Table". A parameter
    // that is no modulation destination keeps a negative destination, which modulatedValue checks
    // for.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().startsWith (prefix))
                params[ranged->getParameterID().substring (prefix.length())]
                    = { ranged, processor.modMatrix().findDestination (ranged->getParameterID()),
                        CachedParameterValue (ranged, processor.apvts.getRawParameterValue (ranged->getParameterID())) };
    // Slot pointers can be kept because unordered_map does not move its elements when it grows;
    // erasing an entry would leave them dangling.
    typeParam = findParam (ParamSuffix::Osc::type);
    // The sequencer mode lies outside this oscillator's prefix, so the loop above does not collect
    // it and it gets a slot of its own.
    seqModeParam.parameter = processor.apvts.getParameter (ParamIds::seqMode.getParamID());
    seqModeParam.value = CachedParameterValue (seqModeParam.parameter, processor.apvts.getRawParameterValue (ParamIds::seqMode.getParamID()));

    for (auto* button : { &view2DButton, &view3DButton })
    {
        button->setClickingTogglesState (true);
        // The oscillator index keeps the radio groups of the three oscillators apart.
        button->setRadioGroupId (2000 + oscIndex);
        button->setColour (juce::TextButton::buttonOnColourId, baseColour);
        addAndMakeVisible (*button);
    }
    applyButtonColours();

    // The global preference counts only while the state has no key of its own. view3D is set
    // directly, since setView3D would write that default into the state.
    view3D = (bool) processor.patchState().getProperty (viewKey ("View3D"), GlobalPrefs::get().prefDefault3D);
    (view3D ? view3DButton : view2DButton).setToggleState (true, juce::dontSendNotification);

    // The radio group also sends a click to the button it switches off; without the toggle test
    // that click would set the old view again.
    view2DButton.onClick = [this] { if (view2DButton.getToggleState()) setView3D (false); };
    view3DButton.onClick = [this] { if (view3DButton.getToggleState()) setView3D (true); };

    brightButton.setTooltip (brightTooltip);
    brightButton.setClickingTogglesState (true);
    brightButton.setToggleState ((bool) processor.patchState().getProperty (viewKey ("Bright"), false), juce::dontSendNotification);
    brightButton.onClick = [this]
    {
        processor.patchState().setProperty (viewKey ("Bright"), brightButton.getToggleState());
    };
    addAndMakeVisible (brightButton);

    // The key holds the opposite of the member: true means the zone waveform, and an absent key
    // gives the zone map.
    showZoneMap = ! (bool) processor.patchState().getProperty (viewKey ("ZoneView"), false);

    updateButtons();
    // Set just before the frames start, so the first frame measures its time step from here and
    // not from 0.
    lastFrameSeconds = FrameClock::timeSource();
    startFrames();
}

OscDisplay::~OscDisplay()
{
    // Stops the callbacks before the members they use are destroyed.
    stopFrames();
}

//==============================================================================
void OscDisplay::lookAndFeelChanged()
{
    applyButtonColours();
}

void OscDisplay::applyButtonColours()
{
    // Only the off colour follows the theme; the on colour is the oscillator's base colour, set
    // once in the constructor. Alpha 0xd9 is 217 of 255, about 85 percent.
    for (auto* button : { &view2DButton, &view3DButton })
        button->setColour (juce::TextButton::buttonColourId, currentPalette.control.withAlpha ((juce::uint8) 0xd9));
}

void OscDisplay::resized()
{
    auto r = getLocalBounds().reduced (6);
    auto top = r.removeFromTop (18);
    view3DButton.setBounds (top.removeFromRight (30));
    top.removeFromRight (2);
    view2DButton.setBounds (top.removeFromRight (30));

    r.removeFromTop (3);
    brightButton.setBounds (r.removeFromTop (18).removeFromRight (62));
}

void OscDisplay::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto t = (int) plainValue (typeParam);
    // A still 2D wavetable paints the screen itself, in the same layer as its curve.
    if (t != 0 || view3D)
        paintScreen (g);

    // A display narrower than 16 or lower than 12 pixels gives an empty area instead of a negative
    // size.
    const juce::Rectangle<float> content (8.0f, 6.0f, (float) juce::jmax (w - 16, 0), (float) juce::jmax (h - 12, 0));

    if (t == 0)
    {
        if (view3D)
            paintWavetable3D (g, content);
        else
            paintWavetable2D (g, { 1.0f, 2.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 4, 0) });
    }
    else if (t == 4)
    {
        if (view3D)
            paintSpectrum3D (g, content);
        else if ((bool) getUiValue ("SpecWave", false))
            paintSampleView (g, content, 4);
        else
            paintSpectrogram (g, content);
    }
    else if (t >= 1 && t <= 3)
    {
        paintSampleView (g, content, t);
    }

    // The overlay follows the rectangle in sampleArea so that its marks line up with the waveform;
    // the content area stands in while sampleArea is still empty.
    if (hasSampleView() && processor.oscillatorContent().getSample (oscIndex) != nullptr)
        paintSampleOverlay (g, sampleArea.getWidth() > 0.0f && sampleArea.getHeight() > 0.0f ? sampleArea : content, t);

    if (t == 0 && ! view3D)
        paintPhaseMarker (g, { 1.0f, 6.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 12, 0) });

    // The same limit at which advanceUnison drops a fading overlay to 0.
    if (unisonOverlay > 0.002f)
        paintUnisonOverlay (g, content);
}

void OscDisplay::paintScreen (juce::Graphics& g) const
{
    const auto w = getWidth(), h = getHeight();
    drawScreen (g, { 0.0f, 0.0f, (float) w, (float) h }, screenCorner);

    if (currentTheme != Theme::studioHardware2 && h > 8)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 8));
        // Seven lines at the eighths of the width: a 400 pixel screen has them at 50, 100 and so
        // on to 350.
        for (int i = 1; i <= 7; ++i)
            g.fillRect ((int) (i * w * 0.125), 4, 1, h - 8);
    }
}

void OscDisplay::mouseUp (const juce::MouseEvent& e)
{
    // Only a multisample has two zone views to switch between, and the end of a drag must not
    // count as a click.
    if ((int) plainValue (typeParam) != 2 || e.mouseWasDraggedSinceMouseDown())
        return;

    showZoneMap = ! showZoneMap;
    processor.patchState().setProperty (viewKey ("ZoneView"), ! showZoneMap);
    repaint();
}

void OscDisplay::timerCallback()
{
    updateFrame (FrameClock::timeSource());
}

//==============================================================================
void OscDisplay::setView3D (bool shouldBe3D)
{
    view3D = shouldBe3D;
    (shouldBe3D ? view3DButton : view2DButton).setToggleState (true, juce::dontSendNotification);
    processor.patchState().setProperty (viewKey ("View3D"), shouldBe3D);
    repaint();
}

void OscDisplay::updateButtons()
{
    const auto t = (int) plainValue (typeParam);
    const auto views = t == 0 || t == 4;
    view2DButton.setVisible (views);
    view3DButton.setVisible (views);
    brightButton.setVisible (t == 0);
}

const OscDisplay::ParamSlot* OscDisplay::findParam (const juce::String& suffix) const
{
    const auto it = params.find (suffix);
    return it == params.end() ? nullptr : &it->second;
}

float OscDisplay::plainValue (const ParamSlot* slot) const
{
    return slot != nullptr ? slot->value.get() : 0.0f;
}

float OscDisplay::modulatedValue (const ParamSlot* slot) const
{
    // The plain value is returned when the parameter has no destination, when modulation is not
    // live or when the offset is 0; otherwise the destination itself combines value and offset.
    const auto v = plainValue (slot);
    if (slot == nullptr || slot->destination < 0 || ! processor.getEngineMonitor().modulationActive.load (std::memory_order_relaxed))
        return v;

    const auto d = processor.getEngineMonitor().destinationValues[(size_t) slot->destination].load (std::memory_order_relaxed);
    const auto& destinations = processor.modMatrix().destinations();
    if (d == 0.0f || slot->destination >= (int) destinations.size())
        return v;
    return destinations[(size_t) slot->destination].apply (v, d);
}

float OscDisplay::paramValue (const juce::String& suffix) const
{
    return plainValue (findParam (suffix));
}

float OscDisplay::getModulatedParam (const juce::String& suffix) const
{
    return modulatedValue (findParam (suffix));
}

void OscDisplay::setParam (const juce::String& suffix, float value)
{
    if (const auto* slot = findParam (suffix))
        PlainValues::set (*slot->parameter, value);
}

juce::String OscDisplay::positionParamName() const
{
    const auto t = (int) plainValue (typeParam);
    return t == 3 ? "GrPos" : (t == 4 ? "SpPos" : "SmpStart");
}

bool OscDisplay::hasSampleView() const
{
    const auto t = (int) plainValue (typeParam);
    return ! view3D && (t == 1 || t == 3 || t == 4);
}

float OscDisplay::firstVoicePosition() const
{
    for (const auto& head : processor.getEngineMonitor().playhead[(size_t) oscIndex])
        if (const auto v = head.load (std::memory_order_relaxed); v >= 0.0f)
            return v;
    return -1.0f;
}

float OscDisplay::thresholdY() const
{
    // Threshold 0 lies on the bottom edge and 1 on the top: with the bottom at 100, a height of 80
    // and a threshold of 0.25, y is 80.
    return sampleArea.getBottom() - sampleArea.getHeight() * processor.oscillatorContent().getSlicing (oscIndex).threshold;
}

const Wavetable& OscDisplay::getWavetable (UserTable::Ptr& holder) const
{
    const auto t = (int) paramValue (ParamSuffix::Osc::table);
    // The holder is filled before the table is tested, so the returned reference stays valid for
    // as long as the caller keeps the holder. It is filled even when a built-in table is returned.
    holder = processor.oscillatorContent().getUserTable (oscIndex);

    if (t >= numFactoryWavetables && holder != nullptr && holder->table != nullptr)
        return *holder->table;

    const auto& tables = processor.getBuiltinTables();
    return tables.getTable (juce::jlimit (0, tables.size() - 1, t));
}

juce::Identifier OscDisplay::uiKey (const juce::String& name) const
{
    // The number counts from 1: oscillator index 0 and the name "Snap" give "uiOsc1Snap".
    return "uiOsc" + juce::String (oscIndex + 1) + name;
}

juce::var OscDisplay::getUiValue (const juce::String& name, const juce::var& defaultValue) const
{
    return processor.patchState().getProperty (uiKey (name), defaultValue);
}

void OscDisplay::setUiValue (const juce::String& name, const juce::var& value)
{
    processor.patchState().setProperty (uiKey (name), value);
    // Repaints at once; the frame update would notice a changed key only at its next
    // quarter-second look.
    repaint();
}

juce::Identifier OscDisplay::viewKey (const juce::String& suffix) const
{
    return oscId (oscIndex, suffix);
}

WarpPreview OscDisplay::makeWarpPreview() const
{
    // The warp modes are choices and are taken plain as an index, while the amounts include live
    // modulation, so the drawn warp moves with it.
    return { (int) paramValue (ParamSuffix::Osc::warp1Mode), (int) paramValue (ParamSuffix::Osc::warp2Mode),
             getModulatedParam (ParamSuffix::Osc::warp1Amt), getModulatedParam (ParamSuffix::Osc::warp2Amt),
             processor.getEngineSettings().isClassicMode(), processor.curveState().getRemapTable (oscIndex) };
}

juce::String OscDisplay::noteName (int note)
{
    return FactoryMultisamples::noteName (note);
}
