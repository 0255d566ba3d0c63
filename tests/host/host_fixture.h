// What the host tests share: the loaded module and an instance driven only
// through its interface record.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_host/plugin_loader.h"
#include "plugin_host/record_session.h"

using orvane::VstEffectRecord;

// Set by main() from --plugin before any test runs.
extern PluginModule gPlugin;

// Each test program defines its own: host_test.cpp answers 0 to everything, while the feedback
// window test answers 1 to a resize request.
intptr_t testHostCallback(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value,
                          void* ptr, float opt);

// One plug-in instance, closed when it goes out of scope.
struct HostInstance {
    // The destructor tolerates null here, but the calls below dereference it unchecked.
    VstEffectRecord* effect = nullptr;
    bool closed = false;

    // gPlugin must already be loaded, so an instance can't be a global object.
    HostInstance() : effect(gPlugin.vstPluginMain(testHostCallback)) {}
    explicit HostInstance(const PluginModule& module) : effect(module.vstPluginMain(testHostCallback)) {}
    ~HostInstance()
    {
        if (effect && !closed) close();
    }
    // A copy would share the record and close the same instance a second time.
    HostInstance(const HostInstance&) = delete;
    HostInstance& operator=(const HostInstance&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    intptr_t close()
    {
        // Set before the call, so the destructor doesn't send a second close after a test has
        // closed the instance itself.
        closed = true;
        return dispatch(orvane::kVstClose);
    }
    float get(int index) { return effect->getParameter(effect, index); }
    void set(int index, float value) { effect->setParameter(effect, index, value); }

    // If answer is given it receives the opcode's return value, which lets a test tell an empty
    // text from a refused request.
    std::string text(int32_t opcode, int32_t index = 0, size_t size = 256, intptr_t* answer = nullptr)
    {
        return orvane::requestText(effect, opcode, index, size, answer);
    }
    std::string chunk() { return orvane::getChunkText(effect); }
    intptr_t setChunk(const std::string& text)
    {
        // The length is passed without a terminator, so zero bytes inside the text count as data.
        // The cast is needed only because the record takes a plain void pointer.
        return orvane::dispatchRecord(effect, orvane::kVstSetChunk, 0,
                                      static_cast<intptr_t>(text.size()), const_cast<char*>(text.data()));
    }

    std::vector<float> params()
    {
        std::vector<float> values(90);
        for (int i = 0; i < 90; ++i) values[i] = get(i);
        return values;
    }

    // Processes one stereo block through processReplacing.
    void process(std::vector<float>& inL, std::vector<float>& inR, std::vector<float>& outL,
                 std::vector<float>& outR)
    {
        // The frame count comes from outL alone; the other three vectors must be at least as long.
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        effect->processReplacing(effect, in, out, static_cast<int32_t>(outL.size()));
    }
};
