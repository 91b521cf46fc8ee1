#pragma once

#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/subscription_plan_model.h"

class PurchaseCubit;
class QObject;
class QQuickWindow;
class SubaccountCubit;
class SubscriptionInfoCubit;

// How a popup is shown. Without customPadding the view sits in 24 on every side.
struct PopupOptions {
    std::optional<QMarginsF> customPadding;
    bool isDismissible = true;
    bool isFullScreen = false;
    std::optional<double> maxWidth;

    QVariantMap toVariantMap() const;
};

// The machine's current connection kinds: "wifi", "ethernet", "mobile", "bluetooth", "other"
// or "none". An empty list means that nothing is known.
class NetworkConnectivity {
public:
    virtual ~NetworkConnectivity() = default;
    virtual QCoro::Task<QStringList> checkConnectivity() = 0;
};

// The system's network information. Where Qt has no backend nothing is known, which counts as
// connected: a machine without the facility must not look offline.
class QtNetworkConnectivity : public NetworkConnectivity {
public:
    QCoro::Task<QStringList> checkConnectivity() override;
};

// The system's save-file dialog; none when the user cancels.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(const QString& proposedName) = 0;
};

// Qt Quick's file dialog in save mode (see chooseFileWithQuickDialog).
class QuickSaveFileDialog : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> chooseSavePath(const QString& proposedName) override;
};

// Operations shared by screens and state holders. C++ never builds views: popups are asked for
// by component name through PopupRequester and shown by the app root. Files beside the
// executable are always addressed through getAppDirectory/getFileSavingPath. The connectivity
// facility and the save dialog are the locator's. The members that drive state holders or name
// a view (goToSubscription, showDeviceAddedPopup, share) are defined under src/presentation
// beside what they drive, so core never includes the view layer.
class PlatformService {
public:
    // Asks the app root to show `component` with `arguments`. Waits until it is closed and gives
    // the popup's result; a full-window popup is not waited for.
    static QCoro::Task<QVariant> openPopup(QString component, QVariantMap arguments = {},
                                           PopupOptions options = {});

    // The way into the subscription pages: selects `planToSelect` (else the current plan) and
    // goes to "/subscription_manage" for an active paid plan unless `isRedirectToPlans`, else to
    // "/subscription". Answers the route it went to. The holders come from the locator unless
    // given.
    static QString goToSubscription(bool isRedirectToPlans = false,
                                    std::optional<SubscriptionPlanModel> planToSelect = {});
    static QString goToSubscription(SubscriptionInfoCubit& subscription, PurchaseCubit& purchase,
                                    bool isRedirectToPlans,
                                    std::optional<SubscriptionPlanModel> planToSelect);
    // The router's push, installed by the app root; without one a route is only answered.
    static void setRouteNavigator(std::function<void(const QString& route)> navigator);
    // Pushes `route`; false when there is no navigator yet.
    static bool pushRoute(const QString& route);
    // The location of every page of the router's current stack, bottom page first; none while
    // no view tree exists. The app root installs the provider.
    static std::optional<QStringList> getRouterPathList();
    static void setRouterPathListProvider(std::function<QStringList()> provider);

    // After a device joined this account: refreshes the subscription as an account change and
    // the device list, then shows the sign-in success popup with the plan (the plan from before
    // the refresh when it was an active paid one). Skips the popup when `view` was given and is
    // gone meanwhile. The holders come from the locator unless given.
    static QCoro::Task<> showDeviceAddedPopup(QObject* view = nullptr);
    static QCoro::Task<> showDeviceAddedPopup(SubscriptionInfoCubit& subscription,
                                              SubaccountCubit& subaccounts, QObject* view);

    // The share popup with `customText` or the default recommendation. `afterShareAction` gets
    // whether a share target was opened; it is not called when the popup is dismissed.
    static QCoro::Task<> share(std::function<void(bool)> afterShareAction = {},
                               std::optional<QString> customText = std::nullopt,
                               QString mailSubject = QString());
    static QString defaultShareText(const QString& languageCode);

    // The folder of the running executable.
    static QCoro::Task<QString> getAppDirectory();
    static QString appDirectory();
    // `name` inside the executable's folder.
    static QCoro::Task<QString> getFileSavingPath(const QString& name);
    static QString fileSavingPath(const QString& name);

    // Lets the user save a copy of the file at `path`. Cancelling is no error; a failed copy
    // reaches the caller. An existing target is replaced.
    static QCoro::Task<> saveFileDesktop(QString path);
    // Copies `source` over `target`, replacing it atomically. Throws AppException on failure.
    static void copyFileReplacing(const QString& source, const QString& target);

    // False only when the system says there is no connection at all.
    static QCoro::Task<bool> checkHasNetworkConnection();

    // The app's first window is wider than 1500 logical pixels.
    static bool isLargeDesktop();
    // The app's view: its first Qt Quick window (menus and tool tips are windows too); none
    // without one.
    static QQuickWindow* appWindow();
    static constexpr double textScaleFactor = 1.0;

    // Tests point "the executable's folder" elsewhere (through their seam guard); empty
    // restores it.
    static void setAppDirectoryForTesting(const QString& path);
    // The current interface language code (the language repository's; "en" until one is known).
    static QString currentLanguage();
};
