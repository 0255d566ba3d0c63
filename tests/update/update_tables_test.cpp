// The update checker's pure parts as tables: the manifest scanner and
// parser, versions and the state they decide, the address reader, the
// updater's candidates and command line, the panel's scale and hit areas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "update/json_member.h"
#include "update/release_manifest.h"
#include "update/update_action.h"
#include "update/update_client.h"
#include "update/update_panel.h"
#include "update/url_parts.h"

using namespace orvane::OrvaneUpdateShield;

namespace {

// The closing braces end the entry, the plugins object and the root, so members must be a bare
// comma-separated list without outer braces of its own.
std::string entry(const std::string& members) { return R"({"plugins": {"OrvaneEQ": {)" + members + "}}}"; }

// Version, build and url must be present with the right JSON kind, while notes may be absent and
// member order and spacing don't matter. Rejected rows are judged by the return value alone; their
// version, build and notes columns are never compared.
TEST(UpdateManifest, ParserAcceptsOnlyWellFormedEntries)
{
    const struct {
        const char* what;
        // An owned string, because entry() returns a temporary: a plain pointer into it would
        // dangle before the loop runs.
        std::string text;
        bool ok;
        const char* version;
        // The range is 1 to what 32 bits hold: 4294967295 is accepted, while 4294967296 must be
        // refused rather than wrap to 0.
        uint32_t build;
        // Notes come back as they stand in the JSON, with escapes undecoded: \" is still a
        // backslash and a quote. An absent member gives an empty string.
        const char* notes;
    } cases[] = {
        {"plain", entry(R"("version": "1.1.2", "build": 20270105, "url": "https://x/y")"), true, "1.1.2", 20270105, ""},
        {"spacing and line ends", "\r\n\t{ \"plugins\" :\r\n { \"OrvaneEQ\"\t: {\"url\":\"u\" ,\"build\" : 7\r\n, \"version\" :\"2\" } } }",
         true, "2", 7, ""},
        {"build as a string", entry(R"("version": "1.1.2", "build": "20270105", "url": "u")"), false, "", 0, ""},
        {"build 0", entry(R"("version": "1.1.2", "build": 0, "url": "u")"), false, "", 0, ""},
        {"build of 11 digits", entry(R"("version": "1.1.2", "build": 12345678901, "url": "u")"), false, "", 0, ""},
        {"build 4294967296", entry(R"("version": "1.1.2", "build": 4294967296, "url": "u")"), false, "", 0, ""},
        {"build 4294967295", entry(R"("version": "1.1.2", "build": 4294967295, "url": "u")"), true, "1.1.2", 4294967295u, ""},
        {"build with a sign", entry(R"("version": "1.1.2", "build": +5, "url": "u")"), false, "", 0, ""},
        {"no url", entry(R"("version": "1.1.2", "build": 20270105)"), false, "", 0, ""},
        {"empty url", entry(R"("version": "1.1.2", "build": 20270105, "url": "")"), false, "", 0, ""},
        {"empty version", entry(R"("version": "", "build": 20270105, "url": "u")"), false, "", 0, ""},
        {"version as a number", entry(R"("version": 1.2, "build": 20270105, "url": "u")"), false, "", 0, ""},
        {"a second version is not looked at", entry(R"("version": 1, "version": "1.2", "build": 3, "url": "u")"),
         false, "", 0, ""},
        {"notes with an escaped quote and a brace",
         entry(R"("version": "1.1.2", "notes": "say \"hi\" } then {", "build": 9, "url": "u")"), true, "1.1.2", 9,
         R"(say \"hi\" } then {)"},
        {"other plug-ins first, nested",
         R"({"plugins": {"OrvaneVerb": {"version": "9.9.9", "build": 99, "url": "v", "extra": {"a": [1, {"b": "}"}], "c": "]"}},
             "OrvaneEQ": {"version": "1.2.0", "build": 20270201, "url": "w"}}})",
         true, "1.2.0", 20270201, ""},
        {"only other plug-ins", R"({"plugins": {"OrvaneVerb": {"version": "9", "build": 9, "url": "v"}}})", false, "", 0, ""},
        {"entry not an object", R"({"plugins": {"OrvaneEQ": "1.1.2"}})", false, "", 0, ""},
        {"no plugins member", R"({"OrvaneEQ": {"version": "1.1.2", "build": 9, "url": "u"}})", false, "", 0, ""},
        {"not an object", R"(["plugins"])", false, "", 0, ""},
        {"cut short", R"({"plugins": {"OrvaneEQ": {"version": "1.1.2", "build": 9, "url": "u")", false, "", 0, ""},
        {"empty", "", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        // A new entry for each row, so a field the parser failed to set cannot pass with the value
        // of the row before.
        ManifestEntry e;
        ASSERT_EQ(parseManifest(c.text, "OrvaneEQ", e), c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(e.version, c.version) << c.what;
        EXPECT_EQ(e.build, c.build) << c.what;
        EXPECT_EQ(e.notes, c.notes) << c.what;
        EXPECT_FALSE(e.url.empty()) << c.what;
    }
}

// A name counts only at depth one of the root object. In the first row the scan has to step over
// the whole value of "a", nested "b" included, before it finds the outer "b" and returns 2.
TEST(UpdateManifest, ScannerReadsOnlyTheOutermostMembers)
{
    const struct {
        const char* text;
        const char* name;
        // The kind decides both what matches and what is returned: an Object keeps its braces, a
        // String loses its quotes but keeps its escapes, and Raw covers numbers and arrays as
        // written.
        JsonKind kind;
        // Empty is expected for a missing name, a wrong kind and broken text, but also for a real
        // empty string, so a caller cannot tell these apart by the result.
        const char* value;
    } cases[] = {
        {R"({"a": {"b": 1}, "b": 2})", "b", JsonKind::Raw, "2"},          // the nested "b" is skipped
        {R"({"a": {"b": 1}  })", "a", JsonKind::Object, R"({"b": 1})"},   // trailing blanks dropped
        {R"({"a": "x,y}"})", "a", JsonKind::String, "x,y}"},
        {R"({"a": "x\\"})", "a", JsonKind::String, R"(x\\)"},             // an escaped backslash ends nothing
        {R"({"a": "x"})", "a", JsonKind::Object, ""},                     // wrong kind
        {R"({"a": {"b": 1}})", "a", JsonKind::String, ""},
        {R"({"a": ], "b": 1})", "b", JsonKind::Raw, ""},                 // depth below 0 ends the search
        {R"({"a": , "b": 1})", "b", JsonKind::Raw, ""},                  // an empty value ends it
        {R"({"a": "open)", "a", JsonKind::String, ""},                   // the end of the text
        {R"({"a" 1})", "a", JsonKind::Raw, ""},                          // no colon
        {R"({a: 1})", "a", JsonKind::Raw, ""},
        {R"(  {"a": "\""})", "a", JsonKind::String, R"(\")"},
        {R"({"a": ""})", "a", JsonKind::String, ""},
        {R"({"a": [1, 2]})", "a", JsonKind::Raw, "[1, 2]"},
    };
    for (const auto& c : cases) EXPECT_EQ(findJsonMember(c.text, c.name, c.kind), c.value) << c.text << " " << c.name;
}

TEST(UpdateManifest, VersionsCompareByTheirFirstThreeNumbers)
{
    const struct {
        const char* candidate;
        const char* installed;
        // Strictly newer, so equal versions give false. The long numbers catch shortcuts:
        // 4294967297 cut to 32 bits would be 1 and make 1.1.1 look newer, and clamping to 64 bits
        // would make 18446744073709551617 and 18446744073709551616 equal.
        bool newer;
    } cases[] = {
        {"v1.2", "1.2.0", false}, {"1.2.0", "v1.2", false}, {"1.10.0", "1.9.9", true}, {"1.9.9", "1.10.0", false},
        {"1.2-beta", "1.2.0", false}, {"1.2.1-beta", "1.2.0", true}, {"V 1.1.2", "1.1.1", true},
        {"1.1.1.9", "1.1.1", false}, {"2", "1.9.9", true}, {"", "0.0.0", false}, {"x1.5", "1.0", false},
        {"1..5", "1.0.4", true}, {"v1.1.0", "1.1.1", false},
        // Numbers past 32 bits compare as numbers, never wrapped.
        {"99999999999", "1.1.1", true}, {"2147483648", "1.1.1", true}, {"1.1.1", "4294967297", false},
        {"4294967296.0.0", "4294967295.9.9", true}, {"1.18446744073709551617", "1.18446744073709551616", true},
        {"1.0.0000000000002", "1.0.2", false}, {"007.1", "7.0.9", true}, {"1.1.2", "1.1.00002", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isNewerVersion(c.candidate, c.installed), c.newer) << c.candidate << " " << c.installed;
}

// The rows are measured against the installed release, version 1.1.1 with build 20261227. Either a
// higher build or a later version is enough for an update; an older version with the same build,
// or a lower build with an older version, is not.
TEST(UpdateManifest, StateFollowsBuildThenVersion)
{
    const struct {
        const char* version;
        uint32_t build;
        UpdateState state;
    } cases[] = {
        {"1.1.1", 20261228, UpdateState::UpdateAvailable}, // a higher build alone
        {"1.1.2", 20261227, UpdateState::UpdateAvailable},
        {"1.1.2", 20261226, UpdateState::UpdateAvailable}, // a lower build with a later version
        {"1.1.1", 20261227, UpdateState::UpToDate},
        {"v1.1.0", 20261227, UpdateState::UpToDate},
        {"1.1.0", 20261226, UpdateState::UpToDate},
    };
    for (const auto& c : cases) {
        // A client of its own for each row, since the state has to start at NotChecked and an
        // applied manifest would otherwise carry over.
        OrvaneUpdateClient client;
        client.loadReleaseIdentity();
        EXPECT_EQ(client.updateState(), UpdateState::NotChecked);
        const std::string text = entry(std::string(R"("version": ")") + c.version + R"(", "build": )"
                                       + std::to_string(c.build) + R"(, "url": "u", "notes": "n")");
        ASSERT_TRUE(client.applyManifest(text)) << c.version;
        EXPECT_EQ(client.updateState(), c.state) << c.version << " " << c.build;
        const ReleaseInfo info = client.releaseInfo();
        // The version is kept as the manifest spells it, so "v1.1.0" keeps its v here even though
        // comparison ignores it.
        EXPECT_EQ(info.latestVersion, c.version);
        EXPECT_EQ(info.latestBuild, c.build);
        EXPECT_EQ(info.releaseNotes, "n");

        // A manifest without an acceptable entry changes nothing.
        EXPECT_FALSE(client.applyManifest(entry(R"("version": "9.9.9", "build": 0, "url": "u")")));
        EXPECT_EQ(client.updateState(), c.state);
        // Version 9.9.9 is acceptable on its own and only build 0 spoils the entry, so a client
        // that stored fields before the whole entry was accepted would fail here.
        EXPECT_EQ(client.releaseInfo().latestVersion, c.version);
    }
}

TEST(UpdateManifest, IdentityIsTheInstalledReleaseAndThisModule)
{
    OrvaneUpdateClient client;
    client.loadReleaseIdentity();
    const ReleaseInfo info = client.releaseInfo();
    EXPECT_EQ(info.productName, "OrvaneEQ");
    EXPECT_EQ(info.installedVersion, "1.1.1");
    EXPECT_EQ(info.installedBuild, 20261227u);
    // Before a manifest is applied, the latest release is an empty version and build 0. The parser
    // refuses both values, so they cannot be mistaken for a published release.
    EXPECT_TRUE(info.latestVersion.empty());
    EXPECT_EQ(info.latestBuild, 0u);
    // The code is linked into this test program, which is then the module.
    EXPECT_NE(info.modulePath.find("orvaneeq-update-tests"), std::string::npos) << info.modulePath;
}

TEST(UpdateManifest, LifeGuardOutlivesTheClientAndSaysItIsGone)
{
    // Allocated by hand so that the client can be destroyed at a chosen point while the guard is
    // still held.
    auto* client = new OrvaneUpdateClient;
    // This shared pointer keeps the guard and its mutex in existence after the client is deleted;
    // a reference into the client would not.
    const std::shared_ptr<LifeGuard> guard = client->lifeGuard();
    EXPECT_TRUE(client->alive());
    EXPECT_TRUE(guard->alive);
    delete client;
    // The flag is read under the guard's mutex, the way code on another thread would have to.
    // Locking here also relies on the destructor having released it.
    std::lock_guard<std::mutex> lock(guard->mutex);
    EXPECT_FALSE(guard->alive);
}

// The scheme is matched without regard to case and sets the default port, 443 or 80. An explicit
// port must be digits from 1 to 65535. User names, spaces and line breaks are refused, so an
// address cannot add lines to a request header.
TEST(UpdateAddress, SplitsSchemeHostPortAndPath)
{
    const struct {
        const char* url;
        bool ok;
        bool https;
        const char* host;
        int port;
        // For an accepted address this begins with a slash: a missing path becomes "/", a query
        // right after the host becomes "/?x=1", and a fragment is dropped.
        const char* path;
    } cases[] = {
        {"https://raw.example.test/a/b.json?t=5", true, true, "raw.example.test", 443, "/a/b.json?t=5"},
        {"HTTP://127.0.0.1:8080", true, false, "127.0.0.1", 8080, "/"},
        {"http://h?x=1", true, false, "h", 80, "/?x=1"},
        {"http://h/p#frag", true, false, "h", 80, "/p"},
        {"https://h:65535/", true, true, "h", 65535, "/"},
        {"https://h:0/", false, false, "", 0, ""},
        {"https://h:65536/", false, false, "", 0, ""},
        {"https://h:/", false, false, "", 0, ""},
        {"https://h:8x/", false, false, "", 0, ""},
        {"https:///path", false, false, "", 0, ""},
        {"ftp://h/", false, false, "", 0, ""},
        {"h/path", false, false, "", 0, ""},
        {"https://user@h/", false, false, "", 0, ""},
        {"https://h/a b", false, false, "", 0, ""},
        {"https://h/a\r\nX-Injected: 1", false, false, "", 0, ""},
        {"", false, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        UrlParts p;
        ASSERT_EQ(splitUrl(c.url, p), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(p.https, c.https) << c.url;
        EXPECT_EQ(p.host, c.host) << c.url;
        EXPECT_EQ(p.port, c.port) << c.url;
        EXPECT_EQ(p.pathAndQuery, c.path) << c.url;
    }
    UrlParts p;
    // Both limits are met exactly: 255 characters of host, and a path of 1023 counting its leading
    // slash (1 + 1022). The two calls below each go one character over, and only the return value
    // matters, so p is reused.
    EXPECT_TRUE(splitUrl("http://" + std::string(255, 'h') + "/" + std::string(1022, 'p'), p));
    EXPECT_FALSE(splitUrl("http://" + std::string(256, 'h') + "/", p));
    EXPECT_FALSE(splitUrl("http://h/" + std::string(1023, 'p'), p));
}

TEST(UpdaterLaunch, CandidatesSkipADevFolderAndKeepAPathWithoutSeparators)
{
    // The fixed places, expected after the module's own folder in exactly this order. The second
    // matches the development folder passed to updaterCandidates below.
    const std::vector<std::string> tail = {
        "C:\\Program Files\\VstPlugins\\OrvaneUpdater.exe",
        "C:\\OrvaneAudioDev\\OrvaneUpdater.exe",
        "OrvaneUpdater.exe",
        "C:\\Program Files\\Common Files\\VST3\\OrvaneUpdater.exe",
    };
    // Takes head by value and appends the fixed places to that copy, so tail stays intact for the
    // next row. An empty head means the module's folder adds no candidate.
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const struct {
        const char* module;
        // The folder ends at the last separator of either kind, and the updater's name is joined
        // with a backslash. A last folder named Dev in any letter case is left out, but only as a
        // whole name: Devices is kept.
        std::vector<std::string> candidates;
        // The seed folder is not filtered: a Dev folder that gives no candidate is still returned
        // here.
        const char* seed;
    } cases[] = {
        {"C:\\Plugins\\OrvaneEQ.dll", with({"C:\\Plugins\\OrvaneUpdater.exe"}), "C:\\Plugins"},
        {"D:/Mixed\\Folder/OrvaneEQ.dll", with({"D:/Mixed\\Folder\\OrvaneUpdater.exe"}), "D:/Mixed\\Folder"},
        {"D:\\Work\\Dev\\OrvaneEQ.dll", with({}), "D:\\Work\\Dev"},
        {"D:\\Work\\dEV\\OrvaneEQ.dll", with({}), "D:\\Work\\dEV"},
        {"D:\\Work\\Devices\\OrvaneEQ.dll", with({"D:\\Work\\Devices\\OrvaneUpdater.exe"}), "D:\\Work\\Devices"},
        {"\\OrvaneEQ.dll", with({}), ""},
        {"OrvaneEQ.dll", with({"OrvaneEQ.dll\\OrvaneUpdater.exe"}), "OrvaneEQ.dll"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(updaterCandidates(c.module, "C:\\OrvaneAudioDev"), c.candidates) << c.module;
        EXPECT_EQ(seedFolderOf(c.module), c.seed) << c.module;
    }
}

TEST(UpdaterLaunch, ParametersCarryTheHostAndTheSeedFolderQuoted)
{
    // Each switch brings its own leading space, so the two can be joined or left out
    // independently.
    EXPECT_EQ(updaterParameters("C:\\Hosts\\My DAW\\daw.exe", "C:\\Plugins"),
              " --relaunch \"C:\\Hosts\\My DAW\\daw.exe\" --seed-dir \"C:\\Plugins\"");
    EXPECT_EQ(updaterParameters("", "C:\\Plugins"), " --seed-dir \"C:\\Plugins\"");
    EXPECT_EQ(updaterParameters("C:\\daw.exe", ""), " --relaunch \"C:\\daw.exe\"");
    // An empty value drops its switch altogether instead of passing an empty quoted argument.
    EXPECT_EQ(updaterParameters("", ""), "");
    EXPECT_EQ(updaterParameters("daw.exe", seedFolderOf("OrvaneEQ.dll")), " --relaunch \"daw.exe\" --seed-dir \"OrvaneEQ.dll\"");
    // A seed folder ending in a backslash keeps its closing quote.
    EXPECT_EQ(updaterParameters("C:\\daw.exe", "C:\\Plugins\\"),
              " --relaunch \"C:\\daw.exe\" --seed-dir \"C:\\Plugins\\\\\"");
    // The text adds the "v" before the version itself, so the installed version is passed without
    // one.
    EXPECT_EQ(updateChoiceText("OrvaneEQ", "1.1.1"),
              "ORVANE AUDIO SUITE // UPDATE CONTROL\n\nOrvaneEQ v1.1.1\n\n[YES] Launch OrvaneUpdater (All 18 Plugins)\n"
              "[NO] Open Release Portal\n[CANCEL] Close");
}

// Each argument quoted, and what the Windows command-line rules read back
// from it (as CommandLineToArgvW and the C runtime split a command line).
std::string readBackWindowsArgument(const std::string& quoted)
{
    std::string out;
    bool inQuotes = false;
    // There is no increment here: each pass consumes a run of backslashes together with the
    // character after it, because the meaning of the run depends on whether a quote follows.
    for (size_t i = 0; i < quoted.size();) {
        size_t backslashes = 0;
        while (i < quoted.size() && quoted[i] == '\\') ++backslashes, ++i;
        if (i < quoted.size() && quoted[i] == '"') {
            // Before a quote, two backslashes stand for one. An odd one left over makes the quote
            // literal; otherwise the quote opens or closes the quoted part. Three backslashes and
            // a quote thus read as one backslash and a quote character.
            out.append(backslashes / 2, '\\');
            if (backslashes % 2) out.push_back('"');
            else inQuotes = !inQuotes;
            ++i;
            continue;
        }
        // Backslashes not followed by a quote are literal, which is why those inside C:\Plugins
        // are not doubled.
        out.append(backslashes, '\\');
        if (i < quoted.size()) {
            // A space outside quotes would start another argument. The marker makes the comparison
            // fail visibly instead of returning a shortened text that might pass.
            if (quoted[i] == ' ' && !inQuotes) return out + "<split>";
            out.push_back(quoted[i++]);
        }
    }
    return out;
}

// The trailing-backslash rows matter most: a single backslash before the closing quote would
// escape it and swallow whatever follows on the command line, so the run at the end is doubled. An
// empty argument needs its two quotes or it would vanish.
TEST(UpdaterLaunch, ArgumentsAreQuotedByTheWindowsCommandLineRules)
{
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"C:\\Plugins", "\"C:\\Plugins\""},
        {"C:\\Plugins\\", "\"C:\\Plugins\\\\\""},
        {"C:\\Plugins\\\\", "\"C:\\Plugins\\\\\\\\\""},
        {"C:\\My Plugins\\VST", "\"C:\\My Plugins\\VST\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"\\\\server\\share\\", "\"\\\\server\\share\\\\\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quotedWindowsArgument(c.argument), c.quoted) << c.argument;
        // The round trip checks the meaning, while the exact form above also fixes the outer
        // quotes, which C:\Plugins would read back correctly without.
        EXPECT_EQ(readBackWindowsArgument(quotedWindowsArgument(c.argument)), c.argument) << c.argument;
    }
}

// The scale is DPI / 96 in steps of 0.05, limited by what fits the work area. For 500 x 300 at 192
// DPI, the area is raised to 640 x 480; the width allows 640 x 0.94 / 500 = 1.2032, less than the
// 2 asked for, so 1.2032 wins.
TEST(UpdatePanel, ScaleFitsTheWorkAreaAndFollowsTheDpi)
{
    const struct {
        int w, h, dpi;
        float scale;
        // Pixel sizes are the 500 x 326 panel times the scale, rounded: at 1.25 the height is
        // 407.5 and becomes 408.
        int pw, ph;
    } cases[] = {
        {1920, 1040, 96, 1.15f, 575, 375},  // at least 1.15 on a wide work area
        {1280, 680, 144, 1.5f, 750, 489},
        {1366, 728, 120, 1.25f, 625, 408},
        {1366, 728, 96, 1.0f, 500, 326},
        {3840, 2100, 240, 2.25f, 1125, 734}, // Fit caps at 2.25
        {1280, 600, 480, 1.6564417f, 828, 540}, // Fit = 600 x 0.9 / 326
        {500, 300, 96, 1.0f, 500, 326},     // raised to 640 x 480: Fit 1.2
        {500, 300, 192, 1.2032f, 602, 392},
        {1366, 728, 0, 1.0f, 500, 326},     // no usable DPI reads as 96
        {1366, 728, 481, 1.0f, 500, 326},
        {1366, 728, 130, 1.35f, 675, 440},  // 1.354 in steps of 0.05
        {1366, 728, 78, 1.0f, 500, 326},    // D is at least 1
    };
    for (const auto& c : cases) {
        const float s = panelScaleFor(c.w, c.h, c.dpi);
        EXPECT_NEAR(s, c.scale, 1e-4) << c.w << "x" << c.h << " at " << c.dpi;
        // The sizes are taken from the computed scale, not the table's, so the whole chain from
        // work area to window size is checked.
        EXPECT_EQ(panelPixelWidth(s), c.pw) << c.w << "x" << c.h << " at " << c.dpi;
        EXPECT_EQ(panelPixelHeight(s), c.ph) << c.w << "x" << c.h << " at " << c.dpi;
    }
}

// Edges are inclusive and probed from both sides: the close box spans x 462 to 490 and y 10 to 34,
// the buttons y 270 to 306. The close box lies inside the draggable header, so it has to win over
// the drag.
TEST(UpdatePanel, HitAreasOfTheCloseBoxButtonsAndHeader)
{
    const struct {
        // Hover and press are separate answers: the header can be dragged but shows no hover, and
        // the close box and the third button hover differently yet both close the panel.
        int x, y, hover, press;
    } cases[] = {
        {462, 10, kHoverCloseBox, kPanelClose}, {490, 34, kHoverCloseBox, kPanelClose},
        {461, 20, kHoverNone, kPanelPressDrag},  // beside the close box: a window drag
        {491, 20, kHoverNone, kPanelPressDrag},  {476, 35, kHoverNone, kPanelPressDrag},
        {476, 44, kHoverNone, kPanelPressNothing}, {100, 0, kHoverNone, kPanelPressDrag},
        {20, 270, 0, kPanelRunUpdater},           {232, 306, 0, kPanelRunUpdater},
        {238, 290, kHoverNone, kPanelPressNothing}, {244, 270, 1, kPanelOpenPortal},
        {380, 306, 1, kPanelOpenPortal},          {386, 290, kHoverNone, kPanelPressNothing},
        {392, 270, 2, kPanelClose},               {480, 306, 2, kPanelClose},
        {481, 290, kHoverNone, kPanelPressNothing}, {100, 269, kHoverNone, kPanelPressNothing},
        {100, 307, kHoverNone, kPanelPressNothing}, {250, 200, kHoverNone, kPanelPressNothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panelHoverAt(c.x, c.y), c.hover) << c.x << "," << c.y;
        EXPECT_EQ(panelPressAt(c.x, c.y), c.press) << c.x << "," << c.y;
    }
}

// Two limits apply, six lines and kPanelNotesCharacters, and an ellipsis is added only when
// something was cut. CR LF, CR and LF each count as one break and come out as LF; a final line end
// does not start a seventh line.
TEST(UpdatePanel, NotesAreCutToWhatTheBoxHolds)
{
    std::string lines200k;
    for (int i = 0; i < 200000; ++i) lines200k += "line " + std::to_string(i) + "\n";
    const std::string ellipsis = "\u2026";
    const struct {
        const char* what;
        std::string notes;
        // In the last row, 479 letters and one byte above 0x7F reach the limit of 480; the second
        // such byte is cut, although the first takes two bytes in UTF-8.
        std::string shown;
    } cases[] = {
        {"none", "", "Your installed binary matches the latest release manifest. Launch OrvaneUpdater.exe anytime to "
                     "verify and synchronize all 15 Orvane Audio Suite plugins."},
        {"two lines", "Faster MATCH.\nFixed NAT 2X.", "Faster MATCH.\nFixed NAT 2X."},
        {"six lines and a last line end", "1\n2\n3\n4\n5\n6\n", "1\n2\n3\n4\n5\n6"},
        {"seven lines", "1\n2\n3\n4\n5\n6\n7", "1\n2\n3\n4\n5\n6" + ellipsis},
        {"CR LF and CR", "1\r\n2\r3\r\n4\n5\r6\r\n7", "1\n2\n3\n4\n5\n6" + ellipsis},
        {"200000 lines", lines200k, "line 0\nline 1\nline 2\nline 3\nline 4\nline 5" + ellipsis},
        {"one long line", std::string(1000, 'x'), std::string(kPanelNotesCharacters, 'x') + ellipsis},
        {"exactly the length", std::string(kPanelNotesCharacters, 'y'), std::string(kPanelNotesCharacters, 'y')},
        {"bytes above 0x7F count once", std::string(479, 'z') + "\xE9\xE9", std::string(479, 'z') + "\xC3\xA9" + ellipsis},
    };
    for (const auto& c : cases) EXPECT_EQ(panelNotesText(c.notes), c.shown) << c.what;

    // The panel's data holds the cut text from the start: painting a panel
    // with a megabyte of line breaks lays out six short lines.
    ReleaseInfo release;
    release.releaseNotes = lines200k;
    // Index 5 is the "200000 lines" row, so a row inserted before it would shift this comparison
    // to another text.
    EXPECT_EQ(panelDataFor(release, UpdateState::UpdateAvailable).notesText, cases[5].shown);
}

TEST(UpdatePanel, ReleaseTextsAreShownByteForByte)
{
    EXPECT_EQ(displayTextOf("v1.1.2"), "v1.1.2");
    // Each byte above 0x7F becomes the code point of the same number, in two bytes of UTF-8: 0xE9
    // gives C3 A9, and 0x80 gives C2 80 instead of being read through a Windows code page.
    EXPECT_EQ(displayTextOf("caf\xE9 \x80"), "caf\xC3\xA9 \xC2\x80");
}

} // namespace

#include "draw/cairo/cairo_canvas.h"

namespace {

// The panel painted at a scale, as its window paints it; pixel as 0xRRGGBB.
struct PanelPicture {
    // Owned by this picture and destroyed with it, so a picture must not be copied: two would
    // destroy the same bitmap.
    orvane::CanvasBitmap* bitmap = nullptr;
    float scale = 1.0f;
    PanelPicture(const UpdatePanelData& panel) : scale(panel.scale)
    {
        bitmap = orvane::createBitmap(panelPixelWidth(scale), panelPixelHeight(scale));
        orvane::Canvas* canvas = orvane::openFrameCanvas(*bitmap);
        // Painting works in the panel's 500 x 326 units; this maps them onto the bitmap, whose
        // size comes from the same scale.
        orvane::setWorldScale(*canvas, scale, scale);
        paintUpdatePanel(*canvas, panel);
        // The canvas is closed before the bitmap is saved or its pixels are read.
        orvane::closeFrameCanvas(canvas);
        // With the variable set, each picture is also written as a PNG named by state and hover;
        // pictures sharing both overwrite each other.
        if (const char* dir = std::getenv("ORVANE_SAVE_PANELS"))
            orvane::writeBitmapPng(*bitmap, std::string(dir) + "/panel-" + std::to_string(int(panel.state)) + "-"
                                                + std::to_string(panel.hover) + ".png");
    }
    ~PanelPicture() { orvane::destroyBitmap(bitmap); }
    uint32_t at(float x, float y) const // logical units
    {
        int stride = 0;
        const uint32_t* pixels = orvane::bitmapPixels(*bitmap, stride);
        // The stride counts pixels, not bytes, and the mask drops the top byte. Coordinates are
        // truncated: (23, 22) at 1.15 reads pixel (26, 25). Nothing checks the range, so points
        // must lie within the panel.
        return pixels[size_t(int(y * scale)) * size_t(stride) + size_t(int(x * scale))] & 0xFFFFFFu;
    }
};

UpdatePanelData panelData(UpdateState state, int hover, const std::string& notes)
{
    ReleaseInfo release;
    release.productName = "OrvaneEQ";
    release.installedVersion = "1.1.1";
    release.installedBuild = 20261227;
    release.releaseNotes = notes;
    // Built by the same function the notes test checks, so long notes arrive here already cut;
    // hover and scale are then set for the picture.
    UpdatePanelData p = panelDataFor(release, state);
    p.hover = hover;
    p.scale = 1.15f;
    return p;
}

TEST(UpdatePanel, PaintsTheStatusColourAndTheHoveredControl)
{
    const PanelPicture failed(panelData(UpdateState::CheckFailed, kHoverNone, ""));
    EXPECT_EQ(failed.at(23, 22), 0x2db987u);  // the status dot, green for anything but an update
    EXPECT_EQ(failed.at(5, 300), 0x080a0fu);  // background
    EXPECT_EQ(failed.at(100, 30), 0x10141bu); // header band
    EXPECT_EQ(failed.at(466, 13), 0x161b24u); // close box
    // The sample points sit a few units inside a control's corner, here (22, 272) in a button
    // starting at (20, 270), to read its fill and stay clear of border and label.
    EXPECT_EQ(failed.at(22, 272), 0x102c24u); // primary button
    EXPECT_EQ(failed.at(246, 272), 0x12171fu);
    EXPECT_EQ(failed.at(22, 150), 0x06080cu); // notes box

    const PanelPicture update(panelData(UpdateState::UpdateAvailable, kHoverCloseBox, ""));
    EXPECT_EQ(update.at(23, 22), 0xeab308u);
    EXPECT_EQ(update.at(466, 13), 0x3c191eu);
    std::string manyLines;
    for (int i = 0; i < 40000; ++i) manyLines += "notes\n";
    // Hover 0 is the primary button, so its fill changes while the close box keeps its resting
    // colour. The 40000 lines of notes also go through a real paint.
    const PanelPicture hovered(panelData(UpdateState::UpToDate, 0, manyLines));
    EXPECT_EQ(hovered.at(22, 272), 0x163e34u);
    EXPECT_EQ(hovered.at(466, 13), 0x161b24u);
}

} // namespace
