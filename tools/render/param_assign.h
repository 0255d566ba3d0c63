// Parameter settings typed in display units ("B2Freq=2.4k", "Char=TUBE"),
// turned into normalised values and handed to the plug-in through its
// record's setParameter. The conversion of continuous values uses the
// plug-in's own parameter table (params.h), linked here as a host-side
// convenience; switch and code words are matched against the display texts
// the record itself answers.
#pragma once

#include <string>

#include "plugin/vst2_abi.h"
#include "render/render_options.h"

namespace orvane {

// Checks that the record's parameters are the ones of the linked parameter
// table (same count, same names), so that typed values convert correctly.
bool parametersMatchTable(VstEffectRecord* effect, std::string& error);

// The id of the record's parameter named `name` (opcode 8), compared
// case-insensitively; -1 when there is none.
int findParameter(VstEffectRecord* effect, const std::string& name);

// Reads a typed number with an optional unit: "-4.5", "+3dB", "240 Hz",
// "2.4k", "2.4kHz", "50%". `label` is the parameter's unit ("Hz", "dB", "%"
// or ""); a unit given must be that one, compared case-insensitively, and
// "k" (times 1000) is allowed before it for Hz. False when the text is not a
// finite number in that form.
bool parseTypedValue(const std::string& text, const std::string& label, double& value);

// Whether a word names a choice whose display text is `display`: equal when
// case and blanks are ignored, a slope or range number without its " dB",
// and for switches (`choice` 0 or 1 of two) also ON and OFF.
bool choiceWordMatches(const std::string& word, const std::string& display, bool isSwitch,
                       int choice);

// Sets one parameter through the record. Continuous values outside the
// parameter's range are refused, not clamped. For switches and codes each
// choice is set in turn and its display text compared; when none matches the
// earlier value is restored. False with a one-line reason in `error`.
bool applyAssignment(VstEffectRecord* effect, const ParamAssignment& assignment,
                     std::string& error);

} // namespace orvane
