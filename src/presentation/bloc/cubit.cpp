#include "presentation/bloc/cubit.h"

#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"

CubitObserver* CubitObserver::current() {
    return sl.find<CubitObserver>();
}

void LoggingCubitObserver::onCreate(const QString& typeName) {
    m_logger.log(QStringLiteral("bloc-create"), typeName + QStringLiteral(" created"));
}

void LoggingCubitObserver::onClose(const QString& typeName) {
    m_logger.log(QStringLiteral("bloc-close"), typeName + QStringLiteral(" closed"));
}

void LoggingCubitObserver::onError(const QString& typeName, const QString& error,
                                   const QString& stackTrace) {
    m_logger.error(typeName + QStringLiteral(" error: ") + error, stackTrace);
}

CubitBase::CubitBase(QString typeName, QObject* parent)
    : QObject(parent), m_typeName(std::move(typeName)) {
    if (auto* observer = CubitObserver::current()) observer->onCreate(m_typeName);
}

CubitBase::~CubitBase() = default;

void CubitBase::close() {
    if (m_closed) return;
    m_closed = true;
    onClose();
    if (auto* observer = CubitObserver::current()) observer->onClose(m_typeName);
    Q_EMIT closedChanged();
}

void CubitBase::addError(const QString& error, const QString& stackTrace) {
    if (auto* observer = CubitObserver::current()) observer->onError(m_typeName, error, stackTrace);
}
