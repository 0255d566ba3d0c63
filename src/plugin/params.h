// The 90 automatable parameters: numbering, names, labels, display texts and
// the two-way mapping between normalised values (0..1, what the host stores)
// and the physical fields of EngineSettings. All mapping is single precision.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/engine_settings.h"

namespace orvane {

constexpr int kParamCount = 90;
constexpr int kParamsPerBand = 10;

// Kind k of band parameter 10*band + k.
enum BandParamKind : int {
    kKindOn = 0,
    kKindSolo = 1,
    kKindShape = 2,
    kKindRoute = 3,
    kKindSlope = 4,
    kKindFreq = 5,
    kKindGain = 6,
    kKindQ = 7,
    kKindDyn = 8,
    kKindThresh = 9,
};

enum GlobalParamId : int {
    kParamScale = 80,
    kParamMix = 81,
    kParamOutput = 82,
    kParamChar = 83,
    kParamAutoGain = 84,
    kParamBypass = 85,
    kParamAnaMode = 86,
    kParamRange24 = 87,
    kParamNatPhase = 88,
    kParamTight = 89,
};

constexpr int bandParamId(int band, int kind) { return kParamsPerBand * band + kind; }
constexpr bool isValidParamId(int id) { return id >= 0 && id < kParamCount; }

// The ranges of the continuous band fields with their own mappings.
constexpr float kFreqLow = 20.0f, kFreqHigh = 20000.0f; // Hz, 20 * 1000^x
constexpr float kQLow = 0.15f, kQHigh = 36.0f;          // 0.15 * (36 / 0.15)^x

// 36 / 0.15 in single precision; with it the Q mapping meets 0.15 and 36
// exactly at both ends.
constexpr float kQRatio = kQHigh / kQLow;

// Stores the physical value of normalised x (clamped to 0..1) into the one
// settings field of `id`. Invalid ids change nothing.
void applyNormalizedValue(EngineSettings& settings, int id, float x);

// The normalised value of the settings field of `id`; 0 for invalid ids.
float normalizedValue(const EngineSettings& settings, int id);

// Plain values: the settings field itself as a float (Hz, dB, Q, the scale
// and mix factors, a choice's code, 0 or 1 for a switch), what a host that
// stores plain values (LV2 ports) reads and writes.
//
// Stores `plain` into the one settings field of `id`: clamped to the field's
// range, a code rounded to the nearest choice, a switch on from 0.5. A
// non-finite value or an invalid id changes nothing.
void applyPlainValue(EngineSettings& settings, int id, float plain);

// The settings field of `id` as a plain value; 0 for invalid ids.
float plainValue(const EngineSettings& settings, int id);

// The normalised value that a settings field holding `plain` reports.
float normalizedFromPlain(int id, float plain);

// The range of the plain value: the field's physical range, 0 to the highest
// code, or 0 to 1 for a switch; false for invalid ids.
bool plainRange(int id, float& low, float& high);

// True for the parameters whose values spread over their range by a power
// law (frequency and Q): a host's slider moves them logarithmically.
bool isLogarithmic(int id);

// Physical value of a continuous parameter from its display-unit value, where
// Scale and Mix are typed in percent; false for switches and codes.
bool normalizedFromTyped(int id, float typed, float& normalized);

// The range of a continuous parameter in display units (Scale and Mix in
// percent); false for switches, codes and invalid ids.
bool typedRange(int id, float& low, float& high);

// The number of choices of a switch (2) or a code parameter (codes + 1); 0 for
// continuous parameters and invalid ids. Choice k has the normalised value
// k / (choices - 1).
int choiceCount(int id);

// "B3Gain", "Scale", ...; "Param" for invalid ids.
std::string paramName(int id);

// The unit a value is typed in: "Hz", "dB", "%" or "". Not the host's label:
// the display texts carry their units already.
const char* paramUnit(int id);

// The editor's text of the parameter's current physical value ("632 Hz",
// "2.40k", "+1.5 dB", "TIGHT"); "0.00" for invalid ids. ASCII only.
std::string paramDisplayText(const EngineSettings& settings, int id);

// The text the host shows for the value: the editor's text with every unit
// spelt out ("2.40 kHz" where the editor shows "2.40k"). Hosts print the
// label after it, so the label stays empty and each unit appears once.
std::string hostDisplayText(const EngineSettings& settings, int id);

// The host's text widened into a caller buffer of `capacity` UTF-16 units,
// cut and always terminated. Answers the number of units written.
int paramDisplay(const EngineSettings& settings, int id, char16_t* out, int capacity);

// The frequency text of the editor: 12.5k, 2.40k, 632 Hz, 32.0 Hz.
std::string frequencyText(float hz);

// Names by code, clamped to the code range first.
const char* shapeName(int shape);
const char* routeName(int route);
int slopeDbPerOctave(int slope);

} // namespace orvane
