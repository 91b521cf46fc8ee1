#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "presentation/bloc/auth/google_auth_page.h"

class ClockTimer;
class QTcpServer;
class QTcpSocket;

// The loopback web listener of one Google sign-in attempt: it waits on 127.0.0.1 for the
// browser's redirect to "/callback", answers the browser with a result page and keeps the first
// qualifying outcome. A callback must carry the attempt's `state`: a foreign or replayed
// redirect is answered 400 and changes nothing. Any local program can connect, so a connection
// gets a few seconds for its request and only a few wait at once: idle connections cannot use up
// the process's file descriptors and keep the browser's redirect out.
class GoogleAuthListener : public QObject {
    Q_OBJECT

public:
    static inline const QString kCallbackPath = QStringLiteral("/callback");
    // A browser sends its request at once; a connection silent for longer is dropped.
    static constexpr std::chrono::milliseconds kRequestTimeLimit{5000};
    // Connections waiting for their request at once; a newer one pushes out the oldest, so the
    // redirect always gets in.
    static constexpr int kMaxWaitingConnections = 16;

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
    // Connections still waiting for their request.
    int waitingConnections() const { return int(m_unanswered.size()); }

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
    struct Waiting {
        QByteArray request;  // the bytes of its request so far
        quint64 arrival = 0;
        std::unique_ptr<ClockTimer> deadline;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    // Stops waiting for `socket`'s request and closes it without an answer.
    void drop(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& target);
    static void respond(QTcpSocket* socket, int status, const QByteArray& contentType,
                        const QByteArray& body);

    QString m_expectedState;
    std::function<QString()> m_languageCode;
    QTcpServer* m_server;
    std::unordered_map<QTcpSocket*, Waiting> m_unanswered;
    quint64 m_arrivals = 0;
    std::optional<Result> m_result;
    bool m_completionQueued = false;
};
