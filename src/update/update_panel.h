// The update control panel: a small borderless window with rounded corners
// that shows the installed and the published release, the release notes
// and three buttons, on a logical canvas of 500 x 326 units scaled to the
// monitor and its DPI. It runs its own message loop until the user chooses.
//
//   ┌──────────────────────────────────────────────┐
//   │ ● ORVANE AUDIO SUITE // UPDATE CONTROL    [✕]│  header band, drags the window
//   ├──────────────────────────────────────────────┤
//   │ OrvaneEQ  •  Up to Date                      │  headline in the status colour
//   │ [INSTALLED BUILD     ] [LIVE MANIFEST       ]│  the two cards
//   │ [notes ............................         ]│
//   │ [SYNC & UPDATE ALL 15][RELEASE PORTAL][CLOSE]│  results 6, 7, 2
//   └──────────────────────────────────────────────┘
//
// The layout, hit tests and painting here are the same on every platform;
// the window (Win32, X11) lives in the platform files. Window thread.
#pragma once

#include <cstdint>
#include <string>

#include "draw/canvas.h"
#include "update/update_client.h"

namespace orvane::OrvaneUpdateShield {

// Result codes, as the YES, NO and CANCEL answers of a message box.
constexpr int kPanelRunUpdater = 6;
constexpr int kPanelOpenPortal = 7;
constexpr int kPanelClose = 2;
constexpr int kPanelFailed = -1;

constexpr float kPanelWidth = 500.0f;
constexpr float kPanelHeight = 326.0f;
constexpr const char* kPanelWindowClass = "OrvaneUpdatePanelModalCls";
constexpr const char* kPanelTitle = "Orvane Audio Suite Update Control";

// Hover indexes: the three buttons, the close box, none.
constexpr int kHoverNone = -1;
constexpr int kHoverCloseBox = 3;

struct UpdatePanelData {
    ReleaseInfo release;       // a copy taken when the panel opens
    std::string notesText;     // what the notes box shows, bounded once (panelNotesText)
    UpdateState state = UpdateState::NotChecked;
    float scale = 1.0f;        // logical units to pixels, 0.65..2.25
    int hover = kHoverNone;
    int result = kPanelClose;
    bool done = false;
};

struct WorkArea {
    int left = 0, top = 0, width = 1920, height = 1080;
};

// The scale from a work area and a DPI: the largest that fits 94 % of the
// width and 90 % of the height (0.65..2.25), at most the DPI's own in steps
// of 0.05 (at least 1.15 on a work area 1600 or more wide).
float panelScaleFor(int workWidth, int workHeight, int dpi);

// The window's size in pixels at a scale.
int panelPixelWidth(float scale);
int panelPixelHeight(float scale);

// The control under a logical point (hover index).
int panelHoverAt(int x, int y);

// What a left press at a logical point does: a result code, 0 for a drag of
// the window (the header band), -1 for nothing.
constexpr int kPanelPressDrag = 0;
constexpr int kPanelPressNothing = -1;
int panelPressAt(int x, int y);

// Paints every element of the layout in logical units (the canvas's world
// scale is the caller's).
void paintUpdatePanel(Canvas& g, const UpdatePanelData& panel);

// The release's 8-bit texts shown byte for byte, one character per byte.
std::string displayTextOf(const std::string& bytes);

// The notes box holds about six lines of eighty characters: longer notes
// (whoever serves the manifest may send a megabyte of line breaks) are cut
// to what fits, with an ellipsis, before anything lays them out.
constexpr size_t kPanelNotesLines = 6;
constexpr size_t kPanelNotesCharacters = 480;

// The notes box's text: the release notes shown byte for byte, at most
// kPanelNotesLines lines (CR LF, CR and LF each end one) and
// kPanelNotesCharacters characters, "\u2026" where they were cut; the
// default notes text when there are none.
std::string panelNotesText(const std::string& releaseNotes);

// A panel's data for one showing: the copy of the release, the state, the
// notes text bounded once; hover none, result close.
UpdatePanelData panelDataFor(const ReleaseInfo& release, UpdateState state);

// Platform: the work area of the monitor nearest `window` (under the pointer
// without one), the scale for the owner, and the panel itself, which
// returns its result code once it has closed (kPanelFailed when it could not
// be shown). Windows are platform.h's NativeWindow: the owner is the editor
// window.
WorkArea workAreaFor(void* window);
float computePanelScale(void* owner);
int showUpdatePanel(void* owner, const ReleaseInfo& release, UpdateState state);

} // namespace orvane::OrvaneUpdateShield
