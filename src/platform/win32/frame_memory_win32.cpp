// Frame memory on Windows: committed pages of their own.
#include "platform/frame_memory.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orvane {

void* allocateFrameMemory(size_t bytes)
{
    if (bytes == 0) return nullptr;
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void releaseFrameMemory(void* memory, size_t)
{
    if (memory) VirtualFree(memory, 0, MEM_RELEASE);
}

} // namespace orvane
