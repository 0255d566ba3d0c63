// The parameter table printed after the settings and by --list-params, read
// through the record: id, name, display text, label and normalised value.
#pragma once

#include <cstdio>

#include "plugin/vst2_abi.h"

namespace orvane {

// One header line, then one line per parameter in fixed columns, the last
// what the parameter takes (a range with its unit, or its choices):
//   id   name       display      unit normalised  takes
//   15   B2Freq     2.40k        Hz   0.693936    20 .. 20000 Hz
void printParamTable(VstEffectRecord* effect, std::FILE* out);

} // namespace orvane
