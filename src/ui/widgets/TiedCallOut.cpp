/*
 * Puts a frame between a call-out box and its content, so that the content can be deleted before
 * the box is. The frame listens to the owner: the owner's deletion destroys the content at once
 * and then dismisses the emptied box.
 */
#include "ui/widgets/TiedCallOut.h"

namespace TiedCallOut
{
    namespace
    {
        /** The box's direct content: the real content as its only child, same size, deleted
            when the owner is. */
        class Frame : public juce::Component,
                      private juce::ComponentListener
        {
        public:
            Frame (std::unique_ptr<juce::Component> c, juce::Component& o) : content (std::move (c)), owner (&o)
            {
                setSize (content->getWidth(), content->getHeight());
                addAndMakeVisible (*content);
                o.addComponentListener (this);
            }

            ~Frame() override
            {
                // Null once the owner has gone, when the listener is already removed.
                if (auto* o = owner.get())
                    o->removeComponentListener (this);
            }

            void childBoundsChanged (juce::Component* child) override
            {
                // The content sizes itself; the box follows the frame.
                if (child == content.get())
                    setSize (child->getWidth(), child->getHeight());
            }

        private:
            void componentBeingDeleted (juce::Component& c) override
            {
                c.removeComponentListener (this);
                // Cleared so that the destructor does not touch the owner again. The content goes
                // before dismiss(), since the box itself is deleted only later, from the message
                // loop.
                owner = nullptr;
                content.reset();
                if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
                    box->dismiss();
            }

            std::unique_ptr<juce::Component> content;
            juce::WeakReference<juce::Component> owner;
        };
    }

    juce::CallOutBox& launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                              juce::Component* parent, juce::Component& owner)
    {
        // The frame's constructor reads the content's size, so null is not allowed.
        jassert (content != nullptr);
        return juce::CallOutBox::launchAsynchronously (std::make_unique<Frame> (std::move (content), owner), area, parent);
    }
}
