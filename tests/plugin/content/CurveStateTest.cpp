#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

namespace curveStateTest
{

namespace
{
    struct CountingListener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    };

    void deliverChangeMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
}

TEST (CurveState, DrawnFilterPublicationsReachTheOwnersListeners)
{
    TavrinAudioProcessor p;
    CountingListener owner, processor;
    p.curveState().addChangeListener (&owner);
    p.addChangeListener (&processor);
    deliverChangeMessages();
    const auto processorBefore = processor.calls;

    auto nodes = p.getDrawSvfNodes (1);
    nodes[2].shape = DrawSvfNode::notch;
    p.setDrawSvfNodes (1, nodes);
    deliverChangeMessages();
    EXPECT_EQ (owner.calls, 1) << "an edit";
    EXPECT_EQ (processor.calls, processorBefore + 1) << "an edit also changes the patch";
    EXPECT_EQ (p.curveState().getDrawSvfNodes (1)[2].shape, DrawSvfNode::notch);

    p.restoreDrawnFilters();
    deliverChangeMessages();
    EXPECT_EQ (owner.calls, 2) << "a restore";
    EXPECT_EQ (p.getDrawSvfNodes (1)[2].shape, DrawSvfNode::notch) << "read back from \"drawSvf2\"";

    p.curveState().removeChangeListener (&owner);
    p.setDrawSvfNodes (0, nodes);
    deliverChangeMessages();
    EXPECT_EQ (owner.calls, 2);

    p.removeChangeListener (&processor);
}

} // namespace curveStateTest
