#pragma once

#include <cstdint>
#include <vector>

class TavrinAudioProcessor;

/**
    The base of the widgets that mark the modulations of one destination (knobs, drop
    sliders, the arpeggiator's hooks). An idle one has no frames of its own, so one poll for
    all of them stands in: pollPatch, called by the editor's frame, compares the patch's
    changeVersion with the one it saw last for that processor and, when it moved, calls
    refreshModulations on each of the processor's views, shown or not, so a page shown again
    already marks what it should. A change from any thread (a host's restore included)
    reaches them at the next frame; a burst of changes folds into one refresh; at rest a poll
    is one compare. Message thread only.
*/
class ModulationView
{
public:
    ModulationView() = default;
    virtual ~ModulationView();

    /** [message] Re-reads the slots that target the view's destination. */
    virtual void refreshModulations() = 0;

    /** [message] Makes the view one of processor's (null: of none); its version is the
        processor's current one when it is the first view of it. */
    void watchPatchOf (TavrinAudioProcessor* processor);

    /** [message] The poll: when processor's changeVersion moved since the last poll (or
        since its first view was made), refreshes every view of it. True when it did. */
    static bool pollPatch (TavrinAudioProcessor& processor);

    ModulationView (const ModulationView&) = delete;
    ModulationView& operator= (const ModulationView&) = delete;

private:
    TavrinAudioProcessor* watched = nullptr;

    /** The views of one processor and the version its last poll saw; an entry goes with
        its last view, so a processor made later at the same address starts afresh. */
    struct Watch
    {
        const TavrinAudioProcessor* processor = nullptr;
        std::uint32_t seenVersion = 0;
        std::vector<ModulationView*> views;
    };
    static std::vector<Watch>& watches();
    /** True while pollPatch walks a list of views. */
    static bool refreshing;
};
