/*
 * Formats the captured values of one report as text for several readers: a JSON file, a row in a
 * Markdown table, a clipboard summary and a message box. Each function takes its input by value or
 * const reference and returns a new string, so no state passes between calls and they may run in
 * any order. The file texts take their line ending from the caller, while the clipboard and
 * message texts use plain line feeds. Only the log tail is escaped on its way into the JSON, and
 * the state snapshot goes in as it stands, so it must already be JSON.
 */
#include "diagnostics/report_text.h"

#include <cstdio>

namespace orvane {

namespace {

// Both limits count bytes of the std::string. The log tail is cut at its front and the snapshot at
// its end.
constexpr size_t kClipboardTailCharacters = 240;
constexpr size_t kClipboardSnapshotCharacters = 1400;

// Adds the surrounding quotes and nothing else; the text inside must already be valid in a JSON
// string.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

ReportStamps reportStampsOf(int year, int month, int day, int hour, int minute, int second)
{
    // Ordinary stamps need 15 and 19 characters: 2024, 3, 7, 9, 5, 2 gives 20240307_090502. Wider
    // numbers are cut by snprintf at the buffer's size.
    char compact[48], display[48];
    std::snprintf(compact, sizeof compact, "%04d%02d%02d_%02d%02d%02d", year, month, day, hour, minute, second);
    std::snprintf(display, sizeof display, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return ReportStamps{compact, display};
}

std::string escapeJsonText(std::string_view text)
{
    std::string out;
    // The extra eighth leaves room for escapes that turn one byte into two; a text with more of
    // them just makes the string grow.
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The named characters come before the range test: quote and backslash are printable and
        // would pass unescaped, while LF and tab would be dropped.
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "  ";
        else if (byte >= 0x20 && byte <= 0x7E) out += c;
        // CR, the other control characters, DEL and every byte from 0x80 on vanish.
    }
    return out;
}

std::string buildReportJson(const ReportFacts& f, const char* nl)
{
    // The array order is the order in the file. The log tail is escaped before it is quoted, since
    // the reverse would also escape the enclosing quotes. The state is a nested object and gets no
    // quotes; an empty one becomes {} so that its key still has a value.
    const std::pair<const char*, std::string> fields[] = {
        {"id", quoted(f.reportId)},
        {"timestamp", quoted(f.displayStamp)},
        {"plugin", quoted(f.pluginName)},
        {"version", quoted(f.pluginVersion)},
        {"category", quoted(kReportCategory)},
        {"host", quoted(kReportHostLabel)},
        {"message", quoted("Diagnostics snapshot captured from in-plugin FEEDBACK button")},
        {"screenshot", quoted(f.screenshotRef)},
        {"host_shield_log", quoted(escapeJsonText(f.shieldLogTail))},
        {"state", f.stateSnapshot.empty() ? std::string("{}") : f.stateSnapshot},
    };
    std::string json = std::string("{") + nl;
    const size_t count = sizeof fields / sizeof fields[0];
    for (size_t i = 0; i < count; ++i) {
        json += "  \"";
        json += fields[i].first;
        json += "\": ";
        json += fields[i].second;
        // JSON allows no comma after the last member.
        if (i + 1 < count) json += ",";
        json += nl;
    }
    json += "}";
    json += nl;
    return json;
}

std::string buildLogRow(const ReportFacts& f, const char* nl)
{
    // The exact text "None" marks a missing screenshot and stays plain; any other reference serves
    // as both link label and target.
    const std::string screenshot =
        f.screenshotRef == "None" ? std::string("None") : "[" + f.screenshotRef + "](" + f.screenshotRef + ")";
    const std::string cells[] = {
        f.displayStamp,
        "**" + f.pluginName + "** v" + f.pluginVersion,
        std::string("`") + kReportCategory + "`",
        "Diagnostics snapshot captured",
        screenshot,
        "[View JSON](reports/" + f.reportId + ".json)",
    };
    // The opening bar is written once and each cell brings its own closing bar, giving "| a | b
    // |".
    std::string row = "|";
    for (const std::string& cell : cells) row += " " + cell + " |";
    return row + nl;
}

std::string clippedStateSnapshot(const std::string& snapshot, const std::string& reportId)
{
    // Exactly 1400 bytes still pass whole; 1401 are cut to 1400 plus the note. A cut snapshot is
    // for reading only, as it no longer parses as JSON.
    if (snapshot.size() <= kClipboardSnapshotCharacters) return snapshot;
    return snapshot.substr(0, kClipboardSnapshotCharacters) + "\n... [Full JSON saved in " + reportId + ".json]";
}

std::string buildClipboardSummary(const ReportFacts& f)
{
    const std::string& tail = f.shieldLogTail;
    // Keeps the end of the tail: of 1000 bytes, those from offset 760 on are shown.
    const std::string shownTail =
        tail.size() > kClipboardTailCharacters ? tail.substr(tail.size() - kClipboardTailCharacters) : tail;
    std::string s;
    s += "### Orvane Audio Diagnostic Report (`" + f.reportId + "`)\n";
    s += "- **Plugin**: " + f.pluginName + " v" + f.pluginVersion + "\n";
    s += "- **Timestamp**: " + f.displayStamp + "\n";
    s += std::string("- **Host**: ") + kReportHostLabel + "\n";
    s += "- **Local Report File**: `" + f.reportFilePath + "`\n";
    s += "- **Host Shield Log**: `" + shownTail + "`\n";
    s += "\n";
    s += "**Describe what happened:**\n";
    s += "(Write a brief note here)\n";
    s += "\n";
    s += "<details><summary>Telemetry State Snapshot</summary>\n";
    s += "\n";
    s += "```json\n";
    // The added line feed puts the closing fence on a line of its own, which Markdown needs to end
    // the block.
    s += clippedStateSnapshot(f.stateSnapshot, f.reportId) + "\n";
    s += "```\n";
    s += "</details>\n";
    return s;
}

std::string relayStatusLine(bool sendAllowed, bool relayConfigured, int64_t secondsLeft)
{
    // Shown before the relay thread has sent anything: an allowed ping is
    // queued, not yet sent.
    if (sendAllowed && relayConfigured)
        return "\u2713 Diagnostic ping queued privately for Orvane Audio Engineering (12h rate-limited).";
    // Reached when sending is allowed but no relay is configured; the cooldown text below is left
    // for presses that may not send.
    if (sendAllowed) return "\u2022 Diagnostics saved locally & ready to paste anywhere with Ctrl+V.";
    char line[160];
    // Whole minutes, rounded down: 41399 seconds show as 11h 29m, and 59 seconds as 0h 0m. The
    // casts to int match the %d arguments.
    std::snprintf(line, sizeof line,
                  "\u2022 Remote Telemetry Cooldown: Active (1 ping / 12h per machine \u2014 next auto-send in %dh %dm)",
                  static_cast<int>(secondsLeft / 3600), static_cast<int>((secondsLeft % 3600) / 60));
    return line;
}

std::string buildMessageText(bool developerMode, bool summaryCopied, const std::string& statusLine,
                             const std::string& reportId)
{
    std::string copied;
    if (!summaryCopied)
        copied = developerMode ? "\u2717 Diagnostic summary could not be copied to your Clipboard."
                               : "\u2717 Diagnostic summary could NOT be copied to the clipboard.";
    else
        copied = developerMode ? "\u2713 Diagnostic summary copied to your Clipboard (Ctrl+V ready)!"
                               : "\u2713 Diagnostic summary COPIED TO CLIPBOARD (Ctrl+V ready)!";
    // The parentheses around the folder choice are needed: + binds tighter than ?:, so without
    // them the report id would join only the second path.
    const std::string lines[] = {
        "ORVANE AUDIO // DIAGNOSTICS & FEEDBACK SHIELD",
        "",
        developerMode ? "\u2713 Plugin state snapshot, telemetry & UI screenshot captured!"
                      : "\u2713 Full plugin state, telemetry & UI screenshot captured!",
        copied,
        statusLine,
        "\u2022 Report ID: " + reportId,
        (developerMode ? "\u2022 Saved to:  feedback_inbox\\reports\\"
                       : "\u2022 Saved to:  %APPDATA%\\OrvaneAudio\\Feedback\\reports\\")
            + reportId + ".json",
        "",
        developerMode ? "Open local Reports folder & Dashboard now?" : "Open your local Reports folder now?",
        "\u2022 [YES] : Open Local Reports Folder",
        "\u2022 [NO]  : Return to DAW",
    };
    // Starting from the first line puts a line feed between lines and none at the end.
    std::string text = lines[0];
    for (size_t i = 1; i < sizeof lines / sizeof lines[0]; ++i) text += "\n" + lines[i];
    return text;
}

std::string buildNothingSavedText(const std::string& reportId)
{
    return "ORVANE AUDIO // DIAGNOSTICS & FEEDBACK SHIELD\n"
           "\n"
           "\u2717 Nothing could be saved: your application-data folder (%APPDATA%) could not be found.\n"
           "\u2022 No report, screenshot or log was written, and no diagnostic ping was sent.\n"
           "\u2022 Report ID: "
        + reportId;
}

} // namespace orvane
