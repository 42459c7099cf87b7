#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrinAudioProcessor;

/** Shows and sets where one sound source sends its output: a route choice parameter
    ("Global Filter", "Main", "Bus 1", "Bus 2", "Direct") plus a mute switch ("None").
    Sources: 0 Osc A, 1 Osc B, 2 sub, 3 noise, 4 ring, 5 Osc C. A click opens the menu. */
class RouteButton : public juce::Button
{
public:
    RouteButton (TavrinAudioProcessor& processor, int source, juce::Colour colour);
    ~RouteButton() override;

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** [message] The route menu: items 1..5 for the routes, 100 for "None (muted)". */
    juce::PopupMenu buildMenu() const;

    /** [message] Applies a menu result (0 or less: nothing). */
    void applyMenuResult (int result);

    /** [any] The button's text: "--" when muted, else the route's abbreviation (clamped). */
    static juce::String routeText (int route, bool muted);

    TavrinAudioProcessor& processor;
    int source = 0;
    juce::Colour colour;
    std::unique_ptr<juce::ParameterAttachment> routeAttachment;
    std::unique_ptr<juce::ParameterAttachment> muteAttachment;
    int route = 0;
    bool muted = false;
};
