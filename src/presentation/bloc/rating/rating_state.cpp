/*
 * Hands the optional texts to views as an invalid QVariant when absent, and builds changed copies
 * of the rating state.
 */
#include "presentation/bloc/rating/rating_state.h"

QVariant RatingState::messageValue() const {
    return message ? QVariant(*message) : QVariant();
}

QVariant RatingState::errorMessageValue() const {
    return errorMessage ? QVariant(*errorMessage) : QVariant();
}

RatingState RatingState::copyWith(const RatingStateChanges& changes) const {
    RatingState next = *this;
    if (changes.status) next.status = *changes.status;
    if (changes.grade) next.grade = *changes.grade;
    if (changes.shouldShowPopup) next.shouldShowPopup = *changes.shouldShowPopup;
    // An empty value keeps the old text, so an earlier message or error outlasts later copies
    // until another replaces it.
    if (changes.message) next.message = changes.message;
    if (changes.errorMessage) next.errorMessage = changes.errorMessage;
    return next;
}

#include "moc_rating_state.cpp"
