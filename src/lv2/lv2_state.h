// The state interface: the state chunk of the VST 2 build (plugin/state_chunk.h)
// saved and restored as one atom:String property, so a session moves between
// the two formats with its sound.
#pragma once

#include <lv2/state/state.h>

namespace orvane::lv2 {

// Host's save and restore threads; a restored chunk reaches the audio thread
// whole at its next block, exactly as a VST 2 chunk load does.
extern const LV2_State_Interface kStateInterface;

} // namespace orvane::lv2
