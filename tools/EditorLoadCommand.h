#pragma once

#include <juce_core/juce_core.h>

/**
    `tavrin_host editor-load`: what the bundle's open editor costs, measured the way a host
    sees it. The editor opens in a window on the X display while an audio thread, paced in
    real time, calls processBlock; CPU time is read per thread, so the editor's share (the
    process minus the audio thread) and the audio thread's own share are printed separately,
    together with the time the editor took to open and to show its first picture.

    Each run is a fresh process whose HOME is a scratch folder holding a settings file that
    names the theme. When that home has no factory library yet, a first process opens the
    editor once to write it (its time is printed as the first open), so the measured open is
    the everyday one: the library already written. A tool for people, not a timed test.
*/
namespace EditorLoadCommand
{
    /** The usage text of the command. */
    extern const char* const usageText;

    /** Runs the command with the arguments that follow "editor-load"; returns the exit code. */
    int run (const juce::StringArray& args);
}
