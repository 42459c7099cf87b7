#include "ui/pages/osc/OscPage.h"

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
        const char* id;
    };

    juce::String percentText (double value)
    {
        return juce::String (juce::roundToInt (value * 100.0));
    }

    std::unique_ptr<juce::ParameterAttachment> attachTo (TavrinAudioProcessor& p, const char* id, std::function<void (float)> onChange)
    {
        auto* parameter = p.apvts.getParameter (id);
        if (parameter == nullptr)
            return nullptr;
        return std::make_unique<juce::ParameterAttachment> (*parameter, std::move (onChange));
    }
}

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

    sections = { { "SUB", juce::Colour (subColour), 28, {} },
                 { "NOISE", juce::Colour (noiseColour), 28, {} },
                 { "GLOBAL FILTER", juce::Colour (globalFilterColour), 40, {} },
                 { "FILTER ENV", juce::Colour (envColour), 12, {} },
                 { "AMP ENV", juce::Colour (envColour), 12, {} } };

    const std::array<std::tuple<juce::ToggleButton*, const char*, SectionIndex>, 3> toggles { {
        { &subToggle, "subOn", subSection }, { &noiseToggle, "noiseOn", noiseSection }, { &filterToggle, "fltOn", filterSection } } };
    std::array<std::unique_ptr<Attachment::ButtonAttachment>*, 3> toggleAttachments { &subToggleAttachment, &noiseToggleAttachment,
                                                                                        &filterToggleAttachment };
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        auto& [toggle, id, section] = toggles[i];
        toggle->setColour (juce::ToggleButton::tickColourId, sections[(size_t) section].colour);
        toggle->onClick = [this] { repaint(); };
        addAndMakeVisible (toggle);
        if (p.apvts.getParameter (id) != nullptr)
            *toggleAttachments[i] = std::make_unique<Attachment::ButtonAttachment> (p.apvts, id, *toggle);
    }
    filterToggle.setTooltip ("Global filter on / off (off = the channels routed to GLOBAL FLT pass untouched)");

    subShapeBox.addItemList ({ "Sine", "Triangle", "Saw", "Square", "Pulse 25%", "Pulse 12%" }, 1);
    filterTypeBox.addItemList ({ "Low Pass", "High Pass", "Band Pass", "Notch" }, 1);
    addAndMakeVisible (subShapeBox);
    addAndMakeVisible (filterTypeBox);
    if (p.apvts.getParameter ("subShape") != nullptr)
        subShapeAttachment = std::make_unique<Attachment::ComboBoxAttachment> (p.apvts, "subShape", subShapeBox);
    if (p.apvts.getParameter ("fltType") != nullptr)
        filterTypeAttachment = std::make_unique<Attachment::ComboBoxAttachment> (p.apvts, "fltType", filterTypeBox);

    subWave = std::make_unique<SubWave> (p);
    noiseView = std::make_unique<NoiseView> (p);
    noiseView->onSampleModeChanged = [this] { relayout(); };
    subShapeBox.onChange = [this] { subWave->repaint(); };

    buildNoiseFace();
    buildKnobs();

    addAndMakeVisible (*subWave);
    addAndMakeVisible (keyButton);
    addAndMakeVisible (*noiseTab);
    addAndMakeVisible (*geigerTab);

    geigerView = std::make_unique<GeigerView> (p);
    addChildComponent (*geigerView);
    geigerAttachment = attachTo (p, "geigerOn", [this] (float value) { setGeigerMode (value > 0.5f); });
    ampEnvBpmAttachment = attachTo (p, "env1Bpm", [this] (float value)
    {
        if ((value > 0.5f) != ampEnvBeats)
        {
            rebuildAmpEnvKnobs (value > 0.5f);
            resized();
        }
    });

    rebuildAmpEnvKnobs (parameter ("env1Bpm") > 0.5f);
    for (auto* group : { &subKnobs, &noiseKnobs, &filterKnobs, &filterEnvKnobs, &ampEnvKnobs, &geigerKnobs })
        for (auto* knob : *group)
            knob->makeCompact();

    setGeigerMode (parameter ("geigerOn") > 0.5f);
}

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
    for (auto* button : { loopButton.get(), oneShotButton.get() })
        button->onClick = [this, button]
        {
            writeParameter (processor.apvts, "noiseOneShot", button->oneShot ? 1.0f : 0.0f);
            loopButton->repaint();
            oneShotButton->repaint();
        };

    startField = std::make_unique<ValueField> (processor, "noiseStart", "START", colour, percentText);
    randField = std::make_unique<ValueField> (processor, "noiseRand", "RAND", colour, percentText);
    stereoField = std::make_unique<ValueField> (processor, "noiseStereo", "STEREO", colour, percentText);
    startField->setTooltip ("START: where the sample starts (%)");
    randField->setTooltip ("RAND: a random start, up to this far after START (%)");
    stereoField->setTooltip ("STEREO: 0 = the same noise in both ears, 100 = a different noise in each");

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
            if (geigerAttachment != nullptr && tab->getToggleState())
                geigerAttachment->setValueAsCompleteGesture ((float) tab->index);
        };

    keyButton.setTooltip ("Key track: a loaded sample follows the notes (from C3)");
    keyButton.setClickingTogglesState (true);
    keyButton.setColour (juce::TextButton::buttonOnColourId, colour.withAlpha ((juce::uint8) 0xb2));
    if (processor.apvts.getParameter ("noiseKey") != nullptr)
        keyAttachment = std::make_unique<Attachment::ButtonAttachment> (processor.apvts, "noiseKey", keyButton);
}

void OscPage::buildKnobs()
{
    const auto make = [this] (juce::OwnedArray<Knob>& group, std::initializer_list<KnobSpec> specs, juce::Colour colour, bool visible)
    {
        for (const auto& spec : specs)
        {
            auto* knob = group.add (new Knob (processor, spec.id, spec.label, colour));
            addChildComponent (knob);
            knob->setVisible (visible);
        }
    };

    make (subKnobs, { { "Octave", "subOct" }, { "Coarse", "subCoarse" }, { "Pan", "subPan" }, { "Level", "subLevel" } },
          juce::Colour (subColour), true);
    make (noiseKnobs, { { "Pitch", "noisePitch" }, { "Fine", "noiseFine" }, { "Color", "noiseColor" }, { "Level", "noiseLevel" },
                        { "Pan", "noisePan" }, { "Low Pass", "noiseCutoff" } },
          juce::Colour (noiseColour), true);
    make (filterKnobs, { { "Cutoff", "fltCutoff" }, { "Reso", "fltReso" }, { "Drive", "fltDrive" }, { "Env Amt", "fltEnvAmt" },
                         { "Key Trk", "fltKeyTrack" } },
          juce::Colour (globalFilterColour), true);
    make (filterEnvKnobs, { { "Attack", "fltA" }, { "Decay", "fltD" }, { "Sustain", "fltS" }, { "Release", "fltR" } },
          juce::Colour (envColour), true);
    make (geigerKnobs, { { "Count", "geigerCount" }, { "Level", "geigerLevel" }, { "Pan", "geigerPan" }, { "Stereo", "geigerStereo" } },
          juce::Colour (noiseColour), false);
}

void OscPage::rebuildAmpEnvKnobs (bool beats)
{
    ampEnvBeats = beats;
    ampEnvKnobs.clear();

    static constexpr std::array<std::array<const char*, 3>, 5> rows { { { "Attack", "A", "AB" }, { "Hold", "H", "HB" },
                                                                         { "Decay", "D", "DB" }, { "Sustain", "S", "S" },
                                                                         { "Release", "R", "RB" } } };
    for (const auto& row : rows)
    {
        auto* knob = ampEnvKnobs.add (new Knob (processor, juce::String ("env1") + row[beats ? 2 : 1], row[0], juce::Colour (envColour)));
        knob->makeCompact();
        addAndMakeVisible (knob);
    }
}

void OscPage::setGeigerMode (bool geiger)
{
    (geiger ? geigerTab : noiseTab)->setToggleState (true, juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> { noiseView.get(), &keyButton, noiseNameBox.get(), &noisePrev, &noiseNext })
        c->setVisible (! geiger);
    for (auto* knob : noiseKnobs)
        knob->setVisible (! geiger);
    if (geiger)
        for (auto* c : std::initializer_list<juce::Component*> { loopButton.get(), oneShotButton.get(), startField.get(),
                                                                 randField.get(), stereoField.get() })
            c->setVisible (false);

    geigerView->setVisible (geiger);
    for (auto* knob : geigerKnobs)
        knob->setVisible (geiger);

    relayout();
}

bool OscPage::showsNoiseSample() const
{
    return (int) parameter ("noiseType") == 5 && processor.oscillatorContent().isNoiseSample();
}

float OscPage::parameter (const juce::String& id) const
{
    return getParameterValue (processor.apvts, id);
}

void OscPage::writeParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* p = state.getParameter (id))
        PlainValues::setClamped (*p, value);
}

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

    const auto& amp = sections[ampEnvSection].area;
    g.setColour (juce::Colour (UiColours::whiteAt102));
    g.setFont (juce::FontOptions (10.5f));
    g.drawText ("= ENV 1", juce::Rectangle<int> (amp.getX() + 12, amp.getY() + 34, juce::jmax (amp.getWidth() - 24, 0), 14),
                juce::Justification::centredLeft, true);
}

void OscPage::paintOverChildren (juce::Graphics& g)
{
    const auto noiseArea = sections[noiseSection].area;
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

    const auto veil = currentPalette.background.withAlpha ((juce::uint8) 0x94);
    g.setColour (veil);
    for (const auto& [toggle, section] : { std::pair { &subToggle, subSection }, std::pair { &noiseToggle, noiseSection } })
    {
        if (toggle->getToggleState())
            continue;
        const auto area = sections[(size_t) section].area.reduced (2);
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.withTop (toggle->getBottom() + 2));
        g.fillRoundedRectangle (area.toFloat(), 5.0f);
    }

    if (! filterToggle.getToggleState())
    {
        juce::Path shape;
        shape.addRoundedRectangle (sections[filterSection].area.reduced (2).toFloat(), 5.0f);
        shape.addRoundedRectangle (filterToggle.getBounds().expanded (2).toFloat(), 4.0f);
        shape.setUsingNonZeroWinding (false);
        g.fillPath (shape);
    }
}
