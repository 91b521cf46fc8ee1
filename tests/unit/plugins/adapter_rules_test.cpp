// The adapter rules, platform-neutral: built into the Linux tests and the Windows check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters.h"
#include "engine/standard_message_codec.h"

namespace {

using ifacemon::AdapterInfo;

// One row is one adapter and the expected answer. Among the rows only status 1 counts as up; 2 and
// 7 do not.
struct VpnCase {
    const char* name;
    int32_t status;
    bool vpn;
};

// Both conditions are needed: "WireGuard Tunnel" counts with status 1 and not with 7, while
// "Ethernet" fails on its name even when up. "T U N" shows that a marker must be unbroken.
TEST(AdapterRulesTest, OtherVpnIsAnUpAdapterWithAMarkerInItsName) {
    const VpnCase cases[] = {
        {"ExpressVPN TAP Adapter", 1, true},
        {"ExpressVPN TAP Adapter", 2, false},  // down adapters never count
        {"WireGuard Tunnel", 1, true},
        {"WireGuard Tunnel", 7, false},
        {"TUN1", 1, true},  // letter case is ignored here
        {"Wintun Userspace Tunnel", 1, true},
        {"OpenVPN Data Channel Offload", 1, true},
        {"wireguard", 1, true},
        {"Ethernet", 1, false},
        {"Wi-Fi", 1, false},
        {"Loopback Pseudo-Interface 1", 1, false},
        {"T U N", 1, false},
        {"", 1, false},
        {"\xD0\x92\xD0\x9F\xD0\x9D", 1, false},             // "ВПН" in Cyrillic: not ASCII
        {"\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C tap", 1, true},  // multi-byte text around a marker
    };
    for (const VpnCase& c : cases) {
        // The status is part of the trace because some names appear twice with different statuses.
        SCOPED_TRACE(std::string(c.name) + " status " + std::to_string(c.status));
        // Each row is asked about alone, in a list of one, so no other adapter can cause the
        // answer.
        EXPECT_EQ(ifacemon::AnyVpnAdapterUp({{"{A}", c.name, c.status}}), c.vpn);
    }
    EXPECT_FALSE(ifacemon::AnyVpnAdapterUp(std::vector<AdapterInfo>{}));
    // Any one up VPN adapter among others is enough.
    EXPECT_TRUE(ifacemon::AnyVpnAdapterUp(
        {{"{A}", "Ethernet", 1}, {"{B}", "tap0", 2}, {"{C}", "NordVPN", 1}}));
}

// At least one digit must follow "tun" directly: "wintun7" matches through its ending "tun7",
// while "tun-1" and "tunnel" do not. This rule is narrower than the VPN marker rule above, where
// "TUN1" and "Wintun Userspace Tunnel" count.
TEST(AdapterRulesTest, TunNameIsTunFollowedByDigitsAnywhereCaseSensitive) {
    const struct {
        const char* name;
        bool tun;
    } cases[] = {
        {"tun0", true},    {"tun12", true},
        {"mytun12", true}, {"tun0 adapter", true},
        {"xtun9y", true},  {"tun", false},
        {"TUN1", false},   {"Tun1", false},
        {"tunnel", false}, {"Wintun Userspace Tunnel", false},
        {"tun-1", false},  {"tun 1", false},
        {"", false},       {"wintun7", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ifacemon::IsTunAdapterName(c.name), c.tun);
    }
}

// Stands in for the system's adapter removal and records which adapters it was asked to remove.
// GoogleTest builds a new fixture for each test, so the record starts empty.
class RemoveTunAdaptersTest : public ::testing::Test {
protected:
    std::vector<std::string> attempted;
    // Empty by default, which matches no guid in these tests, so every removal succeeds unless a
    // test sets it.
    std::string failing;  // guid whose removal fails

    // The guid is recorded before the result is decided, so a failed removal shows up in the list
    // too. The callback holds this fixture's pointer and must not outlive it.
    ifacemon::AdapterRemover remover() {
        return [this](const AdapterInfo& adapter) {
            attempted.push_back(adapter.guid);
            return adapter.guid != failing;
        };
    }
};

TEST_F(RemoveTunAdaptersTest, RemovesEveryTunNamedAdapterWhateverItsStatus) {
    const std::vector<AdapterInfo> adapters = {
        {"{1}", "Ethernet", 1}, {"{2}", "tun0", 2},
        {"{3}", "TUN1", 1},     {"{4}", "Wintun Userspace Tunnel", 1},
        {"{5}", "mytun12", 1},
    };
    // A marker value rather than an empty string: it shows that success leaves the output
    // parameter unwritten.
    std::string failedGuid = "untouched";
    EXPECT_TRUE(ifacemon::RemoveTunAdapters(adapters, remover(), &failedGuid));
    // {2} goes although its status is 2. {3} stays because of its capitals, {4} because no digit
    // follows "tun", and {1} has no such name at all.
    EXPECT_EQ(attempted, (std::vector<std::string>{"{2}", "{5}"}));
    EXPECT_EQ(failedGuid, "untouched");
}

TEST_F(RemoveTunAdaptersTest, StopsAtTheFirstFailureAndNamesItsGuid) {
    const std::vector<AdapterInfo> adapters = {
        {"{1}", "tun0", 1}, {"{2}", "tun1", 1}, {"{3}", "tun2", 1}};
    failing = "{2}";
    std::string failedGuid;
    EXPECT_FALSE(ifacemon::RemoveTunAdapters(adapters, remover(), &failedGuid));
    EXPECT_EQ(failedGuid, "{2}");
    // The first stays removed; the third is not looked at.
    EXPECT_EQ(attempted, (std::vector<std::string>{"{1}", "{2}"}));
}

// Nothing to remove counts as success, both for an empty list and for one without a matching name.
// The remover must not be called in either case.
TEST_F(RemoveTunAdaptersTest, NoAdaptersOrNoTunNamesIsSuccess) {
    std::string failedGuid;
    EXPECT_TRUE(ifacemon::RemoveTunAdapters({}, remover(), &failedGuid));
    EXPECT_TRUE(ifacemon::RemoveTunAdapters({{"{1}", "Ethernet", 1}}, remover(), &failedGuid));
    EXPECT_TRUE(attempted.empty());
    EXPECT_TRUE(failedGuid.empty());
}

// Encodes and decodes the list as a channel would. The guids are deliberately unsorted, one row
// has empty texts and one has a Cyrillic name, so sorting, dropping blank entries or damaging
// UTF-8 would show.
TEST(AdapterRulesTest, ChannelListKeepsOrderAndTypesThroughTheCodec) {
    const std::vector<AdapterInfo> adapters = {
        {"{B2}", "Ethernet", 1}, {"", "", 2}, {"{A1}", "\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C", 7}};
    const auto& codec = engine::StandardMessageCodec::GetInstance();
    const auto decoded =
        codec.DecodeMessage(codec.EncodeMessage(ifacemon::AdaptersToList(adapters)));
    // These checks are fatal because the lines after them dereference the result.
    ASSERT_TRUE(decoded.has_value());
    const auto* list = std::get_if<engine::EncodableList>(&*decoded);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* map = std::get_if<engine::EncodableMap>(&(*list)[i]);
        ASSERT_NE(map, nullptr);
        // Exactly three keys, so a field added to the map has to be added to this test as well.
        ASSERT_EQ(map->size(), 3u);
        EXPECT_EQ(std::get<std::string>(map->at(engine::EncodableValue("guid"))), adapters[i].guid);
        EXPECT_EQ(std::get<std::string>(map->at(engine::EncodableValue("name"))), adapters[i].name);
        // A 32-bit integer on the wire, not a 64-bit one.
        EXPECT_EQ(std::get<int32_t>(map->at(engine::EncodableValue("status"))), adapters[i].status);
    }
}

}  // namespace
