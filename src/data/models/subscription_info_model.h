#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "data/models/quests_models.h"
#include "data/models/server_model.h"
#include "data/models/subscription_plan_model.h"

// The account's subscription as the backend reports it (also rebuilt from the cached row).
struct SubscriptionInfoModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(qint64 expDate MEMBER expDate)
    Q_PROPERTY(qint64 serverTime MEMBER serverTime)
    Q_PROPERTY(QVariant plan READ planValue)
    Q_PROPERTY(bool verified MEMBER verified)
    Q_PROPERTY(QString referer MEMBER referer)
    Q_PROPERTY(bool recurring MEMBER recurring)
    Q_PROPERTY(bool acceptedTos MEMBER acceptedTos)
    Q_PROPERTY(QVariant servers READ serversValue)
    Q_PROPERTY(bool appliedPromocode MEMBER appliedPromocode)
    Q_PROPERTY(bool discountedPriceAvailable MEMBER discountedPriceAvailable)
    Q_PROPERTY(QVariant quests READ questsValue)

public:
    qint64 id = 0;
    QString email;
    QString status;         // such as "active"
    qint64 expDate = 0;     // expiry, seconds since the epoch
    qint64 serverTime = 0;  // the backend's clock, seconds since the epoch
    std::optional<SubscriptionPlanModel> plan;
    bool verified = false;
    QString referer;
    bool recurring = false;
    bool acceptedTos = false;
    std::optional<QList<ServerModel>> servers;
    bool appliedPromocode = false;
    bool discountedPriceAvailable = false;
    std::optional<QuestsInfoModel> quests;

    // Throws TypeError for a required key that is missing, null or mistyped. The server time is
    // "server_time", else "last_update"; one of them is required.
    static SubscriptionInfoModel fromJson(const QJsonObject& json);

    QVariant planValue() const;     // the plan, or null
    QVariant serversValue() const;  // a list of servers, or null
    QVariant questsValue() const;   // the quests, or null

    bool operator==(const SubscriptionInfoModel&) const = default;
};
