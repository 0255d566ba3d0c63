// The editor's gestures and keys, on its own event records.
#include "editor/editor_events.h"
#include "editor/editor_layout.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

EditorReaction toggleCompact(EditorState& e)
{
    e.compact = !e.compact;
    e.editorScale = e.compact ? kCompactScale : 1.0f;
    e.editorRect = {0, 0, int16_t(editorPixelHeight(e.editorScale)), int16_t(editorPixelWidth(e.editorScale))};
    EditorReaction r;
    r.resized = true;
    r.repaint = true;
    return r;
}

EditorReaction press(PluginInstance& instance, const EditorEvent& ev)
{
    EditorState& e = instance.editor;
    switch (hitTestHeaderIcon(ev.x, ev.y)) {
    case 1: return toggleCompact(e);
    case 2: {
        EditorReaction r;
        r.hideHostFrame = true;
        return r;
    }
    default: break;
    }
    return {};
}

} // namespace

EditorReaction handleEditorEvent(PluginInstance& instance, const EditorEvent& event)
{
    switch (event.kind) {
    case EditorEventKind::Press: return press(instance, event);
    default: break;
    }
    EditorReaction r;
    r.passToSystem = event.kind == EditorEventKind::Wheel || event.kind == EditorEventKind::KeyDown
                  || event.kind == EditorEventKind::Character;
    return r;
}

} // namespace orvane
