/*
 * Answers log uploads, update checks, installer downloads and speed-test downloads with made-up
 * data. The update check hands out a link that the download route must be able to serve, so the
 * two have to agree on the "/downloads/" prefix and the ".exe" ending. The speed-test route checks
 * its query and passes the pacing and length choices on in the Reply, leaving the sending code to
 * act on them.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backend_data.h"
#include "backend_routes.h"

namespace devbackend::routes {

namespace {

// After the header, the byte at offset n is n % 251, so offset 251 holds 0 again and every build
// gives identical content.
QByteArray installerBytes() {
    QByteArray bytes("MZ", 2);
    bytes += QByteArray("VoveZAZ fake installer ") + fake::kLatestVersion.toLatin1();
    while (bytes.size() < fake::kInstallerBytes) bytes += char(bytes.size() % 251);
    // Matters when the header alone is longer than kInstallerBytes: the loop then adds nothing and
    // the header is cut.
    return bytes.left(fake::kInstallerBytes);
}

}  // namespace

void addFileRoutes(DevBackend& backend) {
    const auto route = routeAdder(backend);

    route("POST", "/app/logs/{user}", [](const Request& r) {
        if (r.body.isEmpty())
            return detailReply(400, QStringLiteral("Empty log"), QStringLiteral("Пустой лог"));
        return okReply();
    });

    route("GET", "/app/check-updates", [](const Request& r) {
        if (r.query.queryItemValue(QStringLiteral("platform")) != u"windows")
            return detailReply(400, QStringLiteral("Unknown platform"),
                               QStringLiteral("Неизвестная платформа"));
        return Reply::json(QJsonObject{
            {QStringLiteral("latest_version"), fake::kLatestVersion},
            {QStringLiteral("link"), originOf(r) + QStringLiteral("/downloads/VoveZAZ-Setup-") +
                                         fake::kLatestVersion + QStringLiteral(".exe")},
            {QStringLiteral("comment"), QStringLiteral("Faster connection start and fixes")},
        });
    });

    route("GET", "/downloads/{file}", [](const Request& r) {
        if (!r.params.value(QStringLiteral("file")).endsWith(QStringLiteral(".exe")))
            return detailReply(404, QStringLiteral("File not found"),
                               QStringLiteral("Файл не найден"));
        // Built on the first download and reused by later ones, whatever .exe name they ask for.
        static const QByteArray bytes = installerBytes();
        return Reply::text(bytes, 200, "application/octet-stream");
    });

    route("GET", "/files/speedtest.bin", [](const Request& r) {
        constexpr qint64 kMax = 100 * 1024 * 1024;
        // Stays true when a parameter is absent, so the defaults pass; toLongLong() sets it to
        // false for "abc" or an empty value.
        bool ok = true;
        qint64 size = 1024 * 1024;
        if (r.query.hasQueryItem(QStringLiteral("size")))
            size = r.query.queryItemValue(QStringLiteral("size")).toLongLong(&ok);
        if (!ok || size < 0 || size > kMax)
            return detailReply(400, QStringLiteral("size must be 0 to 104857600"),
                               QStringLiteral("size должен быть от 0 до 104857600"));
        // A slow link: the body paced at this many bytes per second.
        const bool paced = r.query.hasQueryItem(QStringLiteral("rate"));
        const qint64 rate =
            paced ? r.query.queryItemValue(QStringLiteral("rate")).toLongLong(&ok) : 0;
        // An explicit rate of 0 is refused because 0 in bytesPerSecond means unpaced. For example,
        // size=1048576 with rate=262144 asks for a body lasting about four seconds.
        if (!ok || (paced && rate <= 0))
            return detailReply(400, QStringLiteral("rate must be a positive number"),
                               QStringLiteral("rate должен быть положительным числом"));
        // A download whose end only shows when it arrives (no Content-Length).
        const QString length = r.query.queryItemValue(QStringLiteral("length"));
        if (r.query.hasQueryItem(QStringLiteral("length")) && length != u"0" && length != u"1")
            return detailReply(400, QStringLiteral("length must be 0 or 1"),
                               QStringLiteral("length должен быть 0 или 1"));
        Reply reply = Reply::text(fake::speedtestBytes(size), 200, "application/octet-stream");
        reply.bytesPerSecond = rate;
        // An absent parameter reads as an empty string, which is not "0", so the length is sent by
        // default.
        reply.withLength = length != u"0";
        return reply;
    });
}

}  // namespace devbackend::routes
