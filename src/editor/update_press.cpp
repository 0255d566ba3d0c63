// The version badge: the update check, its panel and the chosen action,
// owned by the editor window; the badge shows the check's outcome at the
// repaint that follows.
#include "editor/editor_gestures.h"

#include "platform/window.h"
#include "plugin/plugin_instance.h"
#include "update/update_action.h"

namespace orvane {

EditorReaction pressUpdateBadge(PluginInstance& instance)
{
    OrvaneUpdateShield::runUpdateAction(instance.updateClient, editorNativeWindow(instance));
    EditorReaction r;
    r.repaint = true;
    return r;
}

} // namespace orvane
