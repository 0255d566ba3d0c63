// The update client against local release servers on 127.0.0.1, started
// and stopped by each test: the sources in their order, time-outs, the
// updater download and what it leaves on disk, and opening a page.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "unit/test_folder.h"
#include "update/release_build_settings.h"
#include "update/release_settings.h"
#include "update/update_action.h"
#include "update/update_client.h"
#include "update/update_http.h"
#include "update/update_panel.h"
#include "file_bytes.h"
#include "update/release_server.h"

using namespace orvane;
using namespace orvane::OrvaneUpdateShield;

namespace {

const std::string kDefaultManifest = std::string(ORVANE_RELEASE_REPOSITORY) + "/version_manifest.json";
const std::string kDefaultUpdater = std::string(ORVANE_RELEASE_REPOSITORY) + "/precompiled/OrvaneUpdater.exe";

std::string manifest(const char* version, uint32_t build, const char* notes = "")
{
    return std::string(R"({"plugins": {"OrvaneEQ": {"version": ")") + version + R"(", "build": )"
         + std::to_string(build) + R"(, "url": "https://example.test/OrvaneEQ.zip", "notes": ")" + notes + "\"}}}";
}

// Writes a file, making its folders.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
    writeFileBytes(path, bytes);
}

// The per-user folder of the test with settings.ini's "Updates" section.
struct UserFolder : TestFolder {
    void setTunnel(const std::string& url) const
    {
        writeFile(path + "/OrvaneAudio/settings.ini", "[Updates]\r\nTunnelUrl=" + url + "\r\n");
    }
};

// The test build's developer directory exists only inside the test that
// makes it.
struct DeveloperFolder {
    DeveloperFolder() { std::system(("rm -rf '" + std::string(developerDirectory()) + "'").c_str()); }
    ~DeveloperFolder() { std::system(("rm -rf '" + std::string(developerDirectory()) + "'").c_str()); }
};

// A check's surroundings: the user's folder, no developer directory, the
// release server on a free port as the default sources' origin, and a client.
class UpdateCheck : public ::testing::Test {
protected:
    UserFolder user;
    DeveloperFolder developer;
    ReleaseServer server;
    OrvaneUpdateClient client;

    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        setenv("ORVANE_TEST_RELEASE_ORIGIN", server.url("").c_str(), 1);
        client.loadReleaseIdentity();
    }
    void TearDown() override { unsetenv("ORVANE_TEST_RELEASE_ORIGIN"); }
};

TEST_F(UpdateCheck, TunnelManifestUpToDateThenNewer)
{
    user.setTunnel(server.url("/tunnel"));
    server.put("tunnel/version_manifest.json", manifest("1.1.1", 20261227));
    client.checkForUpdate();
    EXPECT_EQ(client.updateState(), UpdateState::UpToDate);

    server.put("tunnel/version_manifest.json", manifest("1.2.0", 20270301, R"(Faster \"MATCH\")"));
    client.checkForUpdate();
    EXPECT_EQ(client.updateState(), UpdateState::UpdateAvailable);
    const ReleaseInfo info = client.releaseInfo();
    EXPECT_EQ(info.latestVersion, "1.2.0");
    EXPECT_EQ(info.latestBuild, 20270301u);
    EXPECT_EQ(info.releaseNotes, R"(Faster \"MATCH\")");
    EXPECT_EQ(info.downloadUrl, "https://example.test/OrvaneEQ.zip");

    // Each request asked the origin afresh, with the time in its query.
    const std::string requests = server.requests();
    EXPECT_NE(requests.find("/tunnel/version_manifest.json?t="), std::string::npos) << requests;
    EXPECT_NE(requests.find(" OrvaneAudioSuite/1.0 no-cache"), std::string::npos) << requests;
    EXPECT_EQ(requests.find(kDefaultManifest), std::string::npos) << "the default source was not needed";
}

TEST_F(UpdateCheck, NotesOfManyLinesReachThePanelCut)
{
    // 200000 raw line breaks inside the notes string, under the 1 MiB cap.
    std::string notes;
    for (int i = 0; i < 200000; ++i) notes += "x\n";
    user.setTunnel(server.url("/tunnel"));
    server.put("tunnel/version_manifest.json", manifest("1.2.0", 20270301, notes.c_str()));
    client.checkForUpdate();
    ASSERT_EQ(client.updateState(), UpdateState::UpdateAvailable);
    EXPECT_EQ(client.releaseInfo().releaseNotes.size(), notes.size());
    EXPECT_EQ(panelDataFor(client.releaseInfo(), client.updateState()).notesText, "x\nx\nx\nx\nx\nx\u2026");
}

TEST_F(UpdateCheck, RedirectsAreFollowed)
{
    user.setTunnel(server.url("/moved/tunnel"));
    server.put("tunnel/version_manifest.json", manifest("1.1.2", 20261227));
    client.checkForUpdate();
    EXPECT_EQ(client.updateState(), UpdateState::UpdateAvailable);
    EXPECT_EQ(server.requests().find(kDefaultManifest), std::string::npos);
}

TEST_F(UpdateCheck, TunnelDownThenTheDefaultSourceAnswers)
{
    user.setTunnel("http://127.0.0.1:" + std::to_string(closedPort()));
    server.put(kDefaultManifest, manifest("1.1.2", 20261227));
    client.checkForUpdate();
    EXPECT_EQ(client.updateState(), UpdateState::UpdateAvailable);
    EXPECT_NE(server.requests().find("/" + kDefaultManifest + "?t="), std::string::npos);

    // Every source failing: CheckFailed, and the published release stays.
    server.remove(kDefaultManifest);
    client.checkForUpdate();
    EXPECT_EQ(client.updateState(), UpdateState::CheckFailed);
    EXPECT_EQ(client.releaseInfo().latestVersion, "1.1.2");
}

TEST_F(UpdateCheck, ManifestsThatFailFallThroughToTheNextSource)
{
    user.setTunnel(server.url("/tunnel"));
    server.put(kDefaultManifest, manifest("1.1.1", 20261227));

    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"build as a string", R"({"plugins": {"OrvaneEQ": {"version": "2.0", "build": "20270101", "url": "u"}}})"},
        {"another plug-in only", R"({"plugins": {"OrvaneVerb": {"version": "2.0", "build": 20270101, "url": "u"}}})"},
        {"an empty body", ""},
    };
    for (const auto& c : cases) {
        server.put("tunnel/version_manifest.json", c.body);
        OrvaneUpdateClient fresh;
        fresh.loadReleaseIdentity();
        fresh.checkForUpdate();
        EXPECT_EQ(fresh.updateState(), UpdateState::UpToDate) << c.what; // from the default source
    }
}

TEST_F(UpdateCheck, DeveloperManifestComesFirst)
{
    server.put(kDefaultManifest, manifest("1.1.1", 20261227));
    const std::string file = std::string(developerDirectory()) + "/version_manifest.json";

    writeFile(file, manifest("1.1.1", 20261230));
    client.checkForUpdate();
    EXPECT_EQ(client.updateState(), UpdateState::UpdateAvailable);
    EXPECT_EQ(server.requests(), "") << "no network source was asked";

    // An empty file, or one of 100000 bytes, is passed over.
    for (const std::string& bytes : {std::string(), manifest("9.0.0", 30000000) + std::string(100000, ' ')}) {
        writeFile(file, bytes);
        OrvaneUpdateClient other;
        other.loadReleaseIdentity();
        other.checkForUpdate();
        EXPECT_EQ(other.updateState(), UpdateState::UpToDate) << bytes.size();
    }
}

TEST_F(UpdateCheck, AServerThatNeverAnswersEndsWithinTheTimeOuts)
{
    user.setTunnel(server.url("/hang"));
    const auto start = std::chrono::steady_clock::now();
    client.checkForUpdate();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(client.updateState(), UpdateState::CheckFailed);
    // The receive time-out is 2 s; the default source's 404 is quick.
    EXPECT_LT(seconds, 12.0);
    EXPECT_NE(server.requests().find("/hang/version_manifest.json"), std::string::npos);
}

// A host that destroys the instance on another thread while the check
// waits for the network: the check goes on to its end without touching the
// client's memory again. The client lives in a buffer that is filled with
// a pattern once it is destroyed, so any later read or write of it shows
// (a read of the pattern as a pointer faults).
TEST_F(UpdateCheck, AClientDestroyedDuringTheCheckIsNotTouchedAgain)
{
    user.setTunnel(server.url("/hang"));
    server.put(kDefaultManifest, manifest("1.2.0", 20270301));
    alignas(OrvaneUpdateClient) unsigned char storage[sizeof(OrvaneUpdateClient)];
    auto* doomed = new (storage) OrvaneUpdateClient;
    doomed->loadReleaseIdentity();
    const std::shared_ptr<LifeGuard> guard = doomed->lifeGuard();

    std::thread host([&] {
        // Once the tunnel's request is waiting, the host closes the plug-in.
        for (int i = 0; i < 500 && server.requests().find("/hang/") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        doomed->~OrvaneUpdateClient();
        std::memset(storage, 0xA5, sizeof storage);
    });
    doomed->checkForUpdate();
    host.join();

    for (size_t i = 0; i < sizeof storage; ++i) ASSERT_EQ(storage[i], 0xA5) << "byte " << i << " written after the end";
    EXPECT_FALSE(guard->alive);
    EXPECT_NE(server.requests().find("/hang/version_manifest.json"), std::string::npos);
}

TEST(UpdaterDownload, OnlyACompleteDownloadReplacesTheEarlierCopy)
{
    UserFolder user;
    ReleaseServer server;
    ASSERT_TRUE(server.running());
    const std::string folder = user.path + "/OrvaneAudio";
    const std::string target = folder + "/OrvaneUpdater.exe";
    const std::string earlier(5000, 'E');
    writeFile(target, earlier);
    server.put("rel/short.exe", std::string(1024, 'S'));
    server.put("cut/updater.exe", std::string(3000, 'C'));
    server.put("rel/good.exe", std::string(4096, 'G'));

    const struct {
        const char* what;
        std::string url;
        bool ok;
    } failures[] = {
        {"404", server.url("/rel/missing.exe"), false},
        {"200 with 1024 bytes", server.url("/rel/short.exe"), false},
        {"cut short", server.url("/cut/updater.exe"), false},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x.exe", false},
        {"no answer", server.url("/hang/x.exe"), false},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(httpGetFile(f.url, target)) << f.what;
        EXPECT_EQ(readFileBytes(target), earlier) << f.what;
        EXPECT_EQ(namesInFolder(folder).size(), 1u) << f.what << ": nothing but the target";
    }
    EXPECT_TRUE(httpGetFile(server.url("/rel/good.exe"), target));
    EXPECT_EQ(readFileBytes(target), std::string(4096, 'G'));
    EXPECT_EQ(namesInFolder(folder).size(), 1u);
}

TEST(UpdaterDownload, SourcesInOrderAndTheEarlierCopyAsTheLastResort)
{
    UserFolder user;
    ReleaseServer server;
    ASSERT_TRUE(server.running());
    const std::string target = user.path + "/OrvaneUpdater.exe";
    const std::string base = server.url("/base");
    const std::string fallback = server.url("/" + kDefaultUpdater);

    // The base answers 404: the default address is asked next.
    server.put(kDefaultUpdater, std::string(2048, 'D'));
    EXPECT_TRUE(fetchUpdaterCopy(base, fallback, target));
    EXPECT_EQ(readFileBytes(target), std::string(2048, 'D'));
    const std::string requests = server.requests();
    EXPECT_LT(requests.find("/base/precompiled/OrvaneUpdater.exe"), requests.find("/" + kDefaultUpdater));

    // Both fail: the copy from before counts; without one, nothing does.
    server.remove(kDefaultUpdater);
    EXPECT_TRUE(fetchUpdaterCopy(base, fallback, target));
    EXPECT_EQ(readFileBytes(target), std::string(2048, 'D'));
    unlink(target.c_str());
    EXPECT_FALSE(fetchUpdaterCopy(base, fallback, target));

    // Without a base only the default address is asked.
    server.put(kDefaultUpdater, std::string(1500, 'F'));
    EXPECT_TRUE(fetchUpdaterCopy("", fallback, target));
    EXPECT_EQ(readFileBytes(target), std::string(1500, 'F'));
}

TEST(UpdateSources, BaseAddressOrder)
{
    UserFolder user;
    const std::string appData = user.path;
    const std::string developer = user.path + "/dev";
    const std::string settings = appData + "/OrvaneAudio/settings.ini";
    const std::string releaseUrl = appData + "/OrvaneAudio/release_url.txt";
    const std::string publicUrl = developer + "/releases/public_url.txt";

    EXPECT_EQ(resolveReleaseBaseUrlFrom(appData, developer), "");
    writeFile(publicUrl, "https://dev.example.test/rel \r\nsecond\n");
    EXPECT_EQ(resolveReleaseBaseUrlFrom(appData, developer), "https://dev.example.test/rel");
    writeFile(releaseUrl, "  \nhttps://ignored.example.test\n"); // a blank first line counts as none
    EXPECT_EQ(resolveReleaseBaseUrlFrom(appData, developer), "https://dev.example.test/rel");
    writeFile(releaseUrl, "  https://file.example.test/r  \r\n");
    EXPECT_EQ(resolveReleaseBaseUrlFrom(appData, developer), "  https://file.example.test/r");
    writeFile(settings, "[Updates]\nTunnelUrl=\n");
    EXPECT_EQ(resolveReleaseBaseUrlFrom(appData, developer), "  https://file.example.test/r");
    writeFile(settings, "[Updates]\nTunnelUrl = https://tunnel.example.test:8443/t \n");
    EXPECT_EQ(resolveReleaseBaseUrlFrom(appData, developer), "https://tunnel.example.test:8443/t");
    EXPECT_EQ(resolveReleaseBaseUrlFrom("", developer), "https://dev.example.test/rel"); // no app-data folder
    EXPECT_EQ(resolveReleaseBaseUrlFrom("", ""), "");

    // A first line is read up to 511 characters.
    writeFile(releaseUrl, std::string(600, 'a') + "\n");
    EXPECT_EQ(firstLineOfFile(releaseUrl), std::string(511, 'a'));
}

TEST(UpdateShell, PagesOpenWithXdgOpenAndTheAddressAsOneArgument)
{
    UserFolder user;
    // A stand-in xdg-open first on the PATH writes its arguments down.
    const std::string bin = user.path + "/bin", out = user.path + "/opened.txt";
    writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + out + ".part'\nmv '" + out + ".part' '"
                                     + out + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    const std::string page = "https://example.test/releases?a=1&b=$(touch x); echo hi";
    const bool opened = openInShell(page);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(opened);
    for (int i = 0; i < 500 && readFileBytes(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readFileBytes(out), "1|" + page + "|");

    // Without the program nothing starts, and the answer says so.
    setenv("PATH", user.path.c_str(), 1);
    EXPECT_FALSE(openInShell(page));
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
