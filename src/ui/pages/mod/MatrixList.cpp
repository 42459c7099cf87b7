#include "ui/pages/mod/MatrixList.h"

#include "ui/look/PanelPainters.h"

MatrixList::MatrixList (TavrinAudioProcessor& p) : processor (p) {}

MatrixList::~MatrixList() = default;

void MatrixList::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xffff9f43), "MOD MATRIX", 12);
}

void MatrixList::resized() {}
