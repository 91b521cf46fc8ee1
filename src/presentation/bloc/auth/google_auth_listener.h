#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "presentation/bloc/auth/google_auth_page.h"

class QTcpServer;
class QTcpSocket;

// The loopback web listener of one Google sign-in attempt: it waits on 127.0.0.1 for the
// browser's redirect to "/callback", answers the browser with a result page and keeps the first
// qualifying outcome. A callback must carry the attempt's `state`: a foreign or replayed
// redirect is answered 400 and changes nothing.
class GoogleAuthListener : public QObject {
    Q_OBJECT

public:
    static inline const QString kCallbackPath = QStringLiteral("/callback");

    enum class Outcome {
        code,       // the authorization code arrived (text: the code)
        cancelled,  // the user cancelled on Google's page
        failed,     // Google reported another error (text: its error)
        timedOut,   // no outcome within the attempt's time limit
        aborted,    // a newer attempt took over, or the app closed the sign-in
    };
    struct Result {
        Outcome outcome;
        QString text;
    };

    // `languageCode` gives the language of the result page when a page is sent.
    GoogleAuthListener(QString expectedState, std::function<QString()> languageCode,
                       QObject* parent = nullptr);
    ~GoogleAuthListener() override;

    // Binds 127.0.0.1:`port` (0: any free port). False when the port cannot be bound; the
    // reason is in errorString().
    bool listen(quint16 port);
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;

    // The first outcome, once there is one.
    const std::optional<Result>& result() const { return m_result; }
    // Keeps `result` unless an outcome is already kept. `completed` follows on the event loop,
    // so whoever completes the listener never resumes its awaiter inside its own call.
    void complete(Result result);
    // Stops listening and drops the connections that got no answer; the port is free again.
    void close();

    // How one callback request is decided (no outcome for a request that decides nothing).
    struct CallbackAnswer {
        int status = 200;
        std::optional<GoogleAuthPage> page;
        std::optional<Result> result;
    };
    static CallbackAnswer resolveCallback(const QString& path, const QString& query,
                                          const QString& expectedState);

Q_SIGNALS:
    void completed();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& target);
    static void respond(QTcpSocket* socket, int status, const QByteArray& contentType,
                        const QByteArray& body);

    QString m_expectedState;
    std::function<QString()> m_languageCode;
    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_unanswered;  // connection -> bytes of its request so far
    std::optional<Result> m_result;
    bool m_completionQueued = false;
};
