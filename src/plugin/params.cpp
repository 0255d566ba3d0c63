/*
 * Converts parameters between normalised values, plain values, typed values and display texts,
 * driven by two constant tables and one field lookup. A valid id leads through infoOf to its table
 * row and through fieldOf to its place in EngineSettings; the row's mapping picks the arithmetic
 * and its display picks the text. The settings record holds the physical value, and normalised
 * values and texts are worked out from it on request. A row's mapping and display must fit the
 * kind of field that fieldOf returns, because the texts dereference a pointer on the strength of
 * the row alone.
 */
#include "plugin/params.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "plugin/number_text.h"

namespace orvane {

namespace {

// Switch and Code are dealt with before physicalOf and normalizedOf are reached. Those two treat
// whatever is neither Frequency nor QFactor as Linear, so a new curve needs its own case in both,
// and in plainRange and typedRange.
enum class Mapping {
    Switch,      // x >= 0.5
    Code,        // round(count * x), clamped to 0..count
    Linear,      // span * x + low
    Frequency,   // 20 * 1000^x Hz
    QFactor,     // 0.15 * R^x
};

// Separate from Mapping, since one mapping can print in several ways: Gain, Thresh and Mix are all
// Linear but show signed dB, whole dB and percent.
enum class Display {
    Switch,       // first word when on, second when off
    ShapeName,
    RouteName,
    Slope,        // "%d dB"
    Frequency,
    SignedDb,     // "%+.1f dB", near-zero shown as +0.0
    TwoDecimals,  // "%.2f"
    WholeDb,      // "%.0f dB"
    Percent,      // "%.0f%%" of 100 * value
    CharacterName,
    AnalyzerName,
};

struct ParamInfo {
    const char* name;  // suffix for band kinds, full name for globals
    const char* unit;  // what a typed value is in
    Mapping mapping;
    // Frequency and QFactor rows leave low and span at 0, because their ranges come from the
    // constants in params.h.
    float low;    // Linear: physical at x = 0; Code: highest code
    float span;   // Linear: physical range
    Display display;
    // Both texts are set in the Display::Switch rows and null in the others.
    const char* onText;
    const char* offText;
};

//                                   name        unit   mapping             low    span   display                on        off
const ParamInfo kBandKinds[kParamsPerBand] = {
    /* On     */ {"On",     "",   Mapping::Switch,    0.0f,   0.0f,  Display::Switch,      "ON",     "OFF"},
    /* Solo   */ {"Solo",   "",   Mapping::Switch,    0.0f,   0.0f,  Display::Switch,      "SOLO",   "OFF"},
    /* Shape  */ {"Shape",  "",   Mapping::Code,      6.0f,   0.0f,  Display::ShapeName,   nullptr,  nullptr},
    /* Route  */ {"Route",  "",   Mapping::Code,      4.0f,   0.0f,  Display::RouteName,   nullptr,  nullptr},
    /* Slope  */ {"Slope",  "",   Mapping::Code,      5.0f,   0.0f,  Display::Slope,       nullptr,  nullptr},
    /* Freq   */ {"Freq",   "Hz", Mapping::Frequency, 0.0f,   0.0f,  Display::Frequency,   nullptr,  nullptr},
    /* Gain   */ {"Gain",   "dB", Mapping::Linear,  -24.0f,  48.0f,  Display::SignedDb,    nullptr,  nullptr},
    /* Q      */ {"Q",      "",   Mapping::QFactor,   0.0f,   0.0f,  Display::TwoDecimals, nullptr,  nullptr},
    /* Dyn    */ {"Dyn",    "dB", Mapping::Linear,  -12.0f,  24.0f,  Display::SignedDb,    nullptr,  nullptr},
    /* Thresh */ {"Thresh", "dB", Mapping::Linear,  -48.0f,  48.0f,  Display::WholeDb,     nullptr,  nullptr},
};

// Indexed by id - kParamScale, so the rows must stay in the order of GlobalParamId.
const ParamInfo kGlobals[kParamCount - kParamScale] = {
    /* 80 */ {"Scale",    "%",  Mapping::Linear,    0.0f,   2.0f,  Display::Percent,       nullptr,  nullptr},
    /* 81 */ {"Mix",      "%",  Mapping::Linear,    0.0f,   1.0f,  Display::Percent,       nullptr,  nullptr},
    /* 82 */ {"Output",   "dB", Mapping::Linear,  -18.0f,  36.0f,  Display::SignedDb,      nullptr,  nullptr},
    /* 83 */ {"Char",     "",   Mapping::Code,      2.0f,   0.0f,  Display::CharacterName, nullptr,  nullptr},
    /* 84 */ {"AutoGn",   "",   Mapping::Switch,    0.0f,   0.0f,  Display::Switch,        "MATCH",  "OFF"},
    /* 85 */ {"Bypass",   "",   Mapping::Switch,    0.0f,   0.0f,  Display::Switch,        "BYPASS", "ACTIVE"},
    /* 86 */ {"AnaMode",  "",   Mapping::Code,      3.0f,   0.0f,  Display::AnalyzerName,  nullptr,  nullptr},
    /* 87 */ {"Range24",  "",   Mapping::Switch,    0.0f,   0.0f,  Display::Switch,        "24 dB",  "12 dB"},
    /* 88 */ {"NatPhase", "",   Mapping::Switch,    0.0f,   0.0f,  Display::Switch,        "NAT 2X", "ZERO"},
    /* 89 */ {"Tight",    "",   Mapping::Switch,    0.0f,   0.0f,  Display::Switch,        "TIGHT",  "SMOOTH"},
};

// The name tables are indexed by code. Their lengths must match the highest code in the row's low
// column plus one, and the clamp limits written out where they are read: Shape has 6 there and
// seven names here.
const char* const kShapeNames[] = {"BELL", "L-SH", "H-SH", "HPF", "LPF", "NOTCH", "TILT"};
const char* const kRouteNames[] = {"ST", "MID", "SIDE", "L", "R"};
const char* const kCharacterNames[] = {"CLEAN", "CONSOLE", "TUBE"};
const char* const kAnalyzerNames[] = {"POST", "PRE+POST", "M/S", "OFF"};
// Not in ascending order: codes 4 and 5 mean 6 and 96 dB, so a normalised slope of 0.8 gives code
// 4 and the gentlest slope.
const int kSlopeDb[] = {12, 24, 36, 48, 6, 96};

// Needs a valid id, which the public functions check first. Id 26 takes the band row 26 % 10 = 6,
// Gain; id 82 takes global row 2, Output.
const ParamInfo& infoOf(int id)
{
    return id < kParamScale ? kBandKinds[id % kParamsPerBand] : kGlobals[id - kParamScale];
}

// Where a parameter lives in a settings record: exactly one pointer is set.
template <class Settings>
struct FieldRef {
    // A const record yields const pointers, so readers and writers share the one fieldOf below.
    template <class T>
    using Ptr = std::conditional_t<std::is_const_v<Settings>, const T*, T*>;
    Ptr<uint8_t> flag = nullptr;
    Ptr<int32_t> code = nullptr;
    Ptr<float> value = nullptr;
};

// Needs a valid id: the default branches stand for Thresh and Tight and would also catch a number
// that belongs to no parameter. The pointer refers into s and lives no longer than it.
template <class Settings>
FieldRef<Settings> fieldOf(Settings& s, int id)
{
    FieldRef<Settings> f;
    if (id < 8 * kParamsPerBand) {
        auto& b = s.bands[id / kParamsPerBand];
        switch (id % kParamsPerBand) {
        case kKindOn: f.flag = &b.on; break;
        case kKindSolo: f.flag = &b.solo; break;
        case kKindShape: f.code = &b.shape; break;
        case kKindRoute: f.code = &b.route; break;
        case kKindSlope: f.code = &b.slope; break;
        case kKindFreq: f.value = &b.freq; break;
        case kKindGain: f.value = &b.gain; break;
        case kKindQ: f.value = &b.q; break;
        case kKindDyn: f.value = &b.dyn; break;
        default: f.value = &b.thresh; break;
        }
        return f;
    }
    switch (id) {
    case kParamScale: f.value = &s.scale; break;
    case kParamMix: f.value = &s.mix; break;
    case kParamOutput: f.value = &s.outputDb; break;
    case kParamChar: f.code = &s.character; break;
    case kParamAutoGain: f.flag = &s.autoGain; break;
    case kParamBypass: f.flag = &s.bypass; break;
    case kParamAnaMode: f.code = &s.analyzerMode; break;
    case kParamRange24: f.flag = &s.range24; break;
    case kParamNatPhase: f.flag = &s.natPhase; break;
    default: f.flag = &s.tight; break;
    }
    return f;
}

int clampCode(int code, int highest) { return std::clamp(code, 0, highest); }

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f) + 0.0f; } // + 0 turns -0 into +0

// Expects x already within 0..1. Gain at 0.75 gives 48 * 0.75 - 24 = 12 dB; Freq at 0.5 gives 20 *
// 1000^0.5, about 632 Hz.
float physicalOf(const ParamInfo& p, float x)
{
    switch (p.mapping) {
    case Mapping::Frequency: return kFreqLow * std::pow(kFreqHigh / kFreqLow, x);
    case Mapping::QFactor: return kQLow * std::pow(kQRatio, x);
    default: return p.span * x + p.low;
    }
}

// The inverse of physicalOf. Clamping first keeps the logarithms' argument at 1 or more and the
// result within 0..1. 2000 Hz gives log10(100) / 3, about 0.667; the 3 is log10 of 20000 / 20. The
// Linear division relies on a non-zero span in each Linear row.
float normalizedOf(const ParamInfo& p, float v)
{
    switch (p.mapping) {
    case Mapping::Frequency: return std::log10(std::clamp(v, kFreqLow, kFreqHigh) / kFreqLow) / 3.0f;
    case Mapping::QFactor: return std::log(std::clamp(v, kQLow, kQHigh) / kQLow) / std::log(kQRatio);
    default: return (std::clamp(v, p.low, p.low + p.span) - p.low) / p.span;
    }
}

std::string signedDbText(float db)
{
    // A value such as -0.03 would otherwise round to a zero with a minus sign.
    const float shown = std::fabs(db) < 0.05f ? 0.0f : db;
    return formatFixed(shown, 1, true) + " dB";
}

} // namespace

void applyNormalizedValue(EngineSettings& settings, int id, float x)
{
    if (!isValidParamId(id)) return;
    x = clamp01(x);
    const ParamInfo& p = infoOf(id);
    const auto f = fieldOf(settings, id);
    if (f.flag) {
        *f.flag = x >= 0.5f ? 1 : 0;
    } else if (f.code) {
        // For Code rows low holds the highest code. Slope has 5, so x = 0.5 gives 2.5, which
        // std::round takes away from zero to code 3, 48 dB.
        const int highest = static_cast<int>(p.low);
        *f.code = clampCode(static_cast<int>(std::round(static_cast<float>(highest) * x)), highest);
    } else {
        *f.value = physicalOf(p, x);
    }
}

float normalizedValue(const EngineSettings& settings, int id)
{
    if (!isValidParamId(id)) return 0.0f;
    const ParamInfo& p = infoOf(id);
    const auto f = fieldOf(settings, id);
    if (f.flag) return *f.flag ? 1.0f : 0.0f;
    if (f.code) {
        const int highest = static_cast<int>(p.low);
        // Dividing by the highest code spaces the choices evenly: shape code 3 gives 3 / 6 = 0.5,
        // and applyNormalizedValue rounds 6 * 0.5 back to 3.
        return static_cast<float>(clampCode(*f.code, highest)) / static_cast<float>(highest);
    }
    return normalizedOf(p, *f.value);
}

void applyPlainValue(EngineSettings& settings, int id, float plain)
{
    if (!isValidParamId(id) || !std::isfinite(plain)) return;
    const ParamInfo& p = infoOf(id);
    const auto f = fieldOf(settings, id);
    if (f.flag) {
        *f.flag = plain >= 0.5f ? 1 : 0;
    } else if (f.code) {
        *f.code = clampCode(static_cast<int>(std::round(plain)), static_cast<int>(p.low));
    } else {
        // The id is known to be valid here, so plainRange always fills both limits. Adding 0.0f to
        // the clamped value turns -0 into +0, as in clamp01.
        float low = 0.0f, high = 0.0f;
        plainRange(id, low, high);
        *f.value = std::clamp(plain, low, high) + 0.0f;
    }
}

// Reports the field as it stands, without clamping, unlike normalizedValue, which limits codes and
// physical values first.
float plainValue(const EngineSettings& settings, int id)
{
    if (!isValidParamId(id)) return 0.0f;
    const auto f = fieldOf(settings, id);
    if (f.flag) return *f.flag ? 1.0f : 0.0f;
    if (f.code) return static_cast<float>(*f.code);
    return *f.value;
}

float normalizedFromPlain(int id, float plain)
{
    // Going through a scratch record applies the same clamping and rounding as a real write: gain
    // 12 gives (12 + 24) / 48 = 0.75. A non-finite plain leaves the default in place, so the
    // default's normalised value comes back.
    EngineSettings settings = defaultEngineSettings();
    applyPlainValue(settings, id, plain);
    return normalizedValue(settings, id);
}

// On false, low and high keep what the caller had in them.
bool plainRange(int id, float& low, float& high)
{
    if (!isValidParamId(id)) return false;
    const ParamInfo& p = infoOf(id);
    switch (p.mapping) {
    case Mapping::Switch: low = 0.0f; high = 1.0f; return true;
    case Mapping::Code: low = 0.0f; high = p.low; return true;
    case Mapping::Frequency: low = kFreqLow; high = kFreqHigh; return true;
    case Mapping::QFactor: low = kQLow; high = kQHigh; return true;
    case Mapping::Linear: low = p.low; high = p.low + p.span; return true;
    }
    return false;
}

bool isLogarithmic(int id)
{
    if (!isValidParamId(id)) return false;
    const Mapping m = infoOf(id).mapping;
    return m == Mapping::Frequency || m == Mapping::QFactor;
}

bool normalizedFromTyped(int id, float typed, float& normalized)
{
    if (!isValidParamId(id)) return false;
    const ParamInfo& p = infoOf(id);
    if (p.mapping == Mapping::Switch || p.mapping == Mapping::Code) return false;
    // Percent fields store a factor: 150 typed for Scale becomes 1.5 and then 1.5 / 2 = 0.75.
    // Typed values beyond the range end at its nearer limit, through the clamp in normalizedOf.
    const float physical = p.display == Display::Percent ? typed / 100.0f : typed;
    normalized = normalizedOf(p, physical);
    return true;
}

bool typedRange(int id, float& low, float& high)
{
    if (!isValidParamId(id)) return false;
    const ParamInfo& p = infoOf(id);
    // Scales the limits the opposite way to normalizedFromTyped, so Scale's 0..2 is reported as
    // 0..200.
    const float percent = p.display == Display::Percent ? 100.0f : 1.0f;
    switch (p.mapping) {
    case Mapping::Frequency: low = kFreqLow; high = kFreqHigh; return true;
    case Mapping::QFactor: low = kQLow; high = kQHigh; return true;
    case Mapping::Linear: low = p.low * percent; high = (p.low + p.span) * percent; return true;
    default: return false;
    }
}

int choiceCount(int id)
{
    if (!isValidParamId(id)) return 0;
    const ParamInfo& p = infoOf(id);
    if (p.mapping == Mapping::Switch) return 2;
    if (p.mapping == Mapping::Code) return static_cast<int>(p.low) + 1;
    return 0;
}

std::string paramName(int id)
{
    if (!isValidParamId(id)) return "Param";
    if (id >= kParamScale) return kGlobals[id - kParamScale].name;
    // Bands count from 0 in ids but from 1 in names: id 26 is in band 26 / 10 = 2 and reads
    // "B3Gain".
    return "B" + std::to_string(id / kParamsPerBand + 1) + kBandKinds[id % kParamsPerBand].name;
}

const char* paramUnit(int id)
{
    return isValidParamId(id) ? infoOf(id).unit : "";
}

const char* shapeName(int shape) { return kShapeNames[clampCode(shape, 6)]; }
const char* routeName(int route) { return kRouteNames[clampCode(route, 4)]; }
int slopeDbPerOctave(int slope) { return kSlopeDb[clampCode(slope, 5)]; }

std::string frequencyText(float hz)
{
    // The tests run from the top down, so each later one covers only what lies below the previous
    // limit. The decimals give three significant digits across the audible range.
    if (hz >= 10000.0f) return formatFixed(hz / 1000.0f, 1) + "k";
    if (hz >= 1000.0f) return formatFixed(hz / 1000.0f, 2) + "k";
    if (hz >= 100.0f) return formatFixed(hz, 0) + " Hz";
    return formatFixed(hz, 1) + " Hz";
}

std::string paramDisplayText(const EngineSettings& settings, int id)
{
    if (!isValidParamId(id)) return formatFixed(0.0, 2);
    const ParamInfo& p = infoOf(id);
    const auto f = fieldOf(settings, id);
    // The display alone decides which pointer is read, so a row with a display of the wrong kind
    // would dereference null.
    switch (p.display) {
    case Display::Switch: return *f.flag ? p.onText : p.offText;
    case Display::ShapeName: return shapeName(*f.code);
    case Display::RouteName: return routeName(*f.code);
    case Display::Slope: return std::to_string(slopeDbPerOctave(*f.code)) + " dB";
    case Display::CharacterName: return kCharacterNames[clampCode(*f.code, 2)];
    case Display::AnalyzerName: return kAnalyzerNames[clampCode(*f.code, 3)];
    case Display::Frequency: return frequencyText(*f.value);
    case Display::SignedDb: return signedDbText(*f.value);
    case Display::TwoDecimals: return formatFixed(*f.value, 2);
    case Display::WholeDb: return formatFixed(*f.value, 0) + " dB";
    case Display::Percent: return formatFixed(100.0f * *f.value, 0) + "%";
    }
    return formatFixed(0.0, 2);
}

std::string hostDisplayText(const EngineSettings& settings, int id)
{
    std::string text = paramDisplayText(settings, id);
    // The editor's "2.40k" sits beside a frequency axis; alone in a host's
    // list it needs its unit.
    if (!text.empty() && text.back() == 'k' && isValidParamId(id) && infoOf(id).display == Display::Frequency)
        text.insert(text.size() - 1, " ").append("Hz");
    return text;
}

int paramDisplay(const EngineSettings& settings, int id, char16_t* out, int capacity)
{
    if (!out || capacity <= 0) return 0;
    const std::string text = hostDisplayText(settings, id);
    // One unit is kept back for the terminator, which the returned count leaves out. A capacity of
    // 1 writes just the terminator and returns 0.
    const int count = std::min(static_cast<int>(text.size()), capacity - 1);
    for (int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[count] = 0;
    return count;
}

} // namespace orvane
