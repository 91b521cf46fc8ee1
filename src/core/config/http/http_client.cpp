/*
 * Sends web requests through Qt's network stack and offers them as coroutines that return a
 * response or throw HttpException. The verb helpers build a request and go through `fetch`, which
 * runs the interceptors around `transfer`; `transfer` settles the limits and awaits one
 * TransferJob. The job turns Qt's signals, time-outs, cancellation and redirects into exactly one
 * outcome, reported by a queued signal. A global set of jobs lets a client that is going away
 * abandon its own transfers, and a counter tracks the active ones.
 */
#include "core/config/http/http_client.h"

#include <coroutine>
#include <qcoro/qcorosignal.h>

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <utility>

#include "core/config/http/transfer_watchdog.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/async/start_hold.h"
#include "core/utils/json/json_guard.h"
#include "core/utils/time/clock.h"

namespace {

// Goes up once a job has a reply and down in the job's destructor or in `abandon`; `m_counted`
// keeps one job from being subtracted twice.
int g_activeTransfers = 0;
class TransferJob;
// Every job that has not been destroyed yet, of every client.
QSet<TransferJob*> g_jobs;

using namespace std::chrono_literals;

// Failures of the connection or of the protocol. Every other error of a reply that carries a
// status is only Qt's name for that status (400, 404, 407, 500, ...).
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers connection errors from 1 to 99: a refused connection (1) is a transport error, a
    // 404 (203) is not. Proxy errors lie above 100; without a status they are caught by the
    // `status == 0` test in `onFinished`.
    const int code = int(error);
    return (code >= 1 && code <= 99) || error == QNetworkReply::ProtocolFailure;
}

// Sees only failures Qt came up with itself: an abort by the job is reported with the job's own
// type before this is asked.
HttpFailureType failureTypeOf(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::OperationCanceledError:
            return HttpFailureType::cancel;
        case QNetworkReply::SslHandshakeFailedError:
            return HttpFailureType::badCertificate;
        case QNetworkReply::TimeoutError:
            return HttpFailureType::connectionTimeout;
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::ProtocolInvalidOperationError:
            return HttpFailureType::unknown;
        default:
            return HttpFailureType::connectionError;
    }
}

// A missing limit is shown as 0 ms, and a type that is no time-out gets an empty text.
QString timeoutMessage(HttpFailureType type, std::optional<std::chrono::milliseconds> limit) {
    const QString ms = QString::number(limit ? limit->count() : 0);
    switch (type) {
        case HttpFailureType::connectionTimeout:
            return QStringLiteral("The connection was not made within %1 ms.").arg(ms);
        case HttpFailureType::sendTimeout:
            return QStringLiteral("Sending the request stalled for %1 ms.").arg(ms);
        case HttpFailureType::receiveTimeout:
            return QStringLiteral("Receiving the reply stalled for %1 ms.").arg(ms);
        default:
            return {};
    }
}

// A deadline names the phase the request was stuck in, as the idle time-outs do.
HttpFailureType deadlineFailureType(TransferWatchdog::Phase phase) {
    // A request still uploading when a total limit of 120000 ms runs out fails as sendTimeout,
    // although its idle limit never ran out.
    switch (phase) {
        case TransferWatchdog::Phase::waiting:
        case TransferWatchdog::Phase::connecting:
            return HttpFailureType::connectionTimeout;
        case TransferWatchdog::Phase::sending:
            return HttpFailureType::sendTimeout;
        case TransferWatchdog::Phase::receiving:
        case TransferWatchdog::Phase::finished:
            break;
    }
    return HttpFailureType::receiveTimeout;
}

// Scheme, host and port: where a request may be sent again without asking.
bool isSameOrigin(const QUrl& a, const QUrl& b) {
    // A missing port counts as the scheme's default, so https without a port equals https on port
    // 443 but not on 8443. One default serves both sides because the schemes have to match anyway.
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == u"https" ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().toLower() == b.host().toLower() &&
           a.port(defaultPort) == b.port(defaultPort);
}

// Used in error texts: a redirect's path, query and user info can carry tokens and stay out of
// them.
QString originOf(const QUrl& url) {
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString();
}

QJsonValue decodeBody(const QByteArray& body, const QByteArray& contentType, ResponseType type) {
    // Undefined means "no decoded data"; the raw bytes remain in the response's body.
    if (type == ResponseType::bytes || body.isEmpty()) return QJsonValue(QJsonValue::Undefined);
    // A substring test, so types like "application/problem+json" count as well. JSON that does not
    // parse falls through and is handed on as text.
    if (type == ResponseType::json && contentType.toLower().contains("json")) {
        if (auto value = jsonguard::parseValue(body)) return *value;
    }
    return QJsonValue(QString::fromUtf8(body));
}

// One request on the network. Every outcome is reported through a queued `done`, so the
// awaiting coroutine never resumes inside a callback of Qt or of the clock.
class TransferJob : public QObject {
    Q_OBJECT
public:
    // The watchdog is told whether there is a body by `m_request`, not by the parameter, which has
    // been moved from by then. This relies on `m_request` being declared before `m_watchdog`.
    TransferJob(QNetworkAccessManager& manager, HttpRequest request,
                TransferWatchdog::Timeouts timeouts,
                std::optional<std::chrono::milliseconds> totalTimeout)
        : m_manager(manager),
          m_request(std::move(request)),
          m_timeouts(timeouts),
          m_totalTimeout(totalTimeout),
          m_watchdog(timeouts, !m_request.body.isEmpty(), [this](HttpFailureType type) {
              abortWith(type, timeoutMessage(type, limitOf(type)));
          }) {
        g_jobs.insert(this);
    }

    ~TransferJob() override {
        g_jobs.remove(this);
        if (m_counted) --g_activeTransfers;
        if (m_request.cancelToken && m_cancelListener >= 0)
            m_request.cancelToken->removeListener(m_cancelListener);
        // Disconnected first, because `abort` emits `finished` at once and would call into an
        // object being destroyed.
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void start();

    bool isDone() const { return m_done; }
    // Counted means handed to Qt; the job leaves this state when the request is written, or when
    // it is destroyed or abandoned.
    bool isWaitingToBeSent() const { return m_counted && !m_sent; }
    bool isAbandoned() const { return m_abandoned; }
    const QNetworkAccessManager* manager() const { return &m_manager; }

    // Its client is gone (and with it, at shut-down, whatever waits on it): the waiter is never
    // resumed, since it would run on in objects that no longer exist.
    void abandon() {
        m_abandoned = true;
        // Its client's manager goes with the client, and the transfer with it.
        if (m_counted) --g_activeTransfers;
        m_counted = false;
        // The reply belongs to the manager and is deleted with it. Without the disconnect, its
        // `destroyed` signal would report a cancel and wake the waiter. Clearing the pointer keeps
        // the destructor away from it.
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply = nullptr;
        }
    }

    // When `done` is emitted, exactly one of these two is set.
    std::optional<HttpResponse> response;
    std::optional<HttpException> failure;

Q_SIGNALS:
    void done();

private:
    std::optional<std::chrono::milliseconds> limitOf(HttpFailureType type) const {
        if (type == HttpFailureType::connectionTimeout) return m_timeouts.connect;
        if (type == HttpFailureType::sendTimeout) return m_timeouts.send;
        return m_timeouts.receive;
    }

    // Ends the job without a response. Fields of `failure` may still be filled in right after this
    // call, as `onFinished` does, because the waiter is only told through the event queue.
    void failNow(HttpFailureType type, const QString& message) {
        failure.emplace(type, m_request, std::nullopt, message);
        failure->redirects = m_redirects;
        finish();
    }
    // The first abort wins; later ones are ignored. It sets no outcome itself: aborting the reply
    // makes Qt emit `finished`, possibly before this returns, and `onFinished` turns the stored
    // type into the failure. Callers should therefore return right afterwards.
    void abortWith(HttpFailureType type, const QString& message) {
        if (m_finished || m_abortType) return;
        m_abortType = type;
        m_abortMessage = message;
        if (m_reply) m_reply->abort();
    }
    void finish() {
        // Makes a second call harmless, so `done` is queued at most once.
        if (m_finished) return;
        m_finished = true;
        m_watchdog.finish();
        m_deadline.reset();
        // With `this` as context, Qt drops the queued call if the job is deleted first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The client may have gone between the outcome and this call.
                if (m_abandoned) return;
                m_done = true;
                Q_EMIT done();
            },
            Qt::QueuedConnection);
    }

    QNetworkRequest buildRequest() const;
    void onRedirected(const QUrl& target);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Needs a live reply; callers check `m_reply` first. Before a status has arrived the attribute
    // reads as 0, which is not valid.
    bool statusIsValid() const {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    }

    QNetworkAccessManager& m_manager;
    HttpRequest m_request;
    TransferWatchdog::Timeouts m_timeouts;
    std::optional<std::chrono::milliseconds> m_totalTimeout;
    TransferWatchdog m_watchdog;
    std::unique_ptr<ClockTimer> m_deadline;
    // Turns null by itself when the reply is deleted, hence the null checks in the handlers.
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<AtomicFileWriter> m_saveFile;
    QByteArray m_buffer;
    QList<QUrl> m_redirects;
    // Bytes read from the reply so far, whether they went to the file or to the buffer.
    qint64 m_received = 0;
    std::optional<HttpFailureType> m_abortType;
    bool m_pastDeadline = false;  // the abort was the deadline's
    bool m_abandoned = false;
    QString m_abortMessage;
    // -1 while no listener is registered with the cancel token.
    int m_cancelListener = -1;
    bool m_counted = false;
    bool m_sent = false;  // Qt said the request was written
    bool m_finished = false;
    bool m_done = false;
};

QNetworkRequest TransferJob::buildRequest() const {
    QNetworkRequest request(m_request.url);
    for (const auto& [name, value] : m_request.headers) request.setRawHeader(name, value);
    // A content type set by the caller wins over the one derived from the body kind.
    const bool hasContentType = !m_request.header("Content-Type").isEmpty();
    switch (m_request.body.kind) {
        case HttpBody::Kind::json:
            if (!hasContentType) request.setRawHeader("Content-Type", "application/json");
            break;
        case HttpBody::Kind::bytes:
            if (!hasContentType && !m_request.body.contentType.isEmpty())
                request.setRawHeader("Content-Type", m_request.body.contentType);
            break;
        case HttpBody::Kind::form:
            if (!hasContentType)
                request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
            break;
        case HttpBody::Kind::multipart:  // QHttpMultiPart sets its own type with the boundary
        case HttpBody::Kind::none:
            break;
    }
    // Every redirect is looked at before it is followed (onRedirected).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // The length check of a download needs the bytes as they are sent, not decompressed ones.
    if (!m_request.savePath.isEmpty() && m_request.header("Accept-Encoding").isEmpty())
        request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// Either fails before anything is sent, or hands the request to Qt and starts the timers. Early
// failures are not counted as active, and they too are reported only through the queue, so the
// caller can still begin to await `done`.
void TransferJob::start() {
    const QUrl& url = m_request.url;
    const QString scheme = url.scheme().toLower();
    // Qt would also read file: and other schemes; only web requests leave this client.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        failNow(HttpFailureType::unknown, QStringLiteral("Unsupported address."));
        return;
    }
    // Needed besides the listener below, for a token that was cancelled before the job started.
    if (m_request.cancelToken && m_request.cancelToken->isCancelled()) {
        failNow(HttpFailureType::cancel, QStringLiteral("The request was cancelled."));
        return;
    }

    const QNetworkRequest request = buildRequest();
    const HttpBody& body = m_request.body;
    switch (body.kind) {
        case HttpBody::Kind::none:
            m_reply = m_manager.sendCustomRequest(request, m_request.method);
            break;
        case HttpBody::Kind::json: {
            // A JSON document holds an array or an object at its top; whatever is not an array is
            // written as an object.
            const QByteArray bytes =
                body.json.isArray()
                    ? QJsonDocument(body.json.toArray()).toJson(QJsonDocument::Compact)
                    : QJsonDocument(body.json.toObject()).toJson(QJsonDocument::Compact);
            m_reply = m_manager.sendCustomRequest(request, m_request.method, bytes);
            break;
        }
        case HttpBody::Kind::bytes:
            m_reply = m_manager.sendCustomRequest(request, m_request.method, body.bytes);
            break;
        case HttpBody::Kind::form:
            m_reply = m_manager.sendCustomRequest(request, m_request.method, body.encodedForm());
            break;
        case HttpBody::Kind::multipart: {
            auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const MultipartPart& part : body.parts) {
                QHttpPart httpPart;
                QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
                if (!part.fileName.isEmpty())
                    disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
                httpPart.setRawHeader("Content-Disposition", disposition.toUtf8());
                if (!part.contentType.isEmpty())
                    httpPart.setRawHeader("Content-Type", part.contentType);
                else if (!part.fileName.isEmpty())
                    httpPart.setRawHeader("Content-Type", "application/octet-stream");
                if (!part.filePath.isEmpty()) {
                    // Qt reads the file while it sends, so the file has to live as long as the
                    // multipart object that owns it.
                    auto* file = new QFile(part.filePath, multi);
                    if (!file->open(QIODevice::ReadOnly)) {
                        delete multi;
                        failNow(HttpFailureType::unknown,
                                QStringLiteral("Cannot read %1: %2")
                                    .arg(part.filePath, file->errorString()));
                        return;
                    }
                    httpPart.setBodyDevice(file);
                } else {
                    httpPart.setBody(part.value);
                }
                multi->append(httpPart);
            }
            m_reply = m_manager.sendCustomRequest(request, m_request.method, multi);
            // Qt does not take ownership of the multipart data. As the reply's child it stays
            // alive during the upload and is freed with the reply.
            multi->setParent(m_reply);
            break;
        }
    }

    ++g_activeTransfers;
    m_counted = true;
    QNetworkReply* reply = m_reply;
    // Qt says when a new connection starts; TLS done or the request's head written (Qt says
    // "requestSent" before any body) show that it is up, to the server or to the proxy. A
    // reused connection says nothing before it writes.
    connect(reply, &QNetworkReply::socketStartedConnecting, this,
            [this] { m_watchdog.startedConnecting(); });
    connect(reply, &QNetworkReply::encrypted, this, [this] { m_watchdog.connected(); });
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        m_sent = true;
        m_watchdog.connected();
    });
    // The watchdog hears of each step, the caller's callback only of real progress: Qt also emits
    // this signal with 0 bytes.
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        m_watchdog.uploadProgress(sent, total);
        if (sent > 0 && m_request.onSendProgress) m_request.onSendProgress(sent, total);
    });
    connect(reply, &QNetworkReply::redirected, this, &TransferJob::onRedirected);
    connect(reply, &QNetworkReply::metaDataChanged, this, &TransferJob::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &TransferJob::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > 0 && m_request.onReceiveProgress && !m_finished)
            m_request.onReceiveProgress(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, &TransferJob::onFinished);
    // If the manager deletes the reply under a running job, no `finished` may follow; failing here
    // keeps the waiter from hanging.
    connect(reply, &QObject::destroyed, this, [this] {
        if (!m_finished) failNow(HttpFailureType::cancel, QStringLiteral("The client was closed."));
    });
    if (m_request.cancelToken) {
        // Stays registered until the job's destructor removes it; a cancel after the end is
        // ignored by `abortWith`.
        m_cancelListener = m_request.cancelToken->addListener([this] {
            abortWith(HttpFailureType::cancel, QStringLiteral("The request was cancelled."));
        });
    }
    // Started after the signals are connected, so no phase change is missed.
    m_watchdog.start();
    if (m_totalTimeout && m_totalTimeout->count() > 0) {
        // Unlike the idle time-outs, this limit is not extended by progress. An absent or zero
        // total starts no timer.
        m_deadline = Clock::instance().startTimer(*m_totalTimeout, false, [this] {
            // Has to be set before the abort, which can run `onFinished` straight away, where the
            // flag is copied. If another abort came first, the flag stays false.
            if (!m_finished && !m_abortType) m_pastDeadline = true;
            abortWith(deadlineFailureType(m_watchdog.phase()),
                      QStringLiteral("The request did not complete within %1 ms.")
                          .arg(m_totalTimeout->count()));
        });
    }
}

void TransferJob::onRedirected(const QUrl& target) {
    if (m_finished || !m_reply) return;
    // The last address reached, not the first: the downgrade test below compares neighbouring
    // hops, while the origin test compares with the original request.
    const QUrl& from = m_redirects.isEmpty() ? m_request.url : m_redirects.last();
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != u"http" && scheme != u"https") || target.host().isEmpty()) {
        abortWith(HttpFailureType::unknown,
                  QStringLiteral("The reply redirected to an unsupported address; it was not "
                                 "followed."));
        return;
    }
    // The scheme is part of the origin, so even a move from http to https on the same host is
    // refused unless the request allows other origins.
    if (!m_request.followsRedirectsToOtherOrigins && !isSameOrigin(m_request.url, target)) {
        abortWith(HttpFailureType::unknown,
                  QStringLiteral("The reply redirected to another origin (%1); it was not "
                                 "followed.")
                      .arg(originOf(target)));
        return;
    }
    // Applies to requests that allow other origins as well: a chain from https to https to http
    // stops at the last step.
    if (from.scheme().toLower() == u"https" && scheme == u"http") {
        abortWith(HttpFailureType::unknown,
                  QStringLiteral("The reply redirected to an unencrypted address (%1); it was "
                                 "not followed.")
                      .arg(originOf(target)));
        return;
    }
    m_redirects.append(target);
    // Under the user-verified policy Qt waits for this signal before it goes on to the new
    // address.
    Q_EMIT m_reply->redirectAllowed();
}

void TransferJob::onMetaData() {
    if (m_finished || !m_reply) return;
    m_watchdog.received();
    // Error replies skip the announced-length check and open no file, so an error page never ends
    // up at the download's path.
    if (!statusIsValid()) return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // A negative limit means none. With a limit of 1000, an announced 1000 bytes pass and 1001 are
    // refused before the body is read. Replies without a length are caught while reading.
    if (m_request.maxResponseBytes >= 0 && length.isValid() &&
        length.toLongLong() > m_request.maxResponseBytes) {
        abortWith(
            HttpFailureType::unknown,
            QStringLiteral("The reply is larger than %1 bytes.").arg(m_request.maxResponseBytes));
        return;
    }
    // The signal can come more than once for a reply, but the file is opened only once.
    if (!m_request.savePath.isEmpty() && !m_saveFile) {
        m_saveFile = std::make_unique<AtomicFileWriter>(m_request.savePath);
        if (!m_saveFile->open()) abortWith(HttpFailureType::unknown, m_saveFile->errorString());
    }
}

void TransferJob::onReadyRead() {
    // An aborted reply is closed, and reading from it would only give warnings.
    if (m_finished || !m_reply || !m_reply->isOpen()) return;
    m_watchdog.received();
    const QByteArray chunk = m_reply->readAll();
    // Counted before the check, so the chunk that crosses the limit is neither stored nor written.
    m_received += chunk.size();
    if (m_request.maxResponseBytes >= 0 && m_received > m_request.maxResponseBytes) {
        abortWith(
            HttpFailureType::unknown,
            QStringLiteral("The reply is larger than %1 bytes.").arg(m_request.maxResponseBytes));
        return;
    }
    // The body of an error reply goes to the buffer even in a download, so the failure can carry
    // what the server said.
    if (m_saveFile && statusIsValid()) {
        if (!m_saveFile->write(chunk))
            abortWith(HttpFailureType::unknown, m_saveFile->errorString());
    } else {
        m_buffer += chunk;
    }
}

void TransferJob::onFinished() {
    if (m_finished || !m_reply) return;
    // This last read can itself exceed the size limit or fail to write, which sets `m_abortType`;
    // so it has to come before the test below.
    onReadyRead();  // whatever is left
    QNetworkReply* reply = m_reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    // Looked at before Qt's own error, which would call each of these aborts a plain cancel.
    if (m_abortType) {
        if (m_saveFile) m_saveFile->cancel();
        failNow(*m_abortType, m_abortMessage);
        failure->pastDeadline = m_pastDeadline;
        return;
    }
    // Status 0 means that no HTTP reply arrived. A 404 or 500 also sets a Qt error but goes on as
    // a real response.
    if (status == 0 || isTransportError(reply->error())) {
        if (m_saveFile) m_saveFile->cancel();
        failNow(failureTypeOf(reply->error()), reply->errorString());
        return;
    }

    HttpResponse result;
    result.request = m_request;
    result.statusCode = status;
    result.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& [name, value] : reply->rawHeaderPairs()) result.headers.append({name, value});
    result.body = m_buffer;
    result.redirects = m_redirects;
    result.data = decodeBody(m_buffer, result.header("Content-Type"), m_request.responseType);

    if (status < 200 || status > 299) {
        // Copied first, because `result` is moved into the exception on the next line.
        const QString message = result.statusMessage;
        failure.emplace(HttpFailureType::badResponse, m_request, std::move(result), message);
        finish();
        return;
    }
    if (m_saveFile) {
        // A download ends on the reply's end with its length checked, never on a progress value.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // With a Content-Length of 1000 and 990 bytes received, the partial file is cancelled and
        // the job fails. A reply without the header, such as a chunked one, cannot be checked this
        // way.
        if (length.isValid() && length.toLongLong() != m_received) {
            m_saveFile->cancel();
            failNow(HttpFailureType::connectionError,
                    QStringLiteral("The download ended after %1 of %2 bytes.")
                        .arg(m_received)
                        .arg(length.toLongLong()));
            return;
        }
        // The download counts as successful only after the commit has succeeded.
        if (!m_saveFile->commit()) {
            failNow(HttpFailureType::unknown, m_saveFile->errorString());
            return;
        }
    } else if (!m_request.savePath.isEmpty()) {
        // A 2xx reply without a body never opened the file: write the empty file.
        QString error;
        if (!writeFileAtomically(m_request.savePath, QByteArrayView(), {}, &error)) {
            failNow(HttpFailureType::unknown, error);
            return;
        }
    }
    response = std::move(result);
    finish();
}

// The coroutine is resumed from within the job's own `done` signal and may end there; deleting the
// job outright would destroy the sender during its emission.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

// The default for interceptors that do not handle errors: no replacement response, so the next one
// is asked.
QCoro::Task<std::optional<HttpResponse>> HttpInterceptor::onError(const HttpException&) {
    co_return std::nullopt;
}

HttpClient::HttpClient(HttpClientOptions options)
    : m_options(options),
      m_manager(std::make_unique<QNetworkAccessManager>()),
      m_hold(std::make_unique<StartHold>()) {}

HttpClient::~HttpClient() {
    // Runs while the manager still exists, before the members are destroyed; otherwise the dying
    // replies would report a cancel and wake waiters. Only this client's jobs are touched, and the
    // loop walks a copy of the set.
    for (TransferJob* job : QSet<TransferJob*>(g_jobs))
        if (job->manager() == m_manager.get()) job->abandon();
}

HttpClientOptions HttpClient::sharedOptions() {
    return {15000ms, 15000ms, 15000ms, 120000ms, kSharedMaxResponseBytes};
}

// Interceptors run in the order they were added. `fetch` keeps its place in this list while it
// awaits, so add them before requests are running.
void HttpClient::addInterceptor(std::unique_ptr<HttpInterceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

int HttpClient::activeTransfers() {
    return g_activeTransfers;
}

int HttpClient::transfersNotYetSent() {
    int count = 0;
    for (const TransferJob* job : std::as_const(g_jobs))
        if (job->isWaitingToBeSent()) ++count;
    return count;
}

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequest request) {
    for (const auto& interceptor : m_interceptors) interceptor->onRequest(request);

    std::optional<HttpResponse> response;
    std::optional<HttpException> failure;
    try {
        response = co_await transfer(request);
    } catch (const HttpException& e) {
        // C++ does not allow `co_await` inside a catch block, so the failure is copied out and
        // handled below.
        failure = e;
    }
    if (failure) {
        for (const auto& interceptor : m_interceptors) {
            std::optional<HttpResponse> resolved = co_await interceptor->onError(*failure);
            // The first interceptor to supply a response ends the search. That response goes
            // straight to the caller, without the `onResponse` calls below.
            if (resolved) co_return std::move(*resolved);
        }
        throw HttpException(*failure);
    }
    for (const auto& interceptor : m_interceptors) interceptor->onResponse(*response);
    co_return std::move(*response);
}

QCoro::Task<HttpResponse> HttpClient::transfer(HttpRequest request) {
    // The wait comes before the job exists, so neither the idle time-outs nor the total limit
    // counts it.
    if (StartHold::held()) co_await m_hold->passed();
    // A limit set on the request takes precedence over the client's for each phase separately.
    TransferWatchdog::Timeouts timeouts{
        request.connectTimeout ? request.connectTimeout : m_options.connectTimeout,
        request.sendTimeout ? request.sendTimeout : m_options.sendTimeout,
        request.receiveTimeout ? request.receiveTimeout : m_options.receiveTimeout,
    };
    // A download to a file or an upload of one may be large and slow by nature (an installer,
    // a speed test, a chat attachment on a slow uplink): it is held to its idle time-outs only.
    const bool toFile = !request.savePath.isEmpty();
    const bool fromFile =
        std::any_of(request.body.parts.begin(), request.body.parts.end(),
                    [](const MultipartPart& part) { return !part.filePath.isEmpty(); });
    std::optional<std::chrono::milliseconds> total;
    if (!toFile && !fromFile) total = m_options.totalTimeout;
    // The client's size limit applies only where the request sets none; a download to a file stays
    // unlimited unless it brings its own.
    if (request.maxResponseBytes < 0 && !toFile)
        request.maxResponseBytes = m_options.maxResponseBytes;
    std::unique_ptr<TransferJob, DeleteLater> job(
        new TransferJob(*m_manager, std::move(request), timeouts, total));
    job->start();
    // Even a job that failed inside `start` is not done yet, as its signal is still queued, so
    // awaiting here cannot miss it.
    if (!job->isDone()) co_await qCoro(job.get(), &TransferJob::done);
    // The resumption after `done` is queued: the client may have gone in between, and its
    // waiter stays suspended then as well (see TransferJob::abandon).
    if (job->isAbandoned()) co_await std::suspend_always{};
    // Thrown as a copy, since the job that holds the original is released while the exception
    // travels on.
    if (job->failure) throw HttpException(*job->failure);
    co_return std::move(*job->response);
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers) {
    HttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    request.headers = std::move(headers);
    co_return co_await fetch(std::move(request));
}

// The reply is dropped; a status outside 200 to 299 throws, like any other failure.
QCoro::Task<> HttpClient::ping(QUrl url) {
    co_await get(std::move(url));
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HttpBody body, HttpHeaders headers) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    co_return co_await fetch(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::put(QUrl url, HttpBody body, HttpHeaders headers) {
    HttpRequest request;
    request.method = "PUT";
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    co_return co_await fetch(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::deleteRequest(QUrl url, HttpHeaders headers) {
    HttpRequest request;
    request.method = "DELETE";
    request.url = std::move(url);
    request.headers = std::move(headers);
    co_return co_await fetch(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::download(
    QUrl url, QString savePath, std::function<void(qint64, qint64)> onReceiveProgress) {
    HttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    request.savePath = std::move(savePath);
    // The content goes to the file, so there is nothing to decode into `data`.
    request.responseType = ResponseType::bytes;
    // Lifts only the origin check; a step from https down to http still fails the download.
    request.followsRedirectsToOtherOrigins = true;
    request.onReceiveProgress = std::move(onReceiveProgress);
    co_return co_await fetch(std::move(request));
}

#include "http_client.moc"
