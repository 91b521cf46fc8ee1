#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"

// The one table of plan-kind names and icons. Every view that names a plan kind goes through
// it, so a kind reads the same everywhere (upper-casing is the view's choice).
//     PlanNameTable.nameOf(PlanNameTable.keyOf(plan.type, false, false), true)  // "Премиум"
class PlanNameTable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString kFreeKey = QStringLiteral("free");

    using QObject::QObject;

    // The table key: the kind's name ("premium"), "free" when the free plan is to be named and
    // the account is on it, empty for an absent kind.
    static QString key(std::optional<PlanCallbackType> type, bool showFreePlan = false,
                       bool isFreePlan = false);
    // The name under `key`; any other key gives the empty text.
    static QString name(const QString& key, bool russian);
    static QString name(PlanCallbackType type, bool russian);
    // "assets/icons/crown.svg" for legend, "assets/icons/premium.svg" for premium, else empty.
    static QString icon(const QString& key);

    // `type` as QML holds it: a PlanCallbackType value, its name, or undefined/null for none.
    static std::optional<PlanCallbackType> typeFrom(const QVariant& type);

    Q_INVOKABLE QString keyOf(const QVariant& type, bool showFreePlan, bool isFreePlan) const {
        return key(typeFrom(type), showFreePlan, isFreePlan);
    }
    Q_INVOKABLE QString nameOf(const QString& key, bool russian) const {
        return name(key, russian);
    }
    Q_INVOKABLE QString iconOf(const QString& key) const { return icon(key); }
};
