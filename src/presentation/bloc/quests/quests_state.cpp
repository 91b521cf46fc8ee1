/*
 * Copies and compares the state of the quests page. A copy replaces just the fields that were
 * given, while equality walks the items field by field, since their own operator looks at the
 * callback only.
 */
#include "presentation/bloc/quests/quests_state.h"

namespace {

// With the items' own equality, a changed description under the same callback would go unnoticed.
bool sameItem(const QuestsItemModel& a, const QuestsItemModel& b) {
    return a.type == b.type && a.callback == b.callback && a.description == b.description;
}

bool sameItem(const std::optional<QuestsItemModel>& a, const std::optional<QuestsItemModel>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Both sides are empty or both are set by now, so testing `a` covers `b` too.
    return !a || sameItem(*a, *b);
}

// Order counts: the same items in another order are different lists.
bool sameItems(const QList<QuestsItemModel>& a, const QList<QuestsItemModel>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameItem(a.at(i), b.at(i))) return false;
    return true;
}

}  // namespace

QVariant QuestsState::dailyPrizeValue() const {
    return dailyPrize ? QVariant::fromValue(*dailyPrize) : QVariant();
}

QuestsState QuestsState::copyWith(const QuestsStateChanges& changes) const {
    QuestsState next = *this;
    if (changes.itemList) next.itemList = *changes.itemList;
    // An empty value means "not given", so a prize can be replaced here but not removed.
    if (changes.dailyPrize) next.dailyPrize = changes.dailyPrize;
    if (changes.isTimerActive) next.isTimerActive = *changes.isTimerActive;
    if (changes.timerValue) next.timerValue = *changes.timerValue;
    if (changes.isWheelSpinning) next.isWheelSpinning = *changes.isWheelSpinning;
    if (changes.isBlogLinksError) next.isBlogLinksError = *changes.isBlogLinksError;
    if (changes.isBlogLinksSent) next.isBlogLinksSent = *changes.isBlogLinksSent;
    if (changes.isBlogLinksSendError) next.isBlogLinksSendError = *changes.isBlogLinksSendError;
    return next;
}

// Written out by hand, so a field added to QuestsState must be added here too, or states differing
// only in it compare equal.
bool operator==(const QuestsState& a, const QuestsState& b) {
    return sameItems(a.itemList, b.itemList) && sameItem(a.dailyPrize, b.dailyPrize) &&
           a.isTimerActive == b.isTimerActive && a.timerValue == b.timerValue &&
           a.isWheelSpinning == b.isWheelSpinning && a.isBlogLinksError == b.isBlogLinksError &&
           a.isBlogLinksSent == b.isBlogLinksSent &&
           a.isBlogLinksSendError == b.isBlogLinksSendError;
}

#include "moc_quests_state.cpp"
