#include "editor/edit_commits.h"

#include <algorithm>
#include <cmath>

#include "editor/edit_gesture.h"
#include "plugin/host_requests.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "plugin/programs.h"
#include "plugin/writer_scope.h"
#include "shield/crash_vault.h"

namespace orvane {

EngineSettings currentSettings(PluginInstance& instance)
{
    WriterScope scope(instance);
    return instance.settings;
}

void commitParameter(PluginInstance& instance, int id, float value)
{
    if (!isValidParamId(id)) return;
    const float x = sanitizedNormalized(value);
    if (paramValue(instance, id) == x) return;
    const bool alone = !instance.editor.gesture.open;
    if (alone) openGesture(instance);
    noteParameterChange(instance, id);
    setParamNormalized(instance, id, x);
    sendAutomation(instance, id, x);
    if (alone) closeGesture(instance);
}

void pushUndo(PluginInstance& instance) { pushUndoRecord(instance, currentSettings(instance)); }

void pushUndoRecord(PluginInstance& instance, const EngineSettings& settings)
{
    EditHistory& h = instance.history;
    h.undoStack.push_back(settings);
    if (h.undoStack.size() > kUndoDepth) h.undoStack.erase(h.undoStack.begin());
    h.redoStack.clear();
}

namespace {

// Undo and redo in one: the newest record of `from` becomes the settings,
// and the settings it replaces go on top of `to`.
void stepHistory(PluginInstance& instance, std::vector<EngineSettings>& from, std::vector<EngineSettings>& to)
{
    if (from.empty()) return;
    to.push_back(currentSettings(instance));
    const EngineSettings next = from.back();
    from.pop_back();
    applySettings(instance, next);
    tellHostStateChanged(instance);
}

} // namespace

void undo(PluginInstance& instance) { stepHistory(instance, instance.history.undoStack, instance.history.redoStack); }

void redo(PluginInstance& instance) { stepHistory(instance, instance.history.redoStack, instance.history.undoStack); }

void swapAB(PluginInstance& instance)
{
    EditHistory& h = instance.history;
    {
        WriterScope scope(instance);
        const EngineSettings shown = instance.settings;
        applySettings(instance, h.alternateSettings);
        h.alternateSettings = shown;
    }
    h.abShowsB = !h.abShowsB;
    tellHostStateChanged(instance);
}

void copyToOtherSlot(PluginInstance& instance) { instance.history.alternateSettings = currentSettings(instance); }

void chooseProgram(PluginInstance& instance, int program)
{
    pushUndo(instance);
    setProgram(instance, program);
    tellHostStateChanged(instance);
    saveEdit(instance);
}

void saveEdit(PluginInstance& instance) { saveSession(instance); }

bool applyTypedValue(PluginInstance& instance, int id, float value)
{
    if (!isValidParamId(id)) return false;
    // Display units to normalised: the parameter model's own maps (Scale and
    // Mix in percent); switches and codes take no typed value.
    float x = 0.0f;
    if (!normalizedFromTyped(id, value, x)) return false;
    x = sanitizedNormalized(std::clamp(x, 0.0f, 1.0f));
    // Typing the value a parameter already has is no edit: no undo step.
    if (paramValue(instance, id) == x) return true;
    pushUndo(instance);
    commitParameter(instance, id, x);
    saveEdit(instance);
    return true;
}

} // namespace orvane
