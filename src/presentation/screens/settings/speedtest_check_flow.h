#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ChatCubit;
class ServerCubit;
class SpeedtestCubit;
class VpnCubit;

// The speed-test popup's steps apart from its layout: running (CANCEL) -> finished once the
// progress reaches 100 (CONTINUE) -> sending after CONTINUE (CANCEL again) -> the result is
// ready for the side panel. A result file that cannot be written ends the steps in "sending",
// so the popup stays open with CANCEL.
//
// One instance per popup (`SpeedtestCheckFlow {}`); it follows the speed-test holder of the
// locator from the moment it exists.
class SpeedtestCheckFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY phaseChanged)

public:
    static inline const QString kRunning = QStringLiteral("running");
    static inline const QString kFinished = QStringLiteral("finished");
    static inline const QString kSending = QStringLiteral("sending");

    explicit SpeedtestCheckFlow(QObject* parent = nullptr);
    // Follows `speedtest` (tests; null: follows nothing, `onProgress` is fed by hand).
    SpeedtestCheckFlow(SpeedtestCubit* speedtest, QObject* parent);

    QString phase() const { return m_phase; }
    bool isFinished() const { return m_phase == kFinished; }

    // The holder's progress changed to `totalProgress`: a change to 100 from anything else
    // finishes a running test.
    void onProgress(int totalProgress);

    // After the first frame: a white-list server gives way to quick connect (and its tunnel
    // goes down), then the test runs without being waited for.
    Q_INVOKABLE void start();
    // CONTINUE: back to CANCEL while the result goes out; `resultReady` when the panel may
    // show it.
    Q_INVOKABLE void continuePressed();
    // CANCEL: the test ends (the view has closed itself first).
    Q_INVOKABLE void cancel();

    static QCoro::Task<> runSpeedtest(ServerCubit& servers, VpnCubit& vpn,
                                      SpeedtestCubit& speedtest);
    // Writes the result file, sends it with the app's logs to support and deletes it, in this
    // order. True when the result panel may be shown: the test was not cancelled, the file
    // was written and no error was raised meanwhile (a failed send still shows the panel).
    static QCoro::Task<bool> sendResult(SpeedtestCubit& speedtest, ChatCubit& chat);

Q_SIGNALS:
    void phaseChanged();
    void resultReady();

private:
    void setPhase(const QString& phase);
    QCoro::Task<> sendAndReport();

    SpeedtestCubit* m_speedtest = nullptr;
    QString m_phase = kRunning;
    int m_lastProgress = 0;
};
