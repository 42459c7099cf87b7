#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A look-and-feel change sent through a component tree to what is visible now, and to each
    hidden branch when it is next made visible.

    A theme change restyles every component: a slider rebuilds its value box, a combo box its
    label, each asking for a dozen colours by name. Most of an editor's components sit on the
    pages not showing; with this, a change restyles the page in view and each other page as
    it is shown, which is the same work spread over the page changes that need it. A hidden
    branch is restyled whole, with JUCE's own sendLookAndFeelChange, from its
    componentVisibilityChanged, before anything paints it. Message thread only. */
class DeferredRestyle final : private juce::ComponentListener
{
public:
    DeferredRestyle() = default;
    ~DeferredRestyle() override;

    /** Restyles c (which the caller shows) and its visible descendants now, like
        sendLookAndFeelChange; each hidden child met on the way waits for its next showing. */
    void restyle (juce::Component& c);

    /** True while c waits for a restyle when shown. */
    bool isWaiting (const juce::Component& c) const;

    /** Branches waiting. */
    size_t waitingCount() const noexcept { return waiting.size(); }

private:
    void wait (juce::Component& c);
    bool forget (juce::Component& c);
    void componentVisibilityChanged (juce::Component& c) override;
    void componentBeingDeleted (juce::Component& c) override;

    std::vector<juce::Component*> waiting;

    JUCE_DECLARE_NON_COPYABLE (DeferredRestyle)
};
