// The application inspector on Linux, through its channel: running programs started by the
// test (copies of system programs under chosen names), names and icons from desktop entries
// of a temporary XDG data folder, the picker stand-in and the conflicting-client search.

#include <sys/file.h>

#include <algorithm>
#include <cstdlib>

#include "channel_harness.h"
#include "linux_test_support.h"
#include "softlist_plugin/softlist_plugin_c_api.h"

namespace {

using linuxtest::ChildGroup;
using linuxtest::CopyProgram;
using linuxtest::WaitForProcesses;
using linuxtest::WriteFile;

// A 1x1 PNG image.
constexpr const char* kIconPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg"
    "==";
constexpr const char* kOtherIconPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";

std::string FindProgram(const char* name) {
    for (const char* dir : {"/usr/bin/", "/bin/"}) {
        const std::string path = std::string(dir) + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return std::string();
}

class SoftlistLinuxTest : public ::testing::Test {
protected:
    linuxtest::TempDir temp;
    ChannelHarness harness;
    std::string sleepProgram = FindProgram("sleep");
    std::string shellProgram = FindProgram("sh");

    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        ASSERT_FALSE(sleepProgram.empty());
        ASSERT_FALSE(shellProgram.empty());
        // Only the test's own desktop entries count.
        saveEnv("XDG_DATA_HOME");
        saveEnv("XDG_DATA_DIRS");
        saveEnv("RUVADID_PICKED_EXECUTABLE");
        ::setenv("XDG_DATA_HOME", (temp.path() + "/home-share").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (temp.path() + "/share").c_str(), 1);
        ::unsetenv("RUVADID_PICKED_EXECUTABLE");
        harness.registerPlugin("SoftlistPluginCApi", SoftlistPluginCApiRegisterWithRegistrar);
    }

    void TearDown() override {
        for (const auto& [name, value] : m_savedEnv) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    std::string bin(const std::string& name) const { return temp.path() + "/bin/" + name; }

    std::string sleeper(const std::string& name) { return CopyProgram(sleepProgram, bin(name)); }
    std::string shell(const std::string& name) { return CopyProgram(shellProgram, bin(name)); }

    // A desktop entry for `program`, with an icon in the fallback theme when `iconBase64` is given.
    void desktopEntry(const std::string& id, const std::string& name, const std::string& exec,
                      const char* iconBase64 = nullptr) {
        std::string entry = "[Desktop Entry]\nType=Application\nName=" + name +
                            "\nName[ru]=Localised\nExec=" + exec + " %U\n";
        if (iconBase64) {
            entry += "Icon=" + id + "\n";
            std::vector<uint8_t> png;
            ASSERT_TRUE(DecodeBase64(iconBase64, &png));
            WriteFile(temp.path() + "/share/icons/hicolor/32x32/apps/" + id + ".png",
                      std::string(png.begin(), png.end()));
        }
        entry += "\n[Desktop Action New]\nName=Other\nExec=/nowhere\n";
        WriteFile(temp.path() + "/share/applications/" + id + ".desktop", entry);
    }

    std::vector<engine::EncodableMap> platformApps() {
        const ChannelReply reply = harness.call("softlist", "getPlatformApps");
        EXPECT_EQ(reply.kind, ChannelReply::kSuccess);
        std::vector<engine::EncodableMap> apps;
        const auto* list = std::get_if<engine::EncodableList>(&reply.value);
        if (!list) {
            ADD_FAILURE() << "getPlatformApps did not answer a list";
            return apps;
        }
        for (const engine::EncodableValue& item : *list) {
            const auto* map = std::get_if<engine::EncodableMap>(&item);
            if (!map) {
                ADD_FAILURE() << "an application is not a map";
                continue;
            }
            EXPECT_EQ(KeysOf(*map), (std::vector<std::string>{"app_identifier", "icon", "name"}));
            apps.push_back(*map);
        }
        return apps;
    }

    // The reply of getVpnBlockingAppName as "exe|name|icon", or "null".
    std::string blockingApp() {
        const ChannelReply reply = harness.call("softlist", "getVpnBlockingAppName");
        EXPECT_EQ(reply.kind, ChannelReply::kSuccess);
        if (reply.value.IsNull()) return "null";
        const auto* map = std::get_if<engine::EncodableMap>(&reply.value);
        if (!map) return "not a map";
        EXPECT_EQ(KeysOf(*map), (std::vector<std::string>{"exe", "icon", "name"}));
        return TextAt(*map, "exe") + "|" + TextAt(*map, "name") + "|" + TextAt(*map, "icon");
    }

private:
    void saveEnv(const char* name) {
        const char* value = std::getenv(name);
        m_savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};

TEST_F(SoftlistLinuxTest, RunningAppsAreDistinctByPathOrderedByPathAndNamedByTheDesktop) {
    // Unique names, so a run of the same test elsewhere on the machine does not count.
    const std::string tag = std::to_string(::getpid());
    const std::string alpha = sleeper("alpha-" + tag);
    const std::string upper = sleeper("Beta-" + tag);
    const std::string lower = sleeper("beta-" + tag);
    desktopEntry("vove-alpha", "Alpha Client", alpha, kIconPng);

    ChildGroup alpha1({alpha, "30"}), alpha2({alpha, "30"}), upperChild({upper, "30"}),
        lowerChild({lower, "30"});
    ASSERT_TRUE(WaitForProcesses(alpha, 2));
    ASSERT_TRUE(WaitForProcesses(upper));
    ASSERT_TRUE(WaitForProcesses(lower));

    const auto apps = platformApps();
    auto indexOf = [&](const std::string& identifier) {
        std::vector<size_t> found;
        for (size_t i = 0; i < apps.size(); ++i) {
            if (TextAt(apps[i], "app_identifier") == identifier) found.push_back(i);
        }
        return found;
    };
    // Two running copies, one entry; named and drawn by its desktop entry.
    const auto alphaEntries = indexOf("alpha-" + tag);
    ASSERT_EQ(alphaEntries.size(), 1u);
    EXPECT_EQ(TextAt(apps[alphaEntries[0]], "name"), "Alpha Client");
    EXPECT_EQ(TextAt(apps[alphaEntries[0]], "icon"), kIconPng);

    // Paths that differ only in letter case are two programs, upper case first.
    const auto upperEntries = indexOf("Beta-" + tag);
    const auto lowerEntries = indexOf("beta-" + tag);
    ASSERT_EQ(upperEntries.size(), 1u);
    ASSERT_EQ(lowerEntries.size(), 1u);
    EXPECT_LT(upperEntries[0], lowerEntries[0]);
    // Without a desktop entry: the file name and no icon.
    EXPECT_EQ(TextAt(apps[upperEntries[0]], "name"), "Beta-" + tag);
    EXPECT_EQ(TextAt(apps[upperEntries[0]], "icon"), "");

    // Nothing is filtered out: the test itself is there too. Every icon is PNG or nothing.
    const std::string self = linuxtest::ExecutableOf(::getpid());
    EXPECT_EQ(indexOf(self.substr(self.rfind('/') + 1)).size(), 1u);
    for (const auto& app : apps) {
        const std::string icon = TextAt(app, "icon");
        std::vector<uint8_t> png;
        if (!icon.empty()) {
            EXPECT_TRUE(DecodeBase64(icon, &png) && IsPng(png)) << icon;
        }
    }
}

TEST_F(SoftlistLinuxTest, PickerStandInAnswersNothingOrTheNamedExecutable) {
    ChannelReply reply = harness.call("softlist", "getPickedFileData");
    EXPECT_EQ(reply.kind, ChannelReply::kSuccess);
    EXPECT_TRUE(reply.value.IsNull());

    const std::string client = sleeper("Client App.bin");
    desktopEntry("vove-client", "Client", "\"" + client + "\"", kIconPng);
    ::setenv("RUVADID_PICKED_EXECUTABLE", client.c_str(), 1);
    reply = harness.call("softlist", "getPickedFileData", engine::EncodableValue("ignored"));
    ASSERT_EQ(reply.kind, ChannelReply::kSuccess);
    const auto* map = std::get_if<engine::EncodableMap>(&reply.value);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(KeysOf(*map), (std::vector<std::string>{"app_identifier", "icon", "name", "path"}));
    EXPECT_EQ(TextAt(*map, "path"), client);
    EXPECT_EQ(TextAt(*map, "app_identifier"), "Client App.bin");
    EXPECT_EQ(TextAt(*map, "name"), "Client");
    EXPECT_EQ(TextAt(*map, "icon"), kIconPng);

    // A file the desktop knows nothing about is named by its file name.
    const std::string plain = sleeper("plain-tool");
    ::setenv("RUVADID_PICKED_EXECUTABLE", plain.c_str(), 1);
    reply = harness.call("softlist", "getPickedFileData");
    map = std::get_if<engine::EncodableMap>(&reply.value);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(TextAt(*map, "name"), "plain-tool");
    EXPECT_EQ(TextAt(*map, "icon"), "");
}

TEST_F(SoftlistLinuxTest, UnknownMethodsAreNotImplemented) {
    for (const char* method : {"", "getplatformapps", "isVpnActive", "getVpnBlockingAppName2"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(harness.call("softlist", method).kind, ChannelReply::kNotImplemented);
    }
}

// Conflicting clients are machine-wide facts: runs of this test in other build folders take
// turns through a lock, and no other test starts programs with these names.
class SoftlistBlockingTest : public SoftlistLinuxTest {
protected:
    void SetUp() override {
        SoftlistLinuxTest::SetUp();
        m_lock = ::open("/tmp/vove-inspector-clients.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(m_lock, 0);
        ASSERT_EQ(::flock(m_lock, LOCK_EX), 0);
    }
    void TearDown() override {
        if (m_lock >= 0) ::close(m_lock);
        SoftlistLinuxTest::TearDown();
    }

    // A copy of the shell under `name` that starts the given programs and waits for them.
    std::vector<std::string> launcher(const std::string& name,
                                      const std::vector<std::string>& programs, bool wait = true) {
        std::string script;
        for (size_t i = 0; i < programs.size(); ++i)
            script += "\"$" + std::to_string(i + 1) + "\" 30 & ";
        script += wait ? "wait" : "exit 0";
        std::vector<std::string> argv = {shell(name), "-c", script, name};
        argv.insert(argv.end(), programs.begin(), programs.end());
        return argv;
    }

private:
    int m_lock = -1;
};

TEST_F(SoftlistBlockingTest, ClientIsAnsweredItselfOrThroughTheProgramThatStartedIt) {
    ASSERT_EQ(blockingApp(), "null");

    const std::string wireguard = sleeper("WireGuard.exe");
    desktopEntry("vove-wireguard", "WireGuard", wireguard, kOtherIconPng);
    {
        // Started by a command prompt: itself, its file name as written.
        ChildGroup prompt(launcher("cmd.exe", {wireguard}));
        ASSERT_TRUE(WaitForProcesses(wireguard));
        EXPECT_EQ(blockingApp(), std::string("WireGuard.exe|WireGuard|") + kOtherIconPng);
    }
    {
        // Started by another program: that program, with its description and icon.
        const std::string xray = sleeper("xray.exe");
        const std::string client = shell("client.exe");
        desktopEntry("vove-client", "Client App", client, kIconPng);
        ChildGroup parent(launcher("client.exe", {xray}));
        ASSERT_TRUE(WaitForProcesses(xray));
        EXPECT_EQ(blockingApp(), std::string("client.exe|Client App|") + kIconPng);
    }
    {
        // Started by the test itself, which is no launcher.
        const std::string v2ray = sleeper("V2Ray.EXE");
        ChildGroup child({v2ray, "30"});
        ASSERT_TRUE(WaitForProcesses(v2ray));
        const std::string self = linuxtest::ExecutableOf(::getpid());
        const std::string selfName = self.substr(self.rfind('/') + 1);
        EXPECT_EQ(blockingApp(), selfName + "|" + selfName + "|");
    }
    {
        // A front end alone is no client; the client it starts is answered as the front end.
        const std::string idle = sleeper("idle");
        ChildGroup frontEndAlone(launcher("openvpn-gui.exe", {idle}));
        ASSERT_TRUE(WaitForProcesses(idle));
        EXPECT_EQ(blockingApp(), "null");
        frontEndAlone.stop();

        const std::string openvpn = sleeper("openvpn.exe");
        ChildGroup frontEnd(launcher("openvpn-gui.exe", {openvpn}));
        ASSERT_TRUE(WaitForProcesses(openvpn));
        EXPECT_EQ(blockingApp(), "openvpn-gui.exe|openvpn-gui.exe|");
    }
    {
        // Two clients: the first in the process list (the older one) wins, not the list order.
        const std::string openvpn = bin("openvpn.exe");
        ChildGroup prompt(launcher("cmd.exe", {openvpn, wireguard}));
        ASSERT_TRUE(WaitForProcesses(openvpn));
        ASSERT_TRUE(WaitForProcesses(wireguard));
        const pid_t first = linuxtest::ProcessesRunning(openvpn).front();
        const pid_t second = linuxtest::ProcessesRunning(wireguard).front();
        EXPECT_EQ(blockingApp(), first < second
                                     ? "openvpn.exe|openvpn.exe|"
                                     : std::string("WireGuard.exe|WireGuard|") + kOtherIconPng);
    }
    EXPECT_EQ(blockingApp(), "null");
}

TEST_F(SoftlistBlockingTest, ClientWhoseParentHasEndedIsAnsweredItself) {
    const std::string xray = sleeper("xray.exe");
    ChildGroup parent(launcher("client.exe", {xray}, /*wait=*/false));
    ASSERT_TRUE(WaitForProcesses(xray));
    parent.waitForExit();
    const pid_t orphan = linuxtest::ProcessesRunning(xray).front();
    if (linuxtest::ParentOf(orphan) != 1) {
        GTEST_SKIP() << "orphans are adopted by a sub-reaper (pid " << linuxtest::ParentOf(orphan)
                     << ") here, not by init";
    }
    EXPECT_EQ(blockingApp(), "xray.exe|xray.exe|");
}

}  // namespace
