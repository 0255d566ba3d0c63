// The exported entry point: the host calls it once per instance and keeps the
// record it returns.
#include "plugin/plugin_instance.h"

#if defined(_WIN32)
#define ORVANE_EXPORT extern "C" __declspec(dllexport)
#else
#define ORVANE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

ORVANE_EXPORT orvane::VstEffectRecord* VSTPluginMain(orvane::VstHostCallback hostCallback)
{
    orvane::PluginInstance* instance = orvane::createPluginInstance(hostCallback);
    return instance ? instance->effect : nullptr;
}

#if !defined(_WIN32)
// Older Linux hosts look for "main"; it is the same function. (The Windows
// build exports the alias from its module definition file.)
extern "C" __attribute__((visibility("default"), alias("VSTPluginMain")))
orvane::VstEffectRecord* orvaneMainAlias(orvane::VstHostCallback) __asm__("main");
#endif
