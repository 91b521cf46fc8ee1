#pragma once

#include <QString>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/adaptive_screen/adaptive_screen_state.h"
#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/router/popup_names.h"

class AppLogger;

// The side panes of the desktop layout: which view each shows, as a name and its arguments.
// Views put their content into a pane and reset it when they close; the root screen resets all
// three on every switch of the navigation branch.
class AdaptiveScreenCubit : public CUBIT_BASE(AdaptiveScreenState),
                            public SettingsPanelControl,
                            public LocatorSingleton<AdaptiveScreenCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AdaptiveScreenState state READ state NOTIFY stateChanged)

public:
    // The views the panes fall back to (named in popup_names.h).
    static inline const QString& kServerListContainer = PopupNames::kServerListContainer;
    static inline const QString& kDesktopAdditionalWidget = PopupNames::kDesktopAdditionalWidget;
    static inline const QString& kAboutUsBlock = PopupNames::kAboutUsBlock;

    explicit AdaptiveScreenCubit(AppLogger& logger, QObject* parent = nullptr);

    // The white-list traffic-limit notice in the home screen's pane.
    Q_INVOKABLE void setHomeWidget();
    Q_INVOKABLE void setSettingsWidget(QString view, QVariantMap arguments = {});
    Q_INVOKABLE void setSubscriptionWidget(QString view, QVariantMap arguments = {});

    Q_INVOKABLE void resetHomeWidget();
    Q_INVOKABLE void resetSettingsWidget() override;
    Q_INVOKABLE void resetSubscriptionWidget();
    // Home, settings, subscription, in this order.
    Q_INVOKABLE void resetAllScreensWidgets();

private:
    AppLogger& m_logger;
};
