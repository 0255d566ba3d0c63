// What the update action asks of the desktop: open a page, start the
// updater, ask with a message box. The shipped build hands each request to
// the platform; the test build writes it as one line to
// "OrvaneAudio/update_shell_requests.txt" below the app-data folder and
// carries none of them out, so tests never start a browser or a program.
// Window thread.
#pragma once

#include <string>

namespace orvane::OrvaneUpdateShield {

// Opens a web page with the default browser; false when it could not.
bool openPage(const std::string& url, void* owner);

#if defined(_WIN32)
// Starts the updater with the shell verb; true when the shell reports success.
bool startUpdater(const char* verb, const std::string& program, const std::string& parameters, void* owner);

// YES, NO or CANCEL: 6, 7 or 2.
int askUpdateChoice(void* owner, const std::string& title, const std::string& text);
#endif

} // namespace orvane::OrvaneUpdateShield
