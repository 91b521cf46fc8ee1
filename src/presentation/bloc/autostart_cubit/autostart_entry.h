#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

class CommandRunner;

// Where the system keeps "start this program at log-on". Each operation throws AppException when
// the system cannot be asked at all.
class AutostartEntry {
public:
    virtual ~AutostartEntry() = default;
    virtual QCoro::Task<bool> isEnabled(QString name) = 0;
    // Adds or overwrites the entry `name` that starts `executablePath`.
    virtual QCoro::Task<> enable(QString name, QString executablePath) = 0;
    virtual QCoro::Task<> disable(QString name) = 0;

    // Windows: the current user's Run key through `reg`; elsewhere an XDG autostart entry.
    static std::unique_ptr<AutostartEntry> createForPlatform(CommandRunner& runner);
};

// A value under HKCU's Run key, written with the `reg` command. The value's name and data are
// enclosed in double quotes, which become part of the stored texts.
class RegistryAutostartEntry : public AutostartEntry {
public:
    static inline const QString kProgram = QStringLiteral("reg");
    static inline const QString kRunKey =
        QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

    explicit RegistryAutostartEntry(CommandRunner& runner) : m_runner(runner) {}

    // True exactly when `reg query` finds the value (exit code 0).
    QCoro::Task<bool> isEnabled(QString name) override;
    // The exit codes of add and delete are not checked: a query tells what the system holds.
    QCoro::Task<> enable(QString name, QString executablePath) override;
    QCoro::Task<> disable(QString name) override;

private:
    CommandRunner& m_runner;
};

// A desktop entry "<name>.desktop" in the user's XDG autostart folder.
class XdgAutostartEntry : public AutostartEntry {
public:
    // The folder defaults to "autostart" in the user's configuration folder.
    explicit XdgAutostartEntry(QString directory = defaultDirectory());
    static QString defaultDirectory();

    QCoro::Task<bool> isEnabled(QString name) override;
    QCoro::Task<> enable(QString name, QString executablePath) override;
    QCoro::Task<> disable(QString name) override;

    QString filePath(const QString& name) const;

private:
    QString m_directory;
};
