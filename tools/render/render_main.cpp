// orvaneeq-render: an offline host for OrvaneEQ.so. It loads the plug-in
// through its entry point and drives it only through its interface record.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "plugin_host/plugin_loader.h"
#include "plugin_host/record_session.h"

using namespace orvane;

namespace {

intptr_t hostCallback(VstEffectRecord*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

std::string defaultPluginPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "OrvaneEQ.so";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "OrvaneEQ.so";
}

void printIdentity(VstEffectRecord* effect)
{
    std::printf("%s by %s, version %ld, %d parameters, %d programs\n",
                requestText(effect, kVstGetEffectName).c_str(),
                requestText(effect, kVstGetVendorString).c_str(),
                static_cast<long>(dispatchRecord(effect, kVstGetVendorVersion)), effect->numParams,
                effect->numPrograms);
}

void printParams(VstEffectRecord* effect)
{
    std::printf("%-4s %-10s %-12s %-4s %s\n", "id", "name", "display", "unit", "normalised");
    for (int i = 0; i < effect->numParams; ++i)
        std::printf("%-4d %-10s %-12s %-4s %.6f\n", i, paramNameOf(effect, i).c_str(),
                    paramDisplayOf(effect, i).c_str(), paramLabelOf(effect, i).c_str(),
                    static_cast<double>(effect->getParameter(effect, i)));
}

void printPresets(VstEffectRecord* effect)
{
    std::printf("%-3s %s\n", "#", "program");
    for (int i = 0; i < effect->numPrograms; ++i)
        std::printf("%-3d %s\n", i, requestText(effect, kVstGetProgramNameIndexed, i).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::string pluginPath = defaultPluginPath();
    bool listParams = false;
    bool listPresets = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugin" && i + 1 < argc) pluginPath = argv[++i];
        else if (arg == "--list-params") listParams = true;
        else if (arg == "--list-presets") listPresets = true;
        else {
            std::fprintf(stderr, "orvaneeq-render: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    PluginModule module;
    std::string error;
    if (!openPluginModule(pluginPath, module, error)) {
        std::fprintf(stderr, "orvaneeq-render: cannot load %s: %s\n", pluginPath.c_str(), error.c_str());
        return 1;
    }
    VstEffectRecord* effect = module.vstPluginMain(hostCallback);
    if (!effect) {
        std::fprintf(stderr, "orvaneeq-render: the plug-in gave no instance\n");
        return 1;
    }
    printIdentity(effect);
    if (listPresets) printPresets(effect);
    if (listParams) printParams(effect);
    dispatchRecord(effect, kVstClose);
    return 0;
}
