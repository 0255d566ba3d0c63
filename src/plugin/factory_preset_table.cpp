// The factory preset table ("VAULT"): 64 constant curves in program order.
#include "plugin/factory_presets.h"

#include "dsp/engine_settings.h"

namespace orvane {
namespace {

// Short codes so that each band reads as one row of the table.
constexpr int32_t BELL = kShapeBell;
// A low shelf moves everything below its frequency by the row's gain, where a bell moves only a
// region around it. In preset 17 the LSH at 80 Hz lifts the whole bottom by 5.0 dB, while the BELL
// at 500 Hz takes 5.0 dB out of the middle. The gain may also be 0: preset 38 has an LSH at 60 Hz
// with gain 0.0, dyn -4.0 and thresh -20.0, so the dynamic part does all the work in that row, and
// clearing dyn would leave a band that is on but flat.
constexpr int32_t LSH = kShapeLowShelf;
// A high shelf is the counterpart for everything above its frequency, and the sign of the gain
// decides between added air and a softer top: preset 11 adds 2.5 dB at 12000 Hz, preset 10 takes
// away 1.5 dB at 9000 Hz. Preset 6 joins a static and a dynamic part in one row, gain 1.0 with dyn
// -2.0 and thresh -14.0: a small steady lift that the dynamic part can more than take back, since
// 1.0 - 2.0 is -1.0 dB.
constexpr int32_t HSH = kShapeHighShelf;
// A high-pass removes what lies below its frequency, so frequency, slope and q shape the result.
// Its gain of 0.0 does not mean that the band is idle; only the first field of a row switches it.
// A preset may hold more than one: preset 1 cuts the whole signal at 24 Hz and then the side
// signal alone at 95 Hz with the gentler S12. The side passes through both, so below 24 Hz the two
// cuts add up there, while the centre keeps its lows from 24 Hz upwards.
constexpr int32_t HPF = kShapeHighPass;
constexpr int32_t LPF = kShapeLowPass;
// A tilt leans the spectrum around its frequency, so one row changes lows and highs in opposite
// directions, where a shelf leaves the far side alone. Both rows that use it, 1.4 dB at 900 Hz in
// preset 2 and 1.5 dB at 3000 Hz in preset 58, have a positive gain and a description that speaks
// of lifted detail or bright air, so a positive gain leans towards the highs. In preset 58 the
// warm half is not a tilt but an LSH row on MID with gain 1.0.
constexpr int32_t TILT = kShapeTilt;

// The band treats left and right alike. Each band of the table that is off also has this route.
// That matters once a user switches such a band on and turns up its gain: with ST it changes only
// the tone, while a MID or SIDE left in a spare row would change the stereo width as well. A new
// preset with fewer than eight active bands should therefore fill the rest with ST rows.
constexpr int32_t ST = kRouteStereo;
// The band works on what the two channels have in common, where a centred voice, kick or bass
// sits. A boost here brings the centre forward, and a cut makes room in it: preset 54 adds 2.0 dB
// at 1800 Hz for a lead vocal, while preset 32 takes 3.5 dB out at 2000 Hz so that backing vocals
// sit behind one. Presets often pair it with a SIDE row of the opposite sign nearby, as preset 54
// does with -2.0 dB at 2000 Hz, which separates centre and edges more than either row alone.
constexpr int32_t MID = kRouteMid;
// The band works on the difference between the channels, so a boost widens the image and a cut
// narrows it. A mono signal has no difference, which makes these rows do nothing to it: both
// active bands of preset 53 are SIDE rows. A high-pass on this route makes the bass mono without
// thinning it. In preset 55 the HPF at 120 Hz takes the low end out of the sides only, and the
// BELL on MID at 55 Hz adds 1.8 dB, a factor of about 1.23, to the centre that remains.
constexpr int32_t SIDE = kRouteSide;

// The number in these four names is the steepness in dB per octave, as the descriptions of presets
// 59 and 63 confirm for S36 and S48. This is the gentlest of the four and appears in cut filters
// only. The LPF at 7000 Hz in preset 20 leaves 14000 Hz about 12 dB down, a quarter of its
// amplitude, so the cymbals are softened and not lost; S24 in the same row would leave about a
// sixteenth.
constexpr int32_t S12 = kSlope12;
// The table's standard slope: each bell, shelf and tilt row carries it, and so do most of the cut
// filters. For the spare bells it means that one turned into a cut filter starts from a stored
// slope of 24 dB per octave. In preset 1 the HPF at 24 Hz puts 12 Hz about 24 dB down, enough
// against rumble while the notes above it are barely touched. A row with another slope stands out,
// and in this table it is always a cut filter.
constexpr int32_t S24 = kSlope24;
// Used where a cut has to be firm close to its frequency. In preset 59 the HPF at 30 Hz puts 15 Hz
// about 36 dB down, near a sixtieth of its amplitude, yet leaves room for the boost at 45 Hz. On
// the side route it keeps the bass mono, as in presets 3, 35, 36 and 55: with the cut at 120 Hz,
// the sides at 60 Hz are about 36 dB down. Preset 62 has it at both ends of its band, which gives
// the narrow telephone sound.
constexpr int32_t S36 = kSlope36;
// The steepest slope of the table, in a single row: the LPF at 360 Hz of preset 63, which puts 720
// Hz about 48 dB down and 1440 Hz about 96 dB, so hardly more than the low end is heard. It need
// not be the last slope code there is: chunk_parse.cpp stores a slope as code / 5 on the scale
// from 0 to 1, which has room for the codes 0 to 5, and this table names only four.
constexpr int32_t S48 = kSlope48;

// Indexed by the second field of a preset, which counts from 0, while the printed numbers count
// from 1: category 4 shows as "05 // VOCAL BUS". The order of the labels is therefore part of the
// data: a label inserted in the middle would rename the group of each preset behind it unless
// their category fields move too. The count has to match kCategoryCount. A surplus label does not
// compile, but a missing one compiles and leaves a null pointer at the end, which
// presetCategoryLabel would hand out.
const char* const kCategoryLabels[kCategoryCount] = {
    "01 // MASTER BUS",
    "02 // MIX BUS",
    "03 // DRUM BUS",
    "04 // SYNTH & KEYS",
    "05 // VOCAL BUS",
    "06 // BASS & 808",
    "07 // KICK & SNARE",
    "08 // GUITARS & STRINGS",
    "09 // MID / SIDE",
    "10 // SURGICAL & FX",
};

} // namespace

// Each preset: name, category, browser description, character, scale, then its
// eight bands. Active bands come first; a band that is off keeps the default
// band values and only a spare frequency of its own, so that switching it on
// starts from a neutral bell. Cut filters (HPF, LPF) carry no gain or dynamics.
const FactoryPreset kFactoryPresets[kPresetCount] = {
    // 01 // MASTER BUS
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Init Flat Reference", 0,  // 0
     "Zero-color transparent starting point with 8 ready bands.",
     kCharacterClean, 1.0f, {
        {0, BELL, ST,   S24,    32.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   750.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Master Clarity & Air", 0,  // 1
     "Tight 24 Hz sub clean, mid-mud scoop, and wide side silk sheen.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    24.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, HPF,  SIDE, S12,    95.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   265.0f, -1.2f,   1.4f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,  2400.0f,  1.0f,   0.9f,  0.0f, -20.0f},
        {1, HSH,  SIDE, S24,  8500.0f,  2.0f,  0.65f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 14500.0f,  1.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Streaming Loudness Tilt", 0,  // 2
     "Balanced console master curve lifting upper detail while keeping lows controlled.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    28.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, TILT, ST,   S24,   900.0f,  1.4f,  0.65f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   240.0f, -0.5f,   1.2f, -2.5f, -16.0f},
        {1, BELL, MID,  S24,  1200.0f,  0.8f,   0.8f,  0.0f, -20.0f},
        {1, LPF,  ST,   S24, 19500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  4000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Club Master Mono Sub", 0,  // 3
     "Mono-anchors sub bass under 110 Hz and lifts club kick weight plus hi-hat sparkle.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    22.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, HPF,  SIDE, S36,   110.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,    58.0f,  1.5f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 11000.0f,  1.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Vinyl Warmth Master", 0,  // 4
     "Tube richness with gentle 16 kHz roll-off, chest fullness, and silky 400 Hz control.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    25.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   180.0f,  1.0f,   0.9f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   400.0f, -0.5f,   1.2f, -2.5f, -18.0f},
        {1, LPF,  ST,   S12, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Broadcast Wide Reference", 0,  // 5
     "Polished translation curve for full stereo width without harsh upper-mid glare.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  3200.0f, -0.8f,   1.4f, -1.5f, -18.0f},
        {1, HSH,  SIDE, S24,  6000.0f,  1.5f,   0.7f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 12000.0f,  1.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Transparent Master Guard", 0,  // 6
     "Dynamic safety net catching mud buildup and 3.5 kHz harshness only on peaks.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    23.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   195.0f,  0.0f,   1.3f, -3.5f, -18.0f},
        {1, BELL, MID,  S24,  3500.0f,  0.0f,   1.8f, -3.5f, -16.0f},
        {1, HSH,  ST,   S24, 10500.0f,  1.0f,   0.7f, -2.0f, -14.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 02 // MIX BUS
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Mix Bus Smile & Anchor", 1,  // 7
     "Classic analog mix-bus weight at 65 Hz with open 10 kHz air and clean 280 Hz.",
     kCharacterConsole, 1.0f, {
        {1, LSH,  ST,   S24,    65.0f,  1.5f,   0.7f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   280.0f, -1.2f,   1.2f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  1.8f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Mud Stripper & Sheen", 1,  // 8
     "Clears boxy 250-450 Hz congestion across dense stems and opens high air.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   280.0f, -2.0f,   1.4f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   420.0f, -1.5f,   1.4f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 12000.0f,  2.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Wide Stereo Bus Glue", 1,  // 9
     "Focused center punch paired with lush stereo side shimmer above 3 kHz.",
     kCharacterConsole, 1.0f, {
        {1, BELL, MID,  S24,   110.0f,  1.2f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  SIDE, S24,  3000.0f,  2.0f,   0.6f,  0.0f, -20.0f},
        {1, HPF,  SIDE, S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   400.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Warm Analog Bus", 1,  // 10
     "Tube body weight at 90 Hz and 1.2 kHz warmth, soothing digital brittle highs.",
     kCharacterTube, 1.0f, {
        {1, BELL, ST,   S24,    90.0f,  1.5f,   0.9f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  1200.0f,  1.0f,   0.8f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24,  9000.0f, -1.5f,   0.6f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Modern Pop Polish", 1,  // 11
     "Forward mid presence, deep tight bottom, and radio air sparkle.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    28.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, LSH,  ST,   S24,    60.0f,  1.5f,   0.7f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2500.0f,  1.5f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 12000.0f,  2.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Open Rock & Live Bus", 1,  // 12
     "Punchy 110 Hz snare/tom weight and gritty 2.2 kHz guitar forwardness.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    35.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   110.0f,  2.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   400.0f, -1.0f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2200.0f,  1.8f,   1.2f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  1.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Hip-Hop Bounce Mix Bus", 1,  // 13
     "Heavy 48 Hz sub extension, clean vocal pocket, and crisp hi-hat silk.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    20.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    48.0f,  2.5f,   0.9f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   300.0f, -1.5f,   1.2f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 11000.0f,  2.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   100.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 03 // DRUM BUS
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Punchy Drum Bus", 2,  // 14
     "Big 62 Hz kick weight, hollowed 360 Hz boxiness, and snappy 4.5 kHz stick crack.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    25.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    62.0f,  3.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   360.0f, -3.0f,   1.4f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  4500.0f,  2.5f,   1.2f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Boom & Crack Slam", 2,  // 15
     "Hard-hitting hip-hop/trap drum bus with sub slam and high-hat air.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    24.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    55.0f,  3.5f,   0.9f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   420.0f, -2.5f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2000.0f,  2.0f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  3.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Overhead Air & Tight Kit", 2,  // 16
     "Lifts cymbal shimmer on Side channel while keeping snare & kick glued in Mid.",
     kCharacterConsole, 1.0f, {
        {1, HSH,  SIDE, S24,  8000.0f,  3.0f,   0.7f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,    80.0f,  1.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,   200.0f,  1.0f,   1.2f,  0.0f, -20.0f},
        {1, HPF,  SIDE, S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Parallel Smash Drum Prep", 2,  // 17
     "Aggressive V-curve built specifically for parallel crushed drum aux channels.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, LSH,  ST,   S24,    80.0f,  5.0f,   0.7f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   500.0f, -5.0f,   0.8f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24,  7000.0f,  5.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Acoustic Live Kit Natural", 2,  // 18
     "Gentle console shaping preserving natural room body without mud.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S12,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   120.0f,  1.0f,   0.8f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   300.0f, -1.5f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  1.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Club Percussion Crisp", 2,  // 19
     "Cuts 240 Hz synth bass overlap cleanly and illuminates crisp top loops.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   240.0f, -3.5f,   1.2f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24,  8000.0f,  2.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Lo-Fi Dusty Breakbeat", 2,  // 20
     "Warm 220 Hz thump, softened cymbals, and midrange crunch.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   220.0f,  3.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  1500.0f,  2.5f,   0.9f,  0.0f, -20.0f},
        {1, LPF,  ST,   S12,  7000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 04 // SYNTH & KEYS
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Synth Bus Carve & Air", 3,  // 21
     "Leaves room for kick & bass while expanding stereo chord presence and air.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,   120.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   250.0f, -1.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, SIDE, S24,  2000.0f,  2.0f,   0.8f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  2.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    50.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  4000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Wide Pad Side Bloom", 3,  // 22
     "Pushes lush harmonic bloom outward to Sides while opening center space for vocals.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, SIDE, S24,   800.0f,  2.5f,   0.7f,  0.0f, -20.0f},
        {1, HSH,  SIDE, S24,  5000.0f,  2.0f,   0.7f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,  2500.0f, -2.0f,   1.0f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Analog Lead & Pluck Bite", 3,  // 23
     "Tight 120 Hz HPF with snappy 1.8 kHz and 5.2 kHz harmonic articulation.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,   120.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  1800.0f,  2.5f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  5200.0f,  2.0f,   1.4f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   700.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Acid Resonance Control", 3,  // 24
     "Dynamic high-Q taming keeps sweeping filter peaks musical without killing bite.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   850.0f,  0.0f,   6.0f, -6.0f, -24.0f},
        {1, BELL, ST,   S24,  1600.0f,  0.0f,   6.0f, -6.0f, -24.0f},
        {1, BELL, ST,   S24,  3000.0f,  0.0f,   6.0f, -5.0f, -26.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   400.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Felt Piano Intimate", 3,  // 25
     "Softens hammer harshness at 2.6 kHz while lifting chest warmth and air.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S12,    35.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   180.0f,  2.0f,   0.9f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2600.0f, -2.5f,   1.8f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 11000.0f,  2.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Grand Piano Concert", 3,  // 26
     "Balanced stereo resonance clarity for bright acoustic piano stems.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   220.0f, -1.5f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  3000.0f, -1.0f,   1.5f,  0.0f, -20.0f},
        {1, HSH,  SIDE, S24,  9000.0f,  1.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Electric Keys Bell", 3,  // 27
     "Warm tine low-mids paired with stereo chorus sparkle.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   350.0f,  2.0f,   0.9f,  0.0f, -20.0f},
        {1, HSH,  SIDE, S24,  6000.0f,  2.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 05 // VOCAL BUS
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Lead Vocal Radio Ready", 4,  // 28
     "Clean 95 Hz sub cut, 240 Hz mud control, 3.2 kHz presence, and smooth 12 kHz air.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    95.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   240.0f, -1.5f,   1.3f, -3.0f, -22.0f},
        {1, BELL, ST,   S24,  3200.0f,  2.5f,   1.2f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 12000.0f,  2.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Intimate Whisper Air", 4,  // 29
     "Up-close chest weight around 160 Hz with airy 10 kHz silk and dynamic de-ess.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    70.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   160.0f,  2.0f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  3.0f,   0.7f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  6800.0f,  0.0f,   3.0f, -6.0f, -28.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Harshness & De-Ess Guard", 4,  // 30
     "Dynamic vocal surgeon taming 3.8 kHz nasality and 6.5 kHz sibilance cleanly.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  3800.0f,  0.0f,   3.0f, -4.5f, -24.0f},
        {1, BELL, ST,   S24,  6500.0f,  0.0f,   2.5f, -6.0f, -28.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Thick Chest & Tube Silk", 4,  // 31
     "Adds body to thin microphones while rolling spiky top edge off gently.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S12,    50.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   180.0f,  3.0f,   0.8f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24,  9000.0f, -2.0f,   0.6f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  4000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Backing Vocal Side Pocket", 4,  // 32
     "High-passed and carved at 2 kHz so stacks sit wide behind the lead vocal.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   300.0f, -1.5f,   1.2f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,  2000.0f, -3.5f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f, -1.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Rap Vocal Punch & Cut", 4,  // 33
     "Articulate 2.4 kHz & 5 kHz diction bite with controlled 210 Hz chest boom.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   210.0f, -1.0f,   1.3f, -3.5f, -22.0f},
        {1, BELL, ST,   S24,  2400.0f,  2.5f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  5000.0f,  2.0f,   1.5f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Choir & Harmony Mist", 4,  // 34
     "Smooth orchestral vocal blend removing low mud and spiky consonants.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    90.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   280.0f, -2.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  5500.0f, -1.0f,   2.0f, -4.0f, -26.0f},
        {1, HSH,  ST,   S24, 12000.0f,  1.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 06 // BASS & 808
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"808 Sub Anchor & Growl", 5,  // 35
     "Pure mono sub fundamentals at 46 Hz + audible 900 Hz phone-speaker growl.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    22.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, HPF,  SIDE, S36,   120.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,    46.0f,  3.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   900.0f,  3.0f,   1.2f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Mono Sub + Stereo Grit", 5,  // 36
     "Keeps sub mono below 130 Hz while lifting harmonic buzz cleanly on the sides.",
     kCharacterTube, 1.0f, {
        {1, HPF,  SIDE, S36,   130.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, SIDE, S24,  1200.0f,  3.0f,   0.9f,  0.0f, -20.0f},
        {1, HSH,  SIDE, S24,  3500.0f,  2.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    50.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   700.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Finger Bass Guitar Pocket", 5,  // 37
     "Warm 95 Hz roundness, scooped 280 Hz wool, and 1.6 kHz string definition.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    95.0f,  2.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   280.0f, -3.0f,   1.4f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  1600.0f,  2.5f,   1.2f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    50.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  4000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Reese Bass Mid Sculpt", 5,  // 38
     "Dynamic sub control plus aggressive 750 Hz and 2.8 kHz synth bass roar.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    25.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, LSH,  ST,   S24,    60.0f,  0.0f,   0.7f, -4.0f, -20.0f},
        {1, BELL, ST,   S24,   750.0f,  3.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2800.0f,  3.0f,   1.2f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   350.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Kick / Bass Separation", 5,  // 39
     "Carves 58 Hz kick fundamental gently so bass locks right above & around the kick.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    28.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    58.0f, -2.0f,   1.4f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    95.0f,  1.5f,   1.2f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Warm Upright Wood Bass", 5,  // 40
     "Rich acoustic 85 Hz resonance and natural fingerboard pluck at 1.9 kHz.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    35.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    85.0f,  2.5f,   1.1f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   400.0f, -1.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  1900.0f,  2.0f,   1.3f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   900.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 07 // KICK & SNARE
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Club Kick Sub + Click", 6,  // 41
     "Deep 54 Hz weight, huge 250 Hz mud scoop, and laser-tight 3.8 kHz beater click.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    28.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    54.0f,  4.0f,   1.1f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   250.0f, -5.0f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  3800.0f,  4.0f,   2.0f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   100.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   700.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Tight Acoustic Kick", 6,  // 42
     "68 Hz punch and 2.8 kHz wood beater snap with boxiness removed at 340 Hz.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    68.0f,  3.0f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   340.0f, -4.0f,   1.6f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2800.0f,  3.0f,   1.5f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Snare Crack & Chest", 6,  // 43
     "200 Hz snare body fatness, 520 Hz hollow ring cut, and 4.2 kHz snap.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    70.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   200.0f,  3.0f,   1.2f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   520.0f, -3.5f,   2.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  4200.0f,  3.0f,   1.4f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Snare Ring Surgical Cut", 6,  // 44
     "High-Q dynamic notch control taming metallic snare overtones cleanly.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   900.0f, -1.0f,   8.0f, -6.0f, -26.0f},
        {1, BELL, ST,   S24,  1750.0f, -1.0f,  10.0f, -6.0f, -26.0f},
        {1, BELL, ST,   S24,  3100.0f,  0.0f,   9.0f, -5.0f, -28.0f},
        {0, BELL, ST,   S24,   200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Crisp Hats & Cymbals", 6,  // 45
     "260 Hz HPF sweeps rumble away while lifting 10 kHz shimmer cleanly.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,   260.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   800.0f, -1.5f,   1.0f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  3.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Tom Resonance Sculpt", 6,  // 46
     "Big low-end tom thump with hollowed 400 Hz paperiness and stick attack.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    50.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   100.0f,  3.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   400.0f, -4.0f,   1.6f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  4000.0f,  2.5f,   1.3f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 08 // GUITARS & STRINGS
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Acoustic Guitar Sparkle", 7,  // 47
     "Cleans 110 Hz HPF + 220 Hz body boom, adding sweet pick shimmer at 10 kHz.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,   110.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   220.0f, -3.0f,   1.3f,  0.0f, -20.0f},
        {1, HSH,  ST,   S24, 10000.0f,  3.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   700.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Electric Guitar Cab Tame", 7,  // 48
     "Carves fizz above 6.5 kHz and tames 3.4 kHz harshness with tight 90 Hz HPF.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S24,    90.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  3400.0f, -1.5f,   2.0f, -4.0f, -22.0f},
        {1, LPF,  ST,   S24,  6500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Wide Rhythm Guitars", 7,  // 49
     "Scoops center 1.8 kHz slightly for lead vocals while boosting crunchy wide mids.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,  1800.0f, -1.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, SIDE, S24,   900.0f,  2.0f,   0.8f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  4000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Cinema Cello Warmth", 7,  // 50
     "Rich 160 Hz wooden chest resonance paired with bow articulation at 2.8 kHz.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S12,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   160.0f,  2.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2800.0f,  2.0f,   1.2f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   400.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Lush Orchestral Strings", 7,  // 51
     "Tames rosiny 2.4 kHz glare while bathing stereo wings in 11 kHz air.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  2400.0f, -1.0f,   1.6f, -3.5f, -22.0f},
        {1, HSH,  SIDE, S24, 11000.0f,  3.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   100.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Solo Violin & Viola Silk", 7,  // 52
     "Natural wooden body lift at 440 Hz with dynamic protection against harsh peaks.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,   100.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   440.0f,  2.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  3000.0f,  0.0f,   2.0f, -4.5f, -22.0f},
        {1, HSH,  ST,   S24, 12000.0f,  1.0f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 09 // MID / SIDE
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Side-Only Air Exciter", 8,  // 53
     "Strictly cleans low sides (<130 Hz) and lifts stereo air above 6 kHz; Mid untouched.",
     kCharacterClean, 1.0f, {
        {1, HPF,  SIDE, S24,   130.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, HSH,  SIDE, S24,  6000.0f,  2.5f,   0.7f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    50.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   300.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Center Vocal Focus", 8,  // 54
     "Lifts 1.8 kHz presence exclusively in Mid while carving Sides for stereo room.",
     kCharacterClean, 1.0f, {
        {1, BELL, MID,  S24,  1800.0f,  2.0f,   1.0f,  0.0f, -20.0f},
        {1, BELL, SIDE, S24,  2000.0f, -2.0f,   0.8f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   700.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Mono Sub Anchor < 120 Hz", 8,  // 55
     "High-passes stereo Sides at 120 Hz while adding +1.8 dB mono punch at 55 Hz.",
     kCharacterClean, 1.0f, {
        {1, HPF,  SIDE, S36,   120.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,    55.0f,  1.8f,   1.1f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   200.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  7000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Stereo Wing Lift (Side Bell)", 8,  // 56
     "Opens 400 Hz and 4 kHz only in the Side field for immersive width.",
     kCharacterConsole, 1.0f, {
        {1, BELL, SIDE, S24,   400.0f,  2.0f,   0.9f,  0.0f, -20.0f},
        {1, BELL, SIDE, S24,  4000.0f,  2.5f,   0.9f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  2000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Mid Punch / Side Scoop", 8,  // 57
     "Tightens centered kick/snare/vocal impact while thinning wide low-mid haze.",
     kCharacterConsole, 1.0f, {
        {1, HPF,  SIDE, S24,   100.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,    90.0f,  1.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, MID,  S24,  2500.0f,  1.5f,   1.0f,  0.0f, -20.0f},
        {1, BELL, SIDE, S24,   300.0f, -2.5f,   0.9f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  6000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 12000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Mastering Tilt M/S Balance", 8,  // 58
     "Warm +1 dB Mid tilt toward lows paired with bright +1.5 dB Side air tilt.",
     kCharacterClean, 1.0f, {
        {1, LSH,  MID,  S24,   300.0f,  1.0f,   0.5f,  0.0f, -20.0f},
        {1, TILT, SIDE, S24,  3000.0f,  1.5f,  0.65f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   150.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},

    // 10 // SURGICAL & FX
    // band: on shape route slope     freq   gain      q    dyn  thresh
    {"Mastering 30Hz Linear Cut", 9,  // 59
     "Steep 36 dB/oct subsonic infrasonic protection preserving punch at 45 Hz.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S36,    30.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,    45.0f,  0.8f,   1.2f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   100.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  4000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Boxiness 300Hz Tamer", 9,  // 60
     "Broad static + dynamic scoop around 280-360 Hz to clean congested recordings.",
     kCharacterClean, 1.0f, {
        {1, HPF,  ST,   S24,    40.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   300.0f, -2.0f,   0.6f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   340.0f,  0.0f,   1.5f, -4.0f, -22.0f},
        {0, BELL, ST,   S24,    80.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  3000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  8000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 14000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Ear-Fatigue 3kHz Guard", 9,  // 61
     "Transparent dynamic ceiling softening harsh 2.8k and 5.5k ear-piercing resonances.",
     kCharacterClean, 1.0f, {
        {1, BELL, ST,   S24,  2800.0f,  0.0f,   2.5f, -4.0f, -22.0f},
        {1, BELL, ST,   S24,  5500.0f,  0.0f,   3.0f, -4.0f, -24.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   250.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1500.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 15000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Telephone Radio Bandpass", 9,  // 62
     "Tight 420 Hz HPF + 2.8 kHz LPF with resonant midrange focus for intros & hooks.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S36,   420.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, LPF,  ST,   S36,  2800.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,  1200.0f,  4.0f,   2.0f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   100.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   600.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  5000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 16000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
    {"Underwater Deep Filter", 9,  // 63
     "Creamy 48 dB/oct 340 Hz transition filter with warm 110 Hz sub glow.",
     kCharacterTube, 1.0f, {
        {1, HPF,  ST,   S12,    28.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {1, BELL, ST,   S24,   110.0f,  2.8f,   0.9f,  0.0f, -20.0f},
        {1, LPF,  ST,   S48,   360.0f,  0.0f,  0.85f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,    60.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,   220.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  1000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24,  4000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
        {0, BELL, ST,   S24, 10000.0f,  0.0f,  0.71f,  0.0f, -20.0f},
    }},
};

// Gives the heading for a category number as stored in a preset, so presetCategoryLabel(0) is "01
// // MASTER BUS". The result is never null: it is a label or an empty string, so a caller can
// print or measure it without a test. Both are constants that last as long as the module is
// loaded, so nothing has to be copied or freed, and since no state is changed the call needs no
// WriterScope. An empty result is the sign of a number that names no category.
const char* presetCategoryLabel(int category)
{
    // Refuses where factoryPreset clamps: a wrong heading would put presets under a group they do
    // not belong to, while an empty one shows nothing. With ten labels the valid numbers are 0 to
    // 9, so 10 and -1 both end here. The lower bound needs its own test because the parameter is
    // signed.
    if (category < 0 || category >= kCategoryCount) return "";
    // Returns the pointer held in the table, so two calls with the same category give the same
    // address, and the caller must not write through it.
    return kCategoryLabels[category];
}

// Finds the curve for a program number and always has one to return, because a reference cannot
// say "none": numbers outside the table give the nearest end. A caller that has to tell a bad
// number from a good one must check it first, as the dispatcher does when the host asks for a name
// by index. The position in the table is the program number, and parseStateChunk reads such a
// number from saved state, so moving or inserting a preset makes older states point at another
// curve. New entries keep old numbers right only at the end.
const FactoryPreset& factoryPreset(int program)
{
    // Program -1 becomes 0, "Init Flat Reference", whose eight bands are all off, so a negative
    // number leads to a curve that changes nothing.
    if (program < 0) program = 0;
    // The last index is one below the count: with 64 presets both 64 and 1000 become 63,
    // "Underwater Deep Filter". Taken from kPresetCount, the limit follows the table when it
    // grows.
    if (program >= kPresetCount) program = kPresetCount - 1;
    // A reference to the constant entry, not a copy: it stays valid while the module is loaded and
    // costs nothing to pass on. Changes by the user have to go into the instance's own settings,
    // since this entry is shared by all instances in the process.
    return kFactoryPresets[program];
}

} // namespace orvane
