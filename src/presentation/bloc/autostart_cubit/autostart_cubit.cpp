/*
 * Keeps a boolean state in step with the system's autostart entry. The public operations run
 * readEntry or writeEntry through guarded, each with its own log prefix. A write ends by reading
 * the entry back, so the state shows what the entry reports, not what was asked for.
 */
#include "presentation/bloc/autostart_cubit/autostart_cubit.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/autostart_cubit/autostart_entry.h"

AutostartCubit::AutostartCubit(AppLogger& logger, std::unique_ptr<AutostartEntry> entry,
                               QString valueName, bool initial, QObject* parent)
    : Cubit(QStringLiteral("AutostartCubit"), initial, parent),
      m_logger(logger),
      m_entry(std::move(entry)),
      m_valueName(std::move(valueName)) {}

AutostartCubit::~AutostartCubit() = default;

QString AutostartCubit::executablePath() {
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

QCoro::Task<> AutostartCubit::checkIsAutostartEnabled() {
    co_await guarded(m_logger, readEntry(),
                     QStringLiteral("autostart_cubit isAutostartEnabled error: "));
}

QCoro::Task<> AutostartCubit::enableAutostart() {
    co_await guarded(m_logger, writeEntry(true),
                     QStringLiteral("autostart_cubit enableAutostart error: "));
}

QCoro::Task<> AutostartCubit::disableAutostart() {
    co_await guarded(m_logger, writeEntry(false),
                     QStringLiteral("autostart_cubit disableAutostart error: "));
}

QCoro::Task<> AutostartCubit::readEntry() {
    QPointer<AutostartCubit> self(this);
    // The copy lives in the coroutine, so the name stays valid even if the cubit is destroyed
    // during the wait.
    const QString name = m_valueName;
    const bool enabled = co_await m_entry->isEnabled(name);
    // The cubit may be gone after the wait; emitting then would touch a destroyed object.
    if (!self) co_return;
    emit(enabled);
}

QCoro::Task<> AutostartCubit::writeEntry(bool enable) {
    QPointer<AutostartCubit> self(this);
    const QString name = m_valueName;
    if (enable) {
        const QString path = executablePath();
        co_await m_entry->enable(name, path);
    } else {
        co_await m_entry->disable(name);
    }
    if (!self) co_return;
    // Reached only if the write did not throw; after a failure the state keeps its old value.
    co_await readEntry();
}

#include "moc_autostart_cubit.cpp"
