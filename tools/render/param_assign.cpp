/*
 * Turns a typed name and value into a parameter change on a plug-in record. applyAssignment looks
 * the name up among the record's own names, then asks the linked table how many choices that id
 * has. Two or more lead to trying each choice and comparing display texts; fewer lead to parsing a
 * number and checking it against the table's range. Because ids found in the record index the
 * table, parametersMatchTable has to have answered true before assignments are applied. A refused
 * assignment leaves the parameter's value as it was.
 */
#include "render/param_assign.h"

#include <cctype>
#include <cmath>

#include "plugin/number_text.h"
#include "plugin/params.h"
#include "plugin_host/record_session.h"

namespace orvane {

namespace {

std::string lowerCase(const std::string& text)
{
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool equalNoCase(const std::string& a, const std::string& b) { return lowerCase(a) == lowerCase(b); }

// Lower case without blanks: "NAT 2X" and "nat2x" compare equal.
std::string squashed(const std::string& text)
{
    // Blanks are dropped wherever they stand, not just at the ends, so "12 dB" and "12dB" both
    // become "12db".
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

size_t skipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

std::string rangeText(float low, float high, const std::string& label)
{
    std::string text = formatGeneral(low, 6) + " .. " + formatGeneral(high, 6);
    return label.empty() ? text : text + " " + label;
}

bool assignContinuous(VstEffectRecord* effect, int id, const ParamAssignment& a,
                      std::string& error)
{
    const std::string label = paramUnit(id);
    // Puts the assignment as typed in front of each refusal, so that one bad setting among several
    // can be told apart.
    const std::string what = a.name + "=" + a.value + ": ";
    double typed = 0.0;
    if (!parseTypedValue(a.value, label, typed)) {
        error = what + "not a number" + (label.empty() ? "" : " in " + label);
        return false;
    }
    float low = 0.0f;
    float high = 0.0f;
    float normalized = 0.0f;
    // Compared in single precision, the precision of the table, so that
    // typing an end of the range ("Q=0.15") is inside it.
    const float value = static_cast<float>(typed);
    if (!typedRange(id, low, high) || !normalizedFromTyped(id, value, normalized)) {
        error = what + "the parameter takes no number";
        return false;
    }
    // Both ends belong to the range. Written as a negated test so that a value that compares false
    // with everything is refused too.
    if (!(value >= low && value <= high)) {
        error = what + formatGeneral(typed, 6) + (label.empty() ? "" : " " + label)
            + " is outside " + rangeText(low, high, label);
        return false;
    }
    effect->setParameter(effect, id, normalized);
    return true;
}

bool assignChoice(VstEffectRecord* effect, int id, int choices, const ParamAssignment& a,
                  std::string& error)
{
    // Trying a choice really sets it on the plug-in, so the earlier value is kept for the case
    // that none matches.
    const float previous = effect->getParameter(effect, id);
    std::string known;
    for (int k = 0; k < choices; ++k) {
        // Choices lie evenly over 0..1: three of them are tried at 0, 0.5 and 1. The caller sends
        // only parameters with two or more, which keeps the divisor above zero.
        effect->setParameter(effect, id, static_cast<float>(k) / static_cast<float>(choices - 1));
        const std::string display = paramDisplayOf(effect, id);
        // Returning here leaves the parameter at the matching choice, so nothing more needs
        // setting. The first match wins.
        if (choiceWordMatches(a.value, display, choices == 2, k)) return true;
        known += (k ? ", " : "") + display;
    }
    effect->setParameter(effect, id, previous);
    error = a.name + "=" + a.value + ": no such choice (" + known
        + (choices == 2 ? ", ON, OFF" : "") + ")";
    return false;
}

} // namespace

bool parametersMatchTable(VstEffectRecord* effect, std::string& error)
{
    bool same = effect->numParams == kParamCount;
    // Names are compared exactly here, case included, unlike in findParameter. A differing count
    // ends the check before any name is asked for.
    for (int id = 0; same && id < kParamCount; ++id) same = paramNameOf(effect, id) == paramName(id);
    if (!same) error = "the plug-in's parameters are not the ones this tool knows";
    return same;
}

int findParameter(VstEffectRecord* effect, const std::string& name)
{
    for (int id = 0; id < effect->numParams; ++id)
        if (equalNoCase(paramNameOf(effect, id), name)) return id;
    return -1;
}

// Works left to right: blanks, a plus sign, the number, then whatever remains as the unit. With
// label "Hz", "2.4 kHz" gives 2.4, the k makes it 2400 and "Hz" is left to match the label.
// `value` is written only on success.
bool parseTypedValue(const std::string& text, const std::string& label, double& value)
{
    size_t at = skipBlanks(text, 0);
    if (at < text.size() && text[at] == '+') ++at; // "+3dB" as the display shows it
    double number = 0.0;
    const char* first = text.data() + at;
    const char* after = parseNumber(first, text.data() + text.size(), number);
    if (!after || !std::isfinite(number)) return false;
    at = skipBlanks(text, static_cast<size_t>(after - text.data()));
    std::string unit = text.substr(at);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    const bool hertz = equalNoCase(label, "Hz");
    // The k counts only for Hz; "3k" for a dB parameter keeps "k" as its unit and is refused
    // below. Blanks after it are skipped, so "2.4 k Hz" is read as well.
    if (hertz && !unit.empty() && (unit[0] == 'k' || unit[0] == 'K')) {
        number *= 1000.0;
        unit = unit.substr(skipBlanks(unit, 1));
    }
    // A missing unit is always accepted, but a parameter without a label takes none.
    if (!unit.empty() && (label.empty() || !equalNoCase(unit, label))) return false;
    if (!std::isfinite(number)) return false; // "1e306k" overflows once the k is applied
    value = number;
    return true;
}

bool choiceWordMatches(const std::string& word, const std::string& display, bool isSwitch,
                       int choice)
{
    const std::string w = squashed(word);
    const std::string d = squashed(display);
    if (w.empty()) return false;
    if (w == d) return true;
    // "12 dB" is also matched by "12". The size test keeps a display of just "dB" from being cut
    // to nothing.
    if (d.size() > 2 && d.compare(d.size() - 2, 2, "db") == 0 && w == d.substr(0, d.size() - 2))
        return true;
    // ON and OFF go by position, choice 1 and choice 0, whatever the two display texts say.
    if (isSwitch) return (w == "on" && choice == 1) || (w == "off" && choice == 0);
    return false;
}

bool applyAssignment(VstEffectRecord* effect, const ParamAssignment& assignment,
                     std::string& error)
{
    const int id = findParameter(effect, assignment.name);
    if (id < 0) {
        error = "unknown parameter \"" + assignment.name + "\" (see --list-params; a file named \"" + assignment.name
            + "=" + assignment.value + "\" goes after --)";
        return false;
    }
    const int choices = choiceCount(id);
    if (choices >= 2) return assignChoice(effect, id, choices, assignment, error);
    return assignContinuous(effect, id, assignment, error);
}

} // namespace orvane
