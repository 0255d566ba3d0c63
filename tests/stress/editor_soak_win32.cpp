// orvaneeq-editor-soak: a host that opens and closes OrvaneEQ.dll's editor
// again and again while everything a real session does goes on around it:
// an audio thread processing blocks, an automation thread moving random
// parameters, a control thread changing programs, saving and loading chunks
// and changing the sample rate (suspend, rate, resume, as hosts do), and
// random pointer, wheel and key input into the open editor. It ends with
// exit code 0 only when every cycle ran, the shield caught no fault (its log
// stays empty) and closing the editors gave their memory back. A crash ends
// the process; a hang is ended by the runner's time-out. Windows (Wine).
//
//   orvaneeq-editor-soak --plugin <dll> --appdata <folder> [--cycles N] [--seed S]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plugin_host/plugin_loader.h"
#include "plugin_host/record_session.h"
#include "host/host_window.h"
#include "host/test_environment.h"

using namespace orvane;

namespace {

constexpr int kBlock = 256;

intptr_t soakHostCallback(VstEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode) {
    case 1: return 2400; // audioMasterVersion
    case kVstHostSizeWindow:
    case kVstHostUpdateDisplay:
    case kVstHostBeginEdit:
    case kVstHostEndEdit:
    case kVstHostAutomate: return 1;
    default: return 0;
    }
}


// The memory the process has committed (Wine reports no private usage, but
// the commit charge).
size_t committedBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof counters))
        return 0;
    return std::max<size_t>(counters.PrivateUsage, counters.PagefileUsage);
}

// Everything that runs beside the editor, each on its own thread.
struct Session {
    VstEffectRecord* effect = nullptr;
    std::atomic<bool> stop{false};
    std::mutex suspend; // held by the control thread while the plug-in is suspended
    std::atomic<long> blocks{0}, automations{0}, controls{0};

    void audio()
    {
        std::vector<float> l(kBlock), r(kBlock);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {l.data(), r.data()};
        uint32_t noise = 1;
        while (!stop) {
            {
                std::lock_guard<std::mutex> lock(suspend);
                for (int i = 0; i < kBlock; ++i) {
                    noise = noise * 1664525u + 1013904223u;
                    l[i] = r[i] = float(int32_t(noise)) * (0.3f / 2147483648.0f);
                }
                effect->processReplacing(effect, in, out, kBlock);
            }
            ++blocks;
            Sleep(2);
        }
    }

    void automation(uint32_t seed)
    {
        std::mt19937 random(seed);
        while (!stop) {
            effect->setParameter(effect, int(random() % 90), float(random() % 1001) / 1000.0f);
            ++automations;
            Sleep(1);
        }
    }

    void control(uint32_t seed)
    {
        std::mt19937 random(seed);
        const float rates[3] = {44100.0f, 48000.0f, 96000.0f};
        while (!stop) {
            switch (random() % 4) {
            case 0: dispatchRecord(effect, kVstSetProgram, 0, intptr_t(random() % 64)); break;
            case 1: {
                const std::string chunk = getChunkText(effect);
                dispatchRecord(effect, kVstSetChunk, 0, intptr_t(chunk.size()), const_cast<char*>(chunk.data()));
                break;
            }
            case 2: {
                std::lock_guard<std::mutex> lock(suspend);
                dispatchRecord(effect, kVstMainsChanged, 0, 0);
                dispatchRecord(effect, kVstSetSampleRate, 0, 0, nullptr, rates[random() % 3]);
                dispatchRecord(effect, kVstMainsChanged, 0, 1);
                break;
            }
            default: {
                char text[256] = {};
                dispatchRecord(effect, kVstGetParamDisplay, int32_t(random() % 90), 0, text);
                break;
            }
            }
            ++controls;
            Sleep(5);
        }
    }
};

// The version badge and FEEDBK (design units): they open the update panel
// and the feedback message box, modal windows that a scripted host cannot
// answer. Presses there are left out.
bool opensModalWindow(int x, int y, int clientWidth)
{
    const double scale = double(clientWidth) / 1240.0;
    const double dx = x / scale, dy = y / scale;
    return dx >= 990 && dx <= 1114 && dy >= 7 && dy <= 43;
}

// Random input into the open editor for `ms` milliseconds.
void driveEditor(HWND editor, std::mt19937& random, DWORD ms)
{
    const DWORD until = GetTickCount() + ms;
    bool down = false;
    while (int(until - GetTickCount()) > 0) {
        RECT client{};
        GetClientRect(editor, &client); // compact mode changes it
        const int w = std::max(1, int(client.right)), h = std::max(1, int(client.bottom));
        int x = int(random() % unsigned(w)), y = int(random() % unsigned(h));
        if (opensModalWindow(x, y, w)) y += h / 2;
        const LPARAM at = MAKELPARAM(x, y);
        const unsigned kind = random() % 10;
        if (getenv("ORVANE_SOAK_TRACE")) std::fprintf(stderr, "event %u at %d %d\n", kind, x, y);
        switch (kind) {
        case 0:
        case 1:
        case 2: SendMessageW(editor, WM_MOUSEMOVE, down ? MK_LBUTTON : 0, at); break;
        case 3:
            SendMessageW(editor, down ? WM_LBUTTONUP : WM_LBUTTONDOWN, down ? 0 : MK_LBUTTON, at);
            down = !down;
            break;
        case 4: {
            POINT p{x, y};
            ClientToScreen(editor, &p);
            SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, (random() % 2 ? 120 : -120)), MAKELPARAM(p.x, p.y));
            break;
        }
        case 5: {
            const WPARAM keys[] = {'0' + WPARAM(random() % 10), VK_RETURN, VK_ESCAPE, VK_BACK, VK_OEM_PERIOD, VK_SPACE};
            SendMessageW(editor, WM_KEYDOWN, keys[random() % 6], 0);
            break;
        }
        case 6: SendMessageW(editor, WM_RBUTTONDOWN, 0, at); break;
        default: break;
        }
        pumpMessages(1 + random() % 20);
    }
    if (down) SendMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
}

} // namespace

int main(int argc, char** argv)
{
    std::string plugin, appdata, cycleText, seedText;
    if (!readTestOptions(argc, argv,
                         {{"--plugin", &plugin, "<dll>"},
                          {"--appdata", &appdata, "<folder>"},
                          {"--cycles", &cycleText, "N", false},
                          {"--seed", &seedText, "S", false}}))
        return 2;
    const int cycles = cycleText.empty() ? 150 : std::max(1, std::atoi(cycleText.c_str()));
    const uint32_t seed = seedText.empty() ? uint32_t(GetTickCount()) : uint32_t(std::strtoul(seedText.c_str(), nullptr, 10));
    useAppDataFolder(appdata);
    std::printf("editor soak: %d cycles, seed %u\n", cycles, seed);
    std::fflush(stdout);

    PluginModule module;
    std::string error;
    if (!openPluginModule(plugin, module, error)) {
        std::fprintf(stderr, "editor soak: %s\n", error.c_str());
        return 1;
    }
    Session session;
    session.effect = module.vstPluginMain(soakHostCallback);
    if (!session.effect) return 1;
    dispatchRecord(session.effect, kVstSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatchRecord(session.effect, kVstSetBlockSize, 0, kBlock);
    dispatchRecord(session.effect, kVstMainsChanged, 0, 1);

    // The host's frame stays when the editor's close icon asks it to close
    // (counted, not obeyed); the soak closes the editor itself.
    HostWindow hostWindow;
    const HWND host = hostWindow.hwnd;
    const char* only = getenv("ORVANE_SOAK_THREADS"); // for finding a hang: "a", "ac", ... (default: all)
    auto wanted = [&](char c) { return !only || std::strchr(only, c); };
    std::thread audio([&] { if (wanted('a')) session.audio(); });
    std::thread automation([&] { if (wanted('p')) session.automation(seed + 1); });
    std::thread control([&] { if (wanted('c')) session.control(seed + 2); });

    std::mt19937 random(seed);
    size_t memoryAfterFirst = 0;
    int failures = 0;
    const DWORD began = GetTickCount();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (dispatchRecord(session.effect, kVstEditOpen, 0, 0, host) != 1) {
            std::fprintf(stderr, "editor soak: cycle %d: the editor did not open\n", cycle);
            ++failures;
            break;
        }
        const HWND editor = GetWindow(host, GW_CHILD);
        if (editor) driveEditor(editor, random, 150 + random() % 250);
        for (int i = 0; i < 3; ++i) {
            dispatchRecord(session.effect, kVstEditIdle);
            pumpMessages(5);
        }
        dispatchRecord(session.effect, kVstEditClose);
        pumpMessages(2);
        if (cycle == 0) memoryAfterFirst = committedBytes();
        if ((cycle + 1) % 25 == 0 || getenv("ORVANE_SOAK_VERBOSE")) {
            std::printf("editor soak: %d cycles, %ld blocks, %ld automations, %ld control requests, %.1f s, "
                        "%.1f MB committed\n",
                        cycle + 1, session.blocks.load(), session.automations.load(), session.controls.load(),
                        double(GetTickCount() - began) / 1000.0, double(committedBytes()) / 1048576.0);
            std::fflush(stdout);
        }
    }
    session.stop = true;
    audio.join();
    automation.join();
    control.join();
    const size_t memoryAtEnd = committedBytes();
    dispatchRecord(session.effect, kVstMainsChanged, 0, 0);
    dispatchRecord(session.effect, kVstClose);
    DestroyWindow(host);
    closePluginModule(module);

    const std::string log = readShieldLog();
    if (!log.empty()) {
        std::fprintf(stderr, "editor soak: the shield caught faults:\n%s\n", log.c_str());
        ++failures;
    }
    // An open editor holds some 20 MB of frames; closed ones hold none.
    if (memoryAfterFirst && memoryAtEnd > memoryAfterFirst + 48 * 1048576) {
        std::fprintf(stderr, "editor soak: %.1f MB committed after the first cycle, %.1f MB at the end\n",
                     double(memoryAfterFirst) / 1048576.0, double(memoryAtEnd) / 1048576.0);
        ++failures;
    }
    std::printf("editor soak: %s after %d cycles in %.1f s (seed %u)\n", failures ? "FAILED" : "passed", cycles,
                double(GetTickCount() - began) / 1000.0, seed);
    return failures ? 1 : 0;
}
