/*
 * Gives the processor until its owner dies; hadOwner tells a deleted owner from none given.
 */
#include "ui/pages/presets/ProcessorGuard.h"

ProcessorGuard::ProcessorGuard (TavrinAudioProcessor& p, juce::Component* owner)
    : processor (&p), component (owner), hadOwner (owner != nullptr)
{
}

TavrinAudioProcessor* ProcessorGuard::get() const
{
    return hadOwner && component == nullptr ? nullptr : processor;
}
