#include "ui/EditorTestSupport.h"

#include <gtest/gtest.h>

TEST (TavrinAudioProcessorEditor, OwnsTheLookAndFeelAndPaintsTheThemesBackground)
{
    ScopedEditorFolders folders ("lookandfeel");
    TavrinAudioProcessor processor;

    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_NE (dynamic_cast<TavrinLookAndFeel*> (&editor->getLookAndFeel()), nullptr);

        if (t == 0)
        {
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            EXPECT_EQ (image.getPixelAt (800, 62), ThemePalette::forTheme (0).background);
            EXPECT_EQ (image.getPixelAt (700, 3), ThemePalette::forTheme (0).header);
        }
    }
}

TEST (TavrinAudioProcessorEditor, ReadsTheRequestedViewOnceAndRemovesIt)
{
    EditorFixture f ("requestedview");
    f.state().setProperty ("uiView", "browser", nullptr);

    EXPECT_EQ (f.open().getRequestedView(), "browser");
    EXPECT_TRUE (f.editor->browserOpen);
    EXPECT_FALSE (f.state().hasProperty ("uiView"));
    f.close();

    EXPECT_TRUE (f.open().getRequestedView().isEmpty());
    EXPECT_FALSE (f.editor->browserOpen);
}

TEST (TavrinAudioProcessorEditor, WithoutViewStateOpensOscAdvancedAtFullSize)
{
    EditorFixture f ("defaults");
    auto& e = f.open();

    EXPECT_EQ (e.getWidth(), 1600);
    EXPECT_EQ (e.getHeight(), 864);
    EXPECT_EQ (e.root.getBounds(), juce::Rectangle<int> (0, 0, 1600, 864));
    EXPECT_EQ (e.currentPage, 0);
    EXPECT_TRUE (e.oscPage.isVisible());
    EXPECT_TRUE (e.bottomPanel.isVisible());
    EXPECT_TRUE (e.advButton.getToggleState());
    EXPECT_FALSE (e.simpleButton.getToggleState());
    for (auto* panel : e.oscPage.panels())
        EXPECT_TRUE (panel->advanced);
    EXPECT_EQ (e.sizeBox.getText(), "100%");
    EXPECT_EQ (e.sizeBox.getSelectedId(), 3);
}
