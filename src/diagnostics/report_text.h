// The texts of one FEEDBK report, built from plain values: the JSON report,
// the Markdown log row, the clipboard summary, the status line and the
// message box. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

constexpr const char* kReportHostLabel = "VST2 Host";
constexpr const char* kReportCategory = "BUG REPORT";
constexpr const char* kMessageBoxTitle = "Orvane Feedback Shield";

// What one press captured.
struct ReportFacts {
    std::string reportId;        // plug-in name, "_", compact stamp
    std::string displayStamp;    // "YYYY-MM-DD HH:MM:SS"
    std::string pluginName;
    std::string pluginVersion;
    std::string screenshotRef;   // "None" or "screenshots/<id>.bmp"
    std::string shieldLogTail;   // as read
    std::string stateSnapshot;   // one JSON object, or empty
    std::string reportFilePath;  // the full path of the JSON report
};

// "<name>_YYYYMMDD_HHMMSS" and "YYYY-MM-DD HH:MM:SS" of one local moment.
struct ReportStamps {
    std::string compact;
    std::string display;
};
ReportStamps reportStampsOf(int year, int month, int day, int hour, int minute, int second);

// The text made safe for the inside of a JSON string literal: quote and
// backslash escaped, LF as \n, CR dropped, tab as two spaces, every other
// byte outside 0x20..0x7E dropped.
std::string escapeJsonText(std::string_view text);

// The report file's text, lines ending in `newline` (the text mode's).
std::string buildReportJson(const ReportFacts& facts, const char* newline);

// The report log's row for this press, ending in `newline`.
std::string buildLogRow(const ReportFacts& facts, const char* newline);

// The Markdown summary for the clipboard (line feeds only).
std::string buildClipboardSummary(const ReportFacts& facts);

// The snapshot as the summary shows it: whole up to 1400 characters, else
// its first 1400 and a note naming the report file.
std::string clippedStateSnapshot(const std::string& snapshot, const std::string& reportId);

// The relay's line in the message box.
std::string relayStatusLine(bool sendAllowed, bool relayConfigured, int64_t secondsLeft);

// The message box's text after a press that saved its files.
std::string buildMessageText(bool developerMode, bool summaryCopied, const std::string& statusLine,
                             const std::string& reportId);

// The message box's text when the application-data folder is unknown and
// nothing could be saved.
std::string buildNothingSavedText(const std::string& reportId);

} // namespace orvane
