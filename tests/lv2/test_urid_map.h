// The URID map the LV2 tests hand to the plug-in as a host's feature: each
// URI gets the next number, from 1, for the life of the test program.
#pragma once

#include <string>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

inline LV2_URID mapTestUri(LV2_URID_Map_Handle, const char* uri)
{
    static std::vector<std::string> uris;
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

inline LV2_URID_Map* testUridMap()
{
    static LV2_URID_Map map = {nullptr, mapTestUri};
    return &map;
}

// The map as a null-terminated feature list.
inline const LV2_Feature* const* testUridFeatures()
{
    static const LV2_Feature feature = {LV2_URID__map, testUridMap()};
    static const LV2_Feature* const features[] = {&feature, nullptr};
    return features;
}
