/*
 * Lists the QML views with their files and sample data, and registers them with the router by
 * name.
 */
#include "presentation/router/view_table.h"

#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/router/app_router.h"

// The prefix has to match the resource path the QML module is bundled under, with the file path
// appended unchanged.
QUrl ViewEntry::url() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/") + file);
}

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid. The kind is set per entry and does not follow from the name: PersonalAccountPopup is a
// Pane.
const QList<ViewEntry>& view_table::entries() {
    static const QList<ViewEntry> table = {
        // Later views add themselves here: {name, file, kind, sample arguments[, host]}.
        {AdaptiveScreenCubit::kAboutUsBlock,
         QStringLiteral("presentation/common_widgets/container/AboutUsBlock.qml"),
         ViewEntry::Kind::Pane,
         {},
         QStringLiteral("/subscription_desktop")},
        {QStringLiteral("DeleteConfirmationPopup"),
         QStringLiteral("presentation/common_widgets/account_card/DeleteConfirmationPopup.qml"),
         ViewEntry::Kind::Popup,
         {{QStringLiteral("mac"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")},
          {QStringLiteral("deviceName"), QStringLiteral("Home PC")}},
         QStringLiteral("/subscription_desktop")},
        {QStringLiteral("PersonalAccountPopup"),
         QStringLiteral("presentation/common_widgets/account_card/PersonalAccountPopup.qml"),
         ViewEntry::Kind::Pane,
         {},
         QStringLiteral("/subscription_desktop")},
        {QStringLiteral("AccountExitPopup"),
         QStringLiteral("presentation/common_widgets/account_card/AccountExitPopup.qml"),
         ViewEntry::Kind::Popup,
         {},
         QStringLiteral("/subscription_desktop")},
        {QStringLiteral("ReferralInfo"),
         QStringLiteral("presentation/common_widgets/account_card/ReferralInfo.qml"),
         ViewEntry::Kind::Pane,
         {},
         QStringLiteral("/subscription_desktop")},
    };
    return table;
}

// Only the name and URL reach the router; kind, sample arguments and host stay in the table for
// its other readers.
void view_table::registerAll(AppRouter& router) {
    for (const ViewEntry& entry : entries()) router.registerView(entry.name, entry.url());
}
