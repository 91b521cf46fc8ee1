// The crash-report results as dialogs and in the settings side pane, the error with and without
// its retry.

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>

#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

// The settings screen hands the error popup what to retry; a callable that does nothing stands
// in for it.
void giveRetry(QQuickItem* shown) {
    QQmlEngine* engine = qmlEngine(shown);
    QVariantMap arguments = shown->property("routeArguments").toMap();
    arguments.insert(QStringLiteral("retryAction"),
                     QVariant::fromValue(engine->evaluate(QStringLiteral("(function() {})"))));
    shown->setProperty("routeArguments", arguments);
}

const QString kSettings = QStringLiteral("/settings");

const screenshots::ShotStates sendError(
    PopupNames::kCrashreportSendErrorPopup,
    {{QStringLiteral("no_retry"), {}, {}},
     {QStringLiteral("retry"), {}, {}, giveRetry},
     {QStringLiteral("pane_no_retry"), {}, {}, {}, kSettings},
     {QStringLiteral("pane_retry"), {}, {}, giveRetry, kSettings}});

const screenshots::ShotStates sendSuccess(PopupNames::kCrashreportSendSuccessPopup,
                                          {{QStringLiteral("dialog"), {}, {}},
                                           {QStringLiteral("pane"), {}, {}, {}, kSettings}});

}  // namespace
