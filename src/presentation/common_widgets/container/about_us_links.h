#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the about block opens: the support and document addresses of the build-time settings.
// A setting that is missing reads as an empty address (opening it then
// does nothing), so the block never fails to show.
class AboutUsLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Taps on the app icon that unlock (or hide again) the log screen.
    Q_PROPERTY(int unlockTapCount READ unlockTapCount CONSTANT)

public:
    static constexpr int kUnlockTapCount = 7;

    explicit AboutUsLinks(QObject* parent = nullptr) : QObject(parent) {}

    int unlockTapCount() const { return kUnlockTapCount; }

    Q_INVOKABLE static QString webUrl();
    Q_INVOKABLE static QString email();
    Q_INVOKABLE static QString telegram();
    Q_INVOKABLE static QString licenseAgreement();
    Q_INVOKABLE static QString privacyPolicy();
};
