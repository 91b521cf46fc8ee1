#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

#include "data/models/exception_models.h"
#include "presentation/bloc/auth/auth_state.h"

class AuthCubit;
class ExceptionsCubit;
class NeedReconnectHint;
class VpnCubit;

// The kinds of the delete popup, in this order; a kind travels to the popup by its name.
namespace DeleteExceptionPopupTypeEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(DeleteExceptionPopupType)
enum class DeleteExceptionPopupType {
    deleteException,
    deleteAllDomains,
    deleteAllServicesAndApps,
    deleteAllApps
};
Q_ENUM_NS(DeleteExceptionPopupType)
}  // namespace DeleteExceptionPopupTypeEnum
using DeleteExceptionPopupType = DeleteExceptionPopupTypeEnum::DeleteExceptionPopupType;

// "DeleteExceptionPopupType.deleteAllApps" and so on.
QString toString(DeleteExceptionPopupType type);

// One column of the split-tunnel screen: the selected outbound's websites (or its services
// followed by its applications), and those of them whose name holds the column's search text.
// Follows the rule holder by itself; the column's view owns one and drops it (with its search
// text) when the column goes.
class ExceptionColumn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isWebsites READ isWebsites WRITE setIsWebsites NOTIFY entriesChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY entriesChanged)
    // Whether the unfiltered list has entries: the delete-all icon and the search field show.
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList entries READ entryValues NOTIFY entriesChanged)

public:
    // Without `exceptions` the locator's rule holder is used.
    explicit ExceptionColumn(QObject* parent = nullptr);
    ExceptionColumn(ExceptionsCubit& exceptions, QObject* parent);

    // The column's unfiltered list for the selected outbound.
    static QList<ExceptionModel> columnEntries(const ExceptionsCubit& exceptions, bool isWebsites);
    // Entries whose trimmed, lower-cased name contains the trimmed, lower-cased search; a blank
    // search keeps all. Order is kept.
    static QList<ExceptionModel> filtered(const QList<ExceptionModel>& entries,
                                          const QString& search);

    bool isWebsites() const { return m_isWebsites; }
    void setIsWebsites(bool value);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool hasEntries() const;
    QList<ExceptionModel> entries() const;
    QVariantList entryValues() const;

Q_SIGNALS:
    void entriesChanged();

private:
    QPointer<ExceptionsCubit> m_exceptions;
    bool m_isWebsites = true;
    QString m_searchText;
};

// What the split-tunnel views need from C++ besides the holder's own operations: entries as
// views hand them around, the new website rule, and how a refused website is explained.
class ExceptionsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Why adding a website failed, as the add popup tells the user.
    enum class AddDomainError { none, alreadyAdded, network, invalidFormat, notADomainName };
    Q_ENUM(AddDomainError)

    explicit ExceptionsView(QObject* parent = nullptr) : QObject(parent) {}

    // The backend's detail for a domain the account already has (its English text and the
    // Russian translation it answers with for a Russian interface).
    static inline const QString kDomainExistsDetail =
        QStringLiteral("Domain already exists in user rules");
    static inline const QString kDomainExistsDetailRu =
        QStringLiteral("Домен уже есть в правилах пользователя");
    // The data layer's text for a request that got no reply at all.
    static inline const QString kNetworkErrorDetail = QStringLiteral("Network error");

    // None (null or empty) is success.
    Q_INVOKABLE static ExceptionsView::AddDomainError addDomainError(const QVariant& failure);

    // The rule the add popup sends: the typed text trimmed and lower-cased, id 0, the outbound.
    static DomainExceptionModel domainFromInput(const QString& text,
                                                ExceptionOutboundType outbound);
    Q_INVOKABLE static QVariant newDomain(const QString& text,
                                          ModelEnums::ExceptionOutboundType outbound);

    Q_INVOKABLE static QString entryName(const QVariant& entry);
    Q_INVOKABLE static bool isApp(const QVariant& entry);
    // A data address of an application's icon, or empty when the entry is no application or
    // its bytes are no picture (the view then shows the fallback icon).
    Q_INVOKABLE static QString iconSource(const QVariant& entry);
    // The model's fallback icon for the current theme.
    Q_INVOKABLE static QString fallbackIcon(bool isDarkTheme);
};

// The screen's reactions while it exists: the running applications after its first frame, and
// the account's website rules again whenever a sign-in completes (a status change into
// verified, never the status found on attaching).
class ExceptionsScreenFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    // Without holders the locator's are used.
    explicit ExceptionsScreenFlow(QObject* parent = nullptr);
    ExceptionsScreenFlow(ExceptionsCubit& exceptions, AuthCubit& auth, QObject* parent);

    Q_INVOKABLE void open();

private:
    void onAuthChanged();

    QPointer<ExceptionsCubit> m_exceptions;
    QPointer<AuthCubit> m_auth;
    AuthStatus m_lastStatus = AuthStatus::initial;
};

// The restart notice's watch: while the notice exists, a rule list changed with the tunnel up
// asks the engine to show it.
class ReconnectHintWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ReconnectHintWatch(QObject* parent = nullptr);
    ~ReconnectHintWatch() override;

private:
    NeedReconnectHint* m_hint = nullptr;
};
