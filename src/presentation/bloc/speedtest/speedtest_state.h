#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/config_model.h"

// The fields a copy may replace; an empty field keeps the current value.
struct SpeedtestStateChanges {
    std::optional<bool> shouldToggleVpn;
    std::optional<int> totalProgress;
    std::optional<int> downloadTimeMs;
    std::optional<double> downloadSpeed;
    std::optional<bool> isSpeedtestCanceled;
    std::optional<bool> isSpeedtestError;
    std::optional<bool> isConfigCheckError;
    std::optional<bool> isCheckConfigPaused;
    std::optional<int> checkedConfigNumber;
    std::optional<QList<ConfigModel>> testConfigList;
    std::optional<int> currentConfigCheckProgress;
};

// The picture of the speed test and of the configuration check.
struct SpeedtestState {
    Q_GADGET
    QML_VALUE_TYPE(speedtestState)
    Q_PROPERTY(bool shouldToggleVpn MEMBER shouldToggleVpn)
    Q_PROPERTY(int totalProgress MEMBER totalProgress)
    Q_PROPERTY(int downloadTimeMs MEMBER downloadTimeMs)
    Q_PROPERTY(double downloadSpeed MEMBER downloadSpeed)
    Q_PROPERTY(bool isSpeedtestCanceled MEMBER isSpeedtestCanceled)
    Q_PROPERTY(bool isSpeedtestError MEMBER isSpeedtestError)
    Q_PROPERTY(bool isConfigCheckError MEMBER isConfigCheckError)
    Q_PROPERTY(bool isCheckConfigPaused MEMBER isCheckConfigPaused)
    Q_PROPERTY(int checkedConfigNumber MEMBER checkedConfigNumber)
    Q_PROPERTY(QList<ConfigModel> testConfigList MEMBER testConfigList)
    Q_PROPERTY(int currentConfigCheckProgress MEMBER currentConfigCheckProgress)
    Q_PROPERTY(QVariant bestConfig READ bestConfigValue)
    Q_PROPERTY(QVariant bestSpeed READ bestSpeedValue)
    Q_PROPERTY(bool isDefaultConfigUsed READ isDefaultConfigUsed)

public:
    bool shouldToggleVpn = false;
    int totalProgress = 0;
    int downloadTimeMs = 0;
    double downloadSpeed = 0.0;
    bool isSpeedtestCanceled = false;
    bool isSpeedtestError = false;
    bool isConfigCheckError = false;
    bool isCheckConfigPaused = false;
    int checkedConfigNumber = 0;
    QList<ConfigModel> testConfigList;
    int currentConfigCheckProgress = 0;
    // The best variant and its speed change only together, so a stored speed always belongs
    // to the stored variant.
    std::optional<ConfigModel> bestConfig;
    std::optional<double> bestSpeed;

    SpeedtestState copyWith(const SpeedtestStateChanges& changes) const;
    // Replaces the best variant; its speed goes with it (none when not measured).
    SpeedtestState withBestConfig(std::optional<ConfigModel> config,
                                  std::optional<double> speed) const;

    // The plain configuration, offered first in every check.
    static ConfigModel defaultConfig();
    bool isDefaultConfigUsed() const;

    QVariant bestConfigValue() const;  // a ConfigModel, or null
    QVariant bestSpeedValue() const;   // Mbit/s, or null

    bool operator==(const SpeedtestState&) const = default;
};

Q_DECLARE_METATYPE(SpeedtestState)

// Overall progress of the check in whole percent: `variantCount` variants, `configNumber` of
// them done and the current one at `percent`. Integer arithmetic, so 4 variants, index 2 and
// 50 % give 62 rather than a rounded 63.
int speedtestTotalProgress(int percent, int configNumber, int variantCount);

// Takes one measured speed of `variant` into the best-variant choice. A variant whose
// connection was never established measured the plain network, so it cannot win.
SpeedtestState applyVariantSpeed(const SpeedtestState& state, const ConfigModel& variant,
                                 double speed, bool isConnected);
