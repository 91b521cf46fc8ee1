#include "presentation/bloc/autostart_cubit/autostart_cubit.h"

#include <QCoreApplication>
#include <QDir>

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
    try {
        const QString name = m_valueName;
        const bool enabled = co_await m_entry->isEnabled(name);
        emit(enabled);
    } catch (const std::exception& e) {
        m_logger.error(QStringLiteral("autostart_cubit isAutostartEnabled error: ") +
                       describeException(e));
    }
}

QCoro::Task<> AutostartCubit::enableAutostart() {
    try {
        const QString name = m_valueName;
        const QString path = executablePath();
        co_await m_entry->enable(name, path);
        const bool enabled = co_await m_entry->isEnabled(name);
        emit(enabled);
    } catch (const std::exception& e) {
        m_logger.error(QStringLiteral("autostart_cubit enableAutostart error: ") +
                       describeException(e));
    }
}

QCoro::Task<> AutostartCubit::disableAutostart() {
    try {
        const QString name = m_valueName;
        co_await m_entry->disable(name);
        const bool enabled = co_await m_entry->isEnabled(name);
        emit(enabled);
    } catch (const std::exception& e) {
        m_logger.error(QStringLiteral("autostart_cubit disableAutostart error: ") +
                       describeException(e));
    }
}
