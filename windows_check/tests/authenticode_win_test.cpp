#include "core/utils/update/win/authenticode_win.h"

#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
// clang-format on

#include <fstream>
#include <string>

namespace {

std::wstring ownExecutable() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// This test program carries no signature: the system's check refuses it, and a file that cannot
// be opened is refused before any check.
TEST(AuthenticodeWinTest, UnsignedOrMissingFilesAreNotTrusted) {
    const std::wstring self = ownExecutable();
    const authenticode::HeldFile held(self);
    ASSERT_TRUE(held.isOpen());
    const authenticode::Verdict unsigned_ = authenticode::verify(held, self, "CN=Anyone");
    EXPECT_FALSE(unsigned_.trusted);
    EXPECT_FALSE(unsigned_.failure.empty());
    EXPECT_TRUE(unsigned_.signer.empty());

    const std::wstring missing = L"C:\\nonexistent\\vovezaz_update_installer.exe";
    const authenticode::HeldFile none(missing);
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(authenticode::verify(none, missing, "CN=Anyone").trusted);
}

// While held, the checked file can be read by others but not written or deleted.
TEST(AuthenticodeWinTest, HeldFileKeepsOthersFromChangingIt) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"vove_held_installer.exe";
    { std::ofstream(path.c_str(), std::ios::binary) << "MZ"; }
    {
        const authenticode::HeldFile held(path);
        ASSERT_TRUE(held.isOpen());
        HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
        if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
        EXPECT_FALSE(DeleteFileW(path.c_str()));
        HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(reader, INVALID_HANDLE_VALUE);
        if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    }
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

}  // namespace
