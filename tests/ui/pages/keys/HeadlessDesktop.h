#pragma once

#include "support/HeadlessPeer.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A desktop window without a display, for tests that need the stock MIDI keyboard to find
    the key under a synthetic mouse event: the stock keyboard asks its top-level window
    whether it contains the point, which a component without a window always denies.

    HeadlessDesktop is a component that, added to the desktop, gets a peer that does nothing
    but answer with its bounds. Put the component under test inside it. */
struct HeadlessDesktop : juce::Component
{
    explicit HeadlessDesktop (juce::Component& content)
    {
        setBounds (content.getBounds().withZeroOrigin());
        addAndMakeVisible (content);
        content.setTopLeftPosition (0, 0);
        setVisible (true);
        addToDesktop (0);
    }

    ~HeadlessDesktop() override
    {
        removeFromDesktop();
        removeAllChildren();
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

private:
    struct Peer : HeadlessPeer
    {
        using HeadlessPeer::HeadlessPeer;
    };
};
