/*
 * Carries the part of a state holder that does not depend on its state type. Creation, closing and
 * errors go to the locator's CubitObserver, which is looked up afresh each time and skipped when
 * there is none. A failed operation travels from guarded through reportFailure to the logger and
 * to addError.
 */
#include "presentation/bloc/cubit.h"

#include <qcoro/qcoroqml.h>

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

namespace {
// Views receive operations as QCoro::QmlTask values: the type is known before any engine runs.
const bool g_qmlTaskRegistered = [] {
    QCoro::Qml::registerTypes();
    return true;
}();
}  // namespace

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

// Does not call close(): from here onClose() could no longer reach the subclass, so closing is
// recorded only when close() ran earlier.
CubitBase::~CubitBase() = default;

void CubitBase::close() {
    if (m_closed) return;
    // Set before onClose(), so a nested close() returns at once and a state emitted from onClose()
    // is dropped.
    m_closed = true;
    onClose();
    if (auto* observer = CubitObserver::current()) observer->onClose(m_typeName);
    Q_EMIT closedChanged();
}

void CubitBase::addError(const QString& error, const QString& stackTrace) {
    if (auto* observer = CubitObserver::current()) observer->onError(m_typeName, error, stackTrace);
}

void CubitBase::reportFailure(AppLogger& logger, const QString& logText, const QString& error) {
    // With a LoggingCubitObserver on the same logger a failure gives two records: this one with
    // the operation's text, and addError's with the type name.
    logger.error(logText + error);
    addError(error);
}

QCoro::Task<std::optional<QString>> CubitBase::guarded(AppLogger& logger, QCoro::Task<> operation,
                                                       QString logText) {
    QPointer<CubitBase> self(this);
    std::optional<QString> failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        failure = describeCurrentException();
    }
    // Checked before reportFailure, which reads m_typeName of a holder that may have been
    // destroyed during the await.
    if (!self) co_return std::nullopt;
    if (failure) reportFailure(logger, logText, *failure);
    co_return failure;
}

#include "moc_cubit.cpp"
