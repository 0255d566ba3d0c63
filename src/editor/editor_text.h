// The texts and colours the editor derives from the settings: route colours,
// the info line, gain and label figures. Locale-proof, like every number
// text of the plug-in.
#pragma once

#include <string>

#include "draw/canvas.h"
#include "dsp/engine_settings.h"

namespace orvane {

// STEREO, MID, SIDE, LEFT, RIGHT; codes out of range are clamped.
Argb routeColour(int route);

// "BAND 3  //  BELL  //  MID  //  2.40k  //  +1.5 dB  //  Q 0.71", with
// "  (BYPASSED)" for a band that is off.
std::string infoLineText(const EngineSettings& settings, int band);

// "%+.1f" of a gain, with |gain| < 0.05 shown as +0.0.
std::string signedGainText(float gain);

// "%+.0f" of an axis label, "0" when |v| < 0.1.
std::string decibelLabel(float v);

} // namespace orvane
