#include "presentation/bloc/vpn/corebridge/core_bridge.h"

#include <qcoro/qcorosignal.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/process/process_launcher.h"
#include "presentation/bloc/vpn/corebridge/utils/xray_path.h"

namespace {

const QString kNetsh = QStringLiteral("netsh");
const QString kCorePrefix = QStringLiteral("[sing-box] ");

// Tested on every chunk of the error stream as it arrives; a line split across two chunks is
// not seen.
const QRegularExpression& errorLinePattern() {
    static const QRegularExpression pattern(QStringLiteral("(FATAL|ERROR)\\s?\\["),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A chunk that is not valid UTF-8 on its own is dropped, not guessed at.
std::optional<QString> decodeChunk(const QByteArray& chunk) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(chunk);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

void writeFileAtomically(const QString& path, const QByteArray& content, bool ownerOnly,
                         Durability durability = Durability::Synced) {
    AtomicWriteOptions options;
    options.durability = durability;
    // The configuration carries the server's credentials.
    if (ownerOnly) options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    writeFileAtomicallyOrThrow(path, content, options);
}

QString describeCommandFailure(const QString& program, const QStringList& arguments,
                               const CommandResult& result) {
    QString text = CommandRunner::describe(program, arguments) +
                   QStringLiteral(" exited with code %1").arg(result.exitCode);
    const QString output =
        QString::fromLocal8Bit(result.standardOutput + result.standardError).trimmed();
    if (!output.isEmpty()) text += QStringLiteral(": ") + output;
    return text;
}

// The rule an argument list names ("name=KillSwitch_out"); empty for the IPv6 step.
QString ruleNameOf(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("name="))) return argument.mid(5);
    }
    return QString();
}

}  // namespace

struct CoreBridge::Run {
    quint64 serial = 0;
    std::unique_ptr<ChildProcess> child;
    qint64 pid = 0;
    // The start was reported; until then the process's events wait in `pending`, so none of
    // them is handled before the start itself.
    bool announced = false;
    bool stoppedByUser = false;
    bool failureStarted = false;
    bool failureDone = false;
    bool exited = false;
    QList<std::function<void()>> pending;
};

CoreBridge::CoreBridge(CoreBridgeCallbacks callbacks, CoreBridgeServices services, QObject* parent)
    : QObject(parent), m_callbacks(std::move(callbacks)), m_services(std::move(services)) {}

CoreBridge::~CoreBridge() {
    // A core still running goes with its process object; nothing is reported any more.
    for (auto& [serial, run] : m_runs) {
        if (run->child) run->child->disconnect(this);
    }
}

QList<QStringList> CoreBridge::killSwitchCommands() const {
    const QString name = QStringLiteral("name=") + m_killSwitchRuleName;
    return {
        {QStringLiteral("advfirewall"), QStringLiteral("firewall"), QStringLiteral("add"),
         QStringLiteral("rule"), name + QStringLiteral("_out"), QStringLiteral("dir=out"),
         QStringLiteral("action=block"), QStringLiteral("profile=any"),
         QStringLiteral("enable=yes")},
        {QStringLiteral("advfirewall"), QStringLiteral("firewall"), QStringLiteral("add"),
         QStringLiteral("rule"), name + QStringLiteral("_in"), QStringLiteral("dir=in"),
         QStringLiteral("action=block"), QStringLiteral("profile=any"),
         QStringLiteral("enable=yes")},
        {QStringLiteral("interface"), QStringLiteral("ipv6"), QStringLiteral("set"),
         QStringLiteral("state"), QStringLiteral("disabled")},
        {QStringLiteral("advfirewall"), QStringLiteral("firewall"), QStringLiteral("add"),
         QStringLiteral("rule"), name + QStringLiteral("_dns"), QStringLiteral("dir=out"),
         QStringLiteral("action=block"), QStringLiteral("protocol=UDP"),
         QStringLiteral("remoteport=53"), QStringLiteral("profile=any"),
         QStringLiteral("enable=yes")},
    };
}

QList<QStringList> CoreBridge::killSwitchResetCommands() const {
    const QString name = QStringLiteral("name=") + m_killSwitchRuleName;
    return {
        {QStringLiteral("advfirewall"), QStringLiteral("firewall"), QStringLiteral("delete"),
         QStringLiteral("rule"), name + QStringLiteral("_out")},
        {QStringLiteral("advfirewall"), QStringLiteral("firewall"), QStringLiteral("delete"),
         QStringLiteral("rule"), name + QStringLiteral("_in")},
        {QStringLiteral("interface"), QStringLiteral("ipv6"), QStringLiteral("set"),
         QStringLiteral("state"), QStringLiteral("enabled")},
        {QStringLiteral("advfirewall"), QStringLiteral("firewall"), QStringLiteral("delete"),
         QStringLiteral("rule"), name + QStringLiteral("_dns")},
    };
}

// ---- start ---------------------------------------------------------------------------------

QCoro::Task<> CoreBridge::startV2Ray(QString config, bool killSwitch) {
    m_killSwitchEnabled = killSwitch;
    if (m_current) co_return;
    QPointer<CoreBridge> self(this);
    const QString folder = co_await getXRayPath();
    if (!self || m_current) co_return;

    const QString configPath = QDir(folder).filePath(kConfigFileName);
    // Not forced to the disk either: the core reads it at once, and every start writes it anew,
    // so the disk's copy is never read after a power loss.
    writeFileAtomically(configPath, config.toUtf8(), /*ownerOnly=*/true, Durability::Unsynced);

    const quint64 serial = m_nextSerial++;
    auto created = std::make_unique<Run>();
    created->serial = serial;
    created->child = m_services.launcher.create();
    Run& run = *created;
    m_runs[serial] = std::move(created);
    connectRun(run);
    try {
        run.child->start(xrayExecutablePath(folder),
                         {QStringLiteral("run"), QStringLiteral("-c"), configPath,
                          QStringLiteral("--disable-color")},
                         m_services.workingDirectory);
    } catch (...) {
        m_runs.erase(serial);
        throw;
    }
    run.pid = run.child->pid();
    m_current = serial;
    m_latest = serial;
    m_ownPids.insert(run.pid);

    try {
        // Not forced to the disk: it names a core only while that core runs, and nothing that
        // loses the system's cache (a power loss, a crash of the system) leaves the core running.
        // The file is complete before it takes its name; the app's own crash just before that
        // leaves the core unnamed, as a crash between the start and this write always could.
        writeFileAtomically(pidFilePath(), QByteArray::number(run.pid), /*ownerOnly=*/false,
                            Durability::Unsynced);
    } catch (...) {
        // No half-started core: one nobody knows of would block every later start.
        m_current = 0;
        m_runs.erase(serial);  // ends the process quietly
        throw;
    }

    reportStatus(run.pid);

    Run* announced = findRun(serial);
    if (!announced) co_return;
    announced->announced = true;
    const QList<std::function<void()>> pending = std::move(announced->pending);
    announced->pending.clear();
    for (const auto& event : pending) event();
}

CoreBridge::Run* CoreBridge::findRun(quint64 serial) const {
    const auto found = m_runs.find(serial);
    return found == m_runs.end() ? nullptr : found->second.get();
}

void CoreBridge::connectRun(Run& run) {
    const quint64 serial = run.serial;
    connect(run.child.get(), &ChildProcess::finished, this,
            [this, serial](int code) { handleExit(serial, code); });
    connect(run.child.get(), &ChildProcess::standardOutput, this,
            [this, serial](const QByteArray& chunk) { handleOutput(serial, chunk); });
    connect(run.child.get(), &ChildProcess::standardError, this,
            [this, serial](const QByteArray& chunk) { handleError(serial, chunk); });
}

void CoreBridge::whenAnnounced(quint64 serial, std::function<void()> event) {
    Run* run = findRun(serial);
    if (!run) return;
    if (run->announced)
        event();
    else
        run->pending.append(std::move(event));
}

void CoreBridge::handleExit(quint64 serial, int exitCode) {
    if (Run* run = findRun(serial)) run->exited = true;
    whenAnnounced(serial, [this, serial, exitCode] {
        startFailurePath(serial);
        reportLog(kCorePrefix + QStringLiteral("Процесс завершён с кодом: ") +
                  QString::number(exitCode));
        if (Run* run = findRun(serial); run && run->failureDone) dropRunLater(serial);
    });
}

void CoreBridge::handleOutput(quint64 serial, const QByteArray& chunk) {
    whenAnnounced(serial, [this, chunk] {
        if (const std::optional<QString> text = decodeChunk(chunk)) reportLog(kCorePrefix + *text);
    });
}

void CoreBridge::handleError(quint64 serial, const QByteArray& chunk) {
    whenAnnounced(serial, [this, serial, chunk] {
        const std::optional<QString> text = decodeChunk(chunk);
        if (!text) return;
        if (errorLinePattern().match(*text).hasMatch()) startFailurePath(serial);
        reportLog(kCorePrefix + *text);
    });
}

void CoreBridge::dropRunLater(quint64 serial) {
    // Not from inside the process object's own signal.
    QMetaObject::invokeMethod(
        this, [this, serial] { m_runs.erase(serial); }, Qt::QueuedConnection);
}

// ---- stop and failure ----------------------------------------------------------------------

void CoreBridge::startFailurePath(quint64 serial) {
    runDetached(failurePath(serial), QStringLiteral("core_bridge stopOnError"));
}

QCoro::Task<> CoreBridge::stopOnError() {
    if (m_current) {
        co_await failurePath(m_current);
        co_return;
    }
    co_await stopSequence(0);
}

QCoro::Task<> CoreBridge::failurePath(quint64 serial) {
    QPointer<CoreBridge> self(this);
    Run* run = findRun(serial);
    // An error line and the exit that follows are one failure.
    if (!run || run->failureStarted) co_return;
    run->failureStarted = true;

    co_await stopSequence(serial);
    if (!self) co_return;

    run = findRun(serial);
    const bool stoppedByUser = run && run->stoppedByUser;
    // A core that was already replaced by a newer one neither blocks traffic nor reports.
    if (m_killSwitchEnabled && !stoppedByUser && serial == m_latest) {
        co_await triggerKillSwitch(serial);
        if (!self) co_return;
    }
    run = findRun(serial);
    if (run) run->failureDone = true;
    if (serial == m_latest) reportStatus(std::nullopt);
    if (run && run->exited) dropRunLater(serial);
}

QCoro::Task<> CoreBridge::stopV2Ray() {
    QPointer<CoreBridge> self(this);
    try {
        if (Run* run = findRun(m_current)) run->stoppedByUser = true;
        co_await stopSequence(0);
    } catch (...) {
        if (self)
            reportError(QStringLiteral("Ошибка остановки xray: ") + describeCurrentException());
    }
}

QCoro::Task<> CoreBridge::stopSequence(quint64 serial) {
    QPointer<CoreBridge> self(this);
    if (m_current && (serial == 0 || serial == m_current)) {
        try {
            if (Run* run = findRun(m_current)) run->child->kill();
            m_current = 0;
        } catch (...) {
            reportError(QStringLiteral("Ошибка остановки xray: ") + describeCurrentException());
        }
    }
    if (m_isRestored) co_await stopRestoredCore();
}

QCoro::Task<> CoreBridge::stopRestoredCore() {
    QPointer<CoreBridge> self(this);
    const QString path = pidFilePath();
    if (!QFile::exists(path)) co_return;
    bool failed = false;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        const std::optional<qint64> pid = parsePidText(file.readAll());
        file.close();
        // Written by this process: it names a core of our own, handled above, not the one an
        // earlier process left behind.
        if (pid && m_ownPids.contains(*pid)) co_return;

        const QString folder = co_await getXRayPath();
        if (!self) co_return;
        // Process ids are reused: only the app's own core program is ended.
        if (pid && m_services.processes.runsProgram(*pid, xrayExecutablePath(folder))) {
            const QString program = QStringLiteral("taskkill");
            const QStringList arguments{QStringLiteral("/PID"), QString::number(*pid),
                                        QStringLiteral("/F")};
            const CommandResult result = co_await m_services.commands.run(program, arguments);
            if (!self) co_return;
            logCommand(program, arguments, result.exitCode);
        } else if (AppLogger* logger =
                       m_services.logger ? m_services.logger : AppLogger::current()) {
            logger->warning(
                QStringLiteral("core_bridge: %1 names no core of this app; nothing ended")
                    .arg(kPidFileName));
        }
        if (!QFile::remove(path) && QFile::exists(path))
            throw AppException(QStringLiteral("cannot delete %1").arg(path));
        reportStatus(std::nullopt);
    } catch (...) {
        failed = true;
    }
    if (failed && self) reportLog(QStringLiteral("Ошибка удаления pid файла"));
}

void CoreBridge::imitateConnectionError() {
    Run* run = findRun(m_current);
    if (!run) return;
    try {
        run->child->kill();
    } catch (...) {
        reportError(QStringLiteral("Ошибка остановки xray: ") + describeCurrentException());
    }
}

// ---- kill switch ---------------------------------------------------------------------------

QCoro::Task<> CoreBridge::acquireKillSwitch() {
    QPointer<CoreBridge> self(this);
    // Activations and resets never interleave: a reset asked for after a failure always
    // runs after that failure's rules.
    while (self && m_killSwitchBusy) co_await qCoro(this, &CoreBridge::killSwitchIdle);
    if (self) m_killSwitchBusy = true;
}

void CoreBridge::releaseKillSwitch() {
    m_killSwitchBusy = false;
    Q_EMIT killSwitchIdle();
}

QCoro::Task<> CoreBridge::triggerKillSwitch(quint64 serial) {
    QPointer<CoreBridge> self(this);
    co_await acquireKillSwitch();
    if (!self) co_return;
    if (serial != m_latest) {
        releaseKillSwitch();
        co_return;
    }
    m_mayHaveRules = true;
    m_activationStarted = true;
    QString failure;
    for (const QStringList& step : killSwitchCommands()) {
        const QStringList arguments = step;
        const QString rule = ruleNameOf(arguments);
        // Written before IPv6 goes off: a crash right after must still let the next start turn
        // it back on, and only then.
        if (rule.isEmpty() && !markIpv6Disabled()) {
            failure = QStringLiteral("cannot write %1").arg(ipv6MarkerPath());
            break;
        }
        bool ran = false;
        bool started = true;
        CommandResult result;
        try {
            result = co_await m_services.commands.run(kNetsh, arguments);
            ran = true;
        } catch (const CommandNotStarted& notStarted) {
            started = false;
            failure = notStarted.toString();
        } catch (...) {
            failure = describeCurrentException();
        }
        if (!self) co_return;
        if (!started) {
            // Never ran: nothing changed.
            if (rule.isEmpty() && !m_ipv6Disabled) QFile::remove(ipv6MarkerPath());
        } else if (ran) {
            logCommand(kNetsh, arguments, result.exitCode);
            if (result.succeeded()) {
                noteApplied(rule);
            } else {
                // Refused: nothing changed. A rule that was not added leaves traffic open, so
                // this is no active kill switch.
                failure = describeCommandFailure(kNetsh, arguments, result);
                if (rule.isEmpty() && !m_ipv6Disabled) QFile::remove(ipv6MarkerPath());
            }
        } else {
            // What a command that could not be seen through did is unknown: it is undone like
            // one that went in.
            noteApplied(rule);
        }
        if (!failure.isEmpty()) break;
    }
    if (!failure.isEmpty()) {
        // Half a block is no kill switch: what went in comes out again, so the machine is as
        // open as the state says. What cannot be taken out is no protection either: it is
        // reported as rules left behind (never as an active kill switch), so the user hears of
        // it and the next connect, the exit and a retry lift it.
        const QString undoFailure = co_await liftBlock();
        if (!self) co_return;
        if (undoFailure.isEmpty()) m_mayHaveRules = false;
        if (m_callbacks.onBlockFailed) m_callbacks.onBlockFailed(failure);
        reportError(QStringLiteral("[killswitch] Ошибка активации: ") + failure);
        if (!undoFailure.isEmpty()) {
            reportLog(QStringLiteral("[killswitch] Ошибка сброса: ") + undoFailure);
            reportLiftFailed(undoFailure);
        }
        releaseKillSwitch();
        co_return;
    }
    reportLog(QStringLiteral("[killswitch] Активен"));
    reportKillSwitch(true);
    releaseKillSwitch();
    // A newer core came up while the rules went in: they would block it.
    if (serial != m_latest) co_await resetKillSwitch();
}

QCoro::Task<> CoreBridge::activateKillSwitch() {
    const quint64 latest = m_latest;
    co_await triggerKillSwitch(latest);
}

QCoro::Task<> CoreBridge::resetKillSwitch() {
    QPointer<CoreBridge> self(this);
    co_await acquireKillSwitch();
    if (!self) co_return;
    const QString failure = co_await liftBlock();
    if (!self) co_return;
    if (!failure.isEmpty()) {
        // What stays is either still the whole block, or no block any more: the state follows
        // the firewall, and the user hears what could not be removed.
        if (!wholeBlockInForce()) reportKillSwitch(false);
        reportError(QStringLiteral("[killswitch] Ошибка сброса: ") + failure);
        reportLiftFailed(failure);
    } else {
        m_mayHaveRules = false;
        reportLog(QStringLiteral("[killswitch] Неактивен"));
        reportKillSwitch(false);
    }
    releaseKillSwitch();
}

bool CoreBridge::wholeBlockInForce() const {
    static const QStringList suffixes{QStringLiteral("_out"), QStringLiteral("_in"),
                                      QStringLiteral("_dns")};
    for (const QString& suffix : suffixes)
        if (!m_rulesInForce.contains(m_killSwitchRuleName + suffix)) return false;
    return ipv6DisabledByApp();
}

QCoro::Task<QString> CoreBridge::liftBlock() {
    QPointer<CoreBridge> self(this);
    // Every step is tried even after one fails: as little as possible stays blocked. The first
    // failure is the answer.
    QString firstFailure;
    for (const QStringList& step : killSwitchResetCommands()) {
        const QStringList arguments = step;
        const QString rule = ruleNameOf(arguments);
        // IPv6 may have been off by the user's choice: it goes back on only when this app
        // turned it off.
        if (rule.isEmpty() && !ipv6DisabledByApp()) continue;
        CommandResult result;
        QString failure;
        try {
            result = co_await m_services.commands.run(kNetsh, arguments);
        } catch (...) {
            failure = describeCurrentException();
        }
        if (!self) co_return QString();
        if (!failure.isEmpty()) {
            // Only what may be in force counts: a rule never added is not there either way.
            const bool mayStay = rule.isEmpty() || m_rulesInForce.contains(rule);
            if (mayStay && firstFailure.isEmpty()) firstFailure = failure;
            continue;
        }
        logCommand(kNetsh, arguments, result.exitCode);
        if (rule.isEmpty()) {
            if (result.succeeded()) {
                m_ipv6Disabled = false;
                QFile::remove(ipv6MarkerPath());
            } else if (firstFailure.isEmpty()) {
                firstFailure = describeCommandFailure(kNetsh, arguments, result);
            }
        } else if (result.succeeded()) {
            m_rulesInForce.remove(rule);
        } else if (m_rulesInForce.contains(rule) && firstFailure.isEmpty()) {
            // A rule this process added (or found left behind) is still there.
            firstFailure = describeCommandFailure(kNetsh, arguments, result);
        }
        // Otherwise a rule that was never added: "no rules match" fails as well.
    }
    co_return firstFailure;
}

QCoro::Task<> CoreBridge::cleanUpAfterEarlierRun() {
    QPointer<CoreBridge> self(this);
    co_await acquireKillSwitch();
    if (!self) co_return;
    // Rules set by this process since are lifted by its own connect, exit or disconnect.
    if (m_activationStarted) {
        releaseKillSwitch();
        co_return;
    }
    AppLogger* logger = m_services.logger ? m_services.logger : AppLogger::current();
    // What stays after the clean-up, and why: the user must hear of a machine left blocked.
    QString firstFailure;
    const auto stays = [&](const QString& rule, const QString& why) {
        if (rule.isEmpty())
            m_ipv6Disabled = true;
        else
            m_rulesInForce.insert(rule);
        if (firstFailure.isEmpty()) firstFailure = why;
    };
    for (const QStringList& step : killSwitchResetCommands()) {
        const QStringList arguments = step;
        const QString rule = ruleNameOf(arguments);
        const bool isIpv6 = rule.isEmpty();
        if (isIpv6 && !QFile::exists(ipv6MarkerPath())) continue;
        CommandResult result;
        QString failure;
        bool started = true;
        try {
            result = co_await m_services.commands.run(kNetsh, arguments);
        } catch (const CommandNotStarted& notStarted) {
            started = false;
            failure = notStarted.toString();
        } catch (...) {
            failure = describeCurrentException();
        }
        if (!self) co_return;
        if (!failure.isEmpty()) {
            if (logger)
                logger->warning(QStringLiteral("core_bridge: start-up clean-up: ") + failure);
            // Where the firewall cannot even be asked, no rule of ours can be in it; IPv6 that an
            // earlier run recorded turning off is off all the same.
            if (isIpv6 || started) stays(rule, failure);
            continue;
        }
        logCommand(kNetsh, arguments, result.exitCode);
        if (result.succeeded()) {
            if (isIpv6) QFile::remove(ipv6MarkerPath());
            continue;
        }
        if (isIpv6) {
            stays(rule, describeCommandFailure(kNetsh, arguments, result));
            continue;
        }
        // A delete fails both when there is no such rule and when it is refused: ask.
        const QString refusal = describeCommandFailure(kNetsh, arguments, result);
        const QStringList show{QStringLiteral("advfirewall"), QStringLiteral("firewall"),
                               QStringLiteral("show"), QStringLiteral("rule"),
                               QStringLiteral("name=") + rule};
        bool present = true;
        try {
            const CommandResult shown = co_await m_services.commands.run(kNetsh, show);
            present = shown.succeeded();
        } catch (...) {
        }
        if (!self) co_return;
        if (present) stays(rule, refusal);
    }
    if (!firstFailure.isEmpty()) {
        m_mayHaveRules = true;
        reportLiftFailed(firstFailure);
    }
    releaseKillSwitch();
}

QStringList CoreBridge::rulesInForce() const {
    QStringList rules(m_rulesInForce.cbegin(), m_rulesInForce.cend());
    rules.sort();
    return rules;
}

bool CoreBridge::ipv6DisabledByApp() const {
    return m_ipv6Disabled || QFile::exists(ipv6MarkerPath());
}

bool CoreBridge::markIpv6Disabled() {
    try {
        writeFileAtomically(ipv6MarkerPath(), QByteArrayLiteral("1"), /*ownerOnly=*/false);
        return true;
    } catch (...) {
        return false;
    }
}

void CoreBridge::noteApplied(const QString& rule) {
    if (rule.isEmpty())
        m_ipv6Disabled = true;
    else
        m_rulesInForce.insert(rule);
}

// ---- running check -------------------------------------------------------------------------

QCoro::Task<bool> CoreBridge::checkIsXRayConnected() {
    QPointer<CoreBridge> self(this);
    if (m_current) co_return true;

    QFile file(pidFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) co_return false;
    const std::optional<qint64> pid = parsePidText(file.readAll());
    file.close();
    if (!pid) co_return false;

    const QString folder = co_await getXRayPath();
    if (!self) co_return false;
    // The id may have gone to another program since the file was written.
    if (!m_services.processes.runsProgram(*pid, xrayExecutablePath(folder))) {
        m_isRestored = false;
        // A core of a run that was killed went with that run, but a helper it started may
        // still run in its process group (the launcher leaves anything else alone).
        if (!m_ownPids.contains(*pid) &&
            m_services.launcher.endLeftoverGroup(*pid, workingDirectory())) {
            if (AppLogger* logger = m_services.logger ? m_services.logger : AppLogger::current())
                logger->info(QStringLiteral("core_bridge: ended what the core %1 of an earlier "
                                            "run left running")
                                 .arg(*pid));
        }
        co_return false;
    }

    const QString program = QStringLiteral("tasklist");
    const QStringList arguments{QStringLiteral("/FI"),
                                QStringLiteral("PID eq ") + QString::number(*pid)};
    CommandResult result;
    bool ran = true;
    try {
        result = co_await m_services.commands.run(program, arguments);
    } catch (...) {
        ran = false;
    }
    if (!self || !ran) co_return false;
    const bool running = result.standardOutput.contains(QByteArray::number(*pid));
    m_isRestored = running;
    co_return running;
}

// ---- helpers -------------------------------------------------------------------------------

QString CoreBridge::workingDirectory() const {
    return m_services.workingDirectory.isEmpty() ? QDir::currentPath()
                                                 : m_services.workingDirectory;
}

QString CoreBridge::pidFilePath() const {
    return QDir(workingDirectory()).filePath(kPidFileName);
}

QString CoreBridge::ipv6MarkerPath() const {
    return QDir(workingDirectory()).filePath(kIpv6MarkerFileName);
}

void CoreBridge::logCommand(const QString& program, const QStringList& arguments, int exitCode) {
    AppLogger* logger = m_services.logger ? m_services.logger : AppLogger::current();
    if (!logger) return;
    const QString line = QStringLiteral("core_bridge: %1 exited with code %2")
                             .arg(CommandRunner::describe(program, arguments))
                             .arg(exitCode);
    if (exitCode == 0)
        logger->info(line);
    else
        logger->warning(line);
}

void CoreBridge::reportStatus(std::optional<qint64> pid) {
    if (m_callbacks.onStatus) m_callbacks.onStatus(pid);
}

void CoreBridge::reportLog(const QString& text) {
    if (m_callbacks.onLog) m_callbacks.onLog(text);
}

void CoreBridge::reportError(const QString& text) {
    if (m_callbacks.onError) m_callbacks.onError(text);
}

void CoreBridge::reportKillSwitch(bool blocked) {
    if (m_callbacks.onKillSwitch) m_callbacks.onKillSwitch(blocked);
}

void CoreBridge::reportLiftFailed(const QString& failure) {
    if (m_callbacks.onLiftFailed) m_callbacks.onLiftFailed(failure);
}

#include "moc_core_bridge.cpp"
