// The window rules the platforms share: the window's size, the conversion of
// client pixels into design units, the repaint timer's rule.
#include <cmath>

#include "editor/edit_gesture.h"
#include "editor/editor_events.h"
#include "editor/frame_snapshot.h"
#include "editor/type_in.h"
#include "plugin/plugin_instance.h"

namespace orvane {

DesignPoint designPointOf(int clientX, int clientY, float editorScale)
{
    const float scale = editorScale > 0.01f ? editorScale : 1.0f;
    return DesignPoint{int32_t(std::trunc(float(clientX) / scale)), int32_t(std::trunc(float(clientY) / scale))};
}

int editorPixelWidth(float editorScale) { return int(std::floor(float(kDesignWidth) * editorScale + 0.5f)); }
int editorPixelHeight(float editorScale) { return int(std::floor(float(kDesignHeight) * editorScale + 0.5f)); }

bool editorTimerTick(PluginInstance& instance, uint64_t nowMs)
{
    EditorState& e = instance.editor;
    endPausedWheelBurst(instance, nowMs);
    const bool expired = expireTypeIn(e.typeIn, nowMs); // its bubble goes: one more frame
    return expired || instance.signalPresent.load(std::memory_order_relaxed) || e.dragNode >= 0 || e.dragKnob >= 0
        || (e.typeIn.target >= 0 && !e.typeIn.text.empty()) || shownStateChanged(instance);
}

} // namespace orvane
