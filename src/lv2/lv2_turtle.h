// The Turtle of the "OrvaneEQ.lv2" bundle, written from the parameter table
// and the factory preset table, so that ranges, names and presets have one
// source. The bundle's generator (lv2_turtle_main.cpp) writes these texts to
// files at build time.
#pragma once

#include <string>

namespace orvane::lv2 {

// The Turtle files of the bundle, by name.
constexpr const char* kManifestFile = "manifest.ttl";
constexpr const char* kPluginFile = "OrvaneEQ.ttl";
constexpr const char* kPresetsFile = "presets.ttl";

// The symbol of a parameter's port: its parameter name ("B1Freq", "Scale").
std::string paramPortSymbol(int id);

// A float as a Turtle literal that reads back as the same float: a decimal
// or a double, never an integer.
std::string floatLiteral(float value);

// manifest.ttl: the plug-in, its binary and Turtle, and the presets.
std::string manifestTurtle();

// OrvaneEQ.ttl: the plug-in with every port.
std::string pluginTurtle();

// presets.ttl: the 64 factory presets with their banks (the categories).
std::string presetsTurtle();

} // namespace orvane::lv2
