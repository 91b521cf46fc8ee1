#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QUrlQuery>
#include <QtHttpServer/QAbstractHttpServer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

namespace devbackend {

// One request as the backend saw it. Handlers get it with `params` filled from the route pattern.
struct Request {
    QString method;  // upper case: "GET", "POST", ...
    QString path;    // decoded path, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    quint16 port = 0;  // local port it arrived on, i.e. which API domain was used
    QMap<QString, QString> params;

    // Case-insensitive header lookup; empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
};

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // extra headers
    // How the body goes out: above 0 it is paced at this many bytes per second (slow links);
    // without a length it is sent chunked, with no Content-Length (streamed downloads).
    qint64 bytesPerSecond = 0;
    bool withLength = true;

    static Reply json(const QJsonObject& object, int status = 200);
    static Reply json(const QJsonArray& array, int status = 200);
    static Reply text(const QByteArray& body, int status = 200,
                      const QByteArray& contentType = "text/plain; charset=utf-8");
};

using RouteHandler = std::function<Reply(const Request&)>;

// A local stand-in for the backend, listening on 127.0.0.1 only. Routes are registered with
// addRoute(); the control calls (canned replies, delays, stalls) override them per path so a
// test can bend any path without touching its handler. The same control is reachable over
// HTTP under "/__control/" for tests that run the backend as a process.
class DevBackend : public QAbstractHttpServer {
    Q_OBJECT

public:
    explicit DevBackend(QObject* parent = nullptr);
    ~DevBackend() override;

    // Listens on 127.0.0.1:port (0 picks a free port). Returns the port, or 0 on failure.
    // Call several times to answer on several ports (one per API domain).
    quint16 listen(quint16 port = 0);
    QList<quint16> ports() const;
    // "http://127.0.0.1:<port>" of the first (or the given) port.
    QString baseUrl(quint16 port = 0) const;

    // `method` is "GET", "POST", ... or "*" for any. `pathPattern` is a path in which "{name}"
    // matches one path segment, handed to the handler in Request::params. The route registered
    // last wins, so a test can replace a default route.
    void addRoute(const QString& method, const QString& pathPattern, RouteHandler handler);

    // Test control. Paths take the same patterns as addRoute().
    void setReply(const QString& method, const QString& pathPattern, const Reply& reply);
    void setDelay(const QString& pathPattern, int delayMs);
    // A stalled path accepts requests and answers none of them until released (stall off or
    // reset); released requests are then answered as usual.
    void setStall(const QString& pathPattern, bool stall = true);
    // How one port (one API domain) treats every request that reaches it, whatever the path.
    enum class PortMode {
        normal,
        stall,            // accept and never answer until the port is set back to normal
        failWithStatus,   // answer every request with the given status
        closeConnection,  // drop the connection without an answer
    };
    void setPortMode(quint16 port, PortMode mode, int status = 503);
    PortMode portMode(quint16 port) const;

    // The body of the domain spreadsheet's export ("/spreadsheets/d/<id>/export?format=csv").
    // By default the origins of every listening port, one per line.
    void setSheetText(const QByteArray& text);
    void clearSheetText();

    // Days in a row the account's quests report as drawn ("roll_days"); 2 unless set.
    void setRollSeriesDays(int days) { m_rollSeriesDays = days; }
    int rollSeriesDays() const { return m_rollSeriesDays; }

    // Drops canned replies, delays, stalls, port modes, the sheet text, the series days and the
    // recorded requests; releases stalled requests.
    void reset();

    // Requests being held (by a stalled path or port) whose client is still connected.
    int stalledCount() const;

    QList<Request> requests() const { return m_requests; }
    QList<Request> requests(const QString& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }

    // Bodies posted to the error reporter's endpoint, oldest first.
    QList<QJsonObject> reportedEvents() const;

    // One line per answered request on stdout; on by default.
    void setLogEnabled(bool enabled) { m_logEnabled = enabled; }

Q_SIGNALS:
    void requestReceived(const QString& method, const QString& path);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Pattern;
    struct Route;
    struct CannedReply;
    struct PathSetting;
    struct Pending;

    void addDefaultRoutes();
    void dispatch(std::shared_ptr<Pending> pending);
    void answer(const std::shared_ptr<Pending>& pending);
    Reply replyFor(Request& request) const;
    static QString controlPrefix();
    Reply handleControl(const Request& request);  // control_routes.cpp
    void send(const std::shared_ptr<Pending>& pending, const Reply& reply);
    void sendPaced(const std::shared_ptr<Pending>& pending, const Reply& reply);
    void releaseStalled();

    std::vector<Route> m_routes;
    std::vector<CannedReply> m_replies;
    std::vector<PathSetting> m_delays;
    std::vector<PathSetting> m_stalls;
    QHash<quint16, QPair<PortMode, int>> m_portModes;
    std::optional<QByteArray> m_sheetText;
    int m_rollSeriesDays = 2;
    QList<Request> m_requests;
    QList<std::shared_ptr<Pending>> m_stalled;
    bool m_logEnabled = true;
};

}  // namespace devbackend
