/*
 * Joins a rotary slider for one parameter with a view and editor of the modulation aimed at it.
 * refreshModulations copies the slot to show from the processor's matrix into mods, resized makes
 * room for its bar, and paintOverChildren draws bar, arc and rings from that copy plus the
 * engine's live values. Mouse edits go the other way: they check that the slot is still current,
 * then write it back to the matrix. The caption is shared, so amounts and drop messages replace it
 * for a while and labelText holds the text to return to. Frames run only while something needs
 * them.
 */
#include "ui/widgets/Knob.h"

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/MidiMapState.h"
#include "ui/look/FontShim.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/ModMenu.h"
#include "ui/widgets/SliderPrefs.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr juce::uint32 headerCaptionRetro = RetroColours::headerInkAt191;
    constexpr juce::uint32 macroRingColour = UiColours::clipGreenAt191;
    constexpr juce::uint32 learnColour = UiColours::learnGold;
    constexpr juce::uint32 dropMessageMs = 1800;

    /** The default of a parameter in its own units, as the double-click reset uses it. */
    double defaultValueOf (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        // Snapping makes the reset land on a value the parameter can hold: in a linear range of 0
        // to 10 with step 1, a default of 0.52 becomes 5.2 and then 5.
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue())));
    }

    juce::Rectangle<float> circleAround (float cx, float cy, float diameter)
    {
        return { cx - diameter * 0.5f, cy - diameter * 0.5f, diameter, diameter };
    }
}

//==============================================================================
Knob::Knob (TavrinAudioProcessor& p, const juce::String& id, const juce::String& text, juce::Colour colour)
    : processor (p), paramId (id), destIndex (p.modMatrix().findDestination (id)), parameter (p.apvts.getParameter (id))
{
    if (parameter != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (p.apvts, id, slider);

    // A slider makes its text box afresh on every style or colour change: the box is asked
    // for once, after the colours it takes (a page holds a hundred knobs).
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 74, 15);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 74, 15);

    // Set after the attachment, which gives the slider its range. The last argument makes a single
    // Alt-click reset the value as well.
    if (parameter != nullptr)
        slider.setDoubleClickReturnValue (true, defaultValueOf (*parameter), juce::ModifierKeys::altModifier);

    // The slider's mouse events also arrive in this class's handlers, with positions in the
    // slider's coordinates. That is why the handlers test eventComponent before they use a
    // position.
    slider.addMouseListener (this, false);
    addAndMakeVisible (slider);
    applySliderPrefs (slider);

    for (int m = 0; m < 8; ++m)
        if (id == "macro" + juce::String (m + 1))
            macroIndex = m;

    labelText = text;
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::FontOptions (11.5f));
    // Clicks on the caption fall through to the knob itself, so a right click there still opens
    // the menu. setDragSource reverses this.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    watchPatchOf (&processor);
    // Comes last because it uses destIndex and macroIndex to decide whether frames run, and lays
    // out the slider and label set up above.
    refreshModulations();
}

// The attachment is declared after the slider, so it is destroyed first and lets go of the slider
// while that still exists.
Knob::~Knob() = default;

//==============================================================================
void Knob::makeCompact()
{
    compact = true;
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 74, 15);
    slider.getProperties().set ("compactKnob", true);
    applySliderPrefs (slider);
    label.setFont (juce::FontOptions (10.5f));
    // The size has not changed, so the layout must be asked for: the caption shrinks from 15 to 12
    // px and the dial moves with it.
    resized();
}

void Knob::setDragSource (int source)
{
    dragSource = source;
    // The label now takes the press itself, so the knob has to listen to it to see the drag, and
    // to keep the right-click menu working on the caption.
    label.setInterceptsMouseClicks (true, false);
    label.addMouseListener (this, false);
    label.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    label.setTooltip ("Drag onto any knob to modulate it with " + modSourceName (source));
    // Called by hand because the caption colour depends on dragSource, which has just changed.
    lookAndFeelChanged();
}

void Knob::setLabel (const juce::String& text)
{
    labelText = text;
    showCaption (text);
}

void Knob::refreshModulations()
{
    mods.clear();
    if (destIndex >= 0)
    {
        const auto all = collectModulations (processor, destIndex);
        // Only the last slot is kept, so mods holds one entry or none and its only valid index is
        // 0.
        if (! all.empty())
            mods.push_back (all.back());
    }

    // Once the list is empty, an index of 0 is no longer below its size and falls back to -1; a
    // drag in progress then does nothing more.
    if (draggedBar >= (int) mods.size())
        draggedBar = -1;
    if (hoveredBar >= (int) mods.size())
        hoveredBar = -1;

    // A drop message still on the caption keeps the knob ticking until the message ends.
    if (mods.empty() && macroIndex < 0 && labelHoldUntil == 0)
        stopFrames();
    else
        startFrames();

    // The bar's strip comes and goes with the modulation while the knob's size stays the same, so
    // the layout has to be run here.
    resized();
    repaint();
}

//==============================================================================
void Knob::showCaption (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
}

void Knob::restoreCaptionIfIdle()
{
    // An amount shown for a hovered or dragged bar outlives the end of a drop message.
    if (hoveredBar < 0 && draggedBar < 0)
        showCaption (labelText);
}

// Reads the parameter, not the slider: a macro override moves the slider without telling the
// parameter, and the arc and dot must start from the parameter's own value.
float Knob::parameterPosition() const
{
    if (parameter != nullptr)
        return parameter->getValue();
    return 0.0f;
}

float Knob::DialGeometry::angleOf (float position) const noexcept
{
    // The clamp stops arcs at the dial's ends: a value of 0.8 with a depth of 0.5 reaches 1.3 and
    // is drawn up to endAngle.
    return startAngle + (endAngle - startAngle) * juce::jlimit (0.0f, 1.0f, position);
}

Knob::DialGeometry Knob::dialGeometry() const
{
    const auto b = slider.getBounds().toFloat();
    const auto w = juce::jmax (0.0f, b.getWidth() - 6.0f);
    // Leaves out the 15 px value box, which compact knobs lack, and a 3 px margin on each side.
    // Slider bounds of 60 by 75 give 54 by 54, so a radius of 27 centred 30 px from the left and
    // top.
    const auto h = juce::jmax (0.0f, juce::jmax (0.0f, b.getHeight() - (compact ? 0.0f : 15.0f)) - 6.0f);
    const auto rotary = slider.getRotaryParameters();

    DialGeometry g;
    g.radius = juce::jmin (w, h) / 2.0f;
    g.cx = b.getX() + 3.0f + w / 2.0f;
    g.cy = b.getY() + 3.0f + h / 2.0f;
    g.startAngle = rotary.startAngleRadians;
    g.endAngle = rotary.endAngleRadians;
    return g;
}

int Knob::barAt (juce::Point<float> point) const
{
    if (mods.empty())
        return -1;

    const auto bar = modBarArea.toFloat();
    const auto inX = point.x >= bar.getX() && point.x < bar.getRight();
    // The bar is thin, so 3 px above and below it count as well: a bar from y 16 to 23 answers
    // from 13 up to, but not including, 26.
    const auto inY = point.y >= bar.getY() - 3.0f && point.y < bar.getBottom() + 3.0f;
    return inX && inY ? 0 : -1;
}

juce::Range<float> Knob::arcSpan (float value, const Mod::Slot& slot) noexcept
{
    const auto a = slot.amount;
    // A bipolar slot swings both ways whatever the sign of its depth.
    const auto low = slot.bipolar ? value - std::abs (a) : value;
    const auto high = slot.bipolar ? value + std::abs (a) : value + a;
    // A negative one-way depth puts the end below the value, so the two are sorted. At value 0.5
    // and amount -0.3 the span is 0.2 to 0.5, or 0.2 to 0.8 when bipolar.
    return { juce::jmin (low, high), juce::jmax (low, high) };
}

//==============================================================================
void Knob::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto caption = juce::jmin (h, compact ? 12 : 15);
    label.setBounds (0, 0, w, caption);

    if (mods.empty())
    {
        // An empty area goes with an empty list, and the slider takes over the strip's height.
        modBarArea = {};
        slider.setBounds (0, caption, w, h - caption);
        return;
    }

    // An 80 by 90 knob that is not compact gets a 15 px caption, a bar at (10, 16) of 60 by 7, and
    // the slider from y 24 with 66 px. The limits keep heights from going negative when the knob
    // is very low.
    const auto strip = juce::jmin (h - caption, 9);
    const auto inset = juce::jmax (4, w / 8);
    modBarArea = { inset, caption + 1, juce::jmax (0, w - 2 * inset), juce::jmax (0, strip - 2) };
    slider.setBounds (0, caption + strip, w, h - caption - strip);
}

void Knob::lookAndFeelChanged()
{
    // headerStyle is a plain field, so changing it recolours the caption only when this method
    // runs again.
    if (headerStyle && currentTheme == Theme::retroRed)
        label.setColour (juce::Label::textColourId, juce::Colour (headerCaptionRetro));
    else if (dragSource >= 0 && currentTheme != Theme::retroRed)
        // A source handle keeps the colour of the source it hands out, except on the red
        // panels of theme 2, where the macros' pink could hardly be read: there it takes the
        // look-and-feel's caption colour like any other knob.
        label.setColour (juce::Label::textColourId, modSourceColour (dragSource));
    else
        label.removeColour (juce::Label::textColourId);
}

//==============================================================================
void Knob::paintOverChildren (juce::Graphics& g)
{
    // Drawn after the children so that rings, arc and dot lie over the slider. The three rings
    // have slightly different diameters, which keeps them apart when several show at once.
    const auto dial = dialGeometry();
    const auto r = dial.radius;
    const auto value = parameterPosition();

    if (dragHover)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
        g.drawEllipse (circleAround (dial.cx, dial.cy, 2.0f * r + 4.0f), 1.5f);
    }

    if (macroOverridden)
    {
        g.setColour (juce::Colour (macroRingColour));
        g.drawEllipse (circleAround (dial.cx, dial.cy, 2.0f * r + 5.0f), 1.2f);
    }

    if (paramId.isNotEmpty() && processor.getMidiMapState().getLearnTargetId() == paramId)
    {
        const auto t = (double) juce::Time::getMillisecondCounter();
        // Maps the sine to an opacity between 0.4 and 1.0, with one pulse in about 785 ms.
        const auto u = (float) ((std::sin (t * 0.008) * 0.5 + 0.5) * 0.6 + 0.4);
        g.setColour (juce::Colour (learnColour).withAlpha (u));
        g.drawEllipse (circleAround (dial.cx, dial.cy, 2.0f * r + 6.0f), 2.0f);
        const juce::Font font = juce::FontOptions (9.0f).withStyle ("Bold");
        const juce::Rectangle<float> box (dial.cx - 20.0f, dial.cy - r - 13.0f, 40.0f, 10.0f);
        // The word sits over the caption: a dark chip under it keeps the two from mixing.
        const auto chipColour = juce::Colours::black.withAlpha ((juce::uint8) 0xc0);
        g.setColour (chipColour);
        g.fillRoundedRectangle (box.withSizeKeepingCentre (juce::jmin (box.getWidth(), fontStringWidth (font, "LEARN") + 6.0f), box.getHeight() + 2.0f),
                                2.0f);
        g.setColour (juce::Colour (learnColour).withAlpha (u));
        g.setFont (font);
        g.drawText ("LEARN", box, juce::Justification::centred, true);
    }

    if (! mods.empty())
    {
        paintModBar (g, mods.front());
        paintArc (g, dial, mods.front(), value);
    }

    const auto& monitor = processor.getEngineMonitor();
    // destIndex is checked against the array's size before it indexes destinationValues. Relaxed
    // loads are enough, as each value is only displayed and orders no other data.
    if (destIndex >= 0 && destIndex < EngineMonitor::maxDestinations && monitor.modulationActive.load (std::memory_order_relaxed))
    {
        const auto offset = monitor.destinationValues[(size_t) destIndex].load (std::memory_order_relaxed);
        const auto theta = dial.angleOf (juce::jlimit (0.0f, 1.0f, offset + value));
        g.setColour (juce::Colours::white);
        // The angle runs clockwise from 12 o'clock, hence sine for x and minus cosine for y. At
        // radius 27 the 6 px dot is centred 24 px out, so its outer edge touches the dial's
        // circle.
        g.fillEllipse (dial.cx + std::sin (theta) * (r - 3.0f) - 3.0f, dial.cy - std::cos (theta) * (r - 3.0f) - 3.0f,
                       6.0f, 6.0f);
    }
}

void Knob::paintModBar (juce::Graphics& g, const SlotRef& entry) const
{
    const auto b = modBarArea.toFloat();
    const auto mid = b.getX() + b.getWidth() / 2.0f;
    // The fill grows from the middle: in a bar 60 px wide an amount of -0.5 ends 15 px left of the
    // centre, and 1 reaches the right edge.
    const auto end = mid + juce::jlimit (-1.0f, 1.0f, entry.slot.amount) * b.getWidth() / 2.0f;

    g.setColour (currentPalette.screen);
    g.fillRoundedRectangle (b, 2.0f);

    g.setColour (modSourceColour (entry.slot.source));
    g.fillRoundedRectangle (juce::jmin (mid, end), b.getY(), std::abs (end - mid), b.getHeight(), 2.0f);

    if (b.getHeight() > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        // Truncated to a whole coordinate so that the 1 px centre line is not smeared over two
        // columns.
        g.fillRect (juce::Rectangle<float> (std::trunc (mid), b.getY(), 1.0f, b.getHeight()));
    }

    if (hoveredBar == 0 || draggedBar == 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
        g.drawRoundedRectangle (b.getX() - 1.0f, b.getY() - 1.0f, juce::jmax (0.0f, b.getWidth() + 2.0f),
                                juce::jmax (0.0f, b.getHeight() + 2.0f), 2.0f, 1.0f);
    }
}

void Knob::paintArc (juce::Graphics& g, const DialGeometry& dial, const SlotRef& entry, float value) const
{
    const auto span = arcSpan (value, entry.slot);
    // Half a pixel outside the dial, so the 2 px stroke covers from 0.5 px inside its edge to 1.5
    // px outside.
    const auto radius = dial.radius + 0.5f;

    juce::Path arc;
    arc.addCentredArc (dial.cx, dial.cy, radius, radius, 0.0f, dial.angleOf (span.getStart()),
                       dial.angleOf (span.getEnd()), true);
    if (arc.isEmpty())
        return;

    g.setColour (modSourceColour (entry.slot.source));
    g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
void Knob::mouseMove (const juce::MouseEvent& e)
{
    // Moves reported by the slider or label count as off the bar, since their positions are not in
    // the knob's coordinates.
    const auto bar = e.eventComponent == this ? barAt (e.position) : -1;
    if (bar == hoveredBar)
        return;

    hoveredBar = bar;
    setMouseCursor (bar < 0 ? juce::MouseCursor::NormalCursor : juce::MouseCursor::LeftRightResizeCursor);

    if (bar >= 0)
        showCaption (modAmountText (mods[(size_t) bar].slot.source, mods[(size_t) bar].slot.amount));
    else if (draggedBar < 0)
        showCaption (labelText);
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    // A drag keeps its caption and outline when the pointer leaves the knob; mouseUp ends them.
    if (hoveredBar < 0 || draggedBar >= 0)
        return;

    hoveredBar = -1;
    showCaption (labelText);
    repaint();
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // Comes before the test for the knob itself, because the menu also opens from the slider and
    // from a caption that takes clicks.
    if (e.mods.isPopupMenu())
    {
        if (e.eventComponent == this || e.eventComponent == &slider || e.eventComponent == &label)
            ModMenu::show (processor, this, destIndex, {}, paramId);
        return;
    }

    if (e.eventComponent != this)
        return;

    draggedBar = barAt (e.position);
    if (draggedBar < 0)
        return;

    // Keeps a copy of the slot and its starting amount. Each drag step is computed from this start
    // and the whole distance, so steps do not add up rounding.
    pressedSlot = mods[(size_t) draggedBar];
    amountAtPress = pressedSlot.slot.amount;
    showCaption (modAmountText (pressedSlot.slot.source, amountAtPress));
    repaint();
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (dragSource >= 0 && e.eventComponent == &label)
    {
        // A movement of 6 px starts the drag, 5 does not. The flag allows one start per press, and
        // mouseUp clears it.
        if (! sourceDragStarted && juce::roundToInt (e.getDistanceFromDragStart()) > 5)
        {
            sourceDragStarted = true;
            startModSourceDrag (this, dragSource);
        }
        return;
    }

    if (draggedBar < 0 || e.eventComponent != this)
        return;

    // The amount goes to the slot pressed, and only while it is still that connection: a
    // preset load or an undo during the drag leaves the new list alone.
    if (! isSlotCurrent (processor, pressedSlot))
        return;

    auto entry = pressedSlot;
    // Reads the slot afresh so that only the amount is replaced and other changes made since the
    // press survive. The check above must come first, as slotIndex is used to index the list.
    entry.slot = processor.modMatrix().slots()[(size_t) entry.slotIndex];
    entry.slot.amount = dragModAmount (amountAtPress, (float) e.getDistanceFromDragStartX(), e.mods.isShiftDown());
    writeModSlot (processor, entry);

    // Updates the shown copy too, so bar and arc follow the drag without waiting for the list to
    // be read again.
    if (juce::isPositiveAndBelow (draggedBar, (int) mods.size()))
        mods[(size_t) draggedBar].slot = entry.slot;
    showCaption (modAmountText (entry.slot.source, entry.slot.amount));
    repaint();
}

void Knob::mouseUp (const juce::MouseEvent&)
{
    // Cleared before the early return, because a caption drag has no pressed bar.
    sourceDragStarted = false;
    if (draggedBar < 0)
        return;

    draggedBar = -1;
    showCaption (labelText);
    repaint();
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    const auto bar = barAt (e.position);
    // The test for -1 must stand first, or mods would be indexed with it.
    if (bar < 0 || ! isSlotCurrent (processor, mods[(size_t) bar]))
        return;

    auto entry = mods[(size_t) bar];
    entry.slot = processor.modMatrix().slots()[(size_t) entry.slotIndex];
    entry.slot.amount = 0.5f;
    writeModSlot (processor, entry);
}

//==============================================================================
bool Knob::isInterestedInDragSource (const SourceDetails& details)
{
    // Refusing drags without a destination means itemDropped can rely on destIndex being valid.
    return destIndex >= 0 && isModSourceDrag (details.description);
}

void Knob::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void Knob::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void Knob::itemDropped (const SourceDetails& details)
{
    dragHover = false;
    const auto source = modSourceFromDrag (details.description);
    const auto amount = processor.modMatrix().dropSource (source, destIndex, ModMatrixState::DropTarget::knob);

    showCaption (modAmountText (source, amount));
    labelHoldUntil = juce::Time::getMillisecondCounter() + dropMessageMs;
    // Zero means that no message is showing. The millisecond counter wraps at 32 bits, so a sum
    // that lands on 0 is moved to 1.
    if (labelHoldUntil == 0)
        labelHoldUntil = 1;
    // The message is ended by timerCallback, so frames must run even on a knob that had no reason
    // to tick before.
    startFrames();
    repaint();
}

//==============================================================================
void Knob::timerCallback()
{
    const auto& monitor = processor.getEngineMonitor();

    if (macroIndex >= 0)
    {
        const auto overrideValue = monitor.expression[(size_t) macroIndex].load (std::memory_order_relaxed);

        // A negative value means no override. While the user holds the slider it is left alone,
        // and setting it without notification keeps the override from being written to the
        // parameter.
        if (overrideValue >= 0.0f && parameter != nullptr && ! slider.isMouseButtonDown())
        {
            slider.setValue (parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, overrideValue)), juce::dontSendNotification);
            if (! macroOverridden)
            {
                macroOverridden = true;
                repaint();
            }
        }
        else if (overrideValue < 0.0f && macroOverridden)
        {
            // When the override ends, the slider returns to the parameter's value, which the
            // override never changed.
            if (parameter != nullptr)
                slider.setValue (getParameterValue (parameter), juce::dontSendNotification);
            macroOverridden = false;
            repaint();
        }
    }

    if (labelHoldUntil != 0 && juce::Time::getMillisecondCounter() > labelHoldUntil)
    {
        labelHoldUntil = 0;
        restoreCaptionIfIdle();
        // Only the message kept this knob ticking; a shown modulation or a macro still needs its
        // frames.
        if (mods.empty() && macroIndex < 0)
            stopFrames();
    }

    const auto offset = destIndex >= 0 && destIndex < EngineMonitor::maxDestinations
                                && monitor.modulationActive.load (std::memory_order_relaxed)
                            ? monitor.destinationValues[(size_t) destIndex].load (std::memory_order_relaxed)
                            : 0.0f;

    // Small changes cost no repaint. lastModOffset starts at -99, so the first tick repaints, and
    // when modulation turns off an offset of 0.3 falls to 0 and the repaint removes the dot.
    if (std::abs (offset - lastModOffset) > 0.0001f)
    {
        lastModOffset = offset;
        repaint();
    }
}
