// The editor's edits as the host hears of them: in gestures (a press with
// its drag, a discrete edit, a burst of wheel notches, a typed commit). The
// first change of a parameter inside a gesture tells the host that an edit
// of it began, the gesture's end that each such edit ended, so that a host's
// touch automation can tell a held control from a released one. A gesture
// that changes nothing tells the host nothing and leaves no undo step.
// Window thread; every host request is made outside the writers' lock.
#pragma once

#include <cstdint>

namespace orvane {

struct PluginInstance;
struct EditorState;

// Wheel notches on one parameter less than this far apart are one gesture.
constexpr uint64_t kWheelBurstMs = 500;

// Opens a gesture; nothing when one is open already (a drag's, a burst's).
void openGesture(PluginInstance& instance);

// The settings now become the undo step of the open gesture's first change.
// Kept until the gesture ends; a snapshot held already stays.
void holdUndo(PluginInstance& instance);

// Before parameter `id` changes inside the open gesture: the held undo step
// is pushed, and the host hears that an edit of `id` began (once per gesture).
void noteParameterChange(PluginInstance& instance, int id);

// Ends the open gesture: the host hears that each begun edit ended, a held
// undo step that saw no change is dropped. Nothing when none is open.
void closeGesture(PluginInstance& instance);

// A drag or a wheel burst keeps the gesture open past its event.
bool gestureContinues(const EditorState& editor);

// A wheel notch on `id` at `nowMs`: continues the burst on `id`, else ends
// the gesture that is open and opens a burst. During a drag the notch is
// part of the drag's gesture.
void continueWheelBurst(PluginInstance& instance, int id, uint64_t nowMs);
// Ends a burst in progress (any other input but a move ends it).
void endWheelBurst(PluginInstance& instance);
// The timer: ends a burst whose last notch is kWheelBurstMs old.
void endPausedWheelBurst(PluginInstance& instance, uint64_t nowMs);

} // namespace orvane
