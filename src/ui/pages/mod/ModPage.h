#pragma once

#include "ui/pages/lab/TavrinLab.h"
#include "ui/pages/lab/TavrinPanel.h"
#include "ui/pages/mod/LfoSection.h"
#include "ui/pages/mod/MatrixList.h"

class TavrinAudioProcessor;

/**
    Page 2, MOD: a plain container. The right column (45 % of the width) holds the modulation
    matrix above an LFO section (37 % of the height, at most 250 px); the left column holds
    the sound cloner's panel (58 % of the height) above the Lab. The parts are visible
    children in the order matrix, LFO section, cloner, Lab, and are destroyed in the order
    LFO section, Lab, cloner, matrix. No painting or state of its own. Message thread only.
*/
class ModPage : public juce::Component
{
public:
    explicit ModPage (TavrinAudioProcessor& processor);
    ~ModPage() override;

    void resized() override;

    TavrinAudioProcessor& processor;
    // Declared in reverse destruction order.
    MatrixList list;
    TavrinPanel panel;
    TavrinLab lab;
    LfoSection lfoSection;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModPage)
};
