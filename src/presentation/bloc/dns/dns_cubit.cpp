/*
 * Keeps the DNS choice on screen in step with the stored one and manages the user's own servers,
 * including the form that adds them. A selection is emitted first and written afterwards; if the
 * write fails, the state goes back to the earlier choice. Adding runs from the form check through
 * saving a row to selecting the new entry. Removing the selected server works the other way round:
 * the base entry has to be stored before the row is deleted. Since the object can be destroyed
 * during a wait, the coroutines that change the state afterwards hold a QPointer and check it
 * first.
 */
#include "presentation/bloc/dns/dns_cubit.h"

#include <QPointer>
#include <algorithm>
#include <exception>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/repositories/dns_repository.h"
#include "data/tunnel_config/host_resolver.h"
#include "data/tunnel_config/tunnel_config_edits.h"

namespace {

const QString kStampPrefix = QStringLiteral("sdns://");
const QString kHttpsPrefix = QStringLiteral("https://");
const QString kTlsPrefix = QStringLiteral("tls://");

// Sets no id: only the user's own servers receive one, after their row has been saved.
DnsInfoModel entry(const QString& title, DnsServerType type, const QStringList& servers) {
    DnsInfoModel dns;
    dns.title = title;
    dns.type = type;
    dns.serverList = servers;
    return dns;
}

}  // namespace

DnsCubit::DnsCubit(AppLogger& logger, DnsStorage& storage, DnsRepository& repository,
                   HostResolver& resolver, QObject* parent)
    : Cubit(QStringLiteral("DnsCubit"), DnsState{}, parent),
      m_logger(logger),
      m_storage(storage),
      m_repository(repository),
      m_resolver(resolver) {}

QList<DnsInfoModel> DnsCubit::popularDnsList() {
    const DnsServerType popular = DnsServerType::popular;
    return {
        entry(QStringLiteral("google"), popular,
              {QStringLiteral("8.8.8.8"), QStringLiteral("8.8.4.4")}),
        entry(QStringLiteral("cloudflare"), popular,
              {QStringLiteral("1.1.1.1"), QStringLiteral("1.0.0.1")}),
        entry(QStringLiteral("cisco"), popular,
              {QStringLiteral("208.67.222.222"), QStringLiteral("208.67.220.220")}),
        entry(QStringLiteral("quad9"), popular,
              {QStringLiteral("9.9.9.9"), QStringLiteral("149.112.112.112")}),
    };
}

QCoro::Task<> DnsCubit::initDnsValue(bool isSubscriptionActive) {
    co_await guarded(m_logger, loadDnsValue(isSubscriptionActive),
                     QStringLiteral("dns_cubit initDnsValue "));
}

// The three reads run one after another and the state is emitted once at the end, so a read that
// throws leaves the state as it was.
QCoro::Task<> DnsCubit::loadDnsValue(bool isSubscriptionActive) {
    QPointer<DnsCubit> self(this);
    const DefaultDnsModel defaults = co_await m_repository.getDefaultDnsServers();
    if (!self) co_return;
    const DnsInfoModel base = entry(QStringLiteral("base"), DnsServerType::base, defaults.base);
    // Shares its title with the base entry; only the type tells the two apart.
    const DnsInfoModel adFree =
        entry(QStringLiteral("base"), DnsServerType::adFree, defaults.adFree);
    const std::optional<DnsInfoModel> stored = co_await m_storage.getDnsValue();
    if (!self) co_return;
    // The switch shows as on only when both hold: a stored ad-free entry without an active
    // subscription gives false.
    const bool isAdsBlockEnabled =
        isSubscriptionActive && stored && stored->type == DnsServerType::adFree;
    // The base entry is shown as selected but not stored: the configuration then keeps
    // whatever it would use without a stored choice.
    const DnsInfoModel selected = stored ? *stored : base;
    const QList<DnsInfoModel> custom = co_await m_repository.getCustomDnsServers();
    if (!self) co_return;
    emit(state().copyWith({.selectedDns = selected,
                           .baseDns = base,
                           .adFreeDns = adFree,
                           .popularList = popularDnsList(),
                           .customList = custom,
                           .isAdsBlockEnabled = isAdsBlockEnabled}));
}

QCoro::Task<> DnsCubit::setDnsValue(DnsInfoModel dns) {
    co_await selectAndStore(dns);
}

// Takes the entry by value because the coroutine still needs it after the wait, when a caller's
// reference could be gone.
QCoro::Task<bool> DnsCubit::selectAndStore(DnsInfoModel dns) {
    QPointer<DnsCubit> self(this);
    // Must be read before the emit below, which overwrites the only record of the earlier choice.
    const std::optional<DnsInfoModel> previous = state().selectedDns;
    emit(state().copyWith({.selectedDns = dns}));
    const bool saved = co_await store(dns);
    if (!self) co_return false;
    // The tunnel reads the stored choice at every connect: the screen goes back to it.
    if (!saved && sameEntry(state().selectedDns, dns)) {
        // The field is assigned directly so that an empty earlier choice is restored as empty too.
        DnsState reverted = state();
        reverted.selectedDns = previous;
        emit(reverted);
    }
    co_return saved;
}

QCoro::Task<bool> DnsCubit::store(DnsInfoModel dns) {
    // guarded logs the error and answers with a text only on failure, so no text means the entry
    // was stored.
    const std::optional<QString> failure = co_await guarded(
        m_logger, m_storage.saveDnsValue(dns), QStringLiteral("dns_cubit setDnsValue "));
    co_return !failure;
}

bool DnsCubit::sameEntry(const std::optional<DnsInfoModel>& a, const DnsInfoModel& b) {
    // The entries' own equality ignores ids and titles.
    return a && *a == b && a->id == b.id && a->title == b.title;
}

// Flips the flag at once, then selects the matching entry: ad-free when switched on, base when
// switched off.
QCoro::Task<> DnsCubit::setAdsBlockValue() {
    QPointer<DnsCubit> self(this);
    const bool enabled = !state().isAdsBlockEnabled;
    emit(state().copyWith({.isAdsBlockEnabled = enabled}));
    std::optional<DnsInfoModel> next = enabled ? state().adFreeDns : state().baseDns;
    if (!next) co_return;
    DnsInfoModel dns = *next;
    const bool saved = co_await selectAndStore(dns);
    if (!self || saved) co_return;
    // selectAndStore has already put the selection back, but it knows nothing of this flag. The
    // flag is undone only if it still has the value set here; after another toggle during the wait
    // it belongs to that later call.
    if (state().isAdsBlockEnabled == enabled)
        emit(state().copyWith({.isAdsBlockEnabled = !enabled}));
}

QCoro::Task<bool> DnsCubit::addUserDns() {
    QPointer<DnsCubit> self(this);
    // Written through a pointer by the guarded task and set only as its last step, so an invalid
    // form or an exception leaves it false.
    bool added = false;
    co_await guarded(m_logger, addCheckedUserDns(&added), QStringLiteral("dns_cubit addUserDns "));
    co_return self&& added;
}

QCoro::Task<> DnsCubit::addCheckedUserDns(bool* added) {
    QPointer<DnsCubit> self(this);
    const bool valid = co_await checkIsFormValid();
    if (!self || !valid) co_return;
    const QString title = name();
    const QString server = address();
    // The row is saved before the entry is shown because removal later finds both the list entry
    // and the row by this id.
    const qint64 id = co_await m_repository.saveCustomDnsServer(title, server);
    if (!self) co_return;
    DnsInfoModel dns = entry(title, DnsServerType::custom, {server});
    // Row ids start at 1; anything else means the table gave none.
    if (id > 0)
        dns.id = id;
    else
        m_logger.error(QStringLiteral("dns_cubit addUserDns отсутствует id"));
    // Read from the state after the waits, so that changes made to the list in the meantime are
    // kept.
    QList<DnsInfoModel> custom = state().customList;
    custom.append(dns);
    emit(state().copyWith({.customList = custom}));
    // Not awaited: the server counts as added once its row and list entry exist. If storing the
    // selection fails, only the selection is taken back and the server stays in the list.
    runDetached(setDnsValue(dns), QStringLiteral("dns_cubit setDnsValue"));
    clearFields();
    *added = true;
}

// Updates the list on screen at once; the storage work follows detached. Which path it takes
// depends on whether the removed server was the selected one.
void DnsCubit::removeUserDns(DnsInfoModel dns) {
    if (!dns.id) m_logger.error(QStringLiteral("dns_cubit removeUserDns отсутствует id"));
    const bool wasSelected = state().selectedDns && state().selectedDns->id == dns.id;
    QList<DnsInfoModel> custom = state().customList;
    // The position is noted before the removal so that a failed replacement can put the entry back
    // where it was.
    const qsizetype index =
        std::find_if(custom.cbegin(), custom.cend(),
                     [&dns](const DnsInfoModel& item) { return item.id == dns.id; }) -
        custom.cbegin();
    custom.removeIf([&dns](const DnsInfoModel& item) { return item.id == dns.id; });
    DnsStateChanges changes{.customList = custom};
    if (wasSelected && state().baseDns) changes.selectedDns = state().baseDns;
    emit(state().copyWith(changes));
    // The row must not go first: if storing the replacement then failed, the stored choice would
    // name a server that is no longer in the table.
    if (wasSelected && state().selectedDns) {
        runDetached(replaceSelectedAndRemove(dns, index, *state().selectedDns),
                    QStringLiteral("dns_cubit removeUserDns"));
        return;
    }
    removeRow(dns);
}

// Finishes the removal of a selected server: stores the replacement, then deletes the row, or
// brings the entry back if storing failed.
QCoro::Task<> DnsCubit::replaceSelectedAndRemove(DnsInfoModel removed, qsizetype index,
                                                 DnsInfoModel replacement) {
    QPointer<DnsCubit> self(this);
    const bool saved = co_await store(replacement);
    if (!self) co_return;
    if (saved) {
        removeRow(removed);
        co_return;
    }
    // The stored choice is still the removed server and the tunnel would use it: it stays,
    // selected, and so does its row.
    if (!sameEntry(state().selectedDns, replacement)) co_return;
    QList<DnsInfoModel> custom = state().customList;
    // The list may have become shorter during the wait, so the position is clamped: index 3 in a
    // list of one entry becomes 1, which appends.
    custom.insert(qBound<qsizetype>(0, index, custom.size()), removed);
    emit(state().copyWith({.selectedDns = removed, .customList = custom}));
}

// Deletes only the table row; the callers have already taken the entry off the list. Without an id
// there is no row to address, so the call ends in the log.
void DnsCubit::removeRow(const DnsInfoModel& dns) {
    if (!dns.id) {
        m_logger.error(QStringLiteral("dns_cubit removeUserDns ") +
                       QStringLiteral("entry without an id"));
        return;
    }
    runDetached(m_repository.removeCustomDnsServer(*dns.id),
                QStringLiteral("dns_cubit removeUserDns"));
}

// Resets the error flags along with the texts, so an emptied form does not keep showing the errors
// of its last check.
void DnsCubit::clearFields() {
    setNameText(QString());
    setAddressText(QString());
    emit(state().copyWith(
        {.isNameError = false, .isAddressError = false, .isStampAddressError = false}));
}

void DnsCubit::setNameText(const QString& text) {
    // Without this check, writing back an unchanged text would raise fieldsChanged again and have
    // bound views re-evaluate for nothing.
    if (text == m_nameText) return;
    m_nameText = text;
    Q_EMIT fieldsChanged();
}

void DnsCubit::setAddressText(const QString& text) {
    if (text == m_addressText) return;
    m_addressText = text;
    Q_EMIT fieldsChanged();
}

// Clears the texts directly instead of through the setters, so closing raises no fieldsChanged.
void DnsCubit::onClose() {
    m_nameText.clear();
    m_addressText.clear();
}

// An empty name does not end the check: the address is examined as well, so both errors can show
// after one attempt.
QCoro::Task<bool> DnsCubit::checkIsFormValid() {
    QPointer<DnsCubit> self(this);
    emit(state().copyWith(
        {.isNameError = false, .isAddressError = false, .isStampAddressError = false}));
    if (name().isEmpty()) emit(state().copyWith({.isNameError = true}));
    const QString text = address();
    const AddressCheck check = co_await checkIsAddressValid(text);
    if (!self) co_return false;
    if (check == AddressCheck::stamp) {
        m_logger.warning(
            QStringLiteral("dns_cubit addUserDns DNS stamps (sdns://) are not supported"));
        // Sets the general address error too, because the result below looks only at that flag;
        // the stamp flag just adds the kind of error.
        emit(state().copyWith({.isAddressError = true, .isStampAddressError = true}));
    } else if (check == AddressCheck::invalid) {
        emit(state().copyWith({.isAddressError = true}));
    }
    // The verdict is read back from the state, so the flags on screen and the answer agree.
    co_return !state().isNameError && !state().isAddressError;
}

QCoro::Task<DnsCubit::AddressCheck> DnsCubit::checkIsAddressValid(QString address) {
    // The tunnel core takes no stamps: accepting one would have every connect fail.
    if (address.startsWith(kStampPrefix)) co_return AddressCheck::stamp;
    if (address.startsWith(kHttpsPrefix) || address.startsWith(kTlsPrefix)) {
        const bool valid = co_await checkIsUrlAddressValid(address);
        if (valid) co_return AddressCheck::valid;
        co_return AddressCheck::invalid;
    }
    if (checkIsIPValid(address)) co_return AddressCheck::valid;
    co_return AddressCheck::invalid;
}

QCoro::Task<bool> DnsCubit::checkIsUrlAddressValid(QString address) {
    // Parsed exactly as the configuration builder will read it, so what passes here is what the
    // core gets (a port included).
    tunnelconfig::DnsAddress parsed;
    // The parser throws on text it cannot read; here that simply means an invalid address, so it
    // is not logged.
    try {
        parsed = tunnelconfig::parseDnsAddress(address);
    } catch (const std::exception&) {
        co_return false;
    }
    if (parsed.type != QStringLiteral("https") && parsed.type != QStringLiteral("tls"))
        co_return false;
    if (parsed.server.isEmpty()) co_return false;
    // A missing port is accepted; a port that is given must be positive, so an explicit 0 is
    // refused.
    if (parsed.port && *parsed.port <= 0) co_return false;
    const QString host = parsed.server;
    const bool reachable = co_await checkIsHostReachable(host);
    co_return reachable;
}

// Reachable here means that the name resolves to an address; no connection to the server is tried.
// A resolver error and an empty answer both count as unreachable and are logged.
QCoro::Task<bool> DnsCubit::checkIsHostReachable(QString host) {
    std::exception_ptr failure;
    QString resolved;
    try {
        resolved = co_await m_resolver.resolve(host);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_logger.error(QStringLiteral("dns_cubit _checkIsHostReachable ") +
                       describeException(failure));
        co_return false;
    }
    if (resolved.isEmpty()) {
        m_logger.error(QStringLiteral("dns_cubit _checkIsHostReachable no address for ") + host);
        co_return false;
    }
    co_return true;
}

// Accepts dotted IPv4 only: "::1" contains no dot, splits into one part and fails the count.
// "1..2.3" does give four parts but is refused for the empty one.
bool DnsCubit::checkIsIPValid(const QString& address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        // Plain decimal digits only: no sign, no blanks, no other bases.
        if (part.isEmpty() || part.size() > 3) return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        // The part has at most three digits by now, so the conversion cannot overflow; "255"
        // passes and "256" does not.
        if (part.toInt() > 255) return false;
    }
    return true;
}

#include "moc_dns_cubit.cpp"
