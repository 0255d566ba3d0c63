// What the editor does to the host's window around it: a dark tint of the
// frame's title bar and border when it opens, and closing the frame for the
// close icon.
#include "platform/win32/editor_window_win32.h"

namespace orvane {

namespace {

// DWM window attributes, by number: the headers of older tool chains lack
// the newer ones.
constexpr DWORD kDarkModeAttribute = 20;
constexpr DWORD kDarkModeAttributeOld = 19;
constexpr DWORD kCaptionColourAttribute = 35;
constexpr DWORD kBorderColourAttribute = 34;
constexpr DWORD kCaptionTextColourAttribute = 36;

using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, const void*, DWORD);

// Up from the host's window to the one whose parent is the root ancestor,
// or to the first one without a parent.
HWND frameWindowOf(HWND parent)
{
    const HWND root = GetAncestor(parent, GA_ROOT);
    HWND window = parent;
    for (;;) {
        const HWND up = GetParent(window);
        if (!up || up == root) return window;
        window = up;
    }
}

int widthOf(const RECT& r) { return r.right - r.left; }
int heightOf(const RECT& r) { return r.bottom - r.top; }

} // namespace

void tintHostFrame(HWND parent)
{
    if (!parent) return;
    const HWND frame = frameWindowOf(parent);
    // Only from the system folder: a DLL of that name elsewhere on the search
    // path is never loaded.
    HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dwm) return;
    auto set = reinterpret_cast<SetWindowAttribute>(
        reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
    if (set) {
        const struct { DWORD attribute; DWORD value; } steps[] = {
            {kDarkModeAttribute, 1},
            {kDarkModeAttributeOld, 1},
            {kCaptionColourAttribute, RGB(6, 8, 12)},
            {kBorderColourAttribute, RGB(24, 28, 36)},
            {kCaptionTextColourAttribute, RGB(140, 150, 165)},
        };
        for (const auto& step : steps) set(frame, step.attribute, &step.value, sizeof step.value);
    }
    FreeLibrary(dwm);
}

// The host's frame is the root window when it is less than 140 pixels wider
// and taller than the editor, else the editor's parent. A top-level frame
// gets the system's ordinary close request, posted so that the host's
// close (its editor-close request, or the frame's destruction) runs after
// this message; a child frame cannot be asked to close and is hidden.
void closeHostWindow(HWND editor)
{
    if (!editor || !IsWindow(editor)) return;
    HWND frame = nullptr;
    const HWND root = GetAncestor(editor, GA_ROOT);
    if (root && IsWindow(root)) {
        RECT rootRect{}, editorRect{};
        GetWindowRect(root, &rootRect);
        GetWindowRect(editor, &editorRect);
        if (widthOf(rootRect) - widthOf(editorRect) < 140 && heightOf(rootRect) - heightOf(editorRect) < 140)
            frame = root;
    }
    if (!frame) {
        const HWND parent = GetParent(editor);
        frame = parent && IsWindow(parent) ? parent : editor;
    }
    if (frame != editor && GetAncestor(frame, GA_ROOT) == frame) PostMessageW(frame, WM_CLOSE, 0, 0);
    else ShowWindow(frame, SW_HIDE);
}

} // namespace orvane
