#include "ui/TavrinAudioProcessorEditor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

TEST (TavrinAudioProcessorEditor, OwnsTheLookAndFeelAndFillsWithThePalettesBackground)
{
    TavrinAudioProcessor processor;

    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

        EXPECT_NE (dynamic_cast<TavrinLookAndFeel*> (&editor->getLookAndFeel()), nullptr);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), ThemePalette::forTheme (t).background) << t;
    }
}

TEST (TavrinAudioProcessorEditor, ReadsTheRequestedViewOnceAndRemovesIt)
{
    TavrinAudioProcessor processor;
    processor.apvts.state.setProperty ("uiView", "browser", nullptr);

    {
        TavrinAudioProcessorEditor editor (processor);
        EXPECT_EQ (editor.getRequestedView(), "browser");
        EXPECT_FALSE (processor.apvts.state.hasProperty ("uiView"));
    }

    TavrinAudioProcessorEditor again (processor);
    EXPECT_TRUE (again.getRequestedView().isEmpty());
}
