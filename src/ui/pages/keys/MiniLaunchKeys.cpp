#include "ui/pages/keys/MiniLaunchKeys.h"

#include "ui/look/PanelPainters.h"

MiniLaunchKeys::MiniLaunchKeys (TavrinAudioProcessor& p, bool arp) : processor (p), arpMode (arp) {}

MiniLaunchKeys::~MiniLaunchKeys() = default;

void MiniLaunchKeys::paint (juce::Graphics& g)
{
    const juce::Colour accent (0xff36e3d0);
    drawSectionPanel (g, getLocalBounds(), accent, {}, 0);
    g.setColour (lit ? accent : juce::Colours::white.withAlpha (0.6f));
    g.setFont (12.0f);
    g.drawText (arpMode ? "ARP ADV" : "CLIP", getLocalBounds().removeFromTop (22), juce::Justification::centred);
}

void MiniLaunchKeys::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && onOpen)
        onOpen();
}
