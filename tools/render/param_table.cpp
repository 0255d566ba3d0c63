#include "render/param_table.h"

#include <string>

#include "plugin/number_text.h"
#include "plugin/params.h"
#include "plugin_host/record_session.h"

namespace orvane {

namespace {

// The range or the choices of a parameter, from the parameter table linked
// into the tool (the choices' texts as a fresh set of settings shows them).
std::string takesText(int id)
{
    if (!isValidParamId(id)) return "";
    const int choices = choiceCount(id);
    if (choices > 1) {
        std::string text;
        for (int k = 0; k < choices; ++k) {
            EngineSettings settings;
            applyNormalizedValue(settings, id, static_cast<float>(k) / static_cast<float>(choices - 1));
            text += (k ? ", " : "") + paramDisplayText(settings, id);
        }
        return choices == 2 && text != "OFF, ON" ? text + " (or OFF, ON)" : text;
    }
    float low = 0.0f, high = 0.0f;
    if (!typedRange(id, low, high)) return "";
    const std::string label = paramUnit(id);
    return formatGeneral(low, 6) + " .. " + formatGeneral(high, 6) + (label.empty() ? "" : " " + label);
}

} // namespace

void printParamTable(VstEffectRecord* effect, std::FILE* out)
{
    std::fprintf(out, "%-4s %-10s %-12s %-4s %-11s %s\n", "id", "name", "display", "unit", "normalised", "takes");
    for (int i = 0; i < effect->numParams; ++i)
        std::fprintf(out, "%-4d %-10s %-12s %-4s %-11.6f %s\n", i, paramNameOf(effect, i).c_str(),
                     paramDisplayOf(effect, i).c_str(), paramUnit(i),
                     static_cast<double>(effect->getParameter(effect, i)), takesText(i).c_str());
}

} // namespace orvane
