#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include <QtQml/qqmlregistration.h>

// Views compare with `RatingStatus.feedbackSent` and so on.
namespace RatingStatusEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(RatingStatus)
enum class RatingStatus { initial, feedbackSent, error };
Q_ENUM_NS(RatingStatus)
}  // namespace RatingStatusEnum

using RatingStatus = RatingStatusEnum::RatingStatus;

// The fields a copy may replace; a field not given keeps its value.
struct RatingStateChanges {
    std::optional<RatingStatus> status;
    std::optional<int> grade;
    std::optional<bool> shouldShowPopup;
    std::optional<QString> message;
    std::optional<QString> errorMessage;
};

// The rating prompt: whether it is due, the chosen star and the outcome of the last send.
struct RatingState {
    Q_GADGET
    QML_VALUE_TYPE(ratingState)
    Q_PROPERTY(RatingStatusEnum::RatingStatus status MEMBER status)
    Q_PROPERTY(int grade MEMBER grade)
    Q_PROPERTY(bool shouldShowPopup MEMBER shouldShowPopup)
    Q_PROPERTY(QVariant message READ messageValue)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue)

public:
    RatingStatus status = RatingStatus::initial;
    int grade = -1;  // 0 to 4 for one to five stars
    bool shouldShowPopup = false;
    std::optional<QString> message;  // the last feedback text that was sent
    std::optional<QString> errorMessage;

    QVariant messageValue() const;
    QVariant errorMessageValue() const;

    RatingState copyWith(const RatingStateChanges& changes) const;

    bool operator==(const RatingState&) const = default;
};

Q_DECLARE_METATYPE(RatingState)
