// The FEEDBK press, step by step. Every failure is silent and stops nothing,
// except that without an application-data folder nothing at all is written
// or sent (paths would otherwise begin at the root of the current drive).
#include "diagnostics/capture_diagnostics.h"

#include "diagnostics/relay.h"
#include "diagnostics/report_text.h"
#include "diagnostics/user_folders.h"
#include "diagnostics/window_bitmap.h"

namespace orvane {

namespace {

#if defined(_WIN32)
constexpr const char* kPython = "python";
#else
constexpr const char* kPython = "python3";
#endif

// Falls back to 1970-01-01 00:00:00 when the moment has no local calendar time, so the report
// still gets an id and a display stamp.
ReportStamps stampsAt(int64_t now)
{
    CalendarTime t;
    if (!localCalendarTime(now, t)) t = CalendarTime{1970, 1, 1, 0, 0, 0};
    return reportStampsOf(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// YES: the reports folder, and in developer mode the dashboard as well.
void openReports(const std::string& root, bool developerMode, const std::string& developerDirectory)
{
    openInShell(pathIn(root, "reports"));
    if (!developerMode) return;
    startProcessWithoutConsole(kPython, pathIn(pathIn(developerDirectory, "scripts"), "feedback_dashboard.py"));
    openInShell(std::string(kDashboardAddress) + "/");
}

} // namespace

void captureDiagnosticsAt(const DiagnosticsPress& press, int64_t now, const std::string& developerDirectory)
{
    const NativeWindow owner = ownerOrActiveWindow(press.owner);
    const ReportStamps stamps = stampsAt(now);
    ReportFacts facts;
    facts.reportId = press.pluginName + "_" + stamps.compact;
    facts.displayStamp = stamps.display;
    facts.pluginName = press.pluginName;
    facts.pluginVersion = press.pluginVersion;
    facts.stateSnapshot = press.stateSnapshot;

    const bool developerMode = pathExists(developerDirectory);
    const std::string vendor = vendorFolder();
    // Checked before the root is chosen, so an unknown vendor folder ends the press even in
    // developer mode, whose root does not lie below it.
    if (vendor.empty()) {
        showMessageBox(owner, kMessageBoxTitle, buildNothingSavedText(facts.reportId), MessageButtons::Ok);
        focusTopLevelOf(owner);
        return;
    }
    const std::string root =
        developerMode ? pathIn(developerDirectory, "feedback_inbox") : pathIn(vendor, "Feedback");
    // The vendor folder is made in developer mode too, since the cooldown stamp is kept there
    // whichever root is used.
    for (const std::string& folder : {vendor, root, pathIn(root, "reports"), pathIn(root, "screenshots")})
        createFolders(folder.c_str());

    // Stays None when there is no frame or the bitmap cannot be saved. Otherwise the reference is
    // relative to root, and it must be set before the JSON and the log row are built.
    facts.screenshotRef = "None";
    if (press.frame && saveWindowBitmap(press.frame, pathIn(pathIn(root, "screenshots"), facts.reportId + ".bmp")))
        facts.screenshotRef = "screenshots/" + facts.reportId + ".bmp";
    facts.shieldLogTail = readShieldLogTail();
    facts.reportFilePath = pathIn(pathIn(root, "reports"), facts.reportId + ".json");

    replaceFileAtomically(facts.reportFilePath, buildReportJson(facts, kTextNewline));
    const std::string row = buildLogRow(facts, kTextNewline);
    appendToFile(pathIn(root, "FEEDBACK_LOG.md").c_str(), row.data(), row.size());
    const bool copied = setClipboardText(owner, buildClipboardSummary(facts));

    int64_t secondsLeft = 0;
    // A true answer has already tried to store now as the last ping, so ask only once per press.
    // With a stamp of 1000 and now at 2000 the answer is false and secondsLeft is 1000 + 43200 -
    // 2000 = 42200.
    const bool sendAllowed = checkRelayCooldownAt(now, secondsLeft);
    const std::string relayUrl = readRelayUrl();
    auto job = std::make_unique<RelayJob>();
    job->pluginName = press.pluginName;
    job->pluginVersion = press.pluginVersion;
    job->hostLabel = kReportHostLabel;
    job->relayUrl = relayUrl;
    job->machineId = computeMachineId();
    job->reportId = facts.reportId;
    // relayBody puts this between quotes as it is, so it must be escaped here.
    job->shieldLogEscaped = escapeJsonText(facts.shieldLogTail);
    job->developerMode = developerMode;
    job->sendAllowed = sendAllowed;
    // Started before the message box, which holds this thread until it is closed. The status below
    // tells whether a ping may go, not whether it arrived.
    startRelaySubmission(std::move(job));

    const std::string status = relayStatusLine(sendAllowed, !relayUrl.empty(), secondsLeft);
    if (showMessageBox(owner, kMessageBoxTitle, buildMessageText(developerMode, copied, status, facts.reportId),
                       MessageButtons::YesNo))
        openReports(root, developerMode, developerDirectory);
    focusTopLevelOf(owner);
}

void captureDiagnostics(const DiagnosticsPress& press)
{
    // One clock reading serves both the report stamps and the cooldown.
    captureDiagnosticsAt(press, unixTimeSeconds(), kDeveloperDirectory);
}

} // namespace orvane
