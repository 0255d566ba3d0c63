// A plug-in instance for unit tests, built and closed through the same
// functions the entry point and the close request use.
#pragma once

#include <vector>

#include "plugin/parameter_writes.h"
#include "plugin/plugin_instance.h"

struct TestInstance {
    orvane::PluginInstance* instance = orvane::createPluginInstance(nullptr);
    ~TestInstance() { orvane::destroyPluginInstance(instance->effect); }
    orvane::PluginInstance& operator*() { return *instance; }
    orvane::PluginInstance* operator->() { return instance; }

    std::vector<float> params() const
    {
        std::vector<float> values;
        for (int id = 0; id < orvane::kParamCount; ++id)
            values.push_back(orvane::paramValue(*instance, id));
        return values;
    }
};
