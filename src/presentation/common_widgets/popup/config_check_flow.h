#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ChatCubit;
class ServerCubit;
class SpeedtestCubit;
class VpnCubit;

// What the configuration check popup shows and does, apart from its layout. The popup reads
// the speed-test holder's progress, paused and error flags and the variant counts; `view` turns
// them into its texts and buttons, and the operations run the check through the holders of
// the locator. They outlive the popup: the result is sent after it has closed.
class ConfigCheckFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The buttons' actions, as `view` names them.
    static inline const QString kStart = QStringLiteral("start");
    static inline const QString kPause = QStringLiteral("pause");
    static inline const QString kSend = QStringLiteral("send");
    static inline const QString kCancel = QStringLiteral("cancel");

    explicit ConfigCheckFlow(QObject* parent = nullptr) : QObject(parent) {}

    // Minutes the check of `count` variants takes: 0.12 of a minute each, rounded up, in
    // whole numbers so that 25 variants give exactly 3.
    static int estimateMinutes(int count);

    // The popup's picture of the check:
    //   phase ("done", "running", "paused", "error" or "other"), title, isSpinning,
    //   mainText, mainAction, secondaryText (null: no secondary button), secondaryAction,
    //   statusText, showIndicator (not when done or failed), percent (the ring's figure, never
    //   below the checked share while under way), estimateText (empty when done or failed),
    //   description (what failed, on a failure).
    // A failed check shows its failure and offers to start again instead of a "Pause" that
    // pauses nothing.
    Q_INVOKABLE static QVariantMap view(int totalProgress, bool isPaused, bool isError,
                                        int checkedNumber, int count, bool isRussian);

    // Starts the check: a white-list server gives way to quick connect first (its tunnel
    // cannot carry the test variants), then the check runs without being waited for.
    static QCoro::Task<> start(ServerCubit& servers, VpnCubit& vpn, SpeedtestCubit& speedtest);
    // Writes the result file, sends it with the app's logs to support and deletes it.
    static QCoro::Task<> sendResult(SpeedtestCubit& speedtest, ChatCubit& chat);

    // The same through the locator's holders, for the popup.
    Q_INVOKABLE static QCoro::QmlTask startCheck();
    Q_INVOKABLE static void pause();
    Q_INVOKABLE static void cancel();
    Q_INVOKABLE static void startSendResult();
};
