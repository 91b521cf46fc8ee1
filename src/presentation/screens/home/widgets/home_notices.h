#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct SubscriptionInfoState;
struct UpdateAppState;
class UpdateAppCubit;

// What the home screen shows under the connect button, and the work behind the banners'
// buttons that goes beyond one holder call.
class HomeNotices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Banner { NoBanner, UpdateApp, Auth, Recommend, BuyNow, LoadFailed };
    Q_ENUM(Banner)

    explicit HomeNotices(QObject* parent = nullptr) : QObject(parent) {}

    // The one banner for the account, first match wins: the failure and a way to try again
    // when the subscription could not be loaded or its load is overdue; nothing until it is
    // loaded, then an available
    // update, then sign-in for guests; a free plan alternates the two
    // offers by the launch count's parity (odd: recommend); a paid plan is offered a purchase
    // only when it does not renew and has 7 days or fewer left.
    static Banner chooseBanner(const SubscriptionInfoState& subscription,
                               const UpdateAppState& update, qint64 launchCount);
    // The same for views, from the holders' state values.
    Q_INVOKABLE int bannerFor(const QVariant& subscription, const QVariant& update,
                              qint64 launchCount) const;

    // The update banner's button: marks the offer as being shown (so the start-up sequence does
    // not offer it again) and opens the update popup, which the user cannot dismiss by going
    // back or clicking outside. Resolves once the popup has closed.
    static QCoro::Task<> openUpdatePopup(UpdateAppCubit& update);
    Q_INVOKABLE QCoro::QmlTask startOpenUpdatePopup();

    // The failure banner's button: the subscription again, with the server list when it is
    // empty (both failed together when the backend could not be reached). Never throws.
    static QCoro::Task<> reloadMainData();
    Q_INVOKABLE QCoro::QmlTask startReloadMainData();

    // A PNG picture's bytes as an address an Image can show; empty for no bytes.
    Q_INVOKABLE static QString pngSource(const QByteArray& png);
    // A conflicting application (WindowsApp value or a map with "name" and "icon") as
    // {name, iconSource}; empty texts for anything else.
    Q_INVOKABLE static QVariantMap appView(const QVariant& app);
};
