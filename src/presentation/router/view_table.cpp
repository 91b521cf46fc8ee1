#include "presentation/router/view_table.h"

#include "data/models/config_model.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/subscription/widgets/change_plan_content.h"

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
        {QStringLiteral("ConfigCheckPopup"),
         QStringLiteral("presentation/common_widgets/popup/ConfigCheckPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("DesktopSelectShareSourcePopup"),
         QStringLiteral("presentation/common_widgets/popup/DesktopSelectShareSourcePopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("customText"), QStringLiteral("Hello & welcome")},
          {QStringLiteral("mailSubject"), QString()}}},
        {QStringLiteral("RecommendPopup"),
         QStringLiteral("presentation/common_widgets/popup/RecommendPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("AuthSuccessPopup"),
         QStringLiteral("presentation/common_widgets/popup/AuthSuccessPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("ApplyPromocodePopup"),
         QStringLiteral("presentation/common_widgets/popup/ApplyPromocodePopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("mode"), QStringLiteral("youUsedGiftPromocode")},
          {QStringLiteral("daysPromocode"), 30}}},
        {QStringLiteral("RatingPopup"),
         QStringLiteral("presentation/common_widgets/feedback/RatingPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("FeedbackSuccessPopup"),
         QStringLiteral("presentation/common_widgets/feedback/FeedbackSuccessPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("CrashreportSendSuccessPopup"),
         QStringLiteral("presentation/common_widgets/feedback/CrashreportSendSuccessPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("CrashreportSendErrorPopup"),
         QStringLiteral("presentation/common_widgets/feedback/CrashreportSendErrorPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("ChangePlanPopup"),
         QStringLiteral("presentation/screens/subscription/widgets/ChangePlanPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("plan"), QVariant::fromValue(ChangePlanContent::samplePlan())}}},
        {QStringLiteral("TosPopup"),
         QStringLiteral("presentation/screens/subscription/widgets/TosPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("SelectPaymentMethodPopup"),
         QStringLiteral("presentation/screens/subscription/widgets/SelectPaymentMethodPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("ErrorWithLogsPopup"),
         QStringLiteral("presentation/common_widgets/popup/ErrorWithLogsPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("title"), QStringLiteral("Connection error")},
          {QStringLiteral("message"), QStringLiteral("Please try again or select other server")},
          {QStringLiteral("logText"), QStringLiteral("CONNECTION ERROR")}}},
        {QStringLiteral("ServerErrorPopup"),
         QStringLiteral("presentation/common_widgets/popup/ServerErrorPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("config"),
           QVariant::fromValue(ConfigModel{.testName = QStringLiteral("default")})}}},
        {QStringLiteral("ErrorPaymentPopup"),
         QStringLiteral("presentation/common_widgets/popup/ErrorPaymentPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("paymentMethod"), QStringLiteral("google")}}},
        {QStringLiteral("KillSwitchPopup"),
         QStringLiteral("presentation/common_widgets/popup/KillSwitchPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("NotificationPopup"),
         QStringLiteral("presentation/common_widgets/popup/NotificationPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
        {QStringLiteral("PermissionRequiredPopup"),
         QStringLiteral("presentation/common_widgets/popup/PermissionRequiredPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("title"), QStringLiteral("Grant access to the camera")},
          {QStringLiteral("text"), QStringLiteral("This is required to scan the QR code.")}}},
        {QStringLiteral("UpdateAppPopup"),
         QStringLiteral("presentation/common_widgets/popup/UpdateAppPopup.qml"),
         ViewEntry::Kind::Popup,
         {}},
    };
    return table;
}

void view_table::registerAll(AppRouter& router) {
    for (const ViewEntry& entry : entries()) router.registerView(entry.name, entry.url());
}
