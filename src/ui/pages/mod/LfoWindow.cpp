/*
 * Wraps one LfoEditPanel in a CurveWindow and keeps the window title and the panel on the same
 * LFO.
 */
#include "ui/pages/mod/LfoWindow.h"

#include "params/ParamIds.h"
#include "ui/pages/mod/LfoEditPanel.h"

LfoWindow::LfoWindow (TavrinAudioProcessor& processor, juce::LookAndFeel* windowLookAndFeel)
    : CurveWindow ("LFO 1", new LfoEditPanel (processor), processor, windowLookAndFeel, { 900, 460, 560, 280, 3000, 1600 }),
      panel (dynamic_cast<LfoEditPanel*> (getContentComponent()))
{
}

LfoWindow::~LfoWindow() = default;

void LfoWindow::setLfo (int lfo)
{
    // The index is 0-based, the title 1-based: 0 gives "LFO 1".
    setName ("LFO " + juce::String (juce::jlimit (0, ParamFamilies::lfos - 1, lfo) + 1));
    panel->setLfo (lfo);
}
