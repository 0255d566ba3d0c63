// The settings of a factory preset, apart from the instance that loads them,
// so that the LV2 bundle's generator builds its presets from the very same
// records a program change applies.
#include "plugin/factory_presets.h"
#include "plugin/programs.h"

namespace orvane {

EngineSettings presetSettings(int n)
{
    const FactoryPreset& preset = factoryPreset(n);
    EngineSettings s = defaultEngineSettings();
    s.character = preset.character;
    s.scale = preset.scale;
    for (int b = 0; b < kBandCount; ++b) {
        const BandPreset& p = preset.bands[b];
        BandSettings& band = s.bands[b];
        band.on = p.on ? 1 : 0;
        band.solo = 0;
        band.shape = p.shape;
        band.route = p.route;
        band.slope = p.slope;
        band.freq = p.freq;
        band.gain = p.gain;
        band.q = p.q;
        band.dyn = p.dyn;
        band.thresh = p.thresh;
    }
    return s;
}

} // namespace orvane
