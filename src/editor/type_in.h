// The numeric type-in: a knob press opens it on the knob's parameter; keys
// typed then collect a short decimal text, shown in a bubble over the knob.
// Return commits it in the knob's display units, Escape cancels it; either
// closes the type-in, and so do 8 s without a key (at the next key or timer
// tick), a change of the selected band, its knob leaving the screen and the
// window closing. Keys reach it only while it is open. Window thread.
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

// Opens the type-in on parameter `target` at `nowMs`, with no text yet.
void openTypeIn(TypeInState& typeIn, int target, uint64_t nowMs);
// Closes it: no target, no text.
void closeTypeIn(TypeInState& typeIn);
// Closes an open type-in that had no key for more than 8 s; true when it did.
bool expireTypeIn(TypeInState& typeIn, uint64_t nowMs);

// A Windows virtual-key code from the window.
int typeInKey(TypeInState& typeIn, int virtualKey, uint64_t nowMs);
// The host's key-down request: the character and the host's own key code.
int typeInHostKey(TypeInState& typeIn, int character, int hostKeyCode, uint64_t nowMs);
// One character, shared by both.
int typeInChar(TypeInState& typeIn, int character, uint64_t nowMs);

// Acts on a result: a commit parses the text and applies it to the target
// knob's parameter; a commit or a cancel closes the type-in. True when the
// key was handled (the editor then repaints).
bool finishTypeIn(PluginInstance& instance, int result);

// Reads the whole typed text as a decimal number: sign, digits, a point.
// False for "-", "+", "." and anything without a digit.
bool parseTypedNumber(const std::string& text, float& value);

} // namespace orvane
