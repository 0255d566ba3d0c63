// The editor's undo and redo stacks and the A/B compare slot: whole settings
// records, kept by the instance across editor close and re-open, never saved
// in the state chunk. Window thread, except the A/B slot's first fill at
// construction.
#pragma once

#include <vector>

#include "dsp/engine_settings.h"

namespace orvane {

constexpr size_t kUndoDepth = 32;

struct EditHistory {
    std::vector<EngineSettings> undoStack; // newest last, at most kUndoDepth
    std::vector<EngineSettings> redoStack; // newest last
    EngineSettings alternateSettings;     // the slot that is not shown
    bool abShowsB = false;                // the shown settings are slot B
    // The settings at the start of a gesture that has not changed anything
    // yet: they become an undo step at its first change, and are dropped
    // when it ends without one.
    EngineSettings heldUndo;
    bool undoHeld = false;
};

} // namespace orvane
