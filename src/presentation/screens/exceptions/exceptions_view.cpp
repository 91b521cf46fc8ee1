/*
 * Backs the split-tunnel screen: it lists and filters the rules of a column, translates entries
 * and failures for the views, and reloads data after a sign-in. The column stores no entries but
 * reads them from the exceptions holder on each request, and a single signal announces a change of
 * rules, mode or search. The flow object tracks the auth status to notice the step into verified.
 * Objects built without explicit holders look them up in the locator and stay idle when a needed
 * one is missing.
 */
#include "presentation/screens/exceptions/exceptions_view.h"

#include <QImage>
#include <QMetaEnum>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/exceptions/need_reconnect_hint.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

namespace {

// Turns the locator's exception into a null pointer, so a view can be created without the holders;
// callers must test the result.
template <typename T>
T* located() {
    try {
        return &sl.get<T>();
    } catch (...) {
        return nullptr;
    }
}

QVariant toVariant(const ExceptionModel& entry) {
    // Stores the concrete rule type rather than the std::variant around it, because isApp() and
    // iconSource() look for an AppExceptionModel directly in the QVariant.
    return std::visit([](const auto& rule) { return QVariant::fromValue(rule); }, entry);
}

}  // namespace

QString toString(DeleteExceptionPopupType type) {
    const QMetaEnum meta = QMetaEnum::fromType<DeleteExceptionPopupType>();
    return QStringLiteral("DeleteExceptionPopupType.") +
           QString::fromLatin1(meta.valueToKey(int(type)));
}

// ---------- ExceptionColumn ----------

ExceptionColumn::ExceptionColumn(QObject* parent) : QObject(parent) {
    m_exceptions = located<ExceptionsCubit>();
    if (m_exceptions)
        connect(m_exceptions, &CubitBase::stateChanged, this, &ExceptionColumn::entriesChanged);
}

ExceptionColumn::ExceptionColumn(ExceptionsCubit& exceptions, QObject* parent)
    : QObject(parent), m_exceptions(&exceptions) {
    connect(&exceptions, &CubitBase::stateChanged, this, &ExceptionColumn::entriesChanged);
}

QList<ExceptionModel> ExceptionColumn::columnEntries(const ExceptionsCubit& exceptions,
                                                     bool isWebsites) {
    QList<ExceptionModel> entries;
    if (isWebsites) {
        for (const DomainExceptionModel& rule : exceptions.currentDomainList()) entries << rule;
    } else {
        // Services go in before applications, and this order is what the view shows, since
        // filtering keeps it.
        for (const ServiceExceptionModel& rule : exceptions.currentServiceList()) entries << rule;
        for (const AppExceptionModel& rule : exceptions.currentAppList()) entries << rule;
    }
    return entries;
}

QList<ExceptionModel> ExceptionColumn::filtered(const QList<ExceptionModel>& entries,
                                                const QString& search) {
    // Both sides are normalised the same way, so the search " GooG " becomes "goog" and finds
    // "Google Maps".
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) return entries;
    QList<ExceptionModel> shown;
    for (const ExceptionModel& entry : entries)
        if (exceptionName(entry).trimmed().toLower().contains(needle)) shown << entry;
    return shown;
}

void ExceptionColumn::setIsWebsites(bool value) {
    if (value == m_isWebsites) return;
    m_isWebsites = value;
    // The one notify signal of all four properties, so views also read hasEntries and entries
    // again after a mode change.
    Q_EMIT entriesChanged();
}

void ExceptionColumn::setSearchText(const QString& text) {
    if (text == m_searchText) return;
    m_searchText = text;
    Q_EMIT entriesChanged();
}

// Leaves the search text out on purpose of the result: a search without matches still reports
// entries, so the search field does not vanish while it is in use.
bool ExceptionColumn::hasEntries() const {
    return m_exceptions && !columnEntries(*m_exceptions, m_isWebsites).isEmpty();
}

QList<ExceptionModel> ExceptionColumn::entries() const {
    if (!m_exceptions) return {};
    return filtered(columnEntries(*m_exceptions, m_isWebsites), m_searchText);
}

// Builds a new list on each read, so changing the returned values does not touch the holder's
// rules.
QVariantList ExceptionColumn::entryValues() const {
    QVariantList values;
    for (const ExceptionModel& entry : entries()) values << toVariant(entry);
    return values;
}

// ---------- ExceptionsView ----------

ExceptionsView::AddDomainError ExceptionsView::addDomainError(const QVariant& failure) {
    // A missing failure and an empty text both mean the website was added.
    if (failure.isNull() || !failure.isValid()) return AddDomainError::none;
    const QString text = failure.toString();
    if (text.isEmpty()) return AddDomainError::none;
    // The texts are compared whole, so they must stay identical to what the holder and data layer
    // deliver; a changed wording would fall through to invalidFormat.
    if (text == ExceptionsCubit::notADomainNameFailure()) return AddDomainError::notADomainName;
    if (text == kDomainExistsDetail || text == kDomainExistsDetailRu)
        return AddDomainError::alreadyAdded;
    // No reply at all is no verdict on the domain: the user is told to check the connection.
    if (text == kNetworkErrorDetail) return AddDomainError::network;
    return AddDomainError::invalidFormat;
}

DomainExceptionModel ExceptionsView::domainFromInput(const QString& text,
                                                     ExceptionOutboundType outbound) {
    DomainExceptionModel domain;
    domain.id = 0;
    // " Example.COM " becomes "example.com". Nothing here checks that the result is a domain name,
    // and blank input gives an empty name.
    domain.name = text.trimmed().toLower();
    domain.outbound = outbound;
    return domain;
}

QVariant ExceptionsView::newDomain(const QString& text,
                                   ModelEnums::ExceptionOutboundType outbound) {
    return QVariant::fromValue(domainFromInput(text, outbound));
}

QString ExceptionsView::entryName(const QVariant& entry) {
    // A variant that holds no known rule gives no model, and so an empty name instead of an error.
    const std::optional<ExceptionModel> model = ExceptionsCubit::itemFromVariant(entry);
    return model ? exceptionName(*model) : QString();
}

bool ExceptionsView::isApp(const QVariant& entry) {
    return entry.canView<AppExceptionModel>();
}

QString ExceptionsView::iconSource(const QVariant& entry) {
    if (!entry.canView<AppExceptionModel>()) return {};
    const QByteArray bytes = entry.value<AppExceptionModel>().iconBytes;
    // The decoding is only a test that the bytes are a picture; the address below carries the
    // original bytes.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString ExceptionsView::fallbackIcon(bool isDarkTheme) {
    return AppExceptionModel::fallbackIconAsset(isDarkTheme);
}

// ---------- ExceptionsScreenFlow ----------

ExceptionsScreenFlow::ExceptionsScreenFlow(QObject* parent)
    : QObject(parent), m_exceptions(located<ExceptionsCubit>()), m_auth(located<AuthCubit>()) {
    if (m_auth) {
        // Taking the current status as the starting point keeps an account that is already
        // verified from counting as a fresh sign-in.
        m_lastStatus = m_auth->state().status;
        connect(m_auth, &AuthCubit::stateChanged, this, &ExceptionsScreenFlow::onAuthChanged);
    }
}

ExceptionsScreenFlow::ExceptionsScreenFlow(ExceptionsCubit& exceptions, AuthCubit& auth,
                                           QObject* parent)
    : QObject(parent), m_exceptions(&exceptions), m_auth(&auth) {
    m_lastStatus = auth.state().status;
    connect(&auth, &AuthCubit::stateChanged, this, &ExceptionsScreenFlow::onAuthChanged);
}

// The constructors do not call this, so the view decides when the loading starts.
void ExceptionsScreenFlow::open() {
    if (m_exceptions)
        runDetached(m_exceptions->getDefaultLists(),
                    QStringLiteral("screen_exceptions getDefaultLists"));
}

void ExceptionsScreenFlow::onAuthChanged() {
    const AuthStatus status = m_auth->state().status;
    // Going from initial to verified loads the rules once. A later state change that stays
    // verified does not, but leaving verified and returning to it does.
    const bool becameVerified = status == AuthStatus::verified && m_lastStatus != status;
    // Recorded for every change, whether or not it loads anything; otherwise a sign-out would go
    // unnoticed and the next sign-in would not reload.
    m_lastStatus = status;
    if (becameVerified && m_exceptions)
        runDetached(m_exceptions->loadData(), QStringLiteral("screen_exceptions loadData"));
}

// ---------- ReconnectHintWatch ----------

ReconnectHintWatch::ReconnectHintWatch(QObject* parent) : QObject(parent) {
    ExceptionsCubit* exceptions = located<ExceptionsCubit>();
    VpnCubit* vpn = located<VpnCubit>();
    // The hint needs both holders, so if either lookup fails m_hint stays null and no watch is set
    // up.
    if (exceptions && vpn) m_hint = new NeedReconnectHint(*exceptions, *vpn, this);
}

ReconnectHintWatch::~ReconnectHintWatch() = default;

#include "moc_exceptions_view.cpp"
