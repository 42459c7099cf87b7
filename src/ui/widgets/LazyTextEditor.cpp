/*
 * Keeps a text editor child that can be dropped and rebuilt without its owner noticing. The
 * setters for settings record the value in this object and then pass it on if a child exists, so
 * setLive can configure a fresh child from the records alone. Text works differently: while a
 * child exists it holds the current text, and the member copy is brought up to date only when the
 * child is dropped.
 */
#include "ui/widgets/LazyTextEditor.h"

namespace
{
// The ids applyColours copies; a colour set on the field under another id does not reach the
// child.
constexpr int textEditorColourIds[] = { juce::TextEditor::backgroundColourId,      juce::TextEditor::textColourId,
                                        juce::TextEditor::highlightColourId,       juce::TextEditor::highlightedTextColourId,
                                        juce::TextEditor::outlineColourId,         juce::TextEditor::focusedOutlineColourId,
                                        juce::TextEditor::shadowColourId };
}

LazyTextEditor::LazyTextEditor() = default;

LazyTextEditor::~LazyTextEditor() = default;

void LazyTextEditor::setLive (bool shouldBeLive)
{
    // Without this, a second setLive (true) would replace the child and refill it from the older
    // member copy, losing what was typed.
    if (shouldBeLive == isLive())
        return;

    if (! shouldBeLive)
    {
        // Must come before the reset, since the child holds the only current text.
        text = editor->getText();
        editor.reset();
        return;
    }

    editor = std::make_unique<juce::TextEditor> (getName());
    editor->setMultiLine (multiLine, wordWrap);
    editor->setReturnKeyStartsNewLine (returnKeyStartsNewLine);
    // Indents nobody set are left to the TextEditor's own defaults instead of being forced to 0,
    // 0.
    if (indentsSet)
        editor->setIndents (leftIndent, topIndent);
    editor->setTextToShowWhenEmpty (emptyText, emptyTextColour);
    editor->setReadOnly (readOnly);
    editor->setTooltip (getTooltip());
    applyColours();
    editor->setBounds (getLocalBounds());
    // Under this field before its text goes in: the text takes the colour of the look-and-feel
    // it is put under.
    addAndMakeVisible (*editor);
    editor->setText (text, false);
    // Looks onTextChange up on each call, so the owner may assign or replace it after the editor
    // was made.
    editor->onTextChange = [this] {
        if (onTextChange)
            onTextChange();
    };
}

void LazyTextEditor::setText (const juce::String& newText, bool sendTextChangeMessage)
{
    if (editor != nullptr)
    {
        editor->setText (newText, sendTextChangeMessage);
        return;
    }

    // Compared before the assignment below; setting the same text again notifies nobody.
    const auto changed = newText != text;
    text = newText;
    if (changed && sendTextChangeMessage && onTextChange)
        onTextChange();
}

juce::String LazyTextEditor::getText() const
{
    return editor != nullptr ? editor->getText() : text;
}

void LazyTextEditor::setReadOnly (bool shouldBeReadOnly)
{
    readOnly = shouldBeReadOnly;
    if (editor != nullptr)
        editor->setReadOnly (readOnly);
}

void LazyTextEditor::setMultiLine (bool shouldBeMultiLine, bool shouldWordWrap)
{
    multiLine = shouldBeMultiLine;
    wordWrap = shouldWordWrap;
    if (editor != nullptr)
        editor->setMultiLine (multiLine, wordWrap);
}

void LazyTextEditor::setReturnKeyStartsNewLine (bool shouldStartNewLine)
{
    returnKeyStartsNewLine = shouldStartNewLine;
    if (editor != nullptr)
        editor->setReturnKeyStartsNewLine (returnKeyStartsNewLine);
}

void LazyTextEditor::setIndents (int newLeftIndent, int newTopIndent)
{
    indentsSet = true;
    leftIndent = newLeftIndent;
    topIndent = newTopIndent;
    if (editor != nullptr)
        editor->setIndents (leftIndent, topIndent);
}

void LazyTextEditor::setTextToShowWhenEmpty (const juce::String& newText, juce::Colour colourToUse)
{
    emptyText = newText;
    emptyTextColour = colourToUse;
    if (editor != nullptr)
        editor->setTextToShowWhenEmpty (emptyText, emptyTextColour);
}

void LazyTextEditor::setTooltip (const juce::String& newTooltip)
{
    SettableTooltipClient::setTooltip (newTooltip);
    if (editor != nullptr)
        editor->setTooltip (newTooltip);
}

void LazyTextEditor::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

void LazyTextEditor::colourChanged()
{
    applyColours();
}

void LazyTextEditor::applyColours()
{
    // Colours may change while there is no child; they stay on this component until setLive calls
    // here again.
    if (editor == nullptr)
        return;
    // Ids without a colour of their own are skipped, which leaves the child to its look-and-feel
    // for them.
    for (const auto id : textEditorColourIds)
        if (isColourSpecified (id))
            editor->setColour (id, findColour (id));
}
