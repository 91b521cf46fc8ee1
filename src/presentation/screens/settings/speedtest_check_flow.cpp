/*
 * Moves the popup through its phases on two inputs: the speed-test cubit's stateChanged signal and
 * the user's CONTINUE. The test, the sending and the cancelling run as detached coroutines, so the
 * invokable methods return before that work ends. After a wait, QPointers tell whether the objects
 * are still there. sendAndReport ties the popup to the static sendResult, whose answer decides
 * whether resultReady goes out.
 */
#include "presentation/screens/settings/speedtest_check_flow.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/models/chat_models.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

SpeedtestCheckFlow::SpeedtestCheckFlow(QObject* parent)
    : SpeedtestCheckFlow(sl.isRegistered<SpeedtestCubit>() ? &sl.get<SpeedtestCubit>() : nullptr,
                         parent) {}

SpeedtestCheckFlow::SpeedtestCheckFlow(SpeedtestCubit* speedtest, QObject* parent)
    : QObject(parent), m_speedtest(speedtest) {
    if (!m_speedtest) return;
    // The progress found now is the baseline, so a holder still at 100 from an earlier test does
    // not finish this popup: it must first drop, say to 0, and reach 100 again.
    m_lastProgress = m_speedtest->state().totalProgress;
    connect(m_speedtest, &CubitBase::stateChanged, this,
            [this] { onProgress(m_speedtest->state().totalProgress); });
}

void SpeedtestCheckFlow::setPhase(const QString& phase) {
    if (m_phase == phase) return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void SpeedtestCheckFlow::onProgress(int totalProgress) {
    const int previous = m_lastProgress;
    m_lastProgress = totalProgress;
    // The signal comes with any state change, so 100 may arrive repeatedly: 99 then 100 finishes,
    // 100 then 100 does nothing. The phase check keeps a 100 that arrives while sending from going
    // back to finished.
    if (totalProgress == 100 && previous != 100 && m_phase == kRunning) setPhase(kFinished);
}

void SpeedtestCheckFlow::start() {
    if (!sl.isRegistered<ServerCubit>() || !sl.isRegistered<VpnCubit>() || !m_speedtest) return;
    runDetached(runSpeedtest(sl.get<ServerCubit>(), sl.get<VpnCubit>(), *m_speedtest),
                QStringLiteral("speedtest_check_popup runSpeedtest"));
}

void SpeedtestCheckFlow::continuePressed() {
    // The phase leaves finished before the coroutine starts, so a second press stops here and the
    // result is sent once.
    if (m_phase != kFinished) return;
    setPhase(kSending);
    runDetached(sendAndReport(), QStringLiteral("speedtest_check_popup onContinuePressed"));
}

void SpeedtestCheckFlow::cancel() {
    if (!m_speedtest) return;
    runDetached(m_speedtest->cancelSpeedtest(), QStringLiteral("speedtest_check_popup cancel"));
}

QCoro::Task<> SpeedtestCheckFlow::sendAndReport() {
    QPointer<SpeedtestCheckFlow> self(this);
    // Ending here, or with a false answer below, emits nothing and leaves the phase at sending.
    if (!m_speedtest || !sl.isRegistered<ChatCubit>()) co_return;
    const bool show = co_await sendResult(*m_speedtest, sl.get<ChatCubit>());
    // The popup may have gone meanwhile: then nothing more is shown.
    if (!self || !show) co_return;
    Q_EMIT resultReady();
}

QCoro::Task<> SpeedtestCheckFlow::runSpeedtest(ServerCubit& servers, VpnCubit& vpn,
                                               SpeedtestCubit& speedtest) {
    QPointer<SpeedtestCubit> speedtestGuard(&speedtest);
    const std::optional<ServerModel> selected = servers.state().selectedServer;
    if (selected && selected->isWhiteList()) {
        // The white-list tunnel cannot carry the test download.
        runDetached(servers.selectQuickConnect(),
                    QStringLiteral("speedtest_check_popup selectQuickConnect"));
        // Only the disconnect is waited for, so the test starts after it; the switch to quick
        // connect runs on its own. The cubit may be destroyed during the wait, hence the check
        // that follows.
        co_await vpn.disconnect();
        if (!speedtestGuard) co_return;
    }
    runDetached(speedtest.runSpeedtest(), QStringLiteral("speedtest_check_popup runSpeedtest"));
}

// Touches no member of the popup, so a popup closed halfway does not affect these steps.
QCoro::Task<bool> SpeedtestCheckFlow::sendResult(SpeedtestCubit& speedtest, ChatCubit& chat) {
    QPointer<SpeedtestCubit> speedtestGuard(&speedtest);
    QPointer<ChatCubit> chatGuard(&chat);
    if (speedtest.state().isSpeedtestCanceled) co_return false;
    std::optional<ChatAttachmentModel> attachment;
    try {
        // A throw is logged and leaves the attachment empty, which the check below treats like a
        // result without a file.
        attachment = co_await speedtest.getSpeedtestResult();
    } catch (...) {
        if (AppLogger* logger = AppLogger::current())
            logger->error(QStringLiteral("speedtest_check_popup getSpeedtestResult error: ") +
                          describeCurrentException());
    }
    if (!attachment || !speedtestGuard || !chatGuard) co_return false;
    // A failed send is recorded by the chat holder (isSendError); the panel shows all the same.
    co_await chat.sendServiceFileWithLogs(*attachment);
    if (!speedtestGuard) co_return false;
    co_await speedtest.deleteSpeedtestResultFile();
    if (!speedtestGuard) co_return false;
    // Read last, so an error raised during the steps above counts too.
    co_return !speedtest.state().isSpeedtestError;
}

#include "moc_speedtest_check_flow.cpp"
