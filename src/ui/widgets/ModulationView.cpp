/*
 * Keeps one static list of entries, one per watched processor, each with its views and the patch
 * version last seen. Views enter and leave through watchPatchOf, and pollPatch walks an entry's
 * views when the version has moved. Since a refresh may itself create, move or destroy views, both
 * sides share the refreshing flag, which decides whether a leaving view is erased or only nulled.
 */
#include "ui/widgets/ModulationView.h"

#include "plugin/TavrinAudioProcessor.h"

#include <algorithm>

bool ModulationView::refreshing = false;

std::vector<ModulationView::Watch>& ModulationView::watches()
{
    static std::vector<Watch> all;
    return all;
}

ModulationView::~ModulationView()
{
    // Takes the pointer out of the list, which would otherwise dangle at the next poll. The old
    // processor's address is only compared here, never dereferenced.
    watchPatchOf (nullptr);
}

void ModulationView::watchPatchOf (TavrinAudioProcessor* processor)
{
    // Keeps a view from being listed twice.
    if (processor == watched)
        return;

    auto& all = watches();
    if (watched != nullptr)
    {
        const auto found = std::find_if (all.begin(), all.end(), [this] (const Watch& w) { return w.processor == watched; });
        if (found != all.end())
        {
            // A refresh under way walks the list by index: there the slot is only nulled.
            auto& views = found->views;
            if (refreshing)
                std::replace (views.begin(), views.end(), this, static_cast<ModulationView*> (nullptr));
            else
                views.erase (std::remove (views.begin(), views.end(), this), views.end());
            if (std::none_of (views.begin(), views.end(), [] (const ModulationView* v) { return v != nullptr; }))
                all.erase (found);
        }
    }

    watched = processor;
    if (processor == nullptr)
        return;

    auto found = std::find_if (all.begin(), all.end(), [processor] (const Watch& w) { return w.processor == processor; });
    if (found == all.end())
        found = all.insert (all.end(), Watch { processor, processor->patchState().changeVersion(), {} });
    // Joining does not refresh the view. If the entry last saw version 7 and the patch is at 8,
    // the next poll does.
    found->views.push_back (this);
}

bool ModulationView::pollPatch (TavrinAudioProcessor& processor)
{
    auto& all = watches();
    const auto found = std::find_if (all.begin(), all.end(), [&processor] (const Watch& w) { return w.processor == &processor; });
    if (found == all.end())
        return false;

    const auto version = processor.patchState().changeVersion();
    if (version == found->seenVersion)
        return false;
    // Stored before the walk, so a change made during a refresh differs from it and is picked up
    // by the next poll.
    found->seenVersion = version;

    // Views made or dropped by a refresh change the list under the walk: it goes by
    // processor and index, and drops the nulled slots after.
    const auto wasRefreshing = refreshing;
    refreshing = true;
    for (size_t i = 0;; ++i)
    {
        // Looked up again at each step, because a refresh may add or erase entries and so
        // invalidate iterators into the list.
        auto watch = std::find_if (all.begin(), all.end(), [&processor] (const Watch& w) { return w.processor == &processor; });
        if (watch == all.end() || i >= watch->views.size())
            break;
        if (auto* view = watch->views[i])
            view->refreshModulations();
    }

    refreshing = wasRefreshing;
    const auto watch = std::find_if (all.begin(), all.end(), [&processor] (const Watch& w) { return w.processor == &processor; });
    if (watch != all.end() && ! refreshing)
        watch->views.erase (std::remove (watch->views.begin(), watch->views.end(), nullptr), watch->views.end());
    return true;
}
