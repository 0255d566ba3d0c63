// The instance's side of the host shield: the tripped state in which audio
// passes through unprocessed, and the resume that ends it.
#pragma once

#include <cstdint>

namespace orvane {

struct PluginInstance;

// After a fault in a guarded entry: trips the shield. Any thread.
void tripShield(PluginInstance& instance);

// RESUME EQ: normal processing from the next block on. Editor thread.
void resumeProcessing(PluginInstance& instance);

// After a fault inside block processing: delivers the block unprocessed. The
// copy runs in a guard of its own; if it faults too (a host that handed over
// a bad buffer), every output buffer that can be written gets silence.
void deliverFaultedBlock(float** inputs, float** outputs, int32_t frames);

} // namespace orvane
