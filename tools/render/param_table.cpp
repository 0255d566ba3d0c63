#include "render/param_table.h"

#include "plugin/params.h"
#include "plugin_host/record_session.h"

namespace orvane {

void printParamTable(VstEffectRecord* effect, std::FILE* out)
{
    std::fprintf(out, "%-4s %-10s %-12s %-4s %s\n", "id", "name", "display", "unit", "normalised");
    for (int i = 0; i < effect->numParams; ++i)
        std::fprintf(out, "%-4d %-10s %-12s %-4s %.6f\n", i, paramNameOf(effect, i).c_str(),
                     paramDisplayOf(effect, i).c_str(), paramUnit(i),
                     static_cast<double>(effect->getParameter(effect, i)));
}

} // namespace orvane
