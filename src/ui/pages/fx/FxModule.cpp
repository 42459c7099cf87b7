#include "ui/pages/fx/FxModule.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/fx/FxRackView.h"
#include "plugin/params/DestinationNames.h"

namespace
{
    juce::Colour typeColour (int type)
    {
        return juce::isPositiveAndBelow (type, Fx::numTypes) ? juce::Colour (Fx::registry()[(size_t) type].colour)
                                                             : juce::Colours::grey;
    }

    /** Splitters own their parameters as instance 0. */
    int parameterInstance (Fx::Slot slot)
    {
        return Fx::isSplitter (slot.type) ? 0 : slot.instance;
    }
}

FxModule::FxModule (TavrinAudioProcessor& p, FxRackView& view, int b, Fx::Slot s)
    : slot (s), processor (p), rackView (view), bus (juce::jlimit (0, 2, b)), colour (typeColour (s.type))
{
    onButton.setColour (juce::ToggleButton::tickColourId, colour);
    onButton.setTooltip ("On / off (bypass)");
    onButton.onStateChange = [this] { repaint(); };
    addAndMakeVisible (onButton);

    if (juce::isPositiveAndBelow (slot.type, Fx::numTypes))
    {
        const auto id = Fx::paramId (slot.type, "On", bus, parameterInstance (slot));
        if (processor.apvts.getParameter (id) != nullptr)
            onAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, id, onButton);
    }

    removeButton.setTooltip ("Remove from the rack");
    removeButton.onClick = [this]
    {
        // Posted: the rack change that follows rebuilds the view, which deletes this module.
        juce::MessageManager::callAsync ([safeView = juce::Component::SafePointer<FxRackView> (&rackView), b = bus, s = slot]
                                         {
                                             if (safeView != nullptr)
                                                 safeView->processor.removeFxUnit (b, s);
                                         });
    };
    addAndMakeVisible (removeButton);
}

FxModule::~FxModule()
{
    onAttachment.reset();
}

int FxModule::preferredHeight (int) const
{
    return placeholderHeight;
}

void FxModule::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto c = juce::jmin (w, 24);
    const auto top = juce::jmin (h, 26);
    const auto bottom = juce::jmin (h - top, 24);

    onButton.setBounds (1, 3, juce::jmax (0, c - 2), juce::jmax (0, top - 6));
    removeButton.setBounds (2, h - bottom + 2, juce::jmax (0, c - 4), juce::jmax (0, bottom - 4));

    const auto d = juce::jmin (w < 760 ? 92 : 132, w - c);
    headerArea = { c + 4, 6, juce::jmax (0, d - 8), juce::jmax (0, h - 12) };
}

void FxModule::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    const auto on = onButton.getToggleState();

    // The theme's page colour, except on the hardware look, whose page is near black.
    g.setColour (currentTheme == 3 ? currentPalette.panel.brighter (0.08f) : currentPalette.background);
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (colour.withAlpha (on ? 0.55f : 0.22f));
    g.drawRoundedRectangle (bounds, 6.0f, 1.0f);

    // The header plate: the handle the page's hint calls the logo.
    const auto plate = headerArea.toFloat();
    g.setColour (colour.withAlpha (on ? 0.22f : 0.10f));
    g.fillRoundedRectangle (plate, 5.0f);
    g.setColour (colour.withAlpha (on ? 0.9f : 0.4f));
    g.drawRoundedRectangle (plate.reduced (0.5f), 5.0f, 1.0f);

    g.setFont (juce::FontOptions (12.0f).withStyle ("Bold"));
    g.drawFittedText (fxSlotDisplayName (slot.type, slot.instance), headerArea.reduced (6, 4),
                      juce::Justification::centred, 3);

    const auto rest = getLocalBounds().withLeft (headerArea.getRight() + 12).reduced (0, 6);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.setFont (juce::FontOptions (11.0f));
    g.drawText ("controls follow", rest, juce::Justification::centredLeft, true);
}

//==============================================================================
void FxModule::mouseDown (const juce::MouseEvent&)
{
    dragging = false;
}

void FxModule::mouseDrag (const juce::MouseEvent& e)
{
    if (! headerArea.contains (e.getMouseDownPosition()))
        return;

    if (! dragging)
    {
        if (e.getDistanceFromDragStart() < 5)
            return;
        dragging = true;
        setAlpha (0.55f);
    }

    rackView.dragMove (*this, e.getEventRelativeTo (&rackView).getPosition());

    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        const auto p = e.getEventRelativeTo (viewport).getPosition();
        viewport->autoScroll (p.x, p.y, 30, 14);
    }
}

void FxModule::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    dragging = false;
    setAlpha (1.0f);
    rackView.dragEnd (*this, e.getEventRelativeTo (&rackView).getPosition());
}
