// Defines every function of the real outward files (platform/*/outward_*.cpp),
// so the linker takes these instead.
#include "unit/outward_recording.h"

using namespace orvane;

namespace {
OutwardRecord gRecord;
} // namespace

OutwardRecord& outward() { return gRecord; }
// Replacing the whole record empties the call lists and also puts the answers back to their
// defaults, so a test must set clipboardWorks, answerYes or activeWindow after the reset, not
// before it.
void resetOutward() { gRecord = OutwardRecord{}; }

namespace orvane {

NativeWindow ownerOrActiveWindow(NativeWindow window) { return window ? window : gRecord.activeWindow; }

bool setClipboardText(NativeWindow owner, const std::string& text)
{
    // The attempt is recorded before the answer is given, so a test that turns clipboardWorks off
    // can still check what was to be copied.
    gRecord.clipboard.emplace_back(owner, text);
    return gRecord.clipboardWorks;
}

bool showMessageBox(NativeWindow owner, const std::string& title, const std::string& text, MessageButtons buttons)
{
    gRecord.boxes.push_back(RecordedMessageBox{owner, title, text, buttons});
    return gRecord.answerYes;
}

bool openInShell(const std::string& target)
{
    gRecord.opened.push_back(target);
    return true;
}

bool startProcessWithoutConsole(const std::string& program, const std::string& argument)
{
    gRecord.started.emplace_back(program, argument);
    return true;
}

void focusTopLevelOf(NativeWindow window) { gRecord.focused.push_back(window); }

} // namespace orvane
