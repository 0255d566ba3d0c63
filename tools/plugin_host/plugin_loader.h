// Loads a plug-in module the way a host does and finds its entry point.
#pragma once

#include <string>

#include "plugin/vst2_abi.h"

using PluginEntry = orvane::VstEffectRecord* (*)(orvane::VstHostCallback);

struct PluginModule {
    void* handle = nullptr;
    PluginEntry vstPluginMain = nullptr;
    PluginEntry main = nullptr;
};

// Opens the module at `path` and looks up "VSTPluginMain" and "main".
bool openPluginModule(const std::string& path, PluginModule& module, std::string& error);

// Closes the module (dlclose, FreeLibrary); its instances must be closed first.
void closePluginModule(PluginModule& module);

// Any other exported symbol of an open module, or null.
void* findModuleSymbol(const PluginModule& module, const char* name);
