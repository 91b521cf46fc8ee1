#pragma once

#include <QJsonObject>

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/subscription_info_model.h"

// The last subscription information of each account.
class SubscriptionInfoDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("subscription_info");
    static inline const QString kAccountId = QStringLiteral("account_id");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kStatus = QStringLiteral("status");
    static inline const QString kExpDate = QStringLiteral("exp_date");
    static inline const QString kEmail = QStringLiteral("email");
    static inline const QString kPlan = QStringLiteral("plan");
    static inline const QString kVerified = QStringLiteral("verified");
    static inline const QString kAcceptedTos = QStringLiteral("accepted_tos");
    static inline const QString kReferer = QStringLiteral("referer");
    static inline const QString kRecurring = QStringLiteral("recurring");
    static inline const QString kLastUpdate = QStringLiteral("last_update");
    static inline const QString kAppliedPromocode = QStringLiteral("applied_promocode");
    static inline const QString kQuests = QStringLiteral("quests");

    using DatabaseApp::DatabaseApp;

    QCoro::Task<> createSubscriptionInfoTable();
    QCoro::Task<> saveSubscriptionInfo(QString accountId, SubscriptionInfoModel info);
    // The cached row as the map SubscriptionInfoModel::fromJson reads (the server time under
    // "last_update"); no value when the account has no row or the row cannot be read.
    QCoro::Task<std::optional<QJsonObject>> getCachedSubscriptionInfo(QString accountId);
    // Adds the columns later versions introduced.
    QCoro::Task<> _migrateSubscriptionInfoTable(QSqlDatabase db);
};
