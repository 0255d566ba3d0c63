// Values that set-parameter could not apply at once because another writer
// held the lock. The caller posts the value and returns; whoever holds or next
// takes the lock applies it before the settings are published, so the newest
// value of each parameter wins and no caller ever waits.
//
//   set-parameter (lock busy) ── posted[id], waiting[id], anyWaiting ──▶ lock holder at release
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "plugin/params.h"

namespace orvane {

// A posted value is normalised (the VST 2 host's set-parameter) or plain (an
// LV2 control port); the word holds the float's bits and that kind together,
// so a reader never pairs one post's value with another's kind.
enum class PostedKind : uint32_t { Normalized = 0, Plain = 1 };

struct ParameterHandoff {
    std::atomic<uint64_t> posted[kParamCount] = {}; // kind << 32 | float bits of the newest post
    std::atomic<bool> waiting[kParamCount] = {};
    std::atomic<bool> anyWaiting{false};
};

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the hand-over must not lock");
static_assert(std::atomic<bool>::is_always_lock_free, "the hand-over must not lock");

// Any thread, wait-free: posts x for parameter id (valid, already clamped
// when normalised).
inline void postParameter(ParameterHandoff& handoff, int id, float x,
                          PostedKind kind = PostedKind::Normalized)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    handoff.posted[id].store(static_cast<uint64_t>(kind) << 32 | u, std::memory_order_relaxed);
    handoff.waiting[id].store(true, std::memory_order_release);
    handoff.anyWaiting.store(true, std::memory_order_seq_cst);
}

// Lock holder: takes the value posted for id, if one waits. A write under the
// lock calls it too, so that a value posted before that write cannot win over it.
inline bool takeParameter(ParameterHandoff& handoff, int id, float& x, PostedKind& kind)
{
    if (!handoff.waiting[id].exchange(false, std::memory_order_acquire)) return false;
    const uint64_t word = handoff.posted[id].load(std::memory_order_relaxed);
    const uint32_t u = static_cast<uint32_t>(word);
    std::memcpy(&x, &u, sizeof x);
    kind = static_cast<PostedKind>(word >> 32);
    return true;
}

// Lock holder: drops whatever value waits for id (a newer write replaces it).
inline void dropParameter(ParameterHandoff& handoff, int id)
{
    handoff.waiting[id].store(false, std::memory_order_relaxed);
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
