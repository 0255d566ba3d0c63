// The relay thread: one per FEEDBK press, detached, holding a counted
// reference on the module so that its code stays mapped while it runs; it
// gives the reference back and ends in one step.
#include <atomic>

#include "diagnostics/relay.h"
#include "platform/platform.h"

namespace orvane {

namespace {

std::atomic<int> gRunning{0};

constexpr const char* kUserAgent = "OrvaneAudioSuite/1.0";
constexpr const char* kHeaders = "Content-Type: application/json\r\nX-Orvane-Client: OrvaneAudioSuite\r\n";

void relayThreadBody(void* context)
{
    RelayJob* job = static_cast<RelayJob*>(context);
    if (job->sendAllowed && !job->relayUrl.empty()) postRelayReport(*job, job->relayUrl, kRelayPath);
    if (job->developerMode) postRelayReport(*job, kDashboardAddress, kDashboardPath);
    void* pin = job->modulePin;
    delete job;
    gRunning.fetch_sub(1);
    releasePinAndExitThread(pin); // with a pin, the thread ends here
}

} // namespace

std::string relayMessage(const std::string& shieldLogEscaped)
{
    std::string message = "In-Plugin Diagnostic Snapshot | Shield: " + shieldLogEscaped;
    if (message.size() <= kRelayMessageLimit) return message;
    // Walk the escape pairs up to the cut: a backslash opens a pair with the
    // character after it, which must not be left behind.
    size_t cut = kRelayMessageLimit;
    for (size_t i = 0; i < kRelayMessageLimit; ++i) {
        if (message[i] != '\\') continue;
        if (i == kRelayMessageLimit - 1) cut = i;
        ++i;
    }
    message.resize(cut);
    return message;
}

std::string relayBody(const RelayJob& job)
{
    return "{\"id\":\"" + job.reportId + "\",\"machine_id\":\"" + job.machineId + "\",\"plugin\":\"" + job.pluginName
        + "\",\"version\":\"" + job.pluginVersion + "\",\"category\":\"BUG REPORT\",\"host\":\"" + job.hostLabel
        + "\",\"message\":\"" + relayMessage(job.shieldLogEscaped) + "\"}";
}

void postRelayReport(const RelayJob& job, const std::string& address, const char* path)
{
    if (address.empty()) return;
    RelayAddress split;
    if (!splitRelayUrl(address, split)) return;
    HttpPostRequest request;
    request.secure = split.secure;
    request.host = split.host;
    request.port = split.port;
    request.path = path;
    request.userAgent = kUserAgent;
    request.headers = kHeaders;
    request.body = relayBody(job);
    request.resolveMs = 3000;
    request.connectMs = 3000;
    request.sendMs = 4000;
    request.receiveMs = 4000;
    httpPost(request); // the answer and every failure are ignored
}

void startRelaySubmission(std::unique_ptr<RelayJob> job)
{
    if (!job) return;
    job->modulePin = pinOwnModule();
    void* pin = job->modulePin;
    gRunning.fetch_add(1);
    RelayJob* owned = job.release();
    if (!startDetachedThread(relayThreadBody, owned)) {
        delete owned;
        gRunning.fetch_sub(1);
        releaseModulePin(pin);
    }
}

int relayThreadsRunning() { return gRunning.load(); }

} // namespace orvane
