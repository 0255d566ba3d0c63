// Tests of the factory preset table: the published list, the reference curves,
// the layout rules every curve follows, and a checker that reads each browser
// description and verifies that the curve does what the text promises.
#include "plugin/factory_presets.h"

#include "dsp/engine_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The expected text and tags of one program. The position in kList is the program number, so rows
// must stay in the order of kFactoryPresets.
struct ListedPreset {
    const char* name;
    int category;
    int character;
    const char* description;
};

// The published preset list in program order: name, category, character,
// browser description.
const ListedPreset kList[kPresetCount] = {
    {"Init Flat Reference", 0, 0,
     "Zero-color transparent starting point with 8 ready bands."},
    {"Master Clarity & Air", 0, 0,
     "Tight 24 Hz sub clean, mid-mud scoop, and wide side silk sheen."},
    {"Streaming Loudness Tilt", 0, 1,
     "Balanced console master curve lifting upper detail while keeping lows controlled."},
    {"Club Master Mono Sub", 0, 1,
     "Mono-anchors sub bass under 110 Hz and lifts club kick weight plus hi-hat sparkle."},
    {"Vinyl Warmth Master", 0, 2,
     "Tube richness with gentle 16 kHz roll-off, chest fullness, and silky 400 Hz control."},
    {"Broadcast Wide Reference", 0, 0,
     "Polished translation curve for full stereo width without harsh upper-mid glare."},
    {"Transparent Master Guard", 0, 0,
     "Dynamic safety net catching mud buildup and 3.5 kHz harshness only on peaks."},
    {"Mix Bus Smile & Anchor", 1, 1,
     "Classic analog mix-bus weight at 65 Hz with open 10 kHz air and clean 280 Hz."},
    {"Mud Stripper & Sheen", 1, 0,
     "Clears boxy 250-450 Hz congestion across dense stems and opens high air."},
    {"Wide Stereo Bus Glue", 1, 1,
     "Focused center punch paired with lush stereo side shimmer above 3 kHz."},
    {"Warm Analog Bus", 1, 2,
     "Tube body weight at 90 Hz and 1.2 kHz warmth, soothing digital brittle highs."},
    {"Modern Pop Polish", 1, 1,
     "Forward mid presence, deep tight bottom, and radio air sparkle."},
    {"Open Rock & Live Bus", 1, 2,
     "Punchy 110 Hz snare/tom weight and gritty 2.2 kHz guitar forwardness."},
    {"Hip-Hop Bounce Mix Bus", 1, 1,
     "Heavy 48 Hz sub extension, clean vocal pocket, and crisp hi-hat silk."},
    {"Punchy Drum Bus", 2, 1,
     "Big 62 Hz kick weight, hollowed 360 Hz boxiness, and snappy 4.5 kHz stick crack."},
    {"Boom & Crack Slam", 2, 2,
     "Hard-hitting hip-hop/trap drum bus with sub slam and high-hat air."},
    {"Overhead Air & Tight Kit", 2, 1,
     "Lifts cymbal shimmer on Side channel while keeping snare & kick glued in Mid."},
    {"Parallel Smash Drum Prep", 2, 2,
     "Aggressive V-curve built specifically for parallel crushed drum aux channels."},
    {"Acoustic Live Kit Natural", 2, 1,
     "Gentle console shaping preserving natural room body without mud."},
    {"Club Percussion Crisp", 2, 0,
     "Cuts 240 Hz synth bass overlap cleanly and illuminates crisp top loops."},
    {"Lo-Fi Dusty Breakbeat", 2, 2,
     "Warm 220 Hz thump, softened cymbals, and midrange crunch."},
    {"Synth Bus Carve & Air", 3, 0,
     "Leaves room for kick & bass while expanding stereo chord presence and air."},
    {"Wide Pad Side Bloom", 3, 1,
     "Pushes lush harmonic bloom outward to Sides while opening center space for vocals."},
    {"Analog Lead & Pluck Bite", 3, 2,
     "Tight 120 Hz HPF with snappy 1.8 kHz and 5.2 kHz harmonic articulation."},
    {"Acid Resonance Control", 3, 2,
     "Dynamic high-Q taming keeps sweeping filter peaks musical without killing bite."},
    {"Felt Piano Intimate", 3, 2,
     "Softens hammer harshness at 2.6 kHz while lifting chest warmth and air."},
    {"Grand Piano Concert", 3, 1,
     "Balanced stereo resonance clarity for bright acoustic piano stems."},
    {"Electric Keys Bell", 3, 1,
     "Warm tine low-mids paired with stereo chorus sparkle."},
    {"Lead Vocal Radio Ready", 4, 1,
     "Clean 95 Hz sub cut, 240 Hz mud control, 3.2 kHz presence, and smooth 12 kHz air."},
    {"Intimate Whisper Air", 4, 2,
     "Up-close chest weight around 160 Hz with airy 10 kHz silk and dynamic de-ess."},
    {"Harshness & De-Ess Guard", 4, 0,
     "Dynamic vocal surgeon taming 3.8 kHz nasality and 6.5 kHz sibilance cleanly."},
    {"Thick Chest & Tube Silk", 4, 2,
     "Adds body to thin microphones while rolling spiky top edge off gently."},
    {"Backing Vocal Side Pocket", 4, 0,
     "High-passed and carved at 2 kHz so stacks sit wide behind the lead vocal."},
    {"Rap Vocal Punch & Cut", 4, 1,
     "Articulate 2.4 kHz & 5 kHz diction bite with controlled 210 Hz chest boom."},
    {"Choir & Harmony Mist", 4, 0,
     "Smooth orchestral vocal blend removing low mud and spiky consonants."},
    {"808 Sub Anchor & Growl", 5, 2,
     "Pure mono sub fundamentals at 46 Hz + audible 900 Hz phone-speaker growl."},
    {"Mono Sub + Stereo Grit", 5, 2,
     "Keeps sub mono below 130 Hz while lifting harmonic buzz cleanly on the sides."},
    {"Finger Bass Guitar Pocket", 5, 1,
     "Warm 95 Hz roundness, scooped 280 Hz wool, and 1.6 kHz string definition."},
    {"Reese Bass Mid Sculpt", 5, 2,
     "Dynamic sub control plus aggressive 750 Hz and 2.8 kHz synth bass roar."},
    {"Kick / Bass Separation", 5, 0,
     "Carves 58 Hz kick fundamental gently so bass locks right above & around the kick."},
    {"Warm Upright Wood Bass", 5, 2,
     "Rich acoustic 85 Hz resonance and natural fingerboard pluck at 1.9 kHz."},
    {"Club Kick Sub + Click", 6, 1,
     "Deep 54 Hz weight, huge 250 Hz mud scoop, and laser-tight 3.8 kHz beater click."},
    {"Tight Acoustic Kick", 6, 1,
     "68 Hz punch and 2.8 kHz wood beater snap with boxiness removed at 340 Hz."},
    {"Snare Crack & Chest", 6, 1,
     "200 Hz snare body fatness, 520 Hz hollow ring cut, and 4.2 kHz snap."},
    {"Snare Ring Surgical Cut", 6, 0,
     "High-Q dynamic notch control taming metallic snare overtones cleanly."},
    {"Crisp Hats & Cymbals", 6, 0,
     "260 Hz HPF sweeps rumble away while lifting 10 kHz shimmer cleanly."},
    {"Tom Resonance Sculpt", 6, 2,
     "Big low-end tom thump with hollowed 400 Hz paperiness and stick attack."},
    {"Acoustic Guitar Sparkle", 7, 1,
     "Cleans 110 Hz HPF + 220 Hz body boom, adding sweet pick shimmer at 10 kHz."},
    {"Electric Guitar Cab Tame", 7, 2,
     "Carves fizz above 6.5 kHz and tames 3.4 kHz harshness with tight 90 Hz HPF."},
    {"Wide Rhythm Guitars", 7, 1,
     "Scoops center 1.8 kHz slightly for lead vocals while boosting crunchy wide mids."},
    {"Cinema Cello Warmth", 7, 2,
     "Rich 160 Hz wooden chest resonance paired with bow articulation at 2.8 kHz."},
    {"Lush Orchestral Strings", 7, 1,
     "Tames rosiny 2.4 kHz glare while bathing stereo wings in 11 kHz air."},
    {"Solo Violin & Viola Silk", 7, 0,
     "Natural wooden body lift at 440 Hz with dynamic protection against harsh peaks."},
    {"Side-Only Air Exciter", 8, 0,
     "Strictly cleans low sides (<130 Hz) and lifts stereo air above 6 kHz; Mid untouched."},
    {"Center Vocal Focus", 8, 0,
     "Lifts 1.8 kHz presence exclusively in Mid while carving Sides for stereo room."},
    {"Mono Sub Anchor < 120 Hz", 8, 0,
     "High-passes stereo Sides at 120 Hz while adding +1.8 dB mono punch at 55 Hz."},
    {"Stereo Wing Lift (Side Bell)", 8, 1,
     "Opens 400 Hz and 4 kHz only in the Side field for immersive width."},
    {"Mid Punch / Side Scoop", 8, 1,
     "Tightens centered kick/snare/vocal impact while thinning wide low-mid haze."},
    {"Mastering Tilt M/S Balance", 8, 0,
     "Warm +1 dB Mid tilt toward lows paired with bright +1.5 dB Side air tilt."},
    {"Mastering 30Hz Linear Cut", 9, 0,
     "Steep 36 dB/oct subsonic infrasonic protection preserving punch at 45 Hz."},
    {"Boxiness 300Hz Tamer", 9, 0,
     "Broad static + dynamic scoop around 280-360 Hz to clean congested recordings."},
    {"Ear-Fatigue 3kHz Guard", 9, 0,
     "Transparent dynamic ceiling softening harsh 2.8k and 5.5k ear-piercing resonances."},
    {"Telephone Radio Bandpass", 9, 2,
     "Tight 420 Hz HPF + 2.8 kHz LPF with resonant midrange focus for intros & hooks."},
    {"Underwater Deep Filter", 9, 2,
     "Creamy 48 dB/oct 340 Hz transition filter with warm 110 Hz sub glow."},
};

// First program of each category; the last entry closes category 9.
const int kCategoryStart[kCategoryCount + 1] = {0, 7, 14, 21, 28, 35, 41, 47, 53, 59, 64};

// The values are on, shape, route, slope, freq, gain, q, dyn and thresh. The frequency of 0 is
// only a placeholder outside the legal 20 to 20000 Hz range, so users of this constant fill in a
// real one before comparing.
const BandPreset kOffDefaults = {0, kShapeBell, kRouteStereo, kSlope24, 0.0f, 0.0f, 0.71f, 0.0f, -20.0f};

// Compares floats exactly, which works because both sides are written as literals and not
// computed, and it lets the smallest edit of a curve show up. A field added to BandPreset goes
// unchecked until it is compared here too.
bool sameBand(const BandPreset& a, const BandPreset& b)
{
    return a.on == b.on && a.shape == b.shape && a.route == b.route && a.slope == b.slope
        && a.freq == b.freq && a.gain == b.gain && a.q == b.q && a.dyn == b.dyn
        && a.thresh == b.thresh;
}

std::string show(const BandPreset& b)
{
    return "{on " + std::to_string(b.on) + ", shape " + std::to_string(b.shape) + ", route "
        + std::to_string(b.route) + ", slope " + std::to_string(b.slope) + ", "
        + std::to_string(b.freq) + " Hz, gain " + std::to_string(b.gain) + ", q "
        + std::to_string(b.q) + ", dyn " + std::to_string(b.dyn) + ", thresh "
        + std::to_string(b.thresh) + "}";
}

// A notch is not included: it has its own test in cuts, and the slope and zero-gain rules for cut
// filters do not apply to it.
bool isCutFilter(int shape) { return shape == kShapeHighPass || shape == kShapeLowPass; }

// Shapes whose gain the dynamics can move (a cut filter or a notch has no gain).
bool canBeDynamic(int shape)
{
    return shape == kShapeBell || shape == kShapeLowShelf || shape == kShapeHighShelf
        || shape == kShapeTilt;
}

// Both threshold limits are inclusive, but the dyn limit is strict. A bell with dyn -3.5 and
// threshold -45 is not dynamic here, although -45 is inside the legal range of the field.
bool isDynamicBand(const BandPreset& b)
{
    return b.on && canBeDynamic(b.shape) && std::fabs(b.dyn) > 0.05f && b.thresh >= -40.0f
        && b.thresh <= -6.0f;
}

TEST(FactoryPresetList, MatchesThePublishedListAndCategoryRuns)
{
    // The runs in kCategoryStart visit programs 0 to 63 once each, for example 14 to 20 for
    // category 2. A preset that moves to another category therefore needs changes both in kList
    // and in these boundaries.
    for (int c = 0; c < kCategoryCount; ++c) {
        for (int p = kCategoryStart[c]; p < kCategoryStart[c + 1]; ++p) {
            SCOPED_TRACE("program " + std::to_string(p));
            const FactoryPreset& preset = kFactoryPresets[p];
            EXPECT_STREQ(preset.name, kList[p].name);
            EXPECT_STREQ(preset.description, kList[p].description);
            EXPECT_EQ(preset.category, kList[p].category);
            EXPECT_EQ(preset.category, c);
            EXPECT_EQ(preset.character, kList[p].character);
            EXPECT_EQ(preset.scale, 1.0f);
        }
    }
}

TEST(FactoryPresetList, CategoryLabelsAndProgramClamp)
{
    const char* const labels[kCategoryCount] = {
        "01 // MASTER BUS", "02 // MIX BUS",    "03 // DRUM BUS",          "04 // SYNTH & KEYS",
        "05 // VOCAL BUS",  "06 // BASS & 808", "07 // KICK & SNARE",      "08 // GUITARS & STRINGS",
        "09 // MID / SIDE", "10 // SURGICAL & FX",
    };
    // Labels are compared by content. An index outside 0 to 9 must give an empty string and not a
    // null pointer, which EXPECT_STREQ would tell apart.
    for (int c = 0; c < kCategoryCount; ++c) EXPECT_STREQ(presetCategoryLabel(c), labels[c]);
    for (int c : {INT_MIN, -1, 10, 99}) EXPECT_STREQ(presetCategoryLabel(c), "") << c;

    // Pairs a requested program with the one that must be returned. Values below 0 give program 0
    // and values above 63 give program 63, right out to the limits of int.
    const struct {
        int program;
        int selected;
    } cases[] = {{INT_MIN, 0}, {-5, 0}, {0, 0}, {17, 17}, {63, 63}, {64, 63}, {99, 63}, {INT_MAX, 63}};
    // Comparing addresses shows that factoryPreset returns the table entry itself and not a copy
    // with equal contents.
    for (const auto& c : cases)
        EXPECT_EQ(&factoryPreset(c.program), &kFactoryPresets[c.selected]) << c.program;
}

// The reference curves, band for band: the active bands in slot order, then
// the frequencies of the bands that are off.
struct ReferenceProgram {
    int program;
    // These fill the slots from band 0 upwards without gaps, which is also the layout that
    // ValuesInRangeAndLayoutRules demands of each preset.
    std::vector<BandPreset> on;
    // Entry i belongs to slot on.size() + i; everything else in such a slot must equal
    // kOffDefaults.
    std::vector<float> offFreq;
};

// Each row lists its values in the field order of BandPreset. The first row of program 55, for
// example, is an active high-pass on the side route with slope code 2 at 120 Hz, and the second a
// mid bell of +1.8 dB at 55 Hz.
const ReferenceProgram kReference[] = {
    {0, {}, {32, 80, 250, 750, 2000, 5000, 10000, 16000}},
    {1,
     {{1, 3, 0, 1, 24.0f, 0.0f, 0.71f, 0.0f, -20.0f},
      {1, 3, 2, 0, 95.0f, 0.0f, 0.71f, 0.0f, -20.0f},
      {1, 0, 0, 1, 265.0f, -1.2f, 1.4f, 0.0f, -20.0f},
      {1, 0, 1, 1, 2400.0f, 1.0f, 0.9f, 0.0f, -20.0f},
      {1, 2, 2, 1, 8500.0f, 2.0f, 0.65f, 0.0f, -20.0f},
      {1, 2, 0, 1, 14500.0f, 1.5f, 0.7f, 0.0f, -20.0f}},
     {500, 1000}},
    {2,
     {{1, 3, 0, 1, 28.0f, 0.0f, 0.71f, 0.0f, -20.0f},
      {1, 6, 0, 1, 900.0f, 1.4f, 0.65f, 0.0f, -20.0f},
      {1, 0, 0, 1, 240.0f, -0.5f, 1.2f, -2.5f, -16.0f},
      {1, 0, 1, 1, 1200.0f, 0.8f, 0.8f, 0.0f, -20.0f},
      {1, 4, 0, 1, 19500.0f, 0.0f, 0.71f, 0.0f, -20.0f}},
     {80, 4000, 12000}},
    {6,
     {{1, 3, 0, 1, 23.0f, 0.0f, 0.71f, 0.0f, -20.0f},
      {1, 0, 0, 1, 195.0f, 0.0f, 1.3f, -3.5f, -18.0f},
      {1, 0, 1, 1, 3500.0f, 0.0f, 1.8f, -3.5f, -16.0f},
      {1, 2, 0, 1, 10500.0f, 1.0f, 0.7f, -2.0f, -14.0f}},
     {60, 600, 1500, 15000}},
    {55,
     {{1, 3, 2, 2, 120.0f, 0.0f, 0.71f, 0.0f, -20.0f},
      {1, 0, 1, 1, 55.0f, 1.8f, 1.1f, 0.0f, -20.0f}},
     {200, 500, 1000, 3000, 7000, 12000}},
    {63,
     {{1, 3, 0, 0, 28.0f, 0.0f, 0.71f, 0.0f, -20.0f},
      {1, 0, 0, 1, 110.0f, 2.8f, 0.9f, 0.0f, -20.0f},
      {1, 4, 0, 3, 360.0f, 0.0f, 0.85f, 0.0f, -20.0f}},
     {60, 220, 1000, 4000, 10000}},
};

TEST(FactoryPresetBands, ReferenceCurvesAreExact)
{
    for (const ReferenceProgram& ref : kReference) {
        // Each reference must account for all the bands, as program 55 does with 2 active and 6
        // off. This has to be an ASSERT, since a short list would make the offFreq lookup below
        // read past its end.
        ASSERT_EQ(ref.on.size() + ref.offFreq.size(), static_cast<size_t>(kBandCount));
        const FactoryPreset& preset = kFactoryPresets[ref.program];
        for (int b = 0; b < kBandCount; ++b) {
            const size_t slot = static_cast<size_t>(b);
            BandPreset expected = kOffDefaults;
            if (slot < ref.on.size()) {
                expected = ref.on[slot];
            } else {
                // For program 55, slot 5 reads offFreq[5 - 2], which is 3000 Hz.
                expected.freq = ref.offFreq[slot - ref.on.size()];
            }
            EXPECT_TRUE(sameBand(preset.bands[b], expected))
                << "program " << ref.program << " band " << b + 1 << ": "
                << show(preset.bands[b]) << ", expected " << show(expected);
        }
    }
}

// Checks the plain range of each field first, then the narrower rules that depend on whether the
// band is on and on its shape. The other tests lean on this layout, above all on off bands coming
// last.
TEST(FactoryPresetBands, ValuesInRangeAndLayoutRules)
{
    for (int p = 0; p < kPresetCount; ++p) {
        const FactoryPreset& preset = kFactoryPresets[p];
        bool seenOff = false;
        for (int i = 0; i < kBandCount; ++i) {
            const BandPreset& b = preset.bands[i];
            // The trace adds the program, the band and its full contents to each failure in the
            // loop body, so the bare range checks below need no message of their own.
            SCOPED_TRACE("program " + std::to_string(p) + " band " + std::to_string(i + 1) + " "
                         + show(b));
            EXPECT_TRUE(b.on == 0 || b.on == 1);
            EXPECT_TRUE(b.shape >= 0 && b.shape <= 6);
            EXPECT_TRUE(b.route >= 0 && b.route <= 4);
            EXPECT_TRUE(b.slope >= 0 && b.slope <= 5);
            EXPECT_TRUE(b.freq >= 20.0f && b.freq <= 20000.0f);
            EXPECT_TRUE(b.gain >= -24.0f && b.gain <= 24.0f);
            EXPECT_TRUE(b.q >= 0.15f && b.q <= 36.0f);
            EXPECT_TRUE(b.dyn >= -12.0f && b.dyn <= 12.0f);
            // This is the legal range of the field. A band with nonzero dyn must also pass
            // isDynamicBand further down, which accepts only -40 to -6 dB.
            EXPECT_TRUE(b.thresh >= -48.0f && b.thresh <= 0.0f);

            if (!b.on) {
                // An off band differs from the defaults only in its frequency.
                BandPreset expected = kOffDefaults;
                // The frequency is copied from the band under test, so the comparison covers the
                // eight other fields.
                expected.freq = b.freq;
                EXPECT_TRUE(sameBand(b, expected)) << "off band not at defaults";
                // Looking only at earlier bands compares each pair of off bands once and never a
                // band with itself.
                for (int j = 0; j < i; ++j) {
                    if (!preset.bands[j].on) {
                        EXPECT_NE(preset.bands[j].freq, b.freq) << "off bands share a frequency";
                    }
                }
                seenOff = true;
                // Off bands leave the loop here, so the checks below may assume that the band is
                // active.
                continue;
            }
            EXPECT_FALSE(seenOff) << "active band after an off band";
            // A cut filter has no gain to set, yet cuts and boosts read these fields whatever the
            // shape. A high-pass with a leftover dyn of 2, for instance, would count as a boost in
            // the description checker.
            if (isCutFilter(b.shape)) {
                EXPECT_EQ(b.gain, 0.0f);
                EXPECT_EQ(b.dyn, 0.0f);
                EXPECT_EQ(b.thresh, -20.0f);
            } else if (b.shape == kShapeBell) {
                // Narrower than the general Q range of 0.15 to 36 above. A notch falls through
                // both Q branches and keeps only that general range.
                EXPECT_TRUE(b.q >= 0.3f && b.q <= 12.0f) << "bell Q";
            } else if (b.shape != kShapeNotch) {
                EXPECT_TRUE(b.q >= 0.5f && b.q <= 1.0f) << "shelf or tilt Q";
            }
            // Any nonzero amount must be large enough and have a usable threshold: dyn 0.04 fails
            // here because it does not exceed 0.05.
            if (b.dyn != 0.0f) {
                EXPECT_TRUE(isDynamicBand(b)) << "ineffective dynamics";
            }
            // Only the static gain is limited for master bus presets. Program 6 has bands with dyn
            // -3.5 and passes, because their gain is 0.
            if (preset.category == 0) {
                EXPECT_LE(std::fabs(b.gain), 2.5f) << "master bus gain";
            }
        }
    }
}

// Starting o at p + 1 compares each pair once, 2016 pairs for 64 presets. Only the bands count, so
// a different name or character does not make two curves distinct.
TEST(FactoryPresetBands, NoTwoPresetsAlike)
{
    for (int p = 0; p < kPresetCount; ++p) {
        for (int o = p + 1; o < kPresetCount; ++o) {
            bool same = true;
            // The test of same in the loop condition is needed for the result and not just for
            // speed: without it a matching later band would overwrite an earlier difference with
            // true.
            for (int b = 0; b < kBandCount && same; ++b)
                same = sameBand(kFactoryPresets[p].bands[b], kFactoryPresets[o].bands[b]);
            EXPECT_FALSE(same) << "programs " << p << " and " << o << " have the same bands";
        }
    }
}

// ---- Description checker -------------------------------------------------
//
// Reads a description and derives what its curve must contain; only ON bands
// count. The rules are deliberately narrow: a word the checker does not know
// imposes nothing.
//
// Frequencies: every number with a unit, "240 Hz", "3.8 kHz" or "2.8k", needs
//   a band within 0.5 % of it ("<130 Hz" is the number 130); a range
//   "250-450 Hz" needs a band inside it. If the word right before the number
//   (skipping "at") is a cut word (cuts, carves, carved, scooped, hollowed,
//   removed, clean, cleans) one such band must cut: negative gain or dyn, or a
//   cut filter; after a lift word (lifts, lifting, opens, boosting) one must
//   boost.
// Slopes: "36 dB/oct" needs a high-pass or low-pass band with that slope code.
// Gains: a signed "+1.8 dB" needs a band with exactly that gain.
// Routes: "Mid" with a capital M names the Mid channel, as do "center" and
//   "centered": a MID band is needed; "Mid untouched" instead requires that
//   every band is SIDE-routed. Lower-case "mid" forms ("mid-mud", "upper-mid",
//   "low-mid", "mids", "midrange", "mid presence") name the frequency region
//   and impose no route. "side"/"sides" in any case and "stereo wings" need a
//   SIDE band. A word starting with "mono" needs a SIDE high-pass (the lows
//   are made mono by removing them from the side), at X Hz when the clause
//   says "below X Hz" or "under X Hz".
// Dynamics: "dynamic", "de-ess", "peaks", "tame(s)", "taming", "ceiling",
//   "safety net", "control(led)" need an effective dynamic band: a bell, shelf
//   or tilt with |dyn| > 0.05 dB and a threshold within -40..-6 dB.
// Filters: "HPF" or "high-pass..." needs a high-pass band, "LPF" a low-pass;
//   "roll-off" or "rolling" needs a low-pass or a high shelf with negative gain.

float hzOf(const std::string& number, const std::string& unit)
{
    // The callers pass digits captured by a regex, so stof finds a number to parse. Both "kHz" and
    // a bare "k" scale it, so "3.8" with "kHz" gives 3800.
    const float value = std::stof(number);
    return unit == "Hz" ? value : value * 1000.0f;
}

std::string wordBefore(const std::string& text, size_t pos)
{
    // Walks back over anything that is not a letter, then over the word itself. In "hollowed 360
    // Hz" it starts at the 3 and returns "hollowed"; in "removed at 340 Hz" it passes over "at"
    // and returns "removed". With no word before the number the result is empty.
    for (;;) {
        while (pos > 0 && !std::isalpha(static_cast<unsigned char>(text[pos - 1]))) --pos;
        // A hyphen ends a word just as a space does, so of "mid-mud" only "mud" would be returned.
        size_t start = pos;
        while (start > 0 && std::isalpha(static_cast<unsigned char>(text[start - 1]))) --start;
        std::string word = text.substr(start, pos - start);
        // Lower case lets the lists in checkDescription match capitalised words too. The cast to
        // unsigned char is needed because tolower is undefined for negative char values.
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A text that begins with "at" returns it as it is, since nothing stands before it.
        // Otherwise pos moves back to the start of "at", so each further round has less text left
        // and the loop ends.
        if (word != "at" || start == 0) return word;
        pos = start;
    }
}

// Matches whole words and respects case, so the entries must be in lower case, the form that
// wordBefore returns.
bool inList(const std::string& word, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

// Either static gain or dynamics is enough. A band with gain +1 and dyn -2 both cuts and boosts,
// so it satisfies a text that uses either kind of word.
bool cuts(const BandPreset& b)
{
    return b.gain < 0.0f || b.dyn < 0.0f || isCutFilter(b.shape) || b.shape == kShapeNotch;
}

bool boosts(const BandPreset& b) { return b.gain > 0.0f || b.dyn > 0.0f; }

// An unlisted steepness gives -1, which no legal slope code equals, so a text that promises 18
// dB/oct, say, is reported instead of being passed over.
int slopeCode(int dbPerOctave)
{
    switch (dbPerOctave) {
    case 12: return kSlope12;
    case 24: return kSlope24;
    case 36: return kSlope36;
    case 48: return kSlope48;
    case 6: return kSlope6;
    case 96: return kSlope96;
    default: return -1;
    }
}

// What the checker found missing, one line per rule broken; empty if none.
// Frequencies listed in textOnlyHz are skipped.
std::vector<std::string> checkDescription(const FactoryPreset& preset, const std::string& text,
                                          const std::vector<float>& textOnlyHz = {})
{
    std::vector<std::string> problems;
    // True if at least one active band satisfies the predicate. Two separate calls may be
    // satisfied by two different bands, so conditions that must hold for the same band belong in
    // one predicate.
    const auto any = [&](const std::function<bool(const BandPreset&)>& pred) {
        for (const BandPreset& b : preset.bands)
            if (b.on && pred(b)) return true;
        return false;
    };
    // The icase switch matters for the route rules, where "Mid" names a channel and "mid" only a
    // frequency region.
    const auto has = [&](const char* pattern, bool icase) {
        auto flags = std::regex::ECMAScript;
        if (icase) flags |= std::regex::icase;
        return std::regex_search(text, std::regex(pattern, flags));
    };
    // The tolerance is relative to the second argument, the frequency taken from the text: 360 Hz
    // allows 1.8 Hz either way.
    const auto near = [](float f, float hz) { return std::fabs(f - hz) <= 0.005f * hz; };

    // Group 1 is the number, group 2 the upper end of a range, group 3 a unit and group 4 a bare k
    // directly after the digits. The lookahead stops a k that begins a longer word from counting
    // as a unit, and a number without a unit, such as the one in "808 Sub", is not matched.
    static const std::regex freqRe(R"((\d+(?:\.\d+)?)(?:-(\d+(?:\.\d+)?))?(?:\s?(kHz|Hz)|(k))(?![A-Za-z]))");
    for (std::sregex_iterator it(text.begin(), text.end(), freqRe), end; it != end; ++it) {
        const std::smatch& m = *it;
        // When group 3 is empty the match ended in a bare k, which hzOf scales like kHz.
        const std::string unit = m[3].matched ? m[3].str() : "k";
        const float lo = hzOf(m[1].str(), unit);
        // The unit after a range applies to both of its ends, so "250-450 Hz" runs from 250 to 450
        // Hz, limits included. A range ends here, without the check of the word before it and
        // without regard to textOnlyHz.
        if (m[2].matched) {
            const float hi = hzOf(m[2].str(), unit);
            if (!any([&](const BandPreset& b) { return b.freq >= lo && b.freq <= hi; }))
                problems.push_back("no band within " + m.str());
            continue;
        }
        bool skipped = false;
        for (float hz : textOnlyHz) skipped = skipped || near(lo, hz);
        // Skips only this number. The other frequencies in the text and all the later rules still
        // apply.
        if (skipped) continue;
        if (!any([&](const BandPreset& b) { return near(b.freq, lo); })) {
            problems.push_back("no band at " + m.str());
            // With no band at the frequency the cut and boost checks would fail as well, so
            // stopping here keeps one fault to one line.
            continue;
        }
        // The position counts from the start of the whole text even for later matches, so it can
        // be used as an index into text.
        const std::string before = wordBefore(text, static_cast<size_t>(m.position(0)));
        // The frequency and the cut are tested on the same band. In "hollowed 360 Hz" a boost at
        // 360 Hz is reported even if another band cuts elsewhere.
        if (inList(before, {"cuts", "carves", "carved", "scooped", "hollowed", "removed", "clean",
                            "cleans"})
            && !any([&](const BandPreset& b) { return near(b.freq, lo) && cuts(b); }))
            problems.push_back("no band that cuts at " + m.str());
        if (inList(before, {"lifts", "lifting", "opens", "boosting"})
            && !any([&](const BandPreset& b) { return near(b.freq, lo) && boosts(b); }))
            problems.push_back("no band that boosts at " + m.str());
    }

    static const std::regex slopeRe(R"((\d+)\s?dB/oct)");
    for (std::sregex_iterator it(text.begin(), text.end(), slopeRe), end; it != end; ++it) {
        // Shape and slope must hold for one band, because bells and shelves carry a slope code as
        // well and would otherwise satisfy the text.
        const int code = slopeCode(std::stoi((*it)[1].str()));
        if (!any([&](const BandPreset& b) { return isCutFilter(b.shape) && b.slope == code; }))
            problems.push_back("no cut filter with " + it->str());
    }

    // The character before the sign may not be a letter, digit or dot, so the hyphen in a range
    // such as "3-5 dB" is not read as a minus. The lookahead leaves "dB/oct" to the slope rule,
    // and a gain without a sign imposes nothing.
    static const std::regex gainRe(R"((?:^|[^\w.])([+-]\d+(?:\.\d+)?)\s?dB(?!/))");
    for (std::sregex_iterator it(text.begin(), text.end(), gainRe), end; it != end; ++it) {
        const float gain = std::stof((*it)[1].str());
        // Only the static gain is compared, not dyn. The small tolerance absorbs float rounding
        // yet still tells 1.8 from 1.5.
        if (!any([&](const BandPreset& b) { return std::fabs(b.gain - gain) < 1e-4f; }))
            problems.push_back("no band with gain " + (*it)[1].str() + " dB");
    }

    // This phrase has to be tested first: it also contains the word "Mid", and the branch below
    // would demand a MID band in a text that rules one out.
    if (has(R"(\bMid untouched\b)", false)) {
        // Works the other way round from the other rules by looking for an offender. Stereo, left
        // and right bands count as well as mid ones, since each of them alters the mid signal.
        if (any([](const BandPreset& b) { return b.route != kRouteSide; }))
            problems.push_back("Mid untouched, yet a band reaches the mid");
    } else if (has(R"(\bMid\b|\b[Cc]enter(ed)?\b)", false)) {
        if (!any([](const BandPreset& b) { return b.route == kRouteMid; }))
            problems.push_back("Mid named, no MID band");
    }
    // The word boundaries keep "inside" from counting, while "Side-Only" and "Sides" do.
    if (has(R"(\bsides?\b|\bstereo wings\b)", true)
        && !any([](const BandPreset& b) { return b.route == kRouteSide; }))
        problems.push_back("Side named, no SIDE band");

    // Shared by both mono rules, so they agree on what removes the lows from the side signal.
    const auto sideHighPass = [](const BandPreset& b) {
        return b.shape == kShapeHighPass && b.route == kRouteSide;
    };
    // There is no boundary after the word, so "Mono-anchors" counts too. A high-pass at any
    // frequency satisfies this first rule; the next one adds the frequency.
    if (has(R"(\bmono)", true) && !any(sideHighPass))
        problems.push_back("mono named, no SIDE high-pass");
    // Excluding commas, semicolons and full stops keeps the match within one clause, so a limit
    // given in a later clause is not tied to "mono". "Mono-anchors sub bass under 110 Hz" yields
    // 110.
    static const std::regex monoBelowRe(R"(mono[^,;.]*?\b(?:below|under)\s(\d+(?:\.\d+)?)\s?Hz)",
                                        std::regex::ECMAScript | std::regex::icase);
    std::smatch mono;
    // Only the first such phrase is read. A side high-pass at 100 Hz meets the rule above but
    // fails this one when the text says "below 130 Hz".
    if (std::regex_search(text, mono, monoBelowRe)) {
        const float hz = std::stof(mono[1].str());
        if (!any([&](const BandPreset& b) { return sideHighPass(b) && near(b.freq, hz); }))
            problems.push_back("mono below " + mono[1].str() + " Hz, no SIDE high-pass there");
    }

    // One dynamic band satisfies this rule however many of the words occur, and the rule does not
    // tie that band to a particular frequency.
    if (has(R"(\b(dynamic|de-ess|peaks|tames?|taming|ceiling|safety net|control(led)?)\b)", true)
        && !any(isDynamicBand))
        problems.push_back("dynamics named, no dynamic band");

    // Left open at the end so that "High-passed" and "High-passes" count. Route, slope and
    // frequency are left to the other rules.
    if (has(R"(\bHPF\b|\bhigh-pass)", true)
        && !any([](const BandPreset& b) { return b.shape == kShapeHighPass; }))
        problems.push_back("HPF named, no high-pass band");
    if (has(R"(\bLPF\b)", true)
        && !any([](const BandPreset& b) { return b.shape == kShapeLowPass; }))
        problems.push_back("LPF named, no low-pass band");
    // For a high shelf only a negative static gain counts; one that merely dips through its
    // dynamics does not roll the top off.
    if (has(R"(\broll-off\b|\brolling\b)", true)
        && !any([](const BandPreset& b) {
               return b.shape == kShapeLowPass || (b.shape == kShapeHighShelf && b.gain < 0.0f);
           }))
        problems.push_back("roll-off named, no low-pass or high-shelf cut");
    return problems;
}

// Each problem starts on a new indented line, so the result can follow directly after a message,
// and an empty list adds nothing to it.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

// Frequencies that a text names without a band of their own. Program 63
// describes the region its 48 dB/oct low-pass sweeps through (340 Hz); the
// corner itself sits at 360 Hz.
std::vector<float> textOnlyHz(int program)
{
    // The value must lie within 0.5 % of the number in the text for checkDescription to skip it.
    // The 110 Hz and the 48 dB/oct in the same description are still checked.
    if (program == 63) return {340.0f};
    return {};
}

// Reads the text from kList and the bands from kFactoryPresets. That the presets carry this same
// text is checked by MatchesThePublishedListAndCategoryRuns.
TEST(FactoryPresetDescriptions, EveryCurveDoesWhatItsTextSays)
{
    for (int p = 0; p < kPresetCount; ++p) {
        const std::vector<std::string> problems =
            checkDescription(kFactoryPresets[p], kList[p].description, textOnlyHz(p));
        EXPECT_TRUE(problems.empty())
            << "program " << p << " \"" << kList[p].description << "\":" << joined(problems);
    }
}

// Each rule of the checker must reject a curve that breaks it.
TEST(FactoryPresetDescriptions, CheckerRejectsBrokenCurves)
{
    // Each case makes a small edit that should trigger one rule. Some must edit two bands, because
    // the rule accepts any band that fits: for program 30 one band gets a threshold of -45, below
    // the -40 limit, and another loses its dyn, so that neither counts as dynamic.
    const struct {
        int program;
        // The indices refer to the current band order of that preset, so reordering its bands
        // means updating the edit as well.
        std::function<void(FactoryPreset&)> breakIt;
        // Must equal a line from checkDescription character for character, so rewording a message
        // there requires the same change here.
        const char* reported;
    } cases[] = {
        {55, [](FactoryPreset& p) { p.bands[1].freq = 60.0f; }, "no band at 55 Hz"},
        {8, [](FactoryPreset& p) { p.bands[1].freq = 200.0f; p.bands[2].freq = 500.0f; },
         "no band within 250-450 Hz"},
        {61, [](FactoryPreset& p) { p.bands[0].freq = 2900.0f; }, "no band at 2.8k"},
        {14, [](FactoryPreset& p) { p.bands[2].gain = 3.0f; }, "no band that cuts at 360 Hz"},
        {54, [](FactoryPreset& p) { p.bands[0].gain = -2.0f; }, "no band that boosts at 1.8 kHz"},
        {63, [](FactoryPreset& p) { p.bands[2].slope = kSlope36; }, "no cut filter with 48 dB/oct"},
        {55, [](FactoryPreset& p) { p.bands[1].gain = 1.5f; }, "no band with gain +1.8 dB"},
        {54, [](FactoryPreset& p) { p.bands[0].route = kRouteStereo; }, "Mid named, no MID band"},
        {53, [](FactoryPreset& p) { p.bands[1].route = kRouteStereo; },
         "Mid untouched, yet a band reaches the mid"},
        {56, [](FactoryPreset& p) { p.bands[0].route = kRouteMid; p.bands[1].route = kRouteMid; },
         "Side named, no SIDE band"},
        {36, [](FactoryPreset& p) { p.bands[0].freq = 100.0f; },
         "mono below 130 Hz, no SIDE high-pass there"},
        {35, [](FactoryPreset& p) { p.bands[1].route = kRouteStereo; },
         "mono named, no SIDE high-pass"},
        {30, [](FactoryPreset& p) { p.bands[1].thresh = -45.0f; p.bands[2].dyn = 0.0f; },
         "dynamics named, no dynamic band"},
        {62, [](FactoryPreset& p) { p.bands[1].shape = kShapeHighShelf; }, "LPF named, no low-pass band"},
        {31, [](FactoryPreset& p) { p.bands[2].gain = 2.0f; },
         "roll-off named, no low-pass or high-shelf cut"},
    };
    for (const auto& c : cases) {
        // Works on a copy, so the shared table stays intact and each case starts from the real
        // curve.
        FactoryPreset broken = kFactoryPresets[c.program];
        c.breakIt(broken);
        const std::vector<std::string> problems =
            checkDescription(broken, kList[c.program].description, textOnlyHz(c.program));
        // Looks for the expected line anywhere in the result. Further problems are allowed,
        // because one edit can break several rules: moving a band may leave its frequency missing
        // as well as its route or mono rule unmet.
        bool found = false;
        for (const std::string& line : problems) found = found || line == c.reported;
        EXPECT_TRUE(found) << "program " << c.program << ": expected \"" << c.reported
                           << "\", got:" << joined(problems);
    }
}

} // namespace
} // namespace orvane
