// The machine identifier: a salted text of what identifies the machine,
// hashed twice and each hash finalised with SplitMix64's mixer.
#include <cstdio>

#include "diagnostics/relay.h"
#include "platform/platform.h"

namespace orvane {

namespace {

// Part of every hashed input, so changing it changes every machine's identifier.
constexpr const char* kMachineIdSalt = "NIMBUS-PETAL-7391-GROVEWIX-TUNK|";

// Each step can be undone, so different inputs give different results.
uint64_t splitMix64Finaliser(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

} // namespace

// Both hashes run over the same bytes in order. The first gives 16 digits and the low half of the
// second 8, zero-padded, which makes the fixed 24.
std::string machineIdOf(std::string_view input)
{
    uint64_t a = 0xcbf29ce484222325ull; // FNV-1a
    uint64_t b = 0x9e3779b97f4a7c15ull;
    for (const char c : input) {
        const uint64_t byte = static_cast<unsigned char>(c);
        a = (a ^ byte) * 0x100000001b3ull;
        b ^= byte + (b << 6) + (b >> 2) + 0x9e3779b97f4a7c15ull;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx%08llx", static_cast<unsigned long long>(splitMix64Finaliser(a)),
                  static_cast<unsigned long long>(splitMix64Finaliser(b) & 0xFFFFFFFFull));
    return text;
}

std::string machineIdInput()
{
    std::string input = kMachineIdSalt;
    input += machineGuidText();
    uint32_t serial = 0;
    // Without a readable serial the identifier rests on the salt and the machine id text alone. A
    // serial of 0x1A2B adds "|00001A2B".
    if (systemVolumeSerial(serial)) {
        char text[16];
        std::snprintf(text, sizeof text, "|%08lX", static_cast<unsigned long>(serial));
        input += text;
    }
    return input;
}

std::string computeMachineId() { return machineIdOf(machineIdInput()); }

} // namespace orvane
