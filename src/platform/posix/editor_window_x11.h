// What the Linux editor window offers the outward user interface beside
// platform/window.h: the clipboard it owns and the top-level window that
// holds it. Window thread.
#pragma once

#include <string>

namespace orvane {

struct EditorWindow;

// Makes the window the owner of the CLIPBOARD selection holding `text`;
// false when the server did not hand the selection over.
bool takeEditorClipboard(EditorWindow& window, const std::string& text);

// Answers the clipboard requests waiting on the window's connection and
// nothing else: for a modal window's loop, while the editor's own events
// wait for the host's next idle call.
void answerEditorClipboardRequests(EditorWindow& window);

// The top-level window that holds the editor (the host's), or 0.
unsigned long editorTopLevelWindow(EditorWindow& window);

// Gives the keyboard focus to that top-level window.
void focusEditorTopLevel(EditorWindow& window);

} // namespace orvane
