#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace PromocodeEnums {
Q_NAMESPACE
QML_ELEMENT
enum class PromocodeErrorType { none, invalid, alreadyAppliedPromo, alreadyAppliedReferral };
Q_ENUM_NS(PromocodeErrorType)

// The result popups of codes; the first two come from server notifications.
enum class PromocodePopupMode {
    friendUsedPromocode,
    friendSubscribed,
    youUsedFriendPromocode,
    youUsedGiftPromocode,
    errorCommon,
    errorAlreadyAppliedPromo,
    errorAlreadyAppliedRef,
};
Q_ENUM_NS(PromocodePopupMode)

// The mode's name, which the views dispatch on.
QString popupModeName(PromocodePopupMode mode);
}  // namespace PromocodeEnums

using PromocodeErrorType = PromocodeEnums::PromocodeErrorType;
using PromocodePopupMode = PromocodeEnums::PromocodePopupMode;

// The fields a copy may replace; a field not given keeps its value.
struct PromocodeStateChanges {
    std::optional<QString> promocode;
    std::optional<qint64> daysPromocode;
    std::optional<qint64> referralId;
    std::optional<bool> isLoading;
    std::optional<bool> isError;
    std::optional<PromocodeErrorType> errorType;
};

// The last code applied (promo code with its days, or referral number) and the outcome of the
// latest attempt. A success stays recorded when a later attempt fails.
struct PromocodeState {
    Q_GADGET
    QML_VALUE_TYPE(promocodeState)
    Q_PROPERTY(QVariant promocode READ promocodeValue)
    Q_PROPERTY(qint64 daysPromocode MEMBER daysPromocode)
    Q_PROPERTY(QVariant referralId READ referralIdValue)
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(bool isError MEMBER isError)
    Q_PROPERTY(QString errorType READ errorTypeName)

public:
    std::optional<QString> promocode;
    qint64 daysPromocode = 0;
    std::optional<qint64> referralId;
    bool isLoading = false;
    bool isError = false;
    std::optional<PromocodeErrorType> errorType;

    PromocodeState copyWith(const PromocodeStateChanges& changes) const;

    QVariant promocodeValue() const;
    QVariant referralIdValue() const;
    // Empty when absent.
    QString errorTypeName() const;

    bool operator==(const PromocodeState&) const = default;
};

Q_DECLARE_METATYPE(PromocodeState)
