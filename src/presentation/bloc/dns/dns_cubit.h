#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/dns/dns_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class DnsRepository;
class DnsStorage;
class HostResolver;

// Which DNS servers the tunnel uses: the service's base or ad-free servers, a popular public
// resolver or one of the user's own. The selection is stored; the tunnel configuration reads it
// at every connect. Also owns the two text fields of the add-server form.
class DnsCubit : public CUBIT_BASE(DnsState), public LocatorSingleton<DnsCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(DnsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY fieldsChanged)
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText NOTIFY fieldsChanged)

public:
    DnsCubit(AppLogger& logger, DnsStorage& storage, DnsRepository& repository,
             HostResolver& resolver, QObject* parent = nullptr);

    // The fixed list of well-known public resolvers.
    static QList<DnsInfoModel> popularDnsList();

    QCoro::Task<> initDnsValue(bool isSubscriptionActive);
    QCoro::Task<> setDnsValue(DnsInfoModel dns);
    QCoro::Task<> setAdsBlockValue();
    // Validates the form, saves the server, selects it; true when it was added.
    QCoro::Task<bool> addUserDns();
    // Takes its own copy: a view hands in an element of customList, which emit replaces.
    Q_INVOKABLE void removeUserDns(DnsInfoModel dns);
    Q_INVOKABLE void clearFields();

    // The fields' texts as typed, and trimmed.
    QString nameText() const { return m_nameText; }
    QString addressText() const { return m_addressText; }
    void setNameText(const QString& text);
    void setAddressText(const QString& text);
    Q_INVOKABLE QString name() const { return m_nameText.trimmed(); }
    Q_INVOKABLE QString address() const { return m_addressText.trimmed(); }

    Q_INVOKABLE QCoro::QmlTask startSetDnsValue(DnsInfoModel dns) {
        return startOperation(setDnsValue(std::move(dns)));
    }
    Q_INVOKABLE QCoro::QmlTask startSetAdsBlockValue() {
        return startOperation(setAdsBlockValue());
    }
    // Resolves to whether the server was added.
    Q_INVOKABLE QCoro::QmlTask startAddUserDns() { return startOperation(addUserDns()); }

Q_SIGNALS:
    void fieldsChanged();

protected:
    void onClose() override;

private:
    enum class AddressCheck { valid, invalid, stamp };

    QCoro::Task<> loadDnsValue(bool isSubscriptionActive);
    // Shows and stores the choice; a choice that could not be stored is taken back, since the
    // tunnel reads the stored one. Answers whether it was stored.
    QCoro::Task<bool> selectAndStore(DnsInfoModel dns);
    QCoro::Task<bool> store(DnsInfoModel dns);
    static bool sameEntry(const std::optional<DnsInfoModel>& a, const DnsInfoModel& b);
    QCoro::Task<> replaceSelectedAndRemove(DnsInfoModel removed, qsizetype index,
                                           DnsInfoModel replacement);
    void removeRow(const DnsInfoModel& dns);
    QCoro::Task<> addCheckedUserDns(bool* added);
    QCoro::Task<bool> checkIsFormValid();
    QCoro::Task<AddressCheck> checkIsAddressValid(QString address);
    QCoro::Task<bool> checkIsUrlAddressValid(QString address);
    QCoro::Task<bool> checkIsHostReachable(QString host);
    static bool checkIsIPValid(const QString& address);

    AppLogger& m_logger;
    DnsStorage& m_storage;
    DnsRepository& m_repository;
    HostResolver& m_resolver;
    QString m_nameText;
    QString m_addressText;
};
