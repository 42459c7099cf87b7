/*
 * Builds and lays out one channel of the mixer, which may be a source, a bus, the main output, the
 * direct path or a filter, with the kind deciding which controls exist. The constructor calls the
 * build methods for its kind; these ask paramFor for a parameter ID and tie the widget to it with
 * an attachment, which carries changes both ways. The layout relies on that choice, as it uses the
 * knobs, pad and meter of a kind without creating them. A slow timer follows the power switch, and
 * a guard keeps the two buses from feeding each other. The static helpers turn decibels into fader
 * positions and send amounts into text.
 */
#include "ui/pages/mixer/ChannelStrip.h"

#include "engine/EngineMonitor.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelOcclusion.h"
#include "ui/look/UiColours.h"
#include "ui/pages/mixer/MixerMeters.h"
#include "ui/widgets/SliderPrefs.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 muteOnColour = UiColours::muteRed;
    constexpr juce::uint32 soloOnColour = UiColours::gold;
    // Also converted to seconds for the frame timer in the constructor, so this is the one place
    // to change the polling rate.
    constexpr int timerMs = 100;

    const char* const sourceRouteTip =
        "GLOBAL FLT: global filter, then MAIN.  MAIN: no filter.  BUS 1 / 2: to a bus.  DIRECT: no effects at all.\n"
        "If the channel is an input of FILTER 1 / 2 (S A B N buttons) it goes through that filter instead.";
    const char* const busRouteTip = "Where this bus goes. A bus can feed the other one (never both ways).";
    const char* const envTip = "Follow Env 1 (volume envelope). Off: the channel plays at full level while the note is held.";

    /** The output-gain law of "mainVol" is monotonic: bisection finds the value of a gain. */
    double mainVolForGain (double gain)
    {
        // The search needs a gain above the law's lowest value; anything at or below it belongs to
        // the bottom of the fader.
        if (gain <= (double) TavrinAudioProcessor::masterGainFor (0.0f))
            return 0.0;
        if (gain > (double) TavrinAudioProcessor::masterGainFor (1.0f))
            return 2.0; // above the range: the mark is left out
        // The invariant is that the gain at low is below the target and the gain at high is not.
        // The two early returns establish it for 0 and 1, and each step keeps it.
        double low = 0.0, high = 1.0;
        // Forty halvings narrow the range to about 1e-12, finer than the float handed to the law.
        // If the gain at 0.5 is too small, low becomes 0.5 and 0.75 is tried next.
        for (int i = 0; i < 40; ++i)
        {
            const auto mid = 0.5 * (low + high);
            ((double) TavrinAudioProcessor::masterGainFor ((float) mid) < gain ? low : high) = mid;
        }
        return 0.5 * (low + high);
    }
}

//==============================================================================
void ChannelStrip::LevelFader::lookAndFeelChanged()
{
    // The base class goes first because the slider makes its text box anew here; styling done
    // before this call would be lost with the old label.
    ModDropSlider::lookAndFeelChanged();
    for (auto* child : getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child))
        {
            // The slider gives no direct access to its text box, so it is found as a Label among
            // the children. Without side borders and with letters squeezed to 80 % at most, longer
            // values fit before they are cut short.
            text->setFont (juce::Font (11.0f));
            text->setBorderSize ({ 1, 0, 1, 0 });
            text->setMinimumHorizontalScale (0.8f);
        }
}

//==============================================================================
ChannelStrip::ChannelStrip (TavrinAudioProcessor& p, Kind k, int i, const juce::String& n, juce::Colour c)
    : processor (p), kind (k), index (i), name (n), colour (c), sendKnob1 (p), sendKnob2 (p), levelFader (p), envButton (c)
{
    PanelOcclusion::markSectionPanel (*this);
    // A strip is mostly still: a full repaint of the page blits it, and a meter frame or a
    // turned knob renders only its own area again.
    setBufferedToImage (true);
    // Set for every kind, though only a source adds this button to the strip and attaches it to a
    // parameter.
    envButton.setClickingTogglesState (true);

    const auto addPan = [this]
    {
        panKnob = std::make_unique<Knob> (processor, paramFor (Control::pan), "PAN", colour);
        addAndMakeVisible (*panKnob);
    };
    const auto addMeter = [this]
    {
        // Indexed by the number of the kind, so the entries have to stay in the order of the Kind
        // enum.
        static constexpr MixerMeters::Tap taps[] { MixerMeters::Tap::source, MixerMeters::Tap::bus, MixerMeters::Tap::mainOut,
                                                   MixerMeters::Tap::direct, MixerMeters::Tap::filter };
        const auto tap = taps[(int) kind];
        // A meter's index is normally the strip's own. The main output instead has two meters on
        // the same tap, numbered 0 and 1.
        meter = std::make_unique<LevelMeter> (MixerMeters::source (processor.getEngineMonitor(), tap, kind == Kind::Main ? 0 : index), colour);
        addAndMakeVisible (*meter);
        if (kind == Kind::Main)
        {
            meter2 = std::make_unique<LevelMeter> (MixerMeters::source (processor.getEngineMonitor(), tap, 1), colour);
            addAndMakeVisible (*meter2);
        }
    };

    switch (kind)
    {
        case Kind::Source:
            buildPower();
            buildRoute();
            buildSends();
            for (auto* b : { &muteButton, &soloButton })
            {
                b->setClickingTogglesState (true);
                addAndMakeVisible (*b);
            }
            muteButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (muteOnColour));
            soloButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (soloOnColour));
            // Toggling is enabled before the attachment is made, so a click flips the button's
            // state and the attachment has a new value to pass on.
            muteAttachment = std::make_unique<ButtonAttachment> (processor.apvts, paramFor (Control::mute), muteButton);
            soloAttachment = std::make_unique<ButtonAttachment> (processor.apvts, paramFor (Control::solo), soloButton);
            addPan();
            buildLevel (true);
            envButton.setTooltip (envTip);
            addAndMakeVisible (envButton);
            envAttachment = std::make_unique<ButtonAttachment> (processor.apvts, paramFor (Control::env), envButton);
            addMeter();
            break;

        case Kind::Bus:
            buildPower();
            buildRoute();
            addPan();
            buildLevel (true);
            buildFxButtonAndList();
            addMeter();
            break;

        case Kind::Main:
            // Main passes false here, so its fader is not registered as a modulation destination,
            // unlike those of the other kinds.
            buildLevel (false);
            limitButton.setClickingTogglesState (true);
            limitButton.setColour (juce::TextButton::buttonOnColourId, colour);
            limitButton.setTooltip ("Soft limiter on the output");
            addAndMakeVisible (limitButton);
            // The limiter's ID is taken directly, as paramFor knows only the level for the main
            // strip.
            limitAttachment = std::make_unique<ButtonAttachment> (processor.apvts, ParamIds::limiter.getParamID(), limitButton);
            buildFxButtonAndList();
            addMeter();
            break;

        case Kind::Direct:
            buildLevel (true);
            addMeter();
            break;

        case Kind::Filter:
            buildPower();
            buildRoute();
            buildSends();
            addPan();
            mixKnob = std::make_unique<Knob> (processor, paramFor (Control::mix), "MIX", colour);
            addAndMakeVisible (*mixKnob);
            filterPad = std::make_unique<FilterResponse> (processor);
            // The pad has to know its filter before use; the index counts from 0, while the
            // tooltip shows it from 1.
            filterPad->setFilterIndex (index);
            filterPad->setTooltip ("Filter " + juce::String (index + 1)
                                   + ": drag = cutoff (left / right) and resonance (up / down); double-click = reset");
            addAndMakeVisible (*filterPad);
            buildLevel (true);
            addMeter();
            break;
    }

    // Read after the build methods, when the attachment has already given the switch its
    // parameter's value. The first timer call then sees no false change.
    wasOn = isOn();
    // The period is set before the frames start, so that the first ones already run at this rate.
    periodSeconds = timerMs / 1000.0;
    startFrames();
}

ChannelStrip::~ChannelStrip()
{
    // Stopped before the members are destroyed, since the callback reads the power switch.
    stopFrames();
}

//==============================================================================
juce::String ChannelStrip::paramFor (Control control) const
{
    // An empty string means that this kind lacks the control. Callers ask only for controls their
    // kind has, so a new build step needs an entry here first.
    switch (kind)
    {
        case Kind::Source:
        {
            // A source's level, pan and switch carry its oscillator's suffixes ("osc1Level", "subLevel").
            namespace S = ParamSuffix::Source;
            namespace O = ParamSuffix::Osc;
            // The position in this table is the number of the control, so the order must match the
            // Control enum: pan is entry 5, and entry 7, the mix, is null because a source has
            // none.
            const char* const suffixes[] { O::on, S::route, S::mute, S::solo, S::env, O::pan, O::level, nullptr, S::send1, S::send2 };
            const auto* suffix = suffixes[(int) control];
            return suffix != nullptr ? sourceId (index, suffix) : juce::String();
        }
        case Kind::Bus:
        {
            using namespace ParamIds;
            // Pointers are stored so that null can mark a control the buses lack. Rows are buses,
            // and columns follow the Control enum as in the other tables.
            const juce::ParameterID* const ids[2][10] {
                { &bus1On, &bus1Out, nullptr, nullptr, nullptr, &bus1Pan, &bus1Level, nullptr, nullptr, nullptr },
                { &bus2On, &bus2Out, nullptr, nullptr, nullptr, &bus2Pan, &bus2Level, nullptr, nullptr, nullptr },
            };
            // The index is limited to the two rows, so an index out of range reads a bus's row
            // instead of memory beyond the table.
            const auto* id = ids[juce::jlimit (0, 1, index)][(int) control];
            return id != nullptr ? id->getParamID() : juce::String();
        }
        case Kind::Filter:
        {
            namespace F = ParamSuffix::Filter;
            const char* const suffixes[] { F::on, F::out, nullptr, nullptr, nullptr, F::pan, F::level, F::mix, F::send1, F::send2 };
            const auto* suffix = suffixes[(int) control];
            return suffix != nullptr ? filterId (index, suffix) : juce::String();
        }
        case Kind::Main: return control == Control::level ? juce::String (ParamIds::mainVol.getParamID()) : juce::String();
        case Kind::Direct: return control == Control::level ? juce::String (ParamIds::directLevel.getParamID()) : juce::String();
    }
    return {};
}

int ChannelStrip::rackIndex() const noexcept
{
    // Rack 0 belongs to the main output, 1 and 2 to the buses; -1 says there is no rack. Only the
    // kinds with a rack create the controls that call openRack.
    return kind == Kind::Main ? 0 : kind == Kind::Bus ? index + 1 : -1;
}

bool ChannelStrip::hasPower() const noexcept
{
    // Has to name the same kinds for which the constructor calls buildPower. A kind listed here
    // without that call would show the state of an unattached switch.
    return kind == Kind::Source || kind == Kind::Bus || kind == Kind::Filter;
}

bool ChannelStrip::isOn() const
{
    // Reads the switch and not the parameter; the attachment keeps the two equal. Kinds without a
    // switch count as on.
    return ! hasPower() || powerToggle.getToggleState();
}

void ChannelStrip::openRack()
{
    // The callback is optional: without one, a click does nothing.
    if (onOpenFxRack)
        onOpenFxRack (rackIndex());
}

//==============================================================================
void ChannelStrip::buildPower()
{
    powerToggle.setColour (juce::ToggleButton::tickColourId, colour);
    // Repaints on the click itself, without waiting up to 100 ms for timerCallback to notice the
    // change.
    powerToggle.onClick = [this] { repaint(); };
    addAndMakeVisible (powerToggle);
    powerAttachment = std::make_unique<ButtonAttachment> (processor.apvts, paramFor (Control::on), powerToggle);
}

void ChannelStrip::buildRoute()
{
    const auto id = paramFor (Control::route);
    // The entries come from the parameter's own choices, so box and parameter cannot drift apart.
    // Item IDs start at 1 because a ComboBox uses 0 for no selection: choice 2 has ID 3.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id)))
        for (int i = 0; i < choice->choices.size(); ++i)
            routeBox.addItem (choice->choices[i].toUpperCase(), i + 1);

    if (kind == Kind::Source)
        routeBox.setTooltip (sourceRouteTip);
    else if (kind == Kind::Bus)
        routeBox.setTooltip (busRouteTip);
    else
        routeBox.setTooltip ("Where Filter " + juce::String (index + 1) + " goes (its inputs are the S A B N buttons on the OSC page)");

    addAndMakeVisible (routeBox);
    // The items must be in the box by now, since the attachment selects the current one at once.
    // onChange is assigned afterwards, so this first selection does not set off the guard.
    routeAttachment = std::make_unique<ComboAttachment> (processor.apvts, id, routeBox);

    // The guard also runs when the box follows its parameter (automation, preset loads).
    if (kind == Kind::Bus)
        routeBox.onChange = [this] { guardBothWays(); };
}

void ChannelStrip::buildSends()
{
    const auto fill = colour.brighter (0.3f), outline = colour.withAlpha (0.35f);
    // Knobs and attachments are held in parallel arrays, so entry 0 of both belongs to bus 1 and
    // entry 1 to bus 2.
    ModDropSlider* sends[] { &sendKnob1, &sendKnob2 };
    std::unique_ptr<SliderAttachment>* attachments[] { &send1Attachment, &send2Attachment };

    for (int bus = 0; bus < 2; ++bus)
    {
        auto& send = *sends[bus];
        const auto id = paramFor (bus == 0 ? Control::send1 : Control::send2);
        send.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        send.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        send.setColour (juce::Slider::rotarySliderFillColourId, fill);
        send.setColour (juce::Slider::rotarySliderOutlineColourId, outline);
        send.setTooltip ("Send to BUS " + juce::String (bus + 1) + " (drag up / down; double-click = 0)");
        send.onValueChange = [this] { repaint(); };
        addAndMakeVisible (send);

        *attachments[bus] = std::make_unique<SliderAttachment> (processor.apvts, id, send);
        // Has to follow the attachment, which sets the double-click value to the parameter's
        // default; here it becomes 0. A click with Alt held resets the knob too.
        send.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        applySliderPrefs (send);
        // The knob's own parameter ID is its modulation destination, so a modulation dropped on it
        // applies to the value it shows.
        send.setDestination (id);
    }
}

void ChannelStrip::buildLevel (bool modulatable)
{
    // The text box is made afresh on every style or colour change: once, after the colours.
    levelFader.setTextBoxStyle (juce::Slider::NoTextBox, true, 64, 15);
    levelFader.setSliderStyle (juce::Slider::LinearVertical);
    levelFader.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white.withAlpha (0.9f));
    levelFader.setColour (juce::Slider::trackColourId, colour);
    levelFader.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    levelFader.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    // Bringing the box back makes a new label with the colours set above and runs
    // LevelFader::lookAndFeelChanged, which gives it its font and borders.
    levelFader.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 64, 15);
    addAndMakeVisible (levelFader);

    const auto id = paramFor (Control::level);
    levelAttachment = std::make_unique<SliderAttachment> (processor.apvts, id, levelFader);
    applySliderPrefs (levelFader);
    // Must be the ID that the attachment uses, so that modulation and fader act on the same
    // parameter.
    if (modulatable)
        levelFader.setDestination (id);
}

void ChannelStrip::buildFxButtonAndList()
{
    fxButton.setColour (juce::TextButton::buttonColourId, colour.withAlpha (0.25f));
    fxButton.setTooltip ("Open this effects rack");
    // The button and the list below share openRack, so both open the rack given by rackIndex.
    fxButton.onClick = [this] { openRack(); };
    addAndMakeVisible (fxButton);

    rackList = std::make_unique<FxRackList> (processor, rackIndex(), colour, [this] { openRack(); });
    addAndMakeVisible (*rackList);
}

//==============================================================================
void ChannelStrip::guardBothWays()
{
    // Item 3 of a bus's box is the other bus.
    if (kind != Kind::Bus || routeBox.getSelectedId() != 3)
        return;

    // Each bus looks at the output of the other one: index 0 checks bus 2, index 1 checks bus 1.
    auto* other = processor.apvts.getParameter (index == 0 ? ParamIds::bus2Out.getParamID() : ParamIds::bus1Out.getParamID());
    if (other == nullptr)
        return;

    // The plain value of a choice is its index from 0, so 2 is the same entry as item ID 3 in the
    // box. Any other value means that there is no loop to break.
    if (juce::roundToInt (other->convertFrom0to1 (other->getValue())) != 2)
        return;

    // The newest choice wins: if bus 2 feeds bus 1 and the user sends bus 1 to bus 2, bus 2 falls
    // back to its first choice. That is no longer item 3, so the guard of the other strip ends at
    // its first test and the two do not call each other in turn. The gesture calls let the host
    // record the change as one edit.
    other->beginChangeGesture();
    other->setValueNotifyingHost (0.0f);
    other->endChangeGesture();
}

void ChannelStrip::timerCallback()
{
    // Compares with the last known state and repaints only on a difference, because every repaint
    // makes the strip's buffered image be drawn again.
    const auto on = isOn();
    if (on != wasOn)
    {
        wasOn = on;
        repaint();
    }
}

//==============================================================================
std::vector<int> ChannelStrip::scaleMarksDb (Kind k)
{
    // Marks run from top to bottom. Those of buses and filters begin at +12 dB, the others at +6
    // dB.
    if (k == Kind::Bus || k == Kind::Filter)
        return { 12, 6, 0, -12, -36 };
    return { 6, 0, -6, -12, -24, -48 };
}

double ChannelStrip::markValue (Kind k, int db)
{
    // From -100 dB downwards the gain counts as exactly 0. Otherwise +6 dB gives about 2.0 and -12
    // dB about 0.25. Faders hold the gain itself, except on the main strip, where the value has to
    // be found through its gain law; a result of 2 lies above that fader's range.
    const auto gain = db <= -100 ? 0.0 : std::pow (10.0, db / 20.0);
    return k == Kind::Main ? mainVolForGain (gain) : gain;
}

juce::String ChannelStrip::sendText (int bus, double value)
{
    // Bus 0 with a value of 0.25 gives "B1 25%".
    return "B" + juce::String (bus + 1) + " " + juce::String (juce::roundToInt (value * 100.0)) + "%";
}

//==============================================================================
void ChannelStrip::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Usable width between margins of 6 px; it stops at 0 for very narrow strips.
    const auto e = juce::jmax (0, w - 12);
    auto area = juce::Rectangle<int> (6, 0, e, h);

    // Each removeFromTop takes its piece off what is left, so the order of these steps is the
    // order on screen, and a changed height shifts everything below it.
    auto header = area.removeFromTop (26);
    powerToggle.setBounds (header.getX(), header.getY() + 3, juce::jmin (20, e), 20);
    area.removeFromTop (6);
    routeBox.setBounds (area.removeFromTop (22));
    area.removeFromTop (6);

    // The pad exists only on filter strips, hence the test before it is used. It is 4 px wider
    // than the other controls, reaching to 4 px from each edge.
    if (kind == Kind::Filter)
    {
        const auto pad = area.removeFromTop (58);
        filterPad->setBounds (4, pad.getY(), juce::jmax (0, w - 8), pad.getHeight());
        area.removeFromTop (6);
    }

    // Cleared first, so that a kind without a rack leaves an empty area and not an old one.
    rackArea = {};
    if (kind == Kind::Bus || kind == Kind::Main || kind == Kind::Direct)
    {
        // A third of the remaining height but at most 150 px: 300 px left give 100, 600 give 150.
        // The direct strip takes the space too, although it has no list to put there.
        rackArea = area.removeFromTop (juce::jmin (area.getHeight() / 3, 150));
        if (rackList != nullptr)
            rackList->setBounds (rackArea);
        area.removeFromTop (8);
    }

    if (kind == Kind::Source || kind == Kind::Filter)
    {
        auto row = area.removeFromTop (38);
        sendKnob1.setBounds (row.removeFromLeft (40));
        sendKnob2.setBounds (row.removeFromRight (40));
        area.removeFromTop (16);
    }

    // The direct strip has no buttons but gives up the row as well, so its fader begins level with
    // those of the bus and main strips of the same height.
    if (kind != Kind::Filter)
    {
        const auto row = area.removeFromTop (20);
        const auto y = row.getY(), rh = row.getHeight();
        // Takes left and right edges instead of a width, and yields width 0 when they cross.
        const auto span = [&] (int from, int to) { return juce::Rectangle<int> (from, y, juce::jmax (0, to - from), rh); };
        if (kind == Kind::Source)
        {
            // For a strip 100 px wide, e is 88: mute runs from 8 to 48 and solo from 52 to 92,
            // with 4 px between them.
            muteButton.setBounds (span (8, 8 + e / 2 - 4));
            soloButton.setBounds (span (8 + e / 2, w - 8));
        }
        else if (kind == Kind::Bus)
        {
            fxButton.setBounds (span (20, w - 20));
        }
        else if (kind == Kind::Main)
        {
            // The limiter gets about three fifths of the row. At a width of 100, m is 264 / 5 =
            // 52, so it runs from 8 to 56 and the FX button from 60 to 92.
            const auto m = juce::jmin (e, (3 * w - 36) / 5);
            limitButton.setBounds (span (8, 8 + m - 4));
            fxButton.setBounds (span (m + 8, w - 8));
        }
    }

    // Fader section: a left column for the knobs, then fader, meters and the dB scale.
    auto section = area;
    // These kinds have no knob beside the fader, so 20 px of column are enough.
    const auto narrowColumn = kind == Kind::Main || kind == Kind::Direct;
    if (kind == Kind::Filter)
    {
        auto column = section.removeFromLeft (42);
        // Both knobs share the column's height less 16 px, up to 70 px each: a section of 120 px
        // gives 52.
        const auto knobHeight = juce::jmax (0, juce::jmin ((section.getHeight() - 16) / 2, 70));
        panKnob->setBounds (column.removeFromTop (knobHeight));
        mixKnob->setBounds (column.removeFromTop (knobHeight));
    }
    else
    {
        section.removeFromTop (6);
        auto column = section.removeFromLeft (narrowColumn ? 20 : 42);
        // Sources and buses have a pan knob here; the main and direct strips leave the column
        // empty.
        if (panKnob != nullptr)
            panKnob->setBounds (column.withHeight (juce::jmin (70, column.getHeight())));
        // Centred in the lowest 40 px of the column, and never wider than the column itself.
        if (kind == Kind::Source)
            envButton.setBounds (column.removeFromBottom (40).withSizeKeepingCentre (juce::jmin (38, column.getWidth()), 22));
    }
    section.removeFromLeft (6);

    // The scale and meters are cut off from the right, and the fader receives the remainder, so
    // any width added here is taken from the fader.
    scaleArea = section.removeFromRight (22);
    // The meters start at the top of the fader but end 18 px earlier, clear of the 15 px text box
    // below it.
    const auto meterHeight = juce::jmax (0, section.getHeight() - 18);
    // Taken before the first meter because the pieces come off the right edge: the second meter
    // ends up to the right of the first.
    if (meter2 != nullptr)
    {
        meter2->setBounds (section.removeFromRight (6).withHeight (meterHeight));
        section.removeFromRight (2);
    }
    // No null test is needed here, as every kind creates this meter in the constructor.
    meter->setBounds (section.removeFromRight (6).withHeight (meterHeight));
    section.removeFromRight (2);
    levelFader.setBounds (section);
}
