// A stand-in for Windows' netsh, for development runs and tests on Linux. It knows the commands
// the kill switch runs: firewall rules added, shown and deleted by name, and the IPv6 state set.
// Rules and the IPv6 state live in one JSON file (FAKE_NETSH_STATE, or
// "<temp>/vovezaz_fake_netsh.json"), so a test can read what the app left behind.
// FAKE_NETSH_REFUSE holds command texts separated by ";": a command whose arguments, joined by
// blanks, contain one of them is refused the way a non-elevated netsh refuses (exit code 1,
// nothing changed).

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLockFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <cstdio>
#include <optional>

namespace {

constexpr int kFailed = 1;

void say(const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

QString statePath() {
    const QString path = qEnvironmentVariable("FAKE_NETSH_STATE");
    return path.isEmpty()
               ? QDir(QDir::tempPath()).filePath(QStringLiteral("vovezaz_fake_netsh.json"))
               : path;
}

QJsonObject loadState(const QString& path) {
    QFile file(path);
    QJsonObject state;
    if (file.open(QIODevice::ReadOnly)) state = QJsonDocument::fromJson(file.readAll()).object();
    if (!state.contains(u"ipv6")) state.insert(u"ipv6", QStringLiteral("enabled"));
    if (!state.contains(u"rules")) state.insert(u"rules", QJsonArray());
    return state;
}

bool saveState(const QString& path, const QJsonObject& state) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(state).toJson(QJsonDocument::Indented));
    return file.commit();
}

bool refused(const QStringList& args) {
    const QString line = args.join(u' ');
    for (const QString& pattern :
         qEnvironmentVariable("FAKE_NETSH_REFUSE").split(u';', Qt::SkipEmptyParts)) {
        if (line.contains(pattern.trimmed())) return true;
    }
    return false;
}

// "key=value" arguments after the verb.
std::optional<QJsonObject> options(const QStringList& args, qsizetype from) {
    QJsonObject out;
    for (qsizetype i = from; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(u'=');
        if (eq <= 0) return std::nullopt;
        out.insert(args[i].left(eq).toLower(), args[i].mid(eq + 1));
    }
    return out;
}

int firewall(const QStringList& args, QJsonObject& state, bool& changed) {
    // advfirewall firewall <add|delete|show> rule name=... [...]
    if (args.size() < 5 || args[3] != u"rule") return -1;
    const std::optional<QJsonObject> opts = options(args, 4);
    if (!opts || !opts->contains(u"name")) return -1;
    const QString name = opts->value(u"name").toString();
    QJsonArray rules = state.value(u"rules").toArray();
    const QString verb = args[2];
    if (verb == u"add") {
        if (!opts->contains(u"dir") || !opts->contains(u"action")) return -1;
        rules.append(*opts);  // like netsh, the same name may be added again
        state.insert(u"rules", rules);
        changed = true;
        say("Ok.\r\n\r\n");
        return 0;
    }
    QJsonArray kept;
    QJsonArray matching;
    for (const QJsonValue& rule : rules)
        (rule.toObject().value(u"name").toString() == name ? matching : kept).append(rule);
    if (matching.isEmpty()) {
        say("\r\nNo rules match the specified criteria.\r\n\r\n");
        return kFailed;
    }
    if (verb == u"show") {
        for (const QJsonValue& rule : matching)
            say("\r\nRule Name: " + rule.toObject().value(u"name").toString().toUtf8() +
                "\r\nDirection: " + rule.toObject().value(u"dir").toString().toUtf8() +
                "\r\nAction: " + rule.toObject().value(u"action").toString().toUtf8() + "\r\n");
        say("Ok.\r\n\r\n");
        return 0;
    }
    if (verb != u"delete") return -1;
    state.insert(u"rules", kept);
    changed = true;
    say("\r\nDeleted " + QByteArray::number(matching.size()) + " rule(s).\r\nOk.\r\n\r\n");
    return 0;
}

int ipv6(const QStringList& args, QJsonObject& state, bool& changed) {
    // interface ipv6 set state <enabled|disabled>  |  interface ipv6 show state
    if (args.size() == 4 && args[2] == u"show" && args[3] == u"state") {
        say("IPv6 state: " + state.value(u"ipv6").toString().toUtf8() + "\r\n");
        return 0;
    }
    if (args.size() != 5 || args[2] != u"set" || args[3] != u"state") return -1;
    if (args[4] != u"enabled" && args[4] != u"disabled") return -1;
    state.insert(u"ipv6", args[4]);
    changed = true;
    say("Ok.\r\n\r\n");
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    if (refused(args)) {
        say("Access is denied.\r\n\r\n");
        return kFailed;
    }

    const QString path = statePath();
    // Commands of parallel runs must not lose each other's changes.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.lock()) {
        say("The state file is locked.\r\n");
        return kFailed;
    }
    QJsonObject state = loadState(path);
    bool changed = false;
    int code = -1;
    if (args.size() >= 2 && args[0] == u"advfirewall" && args[1] == u"firewall")
        code = firewall(args, state, changed);
    else if (args.size() >= 2 && args[0] == u"interface" && args[1] == u"ipv6")
        code = ipv6(args, state, changed);
    if (code < 0) {
        say("The following command was not found: " + args.join(u' ').toUtf8() + ".\r\n");
        return kFailed;
    }
    if (changed && !saveState(path, state)) {
        say("Cannot write " + path.toUtf8() + ".\r\n");
        return kFailed;
    }
    return code;
}
