#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <chrono>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/quests_models.h"

// The fields a copy may replace; a field not given keeps its value (so the prize of a roll is
// never cleared).
struct QuestsStateChanges {
    std::optional<QList<QuestsItemModel>> itemList;
    std::optional<QuestsItemModel> dailyPrize;
    std::optional<bool> isTimerActive;
    std::optional<std::chrono::milliseconds> timerValue;
    std::optional<bool> isWheelSpinning;
    std::optional<bool> isBlogLinksError;
    std::optional<bool> isBlogLinksSent;
    std::optional<bool> isBlogLinksSendError;
};

// The quests page: prizes and tasks, the daily roll, the countdown to the next one and the
// blog-link form's outcome.
struct QuestsState {
    Q_GADGET
    QML_VALUE_TYPE(questsState)
    Q_PROPERTY(QList<QuestsItemModel> itemList MEMBER itemList)
    Q_PROPERTY(QVariant dailyPrize READ dailyPrizeValue)
    Q_PROPERTY(bool isTimerActive MEMBER isTimerActive)
    Q_PROPERTY(qint64 timerValueMs READ timerValueMs)
    Q_PROPERTY(bool isWheelSpinning MEMBER isWheelSpinning)
    Q_PROPERTY(bool isBlogLinksError MEMBER isBlogLinksError)
    Q_PROPERTY(bool isBlogLinksSent MEMBER isBlogLinksSent)
    Q_PROPERTY(bool isBlogLinksSendError MEMBER isBlogLinksSendError)

public:
    QList<QuestsItemModel> itemList;
    std::optional<QuestsItemModel> dailyPrize;
    bool isTimerActive = false;
    std::chrono::milliseconds timerValue{0};
    bool isWheelSpinning = false;
    // The last submission was too short.
    bool isBlogLinksError = false;
    // Support accepted the last submission; the form confirms only then.
    bool isBlogLinksSent = false;
    // The last submission did not reach support; the form keeps the links to try again.
    bool isBlogLinksSendError = false;

    QVariant dailyPrizeValue() const;
    qint64 timerValueMs() const { return timerValue.count(); }

    QuestsState copyWith(const QuestsStateChanges& changes) const;

    // Items are compared with all their fields (their own equality looks at the callback only).
    friend bool operator==(const QuestsState& a, const QuestsState& b);
};

Q_DECLARE_METATYPE(QuestsState)
