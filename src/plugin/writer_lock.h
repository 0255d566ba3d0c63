// Serialises the threads that write one instance's settings: the host's
// control and automation threads and the editor thread. Re-entrant, because a
// host may call back into the dispatcher from inside one of our requests.
// The audio thread never waits on it: set-parameter only tries it (see
// writer_scope.h).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace orvane {

struct WriterLock {
    std::mutex mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0;               // touched only by the owner
    bool publishPending = false; // owner only: settings changed since the last publish
};

// Any writer thread: waits for the lock, or deepens the calling thread's hold.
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

// Any thread, never waits: true when the calling thread now holds the lock
// (freshly, or one level deeper).
inline bool tryLockWriter(WriterLock& lock)
{
    const std::thread::id me = std::this_thread::get_id();
    if (lock.owner.load(std::memory_order_relaxed) == me) {
        ++lock.depth;
        return true;
    }
    if (!lock.mutex.try_lock()) return false;
    lock.owner.store(me, std::memory_order_relaxed);
    lock.depth = 1;
    return true;
}

// The calling thread's hold: 0 when it does not own the lock.
inline int writerDepthHeld(const WriterLock& lock)
{
    return lock.owner.load(std::memory_order_relaxed) == std::this_thread::get_id() ? lock.depth
                                                                                    : 0;
}

// Owner only, at depth 1: gives the mutex up.
inline void unlockWriterMutex(WriterLock& lock)
{
    lock.depth = 0;
    lock.owner.store(std::thread::id(), std::memory_order_relaxed);
    lock.mutex.unlock();
}

} // namespace orvane
