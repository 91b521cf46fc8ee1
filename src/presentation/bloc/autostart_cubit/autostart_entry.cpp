/*
 * Reads, writes and removes the entry that starts a program at log-on: through the `reg` command
 * on Windows, through a small desktop entry file elsewhere. The factory picks the variant at
 * compile time, and callers then work through the common interface. Neither variant remembers a
 * result, so a query made after a change reports what is really stored.
 */
#include "presentation/bloc/autostart_cubit/autostart_entry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/process/command_runner.h"

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A program path as one argument of a desktop entry's Exec key.
QString execArgument(const QString& path) {
    QString escaped;
    // The path `/opt/50%$x` leaves this loop as `/opt/50%\$x`, then the percent sign is doubled to
    // give `/opt/50%%\$x`, and last come the enclosing quotes. Quoting earlier would escape the
    // outer quotes as well.
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') escaped += QLatin1Char('\\');
        escaped += c;
    }
    // "%" starts a field code; a literal one is doubled.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted(escaped);
}

}  // namespace

// The Windows entry keeps a reference to `runner`, so the runner must outlive the returned object.
std::unique_ptr<AutostartEntry> AutostartEntry::createForPlatform(CommandRunner& runner) {
#ifdef Q_OS_WIN
    return std::make_unique<RegistryAutostartEntry>(runner);
#else
    Q_UNUSED(runner);
    return std::make_unique<XdgAutostartEntry>();
#endif
}

QCoro::Task<bool> RegistryAutostartEntry::isEnabled(QString name) {
    const QString program = kProgram;
    const QStringList arguments{QStringLiteral("query"), kRunKey, QStringLiteral("/v"),
                                quoted(name)};
    const CommandResult result = co_await m_runner.run(program, arguments);
    const bool found = result.exitCode == 0;
    co_return found;
}

QCoro::Task<> RegistryAutostartEntry::enable(QString name, QString executablePath) {
    const QString program = kProgram;
    // `/f` overwrites an existing value without asking; otherwise `reg` would put a question that
    // nobody answers.
    const QStringList arguments{QStringLiteral("add"), kRunKey,
                                QStringLiteral("/v"),  quoted(name),
                                QStringLiteral("/t"),  QStringLiteral("REG_SZ"),
                                QStringLiteral("/d"),  quoted(executablePath),
                                QStringLiteral("/f")};
    co_await m_runner.run(program, arguments);
}

QCoro::Task<> RegistryAutostartEntry::disable(QString name) {
    const QString program = kProgram;
    const QStringList arguments{QStringLiteral("delete"), kRunKey, QStringLiteral("/v"),
                                quoted(name), QStringLiteral("/f")};
    co_await m_runner.run(program, arguments);
}

XdgAutostartEntry::XdgAutostartEntry(QString directory) : m_directory(std::move(directory)) {}

QString XdgAutostartEntry::defaultDirectory() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

QString XdgAutostartEntry::filePath(const QString& name) const {
    return QDir(m_directory).filePath(name + QStringLiteral(".desktop"));
}

QCoro::Task<bool> XdgAutostartEntry::isEnabled(QString name) {
    const bool exists = QFile::exists(filePath(name));
    co_return exists;
}

QCoro::Task<> XdgAutostartEntry::enable(QString name, QString executablePath) {
    // mkpath also succeeds when the folder already exists, so enabling twice is fine.
    if (!QDir().mkpath(m_directory))
        throw AppException(QStringLiteral("cannot create %1").arg(m_directory));
    // Both values go into one arg call, which fills the places in a single pass; with chained
    // calls a percent sequence inside the name could be taken for a place to fill.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                             .arg(name, execArgument(executablePath));
    writeFileAtomicallyOrThrow(filePath(name), text.toUtf8());
    // Nothing is awaited here, so this statement is what makes the function a coroutine.
    co_return;
}

QCoro::Task<> XdgAutostartEntry::disable(QString name) {
    QFile file(filePath(name));
    // A missing file already means "off", so only a file that exists and cannot be removed is an
    // error.
    if (file.exists() && !file.remove())
        throw AppException(
            QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString()));
    co_return;
}
