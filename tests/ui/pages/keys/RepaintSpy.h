#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Records the areas a component asks to repaint, with no window: installed as the
    component's cached image, which JUCE tells of every repaint request (already clipped to
    the component's bounds). The component owns the spy; the scope object installs it, makes
    the component visible, and removes it again (so the component paints normally after). */
struct ScopedRepaintSpy
{
    explicit ScopedRepaintSpy (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.setCachedComponentImage (new Spy (component, areas));
        areas.clear();
    }

    ~ScopedRepaintSpy() { component.setCachedComponentImage (nullptr); }

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;

private:
    struct Spy : juce::CachedComponentImage
    {
        Spy (juce::Component& c, std::vector<juce::Rectangle<int>>& a) : owner (c), areas (a) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            areas.push_back (owner.getLocalBounds());
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            areas.push_back (area);
            return false;
        }
        void releaseResources() override {}
        juce::Component& owner;
        std::vector<juce::Rectangle<int>>& areas;
    };

    ScopedRepaintSpy (const ScopedRepaintSpy&) = delete;
    ScopedRepaintSpy& operator= (const ScopedRepaintSpy&) = delete;
};
