#include "ui/pages/presets/PresetBar.h"

#include "ui/look/PanelPainters.h"

PresetBar::PresetBar (TavrinAudioProcessor& p) : processor (p)
{
    browserButton.onClick = [this]
    {
        if (onToggleBrowser)
            onToggleBrowser();
    };
    addAndMakeVisible (browserButton);
}

PresetBar::~PresetBar() = default;

void PresetBar::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 4.0f);
    browserButton.setToggleState (isBrowserOpen && isBrowserOpen(), juce::dontSendNotification);
}

void PresetBar::resized()
{
    browserButton.setBounds (getLocalBounds().removeFromLeft (34).reduced (4));
}
