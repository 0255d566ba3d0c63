// A FEEDBK press in a fresh per-user folder, at a fixed moment in UTC, with
// the outward user interface recorded (unit/outward_recording.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "diagnostics/capture_diagnostics.h"
#include "diagnostics/relay.h"
#include "file_bytes.h"
#include "unit/outward_recording.h"
#include "unit/test_folder.h"

constexpr int64_t kPressTime = 1700000000; // 2023-11-14 22:13:20 UTC
// The plugin's name and the UTC time of kPressTime; tests build file names from it, so the two
// constants must change together.
constexpr const char* kPressId = "OrvaneEQ_20231114_221320";

inline bool exists(const std::string& path) { return orvane::pathExists(path); }

class DiagnosticsPressTest : public ::testing::Test {
protected:
    TestFolder folder;
    std::string vendor, root, developer;

    void SetUp() override
    {
        // The zone is pinned so that a press formats kPressTime as kPressId has it, on a machine
        // in any zone.
        setenv("TZ", "UTC", 1);
        tzset();
        // The recording is shared by the tests, so what an earlier one left would spoil the counts
        // here.
        resetOutward();
        vendor = folder.path + "/OrvaneAudio";
        root = vendor + "/Feedback";
        developer = folder.path + "/developer"; // absent: normal mode
    }
    void TearDown() override
    {
        // Relay threads of the test are done before its folder goes.
        for (int i = 0; i < 2000 && orvane::relayThreadsRunning() > 0; ++i) usleep(10000);
        unsetenv("TZ");
        tzset();
    }

    // Two presses with the default time get the same report id. The owner is a made-up handle that
    // tests only compare.
    void press(const std::string& snapshot = "{\"plugin\":\"OrvaneEQ\"}", const orvane::FramePixels* frame = nullptr,
               int64_t now = kPressTime)
    {
        orvane::DiagnosticsPress p;
        p.owner = reinterpret_cast<orvane::NativeWindow>(0x1234);
        p.pluginName = "OrvaneEQ";
        p.pluginVersion = "1.1.1";
        p.frame = frame;
        p.stateSnapshot = snapshot;
        orvane::captureDiagnosticsAt(p, now, developer);
    }

    // Call this before press(), which reads the log for its report.
    void writeShieldLog(const std::string& bytes)
    {
        orvane::createFolders((vendor + "/CrashReports").c_str());
        writeFileBytes(vendor + "/CrashReports/host_shield_log.txt", bytes);
    }
    void writeSettings(const std::string& text)
    {
        orvane::createFolders(vendor.c_str());
        writeFileBytes(vendor + "/settings.ini", text);
    }
    // Empty when no box was shown, so back() is not reached on an empty list.
    std::string lastBoxText() const { return outward().boxes.empty() ? "" : outward().boxes.back().text; }
    std::string lastClipboard() const { return outward().clipboard.empty() ? "" : outward().clipboard.back().second; }
};
