#pragma once

#include <juce_core/juce_core.h>

/** A temporary folder tree standing in for the user's Documents and preferences folders. */
namespace TestFolders
{
    /** The fresh root made for this test run. */
    juce::File root();

    /** Points HOME and the Documents folder at folders inside root(). */
    void install();

    /** Deletes root(). */
    void remove();
}
