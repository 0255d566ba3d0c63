/*
 * Turns an instance's program and parameter values into the chunk text, applies such a text back,
 * and writes a short JSON summary. Parsing is finished before loading takes the writer lock.
 */
#include "plugin/state_chunk.h"

#include "plugin/factory_presets.h"
#include "plugin/number_text.h"
#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"
#include "plugin/programs.h"
#include "plugin/writer_scope.h"

namespace orvane {

// Takes no lock itself; saveSession holds a WriterScope around the call so that program and values
// belong together.
std::string buildStateChunk(const PluginInstance& instance)
{
    std::string text = kChunkMagic;
    text += std::to_string(instance.currentProgram.load(std::memory_order_relaxed));
    text += ':';
    for (int id = 0; id < kParamCount; ++id) {
        // Nine significant digits are enough to bring a float back exactly.
        text += formatGeneral(paramValue(instance, id), 9);
        text += ',';
    }
    return text;
}

bool loadStateChunk(PluginInstance& instance, const char* bytes, size_t length)
{
    ParsedChunk parsed;
    if (!parseStateChunk(bytes, length, parsed)) return false;
    WriterScope scope(instance);
    // Goes first because it loads the preset's settings, which would otherwise overwrite the
    // restored values. The outer scope delays publishing until both steps are done.
    setProgram(instance, parsed.program);
    for (int id = 0; id < kParamCount; ++id) setParamNormalized(instance, id, parsed.values[id]);
    return true;
}

std::string buildStateJson(const PluginInstance& instance)
{
    std::string json = "{\"plugin\":\"";
    json += kPluginName;
    json += "\",\"version\":\"";
    json += kPluginVersion;
    json += "\",\"sr\":";
    json += formatGeneral(instance.sampleRate, 6);
    json += ",\"preset\":\"";
    json += factoryPreset(instance.currentProgram.load(std::memory_order_relaxed)).name;
    json += "\"}";
    return json;
}

} // namespace orvane
