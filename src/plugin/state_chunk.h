// The state chunk the host stores with its project (and the crash vault in
// its session file): "OEQ1:", the program number, ":" and the 90 normalised
// values, each followed by ",". An earlier 88-value form is read as well.
#pragma once

#include <cstddef>
#include <string>

#include "plugin/params.h"

namespace orvane {

struct PluginInstance;

constexpr char kChunkMagic[] = "OEQ1:";
constexpr size_t kChunkMinBytes = 6;
constexpr size_t kChunkMaxBytes = 16384;
constexpr int kEarlierChunkValues = 88;

// A chunk that passed every test, ready to apply.
struct ParsedChunk {
    int program = 0;
    float values[kParamCount] = {};
};

// The chunk text of the instance's program and normalised values.
std::string buildStateChunk(const PluginInstance& instance);

// Checks the whole text without changing anything; false refuses it. Pure,
// any thread (plugin/chunk_parse.cpp).
bool parseStateChunk(const char* bytes, size_t length, ParsedChunk& out);

// Parses and, when accepted, applies: a program change, then every value.
// A refused chunk leaves the instance exactly as it was.
bool loadStateChunk(PluginInstance& instance, const char* bytes, size_t length);

// {"plugin":"OrvaneEQ","version":"1.1.1","sr":48000,"preset":"..."}
std::string buildStateJson(const PluginInstance& instance);

} // namespace orvane
