#pragma once

#include "ui/pages/lab/TavrinLab.h"
#include "ui/pages/lab/TavrinPanel.h"
#include "ui/pages/mod/LfoSection.h"
#include "ui/pages/mod/MatrixList.h"

class TavrinAudioProcessor;

/**
    Page 2, MOD: the modulation matrix, the LFO section, the sound cloner panel and the Lab.
    The parts are visible children in the order matrix, LFO section, cloner, Lab, and are
    destroyed in the order LFO section, Lab, cloner, matrix. Placeholder layout.
    Message thread only.
*/
class ModPage : public juce::Component
{
public:
    explicit ModPage (TavrinAudioProcessor& processor);
    ~ModPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor* processor;
    // Declared in reverse destruction order.
    MatrixList matrixList;
    TavrinPanel tavrinPanel;
    TavrinLab tavrinLab;
    LfoSection lfoSection;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModPage)
};
