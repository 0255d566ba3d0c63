// The host is told when the program or the whole state changes from inside
// the editor (program buttons, the vault, undo, redo, A/B, RECOVER): one
// update-display request per change, made once the change is in place and
// outside the writers' lock, so a host that calls straight back in reads the
// new state. Changes that come from the host itself are not echoed back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/edit_commits.h"
#include "editor_fixture.h"
#include "plugin/dispatcher.h"
#include "plugin/state_chunk.h"

using namespace orvane;

namespace {

// What the host saw at the moment it was told.
struct StateNotice {
    bool writersLockHeld;
    std::string chunk; // read back through the dispatcher, as a host would
};

PluginInstance* gObserved = nullptr;
std::vector<StateNotice>& notices()
{
    static std::vector<StateNotice> seen;
    return seen;
}

intptr_t observingHost(VstEffectRecord* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                       float opt)
{
    if (opcode == kVstHostUpdateDisplay && gObserved) {
        const bool held = writerDepthHeld(gObserved->writerLock) > 0;
        const char* data = nullptr;
        const intptr_t length = dispatch(*gObserved, kVstGetChunk, 0, 0, &data, 0.0f);
        notices().push_back({held, std::string(data, static_cast<size_t>(length))});
    }
    return recordingHost(effect, opcode, index, value, ptr, opt);
}

struct ObservedEditor : EditorFixture {
    ObservedEditor()
    {
        notices().clear();
        gObserved = instance;
        instance->hostCallback = observingHost;
    }
    ~ObservedEditor() { gObserved = nullptr; }
};

TEST(HostStateChange, EveryInsideChangeOfTheWholeStateTellsTheHostOnce)
{
    const RectF card = vaultCardSlot(0);
    const struct {
        const char* what;
        std::function<void(ObservedEditor&)> prepare; // brings the editor to where the step applies
        std::function<void(ObservedEditor&)> step;
    } cases[] = {
        {"program >", {}, [](ObservedEditor& f) { f.click(kHeaderButtons[kHeaderNext]); }},
        {"program <", {}, [](ObservedEditor& f) { f.click(kHeaderButtons[kHeaderPrevious]); }},
        {"vault card", [](ObservedEditor& f) { f.click(kHeaderButtons[kHeaderVault]); f.click(vaultCategoryRow(2)); },
         [card](ObservedEditor& f) { f.press(int(card.x + 20), int(card.y + 20)); }},
        {"vault wheel", [](ObservedEditor& f) { f.click(kHeaderButtons[kHeaderVault]); },
         [](ObservedEditor& f) { f.wheel(600, 300, -120); }},
        {"vault key", [](ObservedEditor& f) { f.click(kHeaderButtons[kHeaderVault]); },
         [](ObservedEditor& f) { f.key(0x28); }},
        {"undo button", [](ObservedEditor& f) { f.click(kOnOffButton); },
         [](ObservedEditor& f) { f.click(kHeaderButtons[kHeaderUndo]); }},
        {"undo key", [](ObservedEditor& f) { f.click(kOnOffButton); }, [](ObservedEditor& f) { f.key('Z', true); }},
        {"redo key", [](ObservedEditor& f) { f.click(kOnOffButton); f.key('Z', true); },
         [](ObservedEditor& f) { f.key('Y', true); }},
        {"A/B", [](ObservedEditor& f) { commitParameter(*f.instance, kParamMix, 0.3f); },
         [](ObservedEditor& f) { f.click(kHeaderButtons[kHeaderAB]); }},
        {"RECOVER", [](ObservedEditor& f) { f.click(kOnOffButton); commitParameter(*f.instance, kParamMix, 0.3f); },
         [](ObservedEditor& f) { f.press(954, 25); }},
    };
    for (const auto& c : cases) {
        ObservedEditor f;
        if (c.prepare) c.prepare(f);
        notices().clear();
        const std::string before = buildStateChunk(*f.instance);
        c.step(f);
        const std::string after = buildStateChunk(*f.instance);
        ASSERT_NE(after, before) << c.what; // the step really changed the state
        ASSERT_EQ(notices().size(), 1u) << c.what;
        EXPECT_FALSE(notices()[0].writersLockHeld) << c.what;
        EXPECT_EQ(notices()[0].chunk, after) << c.what; // told after the change, not before
    }
}

TEST(HostStateChange, NothingChangedOrTheHostsOwnChangesAreNotReported)
{
    ObservedEditor f;
    f.click(kHeaderButtons[kHeaderUndo]);       // nothing to undo
    f.key('Y', true);                           // nothing to redo
    EXPECT_FALSE(f.press(954, 25).repaint);     // RECOVER without a session file
    f.click(kHeaderButtons[kHeaderCopy]);       // the shown state stays
    f.click(kOnOffButton);                      // a parameter edit: automation instead
    dispatch(*f.instance, kVstSetProgram, 0, 5, nullptr, 0.0f);
    const char* data = nullptr;
    const intptr_t length = dispatch(*f.instance, kVstGetChunk, 0, 0, &data, 0.0f);
    const std::string chunk(data, static_cast<size_t>(length));
    dispatch(*f.instance, kVstSetChunk, 0, length, const_cast<char*>(chunk.data()), 0.0f);
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(f.automation().empty());
}

} // namespace
