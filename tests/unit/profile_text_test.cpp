// Values from settings.ini read by the rules of the system's profile-string
// functions.
#include <gtest/gtest.h>

#include "platform/profile_text.h"

using namespace orvane;

namespace {

TEST(ProfileText, SectionsKeysBlanksQuotesAndCapacity)
{
    const std::string ini =
        "; the user's settings\r\n"
        "[Updates]\r\n"
        "  TunnelUrl =  https://tunnel.test/rel  \r\n"
        "VstDir=\r\n"
        "[ feedback ]\n"
        "relayurl=\"http://127.0.0.1:9/x\"\n"
        "RelayUrl=second\n"
        "[Feedback]\n"
        "Other=x\n";
    const struct { const char* section; const char* key; size_t capacity; const char* value; } cases[] = {
        {"Updates", "TunnelUrl", 512, "https://tunnel.test/rel"},
        {"UPDATES", "tunnelurl", 512, "https://tunnel.test/rel"}, // without case
        {"Updates", "TunnelUrl", 6, "https"},                        // cut to capacity - 1
        {"Updates", "VstDir", 260, ""},
        {"Feedback", "RelayUrl", 512, "http://127.0.0.1:9/x"},       // quotes gone, the first key wins
        {"Feedback", "Other", 512, ""},                              // only the first section of the name
        {"Missing", "RelayUrl", 512, ""},
        {"Updates", "Missing", 512, ""},
        {"Updates", "TunnelUrl", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileStringFromText(ini, c.section, c.key, c.capacity), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(profileStringFromText("", "Updates", "TunnelUrl", 512), "");
    EXPECT_EQ(profileStringFromText("[Updates\nTunnelUrl=open bracket", "Updates", "TunnelUrl", 512), "open bracket");
}

} // namespace
