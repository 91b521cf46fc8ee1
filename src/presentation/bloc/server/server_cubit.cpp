#include "presentation/bloc/server/server_cubit.h"

#include <QPointer>
#include <algorithm>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/server_repository.h"

ServerCubit::ServerCubit(AppLogger& logger, ServerRepository& repository,
                         LanguageStorage& languageStorage, QObject* parent)
    : Cubit(QStringLiteral("ServerCubit"), ServerState{}, parent),
      m_logger(logger),
      m_repository(repository),
      m_languageStorage(languageStorage) {
    // A search over thousands of servers changes rows all over the list: the rows' delegates
    // show only their server, so the list keeps them and shows the new matches in them.
    m_regularServerModel.setScatteredInPlace(true);
    m_specialServerModel.setScatteredInPlace(true);
    // Connected first, so the models already show a state when other listeners hear of it.
    connect(this, &CubitBase::stateChanged, this, &ServerCubit::syncServerModels);
}

void ServerCubit::syncServerModels() {
    const ServerMapModel& filtered = state().filteredServers;
    m_regularServerModel.setItems(
        filtered.regularServers,
        keysFor(filtered.regularServers, m_filteredKeys.regular, m_filteredKeys.regularKeys));
    m_specialServerModel.setItems(
        filtered.specialServers,
        keysFor(filtered.specialServers, m_filteredKeys.special, m_filteredKeys.specialKeys));
}

std::optional<SubList<QString>> ServerCubit::keysFor(const SubList<ServerModel>& list,
                                                     const SubList<ServerModel>& keyed,
                                                     const SubList<QString>& keys) {
    if (!list.sharesItemsWith(keyed)) return std::nullopt;
    return keys;
}

bool ServerCubit::sameRow(const ServerModel& a, const ServerModel& b) {
    return a.name == b.name && a.speed == b.speed && a.isAvailable == b.isAvailable &&
           a.type == b.type && a.icon == b.icon && a.location == b.location && a.ip == b.ip &&
           a.distance == b.distance && a.nameTranslations == b.nameTranslations;
}

QList<ServerModel> ServerCubit::speedOrder(const QList<ServerModel>& servers) {
    // Compact keys are sorted, not the servers: moving a server costs far more than a key, and
    // the keys sit side by side where the servers' speeds are scattered over the heap.
    struct Key {
        qint64 speed;
        const QString* name;
        qsizetype index;
    };
    QList<Key> keys;
    keys.reserve(servers.size());
    for (qsizetype i = 0; i < servers.size(); ++i)
        keys.append({servers[i].speed, &servers[i].name, i});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.speed != b.speed) return a.speed > b.speed;
        return *a.name < *b.name;
    });
    QList<ServerModel> sorted;
    sorted.reserve(servers.size());
    for (const Key& key : std::as_const(keys)) sorted.append(servers[key.index]);
    return sorted;
}

std::optional<ServerModel> ServerCubit::bestServerOf(const QList<ServerModel>& servers) {
    const QList<ServerModel> sorted = speedOrder(servers);
    if (sorted.isEmpty()) return std::nullopt;
    for (const ServerModel& server : sorted)
        if (server.isAvailable) return server;
    return sorted.first();
}

QList<ServerModel> ServerCubit::fullSortedServerList(const std::optional<ServerModel>& selection,
                                                     const QList<ServerModel>& servers) {
    QList<ServerModel> sorted = speedOrder(servers);
    if (sorted.isEmpty() || !selection || sorted.first() == *selection) return sorted;
    // The list's own entry carries the fresh speed and availability; equality is by name.
    const qsizetype index = sorted.indexOf(*selection);
    const ServerModel chosen = index >= 0 ? sorted.at(index) : *selection;
    const ServerModel first = sorted.takeFirst();
    sorted.removeAll(chosen);
    sorted.prepend(first);
    sorted.prepend(chosen);
    return sorted;
}

const ServerCubit::SearchIndex& ServerCubit::searchIndexFor(const QList<ServerModel>& servers,
                                                            const QString& language) {
    // Holding the indexed list keeps its storage alive and shared, so storage at the same place
    // with the same length is the same servers.
    if (m_searchIndex.servers.constData() == servers.constData() &&
        m_searchIndex.servers.size() == servers.size() && m_searchIndex.language == language)
        return m_searchIndex;
    SearchIndex index{
        .servers = servers, .language = language, .foldedNames = {}, .special = {}, .names = {}};
    index.foldedNames.reserve(servers.size());
    index.special.reserve(servers.size());
    index.names.reserve(servers.size());
    for (const ServerModel& server : std::as_const(servers)) {
        index.names.append(server.name);
        // A server without a name for this language shows its own name rather than failing
        // the whole list.
        index.foldedNames.append(server.getLocalizedName(language).toCaseFolded());
        index.special.append(server.isWhiteList() || server.isGameServer());
    }
    m_searchIndex = std::move(index);
    return m_searchIndex;
}

QCoro::Task<ServerMapModel> ServerCubit::filteredServers(QString query,
                                                         QList<ServerModel> servers) {
    const std::optional<QString> stored = co_await m_languageStorage.getCurrentLanguage();
    const QString language = stored.value_or(QStringLiteral("en"));
    const PlanCallbackType plan = state().selectedPlanType;
    const SearchIndex& index = searchIndexFor(servers, language);
    // A case-blind search compares case-folded text; with both sides folded once, each name is
    // searched by the plain (fast) comparison.
    const QString needle = query.toCaseFolded();

    // First which list each server goes to, then the lists at their final sizes: a search that
    // keeps a few of thousands of servers allocates for those few. The lists hold the servers'
    // positions in the searched list, not copies of them.
    QList<Goes> goes(servers.size(), Goes::nowhere);
    qsizetype regularCount = 0;
    qsizetype specialCount = 0;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        if (plan != PlanCallbackType::simple && plan != servers.at(i).type) continue;
        if (!needle.isEmpty() && !index.foldedNames.at(i).contains(needle)) continue;
        if (index.special.at(i)) {
            goes[i] = Goes::special;
            ++specialCount;
        } else {
            goes[i] = Goes::regular;
            ++regularCount;
        }
    }

    // The same servers where the last search of this list put them (a keystroke that changes
    // no match): its lists again, shared.
    if (m_filteredKeys.source.constData() == servers.constData() &&
        m_filteredKeys.source.size() == servers.size() && m_filteredKeys.goes == goes) {
        ServerMapModel same;
        same.regularServers = m_filteredKeys.regular;
        same.specialServers = m_filteredKeys.special;
        co_return same;
    }

    ServerMapModel result;
    FilteredKeys keys;
    // Every server a regular match (an empty search): the list itself, shared.
    if (regularCount == servers.size()) {
        result.regularServers = servers;
        keys.regularKeys = index.names;
    } else {
        QList<qsizetype> regular;
        QList<qsizetype> special;
        regular.reserve(regularCount);
        special.reserve(specialCount);
        for (qsizetype i = 0; i < servers.size(); ++i) {
            if (goes.at(i) == Goes::regular)
                regular.append(i);
            else if (goes.at(i) == Goes::special)
                special.append(i);
        }
        // The rows' identities are picked from the index's names at the same positions.
        keys.regularKeys = SubList<QString>(index.names, regular);
        keys.specialKeys = SubList<QString>(index.names, special);
        result.regularServers = SubList<ServerModel>(servers, std::move(regular));
        result.specialServers = SubList<ServerModel>(servers, std::move(special));
    }
    keys.regular = result.regularServers;
    keys.special = result.specialServers;
    keys.source = servers;
    keys.goes = std::move(goes);
    m_filteredKeys = std::move(keys);
    co_return result;
}

QCoro::Task<> ServerCubit::applySortedServers(QList<ServerModel> servers,
                                              bool allowWhiteListSelection) {
    QPointer<ServerCubit> self(this);
    const std::optional<ServerModel> best = bestServerOf(servers);
    const bool quick = co_await m_repository.getIsQuickConnectSelected();
    if (!self) co_return;
    const std::optional<ServerModel> last = co_await m_repository.getLastSelectedServer();
    if (!self) co_return;

    std::optional<ServerModel> selection;
    bool storedQualifies = false;
    if (quick || !last) {
        selection = best;
    } else {
        for (const ServerModel& server : std::as_const(servers)) {
            if (server.name != last->name) continue;
            if (server.isAvailable && (!server.isWhiteList() || allowWhiteListSelection)) {
                selection = server;
                storedQualifies = true;
            }
            break;
        }
    }
    if (!selection) selection = best;

    const QList<ServerModel> ordered = fullSortedServerList(selection, servers);
    // The search field keeps its text across a reload: the new list is searched with it, so
    // the field and the list agree.
    const QString query = currentQuery();
    const ServerMapModel filtered = co_await filteredServers(query, ordered);
    if (!self) co_return;
    if (selection) {
        // The repository keeps the choice for this run whether or not it reaches the disk: a
        // failed save is logged and never keeps the list from the screen.
        const ServerModel toSave = *selection;
        co_await guarded(m_logger, m_repository.saveLastSelectedServer(toSave),
                         QStringLiteral("server_cubit saveLastSelectedServer error: "));
        if (!self) co_return;
        // The stored choice fell back to the best server, just saved over it: keep that as
        // quick connect, or the next load (the fresh list after the cached one, the next start)
        // would take it for the user's own choice.
        if (!quick && !storedQualifies) {
            co_await guarded(m_logger, m_repository.saveIsQuickConnectSelected(true),
                             QStringLiteral("server_cubit saveIsQuickConnectSelected error: "));
            if (!self) co_return;
        }
    }
    emit(state().copyWith({.status = ServerStatus::loaded,
                           .servers = ordered,
                           .filteredServers = filtered,
                           .queryText = query,
                           .selectedServer = selection,
                           .bestServer = best,
                           .isQuickConnectSelected = quick || !storedQualifies}));
}

QCoro::Task<> ServerCubit::getServers(bool allowWhiteListSelection) {
    QPointer<ServerCubit> self(this);
    emit(state().copyWith({.status = ServerStatus::loading}));

    // A failed cache read only logs: the fresh list below still comes.
    co_await guarded(m_logger, loadCachedServers(allowWhiteListSelection),
                     QStringLiteral("server_cubit getCachedServers error: "));
    if (!self) co_return;

    const std::optional<QString> failure =
        co_await guarded(m_logger, loadFreshServers(allowWhiteListSelection),
                         QStringLiteral("server_cubit getServers error: "));
    if (!self || !failure) co_return;
    // The cached list, when there was one, stays usable.
    const ServerStatus status =
        state().servers.isEmpty() ? ServerStatus::error : ServerStatus::loaded;
    emit(state().copyWith({.status = status, .errorMessage = failure}));
}

QCoro::Task<> ServerCubit::loadCachedServers(bool allowWhiteListSelection) {
    QPointer<ServerCubit> self(this);
    const QList<ServerModel> cached = co_await m_repository.getCachedServers();
    if (!self) co_return;
    co_await applySortedServers(cached, allowWhiteListSelection);
}

QCoro::Task<> ServerCubit::loadFreshServers(bool allowWhiteListSelection) {
    QPointer<ServerCubit> self(this);
    const QList<ServerModel> fresh = co_await m_repository.getServers();
    if (!self) co_return;
    co_await applySortedServers(fresh, allowWhiteListSelection);
    if (!self) co_return;
    emit(state().copyWith({.status = ServerStatus::loaded}));
}

QCoro::Task<> ServerCubit::selectServer(std::optional<ServerModel> server,
                                        bool isSwitchToWhiteListServer) {
    QPointer<ServerCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, applySelection(server, isSwitchToWhiteListServer),
                         QStringLiteral("server_cubit selectServer error: "));
    if (!self || !failure) co_return;
    emit(state().copyWith({.status = ServerStatus::error, .errorMessage = failure}));
}

QCoro::Task<> ServerCubit::applySelection(std::optional<ServerModel> server,
                                          bool isSwitchToWhiteListServer) {
    if (isSwitchToWhiteListServer) server = state().whiteListServer();
    if (!server) throw AppException(QStringLiteral(" Ни один сервер не выбран"));
    const ServerModel chosen = *server;

    runDetached(m_repository.saveLastSelectedServer(chosen),
                QStringLiteral("server_cubit selectServer"));
    runDetached(m_repository.saveIsQuickConnectSelected(false),
                QStringLiteral("server_cubit selectServer"));

    const std::optional<ServerModel> best = bestServerOf(state().servers);
    co_await showSelection(chosen, false, best);
}

QCoro::Task<> ServerCubit::selectQuickConnect() {
    QPointer<ServerCubit> self(this);
    const std::optional<QString> failure = co_await guarded(
        m_logger, applyQuickConnect(), QStringLiteral("server_cubit selectQuickConnect error: "));
    if (!self || !failure) co_return;
    emit(state().copyWith({.status = ServerStatus::error, .errorMessage = failure}));
}

QCoro::Task<> ServerCubit::applyQuickConnect() {
    QPointer<ServerCubit> self(this);
    // As on a load: the choice holds for this run even when the disk refuses it.
    co_await guarded(m_logger, m_repository.saveIsQuickConnectSelected(true),
                     QStringLiteral("server_cubit saveIsQuickConnectSelected error: "));
    if (!self) co_return;
    co_await guarded(m_logger, m_repository.removeLastSelectedServer(),
                     QStringLiteral("server_cubit removeLastSelectedServer error: "));
    if (!self) co_return;
    const std::optional<ServerModel> best = state().bestServer;
    if (!best) throw AppException(QStringLiteral("no best server to select"));
    const ServerModel chosen = *best;
    co_await guarded(m_logger, m_repository.saveLastSelectedServer(chosen),
                     QStringLiteral("server_cubit saveLastSelectedServer error: "));
    if (!self) co_return;

    const std::optional<ServerModel> keepBest;
    co_await showSelection(chosen, true, keepBest);
}

QCoro::Task<> ServerCubit::showSelection(ServerModel chosen, bool isQuickConnect,
                                         std::optional<ServerModel> best) {
    QPointer<ServerCubit> self(this);
    const QList<ServerModel> ordered = fullSortedServerList(chosen, state().servers);
    // A selection made elsewhere (the tray) leaves the field's text: the list stays searched.
    const QString query = currentQuery();
    const ServerMapModel filtered = co_await filteredServers(query, ordered);
    if (!self) co_return;
    ServerStateChanges changes{.servers = ordered,
                               .filteredServers = filtered,
                               .queryText = query,
                               .selectedServer = chosen,
                               .lastUpdated = Clock::instance().nowMs(),
                               .isQuickConnectSelected = isQuickConnect};
    if (best) changes.bestServer = best;
    emit(state().copyWith(changes));
}

QCoro::Task<> ServerCubit::filterServers() {
    QPointer<ServerCubit> self(this);
    const QString query = currentQuery();
    const QList<ServerModel> servers = state().servers;
    const ServerMapModel filtered = co_await filteredServers(query, servers);
    if (!self) co_return;
    emit(state().copyWith({.filteredServers = filtered, .queryText = query}));
}

void ServerCubit::startFiltering() {
    runDetached(filterServers(), QStringLiteral("server_cubit filterServers"));
}

void ServerCubit::selectPlanType(ModelEnums::PlanCallbackType type) {
    emit(state().copyWith({.selectedPlanType = type}));
    startFiltering();
}

void ServerCubit::resetSearch() {
    setSearchFocused(false);
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        Q_EMIT searchTextChanged();
    }
    startFiltering();
}

void ServerCubit::setUnavailableServerForPopup(ServerModel server) {
    emit(state().copyWith({.unavailableServerForPopup = server}));
}

void ServerCubit::setUnavailableServerForPopup(std::optional<ServerModel> server) {
    emit(state().copyWith({.unavailableServerForPopup = server}));
}

void ServerCubit::setSearchText(const QString& text) {
    if (text == m_searchText) return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    startFiltering();
}

void ServerCubit::setSearchFocused(bool focused) {
    if (focused == m_searchFocused) return;
    m_searchFocused = focused;
    Q_EMIT searchFocusedChanged();
}

void ServerCubit::onClose() {
    setSearchFocused(false);
}

#include "moc_server_cubit.cpp"
