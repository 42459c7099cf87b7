#pragma once

#include "support/HeadlessPeer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>
#include <vector>

/** A desktop window without a display that records every area its content asks to have
    repainted, and paints what is dirty into an image when told to, as a display would (so a
    repaint asked for from inside a paint shows up too).

    Put the component under test inside it; areas are in the content's top-level coordinates
    (for a scaled editor, physical pixels of the window). */
struct RepaintRecorder : juce::Component
{
    explicit RepaintRecorder (juce::Component& c) : content (c)
    {
        setBounds (content.getBounds().withZeroOrigin());
        addAndMakeVisible (content);
        content.setTopLeftPosition (0, 0);
        setVisible (true);
        addToDesktop (0);
    }

    ~RepaintRecorder() override
    {
        removeFromDesktop();
        removeAllChildren();
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

    /** Paints the dirty region into the window's image, as the display's next frame would. */
    void paintDirty()
    {
        if (dirty.isEmpty() || getPeer() == nullptr)
            return;

        if (image.getWidth() != getWidth() || image.getHeight() != getHeight())
            image = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);

        juce::LowLevelGraphicsSoftwareRenderer context (image);
        context.clipToRectangleList (dirty);
        dirty.clear();
        getPeer()->handlePaint (context);
    }

    /** Runs the message loop for about `milliseconds`, painting what is dirty every 16 ms. */
    void run (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (16);
            paintDirty();
        }
    }

    /** Forgets the areas asked for so far. */
    void clear()
    {
        asked.clear();
    }

    /** The smallest visible component under content whose area holds r (1 px of rounding
        allowed), or the content itself. */
    juce::Component* ownerOf (juce::Rectangle<int> r)
    {
        juce::Component* best = &content;
        auto bestArea = (juce::int64) content.getWidth() * content.getHeight();

        const std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                if (! child->isVisible())
                    continue;
                const auto area = getLocalArea (child, child->getLocalBounds()).expanded (1);
                if (! area.contains (r))
                {
                    if (area.intersects (r))
                        visit (*child);
                    continue;
                }
                const auto size = (juce::int64) area.getWidth() * area.getHeight();
                if (size <= bestArea)
                {
                    best = child;
                    bestArea = size;
                }
                visit (*child);
            }
        };
        visit (content);
        return best;
    }

    /** A readable name for a component: its class, and its own name when it has one. */
    static juce::String describe (const juce::Component& c)
    {
        auto name = juce::String (typeid (c).name());
        // Mangled names keep their identifiers readable once the length digits go.
        name = name.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_:");
        return c.getName().isEmpty() ? name : name + " \"" + c.getName() + "\"";
    }

    /** For every area asked for since the last clear: the components they belong to (see
        ownerOf) with how many areas each asked for, leaving out those for which isExempt
        holds for them or one of their parents. */
    template <typename IsExempt>
    std::map<juce::String, int> askedBy (IsExempt&& isExempt)
    {
        std::map<juce::String, int> owners;
        for (const auto r : asked)
        {
            auto* owner = ownerOf (r);
            auto exempt = false;
            for (auto* c = owner; c != nullptr && ! exempt; c = c->getParentComponent())
                exempt = isExempt (*c);
            if (! exempt)
                ++owners[describe (*owner) + " " + r.toString()];
        }
        return owners;
    }

    juce::Component& content;
    std::vector<juce::Rectangle<int>> asked;
    juce::RectangleList<int> dirty;
    juce::Image image;

private:
    struct Peer : HeadlessPeer
    {
        Peer (RepaintRecorder& c, int flags) : HeadlessPeer (c, flags), owner (c) {}

        void repaint (const juce::Rectangle<int>& area) override
        {
            const auto r = area.getIntersection (bounds.withZeroOrigin());
            if (r.isEmpty())
                return;
            owner.asked.push_back (r);
            owner.dirty.add (r);
        }
        void performAnyPendingRepaintsNow() override { owner.paintDirty(); }

        RepaintRecorder& owner;
    };
};
