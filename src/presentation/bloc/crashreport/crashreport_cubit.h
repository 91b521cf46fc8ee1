#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/crashreport/crashreport_state.h"
#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class ChatRepository;

// The problem-report form of the settings panel: a description of at least 40 characters,
// sent as a support-chat message, with the app's diagnostics unless the user switched them off.
// Owns the form's message field.
class CrashreportCubit : public CUBIT_BASE(CrashreportState),
                         public LocatorSingleton<CrashreportCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(CrashreportState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString messageText READ messageText WRITE setMessageText NOTIFY messageTextChanged)

public:
    static constexpr int kMinMessageLength = 40;

    CrashreportCubit(AppLogger& logger, ChatRepository& repository, QObject* parent = nullptr);

    Q_INVOKABLE void clear();
    QCoro::Task<> init();
    Q_INVOKABLE void toggleAddLogs();
    // The trimmed message has at least 40 characters.
    Q_INVOKABLE bool isMessageValid() const;
    Q_INVOKABLE void clearError();
    QCoro::Task<> sendCrashReport();

    Q_INVOKABLE QCoro::QmlTask startInit() { return startOperation(init()); }
    Q_INVOKABLE QCoro::QmlTask startSendCrashReport() { return startOperation(sendCrashReport()); }

    QString messageText() const { return m_messageText; }
    void setMessageText(const QString& text);

Q_SIGNALS:
    void messageTextChanged();

protected:
    void onClose() override;

private:
    QCoro::Task<> send(QString message, bool withLogs, bool* logAttached);

    AppLogger& m_logger;
    ChatRepository& m_repository;
    QString m_messageText;
};
