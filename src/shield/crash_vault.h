// The crash vault: the state chunk of the last completed editor edit, kept in
// <app data>/OrvaneAudio/CrashVault/<name>_session.chnk and shared by every
// instance of the user. RECOVER reads it back. Editor and control threads.
#pragma once

#include <string>

namespace orvane {

struct PluginInstance;

// Forms the vault folder (creating both levels; failures ignored) and
// answers the session file's path for `name`; empty without an app-data
// folder.
std::string sessionFilePath(const std::string& name);

// Replaces the session file with `text`, through a temporary file in the
// vault folder, so an interrupted save never leaves a truncated file. True
// when the new content is in place.
bool writeSessionFile(const std::string& name, const std::string& text);

// The whole session file, or empty when it cannot be read, is not a regular
// file or is longer than a state chunk may be (it is read no further).
std::string readSessionFile(const std::string& name);

// Whether a usable snapshot exists: the file is larger than 16 bytes.
bool sessionFileLooksUsable(const std::string& name);

// After each completed edit: writes the current state chunk and, when that
// worked, marks a snapshot as available.
void saveSession(PluginInstance& instance);

// RECOVER: loads the session file through the state-chunk reader. Answers
// whether the chunk was accepted (the editor then repaints, and the host is
// told that the state changed); a missing, foreign or damaged file changes
// nothing. Window thread, outside the writers' lock.
bool recover(PluginInstance& instance);

} // namespace orvane
