// Wait-free hand-over of the newest whole record from the writer side to the
// audio thread (a triple buffer).
//
//   writer:  fills slots[back], then swaps back <-> middle and marks it fresh
//   reader:  if middle is fresh, swaps front <-> middle; reads slots[front]
//
// Neither side ever waits for the other; the reader always sees a complete
// record, and only the newest of several quick publishes. Writers must be
// serialised among themselves; there is exactly one reader.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvane {

template <class Record>
struct LatestMailbox {
    static constexpr uint32_t kFresh = 4;

    Record slots[3]{};
    std::atomic<uint32_t> middle{1};
    uint32_t back = 0;  // writer side only
    uint32_t front = 2; // reader side only
};

// Writer side: publishes a copy of `record`.
template <class Record>
void publish(LatestMailbox<Record>& box, const Record& record)
{
    box.slots[box.back] = record;
    const uint32_t previous = box.middle.exchange(box.back | LatestMailbox<Record>::kFresh,
                                                  std::memory_order_acq_rel);
    box.back = previous & 3u;
}

// Reader side: takes the newest published record if there is one; answers
// whether the front record changed.
template <class Record>
bool adoptLatest(LatestMailbox<Record>& box)
{
    if ((box.middle.load(std::memory_order_relaxed) & LatestMailbox<Record>::kFresh) == 0)
        return false;
    const uint32_t previous = box.middle.exchange(box.front, std::memory_order_acq_rel);
    box.front = previous & 3u;
    return true;
}

// Reader side: the record last adopted.
template <class Record>
const Record& adopted(const LatestMailbox<Record>& box)
{
    return box.slots[box.front];
}

} // namespace orvane
