/*
 * Builds and runs one oscillator's panel: it binds the widgets to that oscillator's parameters,
 * shows the set that fits the source type, and opens its menus and editor windows. The constructor
 * makes the widgets once; afterwards updateVisibility() reads the type, the advanced flag and the
 * view tabs and decides what is shown, followed by the name, the layout and a repaint. It is
 * reached from widget callbacks, from setAdvanced() and from timerCallback(), which watches the
 * patch's change version for edits made elsewhere. Parameter ids are built from oscIndex and a
 * suffix, so the same code serves oscillators A, B and C.
 */
#include "ui/pages/osc/OscPanel.h"

#include "engine/tables/FactoryWavetables.h"
#include "engine/tables/WarpModeNames.h"
#include "engine/tables/WavetableNames.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/params/PlainValues.h"
#include "plugin/params/ParamChoices.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/ComboTextFit.h"
#include "ui/pages/osc/WaveImportOverlay.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/ModMenu.h"
#include "ui/look/PanelOcclusion.h"

namespace
{
// The position is the stored value: 0 one-shot, 1 forward, 2 forward/reverse, 3 reverse, 4 tailed.
// buildLoopMenu() lists the same values in another order, so a change here must be carried over
// there.
const juce::StringArray loopModeItems { "ONE-SHOT", "FWD LOOP", "FWD/REV LOOP", "REV LOOP", "TAILED" };

/** The id of the "Imported / Edited" item of the table menu; the table value is id - 1. */
constexpr int importedTableId = numFactoryWavetables + 1;

std::function<juce::String (double)> percentText()
{
    return [] (double v) { return juce::String (juce::roundToInt (v * 100.0)); };
}
} // namespace

//==============================================================================
void OscPanel::ClickListener::mouseDown (const juce::MouseEvent&)
{
    armed = true;
}

void OscPanel::ClickListener::mouseUp (const juce::MouseEvent& e)
{
    // A click counts when the press also landed here, the pointer was not dragged and it is not
    // the popup-menu button. armed is cleared before onClick runs, so a release without a new
    // press does nothing.
    const auto wasArmed = armed;
    armed = false;
    if (wasArmed && ! e.mods.isPopupMenu() && ! e.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

OscPanel::LoopModeBox::LoopModeBox()
{
    ComboTextFit::hideStockText (*this);
}

void OscPanel::LoopModeBox::paintOverChildren (juce::Graphics& g)
{
    // A mode reads as one word ("FWD") rather than its two broken over two lines.
    ComboTextFit::paint (g, *this, ComboTextFit::loopForms (getText()), false);
}

void OscPanel::LoopModeBox::showPopup()
{
    // A set onPopup replaces the box's own list; the items stay in the box for its attachment.
    if (onPopup)
        onPopup();
    else
        DragComboBox::showPopup();
}

//==============================================================================
juce::Colour OscPanel::colourFor (int index) noexcept
{
    static constexpr juce::uint32 colours[] = { UiColours::accent, UiColours::violet, UiColours::pink };
    return juce::Colour (colours[juce::jlimit (0, 2, index)]);
}

juce::String OscPanel::letterFor (int index)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, index)));
}

juce::String OscPanel::positionText (double value, int frameCount)
{
    // Frames are counted from 1: with 5 frames, 0.5 gives round (4 * 0.5) + 1 = 3. A count of 0 is
    // treated as one frame, which shows 1.
    const auto frames = juce::jmax (1, frameCount);
    return juce::String (juce::roundToInt ((frames - 1) * juce::jlimit (0.0, 1.0, value)) + 1);
}

double OscPanel::positionFromText (const juce::String& text, int frameCount)
{
    // The inverse of positionText(): 3 of 5 frames gives 2 / 4 = 0.5. A single frame would divide
    // by zero, so it returns 0. Text without a number counts as 0 and clamps to the first frame.
    if (frameCount <= 1)
        return 0.0;
    return juce::jlimit (0.0, 1.0, (text.trim().getDoubleValue() - 1.0) / (frameCount - 1));
}

//==============================================================================
OscPanel::OscPanel (TavrinAudioProcessor& p, int index) : OscPanel (p, index, colourFor (index)) {}

// The order matters. typeBox.onChange is set after its attachment exists, so the attachment's
// first update cannot start updateVisibility() before the knobs are built; setVisibilities()
// indexes the knob groups directly. Frames start last, when timerCallback() can find what it uses.
OscPanel::OscPanel (TavrinAudioProcessor& p, int index, juce::Colour c)
    : processor (p),
      oscIndex (index),
      colour (c),
      warpBox1 (p, index, 1),
      warpBox2 (p, index, 2),
      warpPrev1 ("prev1", 0.5f, c),
      warpPrev2 ("prev2", 0.5f, c),
      warpNext1 ("next1", 0.0f, c),
      warpNext2 ("next2", 0.0f, c),
      routeButton (p, index == 2 ? 5 : index, c),
      soundPrev ("srcPrev", 0.5f, c),
      soundNext ("srcNext", 0.0f, c),
      display (p, index, c),
      unisonControl (p, index, c),
      phaseField (p, oscId (index, ParamSuffix::Osc::phase), juce::String (juce::CharPointer_UTF8 ("\xcf\x86")), c,
                  [] (double v) { return juce::String (juce::roundToInt (v * 360.0)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")); }),
      randField (p, oscId (index, ParamSuffix::Osc::rand), "RAND", c, percentText()),
      grainWindowView (p, index, c),
      zoneEnvView (p, index, c),
      specFilterMini (p, index, c),
      viewTab0 (0, c),
      viewTab1 (1, c),
      viewTab2 (2, c),
      loopStartField (p, oscId (index, ParamSuffix::Osc::smpLoopStart), "LS", c, percentText()),
      loopEndField (p, oscId (index, ParamSuffix::Osc::smpLoopEnd), "LE", c, percentText()),
      loopXFadeField (p, oscId (index, ParamSuffix::Osc::smpXFade), "XF", c, percentText())
{
    PanelOcclusion::markSectionPanel (*this);
    // 1. Hidden views, tabs and loop fields.
    addChildComponent (grainWindowView);
    addChildComponent (zoneEnvView);
    for (auto* tab : viewTabs())
        addChildComponent (tab);
    for (auto* field : { &loopStartField, &loopEndField, &loopXFadeField })
        addChildComponent (field);
    loopStartField.setTooltip ("Loop start (where the loop jumps back to)");
    loopEndField.setTooltip ("Loop end");
    loopXFadeField.setTooltip ("Loop X-Fade: smooths the jump at the loop point by fading into the audio before the loop start");

    // 2. The stored view tab; read only here.
    const juce::Identifier grainViewKey ("osc" + juce::String (oscIndex + 1) + "GrainView");
    // Oscillator A uses the key osc1GrainView. A stored number other than 1 or 2 falls back to tab
    // 0, which keeps the index inside the three tabs.
    const auto storedView = (int) processor.patchState().getProperty (grainViewKey, 0);
    viewTabs()[(size_t) (storedView == 1 || storedView == 2 ? storedView : 0)]->setToggleState (true, juce::dontSendNotification);
    for (auto* tab : viewTabs())
        tab->onClick = [this, grainViewKey]
        {
            // Runs on a click, so the patch keeps the user's choice; the fallback in
            // updateVisibility() sends no notification and leaves the stored view alone.
            const auto view = viewTab1.getToggleState() ? 1 : viewTab2.getToggleState() ? 2 : 0;
            processor.patchState().setProperty (grainViewKey, view);
            updateVisibility();
        };

    // 3. Unison strip and the two wavetable fields.
    addAndMakeVisible (unisonControl);
    addAndMakeVisible (phaseField);
    addAndMakeVisible (randField);
    phaseField.setTooltip ("Phase: where the wave starts at every note (drag up / down)");
    randField.setTooltip ("Random phase: how much each note's start point is randomised");
    display.unisonFocus = [this] { return unisonControl.hovered || unisonControl.optionsBox != nullptr; };

    // 4. Power.
    powerToggle.setColour (juce::ToggleButton::tickColourId, colour);
    addAndMakeVisible (powerToggle);
    if (processor.apvts.getParameter (oscId (oscIndex, ParamSuffix::Osc::on)) != nullptr)
        powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::on), powerToggle);

    // 5. Type.
    attachComboBox (typeBox, oscTypeChoices(), ParamSuffix::Osc::type, typeSlot);

    // 6, 7. The wavetable menu and its binding.
    buildTableMenu();
    addAndMakeVisible (tableBox);
    if (auto* tableParameter = processor.apvts.getParameter (oscId (oscIndex, ParamSuffix::Osc::table)))
    {
        // Maps value n to id n + 1. A ComboBoxAttachment goes by an item's place in the menu, and
        // here the tables are grouped by category, so place and table number can differ. No
        // notification is sent, so a change from the host is not written back.
        tableAttachment = std::make_unique<juce::ParameterAttachment> (
            *tableParameter, [this] (float value) { tableBox.setSelectedId (juce::roundToInt (value) + 1, juce::dontSendNotification); });
        tableBox.onChange = [this]
        {
            // Id 0 means nothing is selected and must not become table -1. The complete gesture
            // reaches the host as one edit.
            const auto id = tableBox.getSelectedId();
            if (id >= 1 && tableAttachment != nullptr)
                tableAttachment->setValueAsCompleteGesture ((float) (id - 1));
        };
        // The attachment does not call back on its own when made, so without this the box would
        // stay empty until the value next changed.
        tableAttachment->sendInitialUpdate();
    }

    // 8. Pencil, loop box, warp boxes.
    pencilButton.colour = colour;
    pencilButton.setTooltip ("Edit this wavetable (harmonics, drawing, formula, morph)");
    pencilButton.onClick = [this] { openWavetableEditor(); };
    addAndMakeVisible (pencilButton);
    attachComboBox (loopModeBox, loopModeItems, ParamSuffix::Osc::smpLoopMode, loopSlot);
    loopModeBox.setTooltip ("Loop: One-shot, Fwd Loop, Rev Loop, Fwd/Rev Loop, Tailed; Manual (Granular / Spectral); "
                            "Relative Loop, Link Loop Length, Exit Loop on Release, Loop Grains (Granular). "
                            "Drag up / down to step the mode");
    loopModeBox.onPopup = [this] { showLoopMenu(); };
    const auto warpNames = warpModeNames (oscIndex);
    attachComboBox (warpBox1, warpNames, ParamSuffix::Osc::warp1Mode, warp1Slot);
    attachComboBox (warpBox2, warpNames, ParamSuffix::Osc::warp2Mode, warp2Slot);
    warpBox1.setTooltip ("Warp 1: click for the list (FM / PD / AM / RM say which signal they use), drag up / down to step");
    warpBox2.setTooltip ("Warp 2: click for the list (FM / PD / AM / RM say which signal they use), drag up / down to step");

    // 9. GRAPH and the warp arrows.
    graphButton.setTooltip ("Open the Remap graph: draw how the cycle is read (the warp knob blends it in)");
    graphButton.onClick = [this] { openRemapWindow(); };
    addChildComponent (graphButton);
    const std::array<std::pair<StepArrow*, StepArrow*>, 2> arrows { { { &warpPrev1, &warpNext1 }, { &warpPrev2, &warpNext2 } } };
    const std::array<WarpBox*, 2> boxes { &warpBox1, &warpBox2 };
    for (size_t k = 0; k < 2; ++k)
    {
        auto* box = boxes[k];
        arrows[k].first->setTooltip ("Previous warp");
        arrows[k].second->setTooltip ("Next warp");
        arrows[k].first->onClick = [box] { WarpBox::step (*box, -1); };
        arrows[k].second->onClick = [box] { WarpBox::step (*box, 1); };
        addAndMakeVisible (arrows[k].first);
        addAndMakeVisible (arrows[k].second);
        // The graph button follows the warp modes, so a new mode must place or hide it at once.
        box->onChange = [this] { updateGraphButton(); };
    }

    // 10. Spectral filter view, route, power veil, type, load.
    specFilterMini.setTooltip ("Spectral filter: double-click to draw it. CUT moves it, MIX blends it in.");
    specFilterMini.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    specFilterMini.onOpenEditor = [this] { openSpecFilterWindow(); };
    // Keeps an open editor window in step with curve changes made in the small view; the window or
    // its editor may not exist.
    specFilterMini.onCurveChanged = [this]
    {
        if (specFilterWindow != nullptr && specFilterWindow->editor != nullptr)
            specFilterWindow->editor->reload();
    };
    addChildComponent (specFilterMini);
    addAndMakeVisible (routeButton);
    powerToggle.onStateChange = [this] { repaint(); };
    typeBox.onChange = [this] { updateVisibility(); };
    loadButton.onClick = [this] { loadClicked(); };
    addAndMakeVisible (loadButton);

    // 11. Name label and sound arrows.
    sourceLabel.setFont (juce::Font (12.0f));
    sourceLabel.setJustificationType (juce::Justification::centred);
    sourceLabel.setColour (juce::Label::outlineColourId, juce::Colour (UiColours::whiteAt31));
    sourceLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    sourceLabel.setTooltip ("Click: the sounds of this engine and more (Spectral: wavetables, pictures, Switch to Wavetable)");
    sourceLabel.addMouseListener (&clickListener, false);
    clickListener.onClick = [this] { showSourceMenu(); };
    soundPrev.setTooltip ("Previous sound / table of this engine");
    soundNext.setTooltip ("Next sound / table of this engine");
    soundPrev.onClick = [this] { stepContent (-1); };
    soundNext.onClick = [this] { stepContent (1); };
    addAndMakeVisible (soundPrev);
    addAndMakeVisible (soundNext);
    addAndMakeVisible (sourceLabel);
    addAndMakeVisible (display);

    // 12. Knobs, then the first visibility pass.
    buildKnobs();
    applyThemeColours();
    // Recorded before the first pass, so timerCallback() repeats that pass only after a later
    // change.
    seenPatchVersion = processor.patchState().changeVersion();
    updateVisibility();
    startFrames();
}

OscPanel::~OscPanel()
{
    // Stops the frame callbacks first, so timerCallback() cannot run on a panel that is being
    // taken apart.
    stopFrames();
    sourceLabel.removeMouseListener (&clickListener);
}

void OscPanel::timerCallback()
{
    // WT Pos reads as a frame of the table the oscillator plays. A table of another length
    // (a WAV imported, frames added in the editor, an undo) moves that frame under an
    // unchanged knob, and the slider makes its text only when its value changes.
    if (slowTurnDue (0.25))
        if (const auto frames = processor.oscillatorContent().getTableFrameCount (oscIndex); frames != positionTextFrames)
        {
            // With the knob at 0.5, going from 5 to 9 frames changes the text from 3 to 5. The new
            // count is stored, so the text is rebuilt once per change.
            positionTextFrames = frames;
            positionKnobs[0]->slider.updateText();
        }

    // One number stands for the whole patch state: however many edits came since the last look, a
    // single refresh follows. The comparison is for difference, not growth.
    const auto version = processor.patchState().changeVersion();
    if (version == seenPatchVersion)
        return;
    seenPatchVersion = version;
    updateVisibility();
}

void OscPanel::visibilityChanged()
{
    // Catches up with changes right away instead of waiting for the next frame.
    if (isVisible())
        timerCallback();
}

void OscPanel::applyThemeColours()
{
    // These colours are copied into the widgets, so a palette change does not reach them until
    // lookAndFeelChanged() runs this again.
    graphButton.setColour (juce::TextButton::buttonColourId, currentPalette.screen);
    sourceLabel.setColour (juce::Label::backgroundColourId, currentPalette.screen);
}

void OscPanel::lookAndFeelChanged()
{
    applyThemeColours();
    resized();
    repaint();
}

//==============================================================================
void OscPanel::attachComboBox (juce::ComboBox& box, const juce::StringArray& items, const juce::String& suffix, ComboSlot slot)
{
    // Items go in before the attachment, which selects one of them from the parameter's value as
    // soon as it is made. An old attachment is dropped before the new one connects. Without such a
    // parameter the box is shown but stays unbound.
    box.addItemList (items, 1);
    addAndMakeVisible (box);
    auto& attachment = comboAttachments[(size_t) slot];
    attachment.reset();
    if (processor.apvts.getParameter (oscId (oscIndex, suffix)) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, oscId (oscIndex, suffix), box);
}

Knob& OscPanel::addKnob (std::vector<std::unique_ptr<Knob>>& group, const juce::String& suffix, const juce::String& label)
{
    // The groups hold pointers, so the returned reference stays good when the vector grows.
    group.push_back (std::make_unique<Knob> (processor, oscId (oscIndex, suffix), label, colour));
    addAndMakeVisible (*group.back());
    return *group.back();
}

void OscPanel::buildTableMenu()
{
    auto* root = tableBox.getRootMenu();
    const auto& catalogue = factoryWavetableCatalogue();
    const auto choices = wavetableChoiceNames();

    for (const auto& category : wavetableCategoryNames())
    {
        juce::PopupMenu sub;
        // An item's id is its catalogue position + 1, whatever category it lands in: entry 7 gets
        // id 8, which tableBox.onChange writes as 7. The size test leaves a missing name blank.
        for (int i = 0; i < (int) catalogue.size(); ++i)
            if (category == catalogue[(size_t) i].category)
                sub.addItem (i + 1, i < choices.size() ? choices[i] : juce::String(), true, false);
        root->addSubMenu (category, sub, true);
    }

    root->addSeparator();
    // Its id follows the last factory id, so choosing it writes the value numFactoryWavetables.
    root->addItem (importedTableId, "Imported / Edited");
}

void OscPanel::buildKnobs()
{
    auto& position = addKnob (positionKnobs, ParamSuffix::Osc::pos, "WT Pos");
    // The frame count is asked for at each conversion, because the oscillator's table can change
    // while the knob exists.
    position.slider.textFromValueFunction = [this] (double v) { return positionText (v, processor.oscillatorContent().getTableFrameCount (oscIndex)); };
    position.slider.valueFromTextFunction = [this] (const juce::String& text)
    { return positionFromText (text, processor.oscillatorContent().getTableFrameCount (oscIndex)); };
    // The slider made its text before these functions were set.
    position.slider.updateText();

    addKnob (sampleKnobs, ParamSuffix::Osc::smpScan, "Scan");
    addKnob (sampleKnobs, ParamSuffix::Osc::smpStart, "Start");
    // Shares its parameter with randField: this knob appears for types 1 and 2, the field for type
    // 0.
    addKnob (sampleKnobs, ParamSuffix::Osc::rand, "Start Rnd");

    for (const auto& [suffix, label] : { std::pair { ParamSuffix::Osc::zoneDelay, "Delay" }, { ParamSuffix::Osc::zoneA, "Attack" }, { ParamSuffix::Osc::zoneH, "Hold" },
                                         { ParamSuffix::Osc::zoneD, "Decay" }, { ParamSuffix::Osc::zoneS, "Sustain" }, { ParamSuffix::Osc::zoneR, "Release" } })
        addKnob (zoneKnobs, suffix, label).makeCompact();

    for (const auto& [suffix, label] : { std::pair { ParamSuffix::Osc::grScan, "Scan" }, { ParamSuffix::Osc::grPos, "Position" }, { ParamSuffix::Osc::grSize, "Size" },
                                         { ParamSuffix::Osc::grDensity, "Density" }, { ParamSuffix::Osc::grSpray, "Spray" }, { ParamSuffix::Osc::grPitch, "Pitch Rnd" } })
        addKnob (granularKnobs, suffix, label);

    for (const auto& [suffix, label] : { std::pair { ParamSuffix::Osc::spSpeed, "Scan" }, { ParamSuffix::Osc::spPos, "Start" }, { ParamSuffix::Osc::spCut, "Cut" },
                                         { ParamSuffix::Osc::spMix, "Mix" }, { ParamSuffix::Osc::spTilt, "Tilt" }, { ParamSuffix::Osc::spShift, "Shift" },
                                         { ParamSuffix::Osc::spStretch, "Stretch" } })
        addKnob (spectralKnobs, suffix, label);
    // Positions 2 and 3 are Cut and Mix in the list above; a change of its order must be carried
    // over here.
    spectralKnobs[2]->makeCompact();
    spectralKnobs[3]->makeCompact();

    addKnob (warpAmountKnobs, ParamSuffix::Osc::warp1Amt, "Amount").makeCompact();
    addKnob (warpAmountKnobs, ParamSuffix::Osc::warp2Amt, "Amount").makeCompact();

    for (const auto& [suffix, label] : { std::pair { ParamSuffix::Osc::oct, "Octave" }, { ParamSuffix::Osc::semi, "Semi" }, { ParamSuffix::Osc::fine, "Fine" },
                                         { ParamSuffix::Osc::coarse, "Coarse" }, { ParamSuffix::Osc::level, "Level" }, { ParamSuffix::Osc::pan, "Pan" } })
        addKnob (pitchKnobs, suffix, label);

    addKnob (unisonKnobs, ParamSuffix::Osc::uniDetune, "Detune");
    addKnob (unisonKnobs, ParamSuffix::Osc::uniBlend, "Blend");
}

Knob* OscPanel::knobFor (const juce::String& suffix) const
{
    // Searches the groups by full parameter id and returns nullptr if no knob has it.
    // setVisibilities() uses the result unchecked, so the suffixes it asks for must be built in
    // buildKnobs().
    const auto id = oscId (oscIndex, suffix);
    for (const auto* group : { &positionKnobs, &sampleKnobs, &zoneKnobs, &granularKnobs, &spectralKnobs,
                               &warpAmountKnobs, &pitchKnobs, &unisonKnobs })
        for (const auto& knob : *group)
            if (knob->paramId == id)
                return knob.get();
    return nullptr;
}

//==============================================================================
float OscPanel::parameterValue (const juce::String& suffix) const
{
    return getParameterValue (processor.apvts, oscId (oscIndex, suffix));
}

void OscPanel::setPlainValue (const juce::String& suffix, float value)
{
    PlainValues::set (processor.apvts, oscId (oscIndex, suffix), value);
}

int OscPanel::sourceType() const
{
    // Type 0 brings up the wavetable controls, 1 the sample Scan knob, 2 the zone view, 3 the
    // granular knobs and 4 the spectral ones. Clamping keeps a value outside that range on the
    // nearest type.
    return juce::jlimit (0, 4, (int) parameterValue (ParamSuffix::Osc::type));
}

void OscPanel::setAdvanced (bool shouldBeAdvanced)
{
    advanced = shouldBeAdvanced;
    updateVisibility();
}

bool OscPanel::isGrainViewShown() const
{
    // The same condition as grainView in setVisibilities(), as isZoneViewShown() is for zoneView;
    // each pair must agree.
    return advanced && sourceType() == 3 && viewTab1.getToggleState();
}

bool OscPanel::isZoneViewShown() const
{
    return advanced && sourceType() == 2 && viewTab2.getToggleState();
}

void OscPanel::setVisibilities (int t)
{
    const auto adv = advanced;
    const auto sampleBased = t >= 1 && t <= 4;
    const auto grainView = adv && t == 3 && viewTab1.getToggleState();
    const auto zoneView = adv && t == 2 && viewTab2.getToggleState();

    typeBox.setVisible (adv);
    for (juce::Component* c : { (juce::Component*) &tableBox, (juce::Component*) &pencilButton, (juce::Component*) positionKnobs[0].get() })
        c->setVisible (t == 0);
    loadButton.setVisible (adv || t != 0);
    sourceLabel.setVisible (t != 0);

    for (juce::Component* c : { (juce::Component*) &soundPrev, (juce::Component*) &soundNext, (juce::Component*) &unisonControl,
                                (juce::Component*) knobFor (ParamSuffix::Osc::oct), (juce::Component*) knobFor (ParamSuffix::Osc::semi),
                                (juce::Component*) knobFor (ParamSuffix::Osc::fine), (juce::Component*) knobFor (ParamSuffix::Osc::level) })
        c->setVisible (true);

    for (juce::Component* c : { (juce::Component*) &loopModeBox, (juce::Component*) &loopStartField,
                                (juce::Component*) &loopEndField, (juce::Component*) &loopXFadeField })
        c->setVisible (adv && sampleBased);

    // Types 2 and 3 share the first tab and add one of their own: tab 1 for grains, tab 2 for
    // zones. Other types show no tabs.
    viewTab0.setVisible (adv && (t == 2 || t == 3));
    viewTab1.setVisible (adv && t == 3);
    viewTab2.setVisible (adv && t == 2);
    grainWindowView.setVisible (grainView);
    zoneEnvView.setVisible (zoneView);
    for (auto& knob : zoneKnobs)
        knob->setVisible (zoneView);
    // The display gives up its place to the grain or zone view, so one of the three is shown.
    display.setVisible (! grainView && ! zoneView);

    for (juce::Component* c : { (juce::Component*) &warpBox1, (juce::Component*) &warpBox2, (juce::Component*) &warpPrev1,
                                (juce::Component*) &warpPrev2, (juce::Component*) &warpNext1, (juce::Component*) &warpNext2,
                                (juce::Component*) warpAmountKnobs[0].get(), (juce::Component*) warpAmountKnobs[1].get(),
                                (juce::Component*) knobFor (ParamSuffix::Osc::coarse), (juce::Component*) knobFor (ParamSuffix::Osc::pan) })
        c->setVisible (adv);

    knobFor (ParamSuffix::Osc::smpStart)->setVisible (adv && (t == 1 || t == 2));
    knobFor (ParamSuffix::Osc::rand)->setVisible (adv && (t == 1 || t == 2));
    knobFor (ParamSuffix::Osc::smpScan)->setVisible (adv && t == 1);
    for (auto& knob : granularKnobs)
        knob->setVisible (adv && t == 3);
    for (auto& knob : spectralKnobs)
        knob->setVisible (adv && t == 4);
    specFilterMini.setVisible (adv && t == 4);
    phaseField.setVisible (adv && t == 0);
    randField.setVisible (adv && t == 0);
    // Detune stays in the simple view for every type, but in the advanced view it belongs to type
    // 0 alone, as Blend does.
    unisonKnobs[0]->setVisible (t == 0 || ! adv);
    unisonKnobs[1]->setVisible (adv && t == 0);
    powerToggle.setVisible (true);
    routeButton.setVisible (true);
}

void OscPanel::updateVisibility()
{
    // Tab 2 is dropped for any type but 2, tab 1 for types 1 and 2. Tab 1 stays chosen through
    // types 0 and 4, so a return to type 3 brings the grain view back.
    const auto t = sourceType();

    // The tabs come first: the views they choose follow them.
    if ((viewTab2.getToggleState() && t != 2) || (viewTab1.getToggleState() && (t == 1 || t == 2)))
        viewTab0.setToggleState (true, juce::dontSendNotification);

    setVisibilities (t);
    updateGraphButton();

    juce::String name;
    {
        // Type 2 is named after its multi source, the others after their sample; if the wanted one
        // is missing the label is empty. The braces end the life of the local sources before the
        // layout.
        const auto sources = processor.oscillatorContent().getPendingSources (oscIndex);
        if (t == 2 && sources.multi != nullptr)
            name = sources.multi->name;
        else if (t != 2 && sources.sample != nullptr)
            name = sources.sample->name;
    }
    sourceLabel.setText (name, juce::dontSendNotification);

    resized();
    repaint();
}

void OscPanel::updateGraphButton()
{
    // Modes 23 to 26 are the ones that bring up the graph button, both ends included.
    const auto inRemap = [] (int mode) { return mode >= 23 && mode <= 26; };
    const auto mode1 = juce::roundToInt (parameterValue (ParamSuffix::Osc::warp1Mode));
    const auto mode2 = juce::roundToInt (parameterValue (ParamSuffix::Osc::warp2Mode));
    // Warp 1 wins when both boxes are in such a mode.
    const WarpBox* box = inRemap (mode1) ? &warpBox1 : inRemap (mode2) ? &warpBox2 : nullptr;

    graphButton.setVisible (advanced && box != nullptr && sourceType() == 0);
    if (box != nullptr)
    {
        // The button is 46 wide with a 2 pixel gap before the box: a box at x 100 puts it from 52
        // to 98, centred on the box's height.
        const auto b = box->getBounds();
        graphButton.setBounds (b.getX() - 48, b.getY() + (b.getHeight() - 20) / 2, 46, 20);
    }
    repaint();
}

//==============================================================================
void OscPanel::openWavetableEditor()
{
    WavetableEditorWindow::open (wavetableEditor, processor, oscIndex, colour, *this);
}

void OscPanel::openRemapWindow()
{
    RemapWindow::open (remapWindow, *this, processor, oscIndex, colour);
}

void OscPanel::openSpecFilterWindow()
{
    SpecFilterWindow::open (specFilterWindow, *this, processor, oscIndex, colour);
}

//==============================================================================
juce::PopupMenu OscPanel::buildLoopMenu() const
{
    const auto t = sourceType();
    const auto mode = (int) parameterValue (ParamSuffix::Osc::smpLoopMode);
    // Switches are stored as numbers, on above 0.5; handleLoopMenuResult() flips them by the same
    // test.
    const auto on = [this] (const char* suffix) { return parameterValue (suffix) > 0.5f; };

    juce::PopupMenu menu;
    // The id is value + 1 because a result of 0 means the menu was dismissed. Reverse comes third
    // in the list but keeps value 3, so its id is 4.
    for (const auto& [text, value] : { std::pair { "One-shot", 0 }, { "Fwd Loop", 1 }, { "Rev Loop", 3 },
                                       { "Fwd/Rev Loop", 2 }, { "Tailed", 4 } })
        menu.addItem (value + 1, text, true, mode == value);
    menu.addSeparator();
    if (t == 3 || t == 4)
    {
        // Ids 20 to 24 are positions in the switches table of handleLoopMenuResult(), offset by
        // 20.
        menu.addItem (20, "Manual", true, on (ParamSuffix::Osc::smpManual));
        menu.addSeparator();
    }
    menu.addItem (21, "Relative Loop", true, on (ParamSuffix::Osc::smpRelLoop));
    menu.addItem (22, "Link Loop Length", true, on (ParamSuffix::Osc::smpLinkLoop));
    menu.addItem (23, "Exit Loop on Release", true, on (ParamSuffix::Osc::smpExitLoop));
    if (t == 3)
        menu.addItem (24, "Loop Grains", true, on (ParamSuffix::Osc::grLoopGrains));
    return menu;
}

void OscPanel::handleLoopMenuResult (int result)
{
    if (result <= 0)
        return;

    // The order is fixed by the menu ids: 22 picks entry 2, the link switch.
    static const char* const switches[] = { ParamSuffix::Osc::smpManual, ParamSuffix::Osc::smpRelLoop, ParamSuffix::Osc::smpLinkLoop, ParamSuffix::Osc::smpExitLoop, ParamSuffix::Osc::grLoopGrains };

    // Ids 1 to 5 store modes 0 to 4, so Tailed, id 5, stores 4. Ids 20 to 24 flip a switch; other
    // ids change no parameter.
    if (result >= 1 && result <= 5)
        setPlainValue (ParamSuffix::Osc::smpLoopMode, (float) (result - 1));
    else if (result >= 20 && result <= 24)
        setPlainValue (switches[result - 20], parameterValue (switches[result - 20]) > 0.5f ? 0.0f : 1.0f);

    updateVisibility();
    repaint();
}

void OscPanel::showLoopMenu()
{
    // The menu answers after this returns; self turns null if the panel is deleted meanwhile.
    juce::Component::SafePointer<OscPanel> self (this);
    ModMenu::showAsync ({ buildLoopMenu(), [self] (int result)
                          {
                              if (self != nullptr && result > 0)
                                  self->handleLoopMenuResult (result);
                          } },
                        &loopModeBox);
}
