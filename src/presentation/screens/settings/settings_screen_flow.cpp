/*
 * Watches the settings pane and the speed test and reacts when either changes. Leaving the support
 * chat is reported to ChatCubit, and a newly failed speed test closes the current route, resets
 * the pane and emits speedtestFailed. attach() records the starting values, and each handler
 * compares the new state with the last one, so repeated notifications do nothing.
 */
#include "presentation/screens/settings/settings_screen_flow.h"

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"

namespace {

QString settingsPane(const AdaptiveScreenCubit& cubit) {
    const std::optional<PaneView>& pane = cubit.state().settingsScreenWidget;
    return pane ? pane->view : QString();
}

}  // namespace

SettingsScreenFlow::SettingsScreenFlow(QObject* parent) : QObject(parent) {
    // Without the app logic (a view loaded alone) the screen simply does not react.
    if (!sl.isRegistered<AdaptiveScreenCubit>() || !sl.isRegistered<SpeedtestCubit>() ||
        !sl.isRegistered<ChatCubit>() || !sl.isRegistered<AppRouter>())
        return;
    // Filled only when all four services are registered; otherwise it stays empty and nothing is
    // connected.
    m_holders.emplace(Holders{sl.get<AdaptiveScreenCubit>(), sl.get<SpeedtestCubit>(),
                              sl.get<ChatCubit>(), sl.get<AppRouter>()});
    attach();
}

SettingsScreenFlow::SettingsScreenFlow(Holders holders, QObject* parent)
    : QObject(parent), m_holders(holders) {
    attach();
}

void SettingsScreenFlow::attach() {
    // Both values are read before connecting, so an error or chat pane already present is not
    // taken for a change.
    m_lastPane = settingsPane(m_holders->adaptiveScreen);
    m_lastSpeedtestError = m_holders->speedtest.state().isSpeedtestError;
    connect(&m_holders->adaptiveScreen, &CubitBase::stateChanged, this,
            &SettingsScreenFlow::onPaneChanged);
    connect(&m_holders->speedtest, &CubitBase::stateChanged, this,
            &SettingsScreenFlow::onSpeedtestChanged);
}

void SettingsScreenFlow::onPaneChanged() {
    const QString previous = m_lastPane;
    // Updated before the calls below, so a nested notification compares against the new pane.
    m_lastPane = settingsPane(m_holders->adaptiveScreen);
    if (previous == PopupNames::kSupportChatScreen &&
        m_lastPane != PopupNames::kSupportChatScreen) {
        m_holders->chat.setUserLeaved();
        Q_EMIT chatLeft();
    }
}

void SettingsScreenFlow::onSpeedtestChanged() {
    const bool previous = m_lastSpeedtestError;
    m_lastSpeedtestError = m_holders->speedtest.state().isSpeedtestError;
    // Only the step from no error to error passes: for false, true, true, false, true this acts
    // twice.
    if (previous || !m_lastSpeedtestError) return;
    if (m_holders->router.canPop()) m_holders->router.pop();
    m_holders->adaptiveScreen.resetSettingsWidget();
    Q_EMIT speedtestFailed();
}

void SettingsScreenFlow::retrySpeedtest() {
    // The holders are tested first because the constructor may have left them empty.
    if (!m_holders || !m_holders->speedtest.state().isSpeedtestError) return;
    runDetached(m_holders->speedtest.openSpeedtestCheck(),
                QStringLiteral("settings_screen openSpeedtestCheck"));
}

#include "moc_settings_screen_flow.cpp"
