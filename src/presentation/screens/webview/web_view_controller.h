#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

class SubscriptionInfoCubit;

// Drives the in-app web page of a payment: the page's title, whether it is still loading, its
// end on a load error or the back icon, and the answers to the page's permission requests.
// A payment page needs none of the devices or the location: those requests are refused without
// asking. Any other request names the feature in a popup and is granted only when the user
// allows it; closing the popup refuses it. Each request gets its own answer.
class WindowsWebViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isUnavailable READ isUnavailable NOTIFY isUnavailableChanged)

public:
    // The features as the web view numbers them.
    enum class Feature {
        mediaAudioCapture,
        mediaVideoCapture,
        mediaAudioVideoCapture,
        geolocation,
        desktopVideoCapture,
        desktopAudioVideoCapture,
        notifications,
    };
    Q_ENUM(Feature)
    // The web view's load states.
    enum class LoadStatus { started, stopped, succeeded, failed };

    // From the locator.
    explicit WindowsWebViewController(QObject* parent = nullptr);
    WindowsWebViewController(SubscriptionInfoCubit& subscription, QObject* parent = nullptr);

    QUrl url() const { return m_url; }
    // A single blank until the page names itself.
    QString title() const { return m_title; }
    bool isLoading() const { return m_isLoading; }
    // Neither the embedded engine nor the system's browser could show the page.
    bool isUnavailable() const { return m_isUnavailable; }

    // Starts loading `url`; only web addresses are loaded.
    Q_INVOKABLE void initialize(const QString& url);
    // Whether the embedded engine may be loaded: where it cannot start it would end the whole
    // program. When it cannot, the page goes to the system's browser instead (openOutside).
    Q_INVOKABLE bool engineCanRun() const;
    // The page in the system's browser: this page closes, so the payment's status poll runs
    // while the user pays there. When no browser takes it the page stays and says so.
    Q_INVOKABLE void openOutside();
    // `pageUrl`: the engine names a page without a title after its address; that is no title.
    Q_INVOKABLE void onTitleChanged(const QString& title, const QUrl& pageUrl);
    // `status` as the web view reports it (LoadStatus).
    Q_INVOKABLE void onLoadingChanged(int status);
    Q_INVOKABLE void onPermissionRequested(const QUrl& origin, int feature);
    // The back icon: the subscription is reloaded (a payment may have gone through) and the
    // page closes.
    Q_INVOKABLE void back();

    // Whether a feature is worth asking the user for at all.
    static bool mayAsk(int feature);
    // The feature as the popup names it.
    static QString featureName(int feature, bool russian);

Q_SIGNALS:
    void urlChanged();
    void titleChanged();
    void isLoadingChanged();
    void isUnavailableChanged();
    // The page is to close.
    void closeRequested();
    void permissionAnswered(const QUrl& origin, int feature, bool granted);

private:
    QCoro::Task<> askPermission(QUrl origin, int feature);
    QCoro::Task<> launchOutside(QUrl url);
    void setLoading(bool loading);

    SubscriptionInfoCubit& m_subscription;
    QUrl m_url;
    QString m_title = QStringLiteral(" ");
    bool m_isLoading = true;
    bool m_isUnavailable = false;
};

// The feature names of the permission popup.
class WebPermissionNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString nameOf(int feature, bool russian) const {
        return WindowsWebViewController::featureName(feature, russian);
    }
};
