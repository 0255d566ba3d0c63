// UTF-8 to UTF-16 for the Windows API calls of the platform files. Any thread.
#pragma once

#include <windows.h>

#include <string>

namespace orvane {

// The text as UTF-16; empty when it is not valid UTF-8.
inline std::wstring wideOf(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

} // namespace orvane
