// The inspector channel clients: against the real plug-ins (Linux implementations) and against
// a scripted channel handler for the replies the plug-ins do not give on their own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <QJsonObject>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/models/exception_models.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "engine/plugin_registrar_ref.h"
#include "engine/plugin_registry_impl.h"
#include "ifacemon_plugin/ifacemon_plugin_c_api.h"
#include "linux_test_support.h"
#include "presentation/bloc/vpn/inspectors/ifacemon.h"
#include "presentation/bloc/vpn/inspectors/inspector_channel.h"
#include "presentation/bloc/vpn/inspectors/network_interfaces_check.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"
#include "scripted_inspector.h"
#include "softlist_plugin/softlist_plugin_c_api.h"

namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using testsupport::awaitTask;

// A 1x1 PNG image.
constexpr const char* kIconPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg"
    "==";

// The text a failing operation throws (any exception type).
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        // The task is only awaited inside the try, so an error thrown while it runs surfaces here.
        // The task is moved because a coroutine task has a single owner. This works for tasks
        // without a value too, since the result is dropped.
        awaitTask(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    // A marker instead of an empty text, so a call that unexpectedly succeeds shows up in a
    // comparison and can't be mistaken for an exception with an empty message.
    return QStringLiteral("<no failure>");
}

// ---- the real plug-ins ---------------------------------------------------------------------

class RealInspectorsTest : public ::testing::Test {
protected:
    // Saves the environment, points it into the temporary directory, then registers both plug-ins.
    // The clients are members and therefore exist before registration; that works because no call
    // is made until the test body runs.
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        // Only the test's own desktop entries count.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "RUVADID_PICKED_EXECUTABLE"}) {
            const char* value = std::getenv(name);
            // Saved before anything is overwritten, and copied into a string because a later
            // setenv may invalidate the pointer. An unset variable is stored as nullopt, which
            // keeps it apart from one set to an empty text.
            m_savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_DATA_HOME", (temp.path() + "/home-share").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (temp.path() + "/share").c_str(), 1);
        ::unsetenv("RUVADID_PICKED_EXECUTABLE");
        IfacemonPluginCApiRegisterWithRegistrar(
            engine::ToRegistrarRef(registry.GetRegistrarForPlugin("IfacemonPluginCApi")));
        SoftlistPluginCApiRegisterWithRegistrar(
            engine::ToRegistrarRef(registry.GetRegistrarForPlugin("SoftlistPluginCApi")));
    }

    void TearDown() override {
        // Puts each variable back as it was, removing those that were unset, so later tests in
        // this process don't inherit paths into a deleted directory.
        for (const auto& [name, value] : m_savedEnv) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // A copy of `sleep` under `name`, with a desktop entry that names it and gives it an icon.
    std::string program(const std::string& name, const std::string& displayName) {
        // The copy has its own file name, so the running process can be told from every other
        // `sleep` on the machine. For "vove-app-12" the program is bin/vove-app-12 and its entry
        // is vove-vove-app-12.desktop.
        const std::string path =
            linuxtest::CopyProgram(findProgram("sleep"), temp.path() + "/bin/" + name);
        const QByteArray bytes = QByteArray::fromBase64(kIconPng);
        linuxtest::WriteFile(temp.path() + "/share/icons/hicolor/32x32/apps/vove-" + name + ".png",
                             bytes.toStdString());
        // Exec holds the full path of the copy, which ties the program to this entry. Icon is a
        // theme name without directory or extension, so it has to match the base name of the PNG
        // written above.
        linuxtest::WriteFile(temp.path() + "/share/applications/vove-" + name + ".desktop",
                             "[Desktop Entry]\nType=Application\nName=" + displayName +
                                 "\nExec=" + path + "\nIcon=vove-" + name + "\n");
        return path;
    }

    static std::string findProgram(const char* name) {
        for (const char* dir : {"/usr/bin/", "/bin/"}) {
            const std::string path = std::string(dir) + name;
            if (::access(path.c_str(), X_OK) == 0) return path;
        }
        return std::string();
    }

    // Order matters here: both clients are built from registry.messenger(), so the registry must
    // be declared before them. The directory comes first and is therefore removed last, after the
    // clients and plug-ins are gone.
    linuxtest::TempDir temp;
    engine::PluginRegistryImpl registry;
    Ifacemon ifacemon{registry.messenger()};
    Softlist softlist{registry.messenger()};

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};

// Runs `body` in a network namespace of its own (for this thread only), so the machine's own
// adapters are never touched. Answers why it could not, or an empty text.
std::string inPrivateNetwork(const std::function<std::string()>& body) {
    std::string result;
    // unshare moves only the calling thread, so a thread of its own leaves the test's main thread
    // in the machine's network. The reference captures are fine because the thread is joined
    // before this function returns.
    std::thread thread([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            result = std::string("no private network namespace here: ") + std::strerror(errno);
            return;
        }
        // The body runs on the moved thread, and the processes it starts inherit the private
        // namespace. Code handed to another thread would not be in it.
        result = body();
    });
    thread.join();
    return result;
}

// Runs one `ip` command and answers an empty text on success. argv needs at least two elements, as
// argv[1] goes into the message: {"ip", "link", ...} fails with "the system refuses `ip link`: "
// and the command's output.
std::string ip(const std::vector<std::string>& argv) {
    const linuxtest::CommandResult result = linuxtest::RunCommand(argv);
    return result.exitCode == 0 ? std::string()
                                : "the system refuses `ip " + argv[1] + "`: " + result.output;
}

TEST_F(RealInspectorsTest, AdapterAnswersBecomeBoolsAndFailuresCarryThePrefix) {
    // The body returns a reason to skip instead of asserting, because the fatal gtest macros need
    // a function returning void and GTEST_SKIP has to run in the test body. Expectations that fail
    // before an early return still count as failures.
    const std::string skip = inPrivateNetwork([&]() -> std::string {
        // A fresh namespace: no VPN; removing nothing succeeds.
        EXPECT_FALSE(awaitTask(ifacemon.haveOtherActiveVpn()));
        // A failure would be thrown as an exception, so merely getting past this line is the
        // check.
        awaitTask(ifacemon.removeTunInterfaces());

        if (auto refusal = ip({"ip", "tuntap", "add", "dev", "tun7", "mode", "tun"});
            !refusal.empty())
            return refusal;
        // A tun adapter that is up with a program attached is another VPN.
        const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
        if (fd < 0) return "cannot open /dev/net/tun";
        // Zeroed first, so copying at most IFNAMSIZ - 1 characters leaves the name terminated.
        ifreq request{};
        std::strncpy(request.ifr_name, "tun7", IFNAMSIZ - 1);
        request.ifr_flags = IFF_TUN | IFF_NO_PI;
        // Attaches this descriptor to the tun7 that `ip tuntap add` made. That device is
        // persistent, so closing the descriptor detaches it but leaves the adapter in place for
        // the removal below to delete.
        if (::ioctl(fd, TUNSETIFF, &request) != 0) {
            ::close(fd);
            return "cannot attach to tun7";
        }
        if (auto refusal = ip({"ip", "link", "set", "tun7", "up"}); !refusal.empty()) {
            ::close(fd);
            return refusal;
        }
        // The descriptor has to be open still at this point: it is the attached program, and
        // without it the adapter has no carrier even when set up.
        EXPECT_TRUE(awaitTask(ifacemon.haveOtherActiveVpn()));
        ::close(fd);
        awaitTask(ifacemon.removeTunInterfaces());
        // `ip link show` exits with an error for an unknown link, so a non-zero code means the
        // adapter was really deleted, not just set down.
        EXPECT_NE(linuxtest::RunCommand({"ip", "link", "show", "tun7"}).exitCode, 0)
            << "tun7 must be gone";

        // A link under a tun name that is no tun device: the plug-in's error reply.
        bool added = false;
        // Kernels differ in the link kinds they offer, so the first one accepted is used. Once
        // `added` is true the || skips the remaining commands, which would fail because tun9
        // already exists.
        for (const char* kind : {"dummy", "bridge", "ifb"})
            added = added || ip({"ip", "link", "add", "tun9", "type", kind}).empty();
        if (!added) return "the system refuses links of another kind";
        // The expected text has three layers: the client's prefix, then "channel error" with the
        // code remove_failed, then the plug-in's own message naming the adapter.
        EXPECT_EQ(
            failureOf(ifacemon.removeTunInterfaces()),
            "Error removing tun interfaces: channel error remove_failed: Failed to remove network "
            "adapter: tun9");
        return std::string();
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
}

TEST_F(RealInspectorsTest, RunningAndPickedApplicationsBecomeTextKeyedMaps) {
    // The process list covers the whole machine, so the process id keeps the name apart from that
    // of a parallel run of this test.
    const std::string tag = std::to_string(::getpid());
    const std::string path = program("vove-app-" + tag, "Vove Test App");
    linuxtest::ChildGroup child({path, "30"});
    // The child needs a moment to start its program; asking for the list earlier could miss it.
    ASSERT_TRUE(linuxtest::WaitForProcesses(path));

    const QList<QVariantMap> apps = awaitTask(softlist.getPlatformApps());
    std::optional<QVariantMap> ours;
    for (const QVariantMap& app : apps) {
        // Checked for every application in the list, not just the test's own. QVariantMap keeps
        // its keys sorted, so the comparison doesn't depend on the order in which the plug-in
        // wrote them.
        EXPECT_EQ(app.keys(), (QStringList{"app_identifier", "icon", "name"}));
        if (app.value(QStringLiteral("app_identifier")) ==
            QString::fromStdString("vove-app-" + tag))
            ours = app;
    }
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->value(QStringLiteral("name")).toString(), QStringLiteral("Vove Test App"));
    // The icon crosses the channel as Base64 text and comes back identical to the constant; the
    // model below is what decodes it into bytes.
    EXPECT_EQ(ours->value(QStringLiteral("icon")).toString(), QString::fromLatin1(kIconPng));
    // What the split-tunnel list makes of it.
    const AppExceptionModel model = AppExceptionModel::fromJson(QJsonObject::fromVariantMap(*ours));
    EXPECT_EQ(model.name, QStringLiteral("Vove Test App"));
    EXPECT_EQ(model.iconBytes, QByteArray::fromBase64(kIconPng));

    // The picker: cancelled, then a file.
    EXPECT_FALSE(awaitTask(softlist.getPickedFileData()).has_value());
    ::setenv("RUVADID_PICKED_EXECUTABLE", path.c_str(), 1);
    // The variable stands in for the user's choice. SetUp cleared it, which is why the call before
    // it counted as cancelled.
    const std::optional<QVariantMap> picked = awaitTask(softlist.getPickedFileData());
    ASSERT_TRUE(picked.has_value());
    // A picked file carries its path besides the identifier and name. The name still comes from
    // the desktop entry, not from the file name.
    EXPECT_EQ(picked->value(QStringLiteral("path")).toString(), QString::fromStdString(path));
    EXPECT_EQ(picked->value(QStringLiteral("app_identifier")).toString(),
              QString::fromStdString("vove-app-" + tag));
    EXPECT_EQ(picked->value(QStringLiteral("name")).toString(), QStringLiteral("Vove Test App"));
}

TEST_F(RealInspectorsTest, ConflictingClientBecomesAWindowsApp) {
    // Conflicting clients are machine-wide facts: take turns with the plug-in's own tests.
    const int lock = ::open("/tmp/vove-inspector-clients.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lock, 0);
    // Blocks until another holder lets go. The lock is kept until the descriptor is closed at the
    // end, so it covers both the check that no client runs and the time this test's client is
    // running.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    // The starting point: with no client running the answer is empty, so the later result must
    // come from the program started below.
    EXPECT_FALSE(awaitTask(softlist.getVpnBlockingAppInfo()).has_value());

    const std::string client = program("WireGuard.exe", "WireGuard");
    // Started from a command prompt, the client is answered itself.
    const std::string prompt =
        linuxtest::CopyProgram(findProgram("sh"), temp.path() + "/bin/cmd.exe");
    {
        // The shell takes "cmd.exe" as $0 and the client's path as $1, so it runs `client 30` in
        // the background. The `& wait` keeps the shell alive as the parent; with a plain command
        // it might replace itself with the client and there would be no prompt process.
        linuxtest::ChildGroup group({prompt, "-c", "\"$1\" 30 & wait", "cmd.exe", client});
        ASSERT_TRUE(linuxtest::WaitForProcesses(client));
        const std::optional<WindowsApp> app = awaitTask(softlist.getVpnBlockingAppInfo());
        ASSERT_TRUE(app.has_value());
        // The display name comes from the desktop entry, while exe is the file name of the client
        // and not that of its parent, cmd.exe.
        EXPECT_EQ(app->name, QStringLiteral("WireGuard"));
        EXPECT_EQ(app->exe, QStringLiteral("WireGuard.exe"));
        EXPECT_EQ(app->icon, QByteArray::fromBase64(kIconPng));
        // Confirms that the client already decoded the icon: these are raw PNG bytes, not Base64.
        // The hex escape ends at P, which is no hex digit.
        EXPECT_TRUE(app->icon.startsWith("\x89PNG"));
        EXPECT_EQ(app->toString(),
                  QStringLiteral("WindowsApp(name: WireGuard, exe: WireGuard.exe)"));
    }
    ::close(lock);
}

// ---- a scripted channel handler ------------------------------------------------------------

using Reply = testsupport::InspectorReply;
using testsupport::error;
using testsupport::notImplemented;
using testsupport::ScriptedInspector;
using testsupport::success;

// Builds the reply map for a blocking application. The icon is passed on as given, so callers can
// supply valid Base64, an empty text or something undecodable.
EncodableMap appMap(const char* name, const char* exe, const char* icon) {
    return EncodableMap{{EncodableValue("name"), EncodableValue(name)},
                        {EncodableValue("exe"), EncodableValue(exe)},
                        {EncodableValue("icon"), EncodableValue(icon)}};
}

TEST(InspectorClientsTest, VpnCheckAnswersAndFailures) {
    struct Case {
        const char* name;
        std::optional<Reply> reply;  // none: no handler for the method
        std::optional<bool> answer;  // none: the call fails with `failure`
        QString failure;
    };
    // Null is a valid "no", but a text is refused even when it reads like a yes. Each failure
    // carries the client's prefix followed by the reason.
    const Case cases[] = {
        {"true", success(EncodableValue(true)), true, {}},
        {"false", success(EncodableValue(false)), false, {}},
        {"null counts as no", success(EncodableValue()), false, {}},
        {"another type", success(EncodableValue("yes")), std::nullopt,
         QStringLiteral("Ошибка при проверке VPN: isVpnActive answered a text, not a bool")},
        {"error reply", error("boom", "it broke"), std::nullopt,
         QStringLiteral("Ошибка при проверке VPN: channel error boom: it broke")},
        {"not implemented", notImplemented(), std::nullopt,
         QStringLiteral(
             "Ошибка при проверке VPN: No implementation found for method isVpnActive on "
             "channel ifacewatch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInspector inspector;
        if (c.reply) inspector.answer("ifacewatch", "isVpnActive", *c.reply);
        Ifacemon ifacemon(&inspector.messenger);
        // Tests whether an answer is expected, not whether it is true: the "false" row holds a
        // value and so takes this branch as well.
        if (c.answer) {
            EXPECT_EQ(awaitTask(ifacemon.haveOtherActiveVpn()), *c.answer);
        } else {
            EXPECT_EQ(failureOf(ifacemon.haveOtherActiveVpn()), c.failure);
        }
    }
    // No plug-ins at all: no messenger, and a messenger without the channel.
    Ifacemon none(nullptr);
    EXPECT_EQ(failureOf(none.removeTunInterfaces()),
              QStringLiteral("Error removing tun interfaces: No implementation found for method "
                             "removeTunInterfaces on channel ifacewatch"));
    engine::BinaryMessengerImpl empty;
    EXPECT_EQ(
        failureOf(Ifacemon(&empty).haveOtherActiveVpn()),
        QStringLiteral("Ошибка при проверке VPN: No implementation found for method isVpnActive "
                       "on channel ifacewatch"));
}

TEST(InspectorClientsTest, BlockingAppAnswersAndFailures) {
    const QString prefix = QStringLiteral("Ошибка при поиске блокирующего приложения: ");
    struct Case {
        const char* name;
        Reply reply;
        std::optional<WindowsApp> app;  // compared when `failure` is empty
        QString failure;
    };
    // An empty icon text is accepted and gives empty bytes, whereas "@@@" fails the whole answer.
    // A null reply means that no blocking application was found; an empty list is a type error.
    const Case cases[] = {
        {"an app",
         success(EncodableValue(appMap("Client", "client.exe", kIconPng))),
         WindowsApp{QStringLiteral("Client"), QStringLiteral("client.exe"),
                    QByteArray::fromBase64(kIconPng)},
         {}},
        {"no icon",
         success(EncodableValue(appMap("Client", "client.exe", ""))),
         WindowsApp{QStringLiteral("Client"), QStringLiteral("client.exe"), QByteArray()},
         {}},
        {"none", success(EncodableValue()), std::nullopt, {}},
        {"icon not base64", success(EncodableValue(appMap("Client", "client.exe", "@@@"))),
         std::nullopt, prefix + QStringLiteral("WindowsApp.icon: expected a Base64 text")},
        {"key missing",
         success(EncodableValue(EncodableMap{{EncodableValue("name"), EncodableValue("Client")},
                                             {EncodableValue("icon"), EncodableValue("")}})),
         std::nullopt, prefix + QStringLiteral("WindowsApp.exe: expected a text")},
        {"a list", success(EncodableValue(EncodableList{})), std::nullopt,
         prefix + QStringLiteral("getVpnBlockingAppName answered a list, not a map")},
        {"error reply", error("failed", "no snapshot"), std::nullopt,
         prefix + QStringLiteral("channel error failed: no snapshot")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInspector inspector;
        inspector.answer("softlist", "getVpnBlockingAppName", c.reply);
        Softlist softlist(&inspector.messenger);
        // The expected failure text decides the branch, since `app` is empty both for "none" and
        // for the failing rows. For "none" the comparison is with nullopt.
        if (c.failure.isEmpty()) {
            EXPECT_EQ(awaitTask(softlist.getVpnBlockingAppInfo()), c.app);
        } else {
            // (The reader's type errors go on to say what they got.)
            const QString failure = failureOf(softlist.getVpnBlockingAppInfo());
            EXPECT_TRUE(failure.startsWith(c.failure)) << failure.toStdString();
        }
    }
}

TEST(InspectorClientsTest, ApplicationListsAreCopiedAndFailuresPassThrough) {
    ScriptedInspector inspector;
    Softlist softlist(&inspector.messenger);

    // Scripting the same method again replaces its reply, so one client serves the whole test and
    // has to ask the channel anew on each call.
    inspector.answer("softlist", "getPlatformApps", success(EncodableValue()));
    EXPECT_TRUE(awaitTask(softlist.getPlatformApps()).isEmpty());

    const EncodableMap app{{EncodableValue("app_identifier"), EncodableValue("a.exe")},
                           {EncodableValue("name"), EncodableValue("A")},
                           {EncodableValue("icon"), EncodableValue("")},
                           {EncodableValue("size"), EncodableValue(int32_t(7))}};
    inspector.answer("softlist", "getPlatformApps",
                     success(EncodableValue(EncodableList{EncodableValue(app)})));
    const QList<QVariantMap> apps = awaitTask(softlist.getPlatformApps());
    ASSERT_EQ(apps.size(), 1);
    // The map is copied whole: the extra key "size" survives and its 7 stays a number, and the
    // empty icon remains an empty text.
    EXPECT_EQ(apps[0],
              (QVariantMap{{"app_identifier", "a.exe"}, {"name", "A"}, {"icon", ""}, {"size", 7}}));

    // An element that is no text-keyed map, a reply that is no list, an error: the caller hears.
    const Reply failing[] = {
        success(EncodableValue(EncodableList{EncodableValue("a.exe")})),
        success(EncodableValue(EncodableList{
            EncodableValue(EncodableMap{{EncodableValue(int32_t(1)), EncodableValue("x")}})})),
        success(EncodableValue("a.exe")),
        error("failed", "no snapshot"),
    };
    for (const Reply& reply : failing) {
        inspector.answer("softlist", "getPlatformApps", reply);
        // Only the fact of failing is checked here, not the wording. One bad element is enough to
        // fail the whole list; it isn't skipped.
        EXPECT_NE(failureOf(softlist.getPlatformApps()), QStringLiteral("<no failure>"));
    }

    inspector.answer("softlist", "getPickedFileData", success(EncodableValue()));
    EXPECT_FALSE(awaitTask(softlist.getPickedFileData()).has_value());
    inspector.answer("softlist", "getPickedFileData", success(EncodableValue(app)));
    EXPECT_EQ(awaitTask(softlist.getPickedFileData())->value(QStringLiteral("name")),
              QVariant(QStringLiteral("A")));
    inspector.answer("softlist", "getPickedFileData", success(EncodableValue(true)));
    // The picker's type error comes without a prefix, unlike the errors of the VPN check and the
    // blocking application search.
    EXPECT_EQ(failureOf(softlist.getPickedFileData()),
              QStringLiteral("getPickedFileData answered a bool, not a map"));
}

// A messenger whose replies come later, from the event loop.
class LaterMessenger : public engine::BinaryMessenger {
public:
    // Delays only the sending; the reply still goes straight to the caller's callback once the
    // inner messenger has handled the message.
    void Send(const std::string& channel, const uint8_t* message, size_t size,
              engine::BinaryReply reply) const override {
        // The caller's buffer need not outlive this call, so the bytes are copied before the timer
        // is started.
        std::vector<uint8_t> copy(message, message + size);
        // The timer fires only while this thread's event loop runs, so the awaiting side must keep
        // it turning. The lambda keeps a plain `this`, hence the messenger has to outlive the
        // pending message.
        QTimer::singleShot(10, [this, channel, copy, reply] {
            inner.Send(channel, copy.data(), copy.size(), reply);
        });
    }
    void SetMessageHandler(const std::string& channel,
                           engine::BinaryMessageHandler handler) override {
        // Registration takes effect at once, so a handler is in place well before the first
        // delayed message arrives.
        inner.SetMessageHandler(channel, std::move(handler));
    }
    engine::BinaryMessengerImpl inner;
};

TEST(InspectorClientsTest, ARepliesThatComesLaterIsAwaited) {
    LaterMessenger messenger;
    // The channel object is a temporary that is gone after this statement. The handler stays
    // registered with the messenger and answers the later call.
    engine::MethodChannel(&messenger, "ifacewatch")
        .SetMethodCallHandler(
            [](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) {
                result->Success(EncodableValue(true));
            });
    Ifacemon ifacemon(&messenger);
    // The handler itself replies immediately; the wait comes from the messenger's timer. A client
    // that read its result right after Send would find none.
    EXPECT_TRUE(awaitTask(ifacemon.haveOtherActiveVpn()));
}

TEST(InspectorClientsTest, StartUpCheckNotesTheClientAndRemovesAdapters) {
    struct Case {
        const char* name;
        // Replies for the three methods the check may call. Without a `blocking` reply the method
        // gets no handler, and those rows expect that it is not called.
        Reply vpn;
        std::optional<Reply> blocking;
        Reply remove;
        std::vector<std::string> calls;
        // How often the callback runs, not how many applications were found: with another VPN but
        // no known client it still runs once, with nullopt.
        int blockingReports;
        QStringList logs;  // kind: message
    };
    // The rows fix the order: VPN check, client search only if another VPN is active, then
    // removal. Removal happens whether or not a client was found, but a failed VPN check ends the
    // run before it.
    const Case cases[] = {
        {"no other VPN (null)",
         success(EncodableValue()),
         std::nullopt,
         success(EncodableValue()),
         {"ifacewatch/isVpnActive", "ifacewatch/removeTunInterfaces"},
         0,
         {"debug: v2ray_cubit _checkNetworkInterfaces haveOtherActiveVpn: false"}},
        {"other VPN, no known client",
         success(EncodableValue(true)),
         success(EncodableValue()),
         success(EncodableValue()),
         {"ifacewatch/isVpnActive", "softlist/getVpnBlockingAppName",
          "ifacewatch/removeTunInterfaces"},
         1,
         {"debug: v2ray_cubit _checkNetworkInterfaces haveOtherActiveVpn: true",
          "debug: v2ray_cubit _checkNetworkInterfaces blockingApp: null"}},
        {"other VPN and its client",
         success(EncodableValue(true)),
         success(EncodableValue(appMap("Client", "client.exe", kIconPng))),
         success(EncodableValue()),
         {"ifacewatch/isVpnActive", "softlist/getVpnBlockingAppName",
          "ifacewatch/removeTunInterfaces"},
         1,
         {"debug: v2ray_cubit _checkNetworkInterfaces haveOtherActiveVpn: true",
          "debug: v2ray_cubit _checkNetworkInterfaces blockingApp: WindowsApp(name: Client, exe: "
          "client.exe)"}},
        {"the VPN check fails: nothing is removed",
         error("x", "broken"),
         std::nullopt,
         success(EncodableValue()),
         {"ifacewatch/isVpnActive"},
         0,
         {"error: v2ray_cubit _checkNetworkInterfaces error: Ошибка при проверке VPN: channel "
          "error x: broken"}},
        {"the removal fails",
         success(EncodableValue(false)),
         std::nullopt,
         error("remove_failed", "Failed"),
         {"ifacewatch/isVpnActive", "ifacewatch/removeTunInterfaces"},
         0,
         {"debug: v2ray_cubit _checkNetworkInterfaces haveOtherActiveVpn: false",
          "error: v2ray_cubit _checkNetworkInterfaces error: Error removing tun interfaces: "
          "channel error "
          "remove_failed: Failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInspector inspector;
        inspector.answer("ifacewatch", "isVpnActive", c.vpn);
        // Scripted in every row, even where removal must not happen, so its absence from the calls
        // shows that the check never asked for it.
        inspector.answer("ifacewatch", "removeTunInterfaces", c.remove);
        if (c.blocking) inspector.answer("softlist", "getVpnBlockingAppName", *c.blocking);
        Ifacemon ifacemon(&inspector.messenger);
        Softlist softlist(&inspector.messenger);
        // A fresh logger for each row, so its history holds that row's entries alone; console
        // output is off and the entries are read from memory.
        AppLogger logger(AppLogger::Settings{.useConsole = false});
        QList<std::optional<WindowsApp>> reported;
        std::function<void(std::optional<WindowsApp>)> onBlockingApp =
            [&](std::optional<WindowsApp> app) { reported.append(app); };
        // Failures of the inspectors end up in the log instead of being thrown: in the two error
        // rows this await has to return normally for the checks below to run.
        awaitTask(checkNetworkInterfaces(ifacemon, softlist, logger, onBlockingApp));
        // Compares the complete sequence of "channel/method" entries, so an extra, repeated or
        // reordered call fails the row.
        EXPECT_EQ(inspector.calls, c.calls);
        EXPECT_EQ(reported.size(), c.blockingReports);
        QStringList logs;
        for (const LogEntry& entry : logger.history())
            logs << entry.kind + QStringLiteral(": ") + entry.message;
        EXPECT_EQ(logs, c.logs);
    }
}

}  // namespace
