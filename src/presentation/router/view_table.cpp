#include "presentation/router/view_table.h"

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/router/app_router.h"

QUrl ViewEntry::url() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/") + file);
}

const QList<ViewEntry>& view_table::entries() {
    static const QList<ViewEntry> table = {
        // Later views add themselves here: {name, file, kind, sample arguments[, host]}.
        {AdaptiveScreenCubit::kAboutUsBlock,
         QStringLiteral("presentation/common_widgets/container/AboutUsBlock.qml"),
         ViewEntry::Kind::Pane,
         {},
         QStringLiteral("/subscription_desktop")},
        {QStringLiteral("EndSubscriptionPopup"),
         QStringLiteral("presentation/common_widgets/subscription_popup/EndSubscriptionPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("ReachTrafficLimitPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/ReachTrafficLimitPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("StopCountingTrafficPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/StopCountingTrafficPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("StartDemoPopup"),
         QStringLiteral("presentation/common_widgets/subscription_popup/StartDemoPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("UnSubscriptionReasonsPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/UnSubscriptionReasonsPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("MaximumProtectionPlanPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/MaximumProtectionPlanPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("showUnsubscribe"), true}}},
        {QStringLiteral("RestoreSubscriptionPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/RestoreSubscriptionPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("isAfterUnsubscribe"), true}}},
        {QStringLiteral("UnsubscriptionSuccessPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/UnsubscriptionSuccessPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("RecurringActivePopup"),
         QStringLiteral("presentation/common_widgets/subscription_popup/RecurringActivePopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("SubscriptionExpiringPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/SubscriptionExpiringPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("SubscriptionSuccessPopup"),
         QStringLiteral(
             "presentation/common_widgets/subscription_popup/SubscriptionSuccessPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
    };
    return table;
}

void view_table::registerAll(AppRouter& router) {
    for (const ViewEntry& entry : entries()) router.registerView(entry.name, entry.url());
}
