/*
 * Finds programs and preset categories from typed text and lists them. Program names are read from
 * the record through programNameAt, which both the search and the printed list use, so a name can
 * be typed as it is listed. Categories come from the linked factory table instead. The find
 * functions treat a text of digits as a number first, and write their result only when they
 * succeed.
 */
#include "render/preset_select.h"

#include <cctype>
#include <vector>

#include "plugin/factory_presets.h"
#include "plugin_host/record_session.h"

namespace orvane {

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isWholeNumber(const std::string& text)
{
    // Nine digits at most, so 999999999 is the largest number and std::stoi cannot overflow. A
    // longer run of digits is treated as a name.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string programNameAt(VstEffectRecord* effect, int index)
{
    // A roomy buffer in case a plug-in writes past the host's 24 bytes; the
    // answer is cut to what the host buffer holds.
    std::string name = requestText(effect, kVstGetProgramNameIndexed, index, 256);
    if (name.size() > kHostProgramNameChars) name.resize(kHostProgramNameChars);
    return name;
}

bool findPreset(VstEffectRecord* effect, const std::string& text, int& index, std::string& error)
{
    // Numbers count from 0. One that is out of range is refused here and not tried as a name, so a
    // program whose name is only digits has to be chosen by its number.
    if (isWholeNumber(text)) {
        const int number = std::stoi(text);
        if (number < effect->numPrograms) {
            index = number;
            return true;
        }
        error = "unknown preset " + text + " (the presets are 0.."
            + std::to_string(effect->numPrograms - 1) + ", see --list-presets)";
        return false;
    }
    std::string wanted = lowerCase(text);
    // The names compared with are cut to the same length, so a longer name typed in full still
    // matches.
    if (wanted.size() > kHostProgramNameChars) wanted.resize(kHostProgramNameChars);
    // Collects all matches, because two programs may share a name, or differ only in case or after
    // the cut.
    std::vector<int> found;
    for (int i = 0; i < effect->numPrograms; ++i)
        if (lowerCase(programNameAt(effect, i)) == wanted) found.push_back(i);
    if (found.size() == 1) {
        index = found[0];
        return true;
    }
    if (found.empty())
        error = "unknown preset \"" + text + "\" (see --list-presets)";
    else
        error = "preset name \"" + text + "\" is ambiguous: give its number (see --list-presets)";
    return false;
}

// The index travels in the value argument, not the index argument, and is not checked here;
// findPreset gives one in range.
void selectPreset(VstEffectRecord* effect, int index)
{
    dispatchRecord(effect, kVstSetProgram, 0, index);
}

// Typed numbers start at 1 and the result at 0, so "3" gives 2. Numbers outside the range fall
// through to the error that lists the labels.
bool findPresetCategory(const std::string& text, int& category, std::string& error)
{
    if (isWholeNumber(text)) {
        const int number = std::stoi(text);
        if (number >= 1 && number <= kCategoryCount) {
            category = number - 1;
            return true;
        }
    } else if (!text.empty()) {
        const std::string wanted = lowerCase(text);
        std::vector<int> found;
        for (int c = 0; c < kCategoryCount; ++c)
            if (lowerCase(presetCategoryLabel(c)).find(wanted) != std::string::npos) found.push_back(c);
        if (found.size() == 1) {
            category = found[0];
            return true;
        }
        if (found.size() > 1) {
            error = "category \"" + text + "\" is in several names: give more of it or its number 1.."
                + std::to_string(kCategoryCount);
            return false;
        }
    }
    std::string known;
    for (int c = 0; c < kCategoryCount; ++c) known += std::string(c ? ", " : "") + presetCategoryLabel(c);
    error = "unknown category \"" + text + "\" (" + known + ")";
    return false;
}

// `category` is 0-based, as findPresetCategory gives it, and a negative one lists all programs. If
// the program count differs from the factory table's, the category column stays blank and asking
// for a category prints only the header.
void printPresetList(VstEffectRecord* effect, int category, std::FILE* out)
{
    // The factory table describes these programs only if they are its own.
    const bool known = effect->numPrograms == kPresetCount;
    std::fprintf(out, "%-3s %-24s %s\n", "#", "category", "program");
    for (int i = 0; i < effect->numPrograms; ++i) {
        const int c = known ? factoryPreset(i).category : -1;
        if (category >= 0 && c != category) continue;
        std::fprintf(out, "%-3d %-24s %s\n", i, c >= 0 ? presetCategoryLabel(c) : "", programNameAt(effect, i).c_str());
    }
}

} // namespace orvane
