// FEEDBK's report: on the editor thread and in one go, the JSON report, the
// BMP screenshot of the editor's last frame and a row of the Markdown log
// below the feedback folder, a Markdown summary on the clipboard, the relay
// ping handed to its own thread, and a message box saying what was captured
// (YES opens the reports folder). Nothing is kept between presses.
//
// Where reports go: "<app data>/OrvaneAudio/Feedback" (reports/,
// screenshots/, FEEDBACK_LOG.md); in developer mode, when
// kDeveloperDirectory exists, "<developer directory>/feedback_inbox".
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/window.h"

namespace orvane {

// Developer mode is on while this folder exists. It lies where only an
// administrator can create it, since it decides which script YES starts.
#if defined(_WIN32)
constexpr const char* kDeveloperDirectory = "C:\\Program Files\\Orvane Audio\\Developer";
#else
constexpr const char* kDeveloperDirectory = "/opt/orvane-audio/developer";
#endif

struct DiagnosticsPress {
    NativeWindow owner = nullptr;      // the editor window, may be null
    std::string pluginName;
    std::string pluginVersion;
    const FramePixels* frame = nullptr; // the last painted frame; null: no screenshot
    std::string stateSnapshot;          // one JSON object (buildStateJson), may be empty
};

// The whole press; returns when the message box is closed. Editor thread.
void captureDiagnostics(const DiagnosticsPress& press);
// The same at a given moment (Unix seconds) with a given developer
// directory.
void captureDiagnosticsAt(const DiagnosticsPress& press, int64_t now, const std::string& developerDirectory);

// The last 1200 bytes of the shield log as they are; "None" when the
// application-data folder is unknown, "None (Zero Faults)" when the log is
// missing or empty.
std::string readShieldLogTail();

} // namespace orvane
