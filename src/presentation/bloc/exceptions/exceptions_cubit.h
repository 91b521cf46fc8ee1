#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/exceptions/exceptions_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class ExceptionsRepository;

// The split-tunnel rules: domains (on the backend) and applications (local) per outbound, and
// the running applications offered for adding. Every change of a rule list hands the joined list
// to ExceptionsRepository, which the next connect builds its route rules from. Also owns the
// search text of the add popup.
class ExceptionsCubit : public CUBIT_BASE(ExceptionsState),
                        public LocatorSingleton<ExceptionsCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ExceptionsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    // The executable picker: the picked file's data, or none when the user cancelled.
    using PickedFileSource = std::function<QCoro::Task<std::optional<QVariantMap>>()>;

    // Application identifiers never offered: the product's mobile app and this program itself.
    static inline const QStringList kHiddenAppIdentifiers{QStringLiteral("com.zodo.vpn"),
                                                          QStringLiteral("RuvaDid.exe")};

    ExceptionsCubit(AppLogger& logger, ExceptionsRepository& repository, QObject* parent = nullptr);

    // Never offered for adding: the hidden identifiers and this program's own executable.
    static bool isHiddenApp(const AppExceptionModel& app);

    // A website rule must be a domain name: labels of letters, digits and hyphens (not at a
    // label's ends) between single dots, each label at most 63 characters and the whole name
    // at most 253, counted as DNS carries it.
    static bool isValidDomainName(const QString& name);
    // What addDomain answers for a text that is no domain name (nothing is sent then).
    static QString notADomainNameFailure();

    void setPickedFileSource(PickedFileSource source) { m_pickFile = std::move(source); }

    Q_INVOKABLE bool isDirectOutboundSelected() const;
    QList<DomainExceptionModel> currentDomainList() const;
    QList<ServiceExceptionModel> currentServiceList() const;
    QList<AppExceptionModel> currentAppList() const;
    // Running applications not yet in either outbound's list (names compared case-blind).
    QList<AppExceptionModel> getAvailableApps() const;
    // The available applications matching the search text, without the hidden ones.
    QList<AppExceptionModel> getFilteredApps() const;
    QList<ServiceExceptionModel> getFilteredServices() const;
    Q_INVOKABLE bool haveAvailableItemsToAdd() const;
    QCoro::Task<bool> haveAppsScanConsent();

    QCoro::Task<> loadData();
    Q_INVOKABLE void changeOutboundType(ModelEnums::ExceptionOutboundType outbound);
    // None on success, else the failure's text for the add popup. A text that is no domain
    // name is refused before the backend is asked.
    QCoro::Task<std::optional<QString>> addDomain(DomainExceptionModel domain);
    void toggleServiceIsSelected(ExceptionModel item, bool isSelected);
    QCoro::Task<> addApps(std::optional<AppExceptionModel> app = std::nullopt);
    QCoro::Task<> addPickedApp();
    QCoro::Task<> getPlatformApps();
    QCoro::Task<> getDefaultLists();
    QCoro::Task<> deleteItem(ExceptionModel item);
    QCoro::Task<> deleteAllDomains();
    QCoro::Task<> deleteAllServicesAndApps();

    // For views: an item is an AppExceptionModel, DomainExceptionModel or ServiceExceptionModel
    // value; anything else is ignored.
    // Resolves to null on success, else the failure's text.
    Q_INVOKABLE QCoro::QmlTask startAddDomain(DomainExceptionModel domain);
    Q_INVOKABLE void toggleServiceIsSelected(QVariant item, bool isSelected);
    // Resolves when the chosen applications were added; `app` null adds the ticked ones.
    Q_INVOKABLE QCoro::QmlTask startAddApps(QVariant app);
    Q_INVOKABLE QCoro::QmlTask startAddPickedApp() { return startOperation(addPickedApp()); }
    Q_INVOKABLE QCoro::QmlTask startDeleteItem(QVariant item);
    Q_INVOKABLE QCoro::QmlTask startDeleteAllDomains() {
        return startOperation(deleteAllDomains());
    }
    Q_INVOKABLE QCoro::QmlTask startDeleteAllServicesAndApps() {
        return startOperation(deleteAllServicesAndApps());
    }
    // The item a view handed in, or none for a value of another kind.
    static std::optional<ExceptionModel> itemFromVariant(const QVariant& item);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

Q_SIGNALS:
    void searchTextChanged();

protected:
    void onClose() override { m_searchText.clear(); }

private:
    struct Update {
        std::optional<QList<DomainExceptionModel>> domains;
        std::optional<QList<ServiceExceptionModel>> services;
        std::optional<QList<AppExceptionModel>> apps;
        std::optional<bool> isDomainSectionSelected;
    };
    // Replaces the selected outbound's lists, then hands the rules over.
    void updateState(const Update& update);
    void updateAllExceptionsList();
    QCoro::Task<QVariant> addDomainForView(DomainExceptionModel domain);

    // The parts of the operations above that may fail; each operation runs its part through
    // guarded().
    QCoro::Task<> loadRules();
    QCoro::Task<> loadDomains();
    QCoro::Task<> loadApps();
    QCoro::Task<> appendDomain(DomainExceptionModel domain);
    QCoro::Task<> appendApps(std::optional<AppExceptionModel> app);
    QCoro::Task<> addAppFromPicker();
    QCoro::Task<> loadPlatformApps();
    QCoro::Task<> loadDefaultApps();
    QCoro::Task<> removeItem(ExceptionModel item);
    static QString deleteLogText(const ExceptionModel& item);
    QCoro::Task<> removeAllDomains();
    QCoro::Task<> removeAllServicesAndApps();

    AppLogger& m_logger;
    ExceptionsRepository& m_repository;
    PickedFileSource m_pickFile;
    QString m_searchText;
};
