/*
 * Turns window key codes, host key codes and plain characters into edits of a short number text,
 * and reports each key as a result code. The two key-code functions translate into the same few
 * helpers and into typeInChar, which holds the editing rules. A commit or cancel code leaves the
 * state open; finishTypeIn must receive that code next, as it closes the state and applies the
 * value. A negative target means closed, and an editing key that arrives after the expiry closes
 * the type-in instead of changing its text.
 */
#include "editor/type_in.h"

#include <cmath>

#include "editor/edit_commits.h"
#include "editor/editor_state.h"
#include "plugin/plugin_instance.h"

namespace orvane {

namespace {

// True when no type-in is open (any more) for a key at `now`.
bool closedFor(TypeInState& t, uint64_t now) { return t.target < 0 || expireTypeIn(t, now); }

int backspace(TypeInState& t, uint64_t now)
{
    // With no text left the key is ignored, so finishTypeIn reports it as not handled.
    if (closedFor(t, now) || t.text.empty()) return kTypeInIgnored;
    t.text.pop_back();
    t.lastKeyTick = now;
    return kTypeInHandled;
}

int commitKey(TypeInState& t, uint64_t now)
{
    if (closedFor(t, now)) return kTypeInIgnored;
    return t.text.empty() ? kTypeInIgnored : kTypeInCommit;
}

int escape(TypeInState& t, uint64_t now)
{
    if (closedFor(t, now) || t.text.empty()) return kTypeInIgnored;
    return kTypeInCancelled;
}

} // namespace

void openTypeIn(TypeInState& t, int target, uint64_t now)
{
    t.target = target;
    t.text.clear();
    t.lastKeyTick = now;
}

void closeTypeIn(TypeInState& t)
{
    t.target = -1;
    t.text.clear();
    t.lastKeyTick = 0;
}

bool expireTypeIn(TypeInState& t, uint64_t now)
{
    // The order test comes first because the unsigned subtraction would wrap to a huge age if now
    // were behind the last key. A gap of exactly 8000 ms stays open; 8001 closes.
    if (t.target < 0 || now <= t.lastKeyTick || now - t.lastKeyTick <= kTypeInExpiryMs) return false;
    closeTypeIn(t);
    return true;
}

int typeInChar(TypeInState& t, int c, uint64_t now)
{
    if (closedFor(t, now)) return kTypeInIgnored;
    if (c == '\r' || c == '\n') return t.text.empty() ? kTypeInIgnored : kTypeInCommit;
    if (c == 27) return escape(t, now);
    if (c == 8) return backspace(t, now);
    if (c >= '0' && c <= '9') {
        // A digit past the limit counts as handled, but does not restart the expiry.
        if (t.text.size() >= kTypeInMaxChars) return kTypeInHandled;
        t.text.push_back(char(c));
    } else if (c == '+' || c == '-') {
        // A sign goes to the front whenever it is typed: "12" then '-' gives "-12", and '+' turns
        // that into "+12". A full text without a sign has no room for one and stays as it is.
        if (t.text.empty()) t.text.push_back(char(c));
        else if (t.text[0] == '+' || t.text[0] == '-') t.text[0] = char(c);
        else if (t.text.size() < kTypeInMaxChars) t.text.insert(t.text.begin(), char(c));
    } else if (c == '.') {
        if (t.text.find('.') != std::string::npos || t.text.size() >= kTypeInMaxChars) return kTypeInHandled;
        // A leading point gets a zero, so "-" becomes "-0.". This happens only at length 0 or 1,
        // so both characters fit the limit.
        if (t.text.empty() || t.text == "-" || t.text == "+") t.text.push_back('0');
        t.text.push_back('.');
    } else {
        return kTypeInIgnored;
    }
    t.lastKeyTick = now;
    return kTypeInHandled;
}

int typeInKey(TypeInState& t, int vk, uint64_t now)
{
    if (t.target < 0) return kTypeInIgnored;
    switch (vk) {
    case 0x08: return backspace(t, now);
    case 0x0D: return commitKey(t, now);
    case 0x1B: return escape(t, now);
    case 0x6B: case 0xBB: return typeInChar(t, '+', now);
    case 0x6D: case 0xBD: return typeInChar(t, '-', now);
    case 0x6E: case 0xBE: return typeInChar(t, '.', now);
    default: break;
    }
    // These codes equal the ASCII digits and pass unchanged; the keypad range below is shifted, so
    // 0x65 becomes '5'.
    if (vk >= 0x30 && vk <= 0x39) return typeInChar(t, vk, now);
    if (vk >= 0x60 && vk <= 0x69) return typeInChar(t, '0' + (vk - 0x60), now);
    return kTypeInIgnored;
}

int typeInHostKey(TypeInState& t, int character, int code, uint64_t now)
{
    if (t.target < 0) return kTypeInIgnored;
    switch (code) {
    case 1: return backspace(t, now);
    case 4: case 19: return commitKey(t, now);
    case 6: return escape(t, now);
    case 35: return typeInChar(t, '+', now);
    case 37: return typeInChar(t, '-', now);
    case 38: return typeInChar(t, '.', now);
    default: break;
    }
    // The key code is tried before the character; code 29, for example, gives '5'.
    if (code >= 24 && code <= 33) return typeInChar(t, '0' + (code - 24), now);
    if (character >= 1 && character <= 127) return typeInChar(t, character, now);
    return kTypeInIgnored;
}

bool parseTypedNumber(const std::string& text, float& value)
{
    size_t i = 0;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1.0 : 1.0;
    // At most ten characters: the digits fit a double exactly, so one
    // division by a power of ten gives the correctly rounded value.
    double mantissa = 0.0, divisor = 1.0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            mantissa = mantissa * 10.0 + (c - '0');
            if (point) divisor *= 10.0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // For "-12.5" the mantissa is 125 and the divisor 10; the sign is applied afterwards.
    const double number = mantissa / divisor;
    if (!digits) return false;
    value = float(sign * number);
    return std::isfinite(value);
}

bool finishTypeIn(PluginInstance& instance, int result)
{
    if (result == kTypeInIgnored) return false;
    TypeInState& t = instance.editor.typeIn;
    if (result == kTypeInCommit) {
        float value = 0.0f;
        // Copied first, because closing clears the target and text used below. The type-in closes
        // even when the text does not parse.
        const TypeInState typed = t;
        closeTypeIn(t);
        if (typed.text != "-" && typed.text != "+" && typed.text != "." && parseTypedNumber(typed.text, value))
            applyTypedValue(instance, typed.target, value);
    } else if (result == kTypeInCancelled) {
        closeTypeIn(t);
    }
    return true;
}

} // namespace orvane
