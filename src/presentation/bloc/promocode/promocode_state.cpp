/*
 * Turns promo-code outcomes into values a view can read: enum values become their key names
 * through Qt's meta-object, and absent optionals become invalid variants. States are replaced by
 * modified copies, not edited in place.
 */
#include "presentation/bloc/promocode/promocode_state.h"

#include <QMetaEnum>

QString PromocodeEnums::popupModeName(PromocodePopupMode mode) {
    return QString::fromLatin1(
        QMetaEnum::fromType<PromocodePopupMode>().valueToKey(static_cast<int>(mode)));
}

// An absent change means "keep", so no field can be emptied here: after a failure, errorType goes
// back to no error only by passing PromocodeErrorType::none.
PromocodeState PromocodeState::copyWith(const PromocodeStateChanges& changes) const {
    PromocodeState next = *this;
    if (changes.promocode) next.promocode = changes.promocode;
    if (changes.daysPromocode) next.daysPromocode = *changes.daysPromocode;
    if (changes.referralId) next.referralId = changes.referralId;
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.isError) next.isError = *changes.isError;
    if (changes.errorType) next.errorType = changes.errorType;
    return next;
}

QVariant PromocodeState::promocodeValue() const {
    return promocode ? QVariant(*promocode) : QVariant();
}

QVariant PromocodeState::referralIdValue() const {
    return referralId ? QVariant(*referralId) : QVariant();
}

QString PromocodeState::errorTypeName() const {
    if (!errorType) return QString();
    return QString::fromLatin1(
        QMetaEnum::fromType<PromocodeErrorType>().valueToKey(static_cast<int>(*errorType)));
}

#include "moc_promocode_state.cpp"
