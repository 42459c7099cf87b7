// A processor made as a plug-in posts the preparation of what the first editor needs from the
// system (desktop, font list, logo, textures) to the message thread instead of doing it in the
// caller; one made otherwise (tests, tools) prepares nothing.
// Run by the x11 test entry; skipped without a display.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/EditorWarmUp.h"
#include "ui/look/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (EditorWarmUpX11, APluginProcessorPostsThePreparationAndTheMessageThreadBuildsIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    if (EditorWarmUp::isPrepared())
        GTEST_SKIP() << "an earlier test of this process prepared the pieces";

    {
        const TavrinAudioProcessor unwrapped;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (EditorWarmUp::isPrepared());
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    const TavrinAudioProcessor plugin;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_FALSE (EditorWarmUp::isPrepared()) << "built in the constructor, not posted";

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (EditorWarmUp::isPrepared());
    EXPECT_TRUE (getLogoImage().isValid());
}
