#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A text field whose juce::TextEditor exists only while the field is live, which its owner
    decides (the preset browser: while it is open).

    Every juce::TextEditor listens to the desktop's mouse for its whole life, and while any
    such listener exists the desktop polls the mouse position ten times a second (on X11 a
    round trip to the display server each time). A field kept in a closed view should not
    cost that to an editor left open beside a host.

    Between lives the field keeps its text, read-only state, tooltip, settings and the
    TextEditor colours set on it, and gives them to the next editor it makes; it paints
    nothing itself. setText with a notification calls onTextChange at once while the field is
    not live (a live editor posts it). Message thread only.
*/
class LazyTextEditor : public juce::Component, public juce::SettableTooltipClient
{
public:
    LazyTextEditor();
    ~LazyTextEditor() override;

    /** [message] Makes the editor (filling the field, with the kept text and settings) or
        drops it, keeping its text. */
    void setLive (bool shouldBeLive);
    bool isLive() const noexcept { return editor != nullptr; }

    /** The editor while live, else nullptr. */
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    //==============================================================================
    /** [message] As juce::TextEditor's. */
    void setText (const juce::String& newText, bool sendTextChangeMessage = true);
    juce::String getText() const;
    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept { return readOnly; }
    void setMultiLine (bool shouldBeMultiLine, bool shouldWordWrap = true);
    void setReturnKeyStartsNewLine (bool shouldStartNewLine);
    void setIndents (int newLeftIndent, int newTopIndent);
    void setTextToShowWhenEmpty (const juce::String& text, juce::Colour colourToUse);
    void setTooltip (const juce::String& newTooltip) override;

    /** Called when the text changes by typing or by setText with a notification. */
    std::function<void()> onTextChange;

    //==============================================================================
    void resized() override;
    void colourChanged() override;

private:
    void applyColours();

    std::unique_ptr<juce::TextEditor> editor;

    juce::String text, emptyText;
    juce::Colour emptyTextColour;
    bool readOnly = false, multiLine = false, wordWrap = true, returnKeyStartsNewLine = false;
    bool indentsSet = false;
    int leftIndent = 0, topIndent = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LazyTextEditor)
};
