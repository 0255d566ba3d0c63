#include "lv2/lv2_turtle.h"

#include <cstdint>

#include "lv2/lv2_contract.h"
#include "plugin/factory_presets.h"
#include "plugin/number_text.h"
#include "plugin/params.h"
#include "plugin/programs.h"

namespace orvane::lv2 {

namespace {

constexpr const char* kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Part `index` (0 major, 1 minor, 2 micro) of the plug-in's version "1.1.1":
// LV2 counts the minor and micro numbers.
int versionPart(int index)
{
    const char* at = kPluginVersion;
    for (int part = 0; part < index && *at; ++at)
        if (*at == '.') ++part;
    int value = 0;
    for (; *at >= '0' && *at <= '9'; ++at) value = 10 * value + (*at - '0');
    return value;
}

std::string uri(const std::string& text) { return "<" + text + ">"; }

// A Turtle string: quotes and backslashes escaped, control characters
// dropped (the tables hold none; a stray one must not break the file).
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

std::string presetUri(int program) { return uri(kPresetUriPrefix + std::to_string(program + 1)); }
std::string bankUri(int category) { return uri(kPresetUriPrefix + std::string("bank") + std::to_string(category + 1)); }

// A parameter's value as its port's literal: an integer for a switch or a
// choice, a float literal otherwise.
std::string portValueLiteral(int id, float plain)
{
    if (choiceCount(id) > 0) return std::to_string(static_cast<int>(plain));
    return floatLiteral(plain);
}

const char* unitOf(int id)
{
    const std::string unit = paramUnit(id);
    if (unit == "Hz") return "units:hz";
    if (unit == "dB") return "units:db";
    if (unit == "%") return "units:coef"; // the port holds the factor, the editor shows percent
    return nullptr;
}

// The label of choice k of a choice parameter: the text the editor shows for it.
std::string choiceLabel(int id, int k)
{
    EngineSettings settings = defaultEngineSettings();
    applyPlainValue(settings, id, static_cast<float>(k));
    return paramDisplayText(settings, id);
}

// Switches have two choices; every code parameter has more.
bool isSwitch(int id) { return choiceCount(id) == 2; }

void addParamPort(std::string& out, int id, const EngineSettings& defaults)
{
    float low = 0.0f, high = 0.0f;
    plainRange(id, low, high);
    out += "    lv2:port [\n";
    out += "        a lv2:InputPort , lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(kFirstParamPort + id) + " ;\n";
    out += "        lv2:symbol " + quoted(paramPortSymbol(id)) + " ;\n";
    out += "        lv2:name " + quoted(paramName(id)) + " ;\n";
    out += "        lv2:default " + portValueLiteral(id, plainValue(defaults, id)) + " ;\n";
    out += "        lv2:minimum " + portValueLiteral(id, low) + " ;\n";
    out += "        lv2:maximum " + portValueLiteral(id, high);
    if (const char* unit = unitOf(id)) out += std::string(" ;\n        units:unit ") + unit;
    if (isLogarithmic(id)) out += " ;\n        lv2:portProperty pprops:logarithmic";
    if (isSwitch(id)) {
        out += " ;\n        lv2:portProperty lv2:toggled";
    } else if (const int choices = choiceCount(id); choices > 0) {
        out += " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
        for (int k = 0; k < choices; ++k)
            out += " ;\n        lv2:scalePoint [ rdfs:label " + quoted(choiceLabel(id, k))
                + " ; rdf:value " + std::to_string(k) + " ]";
    }
    out += "\n    ] ;\n";
}

void addAudioPort(std::string& out, uint32_t index, bool input, const char* symbol, const char* name)
{
    out += "    lv2:port [\n";
    out += std::string("        a lv2:") + (input ? "InputPort" : "OutputPort") + " , lv2:AudioPort ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(symbol) + " ;\n";
    out += "        lv2:name " + quoted(name) + "\n";
    out += "    ] ;\n";
}

// A control output: a meter the host may show; `extra` adds properties.
void addMeterPort(std::string& out, uint32_t index, const std::string& symbol, const std::string& name,
                  float low, float high, const char* unit, const std::string& extra = "")
{
    out += "    lv2:port [\n";
    out += "        a lv2:OutputPort , lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(symbol) + " ;\n";
    out += "        lv2:name " + quoted(name) + " ;\n";
    out += "        lv2:minimum " + floatLiteral(low) + " ;\n";
    out += "        lv2:maximum " + floatLiteral(high);
    if (unit) out += std::string(" ;\n        units:unit ") + unit;
    out += extra;
    out += "\n    ] ;\n";
}

// The last statement about a subject ends with "." instead of ";".
void endSubject(std::string& out)
{
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ";\n") == 0) out.replace(out.size() - 2, 2, ".\n");
}

} // namespace

std::string paramPortSymbol(int id) { return paramName(id); }

std::string floatLiteral(float value)
{
    if (value == 0.0f) return "0.0"; // also -0
    // The fewest digits that read back as the same float the way hosts read
    // them (as a double, then narrowed), written without an exponent: lilv
    // hands a value with one over as a double, and a control port takes
    // floats. 9 digits always read back; only a value too small or too large
    // for them without an exponent keeps one.
    for (int digits = 1; digits <= 9; ++digits) {
        std::string text = formatGeneral(value, digits);
        if (text.find_first_of("eE") != std::string::npos) continue;
        double read = 0.0;
        const char* end = parseNumber(text.data(), text.data() + text.size(), read);
        if (end != text.data() + text.size() || static_cast<float>(read) != value) continue;
        if (text.find('.') == std::string::npos) text += ".0";
        return text;
    }
    return formatGeneral(value, 9);
}

std::string manifestTurtle()
{
    std::string out = kPrefixes;
    out += uri(kPluginUri) + "\n";
    out += "    a lv2:Plugin ;\n";
    out += "    lv2:binary " + uri(kBinaryName) + " ;\n";
    out += "    ui:ui " + uri(kUiUri) + " ;\n";
    out += "    rdfs:seeAlso " + uri(kPluginFile) + " .\n";
    // The editor, an X11 child of the host's window pumped by the host's idle
    // calls; it shows the plug-in's own instance where the host grants access.
    out += "\n" + uri(kUiUri) + "\n";
    out += "    a ui:X11UI ;\n";
    out += "    ui:binary " + uri(kBinaryName) + " ;\n";
    out += "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n";
    out += "    lv2:optionalFeature ui:resize , ui:touch , <http://lv2plug.in/ns/ext/instance-access> ;\n";
    out += "    lv2:extensionData ui:idleInterface .\n";
    for (int n = 0; n < kPresetCount; ++n) {
        out += "\n" + presetUri(n) + "\n";
        out += "    a pset:Preset ;\n";
        out += "    lv2:appliesTo " + uri(kPluginUri) + " ;\n";
        out += "    rdfs:label " + quoted(factoryPreset(n).name) + " ;\n";
        out += "    rdfs:seeAlso " + uri(kPresetsFile) + " .\n";
    }
    return out;
}

std::string pluginTurtle()
{
    std::string out = kPrefixes;
    out += uri(kPluginUri) + "\n";
    out += "    a lv2:Plugin , lv2:EQPlugin , doap:Project ;\n";
    out += "    doap:name " + quoted(kPluginName) + " ;\n";
    out += "    doap:maintainer [ foaf:name " + quoted(kVendorName) + " ] ;\n";
    out += "    rdfs:comment \"An eight-band stereo and mid/side dynamic equaliser.\" ;\n";
    out += "    lv2:minorVersion " + std::to_string(versionPart(1)) + " ;\n";
    out += "    lv2:microVersion " + std::to_string(versionPart(2)) + " ;\n";
    out += "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n";
    out += "    lv2:extensionData state:interface ;\n";
    // A new instance starts on the first program, so its values are the defaults.
    const EngineSettings defaults = presetSettings(0);
    for (int id = 0; id < kParamCount; ++id) addParamPort(out, id, defaults);
    addAudioPort(out, kAudioInLeft, true, "in_l", "In L");
    addAudioPort(out, kAudioInRight, true, "in_r", "In R");
    addAudioPort(out, kAudioOutLeft, false, "out_l", "Out L");
    addAudioPort(out, kAudioOutRight, false, "out_r", "Out R");
    addMeterPort(out, kPeakOutLeft, "peak_out_l", "Output Peak L", 0.0f, 2.0f, nullptr);
    addMeterPort(out, kPeakOutRight, "peak_out_r", "Output Peak R", 0.0f, 2.0f, nullptr);
    addMeterPort(out, kAutoGainDb, "auto_gain", "Auto Gain", -24.0f, 24.0f, "units:db");
    for (int b = 0; b < kBandCount; ++b) {
        const std::string band = std::to_string(b + 1);
        addMeterPort(out, kFirstDynamicGainPort + b, "b" + band + "_dyn_gain", "B" + band + " Dynamic Gain",
                     -24.0f, 24.0f, "units:db");
    }
    addMeterPort(out, kLatencyPort, "latency", "Latency", 0.0f, 0.0f, "units:frame",
                 " ;\n        lv2:designation lv2:latency ;\n"
                 "        lv2:portProperty lv2:reportsLatency , lv2:integer , pprops:notOnGUI");
    endSubject(out);
    return out;
}

std::string presetsTurtle()
{
    std::string out = kPrefixes;
    for (int c = 0; c < kCategoryCount; ++c) {
        out += bankUri(c) + "\n";
        out += "    a pset:Bank ;\n";
        out += "    rdfs:label " + quoted(presetCategoryLabel(c)) + " .\n\n";
    }
    for (int n = 0; n < kPresetCount; ++n) {
        const FactoryPreset& preset = factoryPreset(n);
        const EngineSettings settings = presetSettings(n);
        out += presetUri(n) + "\n";
        out += "    a pset:Preset ;\n";
        out += "    lv2:appliesTo " + uri(kPluginUri) + " ;\n";
        out += "    rdfs:label " + quoted(preset.name) + " ;\n";
        out += "    rdfs:comment " + quoted(std::string(presetCategoryLabel(preset.category)) + ": "
                                            + preset.description) + " ;\n";
        out += "    pset:bank " + bankUri(preset.category) + " ;\n";
        out += "    lv2:port";
        for (int id = 0; id < kParamCount; ++id) {
            // Always a float literal: hosts hand a port's value over as the
            // type of its literal, and a control port takes floats.
            out += "\n        [ lv2:symbol " + quoted(paramPortSymbol(id)) + " ; pset:value "
                + floatLiteral(plainValue(settings, id)) + " ]";
            out += id + 1 < kParamCount ? " ," : " .\n\n";
        }
    }
    return out;
}

} // namespace orvane::lv2
