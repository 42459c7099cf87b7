#include "ui/pages/fx/FxDisplay.h"

#include "plugin/TavrinAudioProcessor.h"

FxDisplay::FxDisplay (TavrinAudioProcessor& p, int b, Fx::Slot s, int k, juce::Colour c)
    : processor (p), bus (b), slot (s), kind (k), colour (c)
{
    setInterceptsMouseClicks (false, false);
}

FxDisplay::~FxDisplay() = default;

void FxDisplay::chooseIrFile()
{
    chooser = std::make_unique<juce::FileChooser> ("Load Impulse (WAV)", juce::File(), "*.wav");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::Component::SafePointer<FxDisplay> (this)] (const juce::FileChooser& fc)
                          {
                              const auto file = fc.getResult();
                              if (safe == nullptr || file == juce::File())
                                  return;
                              if (! safe->processor.loadConvolutionFile (safe->bus, safe->slot.instance, file))
                                  juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Load Impulse",
                                                                          "Could not read " + file.getFileName());
                              safe->repaint();
                          });
}

void FxDisplay::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colour.withAlpha (0.25f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}
