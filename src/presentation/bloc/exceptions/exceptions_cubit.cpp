/*
 * Runs the split-tunnel rule operations and keeps the cubit state, the repository and the joined
 * rule list in step. A typical operation has two coroutines: an outer one that passes the work to
 * guarded() and so gets a failure as text, and an inner one that may throw. The inner one calls
 * the repository first and changes the state only once that call has succeeded. Edits of the
 * selected outbound's lists go through updateState(), which emits the new state and then hands all
 * rules to the repository. The start... methods wrap the same coroutines for QML.
 */
#include "presentation/bloc/exceptions/exceptions_cubit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include "core/utils/async/await_both.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/exceptions_repository.h"

// Logger and repository are held by reference, so both must outlive the cubit.
ExceptionsCubit::ExceptionsCubit(AppLogger& logger, ExceptionsRepository& repository,
                                 QObject* parent)
    : Cubit(QStringLiteral("ExceptionsCubit"), ExceptionsState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

namespace {

// Shared by appendDomain, which throws it, and notADomainNameFailure, which lets a caller
// recognise that refusal by its text.
const QString kNotADomainName = QStringLiteral("not a domain name");

}  // namespace

bool ExceptionsCubit::isValidDomainName(const QString& name) {
    constexpr qsizetype kMaxName = 253;
    constexpr qsizetype kMaxLabel = 63;
    // Checks the typed form first, then its ASCII form. "a..b" splits into "a", "" and "b" and is
    // refused for the empty label; a trailing dot, as in "example.com.", fails the same way. A
    // single label such as "localhost" passes.
    if (name.isEmpty() || name.size() > kMaxName) return false;
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > kMaxLabel) return false;
        if (label.front() == u'-' || label.back() == u'-') return false;
        for (const QChar c : label)
            if (!c.isLetterOrNumber() && c != u'-') return false;
    }
    // Letters beyond ASCII travel as punycode, which is longer: the limits hold for that form.
    const QByteArray ace = QUrl::toAce(name);
    // An empty result means the name has no ASCII form. The limits are checked again because the
    // encoding grows: "münchen" has 7 characters, "xn--mnchen-3ya" has 14, so a label within 63
    // characters as typed may exceed them here.
    if (ace.isEmpty() || ace.size() > kMaxName) return false;
    for (const QByteArray& label : ace.split('.'))
        if (label.isEmpty() || label.size() > kMaxLabel) return false;
    return true;
}

QString ExceptionsCubit::notADomainNameFailure() {
    return AppException(kNotADomainName).toString();
}

bool ExceptionsCubit::isDirectOutboundSelected() const {
    return state().selectedOutbound == ExceptionOutboundType::direct;
}

QList<DomainExceptionModel> ExceptionsCubit::currentDomainList() const {
    return isDirectOutboundSelected() ? state().directDomainList : state().proxyDomainList;
}

QList<ServiceExceptionModel> ExceptionsCubit::currentServiceList() const {
    return isDirectOutboundSelected() ? state().directServiceList : state().proxyServiceList;
}

QList<AppExceptionModel> ExceptionsCubit::currentAppList() const {
    return isDirectOutboundSelected() ? state().directAppList : state().proxyAppList;
}

// Collects the lower-cased names from both outbounds' lists, then keeps the running applications
// whose trimmed, lower-cased name is not among them. An application ruled for one outbound is
// therefore not offered for the other either. The order of defaultAppList is kept.
QList<AppExceptionModel> ExceptionsCubit::getAvailableApps() const {
    QSet<QString> listed;
    for (const AppExceptionModel& app : state().directAppList) listed.insert(app.name.toLower());
    for (const AppExceptionModel& app : state().proxyAppList) listed.insert(app.name.toLower());
    QList<AppExceptionModel> available;
    for (const AppExceptionModel& app : state().defaultAppList)
        if (!listed.contains(app.name.trimmed().toLower())) available.append(app);
    return available;
}

bool ExceptionsCubit::isHiddenApp(const AppExceptionModel& app) {
    if (kHiddenAppIdentifiers.contains(app.appIdentifier)) return true;
    // This program under the name it runs as (on Windows that is "RuvaDid.exe" already).
    static const QString ownExecutable =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The name is worked out once, on the first call, and applicationFilePath() needs a
    // QCoreApplication by then. The empty check keeps an application without an identifier from
    // matching an empty name.
    return !ownExecutable.isEmpty() && app.appIdentifier == ownExecutable;
}

QList<AppExceptionModel> ExceptionsCubit::getFilteredApps() const {
    // Spaces around the search text and its case don't matter: " Ed " becomes "ed" and finds
    // "Editor". An empty search is contained in every name, so it filters nothing out.
    const QString search = m_searchText.trimmed().toLower();
    QList<AppExceptionModel> filtered;
    for (const AppExceptionModel& app : getAvailableApps()) {
        if (isHiddenApp(app)) continue;
        if (app.name.trimmed().toLower().contains(search)) filtered.append(app);
    }
    return filtered;
}

// There are no services on this platform, so none are offered.
QList<ServiceExceptionModel> ExceptionsCubit::getFilteredServices() const {
    return {};
}

bool ExceptionsCubit::haveAvailableItemsToAdd() const {
    return !getAvailableApps().isEmpty();
}

// Completes without suspending and answers true in every case; callers still have to await it.
QCoro::Task<bool> ExceptionsCubit::haveAppsScanConsent() {
    co_return true;
}

void ExceptionsCubit::setSearchText(const QString& text) {
    // An unchanged text sends no signal, so a two-way binding from a text field settles instead of
    // echoing. The text lies outside ExceptionsState and therefore needs a signal of its own.
    if (text == m_searchText) return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

QCoro::Task<> ExceptionsCubit::loadData() {
    co_await guarded(m_logger, loadRules(), QStringLiteral("exceptions_cubit loadData error: "));
}

QCoro::Task<> ExceptionsCubit::loadRules() {
    // The coroutine can be resumed after the cubit was destroyed. QPointer turns null at that
    // moment and lives in the coroutine's frame, so it can be tested after each co_await before a
    // member is touched. The other coroutines that use the cubit after a wait follow the same
    // pattern.
    QPointer<ExceptionsCubit> self(this);
    // Services: none exist on this platform, nothing to load. Either list failing leaves the
    // other one loaded.
    co_await guarded(m_logger, loadDomains(),
                     QStringLiteral("exceptions_cubit _getDomains error: "));
    if (!self) co_return;
    co_await guarded(m_logger, loadApps(), QStringLiteral("exceptions_cubit _getApps error: "));
    if (!self) co_return;
    // Reached even when a load failed: the repository then gets what loaded plus whatever the
    // state already held for the rest.
    updateAllExceptionsList();
}

QCoro::Task<> ExceptionsCubit::loadDomains() {
    QPointer<ExceptionsCubit> self(this);
    // Both outbounds are asked for at once. Named first: g++ 12 mishandles temporaries handed
    // on inside a co_await.
    QCoro::Task<QList<DomainExceptionModel>> directTask =
        m_repository.getDomains(ExceptionOutboundType::direct);
    QCoro::Task<QList<DomainExceptionModel>> proxyTask =
        m_repository.getDomains(ExceptionOutboundType::proxy);
    const auto lists = co_await awaitBoth(std::move(directTask), std::move(proxyTask));
    if (!self) co_return;
    // Both lists go out in one emit, so views don't see new direct rules beside old proxy ones. If
    // the wait throws, this is not reached and both lists stay as they were.
    emit(state().copyWith({.directDomainList = lists.first, .proxyDomainList = lists.second}));
}

// Works like loadDomains, with the saved applications of both outbounds.
QCoro::Task<> ExceptionsCubit::loadApps() {
    QPointer<ExceptionsCubit> self(this);
    QCoro::Task<QList<AppExceptionModel>> directTask =
        m_repository.getSavedApps(ExceptionOutboundType::direct);
    QCoro::Task<QList<AppExceptionModel>> proxyTask =
        m_repository.getSavedApps(ExceptionOutboundType::proxy);
    const auto lists = co_await awaitBoth(std::move(directTask), std::move(proxyTask));
    if (!self) co_return;
    emit(state().copyWith({.directAppList = lists.first, .proxyAppList = lists.second}));
}

void ExceptionsCubit::changeOutboundType(ModelEnums::ExceptionOutboundType outbound) {
    // Only switches which lists the current...List() getters read and updateState() writes. The
    // joined rule list holds both outbounds anyway, so it need not be handed over again.
    emit(state().copyWith({.selectedOutbound = outbound}));
}

// Turns what appendDomain throws, a refused name included, into the returned text. No member is
// used after the wait, so no QPointer is needed.
QCoro::Task<std::optional<QString>> ExceptionsCubit::addDomain(DomainExceptionModel domain) {
    const std::optional<QString> failure = co_await guarded(
        m_logger, appendDomain(std::move(domain)), QStringLiteral("exceptions_cubit addDomain "));
    co_return failure;
}

QCoro::Task<> ExceptionsCubit::appendDomain(DomainExceptionModel domain) {
    // Typed by the user: only a domain name reaches the backend and the route rules.
    if (!isValidDomainName(domain.name)) throw AppException(kNotADomainName);
    QPointer<ExceptionsCubit> self(this);
    const ExceptionOutboundType outbound = state().selectedOutbound;
    // The rule joins the selected outbound's list, so it carries that outbound (as it does
    // when read back from the backend).
    domain.outbound = outbound;
    // removeItem later finds a domain by its id, so the list takes the entry the repository
    // answered with, not the typed one.
    const DomainExceptionModel added = co_await m_repository.addDomain(domain, outbound);
    if (!self) co_return;
    // Read after the wait, so an entry that another operation added in the meantime is not
    // overwritten.
    QList<DomainExceptionModel> domains = currentDomainList();
    domains.append(added);
    updateState({.domains = domains, .isDomainSectionSelected = true});
}

std::optional<ExceptionModel> ExceptionsCubit::itemFromVariant(const QVariant& item) {
    // canView asks whether the variant holds the type itself, not whether it could be converted to
    // it. An invalid variant passes none of the three tests and gives none.
    if (item.canView<AppExceptionModel>()) return ExceptionModel(item.value<AppExceptionModel>());
    if (item.canView<DomainExceptionModel>())
        return ExceptionModel(item.value<DomainExceptionModel>());
    if (item.canView<ServiceExceptionModel>())
        return ExceptionModel(item.value<ServiceExceptionModel>());
    return std::nullopt;
}

QCoro::QmlTask ExceptionsCubit::startAddDomain(DomainExceptionModel domain) {
    return startOperation(addDomainForView(std::move(domain)));
}

QCoro::Task<QVariant> ExceptionsCubit::addDomainForView(DomainExceptionModel domain) {
    const std::optional<QString> failure = co_await addDomain(std::move(domain));
    // An invalid QVariant stands for success, a string for the failure text.
    co_return failure ? QVariant(*failure) : QVariant();
}

void ExceptionsCubit::toggleServiceIsSelected(QVariant item, bool isSelected) {
    if (const std::optional<ExceptionModel> model = itemFromVariant(item))
        toggleServiceIsSelected(*model, isSelected);
}

QCoro::QmlTask ExceptionsCubit::startAddApps(QVariant app) {
    std::optional<AppExceptionModel> chosen;
    // A value that is not an AppExceptionModel, null included, leaves `chosen` empty, and addApps
    // then adds just the ticked applications.
    if (app.canView<AppExceptionModel>()) chosen = app.value<AppExceptionModel>();
    return startOperation(addApps(chosen));
}

QCoro::QmlTask ExceptionsCubit::startDeleteItem(QVariant item) {
    const std::optional<ExceptionModel> model = itemFromVariant(item);
    // The view gets a task to wait for even when the item is not recognised.
    if (!model) return startOperation(nothingToDo());
    return startOperation(deleteItem(*model));
}

// `isSelected` is the tick before the click: true removes the item from the pending list, false
// appends it. Only addedApps or addedServices changes here; the rules stay untouched until addApps
// runs. A domain matches neither branch and is ignored.
void ExceptionsCubit::toggleServiceIsSelected(ExceptionModel item, bool isSelected) {
    if (const auto* app = std::get_if<AppExceptionModel>(&item)) {
        QList<AppExceptionModel> added = state().addedApps;
        if (isSelected)
            added.removeAll(*app);
        else
            added.append(*app);
        emit(state().copyWith({.addedApps = added}));
    } else if (const auto* service = std::get_if<ServiceExceptionModel>(&item)) {
        QList<ServiceExceptionModel> added = state().addedServices;
        if (isSelected)
            added.removeAll(*service);
        else
            added.append(*service);
        emit(state().copyWith({.addedServices = added}));
    }
}

// Clears isError first, so a failure from an earlier attempt doesn't stay on show, and sets it
// again only if this attempt fails. The ticks survive a failure, since appendApps empties
// addedApps only after the repository has accepted the list.
QCoro::Task<> ExceptionsCubit::addApps(std::optional<AppExceptionModel> app) {
    QPointer<ExceptionsCubit> self(this);
    emit(state().copyWith({.isError = false}));
    const std::optional<QString> failure = co_await guarded(
        m_logger, appendApps(std::move(app)), QStringLiteral("exceptions_cubit addApps "));
    if (!self || !failure) co_return;
    emit(state().copyWith({.isError = true}));
}

QCoro::Task<> ExceptionsCubit::appendApps(std::optional<AppExceptionModel> app) {
    QPointer<ExceptionsCubit> self(this);
    // The given application joins the ticked ones and doesn't replace them: two ticked plus one
    // given makes three to add. With nothing ticked and nothing given, the repository is not
    // called.
    QList<AppExceptionModel> list = state().addedApps;
    if (app) list.append(*app);
    if (list.isEmpty()) co_return;
    const ExceptionOutboundType outbound = state().selectedOutbound;
    // Each entry is stamped with the outbound it is saved under, because the joined rule list
    // mixes both outbounds.
    for (AppExceptionModel& entry : list) entry = entry.copyWith(outbound);
    co_await m_repository.addApps(list, outbound);
    if (!self) co_return;
    // Un-ticks everything before the new rules appear in the state.
    emit(state().copyWith({.addedApps = QList<AppExceptionModel>{}}));
    QList<AppExceptionModel> apps = currentAppList();
    apps.append(list);
    updateState({.apps = apps, .isDomainSectionSelected = false});
}

// The result of guarded() is dropped here, so a missing or failing picker doesn't set isError. A
// failure while adding the picked application does, through addApps.
QCoro::Task<> ExceptionsCubit::addPickedApp() {
    co_await guarded(m_logger, addAppFromPicker(),
                     QStringLiteral("exceptions_cubit addPickedApp "));
}

QCoro::Task<> ExceptionsCubit::addAppFromPicker() {
    QPointer<ExceptionsCubit> self(this);
    // setPickedFileSource must have been called before; calling an empty std::function would throw
    // std::bad_function_call instead of this readable text.
    if (!m_pickFile) throw AppException(QStringLiteral("no executable picker"));
    const std::optional<QVariantMap> picked = co_await m_pickFile();
    // No file means the user cancelled, which is not an error: nothing is added and nothing
    // logged.
    if (!self || !picked) co_return;
    const std::optional<AppExceptionModel> app =
        AppExceptionModel::fromJson(QJsonObject::fromVariantMap(*picked));
    co_await addApps(app);
}

// Runs once the user has agreed to the scan. Unlike getDefaultLists it remembers that consent and
// reads the applications again even if a list is already there.
QCoro::Task<> ExceptionsCubit::getPlatformApps() {
    co_await guarded(m_logger, loadPlatformApps(),
                     QStringLiteral("exceptions_cubit getPlatformApps error: "));
}

QCoro::Task<> ExceptionsCubit::loadPlatformApps() {
    QPointer<ExceptionsCubit> self(this);
    // The user has just agreed: a consent that cannot be remembered only asks again next time.
    co_await guarded(m_logger, m_repository.saveHaveAppScanConsent(),
                     QStringLiteral("exceptions_cubit saveHaveAppScanConsent error: "));
    if (!self) co_return;
    const QList<AppExceptionModel> apps = co_await m_repository.getPlatformApps();
    if (!self) co_return;
    // Emitted before the next request, so the running applications are on offer even if that
    // request fails.
    emit(state().copyWith({.defaultAppList = apps}));
    const QList<AppExceptionModel> builtIn = co_await m_repository.getDefaultDirectApps();
    if (!self) co_return;
    if (!builtIn.isEmpty()) emit(state().copyWith({.directAppList = builtIn}));
}

QCoro::Task<> ExceptionsCubit::getDefaultLists() {
    // A list that is already there is kept. After a failed load or an empty answer it is still
    // empty, so the next call tries again.
    if (!state().defaultAppList.isEmpty()) co_return;
    QPointer<ExceptionsCubit> self(this);
    emit(state().copyWith({.isLoadingDefaultLists = true}));
    co_await guarded(m_logger, loadDefaultApps(),
                     QStringLiteral("exceptions_cubit getDefaultServicesAndApps error: "));
    if (!self) co_return;
    // guarded() has caught any exception by now, so the loading flag is lowered after a failure
    // too.
    emit(state().copyWith({.isLoadingDefaultLists = false}));
}

QCoro::Task<> ExceptionsCubit::loadDefaultApps() {
    QPointer<ExceptionsCubit> self(this);
    const QList<AppExceptionModel> apps = co_await m_repository.getPlatformApps();
    if (!self) co_return;
    emit(state().copyWith({.defaultAppList = apps}));
}

QCoro::Task<> ExceptionsCubit::deleteItem(ExceptionModel item) {
    QPointer<ExceptionsCubit> self(this);
    emit(state().copyWith({.isError = false}));
    // The log text must be taken before `item` is moved into removeItem on the next line.
    const QString logText = deleteLogText(item);
    QCoro::Task<> removal = removeItem(std::move(item));
    const std::optional<QString> failure = co_await guarded(m_logger, std::move(removal), logText);
    if (!self || !failure) co_return;
    emit(state().copyWith({.isError = true}));
}

QString ExceptionsCubit::deleteLogText(const ExceptionModel& item) {
    if (std::holds_alternative<DomainExceptionModel>(item))
        return QStringLiteral("exceptions_cubit _deleteDomain ");
    if (std::holds_alternative<AppExceptionModel>(item))
        return QStringLiteral("exceptions_cubit _deleteApp ");
    // What is neither a domain nor an application is a service, the remaining kind that
    // itemFromVariant can produce.
    return QStringLiteral("exceptions_cubit _deleteService ");
}

// Deletes in the repository first and edits the list afterwards, so a deletion that throws leaves
// the shown list unchanged. Each kind has its own key: domains and services go by id, applications
// by appIdentifier, which removes every entry of the list with the same identifier.
// isDomainSectionSelected is not given to updateState, so the user stays in the section they are
// in.
QCoro::Task<> ExceptionsCubit::removeItem(ExceptionModel item) {
    QPointer<ExceptionsCubit> self(this);
    if (const auto* domain = std::get_if<DomainExceptionModel>(&item)) {
        const DomainExceptionModel value = *domain;
        co_await m_repository.deleteDomain(value);
        if (!self) co_return;
        QList<DomainExceptionModel> domains = currentDomainList();
        domains.removeIf([&value](const DomainExceptionModel& d) { return d.id == value.id; });
        updateState({.domains = domains});
    } else if (const auto* app = std::get_if<AppExceptionModel>(&item)) {
        const AppExceptionModel value = *app;
        const ExceptionOutboundType outbound = state().selectedOutbound;
        co_await m_repository.deleteApp(value, outbound);
        if (!self) co_return;
        QList<AppExceptionModel> apps = currentAppList();
        apps.removeIf([&value](const AppExceptionModel& a) {
            return a.appIdentifier == value.appIdentifier;
        });
        updateState({.apps = apps});
    } else if (const auto* service = std::get_if<ServiceExceptionModel>(&item)) {
        const ServiceExceptionModel value = *service;
        co_await m_repository.deleteService(value);
        if (!self) co_return;
        QList<ServiceExceptionModel> services = currentServiceList();
        services.removeIf([&value](const ServiceExceptionModel& s) { return s.id == value.id; });
        updateState({.services = services});
    }
}

// A failure goes no further than guarded(): isError is not set, and the list stays as it was.
QCoro::Task<> ExceptionsCubit::deleteAllDomains() {
    co_await guarded(m_logger, removeAllDomains(),
                     QStringLiteral("exceptions_cubit deleteAllDomains "));
}

QCoro::Task<> ExceptionsCubit::removeAllDomains() {
    QPointer<ExceptionsCubit> self(this);
    const ExceptionOutboundType outbound = state().selectedOutbound;
    co_await m_repository.deleteAllDomains(outbound);
    if (!self) co_return;
    // An empty list that is given means "clear"; a list left out would mean "keep".
    updateState({.domains = QList<DomainExceptionModel>{}});
}

QCoro::Task<> ExceptionsCubit::deleteAllServicesAndApps() {
    co_await guarded(m_logger, removeAllServicesAndApps(),
                     QStringLiteral("exceptions_cubit deleteAllServicesAndApps "));
}

// Only applications are deleted through the repository. The service list is just emptied in the
// state, as no service rules are created on this platform.
QCoro::Task<> ExceptionsCubit::removeAllServicesAndApps() {
    QPointer<ExceptionsCubit> self(this);
    const ExceptionOutboundType outbound = state().selectedOutbound;
    co_await m_repository.deleteAllApps(outbound);
    if (!self) co_return;
    updateState({.services = QList<ServiceExceptionModel>{}, .apps = QList<AppExceptionModel>{}});
}

void ExceptionsCubit::updateState(const Update& update) {
    // The other outbound's fields stay unset, and so do the selected outbound's when `update`
    // leaves them out; copyWith keeps those lists. For a new direct domain only directDomainList
    // and isDomainSectionSelected are set.
    ExceptionsStateChanges changes{.isDomainSectionSelected = update.isDomainSectionSelected};
    if (isDirectOutboundSelected()) {
        changes.directDomainList = update.domains;
        changes.directServiceList = update.services;
        changes.directAppList = update.apps;
    } else {
        changes.proxyDomainList = update.domains;
        changes.proxyServiceList = update.services;
        changes.proxyAppList = update.apps;
    }
    emit(state().copyWith(changes));
    // Must follow the emit: it reads state(), and before the emit it would hand over the previous
    // rules.
    updateAllExceptionsList();
}

// Joins the six rule lists in a fixed order: domains, services, applications, direct before proxy
// in each. Two direct domains, one proxy domain and one direct application give four rules in that
// order. With no rules an empty list is handed over, which replaces the one given before.
void ExceptionsCubit::updateAllExceptionsList() {
    const ExceptionsState& s = state();
    QList<ExceptionModel> rules;
    for (const auto& rule : s.directDomainList) rules.append(rule);
    for (const auto& rule : s.proxyDomainList) rules.append(rule);
    for (const auto& rule : s.directServiceList) rules.append(rule);
    for (const auto& rule : s.proxyServiceList) rules.append(rule);
    for (const auto& rule : s.directAppList) rules.append(rule);
    for (const auto& rule : s.proxyAppList) rules.append(rule);
    m_repository.setExceptionList(rules);
}

#include "moc_exceptions_cubit.cpp"
