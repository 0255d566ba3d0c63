// The relay ping: its cooldown, its address, the machine's identifier, the
// message and body, and real posts to a local relay process.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <thread>

#include "relay/relay_server.h"
#include "unit/diagnostics_fixture.h"

using namespace orvane;

namespace {

// The identifier as the algorithm's text states it, written out afresh.
std::string referenceMachineId(const std::string& s)
{
    unsigned long long a = 14695981039346656037ull; // 0xcbf29ce484222325
    unsigned long long b = 11400714819323198485ull; // 0x9e3779b97f4a7c15
    for (unsigned char byte : s) {
        a = a ^ byte;
        a = a * 1099511628211ull; // 0x100000001b3
        b = b ^ (byte + (b << 6) + (b >> 2) + 11400714819323198485ull);
    }
    auto finalise = [](unsigned long long x) {
        x = x ^ (x >> 30);
        x = x * 0xbf58476d1ce4e5b9ull;
        x = x ^ (x >> 27);
        x = x * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    };
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%08llx", finalise(a), finalise(b) % 4294967296ull);
    return text;
}

RelayJob testJob(const std::string& tail = "None (Zero Faults)")
{
    RelayJob job;
    job.pluginName = "OrvaneEQ";
    job.pluginVersion = "1.1.1";
    job.hostLabel = "VST2 Host";
    job.machineId = "0123456789abcdef01234567";
    job.reportId = kPressId;
    job.shieldLogEscaped = tail;
    job.sendAllowed = true;
    return job;
}

bool waitForRelayThreads(int ms)
{
    for (int waited = 0; waited < ms && relayThreadsRunning() > 0; waited += 10) usleep(10000);
    return relayThreadsRunning() == 0;
}

} // namespace

TEST(MachineId, MatchesTheAlgorithmsText)
{
    const std::string salt = "NIMBUS-PETAL-7391-GROVEWIX-TUNK|";
    // Vectors worked out apart from the code, with arbitrary-precision integers.
    EXPECT_EQ(machineIdOf(salt), "a1c7f059009f9a94dfc8cd32");
    EXPECT_EQ(machineIdOf(salt + "4f3a2b1c-0d9e-4a8b-b7c6-123456789abc|A1B2C3D4"), "fa690adfcb201bcfb1795425");
    EXPECT_EQ(machineIdOf(""), "f52a15e9a9b5e89b7b1dcdaf");
    for (const std::string& s : {salt + "|0000ABCD", salt + "\xff\x80 high bytes", std::string(300, 'z')})
        EXPECT_EQ(machineIdOf(s), referenceMachineId(s));
    // This machine: the salt, /etc/machine-id and the root file system's id.
    const std::string input = machineIdInput();
    EXPECT_EQ(input.rfind(salt, 0), 0u);
    EXPECT_EQ(computeMachineId(), referenceMachineId(input));
    EXPECT_EQ(computeMachineId().size(), 24u);
}

TEST(RelayAddressSplit, SchemeHostAndPort)
{
    const struct {
        const char* url;
        bool ok;
        bool secure;
        const char* host;
        int port;
    } cases[] = {
        {"http://relay.example.com", true, false, "relay.example.com", 80},
        {"https://relay.example.com/ignored/path?q=1", true, true, "relay.example.com", 443},
        {"HTTPS://Relay.Example.com:8443/x", true, true, "Relay.Example.com", 8443},
        {"http://127.0.0.1:65535", true, false, "127.0.0.1", 65535},
        {"http://[::1]:8080/", true, false, "[::1]", 8080},
        {"http://host#frag", true, false, "host", 80},
        {"ftp://relay.example.com", false, false, "", 0},
        {"relay.example.com", false, false, "", 0},
        {"http://", false, false, "", 0},
        {"http://:80/", false, false, "", 0},
        {"http://host:0", false, false, "", 0},
        {"http://host:65536", false, false, "", 0},
        {"http://host:12a", false, false, "", 0},
        {"http://user:secret@host/", false, false, "", 0},
        {"http://ho st/", false, false, "", 0},
        {"http://host\r\nX-Injected: 1/", false, false, "", 0},
        {"http://[::1/", false, false, "", 0},
    };
    for (const auto& c : cases) {
        RelayAddress a;
        EXPECT_EQ(splitRelayUrl(c.url, a), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(a.secure, c.secure) << c.url;
        EXPECT_EQ(a.host, c.host) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
    }
    RelayAddress a;
    EXPECT_FALSE(splitRelayUrl("http://" + std::string(256, 'h'), a));
    EXPECT_TRUE(splitRelayUrl("http://" + std::string(255, 'h'), a));
}

TEST(RelayMessage, CutAt900OrBeforeAnEscapePair)
{
    const std::string start = "In-Plugin Diagnostic Snapshot | Shield: "; // 40 characters
    EXPECT_EQ(relayMessage("short"), start + "short");
    const std::string plain(2000, 'a');
    EXPECT_EQ(relayMessage(plain), start + plain.substr(0, 860));
    // The 900th character opens an escape pair: the cut goes before it.
    std::string opens = std::string(859, 'a') + "\\n" + std::string(1000, 'b');
    EXPECT_EQ(relayMessage(opens), start + std::string(859, 'a'));
    // The 900th character closes a pair: it stays.
    std::string closes = std::string(858, 'a') + "\\\\" + std::string(1000, 'b');
    EXPECT_EQ(relayMessage(closes).size(), 900u);
    EXPECT_EQ(relayMessage(closes).substr(898), "\\\\");
}

TEST(RelayBody, OneObjectInOrderWithoutWhiteSpace)
{
    EXPECT_EQ(relayBody(testJob()),
              std::string("{\"id\":\"") + kPressId
                  + "\",\"machine_id\":\"0123456789abcdef01234567\",\"plugin\":\"OrvaneEQ\",\"version\":\"1.1.1\","
                    "\"category\":\"BUG REPORT\",\"host\":\"VST2 Host\","
                    "\"message\":\"In-Plugin Diagnostic Snapshot | Shield: None (Zero Faults)\"}");
}

class RelayCooldown : public DiagnosticsPressTest {};

TEST_F(RelayCooldown, StampFileCases)
{
    const std::string stamp = vendor + "/feedback_cooldown.dat";
    const struct {
        const char* name;
        const char* content; // null: no file
        bool allowed;
        int64_t left;
    } cases[] = {
        {"first press", nullptr, true, 0},
        {"43199 s after", "-43199", false, 1},
        {"43200 s after", "-43200", true, 0},
        {"1 h 2 min 5 s left", "-39475", false, 3725},
        {"a stamp in the future", "+100", true, 0},
        {"not a number", "soon", true, 0},
        {"zero", "0", true, 0},
        {"negative", "-5 absolute", true, 0},
        {"too large", "99999999999999999999", true, 0},
    };
    for (const auto& c : cases) {
        std::remove(stamp.c_str());
        if (c.content) {
            createFolders(vendor.c_str());
            const std::string text = c.content;
            // "-N" and "+N" are relative to the press; other texts are written as they are.
            const bool relative = (text[0] == '-' || text[0] == '+') && text.find(' ') == std::string::npos;
            writeFileBytes(stamp, relative ? std::to_string(kPressTime + std::stoll(text)) + "\n" : text);
        }
        const std::string before = readFileBytes(stamp);
        int64_t left = -1;
        EXPECT_EQ(checkRelayCooldownAt(kPressTime, left), c.allowed) << c.name;
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(readFileBytes(stamp), c.allowed ? std::to_string(kPressTime) + "\n" : before) << c.name;
    }
}

TEST_F(RelayCooldown, WithoutAnAppDataFolderEveryPressIsAllowed)
{
    folder.unsetAppData();
    int64_t left = -1;
    EXPECT_TRUE(checkRelayCooldownAt(kPressTime, left));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(readRelayUrl(), "");
}

class RelayPosts : public DiagnosticsPressTest {
protected:
    RelayServer relay;
};

TEST_F(RelayPosts, PressPostsToTheFixedPathWithItsHeadersAndBody)
{
    ASSERT_TRUE(relay.start());
    writeSettings("[Feedback]\nRelayUrl=" + relay.address() + "/some/path/of/its/own?x=1\n");
    writeShieldLog("[fault]\tAt \"here\"\r\n");
    press();
    ASSERT_TRUE(waitForRelayThreads(20000));
    const auto requests = relay.requests();
    ASSERT_EQ(requests.size(), 1u);
    const RelayRequest& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/feedback");
    EXPECT_EQ(r.headers.at("content-type"), "application/json");
    EXPECT_EQ(r.headers.at("x-orvane-client"), "OrvaneAudioSuite");
    EXPECT_EQ(r.headers.at("user-agent"), "OrvaneAudioSuite/1.0");
    EXPECT_EQ(r.body, std::string("{\"id\":\"") + kPressId + "\",\"machine_id\":\"" + computeMachineId()
                          + "\",\"plugin\":\"OrvaneEQ\",\"version\":\"1.1.1\",\"category\":\"BUG REPORT\","
                            "\"host\":\"VST2 Host\",\"message\":\"In-Plugin Diagnostic Snapshot | Shield: "
                            "[fault]  At \\\"here\\\"\\n\"}");
    EXPECT_TRUE(nlohmann::json::parse(r.body).is_object());

    // The next press is inside the cooldown: nothing more is posted.
    press();
    ASSERT_TRUE(waitForRelayThreads(20000));
    EXPECT_EQ(relay.requests().size(), 1u);
    EXPECT_NE(lastBoxText().find("Remote Telemetry Cooldown: Active"), std::string::npos);
}

TEST_F(RelayPosts, NoRelayAddressNoPostButTheStampIsRenewed)
{
    ASSERT_TRUE(relay.start());
    press();
    ASSERT_TRUE(waitForRelayThreads(20000));
    EXPECT_TRUE(relay.requests().empty());
    EXPECT_EQ(readFileBytes(vendor + "/feedback_cooldown.dat"), std::to_string(kPressTime) + "\n");
}

TEST_F(RelayPosts, LongShieldLogIsCutTo900Characters)
{
    ASSERT_TRUE(relay.start());
    for (const auto& [tail, length] : {std::pair<std::string, size_t>{std::string(2000, 'a'), 900},
                                       {std::string(859, 'a') + "\\\"" + std::string(1000, 'b'), 899}}) {
        auto job = std::make_unique<RelayJob>(testJob(tail));
        job->relayUrl = relay.address();
        const size_t before = relay.requests().size();
        startRelaySubmission(std::move(job));
        ASSERT_TRUE(relay.waitForRequests(before + 1, 20000));
        const std::string raw = relay.requests().back().body;
        EXPECT_TRUE(nlohmann::json::parse(raw).is_object()); // no escape pair was split
        const size_t at = raw.find("\"message\":\"") + 11;
        EXPECT_EQ(raw.substr(at, raw.size() - at - 2), relayMessage(tail));
        EXPECT_EQ(raw.size() - at - 2, length);
    }
    ASSERT_TRUE(waitForRelayThreads(20000));
}

TEST_F(RelayPosts, ARelayThatNeverAnswersBlocksNothingAndTheThreadEnds)
{
    ASSERT_TRUE(relay.start(RelayOptions{0.0, true}));
    writeSettings("[Feedback]\nRelayUrl=" + relay.address() + "\n");
    press();
    // The press has returned (its message box was answered) while the relay holds the request.
    ASSERT_TRUE(relay.waitForRequests(1, 10000));
    EXPECT_EQ(relayThreadsRunning(), 1);
    EXPECT_EQ(outward().boxes.size(), 1u);
    // The receive time-out ends the thread; the sum of all time-outs is 14 s.
    EXPECT_TRUE(waitForRelayThreads(20000));
}
