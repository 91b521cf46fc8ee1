#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

// What a side pane shows: the view's name and its arguments. The pane's Loader builds the view.
struct PaneView {
    Q_GADGET
    Q_PROPERTY(QString view MEMBER view)
    Q_PROPERTY(QVariantMap arguments MEMBER arguments)

public:
    QString view;
    QVariantMap arguments;

    bool operator==(const PaneView&) const = default;
};

Q_DECLARE_METATYPE(PaneView)

// The fields a copy may replace; a pane not given keeps its view.
struct AdaptiveScreenStateChanges {
    std::optional<PaneView> homeScreenWidget;
    std::optional<PaneView> settingsScreenWidget;
    std::optional<PaneView> subscriptionScreenWidget;
};

// The contents of the three side panes of the desktop layout (none until the first reset).
struct AdaptiveScreenState {
    Q_GADGET
    QML_VALUE_TYPE(adaptiveScreenState)
    Q_PROPERTY(QVariant homeScreenWidget READ homeScreenWidgetValue)
    Q_PROPERTY(QVariant settingsScreenWidget READ settingsScreenWidgetValue)
    Q_PROPERTY(QVariant subscriptionScreenWidget READ subscriptionScreenWidgetValue)

public:
    std::optional<PaneView> homeScreenWidget;
    std::optional<PaneView> settingsScreenWidget;
    std::optional<PaneView> subscriptionScreenWidget;

    QVariant homeScreenWidgetValue() const;
    QVariant settingsScreenWidgetValue() const;
    QVariant subscriptionScreenWidgetValue() const;

    AdaptiveScreenState copyWith(const AdaptiveScreenStateChanges& changes) const;

    bool operator==(const AdaptiveScreenState&) const = default;
};

Q_DECLARE_METATYPE(AdaptiveScreenState)
