// The version badge: the update check and its panel; its own subsystem does
// the work.
#include "editor/editor_gestures.h"

namespace orvane {

EditorReaction pressUpdateBadge(PluginInstance&) { return {}; }

} // namespace orvane
