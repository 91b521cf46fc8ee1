// The Windows application inspector under Wine: Tool Help, process paths, version resources,
// shell icons rendered by GDI+, the conflicting-client search with processes the test starts
// (copies of the helper under chosen names), and the channel of the real DLL. The file dialog
// needs a user; its steps after the choice run through a stand-in chooser.

#include <gtest/gtest.h>

#include <algorithm>

#include "app_inspector_win.h"
#include "channel_harness.h"
#include "native_text.h"
#include "vpn_blocking_app.h"
#include "win_test_support.h"

namespace {

using wintest::Utf8;

// GDI+ and COM for the direct calls; the plug-in object does the same at registration.
class SoftlistWinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { softlist::StartPlatformServices(); }
    static void TearDownTestSuite() { softlist::StopPlatformServices(); }
};

std::vector<uint8_t> PngOf(const std::wstring& base64) {
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(Utf8(base64), &bytes)) return {};
    return bytes;
}

// Width and height from a PNG's header chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& png) {
    if (png.size() < 24) return {0, 0};
    auto be32 = [&](size_t at) {
        return (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
               (uint32_t{png[at + 2]} << 8) | uint32_t{png[at + 3]};
    };
    return {be32(16), be32(20)};
}

TEST_F(SoftlistWinTest, DescriptionComesFromTheFirstTranslationWithoutItsZero) {
    EXPECT_EQ(softlist::GetFileDescription(wintest::HelperPath()), L"Vove test helper");
    // No version resource, or no file at all: nothing.
    EXPECT_EQ(softlist::GetFileDescription(wintest::ModulePath()), L"");
    EXPECT_EQ(softlist::GetFileDescription(wintest::ModuleDir() + L"\\missing.exe"), L"");
}

TEST_F(SoftlistWinTest, IconsAreRenderedToPngByGdiPlus) {
    // A 16x16 icon drawn here: GDI+ must give a PNG of that size.
    std::vector<uint8_t> andMask(16 * 16 / 8, 0x00), xorMask(16 * 16 * 4, 0x7f);
    HICON icon = ::CreateIcon(nullptr, 16, 16, 1, 32, andMask.data(), xorMask.data());
    ASSERT_NE(icon, nullptr);
    const std::vector<uint8_t> png = PngOf(softlist::IconToPngBase64(icon));
    ::DestroyIcon(icon);
    ASSERT_TRUE(IsPng(png));
    EXPECT_EQ(PngSize(png), (std::pair<uint32_t, uint32_t>{16, 16}));

    EXPECT_EQ(softlist::IconToPngBase64(nullptr), L"");  // nothing to render: empty text

    // The shell's large icon of a program.
    const std::vector<uint8_t> shellIcon =
        PngOf(softlist::GetFileIconBase64(wintest::HelperPath()));
    ASSERT_TRUE(IsPng(shellIcon));
    EXPECT_EQ(PngSize(shellIcon), (std::pair<uint32_t, uint32_t>{32, 32}));
}

TEST_F(SoftlistWinTest, TextsAreUtf16InsideAndUtf8AtTheChannel) {
    EXPECT_EQ(softlist::WideToUtf8(L""), "");
    EXPECT_EQ(softlist::WideToUtf8(L"\u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600"),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80");
    EXPECT_EQ(softlist::WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(softlist::ToLowerWide(L"WireGuard.EXE"), L"wireguard.exe");
    EXPECT_EQ(U(softlist::FileNamePart(L"C:\\Program Files\\App\\App.exe")), "App.exe");
    EXPECT_EQ(U(softlist::FileNamePart(L"C:\\mixed/dir\\Tool.exe")), "Tool.exe");
}

TEST_F(SoftlistWinTest, PickedExecutableIsDescribedOrNothing) {
    EXPECT_TRUE(softlist::PickExecutable([] { return std::wstring(); }).path.empty());

    const std::wstring helper = wintest::HelperPath();
    const softlist::AppInfo picked = softlist::PickExecutable([&] { return helper; });
    EXPECT_EQ(picked.path, helper);
    EXPECT_EQ(picked.exe, L"win_test_helper.exe");
    EXPECT_EQ(picked.name, L"Vove test helper");
    EXPECT_TRUE(IsPng(PngOf(picked.icon)));

    // Without a version resource the file name names it.
    const std::wstring self = wintest::ModulePath();
    EXPECT_EQ(softlist::PickExecutable([&] { return self; }).name, softlist::FileNamePart(self));
}

TEST_F(SoftlistWinTest, RunningAppsAreDistinctByPathAndOrderedByCodeUnit) {
    wintest::TempDir temp;
    const std::wstring tool = temp.helperCopy(L"Tool.exe");
    const std::wstring cyrillic = temp.helperCopy(L"\u043a\u043b\u0438\u0435\u043d\u0442.exe");
    wintest::ProcessGroup group;
    ASSERT_NE(group.start(tool, L"sleep"), 0u);
    ASSERT_NE(group.start(tool, L"sleep"), 0u);
    ASSERT_NE(group.start(cyrillic, L"sleep"), 0u);
    ASSERT_EQ(wintest::WaitForProcesses(L"Tool.exe", 2).size(), 2u);

    // A process that has just started may not have its module list yet: ask again briefly.
    std::map<std::wstring, softlist::AppInfo> apps;
    for (int attempt = 0; attempt < 200; ++attempt) {
        apps = softlist::CollectRunningApps();
        if (apps.count(tool) && apps.count(cyrillic)) break;
        ::Sleep(10);
    }
    ASSERT_EQ(apps.count(tool), 1u);
    EXPECT_EQ(apps[tool].exe, L"Tool.exe");
    EXPECT_EQ(apps[tool].name, L"Vove test helper");
    EXPECT_TRUE(IsPng(PngOf(apps[tool].icon)));
    ASSERT_EQ(apps.count(cyrillic), 1u);
    // Wine's own services and this test are listed too: nothing is filtered out.
    EXPECT_EQ(apps.count(wintest::ModulePath()), 1u);
    EXPECT_GE(apps.size(), 4u);
    for (const auto& [path, app] : apps) {
        EXPECT_EQ(app.path, path);
        EXPECT_EQ(app.exe, softlist::FileNamePart(path));
    }
}

class SoftlistChannelTest : public ::testing::Test {
protected:
    HMODULE library = nullptr;
    std::unique_ptr<ChannelHarness> harness;

    void SetUp() override {
        library = ::LoadLibraryW(L"softlist_plugin.dll");
        ASSERT_NE(library, nullptr);
        auto registerPlugin = wintest::ProcAddress<ChannelHarness::RegisterFunction>(
            library, "SoftlistPluginCApiRegisterWithRegistrar");
        ASSERT_NE(registerPlugin, nullptr);
        harness = std::make_unique<ChannelHarness>();
        harness->registerPlugin("SoftlistPluginCApi", registerPlugin);
    }
    void TearDown() override {
        harness.reset();  // the plug-in ends (GDI+, COM) before its library goes
        if (library) ::FreeLibrary(library);
    }

    // "exe|name|icon is png" or "null".
    std::string blockingApp() {
        const ChannelReply reply = harness->call("softlist", "getVpnBlockingAppName");
        EXPECT_EQ(reply.kind, ChannelReply::kSuccess);
        if (reply.value.IsNull()) return "null";
        const auto& map = std::get<engine::EncodableMap>(reply.value);
        EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"exe", "icon", "name"}));
        std::vector<uint8_t> png;
        const bool hasPng = DecodeBase64(TextAt(map, "icon"), &png) && IsPng(png);
        return TextAt(map, "exe") + "|" + TextAt(map, "name") + "|" + (hasPng ? "png" : "no png");
    }
};

TEST_F(SoftlistChannelTest, RunningAppsReplyIsAListOfTextMapsInUtf8) {
    wintest::TempDir temp;
    const std::wstring cyrillic = temp.helperCopy(L"\u043a\u043b\u0438\u0435\u043d\u0442.exe");
    wintest::ProcessGroup group;
    ASSERT_NE(group.start(cyrillic, L"sleep"), 0u);

    bool found = false;
    for (int attempt = 0; attempt < 200 && !found; ++attempt) {
        const ChannelReply reply = harness->call("softlist", "getPlatformApps");
        ASSERT_EQ(reply.kind, ChannelReply::kSuccess);
        for (const engine::EncodableValue& item : std::get<engine::EncodableList>(reply.value)) {
            const auto& map = std::get<engine::EncodableMap>(item);
            ASSERT_EQ(KeysOf(map), (std::vector<std::string>{"app_identifier", "icon", "name"}));
            if (TextAt(map, "app_identifier") ==
                "\xD0\xBA\xD0\xBB\xD0\xB8\xD0\xB5\xD0\xBD\xD1\x82.exe") {
                EXPECT_EQ(TextAt(map, "name"), "Vove test helper");
                found = true;
            }
        }
        if (!found) ::Sleep(10);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(harness->call("softlist", "getplatformapps").kind, ChannelReply::kNotImplemented);
}

TEST_F(SoftlistChannelTest, ConflictingClientIsAnsweredItselfOrThroughTheProgramThatStartedIt) {
    EXPECT_EQ(blockingApp(), "null");  // Wine's own processes are no VPN clients

    wintest::TempDir temp;
    const std::wstring client = temp.helperCopy(L"client.exe");
    const std::wstring xray = temp.helperCopy(L"xray.exe");
    const std::wstring prompt = temp.helperCopy(L"cmd.exe");
    const std::wstring wireguard = temp.helperCopy(L"WireGuard.exe");
    const std::wstring openvpn = temp.helperCopy(L"openvpn.exe");
    {
        // Started by a program of its own: that program, with its description and icon.
        wintest::ProcessGroup group;
        const DWORD parent = group.start(client, L"spawn \"" + xray + L"\"");
        ASSERT_EQ(wintest::WaitForProcesses(L"xray.exe", 1, parent).size(), 1u);
        EXPECT_EQ(blockingApp(), "client.exe|Vove test helper|png");
    }
    {
        // Started by a command prompt: itself, its name as written in its path.
        wintest::ProcessGroup group;
        const DWORD parent = group.start(prompt, L"spawn \"" + wireguard + L"\"");
        ASSERT_EQ(wintest::WaitForProcesses(L"WireGuard.exe", 1, parent).size(), 1u);
        EXPECT_EQ(blockingApp(), "WireGuard.exe|Vove test helper|png");
    }
    {
        // Its parent has ended: itself.
        wintest::ProcessGroup group;
        const DWORD parent = group.start(client, L"spawn-exit \"" + openvpn + L"\"");
        ASSERT_EQ(wintest::WaitForProcesses(L"openvpn.exe", 1, parent).size(), 1u);
        ASSERT_TRUE(group.waitForExit(parent));
        // Wine keeps an ended process openable for a moment after its last handle closed.
        ASSERT_TRUE(wintest::WaitUntilGone(parent));
        EXPECT_EQ(blockingApp(), "openvpn.exe|Vove test helper|png");
    }
    EXPECT_EQ(blockingApp(), "null");
}

}  // namespace
