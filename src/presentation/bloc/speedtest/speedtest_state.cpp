/*
 * Produces new snapshots of the speed test state rather than editing one in place. Ordinary fields
 * go through copyWith, while the best variant and its speed go through withBestConfig, so the pair
 * stays matched. During a check, applyVariantSpeed decides whether a measurement replaces that
 * pair, and speedtestTotalProgress turns the position in the variant list into one percentage.
 */
#include "presentation/bloc/speedtest/speedtest_state.h"

SpeedtestState SpeedtestState::copyWith(const SpeedtestStateChanges& c) const {
    SpeedtestState next = *this;
    if (c.shouldToggleVpn) next.shouldToggleVpn = *c.shouldToggleVpn;
    if (c.totalProgress) next.totalProgress = *c.totalProgress;
    if (c.downloadTimeMs) next.downloadTimeMs = *c.downloadTimeMs;
    if (c.downloadSpeed) next.downloadSpeed = *c.downloadSpeed;
    if (c.isSpeedtestCanceled) next.isSpeedtestCanceled = *c.isSpeedtestCanceled;
    if (c.isSpeedtestError) next.isSpeedtestError = *c.isSpeedtestError;
    if (c.isConfigCheckError) next.isConfigCheckError = *c.isConfigCheckError;
    if (c.isCheckConfigPaused) next.isCheckConfigPaused = *c.isCheckConfigPaused;
    if (c.checkedConfigNumber) next.checkedConfigNumber = *c.checkedConfigNumber;
    if (c.testConfigList) next.testConfigList = *c.testConfigList;
    if (c.currentConfigCheckProgress)
        next.currentConfigCheckProgress = *c.currentConfigCheckProgress;
    return next;
}

// Unlike in copyWith, an empty argument here clears the stored value instead of keeping it.
SpeedtestState SpeedtestState::withBestConfig(std::optional<ConfigModel> config,
                                              std::optional<double> speed) const {
    SpeedtestState next = *this;
    next.bestConfig = std::move(config);
    next.bestSpeed = speed;
    return next;
}

ConfigModel SpeedtestState::defaultConfig() {
    return ConfigModel{.testName = QStringLiteral("default")};
}

bool SpeedtestState::isDefaultConfigUsed() const {
    return bestConfig && bestConfig->testName == QLatin1String("default");
}

QVariant SpeedtestState::bestConfigValue() const {
    return bestConfig ? QVariant::fromValue(*bestConfig) : QVariant();
}

QVariant SpeedtestState::bestSpeedValue() const {
    return bestSpeed ? QVariant(*bestSpeed) : QVariant();
}

// Dividing once at the end loses no remainder on the way: with 3 variants, index 2 and 100 % it
// gives 300 / 3 = 100, while 100 / 3 taken first would stop at 99.
int speedtestTotalProgress(int percent, int configNumber, int variantCount) {
    if (variantCount <= 0) return 0;
    // 100 / n * i + p / n, floored, without going through floating point.
    return (100 * configNumber + percent) / variantCount;
}

SpeedtestState applyVariantSpeed(const SpeedtestState& state, const ConfigModel& variant,
                                 double speed, bool isConnected) {
    if (!isConnected) return state;
    // The comparison is strict: a tie keeps the earlier variant, and with nothing stored a speed
    // of 0 does not win.
    if (speed <= state.bestSpeed.value_or(0.0)) return state;
    return state.withBestConfig(variant, speed);
}

#include "moc_speedtest_state.cpp"
