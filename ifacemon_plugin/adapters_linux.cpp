#include <ifaddrs.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "adapters.h"

namespace ifacemon {
namespace {

// The interface MIB's operational states, as Windows reports them too.
constexpr int32_t kOperStatusDown = 2;
constexpr int32_t kOperStatusLowerLayerDown = 7;

int32_t StatusFromFlags(unsigned int flags) {
    // IFF_RUNNING is the kernel's "operationally up": a tun device is up but not running until a
    // program attaches to it.
    if (!(flags & IFF_UP)) return kOperStatusDown;
    return (flags & IFF_RUNNING) ? kOperStatusUp : kOperStatusLowerLayerDown;
}

// A route-netlink socket of the calling thread's network namespace; closed on scope exit.
class RouteSocket {
public:
    RouteSocket() : m_fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~RouteSocket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    RouteSocket(const RouteSocket&) = delete;
    RouteSocket& operator=(const RouteSocket&) = delete;

    bool valid() const { return m_fd >= 0; }

    // Sends one request and reads its answer into `reply`; false on a transport failure.
    bool exchange(const void* request, size_t size, std::vector<char>* reply) {
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(m_fd, request, size, 0, reinterpret_cast<const sockaddr*>(&kernel),
                     sizeof(kernel)) < 0)
            return false;
        reply->assign(32768, 0);
        ssize_t received;
        do {
            received = ::recv(m_fd, reply->data(), reply->size(), 0);
        } while (received < 0 && errno == EINTR);
        if (received <= 0) return false;
        reply->resize(static_cast<size_t>(received));
        return true;
    }

private:
    int m_fd;
};

struct LinkRequest {
    nlmsghdr header;
    ifinfomsg info;
    char attributes[64];
};

void AddAttribute(LinkRequest* request, unsigned short type, const void* data, size_t size) {
    auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(request) +
                                                NLMSG_ALIGN(request->header.nlmsg_len));
    attribute->rta_type = type;
    attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(size));
    std::memcpy(RTA_DATA(attribute), data, size);
    request->header.nlmsg_len =
        NLMSG_ALIGN(request->header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
}

// The link's index and whether its kind is "tun" (tun and tap devices of /dev/net/tun).
bool FindTunLink(RouteSocket& socket, const std::string& name, int* index) {
    if (name.empty() || name.size() >= IFNAMSIZ) return false;
    LinkRequest request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.info.ifi_family = AF_UNSPEC;
    AddAttribute(&request, IFLA_IFNAME, name.c_str(), name.size() + 1);

    std::vector<char> reply;
    if (!socket.exchange(&request, request.header.nlmsg_len, &reply)) return false;
    auto* header = reinterpret_cast<nlmsghdr*>(reply.data());
    if (!NLMSG_OK(header, reply.size()) || header->nlmsg_type != RTM_NEWLINK) return false;

    auto* info = static_cast<ifinfomsg*>(NLMSG_DATA(header));
    int length = static_cast<int>(header->nlmsg_len) - NLMSG_LENGTH(sizeof(ifinfomsg));
    for (auto* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type != IFLA_LINKINFO) continue;
        int infoLength = static_cast<int>(RTA_PAYLOAD(attribute));
        for (auto* nested = static_cast<rtattr*>(RTA_DATA(attribute)); RTA_OK(nested, infoLength);
             nested = RTA_NEXT(nested, infoLength)) {
            if (nested->rta_type != IFLA_INFO_KIND) continue;
            const char* kind = static_cast<const char*>(RTA_DATA(nested));
            if (std::strncmp(kind, "tun", RTA_PAYLOAD(nested)) == 0) {
                *index = info->ifi_index;
                return true;
            }
        }
    }
    return false;
}

bool DeleteLink(RouteSocket& socket, int index) {
    LinkRequest request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_DELLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = index;

    std::vector<char> reply;
    if (!socket.exchange(&request, request.header.nlmsg_len, &reply)) return false;
    auto* header = reinterpret_cast<nlmsghdr*>(reply.data());
    if (!NLMSG_OK(header, reply.size()) || header->nlmsg_type != NLMSG_ERROR) return false;
    return static_cast<nlmsgerr*>(NLMSG_DATA(header))->error == 0;
}

}  // namespace

std::vector<AdapterInfo> ListAdapters() {
    ifaddrs* entries = nullptr;
    if (::getifaddrs(&entries) != 0) return {};
    // One entry per link and per address; the link entries come first, in index order.
    std::vector<AdapterInfo> adapters;
    std::set<std::string> seen;
    for (const ifaddrs* entry = entries; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name || !seen.insert(entry->ifa_name).second) continue;
        adapters.push_back({entry->ifa_name, entry->ifa_name, StatusFromFlags(entry->ifa_flags)});
    }
    ::freeifaddrs(entries);
    return adapters;
}

bool RemoveTunAdapter(const AdapterInfo& adapter) {
    // Only a device of the tun driver counts, as only a Wintun device does on Windows: another
    // kind of link that merely has such a name is "not found".
    RouteSocket socket;
    int index = 0;
    if (!socket.valid() || !FindTunLink(socket, adapter.guid, &index)) return false;
    return DeleteLink(socket, index);
}

}  // namespace ifacemon
