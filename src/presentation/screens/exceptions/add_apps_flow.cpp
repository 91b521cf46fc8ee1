/*
 * Builds the add popup's rows from the exceptions holder and rebuilds them whenever its state or
 * search text changes. Without a holder nothing is connected, and the list stays empty.
 */
#include "presentation/screens/exceptions/add_apps_flow.h"

#include "core/config/di/service_locator.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"

AddAppsFlow::AddAppsFlow(QObject* parent) : QObject(parent) {
    try {
        m_exceptions = &sl.get<ExceptionsCubit>();
    } catch (...) {
        // No locator (a view loaded on its own): the popup shows no rows.
    }
    follow();
}

AddAppsFlow::AddAppsFlow(ExceptionsCubit& exceptions, QObject* parent)
    : QObject(parent), m_exceptions(&exceptions) {
    follow();
}

QList<AppChoice> AddAppsFlow::choices(const ExceptionsCubit& exceptions) {
    const QList<AppExceptionModel>& ticked = exceptions.state().addedApps;
    QList<AppChoice> rows;
    // The tick is looked up anew on each rebuild, so the rows keep no selection of their own.
    for (const AppExceptionModel& app : exceptions.getFilteredApps())
        rows.append({app, ticked.contains(app)});
    return rows;
}

void AddAppsFlow::follow() {
    if (!m_exceptions) return;
    connect(m_exceptions, &CubitBase::stateChanged, this, &AddAppsFlow::refresh);
    connect(m_exceptions, &ExceptionsCubit::searchTextChanged, this, &AddAppsFlow::refresh);
    refresh();
}

// Reads m_exceptions unchecked, so it may run only from follow() or the holder's signals. The rows
// are replaced before haveItemsChanged, so its listeners already find the new list.
void AddAppsFlow::refresh() {
    const bool haveItems = m_exceptions->haveAvailableItemsToAdd();
    m_apps.setItems(choices(*m_exceptions));
    if (haveItems == m_haveItems) return;
    m_haveItems = haveItems;
    Q_EMIT haveItemsChanged();
}

#include "moc_add_apps_flow.cpp"
