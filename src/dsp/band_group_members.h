// The members of a band group and the per-block values their updates read,
// as the block plan holds them. The kernel that runs a group is in
// band_group.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/band_runtime.h"
#include "dsp/dynamics.h"
#include "dsp/engine_settings.h"

namespace orvane {

struct GroupMember {
    BandRuntime* band;
    const BandSettings* settings;
    std::atomic<float>* display;
    int route;     // the lanes it touches: kRouteStereo, kRouteLeft (lane 0) or kRouteRight (lane 1)
    bool dynamic;
    bool midSide;    // the pair it meets is in mid/side
    bool turnBefore; // the pair is turned between left/right and mid/side as it enters
};

struct BandGroup {
    GroupMember members[kBandCount];
    int count = 0;
};

// The per-block values every dynamic update reads.
struct BandTiming {
    DesignContext design;
    const EnvelopeTiming* envelope = nullptr;
    uint32_t phaseMask = 7; // an update where (sample counter & mask) == 0
};

} // namespace orvane
