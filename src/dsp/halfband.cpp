// Coefficients of the half-band pair: a two-branch polyphase allpass design
// (three sections per branch). Up then down, the pair is flat to within 0.01 dB
// up to 0.458 fs (22 kHz at 48 kHz) and delays low frequencies by about 3.2
// base-rate samples.
#include "dsp/halfband.h"

namespace orvane {

const double kHalfbandBranch0[3] = {0.045362164348961, 0.337149687979074, 0.708064136363538};
const double kHalfbandBranch1[3] = {0.168087481234502, 0.522377854308354, 0.897445591172773};

} // namespace orvane
