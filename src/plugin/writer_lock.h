// Serialises the threads that write one instance's settings: the host's
// control and automation threads and the editor thread. Re-entrant, because a
// host may call back into the dispatcher from inside our automation request.
// The audio thread never takes it.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace orvane {

struct WriterLock {
    std::mutex mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0; // touched only by the owner
};

// Any writer thread.
inline void lockWriter(WriterLock& lock)
{
    const std::thread::id me = std::this_thread::get_id();
    if (lock.owner.load(std::memory_order_relaxed) == me) {
        ++lock.depth;
        return;
    }
    lock.mutex.lock();
    lock.owner.store(me, std::memory_order_relaxed);
    lock.depth = 1;
}

inline void unlockWriter(WriterLock& lock)
{
    if (--lock.depth > 0) return;
    lock.owner.store(std::thread::id(), std::memory_order_relaxed);
    lock.mutex.unlock();
}

// After a fault that skipped the scopes between a guard and the fault: frees
// the lock if the calling thread still holds it.
inline void releaseWriterAfterFault(WriterLock& lock)
{
    if (lock.owner.load(std::memory_order_relaxed) != std::this_thread::get_id()) return;
    lock.depth = 1;
    unlockWriter(lock);
}

struct WriterScope {
    explicit WriterScope(WriterLock& l) : lock(l) { lockWriter(lock); }
    ~WriterScope() { unlockWriter(lock); }
    WriterScope(const WriterScope&) = delete;
    WriterScope& operator=(const WriterScope&) = delete;
    WriterLock& lock;
};

} // namespace orvane
