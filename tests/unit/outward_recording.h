// The outward user interface as the native unit tests see it: every call is
// recorded, message boxes are answered from the record, nothing blocks.
// Linked into the unit tests in place of the platform's real one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

struct RecordedMessageBox {
    orvane::NativeWindow owner = nullptr;
    std::string title;
    std::string text;
    orvane::MessageButtons buttons = orvane::MessageButtons::YesNo;
};

struct OutwardRecord {
    // Answers.
    bool clipboardWorks = true;
    bool answerYes = false;
    orvane::NativeWindow activeWindow = nullptr; // what a null owner resolves to
    // Calls.
    std::vector<std::pair<orvane::NativeWindow, std::string>> clipboard;
    std::vector<RecordedMessageBox> boxes;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> started;
    std::vector<orvane::NativeWindow> focused;
};

// The record; resetOutward() starts a fresh one.
OutwardRecord& outward();
void resetOutward();
