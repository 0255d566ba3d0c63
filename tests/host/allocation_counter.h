// Counts heap allocations made anywhere in the process while counting is on,
// including those of a loaded plug-in module. Available on Linux builds
// without sanitizers; elsewhere `allocationCountingAvailable` is false.
#pragma once

bool allocationCountingAvailable();
void startCountingAllocations();
// Stops counting and answers the number of allocations since the start.
long stopCountingAllocations();
