// A processor made as a plug-in has what the first editor needs from the system (font list,
// logo, textures, desktop, glyphs) prepared beside it instead of doing it in the caller; one
// made otherwise (tests, tools), or one never prepared to play, prepares nothing.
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
        TavrinAudioProcessor unwrapped;
        unwrapped.prepareToPlay (48000.0, 256);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (EditorWarmUp::isPrepared());
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    TavrinAudioProcessor plugin;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (EditorWarmUp::isPrepared()) << "an instance that never plays prepares nothing";

    plugin.prepareToPlay (48000.0, 256);
    EXPECT_FALSE (EditorWarmUp::isPrepared()) << "built in the call, not beside it";

    for (int i = 0; i < 200 && ! EditorWarmUp::isPrepared(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (EditorWarmUp::isPrepared());
    EXPECT_TRUE (getLogoImage().isValid());
}
