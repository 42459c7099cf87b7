/*
 * Holds one atomic table pointer; install's release and installed's acquire make the table's
 * contents visible to the reading thread.
 */
#include "plugin/EditorLink.h"

#include <atomic>

namespace EditorLink
{
namespace
{
    std::atomic<const Functions*> registered { nullptr };
}

const Functions* install (const Functions* functions) noexcept
{
    return registered.exchange (functions, std::memory_order_acq_rel);
}

const Functions* installed() noexcept
{
    return registered.load (std::memory_order_acquire);
}
} // namespace EditorLink
