// The Windows network-adapter inspector: IP Helper's list as Wine reports it (from the devices
// that scripts/windows_check makes in a network namespace), the buffer retry, and the removal
// of Wintun devices through SetupAPI, which Wine has no such devices for: the SetupAPI steps
// run against a stand-in, the real SetupAPI only for "not found".

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "adapters_win.h"
#include "channel_harness.h"
#include "win_test_support.h"

namespace {

using ifacemon::AdapterInfo;

// ---- GetAdaptersAddresses stand-ins -------------------------------------------------------

struct FakeAdapters {
    // A call past the end of this list gets ERROR_NO_DATA, so a test scripts just the calls it
    // expects and an extra call cannot succeed.
    std::vector<ULONG> answers;  // what each call returns, in order
    ULONG reportedSize = 0;      // size reported with ERROR_BUFFER_OVERFLOW
    // Grows by one entry per call, so its length before the push is also the index of the current
    // call in answers.
    std::vector<ULONG> sizesSeen;
    std::vector<ULONG> flagsSeen;
    std::vector<ULONG> familiesSeen;
    // Adapters written on success: {AdapterName, FriendlyName, OperStatus}.
    struct Row {
        const char* adapterName;
        const wchar_t* friendlyName;
        IF_OPER_STATUS status;
    };
    // The names are plain pointers handed on to the code under test, so they must stay valid
    // during the call; the tests use string literals.
    std::vector<Row> rows;
};
FakeAdapters* g_fakeAdapters = nullptr;

ULONG WINAPI FakeGetAdaptersAddresses(ULONG family, ULONG flags, PVOID,
                                      PIP_ADAPTER_ADDRESSES buffer, PULONG size) {
    FakeAdapters& fake = *g_fakeAdapters;
    // Must be read before the push below: the first call then sees 0 and takes answers[0].
    const size_t call = fake.sizesSeen.size();
    fake.sizesSeen.push_back(*size);
    fake.flagsSeen.push_back(flags);
    fake.familiesSeen.push_back(family);
    const ULONG answer = call < fake.answers.size() ? fake.answers[call] : ERROR_NO_DATA;
    if (answer == ERROR_BUFFER_OVERFLOW) *size = fake.reportedSize;
    if (answer == NO_ERROR) {
        // Counts the entries alone, because the texts are not copied into the buffer: AdapterName
        // and FriendlyName point straight at the row's own strings.
        const size_t needed = fake.rows.size() * sizeof(IP_ADAPTER_ADDRESSES);
        // A scripted success still fails when the caller's buffer is too small, so a retry that
        // did not really use the larger size cannot pass.
        if (*size < needed) return ERROR_BUFFER_OVERFLOW;
        // Clears the fields that no row sets, so a reader that follows another list pointer finds
        // null rather than leftover bytes.
        std::memset(buffer, 0, needed);
        for (size_t i = 0; i < fake.rows.size(); ++i) {
            buffer[i].AdapterName = const_cast<char*>(fake.rows[i].adapterName);
            buffer[i].FriendlyName = const_cast<wchar_t*>(fake.rows[i].friendlyName);
            buffer[i].OperStatus = fake.rows[i].status;
            // The entries lie side by side but are read as a linked list; the null in the last one
            // ends it.
            buffer[i].Next = i + 1 < fake.rows.size() ? &buffer[i + 1] : nullptr;
        }
    }
    return answer;
}

class ListAdaptersTest : public ::testing::Test {
protected:
    FakeAdapters fake;
    void SetUp() override { g_fakeAdapters = &fake; }
    void TearDown() override { g_fakeAdapters = nullptr; }
};

TEST_F(ListAdaptersTest, AsksForEveryInterfaceWithPrefixesIntoFifteenThousandBytes) {
    fake.answers = {NO_ERROR};
    // The rows cover a plain name, null pointers, an empty name and non-ASCII text, with three
    // different states that must arrive as the Windows values 1, 2 and 7.
    fake.rows = {{"{AAA}", L"Ethernet", IfOperStatusUp},
                 {nullptr, nullptr, IfOperStatusDown},
                 {"{CCC}", L"", IfOperStatusLowerLayerDown},
                 {"{DDD}", L"\u0421\u0435\u0442\u044c 2", IfOperStatusUp}};
    const std::vector<AdapterInfo> adapters = ifacemon::ListAdaptersWith(FakeGetAdaptersAddresses);
    EXPECT_EQ(fake.sizesSeen, (std::vector<ULONG>{15000}));
    EXPECT_EQ(fake.flagsSeen, (std::vector<ULONG>{0x110}));
    EXPECT_EQ(fake.familiesSeen, (std::vector<ULONG>{AF_UNSPEC}));
    ASSERT_EQ(adapters.size(), 4u);
    EXPECT_EQ(adapters[0].guid, "{AAA}");
    EXPECT_EQ(adapters[0].name, "Ethernet");
    EXPECT_EQ(adapters[0].status, 1);
    EXPECT_EQ(adapters[1].guid, "");  // missing names are empty texts
    EXPECT_EQ(adapters[1].name, "");
    EXPECT_EQ(adapters[1].status, 2);
    EXPECT_EQ(adapters[2].name, "");
    EXPECT_EQ(adapters[2].status, 7);
    // U+0421 becomes the two bytes D0 A1 and each other Cyrillic letter two more, while the space
    // and the digit stay single bytes.
    EXPECT_EQ(adapters[3].name, "\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C 2");  // UTF-8 at the channel
}

TEST_F(ListAdaptersTest, RetriesOnceWithTheReportedSize) {
    fake.answers = {ERROR_BUFFER_OVERFLOW, NO_ERROR};
    fake.reportedSize = 40000;
    // Sixty entries need more than 15000 bytes but fit into 40000, so the second call succeeds
    // just when the reported size was both allocated and passed on.
    for (int i = 0; i < 60; ++i) fake.rows.push_back({"{X}", L"vEthernet", IfOperStatusUp});
    EXPECT_EQ(ifacemon::ListAdaptersWith(FakeGetAdaptersAddresses).size(), 60u);
    EXPECT_EQ(fake.sizesSeen, (std::vector<ULONG>{15000, 40000}));
}

TEST_F(ListAdaptersTest, ASecondOverflowOrAnyFailureGivesAnEmptyList) {
    // The third answer would succeed and deliver one adapter, so a loop that kept retrying would
    // return a non-empty list here.
    fake.answers = {ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW, NO_ERROR};
    fake.reportedSize = 20000;
    fake.rows = {{"{AAA}", L"Ethernet", IfOperStatusUp}};
    EXPECT_TRUE(ifacemon::ListAdaptersWith(FakeGetAdaptersAddresses).empty());
    EXPECT_EQ(fake.sizesSeen.size(), 2u);  // no third attempt

    // A second script with its own counters, so the calls recorded above do not shift the index
    // into answers. It is local, and TearDown clears the global pointer to it.
    FakeAdapters failing;
    failing.answers = {ERROR_NOT_ENOUGH_MEMORY};
    g_fakeAdapters = &failing;
    EXPECT_TRUE(ifacemon::ListAdaptersWith(FakeGetAdaptersAddresses).empty());
    EXPECT_EQ(failing.sizesSeen.size(), 1u);
}

// ---- SetupAPI stand-in --------------------------------------------------------------------

struct FakeSetup {
    bool setAvailable = true;
    // The position in this list is the enumeration index, and the recorded calls below name
    // devices by it.
    std::vector<std::wstring> deviceIds;  // empty id: cannot be read
    bool paramsWork = true;
    bool installerWorks = true;

    const GUID* classAsked = nullptr;
    // Starts as a non-null value because the expected argument is null; otherwise a call that
    // never happened would look right. The 99 in flagsAsked does the same for an expected 0.
    const wchar_t* enumeratorAsked = reinterpret_cast<const wchar_t*>(1);
    DWORD flagsAsked = 99;
    int destroyed = 0;
    std::vector<DWORD> paramsFor;  // device index given the remove parameters
    // A copy, since the caller's structure may be gone by the time the test looks at it.
    SP_REMOVEDEVICE_PARAMS params{};
    DWORD paramsSize = 0;
    std::vector<std::pair<DI_FUNCTION, DWORD>> installerCalls;  // function, device index
};
FakeSetup* g_fakeSetup = nullptr;
// Never dereferenced, just compared, so its value matters only in being neither null nor
// INVALID_HANDLE_VALUE.
HDEVINFO const kFakeSet = reinterpret_cast<HDEVINFO>(0x5e7);

HDEVINFO WINAPI FakeGetClassDevs(const GUID* classGuid, PCWSTR enumerator, HWND, DWORD flags) {
    g_fakeSetup->classAsked = classGuid;
    g_fakeSetup->enumeratorAsked = enumerator;
    g_fakeSetup->flagsAsked = flags;
    // SetupAPI reports a failed set as INVALID_HANDLE_VALUE, not as null, so a caller that tests
    // for null would go on with a bad handle.
    return g_fakeSetup->setAvailable ? kFakeSet : INVALID_HANDLE_VALUE;
}
BOOL WINAPI FakeEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA device) {
    // The caller has to fill in cbSize before each enumeration, as the real function demands. An
    // index past the last device returns FALSE, which ends the search.
    if (set != kFakeSet || device->cbSize != sizeof(SP_DEVINFO_DATA) ||
        index >= g_fakeSetup->deviceIds.size())
        return FALSE;
    // DevInst carries the index through the later calls, which receive the device data but no
    // index.
    device->DevInst = index;
    return TRUE;
}
BOOL WINAPI FakeGetDeviceInstanceId(HDEVINFO, PSP_DEVINFO_DATA device, PWSTR id, DWORD idSize,
                                    PDWORD) {
    const std::wstring& value = g_fakeSetup->deviceIds.at(device->DevInst);
    // The size counts characters including the closing zero: an id of 12 characters needs room for
    // 13. An empty id plays a device whose id cannot be read.
    if (value.empty() || value.size() + 1 > idSize) return FALSE;
    std::wcscpy(id, value.c_str());
    return TRUE;
}
BOOL WINAPI FakeSetClassInstallParams(HDEVINFO, PSP_DEVINFO_DATA device,
                                      PSP_CLASSINSTALL_HEADER params, DWORD size) {
    // Recorded before the result is chosen, so a refused call is visible to the test as well.
    g_fakeSetup->paramsFor.push_back(device->DevInst);
    g_fakeSetup->paramsSize = size;
    std::memcpy(&g_fakeSetup->params, params, sizeof(SP_REMOVEDEVICE_PARAMS));
    return g_fakeSetup->paramsWork;
}
BOOL WINAPI FakeCallClassInstaller(DI_FUNCTION function, HDEVINFO, PSP_DEVINFO_DATA device) {
    g_fakeSetup->installerCalls.emplace_back(function, device->DevInst);
    return g_fakeSetup->installerWorks;
}
BOOL WINAPI FakeDestroyDeviceInfoList(HDEVINFO set) {
    if (set == kFakeSet) ++g_fakeSetup->destroyed;
    return TRUE;
}

// The initialisers are positional, so their order must follow the members of SetupApi.
const ifacemon::SetupApi kFakeSetupApi = {FakeGetClassDevs,        FakeEnumDeviceInfo,
                                          FakeGetDeviceInstanceId, FakeSetClassInstallParams,
                                          FakeCallClassInstaller,  FakeDestroyDeviceInfoList};

class RemoveWintunTest : public ::testing::Test {
protected:
    FakeSetup fake;
    const AdapterInfo tun0{"{6A3B-0001}", "tun0", 1};
    void SetUp() override { g_fakeSetup = &fake; }
    void TearDown() override { g_fakeSetup = nullptr; }
};

TEST_F(RemoveWintunTest, RemovesTheDeviceWhoseInstanceIdIsExactlyWintunPlusGuid) {
    // Index 1 is unreadable and must be skipped without ending the search; 2 differs in letter
    // case and 3 has an extra character. Index 4 matches exactly, and its duplicate at 5 must stay
    // untouched.
    fake.deviceIds = {L"PCI\\VEN_8086",
                      L"",
                      L"swd\\wintun\\{6A3B-0001}",
                      L"SWD\\WINTUN\\{6A3B-0001}x",
                      L"SWD\\WINTUN\\{6A3B-0001}",
                      L"SWD\\WINTUN\\{6A3B-0001}"};
    EXPECT_TRUE(ifacemon::RemoveTunAdapterWith(kFakeSetupApi, tun0));
    // All devices of the network class, present or not.
    ASSERT_NE(fake.classAsked, nullptr);
    EXPECT_TRUE(IsEqualGUID(*fake.classAsked, ifacemon::kNetAdapterClass));
    EXPECT_EQ(fake.enumeratorAsked, nullptr);
    EXPECT_EQ(fake.flagsAsked, 0u);
    // The first exact match (letter case counts, no prefix matches), removed globally.
    EXPECT_EQ(fake.paramsFor, (std::vector<DWORD>{4}));
    EXPECT_EQ(fake.params.ClassInstallHeader.cbSize, sizeof(SP_CLASSINSTALL_HEADER));
    EXPECT_EQ(fake.params.ClassInstallHeader.InstallFunction, static_cast<DI_FUNCTION>(DIF_REMOVE));
    EXPECT_EQ(fake.params.Scope, static_cast<DWORD>(DI_REMOVEDEVICE_GLOBAL));
    EXPECT_EQ(fake.params.HwProfile, 0u);
    EXPECT_EQ(fake.paramsSize, sizeof(SP_REMOVEDEVICE_PARAMS));
    EXPECT_EQ(fake.installerCalls, (std::vector<std::pair<DI_FUNCTION, DWORD>>{{DIF_REMOVE, 4}}));
    EXPECT_EQ(fake.destroyed, 1);
}

TEST_F(RemoveWintunTest, EveryFailureLeavesTheDeviceAndFreesTheSet) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so each case can sit in
        // a constant table.
        void (*arrange)(FakeSetup&);
        size_t installerCalls;
        int destroyed;
    };
    const Case cases[] = {
        {"no device set", [](FakeSetup& f) { f.setAvailable = false; }, 0, 0},
        {"empty set", [](FakeSetup& f) { f.deviceIds.clear(); }, 0, 1},
        {"no matching device",
         [](FakeSetup& f) {
             // The second id differs from the wanted one just by a small a, so a comparison that
             // ignores case would reach the installer.
             f.deviceIds = {L"SWD\\WINTUN\\{OTHER}", L"SWD\\WINTUN\\{6a3b-0001}"};
         },
         0, 1},
        {"remove parameters refused", [](FakeSetup& f) { f.paramsWork = false; }, 0, 1},
        {"class installer fails", [](FakeSetup& f) { f.installerWorks = false; }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning to the same object resets the counters for each case while g_fakeSetup keeps
        // pointing at it.
        fake = FakeSetup{};
        // Every case starts from a setup whose removal would succeed, and arrange then breaks one
        // step of it.
        fake.deviceIds = {L"SWD\\WINTUN\\{6A3B-0001}"};
        c.arrange(fake);
        EXPECT_FALSE(ifacemon::RemoveTunAdapterWith(kFakeSetupApi, tun0));
        EXPECT_EQ(fake.installerCalls.size(), c.installerCalls);
        EXPECT_EQ(fake.destroyed, c.destroyed);
    }
}

TEST(WintunInstanceIdTest, IsSwdWintunFollowedByTheGuidAsUtf16) {
    EXPECT_EQ(ifacemon::WintunInstanceId({"{6A3B-0001}", "tun0", 1}), L"SWD\\WINTUN\\{6A3B-0001}");
    EXPECT_EQ(ifacemon::WintunInstanceId({"", "tun0", 1}), L"SWD\\WINTUN\\");
    // The bytes C3 A9 are one character, U+00E9: 3 * 64 + 41 = 233. Widening byte by byte would
    // give two characters.
    EXPECT_EQ(ifacemon::WintunInstanceId({"{\xC3\xA9}", "tun0", 1}), L"SWD\\WINTUN\\{\u00e9}");
}

// ---- The real system under Wine -----------------------------------------------------------

// The devices scripts/windows_check made, in creation order: "lo" and "TUN1" up, others down.
std::vector<std::string> PreparedAdapters() {
    std::vector<std::string> names;
    const char* list = std::getenv("VOVE_WINE_ADAPTERS");
    std::istringstream stream(list ? list : "");
    // Splits at white space, so "lo TUN1 tun5" gives three names; an unset or empty variable gives
    // none.
    for (std::string name; stream >> name;) names.push_back(name);
    return names;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function the
// test itself would run on.
#define REQUIRE_PREPARED_ADAPTERS()                                                     \
    if (PreparedAdapters().empty())                                                     \
    GTEST_SKIP() << "no network namespace of its own (VOVE_WINE_ADAPTERS is not set): " \
                    "scripts/windows_check makes one where unshare works"

struct CountingCalls {
    // Static because Call is passed as a plain function pointer. It outlives a single test, so it
    // is cleared before use.
    static inline std::vector<ULONG> results;
    static ULONG WINAPI Call(ULONG family, ULONG flags, PVOID reserved,
                             PIP_ADAPTER_ADDRESSES addresses, PULONG size) {
        const ULONG result = ::GetAdaptersAddresses(family, flags, reserved, addresses, size);
        results.push_back(result);
        return result;
    }
};

TEST(WineAdaptersTest, ListsEveryDeviceInSystemOrderPastFifteenThousandBytes) {
    REQUIRE_PREPARED_ADAPTERS();
    CountingCalls::results.clear();
    const std::vector<AdapterInfo> adapters = ifacemon::ListAdaptersWith(CountingCalls::Call);
    // The prepared list does not fit into the first buffer: the retry path ran for real.
    EXPECT_EQ(CountingCalls::results, (std::vector<ULONG>{ERROR_BUFFER_OVERFLOW, NO_ERROR}));

    std::vector<std::string> names;
    for (const AdapterInfo& adapter : adapters) {
        names.push_back(adapter.name);
        // 32 hexadecimal digits, 4 hyphens and 2 braces make 38.
        EXPECT_EQ(adapter.guid.size(), 38u) << adapter.guid;  // {8-4-4-4-12}
        EXPECT_EQ(adapter.guid.front(), '{');
        EXPECT_EQ(adapter.guid.back(), '}');
        const bool up = adapter.name == "lo" || adapter.name == "TUN1";
        EXPECT_EQ(adapter.status, up ? 1 : 2) << adapter.name;
    }
    // Compares the order as well as the names, so sorting or dropping an adapter fails here.
    EXPECT_EQ(names, PreparedAdapters());
    EXPECT_EQ(ifacemon::ListAdapters().size(), adapters.size());
}

TEST(WineAdaptersTest, ChannelAnswersLikeTheAppExpects) {
    REQUIRE_PREPARED_ADAPTERS();
    HMODULE library = ::LoadLibraryW(L"ifacemon_plugin.dll");
    ASSERT_NE(library, nullptr);
    auto registerPlugin = wintest::ProcAddress<ChannelHarness::RegisterFunction>(
        library, "IfacemonPluginCApiRegisterWithRegistrar");
    ASSERT_NE(registerPlugin, nullptr);
    {
        // Lives in an inner block so that it is destroyed before FreeLibrary, while the plug-in's
        // code is still loaded.
        ChannelHarness harness;
        harness.registerPlugin("IfacemonPluginCApi", registerPlugin);

        const ChannelReply list = harness.call("ifacewatch", "getNetworkAdapters");
        ASSERT_EQ(list.kind, ChannelReply::kSuccess);
        const auto& adapters = std::get<engine::EncodableList>(list.value);
        ASSERT_EQ(adapters.size(), PreparedAdapters().size());
        std::string tun5Guid;
        for (const engine::EncodableValue& item : adapters) {
            const auto& map = std::get<engine::EncodableMap>(item);
            EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"guid", "name", "status"}));
            // EncodableValue keeps 32-bit and 64-bit integers as different types, so the width is
            // part of the reply's form.
            EXPECT_TRUE(std::holds_alternative<int32_t>(map.at(engine::EncodableValue("status"))));
            if (TextAt(map, "name") == "tun5") tun5Guid = TextAt(map, "guid");
        }
        // The error text checked below ends with this GUID, so going on without one would compare
        // against a message that names no adapter.
        ASSERT_FALSE(tun5Guid.empty());

        // TUN1 is up: another VPN.
        const ChannelReply vpn = harness.call("ifacewatch", "isVpnActive");
        ASSERT_EQ(vpn.kind, ChannelReply::kSuccess);
        EXPECT_EQ(std::get<bool>(vpn.value), true);

        // tun5 comes first among the tun names, and Wine has no Wintun device for it.
        const ChannelReply removed = harness.call("ifacewatch", "removeTunInterfaces");
        EXPECT_EQ(removed.kind, ChannelReply::kError);
        EXPECT_EQ(removed.code, "remove_failed");
        EXPECT_EQ(removed.message, "Failed to remove network adapter: " + tun5Guid);
        EXPECT_TRUE(removed.value.IsNull());

        // The name without the final s is not a method of the channel: names must match in full.
        EXPECT_EQ(harness.call("ifacewatch", "removeTunInterface").kind,
                  ChannelReply::kNotImplemented);
    }
    ::FreeLibrary(library);
}

TEST(WineAdaptersTest, RealSetupApiFindsNoWintunDeviceForAnAdapter) {
    // Wine's SetupAPI lists the network class, but no Wintun devices exist there.
    EXPECT_FALSE(ifacemon::RemoveTunAdapter({"{00000002-0000-0000-0000-4E6574446576}", "tun5", 2}));
}

}  // namespace
