// Frame memory on Linux: anonymous private mappings.
#include "platform/frame_memory.h"

#include <sys/mman.h>

namespace orvane {

void* allocateFrameMemory(size_t bytes)
{
    if (bytes == 0) return nullptr;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void releaseFrameMemory(void* memory, size_t bytes)
{
    if (memory) munmap(memory, bytes);
}

} // namespace orvane
