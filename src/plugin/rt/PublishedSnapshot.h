#pragma once

#include "plugin/rt/SnapshotKeepAlive.h"
#include "plugin/rt/SpinFlag.h"

#include <atomic>
#include <memory>
#include <vector>

/** An immutable snapshot the message thread publishes and the audio thread plays.

    publish() keeps every snapshot it hands over in a list until only the list holds it, puts
    it behind the flag and raises the version. The audio thread's take() copies the newest
    snapshot when the version moved and one try of the flag succeeds, and otherwise keeps the
    one it has: copying a shared pointer only bumps its count, and the list still holds the
    one it drops, so the audio thread never frees a snapshot.
*/
template <typename Snapshot>
class PublishedSnapshot
{
public:
    /** [message] Hands a new snapshot to the audio thread, which takes it at its next take().
        Allocates (the keep-alive list). */
    void publish (std::shared_ptr<const Snapshot> snapshot)
    {
        keepSnapshotAlive (keepAlive, snapshot);
        {
            const SpinFlag::ScopedEnter enter (flag);
            published = std::move (snapshot);
        }
        ++version;
    }

    /** [audio] Takes the snapshot published last, if it is newer than the one held and the
        flag is free; never waits, allocates or frees. */
    void take() noexcept
    {
        const auto newest = version.load (std::memory_order_acquire);
        if (newest == appliedVersion || ! flag.tryEnter())
            return;

        active = published;
        appliedVersion = newest;
        flag.exit();
    }

    /** [audio] The snapshot the last take() got; null before the first. */
    const Snapshot* current() const noexcept { return active.get(); }

    /** [message] The snapshot published last (null before the first publish). */
    const std::shared_ptr<const Snapshot>& latest() const noexcept { return published; }

    /** [any] Raised by every publish(). */
    int publishCount() const noexcept { return version.load(); }

    /** [message] How many published snapshots are kept alive. */
    size_t keptAlive() const noexcept { return keepAlive.size(); }

    /** For tests that hold the flag as the audio thread would, and read its copy. */
    SpinFlag& handOffFlag() noexcept { return flag; }
    const std::shared_ptr<const Snapshot>& audioCopy() const noexcept { return active; }

private:
    std::shared_ptr<const Snapshot> published;
    std::vector<std::shared_ptr<const Snapshot>> keepAlive;
    SpinFlag flag;
    std::atomic<int> version { 0 };
    int appliedVersion = -1;
    std::shared_ptr<const Snapshot> active;
};
