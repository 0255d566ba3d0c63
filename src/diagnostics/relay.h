// The relay ping behind FEEDBK: at most one every 12 hours per machine (a
// stamp file), only to a configured "RelayUrl", from a detached thread that
// keeps the plug-in's module loaded until it has finished, so a host may
// unload the plug-in meanwhile. In developer mode the ping also goes to the
// local dashboard, whatever the cooldown says.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvane {

constexpr int64_t kRelayCooldownSeconds = 43200;
constexpr const char* kRelayPath = "/v1/feedback";
constexpr const char* kDashboardAddress = "http://127.0.0.1:7865";
constexpr const char* kDashboardPath = "/api/submit";
constexpr size_t kRelayMessageLimit = 900;

// What one press hands the relay thread, which owns and destroys it.
struct RelayJob {
    std::string pluginName;
    std::string pluginVersion;
    std::string hostLabel;
    std::string relayUrl;         // may be empty
    std::string machineId;        // 24 lowercase hexadecimal digits
    std::string reportId;
    std::string shieldLogEscaped; // the shield-log tail after escapeJsonText
    bool developerMode = false;
    bool sendAllowed = false;
    void* modulePin = nullptr;    // taken by startRelaySubmission
};

// Whether a ping may go now; true also records now as the last ping's time
// in "feedback_cooldown.dat". `secondsLeft` is 0, or what is left of the
// cooldown when the answer is false. Editor thread.
bool checkRelayCooldown(int64_t& secondsLeft);
// The same at a given moment (Unix seconds).
bool checkRelayCooldownAt(int64_t now, int64_t& secondsLeft);

// "RelayUrl" in section "Feedback" of the per-user "settings.ini"; empty
// when it is not set or the folder is unknown. Editor thread.
std::string readRelayUrl();

// A relay address split: scheme "http" or "https" (any case), a host name
// or an address in brackets (at most 255 characters, no user part), an
// optional port 1..65535; anything after the host and port is ignored.
struct RelayAddress {
    bool secure = false;
    std::string host;
    uint16_t port = 0;
};
bool splitRelayUrl(std::string_view url, RelayAddress& address);

// 24 hexadecimal digits identifying this machine: the salt, the machine's
// id and its system volume's serial, hashed (FNV-1a and a second hash, each
// through the SplitMix64 finaliser). Any thread.
std::string computeMachineId();
// The identifier of an input text (the salt and what follows it).
std::string machineIdOf(std::string_view input);
// The input the machine's identifier is made of.
std::string machineIdInput();

// The ping's message: the fixed start and the escaped log tail, cut at 900
// characters, or 899 where the cut would split an escape pair.
std::string relayMessage(const std::string& shieldLogEscaped);
// The POST body: one JSON object without white space.
std::string relayBody(const RelayJob& job);

// Pins the module and runs the job on a detached thread; when the thread
// cannot start the job is dropped and the pin given back. Editor thread.
void startRelaySubmission(std::unique_ptr<RelayJob> job);

// One POST of the job to `address` (a relay address, see splitRelayUrl)
// at `path`; silent about every failure. The relay thread.
void postRelayReport(const RelayJob& job, const std::string& address, const char* path);

// Relay threads started and not yet finished, in this module. Any thread.
int relayThreadsRunning();

} // namespace orvane
