#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the hidden developer menu does apart from its layout: the core's log file, the proxy
// address field, the server-time picker's moment and the snack-bar texts. Every text is
// Russian only, in both languages of the app.
class DeveloperMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString buildStamp READ buildStamp CONSTANT)

public:
    static inline const QString kCharlesProxyKey = QStringLiteral("charles_proxy");
    static inline const QString kCoreLogFileName = QStringLiteral("xray.log");

    explicit DeveloperMenu(QObject* parent = nullptr) : QObject(parent) {}

    static QString buildStamp() { return QStringLiteral("20260629_1823"); }

    // The snack bar after the config-logging switch.
    Q_INVOKABLE static QString configLoggingText(bool isOn);
    // Seconds since the epoch as local time, "dd.MM.yyyy HH:mm".
    Q_INVOKABLE static QString serverTimeText(qint64 seconds);
    // The local moment of the picked date and time in whole seconds since the epoch.
    Q_INVOKABLE static qint64 localSeconds(int year, int month, int day, int hour, int minute);
    // The picker's answer: a number stores it as the test server time, anything else removes
    // the stored one.
    Q_INVOKABLE static void saveTestServerTime(const QVariant& seconds);

    // Resolves to the snack-bar text of the failure, or an empty text when the save dialog
    // was opened.
    static QCoro::Task<QString> sendXrayCoreLogs();
    // Resolves to the snack-bar text.
    static QCoro::Task<QString> deleteXrayCoreLogFile();
    Q_INVOKABLE static QCoro::QmlTask startSendXrayCoreLogs();
    Q_INVOKABLE static QCoro::QmlTask startDeleteXrayCoreLogFile();

    // The stored proxy address (empty when none); written and read only by the proxy popup.
    static QCoro::Task<QString> getCharlesProxy();
    static QCoro::Task<bool> saveCharlesProxy(QString address);
    static QCoro::Task<bool> resetCharlesProxy();
    Q_INVOKABLE static QCoro::QmlTask startGetCharlesProxy();
    Q_INVOKABLE static QCoro::QmlTask startSaveCharlesProxy(QString address);
    Q_INVOKABLE static QCoro::QmlTask startResetCharlesProxy();
    // The shared logger's history, newest first: {time, kind, message}.
    Q_INVOKABLE static QVariantList logHistory();

    // Ends the process for a restart with the new settings.
    Q_INVOKABLE static void exitApp();
};
