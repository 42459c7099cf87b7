/*
 * Builds the oscillator page and binds its controls to the processor's parameters: three
 * oscillator panels, the filter panel, and the sub, noise, global filter and envelope sections.
 * Parameter changes come back through attachments, and two of these swap whole sets of controls:
 * the Geiger switch shows one noise face or the other, and the envelope's beat switch replaces its
 * knobs. Both swaps end in a new layout. Painting draws the section panels beneath the children
 * and dims switched-off sections above them, reading the state straight from the toggles.
 */
#include "ui/pages/osc/OscPage.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/params/PlainValues.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/osc/GeigerView.h"
#include "ui/pages/osc/NoiseButtons.h"
#include "ui/pages/osc/NoiseView.h"
#include "ui/pages/osc/SubWave.h"
#include "ui/widgets/EditorModSources.h"

namespace
{
    using Attachment = juce::AudioProcessorValueTreeState;

    struct KnobSpec
    {
        const char* label;
        juce::String id;
    };

    // Gives the bare number without a percent sign: 0.256 becomes "26".
    juce::String percentText (double value)
    {
        return juce::String (juce::roundToInt (value * 100.0));
    }

    // Returns null for an unknown id, so a caller that writes through the attachment must check it
    // first. The attachment reports later changes only; the value at the time of building has to
    // be read separately.
    std::unique_ptr<juce::ParameterAttachment> attachTo (TavrinAudioProcessor& p, const juce::String& id, std::function<void (float)> onChange)
    {
        auto* parameter = p.apvts.getParameter (id);
        if (parameter == nullptr)
            return nullptr;
        return std::make_unique<juce::ParameterAttachment> (*parameter, std::move (onChange));
    }
}

// The order of the body matters. The toggles take their colours from sections, buildNoiseFace adds
// the noiseView made just before it, and the closing setGeigerMode reaches into the tabs, both
// knob groups and geigerView, so all of these must exist by then.
OscPage::OscPage (TavrinAudioProcessor& p)
    : processor (p),
      oscA (p, 0, juce::Colour (UiColours::accent)),
      oscB (p, 1, juce::Colour (UiColours::violet)),
      oscC (p, 2, juce::Colour (UiColours::pink)),
      filterPanel (p),
      subRoute (p, 2, juce::Colour (subColour)),
      noiseRoute (p, 3, juce::Colour (noiseColour))
{
    for (auto* panel : panels())
        addAndMakeVisible (panel);
    addAndMakeVisible (filterPanel);

    // The order must match SectionIndex, since the toggles and the painting pick their section by
    // that index. The areas start empty, so painting has to cope with a width of zero.
    sections = { { "SUB", juce::Colour (subColour), 28, {} },
                 { "NOISE", juce::Colour (noiseColour), 28, {} },
                 { "GLOBAL FILTER", juce::Colour (globalFilterColour), 40, {} },
                 { "FILTER ENV", juce::Colour (envColour), 12, {} },
                 { "AMP ENV", juce::Colour (envColour), 12, {} } };

    const std::array<std::tuple<juce::ToggleButton*, juce::String, SectionIndex>, 3> toggles { {
        { &subToggle, ParamIds::subOn.getParamID(), subSection }, { &noiseToggle, ParamIds::noiseOn.getParamID(), noiseSection }, { &filterToggle, ParamIds::fltOn.getParamID(), filterSection } } };
    // Runs parallel to toggles, as the loop pairs the two by index. It holds pointers to the
    // members, so each attachment made in the loop ends up owned by the page.
    std::array<std::unique_ptr<Attachment::ButtonAttachment>*, 3> toggleAttachments { &subToggleAttachment, &noiseToggleAttachment,
                                                                                        &filterToggleAttachment };
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        auto& [toggle, id, section] = toggles[i];
        toggle->setColour (juce::ToggleButton::tickColourId, sections[(size_t) section].colour);
        // The whole page is repainted because the veil over a switched-off section is drawn by
        // paintOverChildren, not by the toggle.
        toggle->onClick = [this] { repaint(); };
        addAndMakeVisible (toggle);
        if (p.apvts.getParameter (id) != nullptr)
            *toggleAttachments[i] = std::make_unique<Attachment::ButtonAttachment> (p.apvts, id, *toggle);
    }
    filterToggle.setTooltip ("Global filter on / off (off = the channels routed to GLOBAL FLT pass untouched)");

    // The items must be in place before the attachments below are made, as these turn the
    // parameter's normalised value into an item index using the number of items. With six shapes,
    // 0.4 gives 0.4 * 5 = 2, the third item, "Saw". Adding or moving an item therefore changes
    // what a value selects.
    subShapeBox.addItemList ({ "Sine", "Triangle", "Saw", "Square", "Pulse 25%", "Pulse 12%" }, 1);
    filterTypeBox.addItemList ({ "Low Pass", "High Pass", "Band Pass", "Notch" }, 1);
    addAndMakeVisible (subShapeBox);
    addAndMakeVisible (filterTypeBox);
    if (p.apvts.getParameter (ParamIds::subShape.getParamID()) != nullptr)
        subShapeAttachment = std::make_unique<Attachment::ComboBoxAttachment> (p.apvts, ParamIds::subShape.getParamID(), subShapeBox);
    if (p.apvts.getParameter (ParamIds::fltType.getParamID()) != nullptr)
        filterTypeAttachment = std::make_unique<Attachment::ComboBoxAttachment> (p.apvts, ParamIds::fltType.getParamID(), filterTypeBox);

    subWave = std::make_unique<SubWave> (p);
    noiseView = std::make_unique<NoiseView> (p);
    noiseView->onSampleModeChanged = [this] { relayout(); };
    // Set only now that subWave exists: the attachment may already change the selection while it
    // is being made, and this callback would then follow a null pointer.
    subShapeBox.onChange = [this] { subWave->repaint(); };

    buildNoiseFace();
    buildKnobs();

    addAndMakeVisible (*subWave);
    addAndMakeVisible (keyButton);
    addAndMakeVisible (*noiseTab);
    addAndMakeVisible (*geigerTab);

    geigerView = std::make_unique<GeigerView> (p);
    addChildComponent (*geigerView);
    // Serves both directions: a change of the parameter switches the face here, and a click on a
    // tab is written through the same attachment.
    geigerAttachment = attachTo (p, ParamIds::geigerOn.getParamID(), [this] (float value) { setGeigerMode (value > 0.5f); });
    ampEnvBpmAttachment = attachTo (p, envId (0, ParamSuffix::Env::bpm), [this] (float value)
    {
        // A rebuild deletes every knob of the group, so it happens only when the mode really
        // flips. The new knobs have no bounds yet, hence the layout straight after.
        if ((value > 0.5f) != ampEnvBeats)
        {
            rebuildAmpEnvKnobs (value > 0.5f);
            resized();
        }
    });

    // Called without comparing against ampEnvBeats, because the group is still empty and has to be
    // filled in either mode.
    rebuildAmpEnvKnobs (parameter (envId (0, ParamSuffix::Env::bpm)) > 0.5f);
    for (auto* group : { &subKnobs, &noiseKnobs, &filterKnobs, &filterEnvKnobs, &ampEnvKnobs, &geigerKnobs })
        for (auto* knob : *group)
            knob->makeCompact();

    // Comes last, as it sets the starting visibility from the current value and lays out the page,
    // including the envelope knobs just made.
    setGeigerMode (parameter (ParamIds::geigerOn.getParamID()) > 0.5f);
}

// Defined here, where the includes above make SubWave, NoiseView and GeigerView complete types, as
// unique_ptr needs in order to delete them.
OscPage::~OscPage() = default;

void OscPage::buildNoiseFace()
{
    const auto colour = juce::Colour (noiseColour);
    noiseNameBox = std::make_unique<NoiseNameBox> ("noise");
    noiseNameBox->setTooltip ("The noise: click for the menu (Color and Types play forever; samples can loop or play once)");
    noiseNameBox->onClick = [this] { showNoiseMenu(); };
    noisePrev.setTooltip ("Previous noise");
    noiseNext.setTooltip ("Next noise");
    noisePrev.onClick = [this] { buildNoiseList (-1); };
    noiseNext.onClick = [this] { buildNoiseList (1); };

    loopButton = std::make_unique<NoiseModeButton> (false);
    oneShotButton = std::make_unique<NoiseModeButton> (true);
    loopButton->setTooltip ("LOOP: the sample plays round and round");
    oneShotButton->setTooltip ("ONE SHOT: the sample plays once from START");
    // One parameter holds the choice: LOOP writes 0 and ONE SHOT writes 1. Both buttons are
    // repainted, since a click on one also changes what the other stands for.
    for (auto* button : { loopButton.get(), oneShotButton.get() })
        button->onClick = [this, button]
        {
            writeParameter (processor.apvts, ParamIds::noiseOneShot.getParamID(), button->oneShot ? 1.0f : 0.0f);
            loopButton->repaint();
            oneShotButton->repaint();
        };

    startField = std::make_unique<ValueField> (processor, ParamIds::noiseStart.getParamID(), "START", colour, percentText);
    randField = std::make_unique<ValueField> (processor, ParamIds::noiseRand.getParamID(), "RAND", colour, percentText);
    stereoField = std::make_unique<ValueField> (processor, ParamIds::noiseStereo.getParamID(), "STEREO", colour, percentText);
    startField->setTooltip ("START: where the sample starts (%)");
    randField->setTooltip ("RAND: a random start, up to this far after START (%)");
    stereoField->setTooltip ("STEREO: 0 = the same noise in both ears, 100 = a different noise in each");

    // These start hidden. setGeigerMode shows the name box and the arrows, but the LOOP, ONE SHOT,
    // START, RAND and STEREO controls are only ever hidden there.
    for (auto* c : std::initializer_list<juce::Component*> { noiseNameBox.get(), &noisePrev, &noiseNext, loopButton.get(),
                                                             oneShotButton.get(), startField.get(), randField.get(),
                                                             stereoField.get() })
        addChildComponent (c);
    addAndMakeVisible (*noiseView);
    addAndMakeVisible (subRoute);
    addAndMakeVisible (noiseRoute);

    noiseTab = std::make_unique<NoiseTab> ("Noise", 0);
    geigerTab = std::make_unique<NoiseTab> ("Geiger", 1);
    noiseTab->setTooltip ("The noise oscillator plays its noise");
    geigerTab->setTooltip ("Geiger: the noise oscillator plays loose clicks at random moments instead, like a radiation "
                           "counter. Count: from a few clicks to so many that they become a noise");
    for (auto* tab : { noiseTab.get(), geigerTab.get() })
        tab->onClick = [this, tab]
        {
            // Only a tab that is now on writes its index, 0 for Noise and 1 for Geiger. The click
            // does not switch the face itself; the changed parameter does so through
            // setGeigerMode. The attachment is made after this callback and stays null if the
            // parameter does not exist.
            if (geigerAttachment != nullptr && tab->getToggleState())
                geigerAttachment->setValueAsCompleteGesture ((float) tab->index);
        };

    keyButton.setTooltip ("Key track: a loaded sample follows the notes (from C3)");
    // A TextButton does not flip its state on a click by default, and the attachment below passes
    // on that state.
    keyButton.setClickingTogglesState (true);
    keyButton.setColour (juce::TextButton::buttonOnColourId, colour.withAlpha ((juce::uint8) 0xb2));
    if (processor.apvts.getParameter (ParamIds::noiseKey.getParamID()) != nullptr)
        keyAttachment = std::make_unique<Attachment::ButtonAttachment> (processor.apvts, ParamIds::noiseKey.getParamID(), keyButton);
}

void OscPage::buildKnobs()
{
    // The OwnedArray owns the knobs and the page only displays them. Each is added hidden and then
    // given the group's visibility, so one helper serves the normal groups as well as the Geiger
    // knobs, which start out of sight.
    const auto make = [this] (juce::OwnedArray<Knob>& group, std::initializer_list<KnobSpec> specs, juce::Colour colour, bool visible)
    {
        for (const auto& spec : specs)
        {
            auto* knob = group.add (new Knob (processor, spec.id, spec.label, colour));
            addChildComponent (knob);
            knob->setVisible (visible);
        }
    };

    make (subKnobs, { { "Octave", ParamIds::subOct.getParamID() }, { "Coarse", ParamIds::subCoarse.getParamID() }, { "Pan", ParamIds::subPan.getParamID() }, { "Level", ParamIds::subLevel.getParamID() } },
          juce::Colour (subColour), true);
    make (noiseKnobs, { { "Pitch", ParamIds::noisePitch.getParamID() }, { "Fine", ParamIds::noiseFine.getParamID() }, { "Color", ParamIds::noiseColor.getParamID() }, { "Level", ParamIds::noiseLevel.getParamID() },
                        { "Pan", ParamIds::noisePan.getParamID() }, { "Low Pass", ParamIds::noiseCutoff.getParamID() } },
          juce::Colour (noiseColour), true);
    make (filterKnobs, { { "Cutoff", ParamIds::fltCutoff.getParamID() }, { "Reso", ParamIds::fltReso.getParamID() }, { "Drive", ParamIds::fltDrive.getParamID() }, { "Env Amt", ParamIds::fltEnvAmt.getParamID() },
                         { "Key Trk", ParamIds::fltKeyTrack.getParamID() } },
          juce::Colour (globalFilterColour), true);
    make (filterEnvKnobs, { { "Attack", ParamIds::fltA.getParamID() }, { "Decay", ParamIds::fltD.getParamID() }, { "Sustain", ParamIds::fltS.getParamID() }, { "Release", ParamIds::fltR.getParamID() } },
          juce::Colour (envColour), true);
    make (geigerKnobs, { { "Count", ParamIds::geigerCount.getParamID() }, { "Level", ParamIds::geigerLevel.getParamID() }, { "Pan", ParamIds::geigerPan.getParamID() }, { "Stereo", ParamIds::geigerStereo.getParamID() } },
          juce::Colour (noiseColour), false);
}

// Replaces the knobs instead of rebinding them, as each is tied to its parameter id when built.
// Clearing the array deletes the old ones, which also takes them off the page. Callers must run a
// layout afterwards. ampEnvBeats records the mode that the attachment's callback compares with.
void OscPage::rebuildAmpEnvKnobs (bool beats)
{
    ampEnvBeats = beats;
    ampEnvKnobs.clear();

    // Caption, then the suffix in seconds and in note lengths (the sustain has one).
    namespace S = ParamSuffix::Env;
    static constexpr std::array<std::array<const char*, 3>, 5> rows { { { "Attack", S::a, S::ab }, { "Hold", S::h, S::hb },
                                                                         { "Decay", S::d, S::db }, { "Sustain", S::s, S::s },
                                                                         { "Release", S::r, S::rb } } };
    for (const auto& row : rows)
    {
        auto* knob = ampEnvKnobs.add (new Knob (processor, envId (0, row[beats ? 2 : 1]), row[0], juce::Colour (envColour)));
        // Repeated here because knobs made by a later rebuild never pass through the constructor's
        // loop.
        knob->makeCompact();
        addAndMakeVisible (knob);
    }
}

// Follows the parameter and never writes it: the tab is set without a notification, so its onClick
// does not send the value back.
void OscPage::setGeigerMode (bool geiger)
{
    (geiger ? geigerTab : noiseTab)->setToggleState (true, juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> { noiseView.get(), &keyButton, noiseNameBox.get(), &noisePrev, &noiseNext })
        c->setVisible (! geiger);
    for (auto* knob : noiseKnobs)
        knob->setVisible (! geiger);
    // Works one way only. Leaving Geiger mode does not bring the sample controls back here, as
    // they belong to a sample and not to the noise face as such.
    if (geiger)
        for (auto* c : std::initializer_list<juce::Component*> { loopButton.get(), oneShotButton.get(), startField.get(),
                                                                 randField.get(), stereoField.get() })
            c->setVisible (false);

    geigerView->setVisible (geiger);
    for (auto* knob : geigerKnobs)
        knob->setVisible (geiger);

    relayout();
}

// Both conditions must hold: the type parameter stands at 5 and the content reports a noise
// sample. Either one alone gives false.
bool OscPage::showsNoiseSample() const
{
    return (int) parameter (ParamIds::noiseType.getParamID()) == 5 && processor.oscillatorContent().isNoiseSample();
}

float OscPage::parameter (const juce::String& id) const
{
    return getParameterValue (processor.apvts, id);
}

// An unknown id is passed over silently, so callers get no sign that nothing was written.
void OscPage::writeParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* p = state.getParameter (id))
        PlainValues::setClamped (*p, value);
}

// resized() is called directly because JUCE calls it by itself only when the size changes, and
// here just the set of visible controls did. The repaint covers what the page draws itself.
void OscPage::relayout()
{
    resized();
    repaint();
}

//==============================================================================
void OscPage::paint (juce::Graphics& g)
{
    for (const auto& section : sections)
        drawSectionPanel (g, section.area, section.colour, section.title, section.titleIndent);

    // The knobs of this section are bound to envelope index 0, which the label counts from one.
    // The width is held at zero or more, as an area not yet laid out would give -24.
    const auto& amp = sections[ampEnvSection].area;
    g.setColour (juce::Colour (UiColours::whiteAt102));
    g.setFont (juce::FontOptions (10.5f));
    g.drawText ("= ENV 1", juce::Rectangle<int> (amp.getX() + 12, amp.getY() + 34, juce::jmax (amp.getWidth() - 24, 0), 14),
                juce::Justification::centredLeft, true);
}

void OscPage::paintOverChildren (juce::Graphics& g)
{
    const auto noiseArea = sections[noiseSection].area;
    // Drawn before the veils, so with the noise switched off the drop hint is dimmed along with
    // its section.
    if (fileDragOver)
    {
        const auto colour = juce::Colour (noiseColour);
        const auto box = noiseArea.reduced (2).toFloat();
        g.setColour (colour.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (colour);
        g.drawRoundedRectangle (box, 5.0f, 2.0f);
        g.setFont (juce::FontOptions (13.0f).withStyle ("Bold"));
        g.drawFittedText ("Drop to load\nthe noise", noiseArea.reduced (8), juce::Justification::centred, 2);
    }

    // The alpha 0x94 is 148 of 255, so about 58 % of the background colour lies over a
    // switched-off section and its controls stay readable.
    const auto veil = currentPalette.background.withAlpha ((juce::uint8) 0x94);
    g.setColour (veil);
    for (const auto& [toggle, section] : { std::pair { &subToggle, subSection }, std::pair { &noiseToggle, noiseSection } })
    {
        if (toggle->getToggleState())
            continue;
        const auto area = sections[(size_t) section].area.reduced (2);
        // The clip cuts the veil off 2 pixels below the toggle, so a toggle ending at 30 leaves
        // everything above 32 clear. Filling the full area through the clip keeps the cut edge
        // straight and only the lower corners rounded. The saved state ends with each pass, so one
        // section's clip does not narrow the next.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.withTop (toggle->getBottom() + 2));
        g.fillRoundedRectangle (area.toFloat(), 5.0f);
    }

    if (! filterToggle.getToggleState())
    {
        juce::Path shape;
        // Here the veil covers the title as well and leaves out just the toggle. With the even-odd
        // rule, a point inside both rectangles is counted twice and stays unfilled, which opens a
        // hole 2 pixels wider than the toggle on each side. This relies on the toggle lying within
        // the section, since any part outside would be filled instead.
        shape.addRoundedRectangle (sections[filterSection].area.reduced (2).toFloat(), 5.0f);
        shape.addRoundedRectangle (filterToggle.getBounds().expanded (2).toFloat(), 4.0f);
        shape.setUsingNonZeroWinding (false);
        g.fillPath (shape);
    }
}
