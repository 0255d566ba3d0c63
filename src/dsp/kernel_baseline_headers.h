// The headers a block_driver_<level>.cpp reads before it sets its
// instruction set for the rest of the file. Functions that are not always
// inlined (the standard library's, and the plain inline ones of these
// headers) may be emitted in several files and merged by the linker, so
// they must be compiled for the baseline everywhere; the always-inlined
// vector helpers read after the target is set are compiled for the level
// itself, so that their lane masks stay in the level's registers.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "dsp/analyzer.h"
#include "dsp/auto_gain.h"
#include "dsp/biquad.h"
#include "dsp/engine_kernels.h"
#include "dsp/engine_readouts.h"
#include "dsp/engine_settings.h"
#include "dsp/filter_design.h"
#include "dsp/halfband.h"
#include "dsp/k_weighting.h"
#include "dsp/latest_mailbox.h"
#include "dsp/shaper.h"
