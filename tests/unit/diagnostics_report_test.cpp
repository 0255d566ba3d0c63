// FEEDBK's report: the files it writes, the clipboard summary and the message
// box, over the report's edge cases; the JSON read back with a JSON parser,
// the BMP read back byte by byte.
#include <nlohmann/json.hpp>

#include <cstring>
#include <vector>

#include "diagnostics/report_text.h"
#include "diagnostics/window_bitmap.h"
#include "unit/diagnostics_fixture.h"

using namespace orvane;
using nlohmann::json;

namespace {

// A separator at the end yields one more, empty piece: "a\nb\n" gives "a", "b" and "", and an
// empty text gives one empty piece. Tests that count lines rely on this.
std::vector<std::string> linesOf(const std::string& text, char separator = '\n')
{
    std::vector<std::string> lines;
    size_t at = 0;
    // The bound includes text.size() so that the piece after a final separator is kept. When no
    // separator is left, min() turns npos into the end of the text, and the next start lies beyond
    // it, which ends the loop.
    while (at <= text.size()) {
        const size_t end = std::min(text.find(separator, at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Each byte goes through uint8_t first: where char is signed, a byte of 0x80 or more would
// otherwise be sign-extended and fill the higher bytes with ones.
uint32_t le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// A frame whose every pixel tells its position: red x, green y, blue 0x5A.
struct TestFrame {
    std::vector<uint32_t> pixels;
    // Points into pixels above, so it is good only while this TestFrame lives and its vector is
    // not resized.
    FramePixels frame;
    TestFrame(int w, int h, int stride)
    {
        pixels.assign(size_t(stride) * size_t(h), 0xDEADBEEFu); // the padding must not show
        // Pixel (2, 1) becomes 0xFF02015A. A coordinate fits its colour byte only below 256; the
        // 1240 by 760 frame goes beyond that, but it is only compared whole with the encoder's
        // output.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(stride) + size_t(x)] = 0xFF00005Au | x << 16 | y << 8;
        frame = FramePixels{w, h, stride, pixels.data()};
    }
};

// The shield log of the edge case: over 1200 bytes, tabs, CR LF line ends and
// accented letters (UTF-8) near its end.
std::string messyShieldLog()
{
    std::string log;
    // Entries are added until the log holds at least 1500 bytes, so the last 1200 that a report
    // keeps start inside the log and still contain the accented line below.
    for (int i = 0; log.size() < 1500; ++i) log += "[entry " + std::to_string(i) + "]\tCode:\t0xC0000005\r\n";
    log += "  Caf\xC3\xA9 \xC3\xBC \"quoted\" back\\slash\r\n";
    return log;
}

} // namespace

TEST(ReportText, EscapeJsonText)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text 0-9 ~", "plain text 0-9 ~"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\\b", "a\\\\b"},
        {"one\r\ntwo\n", "one\\ntwo\\n"},
        {"\tx", "  x"},
        {std::string("nul\0bell\x07 del\x7F", 14), "nulbell del"},
        {"caf\xC3\xA9 \xE2\x9C\x93", "caf "},
        {"", ""},
    };
    // Quotes and backslashes are escaped, LF becomes \n, a tab two spaces; CR, other control
    // bytes, DEL and bytes outside ASCII are dropped. The NUL case gives its length, 14, because a
    // plain literal would end at the NUL.
    for (const auto& c : cases) EXPECT_EQ(escapeJsonText(c.in), c.out) << c.in;
}

TEST(ReportText, StatusLines)
{
    EXPECT_EQ(relayStatusLine(true, true, 0),
              "\u2713 Diagnostic ping queued privately for Orvane Audio Engineering (12h rate-limited).");
    EXPECT_EQ(relayStatusLine(true, false, 0), "\u2022 Diagnostics saved locally & ready to paste anywhere with Ctrl+V.");
    const struct {
        int64_t left;
        const char* shown;
    } cooldowns[] = {{3600 + 120 + 5, "1h 2m"}, {1, "0h 0m"}, {43200, "12h 0m"}, {59, "0h 0m"}, {3599, "0h 59m"}};
    // Minutes are cut, not rounded: 3725 seconds show as 1h 2m and 3599 as 0h 59m. Under a minute
    // the line reads 0h 0m, though the cooldown still runs.
    for (const auto& c : cooldowns)
        EXPECT_EQ(relayStatusLine(false, true, c.left),
                  std::string("\u2022 Remote Telemetry Cooldown: Active (1 ping / 12h per machine \u2014 next auto-send in ")
                      + c.shown + ")");
}

TEST(WindowBitmap, HeaderAndBottomUpRowsOfBlueGreenRed)
{
    // The stride of 5 exceeds the width of 3, so an encoder that stepped by width would read the
    // filler pixels and fail the colour checks.
    TestFrame t(3, 2, 5); // 3 pixels of 24 bits: 9 bytes, padded to 12
    const std::string b = encodeWindowBitmap(t.frame);
    ASSERT_EQ(b.size(), 54u + 12u * 2u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    const struct {
        size_t at;
        uint32_t value;
        int bytes;
    } fields[] = {{2, 54 + 24, 4}, {6, 0, 4}, {10, 54, 4}, {14, 40, 4}, {18, 3, 4}, {22, 2, 4}, {26, 1, 2},
                  {28, 24, 2}, {30, 0, 4}, {34, 24, 4}, {38, 0, 4}, {42, 0, 4}, {46, 0, 4}, {50, 0, 4}};
    // The size at offset 2 counts the 54 header bytes plus two rows of 12, so 78, while offset 34
    // holds the 24 pixel bytes alone. The positive height at offset 22 is what tells a BMP reader
    // that rows run bottom up.
    for (const auto& f : fields)
        EXPECT_EQ(f.bytes == 4 ? le32(b, f.at) : le16(b, f.at), f.value) << "offset " << f.at;
    // The first row stored is the frame's bottom row (y = 1).
    for (int row = 0; row < 2; ++row) {
        // Row 0, at byte 54, must hold y = 1, and row 1, at byte 66, must hold y = 0.
        const int y = 1 - row;
        for (int x = 0; x < 3; ++x) {
            const size_t at = 54 + size_t(row) * 12 + size_t(x) * 3;
            EXPECT_EQ(uint8_t(b[at]), 0x5A);
            EXPECT_EQ(uint8_t(b[at + 1]), y);
            EXPECT_EQ(uint8_t(b[at + 2]), x);
        }
        EXPECT_EQ(b.substr(54 + size_t(row) * 12 + 9, 3), std::string(3, '\0')) << "padding of row " << row;
    }
    // A frame without pixels encodes to nothing, and saving a null frame reports failure.
    EXPECT_TRUE(encodeWindowBitmap(FramePixels{}).empty());
    EXPECT_FALSE(saveWindowBitmap(nullptr, "/nonexistent/x.bmp"));
}

// The report's edge cases, each a press in a fresh folder.
struct ReportCase {
    const char* name;
    std::string snapshot;
    bool withFrame;
    bool withShieldLog;
};

// gtest prints a case by its name.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

// Joins the press fixture to the case values, so each case gets its own folder and its own
// recording.
class ReportCases : public DiagnosticsPressTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportCases, FilesClipboardAndMessageAgree)
{
    const ReportCase& c = GetParam();
    // The rows have no filler here: 1240 pixels of 3 bytes make 3720, already a multiple of 4.
    TestFrame t(1240, 760, 1240);
    const std::string log = messyShieldLog();
    // The log has to exist before the press, since the report is written during it.
    if (c.withShieldLog) writeShieldLog(log);
    press(c.snapshot, c.withFrame ? &t.frame : nullptr);

    // The JSON report: ten fields in order, read back by a JSON parser.
    const std::string reportPath = root + "/reports/" + kPressId + ".json";
    const std::string text = readFileBytes(reportPath);
    const json report = json::parse(text);
    const std::vector<std::string> keys = {"id", "timestamp", "plugin", "version", "category",
                                           "host", "message", "screenshot", "host_shield_log", "state"};
    std::vector<std::string> order;
    // The parser's object sorts its keys, so the order is taken from the raw text. A top-level
    // field starts with two spaces and a quote, which puts the quote at index 2 and the name at
    // index 3. The snapshots hold no line breaks, so their own keys are not picked up.
    for (const std::string& line : linesOf(text))
        if (line.size() > 3 && line[2] == '"') order.push_back(line.substr(3, line.find('"', 3) - 3));
    EXPECT_EQ(order, keys);
    EXPECT_EQ(report["id"], kPressId);
    EXPECT_EQ(report["timestamp"], "2023-11-14 22:13:20");
    EXPECT_EQ(report["plugin"], "OrvaneEQ");
    EXPECT_EQ(report["version"], "1.1.1");
    EXPECT_EQ(report["category"], "BUG REPORT");
    EXPECT_EQ(report["host"], "VST2 Host");
    EXPECT_EQ(report["message"], "Diagnostics snapshot captured from in-plugin FEEDBACK button");
    // The cut counts raw bytes, before any escaping, so the stored text can be longer or shorter
    // than 1200.
    const std::string tail = c.withShieldLog ? log.substr(log.size() - 1200) : "None (Zero Faults)";
    // As read back: tabs are two spaces, CR and the accented letters are gone.
    std::string readBack;
    // Quotes, backslashes and LF come back from the parser as they were, so only what escaping
    // loses for good is imitated here.
    for (const char ch : tail) {
        if (ch == '\t') readBack += "  ";
        else if (ch != '\r' && static_cast<unsigned char>(ch) < 0x80) readBack += ch;
    }
    EXPECT_EQ(report["host_shield_log"], readBack);
    // The parsed value cannot show how the text was escaped, so the raw line is checked as well.
    EXPECT_NE(text.find("  \"host_shield_log\": \"" + escapeJsonText(tail) + "\",\n"), std::string::npos);
    // The snapshot is embedded as JSON, not as a quoted string. An empty one is expected as an
    // empty object, and has its own branch because the parser would throw on empty text.
    EXPECT_EQ(report["state"], c.snapshot.empty() ? json::object() : json::parse(c.snapshot));
    if (c.snapshot.empty()) {
        EXPECT_NE(text.find("  \"state\": {}\n}\n"), std::string::npos);
    }

    // The screenshot and the log row.
    const std::string bmp = root + "/screenshots/" + kPressId + ".bmp";
    // The path is relative to the Feedback folder, where FEEDBACK_LOG.md lies, so that the links
    // in its row resolve.
    const std::string ref = std::string("screenshots/") + kPressId + ".bmp";
    EXPECT_EQ(report["screenshot"], c.withFrame ? ref : "None");
    EXPECT_EQ(exists(bmp), c.withFrame);
    if (c.withFrame) {
        EXPECT_EQ(readFileBytes(bmp), encodeWindowBitmap(t.frame));
    }
    const std::string cell = c.withFrame ? "[" + ref + "](" + ref + ")" : "None";
    // The whole file is compared: the first press in a fresh folder leaves exactly one row and no
    // table heading.
    EXPECT_EQ(readFileBytes(root + "/FEEDBACK_LOG.md"),
              "| 2023-11-14 22:13:20 | **OrvaneEQ** v1.1.1 | `BUG REPORT` | Diagnostics snapshot captured | " + cell
                  + " | [View JSON](reports/" + kPressId + ".json) |\n");

    // The clipboard summary, owned by the editor's window.
    ASSERT_EQ(outward().clipboard.size(), 1u);
    EXPECT_EQ(outward().clipboard[0].first, reinterpret_cast<NativeWindow>(0x1234));
    // A snapshot of 1400 bytes is pasted whole; one of 1401 is cut to 1400 and followed by a note
    // naming the file that has all of it.
    const std::string clipped = c.snapshot.size() > 1400
        ? c.snapshot.substr(0, 1400) + "\n... [Full JSON saved in " + kPressId + ".json]"
        : c.snapshot;
    // The shield log appears here unescaped, with its tabs and accents, and only its last 240
    // bytes. The text used when there is no log is shorter than that and stays whole.
    EXPECT_EQ(lastClipboard(),
              std::string("### Orvane Audio Diagnostic Report (`") + kPressId + "`)\n"
                  + "- **Plugin**: OrvaneEQ v1.1.1\n- **Timestamp**: 2023-11-14 22:13:20\n- **Host**: VST2 Host\n"
                  + "- **Local Report File**: `" + reportPath + "`\n"
                  + "- **Host Shield Log**: `" + (tail.size() > 240 ? tail.substr(tail.size() - 240) : tail) + "`\n"
                  + "\n**Describe what happened:**\n(Write a brief note here)\n\n"
                  + "<details><summary>Telemetry State Snapshot</summary>\n\n```json\n" + clipped + "\n```\n</details>\n");

    // One message box, owned by the editor's window, then the focus back to its host.
    ASSERT_EQ(outward().boxes.size(), 1u);
    EXPECT_EQ(outward().boxes[0].title, "Orvane Feedback Shield");
    EXPECT_EQ(outward().boxes[0].owner, reinterpret_cast<NativeWindow>(0x1234));
    EXPECT_EQ(outward().focused, std::vector<NativeWindow>{reinterpret_cast<NativeWindow>(0x1234)});
    EXPECT_TRUE(outward().opened.empty()); // NO
}

// The fixed parts take 6 bytes in front and 2 behind, so n = 60 gets 52 x's. n must be at least 8,
// or the unsigned subtraction wraps round to a huge count.
std::string snapshotOfLength(size_t n)
{
    const std::string start = "{\"k\":\"";
    return start + std::string(n - start.size() - 2, 'x') + "\"}";
}

// The last two cases lie on either side of the clipboard's limit of 1400 bytes. Between them the
// cases cover a press with and without a frame, and with and without a shield log.
INSTANTIATE_TEST_SUITE_P(EdgeCases, ReportCases,
                         ::testing::Values(ReportCase{"NullBitmap", snapshotOfLength(60), false, true},
                                           ReportCase{"WithBitmap", snapshotOfLength(60), true, false},
                                           ReportCase{"EmptySnapshot", "", true, true},
                                           ReportCase{"Snapshot1400", snapshotOfLength(1400), true, false},
                                           ReportCase{"Snapshot1401", snapshotOfLength(1401), false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticsPressTest, MessageBoxInNormalMode)
{
    // Naming a relay is what makes the status line say that a ping was queued; without these
    // settings it says the diagnostics were saved locally, as the next test shows.
    writeSettings("[Feedback]\nRelayUrl=http://127.0.0.1:9/\n"); // nothing listens on the discard port
    press();
    EXPECT_EQ(lastBoxText(),
              std::string("ORVANE AUDIO // DIAGNOSTICS & FEEDBACK SHIELD\n\n"
                          "\u2713 Full plugin state, telemetry & UI screenshot captured!\n"
                          "\u2713 Diagnostic summary COPIED TO CLIPBOARD (Ctrl+V ready)!\n"
                          "\u2713 Diagnostic ping queued privately for Orvane Audio Engineering (12h rate-limited).\n"
                          "\u2022 Report ID: ") + kPressId + "\n"
                  + "\u2022 Saved to:  %APPDATA%\\OrvaneAudio\\Feedback\\reports\\" + kPressId + ".json\n\n"
                  + "Open your local Reports folder now?\n\u2022 [YES] : Open Local Reports Folder\n"
                  + "\u2022 [NO]  : Return to DAW");
    EXPECT_EQ(outward().boxes.back().buttons, MessageButtons::YesNo);
}

TEST_F(DiagnosticsPressTest, ClipboardThatCannotBeSetIsSaidSo)
{
    // Set after SetUp(), whose reset would undo it, and before the press that tries the clipboard.
    outward().clipboardWorks = false;
    press();
    EXPECT_EQ(linesOf(lastBoxText())[3], "\u2717 Diagnostic summary could NOT be copied to the clipboard.");
    EXPECT_EQ(linesOf(lastBoxText())[4], "\u2022 Diagnostics saved locally & ready to paste anywhere with Ctrl+V.");
}

TEST_F(DiagnosticsPressTest, YesOpensTheReportsFolder)
{
    // The recording gives this answer to the box in place of a user.
    outward().answerYes = true;
    press();
    EXPECT_EQ(outward().opened, std::vector<std::string>{root + "/reports"});
    // In normal mode YES opens the folder and starts no program; the dashboard belongs to
    // developer mode.
    EXPECT_TRUE(outward().started.empty());
}

TEST_F(DiagnosticsPressTest, DeveloperModeWritesBelowTheDeveloperDirectoryAndStartsTheDashboard)
{
    // SetUp() only names this directory. That it exists is what switches the press to developer
    // mode.
    createFolder(developer.c_str());
    outward().answerYes = true;
    press();
    const std::string inbox = developer + "/feedback_inbox";
    EXPECT_TRUE(exists(inbox + "/reports/" + std::string(kPressId) + ".json"));
    EXPECT_TRUE(exists(inbox + "/FEEDBACK_LOG.md"));
    // The reports go to the inbox instead of the user's Feedback folder, not to both.
    EXPECT_FALSE(exists(root));
    const auto lines = linesOf(lastBoxText());
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], "\u2713 Plugin state snapshot, telemetry & UI screenshot captured!");
    EXPECT_EQ(lines[3], "\u2713 Diagnostic summary copied to your Clipboard (Ctrl+V ready)!");
    EXPECT_EQ(lines[6], std::string("\u2022 Saved to:  feedback_inbox\\reports\\") + kPressId + ".json");
    EXPECT_EQ(lines[8], "Open local Reports folder & Dashboard now?");
    // The order counts in this comparison: the reports folder first, then the dashboard's page.
    EXPECT_EQ(outward().opened, (std::vector<std::string>{inbox + "/reports", "http://127.0.0.1:7865/"}));
    ASSERT_EQ(outward().started.size(), 1u);
    EXPECT_EQ(outward().started[0].first, "python3");
    EXPECT_EQ(outward().started[0].second, developer + "/scripts/feedback_dashboard.py");
}

TEST_F(DiagnosticsPressTest, TwoPressesInOneSecondShareTheFilesAndAddTwoRows)
{
    // The frames differ in size, so bytes of the first left in the screenshot would show in the
    // comparison below.
    TestFrame first(4, 4, 4), second(2, 2, 2);
    press("{\"press\":1}", &first.frame);
    // Both presses use kPressTime and so get one id: the second replaces the JSON and the
    // screenshot, while the log gains a row.
    press("{\"press\":2}", &second.frame);
    EXPECT_EQ(json::parse(readFileBytes(root + "/reports/" + kPressId + ".json"))["state"]["press"], 2);
    EXPECT_EQ(readFileBytes(root + "/screenshots/" + kPressId + ".bmp"), encodeWindowBitmap(second.frame));
    EXPECT_EQ(linesOf(readFileBytes(root + "/FEEDBACK_LOG.md")).size(), 3u); // two rows and the empty rest
    std::vector<std::string> files;
    // The shell's test exits with 0 only if the folder lists exactly one entry, so neither a
    // numbered copy nor a visible leftover file may remain.
    for (const char* sub : {"/reports", "/screenshots"})
        EXPECT_EQ(std::system(("test $(ls '" + root + sub + "' | wc -l) -eq 1").c_str()), 0) << sub;
}

TEST_F(DiagnosticsPressTest, CooldownShowsHoursAndMinutesLeft)
{
    const struct {
        // Seconds between the stamp and the press. A stamp 39475 seconds old leaves 3725 of the
        // 43200 seconds; one 43199 seconds old leaves a single second, which still counts as
        // cooling down.
        int64_t stampAgo;
        const char* line;
    } cases[] = {
        {43200 - 3725, "next auto-send in 1h 2m)"}, // 1 h 2 min 5 s left
        {43199, "next auto-send in 0h 0m)"},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty recording. The folder stays the same, so the second stamp
        // overwrites what the first case left.
        resetOutward();
        createFolders(vendor.c_str());
        writeFileBytes(vendor + "/feedback_cooldown.dat", std::to_string(kPressTime - c.stampAgo) + "\n");
        press();
        const std::string status = linesOf(lastBoxText())[4];
        EXPECT_NE(status.find(c.line), std::string::npos) << status;
    }
}

TEST_F(DiagnosticsPressTest, WithoutAnAppDataFolderNothingIsWrittenOrSent)
{
    // The thread count is compared with the one from before the press, not with zero, so a thread
    // that already ran does not matter.
    const int runningBefore = relayThreadsRunning();
    folder.unsetAppData();
    press("{}", nullptr);
    // Nothing below the test folder, nothing at the root of the file system.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + folder.path + "')\"").c_str()), 0);
    // With an empty base folder the paths would begin at the root of the file system, so these two
    // names are looked for there.
    EXPECT_FALSE(exists("/OrvaneAudio"));
    EXPECT_FALSE(exists("/Feedback"));
    EXPECT_TRUE(outward().clipboard.empty());
    EXPECT_EQ(relayThreadsRunning(), runningBefore);
    ASSERT_EQ(outward().boxes.size(), 1u);
    EXPECT_EQ(outward().boxes[0].buttons, MessageButtons::Ok);
    EXPECT_NE(outward().boxes[0].text.find("Nothing could be saved"), std::string::npos);
    EXPECT_NE(outward().boxes[0].text.find(kPressId), std::string::npos);
    // The focus goes back to the host even when nothing could be saved.
    EXPECT_EQ(outward().focused.size(), 1u);
}

TEST_F(DiagnosticsPressTest, FoldersAreMadeWithTheirParentsAndPrivate)
{
    // Two levels are missing, so the press has to make the parents too. The fixture's vendor and
    // root still name the old place, which is why the paths below are built from config.
    const std::string config = folder.path + "/not/yet";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    press();
    for (const std::string& made : {config + "/OrvaneAudio", config + "/OrvaneAudio/Feedback",
                                    config + "/OrvaneAudio/Feedback/reports", config + "/OrvaneAudio/Feedback/screenshots"}) {
        struct stat st{};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        // The mask keeps the permission bits and drops the file type. 0700 gives access to the
        // owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    // The stamp lies beside the Feedback folder, not in it, and is written although no relay is
    // set up.
    EXPECT_TRUE(exists(config + "/OrvaneAudio/feedback_cooldown.dat"));
}
