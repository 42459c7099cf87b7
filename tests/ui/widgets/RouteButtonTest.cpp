/*
 * Drives a button that shows and sets a source's output route and mute. The tests never open the
 * menu: they hand applyMenuResult the id a menu would return, then read the button's fields and
 * the processor's parameters. Changes also run the other way, from a parameter set outside to the
 * button's route. The last test draws a plain and a muted button under each theme.
 */
#include "ui/widgets/RouteButton.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"
#include "../look/ThemeTestSupport.h"
#include "WidgetsTestKit.h"

#include <gtest/gtest.h>

namespace routeButtonTest
{

namespace
{
/** Records gesture starts, value changes and gesture ends of the parameters it watches. */
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    // Only the kind of event and the parameter index are kept, so the joined list shows the order
    // across both parameters and not the values.
    void parameterValueChanged (int index, float) override { events.add ("value " + juce::String (index)); }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.add ((starting ? "begin " : "end ") + juce::String (index));
    }
    juce::StringArray events;
};

// getValue is normalised to 0..1; converting it back lets the tests compare with route numbers
// such as 2.
float plain (TavrinAudioProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

void setPlain (TavrinAudioProcessor& p, const juce::String& id, float v)
{
    // Goes through the host notification, so listeners of the parameter hear of the change as they
    // would from automation.
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}
} // namespace

TEST (RouteButton, TextsFollowTheRouteAndClampIt)
{
    // Routes run from 0 to 4: -3 is clamped to 0 (GF) and 9 to 4 (D). Mute takes precedence over
    // the route and shows dashes.
    EXPECT_EQ (RouteButton::routeText (-3, false), "GF");
    EXPECT_EQ (RouteButton::routeText (2, false), "B1");
    EXPECT_EQ (RouteButton::routeText (9, false), "D");
    EXPECT_EQ (RouteButton::routeText (2, true), "--");
}

TEST (RouteButton, ChoosingARouteWhileMutedUnmutesThenRoutes)
{
    TavrinAudioProcessor processor;
    // Muted before the button is built, so the button has to read the state at construction and
    // cannot rely on a later change.
    setPlain (processor, "osc1Mute", 1.0f);
    RouteButton button (processor, 0, juce::Colours::orange);
    EXPECT_TRUE (button.muted);
    EXPECT_EQ (button.getTooltip(), "Output of OSC A: Global Filter, Main, Bus 1, Bus 2, Direct or None (click)");

    // The menu of a muted source ticks only "None (muted)".
    const auto menu = button.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == 100) << it.getItem().itemID;

    auto* mute = processor.apvts.getParameter ("osc1Mute");
    auto* route = processor.apvts.getParameter ("osc1Route");
    GestureLog log;
    // The log listens only around this one choice, so the joined string holds nothing else. It
    // must come off again because the parameters outlive it.
    mute->addListener (&log);
    route->addListener (&log);
    // Menu ids are the route plus one, since 0 means the menu was dismissed: 3 chooses route 2,
    // Bus 1.
    button.applyMenuResult (3);
    mute->removeListener (&log);
    route->removeListener (&log);

    const auto m = juce::String (mute->getParameterIndex()), r = juce::String (route->getParameterIndex());
    // With indices 7 and 8 this reads "begin 7,value 7,end 7,begin 8,value 8,end 8": the mute
    // gesture is closed before the route gesture opens.
    const juce::String expected = "begin " + m + ",value " + m + ",end " + m + ",begin " + r + ",value " + r + ",end " + r;
    EXPECT_EQ (log.events.joinIntoString (","), expected);
    EXPECT_EQ (plain (processor, "osc1Mute"), 0.0f);
    EXPECT_EQ (plain (processor, "osc1Route"), 2.0f);
    EXPECT_FALSE (button.muted);
    EXPECT_EQ (button.route, 2);

    // "None (muted)" keeps the route; dismissing changes nothing.
    button.applyMenuResult (100);
    EXPECT_TRUE (button.muted);
    EXPECT_EQ (plain (processor, "osc1Route"), 2.0f);
    button.applyMenuResult (0);
    EXPECT_TRUE (button.muted);

    // The state chunk keeps the choice.
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (plain (restored, "osc1Route"), 2.0f);
    EXPECT_EQ (plain (restored, "osc1Mute"), 1.0f);
}

TEST (RouteButton, FollowsOutsideChangesForEverySource)
{
    TavrinAudioProcessor processor;
    // The position in this list must equal the source number the button takes; "osc3" comes last,
    // as source 5.
    const char* prefixes[] = { "osc1", "osc2", "sub", "noise", "ring", "osc3" };
    for (int source = 0; source < 6; ++source)
    {
        RouteButton button (processor, source, juce::Colours::orange);
        // Route 4 comes from outside and must reach the button at once; menu id 2 then writes
        // route 1 back.
        setPlain (processor, juce::String (prefixes[source]) + "Route", 4.0f);
        EXPECT_EQ (button.route, 4) << source;
        button.applyMenuResult (2);
        EXPECT_EQ (plain (processor, juce::String (prefixes[source]) + "Route"), 1.0f) << source;
    }
}

TEST (RouteButton, ShotPerTheme)
{
    TavrinAudioProcessor processor;
    // Source 2 is "sub", so this mutes button b.
    setPlain (processor, "subMute", 1.0f);
    for (int t = 0; t < numThemes; ++t)
    {
        ScopedTheme theme (t);
        juce::Image shot (juce::Image::ARGB, 120, 30, true);
        juce::Graphics g (shot);
        g.fillAll (currentPalette.panel);
        RouteButton a (processor, 0, juce::Colour (0xff36e3d0));
        RouteButton b (processor, 2, juce::Colour (0xffffa040));
        a.setBounds (10, 5, 28, 18);
        b.setBounds (50, 5, 28, 18);
        for (auto* c : { &a, &b })
            g.drawImageAt (c->createComponentSnapshot (c->getLocalBounds(), true, 1.0f), c->getX(), c->getY());
        saveShot (shot, "route-theme" + juce::String (t));
        EXPECT_EQ (b.muted, true);
    }
}

} // namespace routeButtonTest
