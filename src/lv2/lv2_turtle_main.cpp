// The bundle's generator: writes the Turtle files into the bundle folder
// named on the command line.
//   orvaneeq-lv2-turtle BUNDLE_DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "lv2/lv2_turtle.h"

namespace {

// Written to a temporary file first, so a cut-off run leaves no half file.
bool writeFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvaneeq-lv2-turtle BUNDLE_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    using namespace orvane::lv2;
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {kManifestFile, manifestTurtle()},
        {kPluginFile, pluginTurtle()},
        {kPresetsFile, presetsTurtle()},
    };
    for (const auto& file : files) {
        if (!writeFile(dir + "/" + file.name, file.text)) {
            std::fprintf(stderr, "orvaneeq-lv2-turtle: cannot write %s/%s\n", dir.c_str(), file.name);
            return 1;
        }
    }
    return 0;
}
