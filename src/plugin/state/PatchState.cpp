#include "plugin/state/PatchState.h"

void PatchState::setProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock scoped (stateLock);
    apvts.state.setProperty (name, value, nullptr);
}

juce::var PatchState::getProperty (const juce::Identifier& name, const juce::var& fallback) const
{
    const juce::ScopedLock scoped (stateLock);
    return apvts.state.getProperty (name, fallback);
}
