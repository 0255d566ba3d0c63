/*
 * Turns band settings into display strings and a route's colour; infoLineText builds its line from
 * signedGainText and the shared name and number formatters, and no call changes any state.
 */
#include "editor/editor_text.h"

#include <algorithm>
#include <cmath>

#include "plugin/number_text.h"
#include "plugin/params.h"

namespace orvane {

Argb routeColour(int route)
{
    static const Argb kColours[5] = {0xFFE0E3E8, 0xFFDA8E3A, 0xFF8FA4B8, 0xFFC87956, 0xFF7EA689};
    // Route 7 takes the last colour, -1 the first.
    return kColours[std::clamp(route, 0, 4)];
}

std::string signedGainText(float gain)
{
    // Folding to positive zero keeps a gain of -0.04 from showing a minus sign before a rounded
    // zero.
    return formatFixed(std::fabs(gain) < 0.05f ? 0.0 : double(gain), 1, true);
}

std::string decibelLabel(float v)
{
    return std::fabs(v) < 0.1f ? "0" : formatFixed(v, 0, true);
}

std::string infoLineText(const EngineSettings& settings, int band)
{
    const BandSettings& b = settings.bands[std::clamp(band, 0, kBandCount - 1)];
    std::string text = "BAND " + std::to_string(band + 1) + "  //  " + shapeName(b.shape) + "  //  "
                     + routeName(b.route) + "  //  " + frequencyText(b.freq) + "  //  "
                     + signedGainText(b.gain) + " dB  //  Q " + formatFixed(b.q, 2);
    if (!b.on) text += "  (BYPASSED)";
    return text;
}

} // namespace orvane
