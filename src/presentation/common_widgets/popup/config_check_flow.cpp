/*
 * Drives the configuration check popup: one part computes what it shows, the other acts on its
 * buttons. The view is built from plain values alone, first settling a phase from progress, error
 * and pause, then deriving texts, button actions and the ring from it. The actions fetch the
 * shared state holders and start, stop or report a check. Coroutines that wait in between hold
 * guarded pointers to the holders they use afterwards, because a holder may be destroyed during
 * the wait.
 */
#include "presentation/common_widgets/popup/config_check_flow.h"

#include <QPointer>
#include <algorithm>
#include <exception>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/models/chat_models.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/theme/app_localizations.h"

namespace {

QString pick(bool isRussian, const QString& english, const QString& russian) {
    return isRussian ? russian : english;
}

// Builds the sentence from the rounded-up minutes, choosing the noun by the plural rules of the
// language.
QString estimateText(int count, bool isRussian) {
    const int minutes = ConfigCheckFlow::estimateMinutes(count);
    const QString number = QString::number(minutes);
    if (isRussian) {
        const QString category =
            AppLocalizations::load(QStringLiteral("ru")).pluralCategory(minutes);
        // Russian "около" takes the genitive, so two forms are enough: "минуты" for 1 or 21,
        // "минут" for 2, 5 or 11.
        return QStringLiteral("Это займет около ") + number + u' ' +
               (category == u"one" ? QStringLiteral("минуты") : QStringLiteral("минут"));
    }
    const QString category = AppLocalizations::load(QStringLiteral("en")).pluralCategory(minutes);
    return QStringLiteral("It will take around ") +
           (category == u"one" ? QStringLiteral("1 minute") : number + QStringLiteral(" minutes"));
}

// Failure is tested before completion, and the count is used only while neither applies.
QString descriptionText(bool isDone, bool isFailed, int count, bool isRussian) {
    if (isFailed)
        return pick(isRussian,
                    QStringLiteral("The check could not be finished. Check your internet "
                                   "connection and press Start to try again."),
                    QStringLiteral("Проверку не удалось завершить. Проверьте подключение к "
                                   "интернету и нажмите «Пуск», чтобы попробовать снова."));
    if (isDone)
        return pick(isRussian,
                    QStringLiteral("We've found the optimal configuration for you. You can safely "
                                   "watch videos in high quality, work and communicate."),
                    QStringLiteral("Настроили для вас оптимальную конфигурацию. Можно смело "
                                   "смотреть видео в высоком качестве, работать и общаться."));
    const QString number = QString::number(count);
    if (isRussian) {
        const QString category = AppLocalizations::load(QStringLiteral("ru")).pluralCategory(count);
        // The Russian noun has three forms: 1 or 21 "вариант", 2 to 4 "варианта", 5 to 20
        // "вариантов". The category comes from the whole number, which is why 11 does not count as
        // "one".
        const QString word = category == u"one"   ? QStringLiteral("вариант")
                             : category == u"few" ? QStringLiteral("варианта")
                                                  : QStringLiteral("вариантов");
        return QStringLiteral("Мы тестируем ") + number + u' ' + word +
               QStringLiteral(
                   " конфигурации вашего оборудования, чтобы найти идеальный баланс "
                   "между скоростью и стабильностью. Это как найти самый быстрый "
                   "маршрут в час пик.");
    }
    const QString category = AppLocalizations::load(QStringLiteral("en")).pluralCategory(count);
    return QStringLiteral("We are testing ") +
           (category == u"one" ? QStringLiteral("1 configuration")
                               : number + QStringLiteral(" configurations")) +
           QStringLiteral(
               " for your device to find the perfect balance between speed and "
               "stability. It's like finding the fastest route during a rush hour.");
}

void logFailure(const QString& text) {
    if (AppLogger* logger = AppLogger::current()) logger->error(text);
}

}  // namespace

int ConfigCheckFlow::estimateMinutes(int count) {
    if (count <= 0) return 0;
    // Reckons 0.12 minutes per configuration and rounds up in integer arithmetic: 8 gives 195 /
    // 100 = 1, 9 gives 207 / 100 = 2 and 100 gives 1299 / 100 = 12. Any positive count thus yields
    // at least one minute.
    return (12 * count + 99) / 100;
}

// Returns the same set of keys in every phase, so QML bindings can rely on each being present.
QVariantMap ConfigCheckFlow::view(int totalProgress, bool isPaused, bool isError, int checkedNumber,
                                  int count, bool isRussian) {
    // The order of the tests sets the priority: progress of 100 is done even with the error flag
    // set, and an error outranks running or paused. Progress outside 0 to 100, such as -1, without
    // an error falls to "other".
    const bool isDone = totalProgress == 100;
    const bool isRunning = totalProgress >= 0 && totalProgress < 100;
    QString phase;
    if (isDone)
        phase = QStringLiteral("done");
    else if (isError)
        phase = QStringLiteral("error");
    else if (isRunning)
        phase = isPaused ? QStringLiteral("paused") : QStringLiteral("running");
    else
        phase = QStringLiteral("other");

    const QString startText = pick(isRussian, QStringLiteral("Start"), QStringLiteral("Пуск"));
    const QString pauseText = pick(isRussian, QStringLiteral("Pause"), QStringLiteral("Пауза"));
    QVariantMap view;
    view.insert(QStringLiteral("phase"), phase);
    view.insert(QStringLiteral("isSpinning"), phase == u"running");

    QString title;
    if (isDone)
        title = pick(isRussian, QStringLiteral("Configuration has been successfully customized"),
                     QStringLiteral("Конфигурация успешно настроена"));
    else if (isError)
        title = pick(isRussian, QStringLiteral("The configuration check has failed"),
                     QStringLiteral("Проверка конфигурации не удалась"));
    else
        title = pick(isRussian, QStringLiteral("Selecting the best configuration..."),
                     QStringLiteral("Подбор лучшей конфигурации..."));
    view.insert(QStringLiteral("title"), title);

    if (isDone) {
        view.insert(QStringLiteral("mainText"),
                    pick(isRussian, QStringLiteral("CONTINUE"), QStringLiteral("ПРОДОЛЖИТЬ")));
        view.insert(QStringLiteral("mainAction"), kSend);
        // Null values keep the keys in the map while telling the view that a finished check has no
        // second button.
        view.insert(QStringLiteral("secondaryText"), QVariant());
        view.insert(QStringLiteral("secondaryAction"), QVariant());
    } else {
        QString mainText;
        // Start is the default action and only the running phase replaces it, so a paused and a
        // failed check both go on through the same action.
        QString mainAction = kStart;
        if (phase == u"running") {
            mainText = pauseText;
            mainAction = kPause;
        } else if (phase == u"paused" || phase == u"error") {
            mainText = startText;
        } else {
            mainText = isPaused ? startText : pauseText;
        }
        view.insert(QStringLiteral("mainText"), mainText);
        view.insert(QStringLiteral("mainAction"), mainAction);
        view.insert(QStringLiteral("secondaryText"),
                    pick(isRussian, QStringLiteral("CANCEL"), QStringLiteral("Отменить")));
        view.insert(QStringLiteral("secondaryAction"), kCancel);
    }

    // The numbers are filled in only for the unfinished text, for example "Checked: 5 of 20"; the
    // thank-you text has no placeholders.
    view.insert(QStringLiteral("statusText"),
                isDone ? pick(isRussian, QStringLiteral("Thank you for your patience!"),
                              QStringLiteral("Спасибо за терпение!"))
                       : pick(isRussian, QStringLiteral("Checked: %1 of %2"),
                              QStringLiteral("Проверено: %1 из %2"))
                             .arg(checkedNumber)
                             .arg(count));
    // A failed check has nothing left to wait for: no turning bar, no estimate, and the ring
    // shows the share that was checked (the holder's progress is back at 0 by then). Before a
    // run has reported (reopened after a cancel) the ring never reads less than the share the
    // status line counts as checked.
    const bool isFailed = phase == u"error";
    view.insert(QStringLiteral("showIndicator"), !isDone && !isFailed);
    // With 5 of 20 checked this is 25. A count of zero skips the division, and the clamp keeps the
    // ring within 0 to 100 if the numbers disagree.
    const int checkedShare = count > 0 ? std::clamp(100 * checkedNumber / count, 0, 100) : 0;
    int percent = totalProgress;
    if (isFailed)
        percent = checkedShare;
    else if (phase == u"running" || phase == u"paused")
        percent = std::max(totalProgress, std::min(checkedShare, 99));
    view.insert(QStringLiteral("percent"), percent);
    view.insert(QStringLiteral("estimateText"),
                isDone || isFailed ? QString() : estimateText(count, isRussian));
    view.insert(QStringLiteral("description"), descriptionText(isDone, isFailed, count, isRussian));
    return view;
}

// Prepares the connection if needed and then launches the check. The task finishes once the check
// is launched, not when it ends, so awaiting it does not wait for results.
QCoro::Task<> ConfigCheckFlow::start(ServerCubit& servers, VpnCubit& vpn,
                                     SpeedtestCubit& speedtest) {
    // The guard is made before the first suspension; a reference alone could not tell afterwards
    // whether the holder still exists.
    QPointer<SpeedtestCubit> speedtestGuard(&speedtest);
    const std::optional<ServerModel> selected = servers.state().selectedServer;
    // A selected white-list server is first swapped for quick connect and the VPN is disconnected.
    // The selection runs detached, but the disconnect is awaited, so the check is not launched
    // before it returns. With any other selection, or none, the check is launched right away.
    if (selected && selected->isWhiteList()) {
        runDetached(servers.selectQuickConnect(),
                    QStringLiteral("config_check_popup selectQuickConnect"));
        co_await vpn.disconnect();
        if (!speedtestGuard) co_return;
    }
    runDetached(speedtest.runConfigCheck(), QStringLiteral("config_check_popup runConfigCheck"));
}

// Fetches the result, sends it to the chat and then deletes its file, strictly in that order. Each
// holder is checked again after a wait before it is used.
QCoro::Task<> ConfigCheckFlow::sendResult(SpeedtestCubit& speedtest, ChatCubit& chat) {
    QPointer<SpeedtestCubit> speedtestGuard(&speedtest);
    QPointer<ChatCubit> chatGuard(&chat);
    std::optional<ChatAttachmentModel> attachment;
    try {
        attachment = co_await speedtest.getConfigCheckResult();
    } catch (...) {
        // Nothing to send; the popup has closed already.
        logFailure(QStringLiteral("config_check_popup getConfigCheckResult error: ") +
                   describeCurrentException());
    }
    // A result that is absent and one whose retrieval threw both end here, with nothing sent and
    // nothing deleted.
    if (!attachment || !chatGuard || !speedtestGuard) co_return;
    // A failed send is recorded by the chat holder (isSendError).
    co_await chat.sendServiceFileWithLogs(*attachment);
    // Only the speed test holder matters from here on, so the chat guard is not consulted again.
    // If the send throws, this point is not reached and the file stays.
    if (!speedtestGuard) co_return;
    co_await speedtest.deleteConfigCheckResultFile();
}

// The holders are looked up at the moment of the call, and the returned task lets QML wait until
// the check has been launched.
QCoro::QmlTask ConfigCheckFlow::startCheck() {
    return QCoro::QmlTask(
        start(sl.get<ServerCubit>(), sl.get<VpnCubit>(), sl.get<SpeedtestCubit>()));
}

// Pausing and cancelling share one stop call and differ in its flag: false here, true for cancel.
// Both return at once, without waiting for the check to stop.
void ConfigCheckFlow::pause() {
    runDetached(sl.get<SpeedtestCubit>().stopConfigCheck(false),
                QStringLiteral("config_check_popup pause"));
}

void ConfigCheckFlow::cancel() {
    runDetached(sl.get<SpeedtestCubit>().stopConfigCheck(true),
                QStringLiteral("config_check_popup cancel"));
}

// Runs detached and gives QML nothing to await, so sending can go on after the popup has closed.
void ConfigCheckFlow::startSendResult() {
    runDetached(sendResult(sl.get<SpeedtestCubit>(), sl.get<ChatCubit>()),
                QStringLiteral("config_check_popup sendResult"));
}

#include "moc_config_check_flow.cpp"
