// Factory presets as a host sees them, through the record: indexed program
// names (opcode 29, 23 characters and a terminator) and program changes.
#pragma once

#include <cstdio>
#include <string>

#include "plugin/vst2_abi.h"

namespace orvane {

// Characters of a program name that fit the host's name buffer.
constexpr size_t kHostProgramNameChars = 23;

// The name of program `index` as the host buffer holds it.
std::string programNameAt(VstEffectRecord* effect, int index);

// The program `text` names: a number 0..numPrograms-1, or a name compared
// case-insensitively with the host's names, where a text longer than those
// matches on its first 23 characters. False with a one-line reason in
// `error` when none matches or the name is ambiguous.
bool findPreset(VstEffectRecord* effect, const std::string& text, int& index, std::string& error);

// Selects program `index` (opcode 2).
void selectPreset(VstEffectRecord* effect, int index);

// "#", "program" and one line per program.
void printPresetList(VstEffectRecord* effect, std::FILE* out);

} // namespace orvane
