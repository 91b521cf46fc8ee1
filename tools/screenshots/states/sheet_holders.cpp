// The sheets' holder states; see sheet_holders.h.
#include "sheet_holders.h"

#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <exception>
#include <optional>

#include "core/config/di/service_locator.h"
#include "data/models/app_values.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/whitelist_package_model.h"
#include "shot_states.h"

namespace {

// Puts the account, devices and purchase offers written in a QML sheet into the shared cubits for
// as long as the sheet is shown. The sheet gives plain maps and lists, which the helpers here turn
// into models. Once its properties are set, stage saves the state of each cubit it needs and seeds
// a changed copy; when the sheet leaves its window, restore seeds the saved states back. A cubit
// pointer that is not null marks a saved state, so groups the sheet leaves empty are not touched.
QJsonObject jsonOf(const QVariant& value) {
    return QJsonObject::fromVariantMap(value.toMap());
}

// A missing key and a null both mean no value, while an empty string counts as a given text.
std::optional<QString> textOf(const QVariantMap& map, const QString& key) {
    if (!map.contains(key) || map.value(key).isNull()) return std::nullopt;
    return map.value(key).toString();
}

// No map means no traffic information at all. Inside a given map, missing keys become empty texts,
// zero or false; only resetTime keeps the difference between missing and given.
std::optional<TrafficInfoModel> trafficOf(const QVariantMap& map, const QString& key) {
    if (!map.contains(key) || map.value(key).isNull()) return std::nullopt;
    const QVariantMap given = map.value(key).toMap();
    TrafficInfoModel traffic;
    traffic.trafficLimit = given.value(QStringLiteral("trafficLimit")).toString();
    traffic.usedTraffic = given.value(QStringLiteral("usedTraffic")).toString();
    traffic.availableFraction = given.value(QStringLiteral("availableFraction")).toDouble();
    traffic.period = given.value(QStringLiteral("period")).toString();
    traffic.resetTime = textOf(given, QStringLiteral("resetTime"));
    traffic.isLimited = given.value(QStringLiteral("isLimited")).toBool();
    traffic.isLimitExceeded = given.value(QStringLiteral("isLimitExceeded")).toBool();
    return traffic;
}

// The model a sheet writes as the backend sends it; none (and a warning) when it does not parse.
template <typename Model>
QVariant parsedModel(const QObject* sheet, const QVariantMap& json, const char* what) {
    // A model that fails to parse by throwing ends as an invalid QVariant, with the reason in a
    // warning tied to the sheet.
    try {
        return QVariant::fromValue(Model::fromJson(QJsonObject::fromVariantMap(json)));
    } catch (const std::exception& e) {
        const QByteArray prefix = QByteArray(what) + " the sheet gives: ";
        qmlWarning(sheet) << prefix.constData() << e.what();
        return {};
    }
}

}  // namespace

QVariant SheetHolders::plan(const QVariantMap& json) {
    return parsedModel<SubscriptionPlanModel>(this, json, "a plan");
}

QVariant SheetHolders::whitelistPackage(const QVariantMap& json) {
    return parsedModel<WhitelistPackageModel>(this, json, "a package");
}

void SheetHolders::componentComplete() {
    try {
        // If a later group throws, the earlier ones stay seeded, but their pointers are already
        // set, so restore still puts them back.
        stage();
    } catch (const std::exception& e) {
        qmlWarning(this) << "the holders could not be staged: " << e.what();
    }
    // Put back as soon as the sheet is taken out of the window.
    if (auto* item = qobject_cast<QQuickItem*>(parent()))
        connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
            // A change to no window counts only after the sheet has been seen in one; otherwise
            // the staged data could be withdrawn before the shot.
            if (window)
                m_shown = true;
            else if (m_shown)
                restore();
        });
}

void SheetHolders::stage() {
    if (!m_subscription.isEmpty()) {
        m_info = &sl.get<SubscriptionInfoCubit>();
        // Saved before anything is seeded, since restore has no other source for the old state.
        m_savedInfo = m_info->state();
        SubscriptionInfoState next = m_info->state();
        const QVariantMap& given = m_subscription;
        // A flag the sheet leaves out becomes false; it does not keep the value of the current
        // account.
        const auto flag = [&given](const char* key) {
            return given.value(QString::fromLatin1(key)).toBool();
        };
        next.status = SubscriptionInfoStatus::loaded;
        next.isStatusActive = flag("isStatusActive");
        next.isRegisteredUser = flag("isRegisteredUser");
        next.isDemo = flag("isDemo");
        next.isFreePlan = flag("isFreePlan");
        next.isRecurring = flag("isRecurring");
        next.daysRemaining = given.value(QStringLiteral("daysRemaining")).toLongLong();
        next.expirationDate = textOf(given, QStringLiteral("expirationDate"));
        next.emailAddress = textOf(given, QStringLiteral("emailAddress"));
        // Only a missing key gives no plan. Unlike in textOf, a null value still goes to fromJson,
        // as an empty object.
        next.plan = given.contains(QStringLiteral("plan"))
                        ? std::optional(SubscriptionPlanModel::fromJson(
                              jsonOf(given.value(QStringLiteral("plan")))))
                        : std::nullopt;
        next.trafficInfo = trafficOf(given, QStringLiteral("trafficInfo"));
        next.whiteListTrafficInfo = trafficOf(given, QStringLiteral("whiteListTrafficInfo"));
        m_info->seed(next);
        // A subscription of another account or plan makes the purchase holder load its
        // plans again; that load ends before the sheet's own plans are seeded over it.
        if (!m_purchase.isEmpty()) screenshots::pause(300);
    }
    // Either property is enough to stage this group, and both fields are then replaced: an id
    // alone gives an empty device list.
    if (!m_devices.isEmpty() || !m_deviceId.isEmpty()) {
        m_subaccounts = &sl.get<SubaccountCubit>();
        m_savedSubaccounts = m_subaccounts->state();
        SubaccountState next = m_subaccounts->state();
        next.deviceId = m_deviceId;
        next.deviceList.clear();
        for (const QVariant& device : std::as_const(m_devices))
            next.deviceList.append(DeviceModel::fromJson(jsonOf(device)));
        m_subaccounts->seed(next);
    }
    if (!m_purchase.isEmpty()) {
        m_purchaseCubit = &sl.get<PurchaseCubit>();
        m_savedPurchase = m_purchaseCubit->state();
        PurchaseState next = m_purchaseCubit->state();
        next.plans.clear();
        for (const QVariant& json : m_purchase.value(QStringLiteral("plans")).toList()) {
            const SubscriptionPlanModel plan = SubscriptionPlanModel::fromJson(jsonOf(json));
            // Groups follow the first appearance of each period: plans of 365, 30 and 365 days
            // give a 365-day group of two and then a 30-day group of one.
            auto group =
                std::find_if(next.plans.begin(), next.plans.end(),
                             [&plan](const PlanGroup& g) { return g.period == plan.period; });
            if (group == next.plans.end()) {
                next.plans.append(PlanGroup{plan.period, {}});
                // Taken anew, because append may move the list's storage and leave the old
                // iterator invalid.
                group = next.plans.end() - 1;
            }
            group->plans.append(plan);
        }
        // The dearest plan comes first in its group, 4990 before 2990, and plans of equal price
        // keep the order of the sheet.
        for (PlanGroup& group : next.plans)
            std::stable_sort(group.plans.begin(), group.plans.end(),
                             [](const auto& a, const auto& b) { return a.price > b.price; });
        const QString selectedPlan = m_purchase.value(QStringLiteral("selectedPlan")).toString();
        // Cleared first, so a callback that matches no plan leaves none selected instead of the
        // one from the previous state. If several plans share the callback, the last one is taken.
        next.selectedPlan.reset();
        for (const PlanGroup& group : std::as_const(next.plans))
            for (const SubscriptionPlanModel& plan : group.plans)
                if (plan.callback == selectedPlan) next.selectedPlan = plan;
        next.packages.clear();
        for (const QVariant& json : m_purchase.value(QStringLiteral("packages")).toList())
            next.packages.append(WhitelistPackageModel::fromJson(jsonOf(json)));
        next.selectedPackage.reset();
        // Kept as a QVariant to tell a missing id from a real 0, as an invalid value also converts
        // to 0.
        const QVariant selectedPackage = m_purchase.value(QStringLiteral("selectedPackage"));
        for (const WhitelistPackageModel& package : std::as_const(next.packages))
            if (selectedPackage.isValid() && package.id == selectedPackage.toLongLong())
                next.selectedPackage = package;
        m_purchaseCubit->seed(next);
    }
}

void SheetHolders::restore() {
    if (m_info) m_info->seed(m_savedInfo);
    if (m_subaccounts) m_subaccounts->seed(m_savedSubaccounts);
    if (m_purchaseCubit) m_purchaseCubit->seed(m_savedPurchase);
    // Cleared so that a further window change finds nothing to put back and cannot overwrite newer
    // state with the old copies.
    m_info = nullptr;
    m_subaccounts = nullptr;
    m_purchaseCubit = nullptr;
}
