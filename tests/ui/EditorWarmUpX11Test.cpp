// A processor made as a plug-in has what the first editor needs from the system (font list,
// logo, textures, desktop, glyphs) prepared beside it once it is prepared to play; one made
// otherwise (tests, tools), or one never prepared to play, prepares nothing. An editor made
// while the worker runs waits for it and drops the rest.
// Run by the x11 test entry; skipped without a display.

#include "plugin/TavrinAudioProcessor.h"
#include "ui/EditorWarmUp.h"
#include "ui/look/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace editorWarmUpX11Test
{

namespace
{
    std::unique_ptr<TavrinAudioProcessor> makePlugin()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto plugin = std::make_unique<TavrinAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return plugin;
    }

    void pumpUntilPrepared()
    {
        for (int i = 0; i < 200 && ! EditorWarmUp::isPrepared(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

TEST (EditorWarmUpX11, APluginInstancePreparedToPlayHasThePiecesBuiltBesideIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    EditorWarmUp::forget();

    {
        TavrinAudioProcessor unwrapped;
        unwrapped.prepareToPlay (48000.0, 256);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (EditorWarmUp::isPrepared());
    }

    auto plugin = makePlugin();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (EditorWarmUp::isPrepared()) << "an instance that never plays prepares nothing";

    plugin->prepareToPlay (48000.0, 256);
    EXPECT_FALSE (EditorWarmUp::isPrepared()) << "built in the call, not beside it";

    pumpUntilPrepared();
    EXPECT_TRUE (EditorWarmUp::isPrepared());
    EXPECT_TRUE (getLogoImage().isValid());
}

TEST (EditorWarmUpX11, AnEditorMadeAtOnceWaitsForTheWorkerAndDropsTheRest)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    EditorWarmUp::forget();

    auto plugin = makePlugin();
    plugin->prepareToPlay (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (editor, nullptr);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_FALSE (EditorWarmUp::isPrepared()) << "the messages still to come were dropped";
    editor.reset();
}

} // namespace editorWarmUpX11Test
