/*
 * Backs a developer menu: it formats times and messages, saves or deletes the core's log file,
 * stores a proxy address and a test server time, and lists the logged entries. The methods are
 * static and keep no state of their own; the data lives in PreferenceStore, AppLogger and
 * SubscriptionInfoCubit. Methods whose names begin with start wrap a coroutine in a QmlTask so
 * that QML can wait for its result. The two log-file actions report failures as text to display
 * instead of throwing them on.
 */
#include "presentation/screens/settings/developer_menu.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

namespace {

void logError(const QString& text) {
    // Without a current logger the text is dropped.
    if (AppLogger* logger = AppLogger::current()) logger->error(text);
}

}  // namespace

QString DeveloperMenu::configLoggingText(bool isOn) {
    return isOn ? QStringLiteral("Логи конфига включены")
                : QStringLiteral("Логи конфига отключены");
}

QString DeveloperMenu::serverTimeText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(
        QStringLiteral("dd.MM.yyyy HH:mm"));
}

qint64 DeveloperMenu::localSeconds(int year, int month, int day, int hour, int minute) {
    // The fields are read in the machine's time zone: at UTC+3, 2024-01-01 03:00 gives 1704067200,
    // which is midnight UTC. Seconds are left at zero, so the division below loses nothing.
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
    return moment.toMSecsSinceEpoch() / 1000;
}

void DeveloperMenu::saveTestServerTime(const QVariant& seconds) {
    if (!sl.isRegistered<SubscriptionInfoCubit>()) return;
    std::optional<qint64> value;
    bool isNumber = false;
    const qint64 number = seconds.toLongLong(&isNumber);
    // The variant must be valid, not null and convertible. The text "1700000000" therefore counts
    // as a number, while "abc" leaves the value empty, which is passed on as a request to remove
    // the stored time.
    if (seconds.isValid() && !seconds.isNull() && isNumber) value = number;
    sl.get<SubscriptionInfoCubit>().saveTestServerTime(value);
}

QCoro::Task<QString> DeveloperMenu::sendXrayCoreLogs() {
    QString path;
    try {
        path = co_await PlatformService::getFileSavingPath(kCoreLogFileName);
    } catch (...) {
        // Takes no argument and works on the exception being handled, so it has to be called
        // inside the catch block.
        const QString message = describeCurrentException();
        logError(QStringLiteral("v2ray_cubit sendLogs Ошибка получения пути: ") + message);
        co_return QStringLiteral("Ошибка получения пути: ") + message;
    }
    try {
        // Started without waiting, so the empty text returned below does not mean that the file
        // was written. An error raised later in the detached task cannot reach this catch.
        runDetached(PlatformService::saveFileDesktop(path),
                    QStringLiteral("developer_menu saveFileDesktop"));
    } catch (...) {
        const QString message = describeCurrentException();
        logError(QStringLiteral("v2ray_cubit sendLogs Неизвестная ошибка при отправке лога: ") +
                 message);
        co_return QStringLiteral("Неизвестная ошибка при отправке лога ") + message;
    }
    co_return QString();
}

QCoro::Task<QString> DeveloperMenu::deleteXrayCoreLogFile() {
    QString path;
    try {
        path = co_await PlatformService::getFileSavingPath(kCoreLogFileName);
    } catch (...) {
        logError(QStringLiteral("deleteXrayCoreLogFile Ошибка получения пути: ") +
                 describeCurrentException());
        co_return QStringLiteral("Ошибка получения пути");
    }
    QFile file(path);
    // A missing file is an ordinary answer and is not logged, unlike the failures before and after
    // it.
    if (!file.exists()) co_return QStringLiteral("Файл не найден");
    if (!file.remove()) {
        // The system's reason goes to the log only; the returned text stays short.
        logError(QStringLiteral("deleteXrayCoreLogFile Неизвестная ошибка при удалении файла: ") +
                 file.errorString());
        co_return QStringLiteral("Неизвестная ошибка при удалении файла");
    }
    co_return QStringLiteral("Файл удален");
}

QCoro::QmlTask DeveloperMenu::startSendXrayCoreLogs() {
    return QCoro::QmlTask(sendXrayCoreLogs());
}

QCoro::QmlTask DeveloperMenu::startDeleteXrayCoreLogFile() {
    return QCoro::QmlTask(deleteXrayCoreLogFile());
}

QCoro::Task<QString> DeveloperMenu::getCharlesProxy() {
    PreferenceStore* store = co_await PreferenceStore::getInstance();
    // A missing key and a stored empty address look the same to the caller.
    const QString address = store->getString(kCharlesProxyKey).value_or(QString());
    co_return address;
}

QCoro::Task<bool> DeveloperMenu::saveCharlesProxy(QString address) {
    PreferenceStore* store = co_await PreferenceStore::getInstance();
    co_return store->setString(kCharlesProxyKey, address);
}

QCoro::Task<bool> DeveloperMenu::resetCharlesProxy() {
    PreferenceStore* store = co_await PreferenceStore::getInstance();
    // Removes the key itself instead of storing an empty text.
    co_return store->remove(kCharlesProxyKey);
}

QCoro::QmlTask DeveloperMenu::startGetCharlesProxy() {
    return QCoro::QmlTask(getCharlesProxy());
}

QCoro::QmlTask DeveloperMenu::startSaveCharlesProxy(QString address) {
    // The address is moved into the coroutine's frame, so it outlives the QML call that passed it.
    return QCoro::QmlTask(saveCharlesProxy(std::move(address)));
}

QCoro::QmlTask DeveloperMenu::startResetCharlesProxy() {
    return QCoro::QmlTask(resetCharlesProxy());
}

void DeveloperMenu::exitApp() {
    // Asks the event loop to end with code 0. The call itself returns, so code after it in the
    // caller still runs.
    QCoreApplication::exit(0);
}

QVariantList DeveloperMenu::logHistory() {
    QVariantList list;
    AppLogger* logger = AppLogger::current();
    if (!logger) return list;
    // A local copy, so the loop walks a fixed list.
    const QList<LogEntry> history = logger->history();
    // Walks backwards: entries logged as A, B, C are returned as C, B, A.
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        list.append(QVariantMap{{QStringLiteral("time"),
                                 it->time.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"))},
                                {QStringLiteral("kind"), it->kind},
                                {QStringLiteral("message"), it->message}});
    return list;
}

#include "moc_developer_menu.cpp"
