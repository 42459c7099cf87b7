#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The name of the sound in a state tree ("presetName"), kept as a copy that any thread may
    read: a host asks for the program's name on whatever thread it likes, while the tree
    itself is written on the message thread or a host's restoring thread. The copy follows
    every change of the property and every replacement of the tree (a host restore, a preset
    load), because it listens to the tree object it is given.

    A name that is absent or only spaces reads as "Init", as the preset bar shows it. The tree
    must outlive this object.
*/
class CurrentSoundName final : private juce::ValueTree::Listener
{
public:
    /** [message] Starts following tree (the very object whose assignments count, such as a
        value tree state's "state" member). */
    explicit CurrentSoundName (juce::ValueTree& tree);
    ~CurrentSoundName() override;

    /** [any] The current name, never empty. Takes a short spin lock of its own, never the
        state's lock, so a restore in progress does not hold it up. */
    juce::String get() const;

private:
    void update();
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& changed) override;

    juce::ValueTree& tree;
    mutable juce::SpinLock lock;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (CurrentSoundName)
};
