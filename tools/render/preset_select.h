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

// The factory category `text` names: its number 1..10, or a word of its
// label ("drum", "mid / side"), case-insensitively, when only one label holds
// it. 0-based in `category`; false with a one-line reason in `error`.
bool findPresetCategory(const std::string& text, int& category, std::string& error);

// "#", "category", "program" and one line per program; with `category` 0..9
// only that category's programs. The names come from the record, the
// categories from the factory table linked into the tool.
void printPresetList(VstEffectRecord* effect, int category, std::FILE* out);

} // namespace orvane
