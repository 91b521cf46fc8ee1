// The network-adapter inspector on Linux, through its channel, against tun devices made in a
// network namespace of the test's own (the machine's own devices are never touched).

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include "channel_harness.h"
#include "ifacemon_plugin/ifacemon_plugin_c_api.h"
#include "linux_test_support.h"

namespace {

using linuxtest::RunCommand;

// A network namespace that exists for one thread: unshare() moves only the calling thread,
// and the commands it starts inherit the namespace.
class PrivateNetwork {
public:
    // Runs `body` in a new namespace. Returns why it could not (the body's own setup failures
    // included), or an empty text.
    static std::string Run(const std::function<std::string(PrivateNetwork&)>& body) {
        std::string skipReason;
        std::thread thread([&] {
            if (::unshare(CLONE_NEWNET) != 0) {
                skipReason = std::string("the kernel refuses a network namespace here: ") +
                             std::strerror(errno);
                return;
            }
            PrivateNetwork network;
            skipReason = body(network);
        });
        thread.join();
        return skipReason;
    }

    ~PrivateNetwork() {
        for (int fd : m_attached) ::close(fd);
    }

    // A persistent tun device, as the tunnel core leaves one behind.
    std::string addTun(const std::string& name) {
        return ip({"ip", "tuntap", "add", "dev", name, "mode", "tun"}, "tun devices");
    }

    // A link of another kind under a tun-like name.
    std::string addOtherLink(const std::string& name) {
        std::string refusal;
        for (const char* kind : {"bridge", "dummy", "ifb"}) {
            refusal = ip({"ip", "link", "add", name, "type", kind}, "links of another kind");
            if (refusal.empty()) return refusal;
        }
        return refusal;
    }

    std::string setUp(const std::string& name) {
        return ip({"ip", "link", "set", name, "up"}, "bringing links up");
    }

    // Attaches to a tun device, as a running tunnel does: the device gets its carrier.
    std::string attach(const std::string& name) {
        const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
        if (fd < 0) return std::string("cannot open /dev/net/tun: ") + std::strerror(errno);
        ifreq request{};
        std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
        request.ifr_flags = IFF_TUN | IFF_NO_PI;
        if (::ioctl(fd, TUNSETIFF, &request) != 0) {
            const std::string error = std::strerror(errno);
            ::close(fd);
            return "cannot attach to " + name + ": " + error;
        }
        m_attached.push_back(fd);
        return std::string();
    }

private:
    static std::string ip(const std::vector<std::string>& argv, const char* what) {
        const linuxtest::CommandResult result = RunCommand(argv);
        if (result.exitCode == 0) return std::string();
        return std::string("the system refuses ") + what + " in a private namespace (" + argv[0] +
               " " + argv[1] + " " + argv[2] + "...: " + result.output + ")";
    }

    std::vector<int> m_attached;
};

struct Adapter {
    std::string guid;
    std::string name;
    int32_t status;
    bool operator==(const Adapter& other) const {
        return guid == other.guid && name == other.name && status == other.status;
    }
};

std::ostream& operator<<(std::ostream& out, const Adapter& adapter) {
    return out << "{" << adapter.guid << ", " << adapter.name << ", " << adapter.status << "}";
}

class IfacemonLinuxTest : public ::testing::Test {
protected:
    ChannelHarness harness;

    void SetUp() override {
        harness.registerPlugin("IfacemonPluginCApi", IfacemonPluginCApiRegisterWithRegistrar);
    }

    std::vector<Adapter> adapters() {
        const ChannelReply reply = harness.call("ifacewatch", "getNetworkAdapters");
        EXPECT_EQ(reply.kind, ChannelReply::kSuccess);
        std::vector<Adapter> result;
        const auto* list = std::get_if<engine::EncodableList>(&reply.value);
        if (!list) {
            ADD_FAILURE() << "getNetworkAdapters did not answer a list";
            return result;
        }
        for (const engine::EncodableValue& item : *list) {
            const auto* map = std::get_if<engine::EncodableMap>(&item);
            if (!map) {
                ADD_FAILURE() << "an adapter is not a map";
                continue;
            }
            EXPECT_EQ(KeysOf(*map), (std::vector<std::string>{"guid", "name", "status"}));
            const auto status = map->find(engine::EncodableValue("status"));
            const auto* value =
                status == map->end() ? nullptr : std::get_if<int32_t>(&status->second);
            EXPECT_NE(value, nullptr) << "status is not a 32-bit integer";
            result.push_back({TextAt(*map, "guid"), TextAt(*map, "name"), value ? *value : -1});
        }
        return result;
    }

    bool vpnActive() {
        const ChannelReply reply = harness.call("ifacewatch", "isVpnActive");
        EXPECT_EQ(reply.kind, ChannelReply::kSuccess);
        const bool* active = std::get_if<bool>(&reply.value);
        EXPECT_NE(active, nullptr) << "isVpnActive did not answer a bool";
        return active && *active;
    }
};

constexpr int32_t kUp = 1;
constexpr int32_t kDown = 2;
constexpr int32_t kNoCarrier = 7;  // up, but nothing attached

TEST_F(IfacemonLinuxTest, ListsTunDevicesChecksForVpnsAndRemovesTunNamesOnly) {
    const std::string skip = PrivateNetwork::Run([&](PrivateNetwork& net) -> std::string {
        // A fresh namespace holds a loopback device that is down.
        EXPECT_EQ(adapters(), (std::vector<Adapter>{{"lo", "lo", kDown}}));
        EXPECT_FALSE(vpnActive());
        EXPECT_EQ(harness.call("ifacewatch", "removeTunInterfaces").kind, ChannelReply::kSuccess);

        for (const char* name : {"tun5", "tun6", "mytun12"}) {
            if (std::string refusal = net.addTun(name); !refusal.empty()) return refusal;
        }
        if (std::string refusal = net.setUp("tun6"); !refusal.empty()) return refusal;
        if (std::string refusal = net.setUp("lo"); !refusal.empty()) return refusal;
        // Tun devices that are down or have no carrier are not another VPN.
        EXPECT_FALSE(vpnActive());

        if (std::string refusal = net.addTun("TUN1"); !refusal.empty()) return refusal;
        if (std::string refusal = net.attach("TUN1"); !refusal.empty()) return refusal;
        if (std::string refusal = net.setUp("TUN1"); !refusal.empty()) return refusal;
        EXPECT_TRUE(vpnActive());  // "tun" in any letter case, once it is up

        EXPECT_EQ(adapters(), (std::vector<Adapter>{{"lo", "lo", kUp},
                                                    {"tun5", "tun5", kDown},
                                                    {"tun6", "tun6", kNoCarrier},
                                                    {"mytun12", "mytun12", kDown},
                                                    {"TUN1", "TUN1", kUp}}));

        // Arguments are ignored; the reply is null.
        const ChannelReply removed =
            harness.call("ifacewatch", "removeTunInterfaces", engine::EncodableValue("ignored"));
        EXPECT_EQ(removed.kind, ChannelReply::kSuccess);
        EXPECT_TRUE(removed.value.IsNull());
        // Whatever their status; upper-case TUN1 stays.
        EXPECT_EQ(adapters(), (std::vector<Adapter>{{"lo", "lo", kUp}, {"TUN1", "TUN1", kUp}}));
        EXPECT_TRUE(vpnActive());
        return std::string();
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
}

TEST_F(IfacemonLinuxTest, RemovalStopsAtALinkThatIsNoTunDeviceAndNamesIt) {
    const std::string skip = PrivateNetwork::Run([&](PrivateNetwork& net) -> std::string {
        if (std::string refusal = net.addTun("tun4"); !refusal.empty()) return refusal;
        if (std::string refusal = net.addOtherLink("tun9"); !refusal.empty()) return refusal;
        if (std::string refusal = net.addTun("tun10"); !refusal.empty()) return refusal;

        const ChannelReply reply = harness.call("ifacewatch", "removeTunInterfaces");
        EXPECT_EQ(reply.kind, ChannelReply::kError);
        EXPECT_EQ(reply.code, "remove_failed");
        EXPECT_EQ(reply.message, "Failed to remove network adapter: tun9");
        EXPECT_TRUE(reply.value.IsNull());  // no details

        // The one before stays removed; the one after is not looked at.
        std::vector<std::string> names;
        for (const Adapter& adapter : adapters()) names.push_back(adapter.name);
        EXPECT_EQ(names, (std::vector<std::string>{"lo", "tun9", "tun10"}));
        return std::string();
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
}

TEST_F(IfacemonLinuxTest, EveryCallIsAnsweredOnceAndUnknownNamesAreNotImplemented) {
    // Only reading calls here: this runs in the machine's own namespace.
    for (const char* method : {"getNetworkAdapters", "isVpnActive"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(harness.call("ifacewatch", method).kind, ChannelReply::kSuccess);
    }
    for (const char* method :
         {"", "isvpnactive", "getNetworkAdapters ", "removeTunInterface", "getPlatformApps"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(harness.call("ifacewatch", method).kind, ChannelReply::kNotImplemented);
    }
    // The machine's own loopback device is always listed.
    bool loopback = false;
    for (const Adapter& adapter : adapters()) loopback = loopback || adapter.guid == "lo";
    EXPECT_TRUE(loopback);
}

}  // namespace
