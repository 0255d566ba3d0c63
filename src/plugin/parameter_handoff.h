// Values that set-parameter could not apply at once because another writer
// held the lock. The caller posts the value and returns; whoever holds or next
// takes the lock applies it before the settings are published, so the newest
// value of each parameter wins and no caller ever waits.
//
//   set-parameter (lock busy) ── bits[id], waiting[id], anyWaiting ──▶ lock holder at release
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "plugin/params.h"

namespace orvane {

struct ParameterHandoff {
    std::atomic<uint32_t> bits[kParamCount] = {}; // float bits of the newest posted value
    std::atomic<bool> waiting[kParamCount] = {};
    std::atomic<bool> anyWaiting{false};
};

static_assert(std::atomic<uint32_t>::is_always_lock_free, "the hand-over must not lock");
static_assert(std::atomic<bool>::is_always_lock_free, "the hand-over must not lock");

// Any thread, wait-free: posts x for parameter id (valid, already clamped).
inline void postParameter(ParameterHandoff& handoff, int id, float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    handoff.bits[id].store(u, std::memory_order_relaxed);
    handoff.waiting[id].store(true, std::memory_order_release);
    handoff.anyWaiting.store(true, std::memory_order_seq_cst);
}

// Lock holder: takes the value posted for id, if one waits. A write under the
// lock calls it too, so that a value posted before that write cannot win over it.
inline bool takeParameter(ParameterHandoff& handoff, int id, float& x)
{
    if (!handoff.waiting[id].exchange(false, std::memory_order_acquire)) return false;
    const uint32_t u = handoff.bits[id].load(std::memory_order_relaxed);
    std::memcpy(&x, &u, sizeof x);
    return true;
}

// Lock holder: clears the summary flag before draining; a value posted while
// the drain runs sets it again.
inline bool takeAnyWaiting(ParameterHandoff& handoff)
{
    return handoff.anyWaiting.exchange(false, std::memory_order_seq_cst);
}

inline bool anyParameterWaiting(const ParameterHandoff& handoff)
{
    return handoff.anyWaiting.load(std::memory_order_seq_cst);
}

} // namespace orvane
