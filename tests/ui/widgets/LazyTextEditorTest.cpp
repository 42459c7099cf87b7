#include "ui/widgets/LazyTextEditor.h"

#include <gtest/gtest.h>

namespace lazyTextEditorTest
{

TEST (LazyTextEditor, OutOfLifeItHoldsNoEditorAndKeepsWhatALiveEditorIsGiven)
{
    juce::Component owner;
    LazyTextEditor field;
    field.setBounds (4, 6, 200, 48);
    owner.addAndMakeVisible (field);

    int changes = 0;
    field.onTextChange = [&changes] { ++changes; };

    // Not live: no juce::TextEditor (each one listens to the desktop's mouse), yet the field
    // behaves like one.
    field.setMultiLine (true, false);
    field.setReturnKeyStartsNewLine (true);
    field.setIndents (28, 5);
    field.setTextToShowWhenEmpty ("Search", juce::Colours::grey);
    field.setReadOnly (true);
    field.setTooltip ("a tip");
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::red);
    field.setText ("first");
    field.setText ("first");
    field.setText ("quiet", false);
    EXPECT_EQ (field.getEditor(), nullptr);
    EXPECT_EQ (field.getNumChildComponents(), 0);
    EXPECT_EQ (field.getText(), "quiet");
    EXPECT_EQ (changes, 1) << "a notified change calls back once; the same text or a quiet one does not";

    // Live: one editor filling the field, with everything the field was given.
    field.setLive (true);
    auto* editor = field.getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), &field);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 200, 48));
    EXPECT_EQ (editor->getText(), "quiet");
    EXPECT_TRUE (editor->isMultiLine());
    EXPECT_TRUE (editor->getReturnKeyStartsNewLine());
    EXPECT_EQ (editor->getLeftIndent(), 28);
    EXPECT_EQ (editor->getTopIndent(), 5);
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "Search");
    EXPECT_TRUE (editor->isReadOnly());
    EXPECT_EQ (editor->getTooltip(), "a tip");
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colours::red);
    EXPECT_EQ (changes, 1) << "going live is not a change";

    // Settings and colours given while live reach the editor.
    field.setReadOnly (false);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::blue);
    field.setBounds (0, 0, 120, 30);
    EXPECT_FALSE (editor->isReadOnly());
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), juce::Colours::blue);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));

    // Dropped, the field keeps what was typed into the editor, and the next one shows it.
    editor->setText ("typed", false);
    field.setLive (false);
    EXPECT_EQ (field.getEditor(), nullptr);
    EXPECT_EQ (field.getNumChildComponents(), 0);
    EXPECT_EQ (field.getText(), "typed");
    field.setLive (true);
    ASSERT_NE (field.getEditor(), nullptr);
    EXPECT_EQ (field.getEditor()->getText(), "typed");
    EXPECT_FALSE (field.getEditor()->isReadOnly());
}

} // namespace lazyTextEditorTest
