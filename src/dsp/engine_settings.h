// The user settings of the equaliser: one record per band and one record for
// everything, copied whole between the instance, the engine, the A/B slot and
// the undo history.
#pragma once

#include <cstdint>

namespace orvane {

constexpr int kBandCount = 8;

enum BandShape : int32_t {
    kShapeBell = 0,
    kShapeLowShelf = 1,
    kShapeHighShelf = 2,
    kShapeHighPass = 3,
    kShapeLowPass = 4,
    kShapeNotch = 5,
    kShapeTilt = 6,
};

// Cut slope codes; the code order is not the order of steepness.
enum BandSlope : int32_t {
    kSlope12 = 0,
    kSlope24 = 1,
    kSlope36 = 2,
    kSlope48 = 3,
    kSlope6 = 4,
    kSlope96 = 5,
};

enum BandRoute : int32_t {
    kRouteStereo = 0,
    kRouteMid = 1,
    kRouteSide = 2,
    kRouteLeft = 3,
    kRouteRight = 4,
};

enum Character : int32_t {
    kCharacterClean = 0,
    kCharacterConsole = 1,
    kCharacterTube = 2,
};

enum AnalyzerMode : int32_t {
    kAnalyzerPost = 0,
    kAnalyzerPrePost = 1,
    kAnalyzerMidSide = 2,
    kAnalyzerOff = 3,
};

struct BandSettings {
    uint8_t on = 0;
    uint8_t solo = 0;
    int32_t shape = kShapeBell;
    int32_t route = kRouteStereo;
    int32_t slope = kSlope24;
    float freq = 1000.0f;  // Hz, 20..20000
    float gain = 0.0f;     // dB, -24..+24
    float q = 0.707f;      // 0.15..36
    float dyn = 0.0f;      // dB, -12..+12: dynamic range
    float thresh = -20.0f; // dB, -48..0: detector threshold
};

struct EngineSettings {
    BandSettings bands[kBandCount];
    float scale = 1.0f;     // 0..2, multiplies every band gain
    float mix = 1.0f;       // 0..1
    float outputDb = 0.0f;  // -18..+18 dB
    int32_t character = kCharacterClean;
    uint8_t autoGain = 0;
    uint8_t bypass = 0;
    int32_t analyzerMode = kAnalyzerPrePost;
    uint8_t range24 = 0;
    uint8_t natPhase = 1;   // bands run 2x oversampled ("NAT 2X")
    uint8_t tight = 1;      // TIGHT rather than SMOOTH dynamics
};

// Every band off at 1 kHz, unity globals: the base of every program change.
inline EngineSettings defaultEngineSettings() { return EngineSettings{}; }

inline bool operator==(const BandSettings& a, const BandSettings& b)
{
    return a.on == b.on && a.solo == b.solo && a.shape == b.shape && a.route == b.route
        && a.slope == b.slope && a.freq == b.freq && a.gain == b.gain && a.q == b.q
        && a.dyn == b.dyn && a.thresh == b.thresh;
}

inline bool operator==(const EngineSettings& a, const EngineSettings& b)
{
    for (int i = 0; i < kBandCount; ++i)
        if (!(a.bands[i] == b.bands[i])) return false;
    return a.scale == b.scale && a.mix == b.mix && a.outputDb == b.outputDb
        && a.character == b.character && a.autoGain == b.autoGain && a.bypass == b.bypass
        && a.analyzerMode == b.analyzerMode && a.range24 == b.range24
        && a.natPhase == b.natPhase && a.tight == b.tight;
}

} // namespace orvane
