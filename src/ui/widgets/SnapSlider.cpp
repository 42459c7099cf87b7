#include "ui/widgets/SnapSlider.h"

double SnapSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    if (snapFunction == nullptr)
        return attemptedValue;
    return snapFunction (attemptedValue, getValue(), dragMode != notDragging);
}

void SnapSlider::resized()
{
    juce::Slider::resized();

    // The value box is no wider than the dial, and a parameter's text can be longer than
    // that (a fine tune reads "-2.74512 ct"): the box narrows its glyphs down to this scale,
    // with a thin border, rather than cutting the text short, its unit first. The look-and-
    // feel makes a new box at every style change, and every one is laid out here.
    constexpr float narrowestText = 0.6f;
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->setBorderSize ({ 1, 1, 1, 1 });
            box->setMinimumHorizontalScale (narrowestText);
        }
}

void SnapSlider::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();
    if (getParentComponent() != nullptr && &getLookAndFeel() != madeFor.lookAndFeel)
        lookAndFeelChanged();
}

void SnapSlider::lookAndFeelChanged()
{
    auto& lf = getLookAndFeel();
    juce::Label* box = nullptr;
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;

    const BoxStyle now { &lf, getSliderStyle(), getTextBoxPosition(), isTextBoxEditable(), getTextBoxWidth(), getTextBoxHeight() };
    if (now != madeFor || box == nullptr || now.style == IncDecButtons)
    {
        madeFor = now;
        return juce::Slider::lookAndFeelChanged();
    }

    // The colours a box made now would have, taken from one that is never shown.
    const std::unique_ptr<juce::Label> fresh (lf.createSliderTextBox (*this));
    if (fresh == nullptr)
        return juce::Slider::lookAndFeelChanged();
    for (const auto id : { (int) juce::Label::textColourId, (int) juce::Label::backgroundColourId, (int) juce::Label::outlineColourId,
                           (int) juce::TextEditor::textColourId, (int) juce::TextEditor::backgroundColourId,
                           (int) juce::TextEditor::outlineColourId, (int) juce::TextEditor::highlightColourId })
        box->setColour (id, fresh->findColour (id));
    setComponentEffect (lf.getSliderEffect (*this));
    resized();
    repaint();
}
