#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "data/models/app_values.h"
#include "data/models/server_model.h"
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/server/server_state.h"
#include "presentation/gadget_list_model.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/vpn/vpn_engine_notices.h"

class AppLogger;
class LanguageStorage;
class ServerRepository;

// The servers the account may see, the best server and the user's selection (a server or quick
// connect), filtered by the search field and the plan kind for the server lists and the tray.
// The selection is saved through ServerRepository, whose copy is what the engine connects to.
class ServerCubit : public CUBIT_BASE(ServerState),
                    public VpnServerSelection,
                    public LocatorSingleton<ServerCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ServerState state READ state NOTIFY stateChanged)
    // The search field: the view binds its text and focus to these.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(
        bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    // The state's filtered lists as list models, for lists that change while the user types:
    // a ListView keeps its rows and scroll position where a new list value would rebuild it.
    Q_PROPERTY(GadgetListModelBase* regularServerModel READ regularServerModel CONSTANT)
    Q_PROPERTY(GadgetListModelBase* specialServerModel READ specialServerModel CONSTANT)

public:
    ServerCubit(AppLogger& logger, ServerRepository& repository, LanguageStorage& languageStorage,
                QObject* parent = nullptr);

    // Cached servers first, then fresh ones. A stored white-list selection is kept only when
    // `allowWhiteListSelection`. Never throws.
    QCoro::Task<> getServers(bool allowWhiteListSelection = true);
    // With `isSwitchToWhiteListServer` the state's white-list server is selected. Never throws.
    QCoro::Task<> selectServer(std::optional<ServerModel> server,
                               bool isSwitchToWhiteListServer = false);
    // Quick connect: the best server. Never throws.
    QCoro::Task<> selectQuickConnect();

    Q_INVOKABLE QCoro::QmlTask startGetServers(bool allowWhiteListSelection = true) {
        return startOperation(getServers(allowWhiteListSelection));
    }

    Q_INVOKABLE void selectPlanType(ModelEnums::PlanCallbackType type);
    // Unfocuses and clears the search field and filters again.
    Q_INVOKABLE void resetSearch();

    void setUnavailableServerForPopup(ServerModel server) override;
    void setUnavailableServerForPopup(std::optional<ServerModel> server);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);

    GadgetListModel<ServerModel>* regularServerModel() { return &m_regularServerModel; }
    GadgetListModel<ServerModel>* specialServerModel() { return &m_specialServerModel; }

    // The servers sorted by speed, fastest first; equal speeds by name.
    static QList<ServerModel> speedOrder(const QList<ServerModel>& servers);
    // The first available server in speed order, else the fastest; none for an empty list.
    static std::optional<ServerModel> bestServerOf(const QList<ServerModel>& servers);
    // Speed order with the selection first and the previously first server second.
    static QList<ServerModel> fullSortedServerList(const std::optional<ServerModel>& selection,
                                                   const QList<ServerModel>& servers);

Q_SIGNALS:
    void searchTextChanged();
    void searchFocusedChanged();

protected:
    void onClose() override;

private:
    QCoro::Task<> loadCachedServers(bool allowWhiteListSelection);
    QCoro::Task<> loadFreshServers(bool allowWhiteListSelection);
    QCoro::Task<> applySortedServers(QList<ServerModel> servers, bool allowWhiteListSelection);
    QCoro::Task<ServerMapModel> filteredServers(QString query, QList<ServerModel> servers);
    // What a search reads of each server of one list, kept while that same list is searched
    // again: a keystroke then reads each name without looking up its translation.
    struct SearchIndex {
        QList<ServerModel> servers;  // held, so the indexed list cannot change or go away
        QString language;
        QList<QString> foldedNames;  // each server's name in `language`, case-folded
        QList<bool> special;         // a white-list or gaming server
        QStringList names;           // each server's name: its row's identity in the models
    };
    // Where a search puts each server of the list it searches.
    enum class Goes : quint8 { nowhere, regular, special };
    // The lists the last search gave with their rows' identities, so that the models need not
    // read every server again for them; and what it searched and where each server went, so that
    // a search with the same outcome hands on the same lists.
    struct FilteredKeys {
        SubList<ServerModel> regular;  // held, as the index holds its list
        SubList<QString> regularKeys;
        SubList<ServerModel> special;
        SubList<QString> specialKeys;
        QList<ServerModel> source;  // held as well
        QList<Goes> goes;
    };
    static std::optional<SubList<QString>> keysFor(const SubList<ServerModel>& list,
                                                   const SubList<ServerModel>& keyed,
                                                   const SubList<QString>& keys);
    const SearchIndex& searchIndexFor(const QList<ServerModel>& servers, const QString& language);
    // Puts `chosen` first in the list, searches it with the field's text and emits the selection;
    // `best` replaces the best server when given.
    QCoro::Task<> showSelection(ServerModel chosen, bool isQuickConnect,
                                std::optional<ServerModel> best);
    QCoro::Task<> filterServers();
    // The search field's text as a query: trimmed, lower case.
    QString currentQuery() const { return m_searchText.trimmed().toLower(); }
    QCoro::Task<> applySelection(std::optional<ServerModel> server, bool isSwitchToWhiteListServer);
    QCoro::Task<> applyQuickConnect();
    void startFiltering();
    void syncServerModels();
    // A kept row shows the same server: every field compared directly (reading them as
    // properties costs too much for thousands of rows).
    static bool sameRow(const ServerModel& a, const ServerModel& b);

    AppLogger& m_logger;
    ServerRepository& m_repository;
    LanguageStorage& m_languageStorage;
    QString m_searchText;
    bool m_searchFocused = false;
    SearchIndex m_searchIndex;
    FilteredKeys m_filteredKeys;
    // Rows are servers by name; a row whose speed or availability changes reports dataChanged.
    GadgetListModel<ServerModel> m_regularServerModel{&ServerModel::name, this,
                                                      &ServerCubit::sameRow};
    GadgetListModel<ServerModel> m_specialServerModel{&ServerModel::name, this,
                                                      &ServerCubit::sameRow};
};
