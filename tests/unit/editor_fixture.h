// An instance driven through the editor's own event records, with a host
// callback that records the automation, edit gesture and size requests it
// receives.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "editor/editor_events.h"
#include "editor/editor_layout.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "platform/platform.h"
#include "plugin/programs.h"
#include "test_folder.h"

struct HostRequest {
    int opcode;
    int index;
    intptr_t value;
    float opt;
};

// The requests of the instance built last; tests run one at a time.
inline std::vector<HostRequest>& recordedRequests()
{
    static std::vector<HostRequest> requests;
    return requests;
}

inline intptr_t recordingHost(orvane::VstEffectRecord*, int32_t opcode, int32_t index, intptr_t value, void*,
                              float opt)
{
    recordedRequests().push_back({opcode, index, value, opt});
    return 0;
}

struct EditorFixture {
    TestFolder folder; // session saves go here
    orvane::PluginInstance* instance = nullptr;
    uint64_t clock = orvane::millisecondTicks(); // the tick the events carry, as the window's would

    EditorFixture()
    {
        recordedRequests().clear();
        instance = orvane::createPluginInstance(recordingHost);
    }
    ~EditorFixture() { orvane::destroyPluginInstance(instance->effect); }
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    orvane::EditorReaction send(orvane::EditorEventKind kind, int x, int y, bool shift = false, int wheel = 0,
                                int key = 0, bool ctrl = false)
    {
        orvane::EditorEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.shift = shift;
        e.wheelDelta = wheel;
        e.key = key;
        e.ctrl = ctrl;
        e.tickMs = clock;
        return orvane::handleEditorEvent(*instance, e);
    }
    orvane::EditorReaction press(int x, int y) { return send(orvane::EditorEventKind::Press, x, y); }
    orvane::EditorReaction release(int x = 0, int y = 0) { return send(orvane::EditorEventKind::Release, x, y); }
    orvane::EditorReaction move(int x, int y, bool shift = false) { return send(orvane::EditorEventKind::Move, x, y, shift); }
    orvane::EditorReaction doubleClick(int x, int y) { return send(orvane::EditorEventKind::DoubleClick, x, y); }
    orvane::EditorReaction rightPress(int x, int y) { return send(orvane::EditorEventKind::RightPress, x, y); }
    orvane::EditorReaction wheel(int x, int y, int delta, bool shift = false)
    {
        return send(orvane::EditorEventKind::Wheel, x, y, shift, delta);
    }
    orvane::EditorReaction key(int vk, bool ctrl = false) { return send(orvane::EditorEventKind::KeyDown, 0, 0, false, 0, vk, ctrl); }
    // The repaint timer's tick at the present clock: true when it repaints.
    bool tick() { return orvane::editorTimerTick(*instance, clock); }
    void click(orvane::DesignRect r)
    {
        press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        release();
    }

    float param(int id) const { return orvane::paramValue(*instance, id); }
    orvane::EngineSettings settings() const { return instance->settings; }
    orvane::EditorState& editor() { return instance->editor; }

    // Edit gestures and automation as a text: "B5 A5 E5" is begin edit,
    // automate and end edit of parameter 5, in the order they came.
    static std::string gestureLog()
    {
        std::string out;
        for (const HostRequest& r : recordedRequests()) {
            const char* kind = r.opcode == orvane::kVstHostBeginEdit ? "B"
                             : r.opcode == orvane::kVstHostEndEdit   ? "E"
                             : r.opcode == orvane::kVstHostAutomate  ? "A"
                                                                     : nullptr;
            if (!kind) continue;
            out += (out.empty() ? "" : " ") + std::string(kind) + std::to_string(r.index);
        }
        return out;
    }

    // Automation requests (opcode 0) as (index, value) pairs.
    std::vector<std::pair<int, float>> automation() const
    {
        std::vector<std::pair<int, float>> out;
        for (const HostRequest& r : recordedRequests())
            if (r.opcode == orvane::kVstHostAutomate) out.emplace_back(r.index, r.opt);
        return out;
    }
};
