#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>

#include "data/datasource/remote/api_request.h"
#include "data/datasource/remote/event_stream.h"
#include "data/models/app_values.h"
#include "data/models/dns_models.h"
#include "data/models/exception_models.h"
#include "data/models/faq_model.h"
#include "data/models/update_app_info.h"

class HttpClient;
class DioService;

// The backend's "/app" family and two plain downloads (speed test, update installer).
class AppApi {
public:
    AppApi(HttpClient& client, DioService& dio);

    // POST /app/logs/<userId>, the text as text/plain.
    QCoro::Task<> sendLogs(QString userId, QString text);
    // GET /app/get-dns.
    QCoro::Task<DefaultDnsModel> getDefaultDnsServers();
    // GET /app/get-website-mirrors; the "link" list (empty when absent or null).
    QCoro::Task<QStringList> getWebsiteMirrors();
    // GET /app/routing/domains/<userId>/<outbound>; outbound is "direct" or "proxy".
    QCoro::Task<QList<DomainExceptionModel>> getExceptionsDomains(QString userId, QString outbound);
    // POST /app/routing/domains/<userId> {"domain", "outbound"}; the new rule's id.
    QCoro::Task<qint64> addExceptionsDomain(QString userId, QString domain, QString outbound);
    // DELETE /app/routing/domains/<userId>/<id>.
    QCoro::Task<> deleteExceptionsDomain(QString userId, qint64 id);
    // DELETE /app/routing/domains/<userId>/<outbound>/clear.
    QCoro::Task<> deleteAllExceptionsDomains(QString userId, QString outbound);
    // GET /app/check-updates?platform=windows.
    QCoro::Task<UpdateAppInfo> checkCurrentAppVersion();
    // GET /app/faq?language=<language>.
    QCoro::Task<QList<FAQModel>> getFAQList(QString language);

    // Downloads url to savePath. Progress events carry only the percent (below 100); once the
    // whole reply is in the file (length checked, file committed) one final event carries 100,
    // the elapsed milliseconds and the speed in Mbit/s, and the stream ends. Failures end the
    // stream with the error; cancelling the subscription stops the download.
    EventStream<SpeedtestResult> runSpeedtest(QString url, QString savePath);
    // Downloads url to savePath: whole percentages below 100 while it arrives, then 100 once the
    // file is complete and committed, then the end. Failures end the stream with the error;
    // cancelling the subscription stops the download. A reply that announces or brings more than
    // kMaxInstallerBytes, or brings nothing for kInstallerStallTimeout, fails.
    EventStream<int> downloadUpdate(QString savePath, QString url);

    // The app's installer (the program, its Qt libraries and the tunnel core) stays far below
    // this; a larger reply is no installer of ours and would only fill the disk.
    static constexpr qint64 kMaxInstallerBytes = qint64(512) * 1024 * 1024;
    // An installer's reply may pause longer than a backend reply would on a slow link; one that
    // brings nothing for a minute has stalled.
    static constexpr std::chrono::milliseconds kInstallerStallTimeout{60000};

private:
    ApiRequester m_api;
};
