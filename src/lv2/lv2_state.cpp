/*
 * Gives the host two callbacks that turn a plug-in instance into text and back. Both take the
 * host's handle as an Lv2Plugin and stop before touching the instance when its chunkKey is 0.
 * Restoring checks the stored type before the loader sees any text.
 */
#include "lv2/lv2_state.h"

#include <cstring>
#include <string>

#include "lv2/lv2_plugin.h"
#include "plugin/plugin_instance.h"
#include "plugin/state_chunk.h"
#include "plugin/writer_scope.h"

namespace orvane::lv2 {

namespace {

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle storeHandle,
                           uint32_t, const LV2_Feature* const*)
{
    const auto& plugin = *static_cast<Lv2Plugin*>(handle);
    if (!plugin.chunkKey) return LV2_STATE_ERR_NO_FEATURE;
    std::string text;
    {
        // The inner block ends the scope before store is called, so the host's callback runs
        // outside it, on a finished copy of the text.
        WriterScope scope(*plugin.instance);
        text = buildStateChunk(*plugin.instance);
    }
    // An atom:String's size counts its terminating zero.
    return store(storeHandle, plugin.chunkKey, text.c_str(), text.size() + 1, plugin.stringType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                              LV2_State_Handle retrieveHandle, uint32_t, const LV2_Feature* const*)
{
    const auto& plugin = *static_cast<Lv2Plugin*>(handle);
    if (!plugin.chunkKey) return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* data = retrieve(retrieveHandle, plugin.chunkKey, &size, &type, &flags);
    if (!data) return LV2_STATE_ERR_NO_PROPERTY; // a state of ports alone: nothing to do here
    if (type != plugin.stringType) return LV2_STATE_ERR_BAD_TYPE;
    // The stored size includes the terminating zero, which strnlen leaves out: "abc" saved as 4
    // bytes loads with length 3. Data without a zero is read no further than size.
    const char* text = static_cast<const char*>(data);
    // A refused chunk leaves the instance as it was.
    return loadStateChunk(*plugin.instance, text, strnlen(text, size)) ? LV2_STATE_SUCCESS
                                                                      : LV2_STATE_ERR_UNKNOWN;
}

} // namespace

const LV2_State_Interface kStateInterface = {saveState, restoreState};

} // namespace orvane::lv2
