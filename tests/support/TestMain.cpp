#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test binary runs with a message manager on the main thread, so timers and change
// broadcasts work, and with its own content folders so no test touches the real home.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    TestFolders::install();
    const auto result = RUN_ALL_TESTS();
    TestFolders::remove();
    return result;
}
