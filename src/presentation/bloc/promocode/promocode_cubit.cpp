/*
 * Sends a code to the promotions repository and turns the outcome into state and a result popup.
 * applyCode sorts the code by its characters and passes it to one of two request coroutines. Each
 * raises isLoading, awaits the server and emits either the applied code or an error type. The
 * popup methods then derive a mode from that state and place it in the side pane, so they are
 * useful only once an attempt has ended.
 */
#include "presentation/bloc/promocode/promocode_cubit.h"

#include <QPointer>
#include <exception>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/models/dio_error_model.h"
#include "data/repositories/promotions_repository.h"
#include "presentation/router/popup_names.h"

namespace {

const QString kLogPrefix = QStringLiteral("promocode_cubit ");

// Rethrows the stored exception to learn its type. Only a DioErrorModel with status 403 counts;
// every other failure gives false and is reported as an invalid code.
bool isForbidden(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DioErrorModel& error) {
        return error.status == 403;
    } catch (...) {
        return false;
    }
}

}  // namespace

PromocodeCubit::PromocodeCubit(AppLogger& logger, PromotionsRepository& promotions, QObject* parent)
    : Cubit(QStringLiteral("PromocodeCubit"), PromocodeState{}, parent),
      m_logger(logger),
      m_promotions(promotions) {}

QString PromocodeCubit::logTextOf(const QString& operation) {
    return kLogPrefix + operation + QStringLiteral(" error: ");
}

bool PromocodeCubit::isReferralNumber(const QString& code) {
    if (code.isEmpty()) return false;
    // Compares with ASCII digits, so digits of other scripts, signs and spaces make a promo code:
    // "123" is a referral number, "+123" is not.
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QCoro::Task<> PromocodeCubit::applyCode(QString code) {
    if (!isReferralNumber(code)) {
        // An empty code is not a referral number either and takes this path.
        co_await applyPromoCode(code);
        co_return;
    }
    bool fits = false;
    // Digits alone do not ensure that the number fits. 9223372036854775807 is the largest
    // accepted; one more clears fits. Leading zeros vanish, so "007" becomes 7.
    const qint64 id = code.toLongLong(&fits);
    if (!fits) {
        // No account has a number this long; nothing is sent.
        reportFailure(m_logger, logTextOf(QStringLiteral("applyReferralCode")),
                      QStringLiteral("Referral number out of range"));
        emit(state().copyWith(
            {.isLoading = false, .isError = true, .errorType = PromocodeErrorType::invalid}));
        co_return;
    }
    co_await applyReferralCode(id);
}

QCoro::Task<> PromocodeCubit::applyReferralCode(qint64 id) {
    QPointer<PromocodeCubit> self(this);
    // The old error is cleared before the request, so the state does not show it while the new
    // attempt is loading.
    emit(state().copyWith({.isLoading = true, .isError = false}));
    std::exception_ptr failure;
    try {
        co_await m_promotions.applyReferralCode(id);
    } catch (...) {
        failure = std::current_exception();
    }
    // Everything below uses members, so a cubit destroyed during the request ends here without a
    // log or a new state.
    if (!self) co_return;
    if (!failure) {
        emit(state().copyWith({.referralId = id, .isLoading = false}));
        co_return;
    }
    reportFailure(m_logger, logTextOf(QStringLiteral("applyReferralCode")),
                  describeException(failure));
    // The server's 403 means a referral was applied before. The promo path reads the same status
    // as its own kind of repeat.
    const PromocodeErrorType type = isForbidden(failure)
                                        ? PromocodeErrorType::alreadyAppliedReferral
                                        : PromocodeErrorType::invalid;
    emit(state().copyWith({.isLoading = false, .isError = true, .errorType = type}));
}

// The code is taken by value because it is needed again after the await, when the caller's string
// may be gone.
QCoro::Task<> PromocodeCubit::applyPromoCode(QString code) {
    QPointer<PromocodeCubit> self(this);
    emit(state().copyWith({.isLoading = true, .isError = false}));
    std::exception_ptr failure;
    qint64 days = 0;
    try {
        days = co_await m_promotions.applyPromoCode(code);
        // This runs right after the await, ahead of the general check below, so it needs its own
        // test before using the logger.
        if (self)
            m_logger.debug(kLogPrefix + QStringLiteral("daysPromocode = ") + QString::number(days));
        // An accepted code that brings no days is thrown into the catch below and ends like a
        // refused one, so neither the code nor its days enter the state.
        if (days < 1) throw AppException(QStringLiteral("Promocode with 0 days"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        emit(state().copyWith({.promocode = code, .daysPromocode = days, .isLoading = false}));
        co_return;
    }
    reportFailure(m_logger, logTextOf(QStringLiteral("applyPromoCode")),
                  describeException(failure));
    const PromocodeErrorType type = isForbidden(failure) ? PromocodeErrorType::alreadyAppliedPromo
                                                         : PromocodeErrorType::invalid;
    emit(state().copyWith({.isLoading = false, .isError = true, .errorType = type}));
}

// Successes are tested before errors, and a promo code before a referral. If the state holds both
// a promocode and isError, the answer is the gift popup.
std::optional<PromocodePopupMode> PromocodeCubit::getApplyCodePopupMode() const {
    const PromocodeState& s = state();
    if (s.promocode) return PromocodePopupMode::youUsedGiftPromocode;
    if (s.referralId) return PromocodePopupMode::youUsedFriendPromocode;
    if (!s.isError) return std::nullopt;
    if (s.errorType == PromocodeErrorType::alreadyAppliedPromo)
        return PromocodePopupMode::errorAlreadyAppliedPromo;
    if (s.errorType == PromocodeErrorType::alreadyAppliedReferral)
        return PromocodePopupMode::errorAlreadyAppliedRef;
    return PromocodePopupMode::errorCommon;
}

void PromocodeCubit::showApplyPromocodePopup() {
    const std::optional<PromocodePopupMode> mode = getApplyCodePopupMode();
    // Nothing is shown before the first result or while no pane is set.
    if (!mode || !m_pane) return;
    m_pane->setSubscriptionWidget(PopupNames::kApplyPromocodePopup,
                                  {{QStringLiteral("mode"), PromocodeEnums::popupModeName(*mode)},
                                   {QStringLiteral("daysPromocode"), state().daysPromocode}});
}

std::optional<PromocodePopupMode> PromocodeCubit::latestAttemptPopupMode() const {
    // The error is tested first, the reverse of getApplyCodePopupMode. With a promocode in the
    // state and a later attempt refused as already applied, this answers errorAlreadyAppliedPromo.
    if (!state().isError) return getApplyCodePopupMode();
    if (state().errorType == PromocodeErrorType::alreadyAppliedPromo)
        return PromocodePopupMode::errorAlreadyAppliedPromo;
    if (state().errorType == PromocodeErrorType::alreadyAppliedReferral)
        return PromocodePopupMode::errorAlreadyAppliedRef;
    return PromocodePopupMode::errorCommon;
}

void PromocodeCubit::showLatestAttemptPopup() {
    const std::optional<PromocodePopupMode> mode = latestAttemptPopupMode();
    if (!mode || !m_pane) return;
    m_pane->setSubscriptionWidget(PopupNames::kApplyPromocodePopup,
                                  {{QStringLiteral("mode"), PromocodeEnums::popupModeName(*mode)},
                                   {QStringLiteral("daysPromocode"), state().daysPromocode}});
}

void PromocodeCubit::resetStatuses() {
    // Only the error fields are named here. With isError cleared, latestAttemptPopupMode falls
    // back to getApplyCodePopupMode.
    emit(state().copyWith({.isError = false, .errorType = PromocodeErrorType::none}));
}

#include "moc_promocode_cubit.cpp"
