#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The choices the settings screen and its panes make from the holders' states: which form a
// row takes, whether it is shown, and the texts that depend on numbers. The views only bind.
class SettingsRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Speeds at or below this (Mbit/s) are offered the configuration check.
    static constexpr double kSlowSpeedLimit = 50.0;

    explicit SettingsRules(QObject* parent = nullptr) : QObject(parent) {}

    // A paid subscription that is no trial gets the ad-blocker switch; others get the offer.
    Q_INVOKABLE static bool isAdsBlockSwitch(bool isFreePlan, bool isDemo);
    // Hidden only for an inactive subscription whose traffic allowance is used up.
    Q_INVOKABLE static bool isSpeedtestRowShown(bool isStatusActive, bool isLimitExceeded);

    // The configuration entry of the settings list:
    //   kind      "none" (nothing shown), "restore" (a found configuration is in use) or "check"
    //   subtitle  the check row's subtitle
    //   isTappable false while the check itself is shown in the side panel
    // `configCount` counts the default configuration too.
    Q_INVOKABLE static QVariantMap configEntry(bool isStatusActive, bool isLimitExceeded,
                                               int configCount, bool isDefaultConfigUsed,
                                               int checkedConfigNumber, bool isCheckInPanel,
                                               bool isRussian);

    // The speed-test result panel for `speed` Mbit/s: isSlow, header, text, buttonText,
    // iconPath. Not a number counts as fast.
    Q_INVOKABLE static QVariantMap speedtestResult(double speed, bool isRussian);
    // "12.30 mbps" / "12.30 Мбит/с": always two decimals.
    Q_INVOKABLE static QString speedText(double speed, bool isRussian);

    // The languages offered, in order: {index, value ("en", "ru"), name, icon}.
    Q_INVOKABLE static QVariantList languages();
    // The index of the first language whose value equals the locale's language code; -1 for
    // none.
    Q_INVOKABLE static int parseLanguage(const QString& languageCode);
    // The themes offered, in order: {index, name}.
    Q_INVOKABLE static QVariantList themes();

    // "Dark"/"Light" by the theme's name; empty for any other name.
    Q_INVOKABLE static QString themeLabel(const QString& name, bool isRussian);
    // Opens the messenger support link.
    Q_INVOKABLE static void openSupportLink();

    // The unread badge's digits; empty (no badge) below 1.
    Q_INVOKABLE static QString badgeText(int count);
};
