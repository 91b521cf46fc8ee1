#include "presentation/common_widgets/account_card/account_exit.h"

#include <QPointer>
#include <optional>
#include <vector>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/app_router.h"

namespace {
const QString kLogText = QStringLiteral("account_exit_popup onPressedExit error: ");
}

AccountExit::AccountExit(QObject* parent) : QObject(parent) {}

void AccountExit::setExiting(bool value) {
    if (m_exiting == value) return;
    m_exiting = value;
    Q_EMIT exitingChanged();
}

void AccountExit::exit() {
    if (m_exiting) return;
    runDetached(run(), kLogText);
}

QCoro::Task<> AccountExit::run() {
    if (m_exiting) co_return;
    QPointer<AccountExit> self(this);
    setExiting(true);

    QPointer<AuthCubit> auth;
    QPointer<SubaccountCubit> subaccounts;
    QPointer<SubscriptionInfoCubit> subscription;
    QPointer<ServerCubit> servers;
    QPointer<ExceptionsCubit> exceptions;
    QPointer<AppRouter> router;
    try {
        auth = &sl.get<AuthCubit>();
        subaccounts = &sl.get<SubaccountCubit>();
        subscription = &sl.get<SubscriptionInfoCubit>();
        servers = &sl.get<ServerCubit>();
        exceptions = &sl.get<ExceptionsCubit>();
        router = &sl.get<AppRouter>();
    } catch (...) {
        if (AppLogger* logger = AppLogger::current())
            logger->error(kLogText + describeCurrentException());
        setExiting(false);
        co_return;
    }

    // Each operation logs and keeps its own failure, so the flow always reaches its end: a
    // device the backend did not remove still ends up without an account.
    if (auth) co_await auth->exitAccount();
    const std::optional<QString> thisDevice;  // no id: the device removes itself
    if (subaccounts) co_await subaccounts->deleteDevice(thisDevice);

    // The reloads start together and are awaited together; a holder already gone (the app
    // ending) is left out.
    std::vector<QCoro::Task<>> reloads;
    if (subscription) reloads.push_back(subscription->initializeActualSubscriptionInfo(true));
    if (servers) reloads.push_back(servers->getServers());
    if (exceptions) reloads.push_back(exceptions->loadData());
    if (subscription) reloads.push_back(subscription->initTrafficInfo());
    for (QCoro::Task<>& reload : reloads) co_await reload;

    // The popup has gone meanwhile: nothing more to show.
    if (!self || !router) co_return;
    setExiting(false);
    // Closing the popup deletes this object: only locals from here on.
    AppRouter* navigator = router.data();
    while (navigator->canPop()) navigator->pop();
    navigator->go(QStringLiteral("/home"));
}

#include "moc_account_exit.cpp"
