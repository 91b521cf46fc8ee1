#include "presentation/bloc/exceptions/exceptions_cubit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/exceptions_repository.h"

ExceptionsCubit::ExceptionsCubit(AppLogger& logger, ExceptionsRepository& repository,
                                 QObject* parent)
    : Cubit(QStringLiteral("ExceptionsCubit"), ExceptionsState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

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
    return !ownExecutable.isEmpty() && app.appIdentifier == ownExecutable;
}

QList<AppExceptionModel> ExceptionsCubit::getFilteredApps() const {
    const QString search = m_searchText.trimmed().toLower();
    QList<AppExceptionModel> filtered;
    for (const AppExceptionModel& app : getAvailableApps()) {
        if (isHiddenApp(app)) continue;
        if (app.name.trimmed().toLower().contains(search)) filtered.append(app);
    }
    return filtered;
}

QList<ServiceExceptionModel> ExceptionsCubit::getFilteredServices() const {
    return {};
}

bool ExceptionsCubit::haveAvailableItemsToAdd() const {
    return !getAvailableApps().isEmpty();
}

QCoro::Task<bool> ExceptionsCubit::haveAppsScanConsent() {
    co_return true;
}

void ExceptionsCubit::setSearchText(const QString& text) {
    if (text == m_searchText) return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void ExceptionsCubit::logFailure(const QString& prefix, const std::exception_ptr& failure) {
    reportFailure(m_logger, prefix, describeException(failure));
}

QCoro::Task<> ExceptionsCubit::loadData() {
    std::exception_ptr failure;
    try {
        // Services: none exist on this platform, nothing to load.
        std::exception_ptr domainsFailure;
        try {
            const QList<DomainExceptionModel> direct =
                co_await m_repository.getDomains(ExceptionOutboundType::direct);
            const QList<DomainExceptionModel> proxy =
                co_await m_repository.getDomains(ExceptionOutboundType::proxy);
            emit(state().copyWith({.directDomainList = direct, .proxyDomainList = proxy}));
        } catch (...) {
            domainsFailure = std::current_exception();
        }
        if (domainsFailure)
            logFailure(QStringLiteral("exceptions_cubit _getDomains error: "), domainsFailure);

        std::exception_ptr appsFailure;
        try {
            const QList<AppExceptionModel> direct =
                co_await m_repository.getSavedApps(ExceptionOutboundType::direct);
            const QList<AppExceptionModel> proxy =
                co_await m_repository.getSavedApps(ExceptionOutboundType::proxy);
            emit(state().copyWith({.directAppList = direct, .proxyAppList = proxy}));
        } catch (...) {
            appsFailure = std::current_exception();
        }
        if (appsFailure)
            logFailure(QStringLiteral("exceptions_cubit _getApps error: "), appsFailure);

        updateAllExceptionsList();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) logFailure(QStringLiteral("exceptions_cubit loadData error: "), failure);
}

void ExceptionsCubit::changeOutboundType(ModelEnums::ExceptionOutboundType outbound) {
    emit(state().copyWith({.selectedOutbound = outbound}));
}

QCoro::Task<std::optional<QString>> ExceptionsCubit::addDomain(DomainExceptionModel domain) {
    std::exception_ptr failure;
    try {
        const ExceptionOutboundType outbound = state().selectedOutbound;
        // The rule joins the selected outbound's list, so it carries that outbound (as it does
        // when read back from the backend).
        domain.outbound = outbound;
        const DomainExceptionModel added = co_await m_repository.addDomain(domain, outbound);
        QList<DomainExceptionModel> domains = currentDomainList();
        domains.append(added);
        updateState({.domains = domains, .isDomainSectionSelected = true});
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString text = describeException(failure);
    reportFailure(m_logger, QStringLiteral("exceptions_cubit addDomain "), text);
    std::optional<QString> answer = text;
    co_return answer;
}

std::optional<ExceptionModel> ExceptionsCubit::itemFromVariant(const QVariant& item) {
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
    co_return failure ? QVariant(*failure) : QVariant();
}

void ExceptionsCubit::toggleServiceIsSelected(QVariant item, bool isSelected) {
    if (const std::optional<ExceptionModel> model = itemFromVariant(item))
        toggleServiceIsSelected(*model, isSelected);
}

QCoro::QmlTask ExceptionsCubit::startAddApps(QVariant app) {
    std::optional<AppExceptionModel> chosen;
    if (app.canView<AppExceptionModel>()) chosen = app.value<AppExceptionModel>();
    return startOperation(addApps(chosen));
}

QCoro::QmlTask ExceptionsCubit::startDeleteItem(QVariant item) {
    const std::optional<ExceptionModel> model = itemFromVariant(item);
    if (!model) return startOperation(nothingToDo());
    return startOperation(deleteItem(*model));
}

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

QCoro::Task<> ExceptionsCubit::addApps(std::optional<AppExceptionModel> app) {
    emit(state().copyWith({.isError = false}));
    std::exception_ptr failure;
    try {
        QList<AppExceptionModel> list = state().addedApps;
        if (app) list.append(*app);
        if (list.isEmpty()) co_return;
        const ExceptionOutboundType outbound = state().selectedOutbound;
        for (AppExceptionModel& entry : list) entry = entry.copyWith(outbound);
        co_await m_repository.addApps(list, outbound);
        emit(state().copyWith({.addedApps = QList<AppExceptionModel>{}}));
        QList<AppExceptionModel> apps = currentAppList();
        apps.append(list);
        updateState({.apps = apps, .isDomainSectionSelected = false});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("exceptions_cubit addApps "), failure);
        emit(state().copyWith({.isError = true}));
    }
}

QCoro::Task<> ExceptionsCubit::addPickedApp() {
    std::exception_ptr failure;
    try {
        if (!m_pickFile) throw AppException(QStringLiteral("no executable picker"));
        const std::optional<QVariantMap> picked = co_await m_pickFile();
        if (!picked) co_return;
        const std::optional<AppExceptionModel> app =
            AppExceptionModel::fromJson(QJsonObject::fromVariantMap(*picked));
        co_await addApps(app);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) logFailure(QStringLiteral("exceptions_cubit addPickedApp "), failure);
}

QCoro::Task<> ExceptionsCubit::getPlatformApps() {
    std::exception_ptr failure;
    try {
        co_await m_repository.saveHaveAppScanConsent();
        const QList<AppExceptionModel> apps = co_await m_repository.getPlatformApps();
        emit(state().copyWith({.defaultAppList = apps}));
        const QList<AppExceptionModel> builtIn = co_await m_repository.getDefaultDirectApps();
        if (!builtIn.isEmpty()) emit(state().copyWith({.directAppList = builtIn}));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) logFailure(QStringLiteral("exceptions_cubit getPlatformApps error: "), failure);
}

QCoro::Task<> ExceptionsCubit::getDefaultLists() {
    if (!state().defaultAppList.isEmpty()) co_return;
    emit(state().copyWith({.isLoadingDefaultLists = true}));
    std::exception_ptr failure;
    try {
        const QList<AppExceptionModel> apps = co_await m_repository.getPlatformApps();
        emit(state().copyWith({.defaultAppList = apps}));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logFailure(QStringLiteral("exceptions_cubit getDefaultServicesAndApps error: "), failure);
    emit(state().copyWith({.isLoadingDefaultLists = false}));
}

QCoro::Task<> ExceptionsCubit::deleteItem(ExceptionModel item) {
    emit(state().copyWith({.isError = false}));
    if (const auto* domain = std::get_if<DomainExceptionModel>(&item)) {
        const DomainExceptionModel value = *domain;
        co_await deleteDomain(value);
    } else if (const auto* app = std::get_if<AppExceptionModel>(&item)) {
        const AppExceptionModel value = *app;
        co_await deleteApp(value);
    } else if (const auto* service = std::get_if<ServiceExceptionModel>(&item)) {
        const ServiceExceptionModel value = *service;
        co_await deleteService(value);
    }
}

QCoro::Task<> ExceptionsCubit::deleteDomain(DomainExceptionModel domain) {
    std::exception_ptr failure;
    try {
        co_await m_repository.deleteDomain(domain);
        QList<DomainExceptionModel> domains = currentDomainList();
        domains.removeIf([&domain](const DomainExceptionModel& d) { return d.id == domain.id; });
        updateState({.domains = domains});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("exceptions_cubit _deleteDomain "), failure);
        emit(state().copyWith({.isError = true}));
    }
}

QCoro::Task<> ExceptionsCubit::deleteApp(AppExceptionModel app) {
    std::exception_ptr failure;
    try {
        const ExceptionOutboundType outbound = state().selectedOutbound;
        co_await m_repository.deleteApp(app, outbound);
        QList<AppExceptionModel> apps = currentAppList();
        apps.removeIf(
            [&app](const AppExceptionModel& a) { return a.appIdentifier == app.appIdentifier; });
        updateState({.apps = apps});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("exceptions_cubit _deleteApp "), failure);
        emit(state().copyWith({.isError = true}));
    }
}

QCoro::Task<> ExceptionsCubit::deleteService(ServiceExceptionModel service) {
    std::exception_ptr failure;
    try {
        co_await m_repository.deleteService(service);
        QList<ServiceExceptionModel> services = currentServiceList();
        services.removeIf(
            [&service](const ServiceExceptionModel& s) { return s.id == service.id; });
        updateState({.services = services});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(QStringLiteral("exceptions_cubit _deleteService "), failure);
        emit(state().copyWith({.isError = true}));
    }
}

QCoro::Task<> ExceptionsCubit::deleteAllDomains() {
    std::exception_ptr failure;
    try {
        const ExceptionOutboundType outbound = state().selectedOutbound;
        co_await m_repository.deleteAllDomains(outbound);
        updateState({.domains = QList<DomainExceptionModel>{}});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) logFailure(QStringLiteral("exceptions_cubit deleteAllDomains "), failure);
}

QCoro::Task<> ExceptionsCubit::deleteAllServicesAndApps() {
    std::exception_ptr failure;
    try {
        const ExceptionOutboundType outbound = state().selectedOutbound;
        co_await m_repository.deleteAllApps(outbound);
        updateState(
            {.services = QList<ServiceExceptionModel>{}, .apps = QList<AppExceptionModel>{}});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) logFailure(QStringLiteral("exceptions_cubit deleteAllServicesAndApps "), failure);
}

void ExceptionsCubit::updateState(const Update& update) {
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
    updateAllExceptionsList();
}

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
