// The updater file held from its signature check to its start (Windows,
// under Wine): while held, nobody can write, replace, rename or delete it;
// once released, everyone can again.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/platform.h"

using namespace orvane;

namespace {

// GetTempPathA ends the folder with a backslash, so callers append a file name directly.
std::string temporaryFolder()
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS empties a file left by an earlier run. Nothing is shared while writing, so the
    // handle has to be closed before the hold can open the file.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

TEST(UpdaterHold, AHeldFileCannotBeChangedUntilReleased)
{
    const std::string folder = temporaryFolder();
    const std::string updater = folder + "orvaneeq-held-updater.exe";
    const std::string swap = folder + "orvaneeq-swap.exe";
    writeFile(updater, "MZ checked");
    writeFile(swap, "MZ swapped");

    void* held = holdFileUnchanged(updater);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(hasPublisherSignature(updater, "Orvane Audio", held)) << "an unsigned file";
    // This open shares everything, so a refusal can come only from the hold and not from the
    // test's own share mode.
    HANDLE writer = CreateFileA(updater.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "opened for writing while held";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    // A failed replacement leaves the swap file in place, which the same call after the release
    // depends on.
    EXPECT_FALSE(MoveFileExA(swap.c_str(), updater.c_str(), MOVEFILE_REPLACE_EXISTING)) << "replaced while held";
    EXPECT_FALSE(MoveFileExA(updater.c_str(), (folder + "orvaneeq-moved.exe").c_str(), 0)) << "renamed while held";
    EXPECT_FALSE(DeleteFileA(updater.c_str())) << "deleted while held";
    // Readers, the loader among them, still get in.
    HANDLE reader = CreateFileA(updater.c_str(), GENERIC_READ | GENERIC_EXECUTE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    releaseHeldFile(held);

    // The same calls now succeed, which shows that the hold caused the refusals. The move uses up
    // the swap file and the deletion removes the updater, so the last check finds no file and both
    // are cleaned up.
    EXPECT_TRUE(MoveFileExA(swap.c_str(), updater.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(DeleteFileA(updater.c_str()));
    EXPECT_EQ(holdFileUnchanged(updater), nullptr) << "a missing file";
}

} // namespace
