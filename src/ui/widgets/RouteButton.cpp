/*
 * Mirrors two parameters, route and mute, in one button. Parameter changes arrive through the
 * attachments, which update the cached route and muted fields and repaint. A click goes the other
 * way: buildMenu ticks the cached state, and applyMenuResult writes the choice to the parameters,
 * not to the fields, so the display follows the same path whoever made the change.
 */
#include "ui/widgets/RouteButton.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/Prompts.h"
#include "ui/look/PanelPainters.h"

namespace
{
constexpr const char* menuTexts[] = { "Global Filter", "Main", "Bus 1", "Bus 2", "Direct (no effects)" };
constexpr const char* buttonTexts[] = { "GF", "M", "B1", "B2", "D" };
constexpr int mutedItem = 100;
} // namespace

RouteButton::RouteButton (TavrinAudioProcessor& p, int sourceIndex, juce::Colour c)
    : juce::Button ("output"), processor (p), source (juce::jlimit (0, ParamFamilies::sources - 1, sourceIndex)), colour (c)
{
    setTooltip ("Output of " + sourceDisplayName (source) + ": Global Filter, Main, Bus 1, Bus 2, Direct or None (click)");

    // A parameter that is not found leaves its attachment null, and applyMenuResult then skips it.
    if (auto* param = processor.apvts.getParameter (sourceId (source, ParamSuffix::Source::route)))
    {
        routeAttachment = std::make_unique<juce::ParameterAttachment> (*param, [this] (float v) {
            route = juce::roundToInt (v);
            repaint();
        });
        // Fills the cached field from the parameter's present value; without it the button would
        // show the defaults until the first change.
        routeAttachment->sendInitialUpdate();
    }
    if (auto* param = processor.apvts.getParameter (sourceId (source, ParamSuffix::Source::mute)))
    {
        muteAttachment = std::make_unique<juce::ParameterAttachment> (*param, [this] (float v) {
            muted = v > 0.5f;
            repaint();
        });
        muteAttachment->sendInitialUpdate();
    }
}

RouteButton::~RouteButton()
{
    routeAttachment.reset();
    muteAttachment.reset();
}

juce::PopupMenu RouteButton::buildMenu() const
{
    juce::PopupMenu menu;
    // Item ids are the route plus one, as a result of 0 means the menu was dismissed. Route 2
    // ticks item 3, "Bus 1"; while muted, no route is ticked.
    for (int n = 1; n <= 5; ++n)
        menu.addItem (n, menuTexts[n - 1], true, ! muted && route == n - 1);
    menu.addSeparator();
    menu.addItem (mutedItem, "None (muted)", true, muted);
    return menu;
}

void RouteButton::clicked()
{
    // The menu is asynchronous, so the button may be deleted before the result arrives.
    juce::Component::SafePointer<RouteButton> safe (this);
    Prompts::showMenu (buildMenu(), juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result) {
        if (safe != nullptr)
            safe->applyMenuResult (result);
    });
}

void RouteButton::applyMenuResult (int result)
{
    if (result >= 1 && result <= 5)
    {
        // Picking a route also unmutes, since a muted source would go on showing "--" whatever its
        // route.
        if (muteAttachment != nullptr)
            muteAttachment->setValueAsCompleteGesture (0.0f);
        if (routeAttachment != nullptr)
            routeAttachment->setValueAsCompleteGesture ((float) (result - 1));
    }
    else if (result == mutedItem && muteAttachment != nullptr)
    {
        // The route parameter keeps its value while muted.
        muteAttachment->setValueAsCompleteGesture (1.0f);
    }
}

juce::String RouteButton::routeText (int r, bool isMuted)
{
    return isMuted ? juce::String ("--") : juce::String (buttonTexts[juce::jlimit (0, 4, r)]);
}

void RouteButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    drawScreen (g, { 0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f), juce::jmax ((float) getHeight() - 1.0f, 0.0f) }, 3.0f);
    g.setColour (highlighted ? colour.brighter (0.3f) : muted ? juce::Colours::white.withAlpha ((juce::uint8) 0x66) : colour);
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (routeText (route, muted), getLocalBounds(), juce::Justification::centred, true);
}
