#include "presets/PresetManager.h"

#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"

// The undo history: whole-sound snapshots, taken after loads, pastes and hybrids, on every
// mouse-up of the editor and before every undo. Snapshots share the text of the live state
// (JUCE strings are reference-counted), so wavetable documents and impulse responses are
// held once however many snapshots refer to them.

void PresetManager::pushHistory()
{
    auto copy = copySound();

    if (historyIndex >= 0 && copy.isEquivalentTo (history[(size_t) historyIndex]))
        return;

    history.erase (history.begin() + (historyIndex + 1), history.end());
    history.push_back (std::move (copy));

    if ((int) history.size() > maxHistory)
        history.erase (history.begin());

    historyIndex = (int) history.size() - 1;
    announceChange();
}

void PresetManager::undo()
{
    // The snapshot comes first, even at the oldest one: an edit no mouse-up of the editor
    // saw (a menu's choice, a typed value) right after a load is then one step back, where
    // an early return would leave it for a second press.
    pushHistory();

    if (historyIndex <= 0)
        return;

    --historyIndex;
    applySnapshot (history[(size_t) historyIndex]);
    setModified (true);
    announceChange();
}

void PresetManager::redo()
{
    if (historyIndex + 1 >= (int) history.size())
        return;

    ++historyIndex;
    applySnapshot (history[(size_t) historyIndex]);
    setModified (true);
    announceChange();
}
