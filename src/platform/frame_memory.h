// Memory for the editor's large pixel buffers (frame layers, back buffers),
// taken from the system in whole pages and given back to it when released.
// A heap would keep the pages of buffers this size after they are freed: an
// editor holds some 20 MB of them, and a host that opened many editors kept
// that memory after closing them all. Any thread.
#pragma once

#include <cstddef>

namespace orvane {

// Buffers at least this large come from here; smaller ones from the heap.
constexpr size_t kFrameMemoryThreshold = 256 * 1024;

// `bytes` of zeroed, writable memory, or null.
void* allocateFrameMemory(size_t bytes);
// Gives memory from allocateFrameMemory back to the system; null is ignored.
void releaseFrameMemory(void* memory, size_t bytes);

} // namespace orvane
