// The peaks the passes of a block gather for the meters and the signal
// detection. A plain record, seen by the process entry without the kernels.
#pragma once

namespace orvane {

// The block's peaks: of the sanitised input and of the output per channel,
// and `hostIn`, the largest |x| of the host's input over both channels (a
// NaN passed over, an infinity counted), for the signal detection.
struct ChunkPeaks {
    float inL = 0.0f, inR = 0.0f, outL = 0.0f, outR = 0.0f;
    float hostIn = 0.0f;
};

} // namespace orvane
