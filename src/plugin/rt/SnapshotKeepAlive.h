#pragma once

#include <algorithm>
#include <memory>
#include <vector>

/** Keeps published immutable snapshots alive until only this list holds them, so the
    audio thread never drops the last reference. [message] Allocates. */
template <typename Snapshot>
void keepSnapshotAlive (std::vector<std::shared_ptr<const Snapshot>>& list, const std::shared_ptr<const Snapshot>& snapshot)
{
    list.erase (std::remove_if (list.begin(), list.end(), [] (const auto& p) { return p.use_count() == 1; }), list.end());
    list.push_back (snapshot);
}
