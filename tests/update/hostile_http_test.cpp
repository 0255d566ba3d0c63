// The HTTP client of the platform against hostile servers on 127.0.0.1: a
// server that trickles its answer's headers one byte every half second, one
// that trickles the body, and a relay that trickles its answer to a POST.
// Every request must end by its whole-request deadline, whatever the server
// sends. Built natively (the servers started by the tests) and for Windows
// (WinHTTP under Wine; the runner starts the servers and names their ports
// in ORVANE_TEST_RELEASE_SERVER_PORT and ORVANE_TEST_TRICKLE_RELAY_PORT).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "update/update_http.h"

#if !defined(_WIN32)
#include "relay/relay_server.h"
#include "update/release_server.h"
#endif

using namespace orvane;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The release server (release_server.py) and the trickling relay
// (relay_server.py --trickle) for the whole test program.
struct HostileServers {
    int releasePort = 0, relayPort = 0;
#if defined(_WIN32)
    HostileServers()
    {
        if (const char* p = std::getenv("ORVANE_TEST_RELEASE_SERVER_PORT")) releasePort = std::atoi(p);
        if (const char* p = std::getenv("ORVANE_TEST_TRICKLE_RELAY_PORT")) relayPort = std::atoi(p);
    }
#else
    ReleaseServer release;
    RelayServer relay;
    HostileServers()
    {
        releasePort = release.running() ? release.port : 0;
        release.put("notes/long.txt", std::string(4000, 'n'));
        RelayOptions trickle;
        trickle.trickle = true;
        if (relay.start(trickle)) relayPort = relay.port;
    }
#endif
};

HostileServers& servers()
{
    static HostileServers s;
    return s;
}

HttpGetRequest shortGet(const std::string& path)
{
    HttpGetRequest r;
    r.https = false;
    r.host = "127.0.0.1";
    r.port = uint16_t(servers().releasePort);
    r.pathAndQuery = path;
    r.userAgent = "OrvaneAudioSuite/1.0";
    r.resolveMs = r.connectMs = r.sendMs = r.receiveMs = 1000; // each longer than the half-second trickle
    r.totalMs = 2000;
    return r;
}

TEST(HostileServer, TrickledHeadersOrBodyEndAtTheDeadline)
{
    ASSERT_NE(servers().releasePort, 0) << "no release server";
    const struct {
        const char* what;
        const char* path;
    } cases[] = {
        {"headers a byte every 0.5 s", "/trickle-headers/version_manifest.json"},
        {"body a byte every 0.5 s", "/trickle-body/notes/long.txt"},
    };
    for (const auto& c : cases) {
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(httpGet(shortGet(c.path), body), 0) << c.what;
        const double seconds = secondsSince(start);
        EXPECT_TRUE(body.empty()) << c.what;
        EXPECT_LT(seconds, 5.0) << c.what << ": the deadline is 2 s";
    }
    // The manifest GET itself: its deadline is 8 s.
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(OrvaneUpdateShield::httpGetText(
        "http://127.0.0.1:" + std::to_string(servers().releasePort) + "/trickle-headers/version_manifest.json", body));
    EXPECT_LT(secondsSince(start), 11.0);
}

TEST(HostileServer, ATrickledAnswerToThePostEndsAtTheDeadline)
{
    ASSERT_NE(servers().relayPort, 0) << "no trickling relay";
    HttpPostRequest post;
    post.host = "127.0.0.1";
    post.port = uint16_t(servers().relayPort);
    post.path = "/v1/feedback";
    post.userAgent = "OrvaneAudioSuite/1.0";
    post.headers = "Content-Type: application/json\r\n";
    post.body = "{}";
    post.resolveMs = post.connectMs = post.sendMs = post.receiveMs = 600; // 2.4 s in all
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(httpPost(post));
    EXPECT_LT(secondsSince(start), 5.5);
}

} // namespace
