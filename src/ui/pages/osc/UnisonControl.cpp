/*
 * Lays out and draws a voice-count field with a gear and two arrows, and wires their clicks. The
 * arrows go through the field's own value, while the gear opens or dismisses a call-out box that
 * is tied to this component. The strip listens to the mouse on its children too, so one hover flag
 * covers the whole area. The layout chosen in resized() also decides which caption paint() draws.
 */
#include "ui/pages/osc/UnisonControl.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/pages/osc/UnisonOptions.h"
#include "ui/widgets/TiedCallOut.h"

#include <cmath>

UnisonControl::Arrow::Arrow (const juce::String& name, bool pointsUp, juce::Colour c)
    : juce::Button (name), up (pointsUp), colour (c)
{
}

void UnisonControl::Arrow::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The base sits 1.5 px inside the edge and the tip 1.5 px inside the opposite one: a 13 x 12
    // button gives a triangle from x = 2 to 11 and y = 1.5 to 10.5.
    const auto e = (float) juce::jmax (getHeight() - 3, 0) + 1.5f;
    const auto f = (float) juce::jmax (getWidth() - 4, 0);
    juce::Path p;
    if (up)
        p.addTriangle (2.0f, e, f + 2.0f, e, f / 2.0f + 2.0f, 1.5f);
    else
        p.addTriangle (2.0f, 1.5f, f + 2.0f, 1.5f, f / 2.0f + 2.0f, e);

    // Keeps five sevenths of a channel's distance from white, so 0 becomes 72 and 255 stays 255.
    const auto towardWhite = [] (juce::uint8 channel)
    { return (juce::uint8) (255.0f - (255.0f - (float) channel) * 0.71428573f); };
    if (down)
        g.setColour (juce::Colour (towardWhite (colour.getRed()), towardWhite (colour.getGreen()),
                                   towardWhite (colour.getBlue()), colour.getAlpha()));
    else if (highlighted)
        g.setColour (colour);
    else
        g.setColour (colour.withAlpha ((juce::uint8) 153));
    g.fillPath (p);
}

UnisonControl::Gear::Gear (juce::Colour c) : juce::Button ("unison options"), colour (c)
{
}

void UnisonControl::Gear::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    drawScreen (g, r, 3.0f);

    const auto cx = r.getCentreX(), cy = r.getCentreY();
    const auto outer = 0.34f * juce::jmin (w - 1.0f, h - 1.0f);
    const auto inner = 0.74f * outer;
    juce::Path p;
    for (int i = 0; i < 32; ++i)
    {
        const auto t = (float) i * juce::MathConstants<float>::twoPi / 32.0f;
        // Points change radius in pairs: 1 and 2 lie on the outer radius, 3 and 4 on the inner,
        // and so on. That makes eight teeth from 32 points; point 0 is inner because -1 has bit 1
        // set.
        const auto radius = ((i - 1) & 2) != 0 ? inner : outer;
        const juce::Point<float> pt (cx + std::sin (t) * radius, cy - std::cos (t) * radius);
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    p.closeSubPath();
    p.addEllipse (cx - 0.32f * outer, cy - 0.32f * outer, 0.64f * outer, 0.64f * outer);
    // Even-odd filling turns the ellipse inside the outline into a hole; with non-zero winding it
    // could be filled in.
    p.setUsingNonZeroWinding (false);
    g.setColour (highlighted || down ? colour : juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.fillPath (p);
}

// The voices field builds its parameter id from oscIndex, so oscIndex has to stay declared before
// voices in the class: members are initialised in declaration order.
UnisonControl::UnisonControl (TavrinAudioProcessor& p, int index, juce::Colour c)
    : processor (p), oscIndex (juce::jlimit (0, 2, index)), colour (c), gear (c),
      voices (p, oscId (oscIndex, ParamSuffix::Osc::uniVoices), {}, c, [] (double v) { return juce::String (juce::roundToInt (v)); }),
      more ("more voices", true, c), fewer ("fewer voices", false, c)
{
    gear.setTooltip ("Unison options: mode, stack, width, range, wavetable / warp spread");
    voices.setTooltip ("Unison voices (drag up / down or use the arrows)");
    gear.onClick = [this] { showOptions(); };
    more.onClick = [this] { stepVoices (1); };
    fewer.onClick = [this] { stepVoices (-1); };
    for (juce::Component* child : { (juce::Component*) &gear, (juce::Component*) &voices,
                                    (juce::Component*) &more, (juce::Component*) &fewer })
    {
        addAndMakeVisible (child);
        // Enter and exit events of a child go to that child, so without this listener the hover
        // flag would miss them. False leaves out events from components nested deeper.
        child->addMouseListener (this, false);
    }
}

UnisonControl::~UnisonControl()
{
    // An open options box loses its content (and so its attachments) when this control is
    // gone, as it is tied to it; the empty box is dismissed.
    for (juce::Component* child : { (juce::Component*) &gear, (juce::Component*) &voices,
                                    (juce::Component*) &more, (juce::Component*) &fewer })
        child->removeMouseListener (this);
}

void UnisonControl::stepVoices (int delta)
{
    // The synchronous notification lets the field's listeners act on the new count before the
    // click handler returns.
    voices.setValue (voices.getValue() + delta, juce::sendNotificationSync);
}

void UnisonControl::showOptions()
{
    // The safe pointer turns null once the box is deleted, however it was closed, so a non-null
    // pointer means there is still a box to dismiss.
    if (auto* box = optionsBox.getComponent())
    {
        box->dismiss();
        // Dismissal is asynchronous and the box may live a little longer; clearing the pointer now
        // lets the next click open a new one.
        optionsBox = nullptr;
        return;
    }

    juce::Component* anchor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (anchor == nullptr)
        anchor = getTopLevelComponent();
    // The call-out needs its target area in the coordinates of the component it is placed in, not
    // in the gear's.
    const auto area = anchor->getLocalArea (&gear, gear.getLocalBounds());

    auto& box = TiedCallOut::launch (std::make_unique<UnisonOptions> (processor, oscIndex, colour), area, anchor, *this);
    box.setArrowSize (8.0f);
    optionsBox = &box;
}

void UnisonControl::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
}

void UnisonControl::mouseExit (const juce::MouseEvent& e)
{
    // Leaving the control for one of its children (or a child for the control) keeps it set:
    // the pointer is still inside.
    hovered = getLocalBounds().contains (e.getEventRelativeTo (this).getPosition());
}

void UnisonControl::resized()
{
    const auto w = getWidth(), h = getHeight();
    if (h < 40)
    {
        const auto g = juce::jmin (w, 22);
        // Gear first, then arrows, then field: each takes what the earlier ones leave, and the
        // clamps keep widths from going negative. At 120 x 24 the gear gets 22, the arrows 13 and
        // the field 34 at x = 72, leaving 50 for the caption.
        const auto a = juce::jmax (juce::jmin (w - g, 13), 0);
        gear.setBounds (0, 0, g, h);
        more.setBounds (w - a, 0, a, h / 2);
        // The lower arrow takes the odd pixel when h is odd.
        fewer.setBounds (w - a, h / 2, a, h - h / 2);
        const auto r = w - g - a;
        const auto v = juce::jmax (juce::jmin (r - 1, 34), 0);
        voices.setBounds (g + juce::jmax (r - 1 - v, 0), 0, v, h);
        labelArea = { g, 0, juce::jmax (r - 1 - v, 0), h };
        return;
    }

    // At 100 x 60 the block starts at x = 15, y = 10: gear at 15, field at 39 and 32 wide, arrows
    // at 72.
    const auto b = juce::jmin (w, 70);
    const auto x0 = (w - b) / 2;
    const auto y0 = (h - 39) / 2;
    const auto gw = juce::jmin (b, 22);
    gear.setBounds (x0, y0 + 11, gw, 24);
    const auto rest = juce::jmax (b - gw - 2, 0);
    const auto a = juce::jmin (rest, 13);
    more.setBounds (x0 + b - a, y0 + 11, a, 12);
    fewer.setBounds (x0 + b - a, y0 + 23, a, 12);
    voices.setBounds (x0 + gw + 2, y0 + 11, juce::jmax (rest - a - 1, 0), 24);
    labelArea = {};
}

void UnisonControl::paint (juce::Graphics& g)
{
    // This threshold has to match the one in resized(), which leaves labelArea empty for the tall
    // layout.
    if (getHeight() >= 40)
    {
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (juce::Font (11.5f));
        g.drawText ("Unison", juce::Rectangle<int> (0, 0, getWidth(), juce::jmin (getHeight(), 15)),
                    juce::Justification::centred, false);
        return;
    }
    g.setColour (colour.withAlpha ((juce::uint8) 0xe6));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText ("UNISON", labelArea, juce::Justification::centred, false);
}
