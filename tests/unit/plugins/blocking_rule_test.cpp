// The conflicting-client rule and the text helpers, platform-neutral: built into the Linux
// tests and the Windows check.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "channel_harness.h"
#include "native_text.h"
#include "vpn_blocking_app.h"

namespace {

using softlist::AppInfo;
using softlist::NativeString;
using softlist::ProcessEntry;

// A process table and the paths that can be read; describes a file as "about <exe>".
struct FakeSystem {
    // When false, the snapshot callback reports failure and leaves the output list untouched.
    bool snapshotWorks = true;
    // The order is that of the snapshot, and the rule depends on it: the first client that can be
    // reported wins.
    std::vector<ProcessEntry> processes;
    // A pid with no entry here is a process whose path cannot be read; source() then returns an
    // empty text for it.
    std::map<uint32_t, std::string> paths;

    void add(uint32_t pid, uint32_t parentPid, const std::string& exeName,
             const std::string& path = std::string()) {
        processes.push_back({pid, parentPid, N(exeName)});
        if (!path.empty()) paths[pid] = path;
    }

    // Hands the rule its three ways to the system: list the processes, read a path by pid,
    // describe a file. The first two callbacks hold a pointer to this object, so the source must
    // not be used after it is gone.
    softlist::ProcessSource source() const {
        return {
            [this](std::vector<ProcessEntry>* out) {
                if (!snapshotWorks) return false;
                *out = processes;
                return true;
            },
            [this](uint32_t pid) {
                const auto found = paths.find(pid);
                return found == paths.end() ? NativeString() : N(found->second);
            },
            [](const NativeString& path) {
                AppInfo app;
                app.path = path;
                app.exe = softlist::FileNamePart(path);
                // Name and icon are derived from the file name, so answer() can tell that they
                // describe the same file as the reported path.
                app.name = N("about ") + app.exe;
                app.icon = N("icon of ") + app.exe;
                return app;
            },
        };
    }

    // The reported path, or "none".
    std::string answer() const {
        // Runs the rule and also checks that the whole record belongs to one file. A mix of the
        // client's path and its parent's name would fail here, in whichever test asked.
        AppInfo app;
        if (!softlist::FindVpnBlockingApp(source(), &app)) return "none";
        EXPECT_EQ(U(app.exe), U(softlist::FileNamePart(app.path)));
        EXPECT_EQ(U(app.name), "about " + U(app.exe));
        EXPECT_EQ(U(app.icon), "icon of " + U(app.exe));
        return U(app.path);
    }
};

TEST(BlockingRuleTest, EachOfTheTwelveClientsIsFoundWhateverItsLetterCase) {
    const char* clients[] = {"wireguard.exe",  "openvpn.exe", "wintun.exe",     "outline.exe",
                             "v2ray.exe",      "xray.exe",    "sing-box.exe",   "openconnect.exe",
                             "expressvpn.exe", "nordvpn.exe", "windscribe.exe", "amneziavpn.exe"};
    // A client added to or taken from the program's list fails here until the names above are
    // changed to match.
    ASSERT_EQ(softlist::kConflictingClients.size(), std::size(clients));
    for (const char* client : clients) {
        SCOPED_TRACE(client);
        std::string upper = client;
        // The cast to unsigned char comes first because toupper is undefined for negative char
        // values.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        FakeSystem system;
        system.add(4, 0, "System");
        // The parent is a launcher, so the client's own path is the expected answer and not this
        // one.
        system.add(8, 4, "services.exe", "C:/Windows/System32/services.exe");
        system.add(40, 8, upper, "C:/Clients/" + upper);
        EXPECT_EQ(system.answer(), "C:/Clients/" + upper);
    }
}

// Each name differs from a client's by a suffix, a prefix, a space or a missing letter, or is a
// plain system program. The path is readable and there is no parent, so only the name can lead to
// "none".
TEST(BlockingRuleTest, OnlyExactNamesCount) {
    for (const char* name : {"openvpn-gui.exe", "xray", "xray.exe.old", " xray.exe", "myxray.exe",
                             "xray.ex", "wireguard.exe ", "services.exe", "cmd.exe"}) {
        SCOPED_TRACE(name);
        FakeSystem system;
        system.add(40, 0, name, std::string("C:/Programs/") + name);
        EXPECT_EQ(system.answer(), "none");
    }
}

struct ParentCase {
    const char* what;
    const char* parentName;  // nullptr: no parent process
    // When false, the parent is still in the process table but its path is unknown, and the rule
    // falls back to the client's own path.
    bool parentReadable;
    const char* expected;  // reported path
};

// A parent that is not a launcher is taken for the client's own user interface and reported in its
// place. Launcher names are compared whole and without regard to case: "POWERSHELL.EXE" is one,
// "cmd2.exe" is not.
TEST(BlockingRuleTest, ClientIsReportedThroughItsParentUnlessALauncherStartedIt) {
    const ParentCase cases[] = {
        {"service host", "services.exe", true, "C:/Program Files/WireGuard/WireGuard.exe"},
        {"shell", "explorer.exe", true, "C:/Program Files/WireGuard/WireGuard.exe"},
        {"command prompt", "cmd.exe", true, "C:/Program Files/WireGuard/WireGuard.exe"},
        {"PowerShell, upper case", "POWERSHELL.EXE", true,
         "C:/Program Files/WireGuard/WireGuard.exe"},
        {"own user interface", "client.exe", true, "C:/Parents/client.exe"},
        {"a launcher-like name", "cmd2.exe", true, "C:/Parents/cmd2.exe"},
        {"parent ended or closed to us", "client.exe", false,
         "C:/Program Files/WireGuard/WireGuard.exe"},
        {"no parent", nullptr, false, "C:/Program Files/WireGuard/WireGuard.exe"},
    };
    for (const ParentCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem system;
        if (c.parentName) {
            system.add(30, 0, c.parentName,
                       c.parentReadable ? std::string("C:/Parents/") + c.parentName : "");
        }
        // Without a parent row the client gets parent pid 0, which no process in the table has.
        system.add(31, c.parentName ? 30 : 0, "WireGuard.exe",
                   "C:/Program Files/WireGuard/WireGuard.exe");
        EXPECT_EQ(system.answer(), c.expected);
    }
}

TEST(BlockingRuleTest, TheFirstClientOfTheSnapshotWinsWhateverTheListOrder) {
    FakeSystem system;
    system.add(8, 0, "services.exe", "C:/Windows/services.exe");
    system.add(50, 8, "openvpn.exe", "C:/OpenVPN/openvpn.exe");
    system.add(51, 8, "wireguard.exe", "C:/WireGuard/wireguard.exe");
    EXPECT_EQ(system.answer(), "C:/OpenVPN/openvpn.exe");

    // Swaps the two clients and leaves their pids alone. Now pid 51 comes before 50 and wins, so
    // the table order decides, not the lower pid.
    std::swap(system.processes[1], system.processes[2]);
    EXPECT_EQ(system.answer(), "C:/WireGuard/wireguard.exe");
}

// The front end is no client by its own name, so alone it gives "none". Once openvpn.exe runs with
// pid 60 as its parent, the front end's path is reported, as it is not a launcher.
TEST(BlockingRuleTest, GuiFrontEndIsReportedForTheClientItStarted) {
    FakeSystem system;
    system.add(60, 0, "openvpn-gui.exe", "C:/OpenVPN/bin/openvpn-gui.exe");
    EXPECT_EQ(system.answer(), "none");
    system.add(61, 60, "openvpn.exe", "C:/OpenVPN/bin/openvpn.exe");
    EXPECT_EQ(system.answer(), "C:/OpenVPN/bin/openvpn-gui.exe");
}

// An unreadable client does not end the search. Pid 70 has neither a path nor a usable parent and
// is passed over; pid 72 is reported through client.exe and so comes ahead of pid 73, whose own
// path is readable.
TEST(BlockingRuleTest, ClientWithoutAReadablePathFallsBackToItsParentOrIsSkipped) {
    FakeSystem system;
    system.add(8, 0, "services.exe", "C:/Windows/services.exe");
    system.add(70, 8, "xray.exe");  // closed to us, started by a launcher: skipped
    EXPECT_EQ(system.answer(), "none");

    system.add(71, 0, "client.exe", "C:/App/client.exe");
    system.add(72, 71, "xray.exe");  // closed to us, but its parent qualifies
    system.add(73, 8, "nordvpn.exe", "C:/Nord/nordvpn.exe");
    EXPECT_EQ(system.answer(), "C:/App/client.exe");
}

TEST(BlockingRuleTest, NothingWhenTheSnapshotFailsOrNoClientRuns) {
    FakeSystem system;
    system.add(8, 0, "services.exe", "C:/Windows/services.exe");
    system.add(9, 8, "svchost.exe", "C:/Windows/svchost.exe");
    EXPECT_EQ(system.answer(), "none");

    system.add(10, 8, "xray.exe", "C:/App/xray.exe");
    // A client is in the table by now, so only the failed snapshot can explain "none".
    system.snapshotWorks = false;
    EXPECT_EQ(system.answer(), "none");
}

// The lengths cover no, one and two padding signs. For "ab" the bits 01100001 01100010 split into
// 24, 22 and 8 (filled up with two zeros), which are Y, W and I, then one "=". The last two rows
// need the signs "/" and "+".
TEST(TextHelpersTest, Base64IsStandardWithPadding) {
    const struct {
        std::string bytes;
        const char* base64;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base64);
        EXPECT_EQ(U(softlist::Base64Encode({c.bytes.begin(), c.bytes.end()})), c.base64);
    }
    // Every byte value survives the way back.
    std::vector<uint8_t> all;
    // 769 bytes: 7 is odd, so i * 7 runs through all 256 values in each block of 256. One byte is
    // left over after 256 groups of three, so the long text ends in padding too.
    for (int i = 0; i < 256 * 3 + 1; ++i) all.push_back(static_cast<uint8_t>(i * 7));
    std::vector<uint8_t> decoded;
    const std::string text = U(softlist::Base64Encode(all));
    // The encoder must not wrap long output into lines.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    ASSERT_TRUE(DecodeBase64(text, &decoded));
    EXPECT_EQ(decoded, all);
}

// A path ending in a slash has an empty file name, and a text without a slash is returned whole.
TEST(TextHelpersTest, FileNamePartIsWhatFollowsTheLastSlash) {
    EXPECT_EQ(U(softlist::FileNamePart(N("C:/Program Files/App/App.exe"))), "App.exe");
    EXPECT_EQ(U(softlist::FileNamePart(N("App.exe"))), "App.exe");
    EXPECT_EQ(U(softlist::FileNamePart(N("/opt/app/"))), "");
    EXPECT_EQ(U(softlist::FileNamePart(N(""))), "");
}

}  // namespace
