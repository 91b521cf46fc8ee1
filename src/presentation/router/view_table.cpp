#include "presentation/router/view_table.h"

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
    };
    return table;
}

void view_table::registerAll(AppRouter& router) {
    for (const ViewEntry& entry : entries()) router.registerView(entry.name, entry.url());
}
