/*
 * Copies, compares and exposes the DNS part of the UI state. copyWith turns one state into the
 * next from a set of optional changes, operator== decides whether two states differ, and the three
 * value getters hand optional entries to QML as QVariant. The helpers at the top serve the last
 * two jobs.
 */
#include "presentation/bloc/dns/dns_state.h"

namespace {

bool sameEntry(const DnsInfoModel& a, const DnsInfoModel& b) {
    return a == b && a.id == b.id && a.title == b.title && a.description == b.description;
}

bool sameEntry(const std::optional<DnsInfoModel>& a, const std::optional<DnsInfoModel>& b) {
    // Two absent entries are equal; an absent one never equals a present one. Past this check both
    // sides agree, so testing `a` alone guards both dereferences.
    if (a.has_value() != b.has_value()) return false;
    return !a || sameEntry(*a, *b);
}

// Order counts: the same entries in another sequence compare as different. The size check also
// keeps b.at(i) in range.
bool sameEntries(const QList<DnsInfoModel>& a, const QList<DnsInfoModel>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameEntry(a.at(i), b.at(i))) return false;
    return true;
}

QVariant entryValue(const std::optional<DnsInfoModel>& entry) {
    if (!entry) return {};
    return QVariant::fromValue(*entry);
}

}  // namespace

DnsState DnsState::copyWith(const DnsStateChanges& changes) const {
    DnsState next = *this;
    // Source and target are both optional here, so the wrapper is assigned whole; the lists and
    // flags below are unwrapped with *.
    if (changes.selectedDns) next.selectedDns = changes.selectedDns;
    if (changes.baseDns) next.baseDns = changes.baseDns;
    if (changes.adFreeDns) next.adFreeDns = changes.adFreeDns;
    if (changes.popularList) next.popularList = *changes.popularList;
    if (changes.customList) next.customList = *changes.customList;
    if (changes.isAdsBlockEnabled) next.isAdsBlockEnabled = *changes.isAdsBlockEnabled;
    if (changes.isNameError) next.isNameError = *changes.isNameError;
    if (changes.isAddressError) next.isAddressError = *changes.isAddressError;
    if (changes.isStampAddressError) next.isStampAddressError = *changes.isStampAddressError;
    return next;
}

QVariant DnsState::selectedDnsValue() const {
    return entryValue(selectedDns);
}

QVariant DnsState::baseDnsValue() const {
    return entryValue(baseDns);
}

QVariant DnsState::adFreeDnsValue() const {
    return entryValue(adFreeDns);
}

bool operator==(const DnsState& a, const DnsState& b) {
    return sameEntry(a.selectedDns, b.selectedDns) && sameEntry(a.baseDns, b.baseDns) &&
           sameEntry(a.adFreeDns, b.adFreeDns) && sameEntries(a.popularList, b.popularList) &&
           sameEntries(a.customList, b.customList) && a.isAdsBlockEnabled == b.isAdsBlockEnabled &&
           a.isNameError == b.isNameError && a.isAddressError == b.isAddressError &&
           a.isStampAddressError == b.isStampAddressError;
}

#include "moc_dns_state.cpp"
