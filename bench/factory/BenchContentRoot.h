#pragma once

#include "platform/UserFolders.h"

#include <unistd.h>

/** Points the user's Documents at a fresh temporary folder for one benchmark, and back
    (deleting the folder) afterwards, so installer benchmarks never touch the real home. */
struct BenchContentRoot
{
    BenchContentRoot()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tavrin-factory-bench-" + juce::String ((int) ::getpid())))
    {
        folder.deleteRecursively();
        folder.createDirectory();
        UserFolders::setOverrides (folder, {});
    }

    ~BenchContentRoot()
    {
        UserFolders::setOverrides ({}, {});
        folder.deleteRecursively();
    }

    juce::File folder;
};
