#pragma once

#include <juce_core/juce_core.h>

/** Where the user's content and preferences live on this platform. Tests point both at
    folders of their own so no test touches the real home folder. */
namespace UserFolders
{
    /** [any] The user's Documents folder: the override when set, else XDG_DOCUMENTS_DIR or ~/Documents. */
    juce::File documents();

    /** [any] The folder holding the preferences file: the override when set, else ~/.config. */
    juce::File preferences();

    /** [message] Replaces both roots; empty files restore the platform's own. */
    void setOverrides (const juce::File& documentsRoot, const juce::File& preferencesRoot);
}
