#pragma once

#include "plugin/state/PatchPart.h"

#include <functional>
#include <vector>

/** The processor's parts of the patch in the one order every whole-patch routine walks:
    restore rebuilds them first to last (a later part may read what an earlier one
    rebuilt), flush, snapshot and defaults visit them in the same order. Filled once at
    construction; the parts outlive the list. [message, or under the state's lock] */
class PatchParts
{
public:
    /** Appends a part; the order of the calls is the order of the walks. */
    void add (PatchPart& part) { parts.push_back (&part); }

    void restore() const        { for (auto* part : parts) part->restorePart(); }
    void flush() const          { for (auto* part : parts) part->flushPart(); }
    void snapshot (juce::ValueTree& copy) const       { for (const auto* part : parts) part->snapshotPart (copy); }
    void defaults (juce::ValueTree& patch) const      { for (const auto* part : parts) part->defaultPart (patch); }

    /** A step of the processor's own that belongs in the restore's order but to no single
        owner (settings that span several, tables prepared from the parameters). */
    class Step : public PatchPart
    {
    public:
        explicit Step (std::function<void()> restoreStep) : step (std::move (restoreStep)) {}
        void restorePart() override { step(); }

    private:
        std::function<void()> step;
    };

private:
    std::vector<PatchPart*> parts;
};
