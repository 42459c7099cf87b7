/*
 * Turns a count and a selection into a row of radio buttons. A press on "+" or "-" leaves the row
 * as it is and asks the owner through onCountChange; the row changes when the owner answers with
 * setCount. That call rebuilds the buttons if needed, lays them out and sets their toggle states
 * silently, so it does not come back as an onSelect.
 */
#include "ui/pages/mod/ModTabs.h"

#include "ui/pages/mod/DragTabButton.h"

ModTabs::ModTabs (const juce::String& n, juce::Colour c, int maxTabs, bool numbersOnly, int first)
    : name (n), colour (c), maxCount (maxTabs), compact (numbersOnly), firstSource (first)
{
    addButton.setTooltip ("Add one more (up to " + juce::String (maxCount) + ")");
    removeButton.setTooltip ("Remove the last one");
    addButton.onClick = [this]
    {
        if (count < maxCount && onCountChange != nullptr)
            onCountChange (count + 1);
    };
    removeButton.onClick = [this]
    {
        if (count > 1 && onCountChange != nullptr)
            onCountChange (count - 1);
    };
    for (auto* b : { &addButton, &removeButton })
    {
        b->setColour (juce::TextButton::buttonColourId, colour.withAlpha ((juce::uint8) 0x2e));
        addAndMakeVisible (*b);
    }
}

ModTabs::~ModTabs() = default;

void ModTabs::setCount (int n, int k)
{
    // With an unchanged count the buttons stay alive, so an owner may call setCount from onSelect
    // without deleting the tab being clicked.
    if (n != count)
    {
        count = n;
        tabs.clear();
        // The shared group id makes switching one tab on switch its siblings off; the mask keeps
        // the id non-negative.
        const auto group = name.hashCode() & 0x7fff;
        for (int i = 0; i < n; ++i)
        {
            const auto label = compact ? juce::String (i + 1) : name + " " + juce::String (i + 1);
            juce::TextButton* button = nullptr;
            if (firstSource < 0)
            {
                button = new juce::TextButton (label);
                button->setTooltip (name + " " + juce::String (i + 1));
            }
            else
            {
                auto* tab = new DragTabButton (label);
                tab->source = firstSource + i;
                if (firstSource == 0)
                {
                    tab->sourceX = 46 + i;
                    tab->sourceY = 61 + i;
                    // hasXY is looked up at call time, so the owner may set it after the tabs are
                    // built.
                    tab->hasXY = [this, i] { return hasXY != nullptr && hasXY (i); };
                }
                tab->setTooltip (name + " " + juce::String (i + 1) + "  -  click to edit, drag onto a knob to modulate");
                button = tab;
            }
            button->setClickingTogglesState (true);
            button->setRadioGroupId (group);
            button->setColour (juce::TextButton::buttonOnColourId, colour);
            button->onClick = [this, button, i]
            {
                // A tab that its group switches off must not report a selection.
                if (button->getToggleState() && onSelect != nullptr)
                    onSelect (i);
            };
            tabs.add (button);
            addAndMakeVisible (button);
        }
        // New buttons have no bounds yet, and adding children does not trigger a layout.
        resized();
    }

    selected = k;
    if (k >= 0 && k < count)
        tabs[k]->setToggleState (true, juce::dontSendNotification);
    else
        for (auto* t : tabs)
            t->setToggleState (false, juce::dontSendNotification);

    addButton.setEnabled (count < maxCount);
    removeButton.setEnabled (count > 1);
}

void ModTabs::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto m = juce::jmin (w, 28);
    removeButton.setBounds (w - m + 1, 0, juce::jmax (m - 2, 0), juce::jmax (h, 0));
    const auto r = w - m;
    const auto a = juce::jmin (r, 30);
    addButton.setBounds (r - a + 1, 0, juce::jmax (a - 2, 0), juce::jmax (h, 0));

    auto c = (r - a) - juce::jmin (r - a, 6);
    // A width of 300 leaves 236 px after both buttons and the gap, so four tabs get 59 px each.
    // With no tabs the divisor is 1.
    auto d = c / juce::jmax (tabs.size(), 1);
    d = juce::jmin (d, compact ? 40 : 66);
    auto x = 0;
    for (auto* tab : tabs)
    {
        const auto t = juce::jmin (c, d);
        tab->setBounds (x + 1, 0, t < 3 ? 0 : t - 2, h);
        c -= t;
        x += t;
    }
}
