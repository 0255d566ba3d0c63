// The LV2 UI: its descriptor and the calls of one UI instance. The editor
// window is the VST 2 build's, opened as a child of the host's ui:parent and
// pumped by the host's idle calls as effEditIdle pumps it. Its host requests
// go to the host's port writes, touch and resize through the instance's
// request routes.
#include <cstring>
#include <new>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include "editor/edit_commits.h"
#include "lv2/lv2_ui.h"
#include "platform/posix/editor_window_x11.h"
#include "platform/window.h"
#include "plugin/parameter_writes.h"
#include "plugin/writer_scope.h"
#include "plugin/plugin_instance.h"

namespace orvane::lv2 {

namespace {

const void* findFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f && *f; ++f)
        if (std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
    return nullptr;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The plain value a settings field takes for normalised x: what the port of
// an editor edit must hold.
float plainFromNormalized(int id, float x)
{
    EngineSettings scratch = defaultEngineSettings();
    applyNormalizedValue(scratch, id, x);
    return plainValue(scratch, id);
}

void writePort(Lv2Ui& ui, int id, float plain)
{
    ui.hostPorts[id] = plain;
    ui.write(ui.controller, kFirstParamPort + uint32_t(id), sizeof(float), 0, &plain);
}

void touchPort(Lv2Ui& ui, int id, bool grabbed)
{
    if (ui.touch) ui.touch->touch(ui.touch->handle, kFirstParamPort + uint32_t(id), grabbed);
}

// The editor's host requests.
void automate(void* context, int id, float normalized)
{
    if (isValidParamId(id)) writePort(*static_cast<Lv2Ui*>(context), id, plainFromNormalized(id, normalized));
}

void beginEdit(void* context, int id)
{
    if (isValidParamId(id)) touchPort(*static_cast<Lv2Ui*>(context), id, true);
}

void endEdit(void* context, int id)
{
    if (isValidParamId(id)) touchPort(*static_cast<Lv2Ui*>(context), id, false);
}

// A program, undo, redo, A/B or recovered state: every port whose value the
// change moved is written, each inside a touch, so the host holds the new
// settings and a host that records touched controls records them.
void stateChanged(void* context)
{
    Lv2Ui& ui = *static_cast<Lv2Ui*>(context);
    const EngineSettings settings = currentSettings(*ui.instance);
    for (int id = 0; id < kParamCount; ++id) {
        const float plain = plainValue(settings, id);
        if (sameBits(plain, ui.hostPorts[id])) continue;
        touchPort(ui, id, true);
        writePort(ui, id, plain);
        touchPort(ui, id, false);
    }
}

void sizeEditor(void* context, int width, int height)
{
    const Lv2Ui& ui = *static_cast<Lv2Ui*>(context);
    if (ui.resize) ui.resize->ui_resize(ui.resize->handle, width, height);
}

void freeUi(Lv2Ui* ui)
{
    if (ui->instance) {
        closeEditorWindow(*ui->instance); // a held gesture still ends with its touch release
        if (ui->instance->hostRoutes == &ui->routes) routeHostRequests(*ui->instance, nullptr);
    }
    if (ui->ownInstance) destroyPluginInstance(ui->ownInstance->effect);
    delete ui;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features)
{
    if (!pluginUri || std::strcmp(pluginUri, kPluginUri) != 0 || !write) return nullptr;
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (!parent) return nullptr;
    auto* ui = new (std::nothrow) Lv2Ui;
    if (!ui) return nullptr;
    ui->write = write;
    ui->controller = controller;
    ui->resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
    ui->touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    ui->routes = HostRequestRoutes{ui, automate, beginEdit, endEdit, stateChanged, sizeEditor};

    // The host hands the plug-in's handle as the instance-access feature's data.
    ui->instance = pluginInstanceOf(const_cast<void*>(findFeature(features, LV2_INSTANCE_ACCESS_URI)));
    if (!ui->instance) ui->instance = ui->ownInstance = createPluginInstance(nullptr);
    // One editor per instance: an instance whose editor is open elsewhere
    // gets no second one.
    if (!ui->instance || ui->instance->hostRoutes || !openEditorWindow(*ui->instance, parent)) {
        if (ui->instance && ui->instance->hostRoutes) ui->instance = ui->ownInstance; // leave the other UI alone
        freeUi(ui);
        return nullptr;
    }
    routeHostRequests(*ui->instance, &ui->routes);
    const EngineSettings settings = currentSettings(*ui->instance);
    for (int id = 0; id < kParamCount; ++id) ui->hostPorts[id] = plainValue(settings, id);

    EditorWindow* window = ui->instance->editor.window;
    *widget = reinterpret_cast<LV2UI_Widget>(uintptr_t(editorWindowXid(*window)));
    const VstRect& rect = ui->instance->editor.editorRect;
    sizeEditor(ui, rect.right - rect.left, rect.bottom - rect.top);
    return ui;
}

void cleanup(LV2UI_Handle handle) { freeUi(static_cast<Lv2Ui*>(handle)); }

// A meter of the control output ports, for the UI's own instance, which
// never runs audio: the editor reads it where it reads the engine's.
void showMeter(PluginInstance& instance, uint32_t port, float value)
{
    EngineReadouts& r = instance.engine.readouts;
    if (port == kPeakOutLeft) r.peakOutL.store(value, std::memory_order_relaxed);
    else if (port == kPeakOutRight) r.peakOutR.store(value, std::memory_order_relaxed);
    else if (port == kAutoGainDb) r.autoGainDb.store(value, std::memory_order_relaxed);
    else if (port >= kFirstDynamicGainPort && port < kFirstDynamicGainPort + kBandCount)
        r.dynGainDb[port - kFirstDynamicGainPort].store(value, std::memory_order_relaxed);
}

// The host's port values. With instance access the plug-in applies its ports
// to the very instance shown, which repaints the editor as it moves; the UI
// only notes the value, because an event lags the port and applying it here
// could put back a value the plug-in already left. Its own instance takes
// the values and meters.
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    Lv2Ui& ui = *static_cast<Lv2Ui*>(handle);
    if (format != 0 || size != sizeof(float) || !buffer) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    if (port >= kFirstParamPort + kParamCount) {
        if (ui.ownInstance) showMeter(*ui.ownInstance, port, value);
        return;
    }
    const int id = int(port - kFirstParamPort);
    ui.hostPorts[id] = value;
    if (!ui.ownInstance) return;
    if (sameBits(plainValue(currentSettings(*ui.ownInstance), id), value)) return;
    WriterScope scope(*ui.ownInstance);
    applyPlainLocked(*ui.ownInstance, id, value);
}

int idle(LV2UI_Handle handle)
{
    PluginInstance& instance = *static_cast<Lv2Ui*>(handle)->instance;
    idleEditorWindow(instance);
    return instance.editor.window ? 0 : 1; // 1: the window went away with the host's
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri)
{
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdleInterface;
    return nullptr;
}

const LV2UI_Descriptor kUiDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

} // namespace orvane::lv2

// The binary's one UI.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &orvane::lv2::kUiDescriptor : nullptr;
}
