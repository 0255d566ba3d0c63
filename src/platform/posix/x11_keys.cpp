#include "platform/posix/x11_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace orvane {

namespace {

// Keys found by the symbol Num Lock and Shift leave them (the numeric pad,
// editing and navigation keys).
struct KeyRow {
    KeySym symbol;
    int32_t virtualKey;
};

// symbol              virtual key
const KeyRow kResolvedKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09},
    {XK_Return, 0x0D},      {XK_KP_Enter, 0x0D},    {XK_Escape, 0x1B},
    {XK_space, 0x20},       {XK_Prior, 0x21},       {XK_KP_Prior, 0x21},
    {XK_Next, 0x22},        {XK_KP_Next, 0x22},     {XK_End, 0x23},
    {XK_KP_End, 0x23},      {XK_Home, 0x24},        {XK_KP_Home, 0x24},
    {XK_Left, 0x25},        {XK_KP_Left, 0x25},     {XK_Up, 0x26},
    {XK_KP_Up, 0x26},       {XK_Right, 0x27},       {XK_KP_Right, 0x27},
    {XK_Down, 0x28},        {XK_KP_Down, 0x28},     {XK_Insert, 0x2D},
    {XK_KP_Insert, 0x2D},   {XK_Delete, 0x2E},      {XK_KP_Delete, 0x2E},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},      {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},  {XK_KP_Separator, 0x6E}, {XK_KP_Divide, 0x6F},
};

// The punctuation keys, by the symbol on the key's first level.
const KeyRow kPunctuationKeys[] = {
    {XK_semicolon, 0xBA}, {XK_equal, 0xBB}, {XK_plus, 0xBB},  {XK_comma, 0xBC},
    {XK_minus, 0xBD},     {XK_period, 0xBE}, {XK_slash, 0xBF}, {XK_grave, 0xC0},
};

int32_t lookUp(const KeyRow* rows, int count, KeySym symbol)
{
    for (int i = 0; i < count; ++i)
        if (rows[i].symbol == symbol) return rows[i].virtualKey;
    return 0;
}

// Digits and letters by position: the first of the key's two lowest levels
// that carries one (a French keyboard has its digits on the second level).
int32_t positionalKey(XKeyEvent& key)
{
    for (int level = 0; level < 2; ++level) {
        const KeySym s = XLookupKeysym(&key, level);
        if (s >= XK_0 && s <= XK_9) return int32_t(0x30 + (s - XK_0));
        if (s >= XK_a && s <= XK_z) return int32_t('A' + (s - XK_a));
        if (s >= XK_A && s <= XK_Z) return int32_t('A' + (s - XK_A));
    }
    return 0;
}

uint32_t characterOf(KeySym symbol, const char* text, int length)
{
    if (length == 1) return uint32_t(static_cast<unsigned char>(text[0])); // Latin-1
    if ((symbol & 0xFF000000u) == 0x01000000u) return uint32_t(symbol & 0x00FFFFFFu);
    return 0;
}

} // namespace

TranslatedKey translateKeyPress(XEvent& keyPress)
{
    XKeyEvent& key = keyPress.xkey;
    char text[8];
    KeySym resolved = NoSymbol;
    const int length = XLookupString(&key, text, sizeof text, &resolved, nullptr);

    TranslatedKey out;
    out.character = characterOf(resolved, text, length);
    if (resolved >= XK_KP_0 && resolved <= XK_KP_9) {
        out.virtualKey = int32_t(0x60 + (resolved - XK_KP_0));
        return out;
    }
    out.virtualKey = lookUp(kResolvedKeys, int(sizeof kResolvedKeys / sizeof kResolvedKeys[0]), resolved);
    if (out.virtualKey == 0) out.virtualKey = positionalKey(key);
    if (out.virtualKey == 0)
        out.virtualKey = lookUp(kPunctuationKeys, int(sizeof kPunctuationKeys / sizeof kPunctuationKeys[0]),
                                XLookupKeysym(&key, 0));
    return out;
}

} // namespace orvane
