#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    static FirebaseOptions fromJson(const QJsonObject& json);
    // The options of the app's project, compiled in from the build-time Firebase file.
    static FirebaseOptions compiled();
};

// Firebase's app initialisation. The desktop client keeps its apps in the process; the
// sign-in that needs one finds it here.
class FirebaseCore {
public:
    virtual ~FirebaseCore() = default;
    virtual QStringList apps() = 0;
    virtual QCoro::Task<> initializeApp(const FirebaseOptions& options) = 0;
};

// Records the default app and its options; no traffic is needed to initialise an app.
class LocalFirebaseCore : public FirebaseCore {
public:
    QStringList apps() override { return m_apps; }
    QCoro::Task<> initializeApp(const FirebaseOptions& options) override;
    const FirebaseOptions& options() const { return m_options; }

private:
    QStringList m_apps;
    FirebaseOptions m_options;
};
