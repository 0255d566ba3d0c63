// The numeric type-in: keys typed while a knob is the target collect a short
// decimal text, shown in a bubble over the knob; Return commits it in the
// knob's display units, Escape cancels it, and a text left alone for more
// than 8 s is dropped when the next key arrives. Window thread.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

struct PluginInstance;
struct TypeInState;

// Result codes of the key functions.
enum TypeInResult : int { kTypeInIgnored = 0, kTypeInHandled = 1, kTypeInCommit = 2, kTypeInCancelled = 3 };

constexpr size_t kTypeInMaxChars = 10;
constexpr uint64_t kTypeInExpiryMs = 8000;

// A Windows virtual-key code from the window.
int typeInKey(TypeInState& typeIn, int virtualKey, uint64_t nowMs);
// The host's key-down request: the character and the host's own key code.
int typeInHostKey(TypeInState& typeIn, int character, int hostKeyCode, uint64_t nowMs);
// One character, shared by both.
int typeInChar(TypeInState& typeIn, int character, uint64_t nowMs);

// Acts on a result: a commit parses the text and applies it to the target
// knob's parameter, then clears the text. True when the key was handled
// (the editor then repaints).
bool finishTypeIn(PluginInstance& instance, int result);

// Reads the whole typed text as a decimal number: sign, digits, a point.
// False for "-", "+", "." and anything without a digit.
bool parseTypedNumber(const std::string& text, float& value);

} // namespace orvane
