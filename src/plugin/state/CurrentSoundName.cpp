#include "plugin/state/CurrentSoundName.h"

namespace
{
    const juce::Identifier presetNameKey { "presetName" };
}

CurrentSoundName::CurrentSoundName (juce::ValueTree& treeToFollow) : tree (treeToFollow)
{
    update();
    tree.addListener (this);
}

CurrentSoundName::~CurrentSoundName()
{
    tree.removeListener (this);
}

juce::String CurrentSoundName::get() const
{
    const juce::SpinLock::ScopedLockType hold (lock);
    return name;
}

void CurrentSoundName::update()
{
    // Read on the writer's thread, which is the only one touching the tree now; the copy
    // is swapped in under the lock, so a reader gets the old name or the new one.
    auto text = tree.getProperty (presetNameKey).toString();
    if (text.trim().isEmpty())
        text = "Init";

    const juce::SpinLock::ScopedLockType hold (lock);
    name.swapWith (text);
}

void CurrentSoundName::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (property == presetNameKey && changed == tree)
        update();
}

void CurrentSoundName::valueTreeRedirected (juce::ValueTree&)
{
    update();
}
