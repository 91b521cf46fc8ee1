/*
 * Plays the update server: it answers the version check with a download link, serves the installer
 * behind that link and lets a test choose which installer it is. The choice is a property of the
 * backend, read at each version check and written into the link's path. The download route takes
 * the kind from that path, so a link already handed out keeps its installer after the choice
 * changes.
 */
#include "routes_update.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QVariant>

#include "backend_routes.h"
#include "dev_backend.h"

namespace devbackend {

namespace {
const char* const kKindProperty = "voveUpdateInstaller";

Reply detail(int status, const QString& text) {
    return Reply::json(QJsonObject{{QStringLiteral("detail"), text}}, status);
}

// Uses the port of the request, so the link leads back to the same local server whatever port it
// listens on.
QString origin(const Request& request) {
    return QStringLiteral("http://127.0.0.1:%1").arg(request.port);
}
}  // namespace

QStringList updateInstallerKinds() {
    return {QStringLiteral("signed"), QStringLiteral("tampered"), QStringLiteral("unsigned"),
            QStringLiteral("wrong_signer"), QStringLiteral("untrusted")};
}

QString updateInstallersDir() {
    // The environment is read at each call and wins over the built-in folder; an empty value
    // counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("VOVE_UPDATE_INSTALLERS_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
#ifdef VOVE_UPDATE_INSTALLERS_DIR
    return QStringLiteral(VOVE_UPDATE_INSTALLERS_DIR);
#else
    return QString();
#endif
}

QByteArray updateInstaller(const QString& kind) {
    // Kinds can come from a request path, so only listed names may become part of a file name.
    if (!updateInstallerKinds().contains(kind)) return {};
    QFile file(QDir(updateInstallersDir()).filePath(kind + QStringLiteral(".exe")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does not check the kind: an unknown one would be linked to and then answered with 404.
void setUpdateInstaller(DevBackend& backend, const QString& kind) {
    backend.setProperty(kKindProperty, kind);
}

void addUpdateRoutes(DevBackend& backend) {
    DevBackend* target = &backend;
    backend.addRoute(
        QStringLiteral("GET"), QStringLiteral("/app/check-updates"), [target](const Request& r) {
            if (r.query.queryItemValue(QStringLiteral("platform")) != u"windows")
                return detail(400, QStringLiteral("Unknown platform"));
            QString kind = target->property(kKindProperty).toString();
            // An unset property reads as an empty string, which stands for the first choice.
            if (kind.isEmpty()) kind = QStringLiteral("signed");
            return Reply::json(QJsonObject{
                {QStringLiteral("latest_version"), fake::kLatestVersion},
                {QStringLiteral("link"), origin(r) + QStringLiteral("/downloads/update/") + kind +
                                             QStringLiteral("/VoveZAZ-Setup-") +
                                             fake::kLatestVersion + QStringLiteral(".exe")},
                {QStringLiteral("comment"), QStringLiteral("Faster connection start and fixes")},
            });
        });
    backend.addRoute(
        QStringLiteral("GET"), QStringLiteral("/downloads/update/{kind}/{file}"),
        [](const Request& r) {
            const QByteArray bytes = updateInstaller(r.params.value(QStringLiteral("kind")));
            // Empty bytes cover both an unknown kind and a file that cannot be opened. Of the file
            // name only the ending counts, not the version in it.
            if (bytes.isEmpty() || !r.params.value(QStringLiteral("file")).endsWith(u".exe"))
                return detail(404, QStringLiteral("File not found"));
            return Reply::text(bytes, 200, "application/octet-stream");
        });
    backend.addRoute(
        QStringLiteral("POST"), QStringLiteral("/dev/update-installer"),
        [target](const Request& r) {
            const QString kind = r.jsonBody().value(QStringLiteral("kind")).toString();
            if (!updateInstallerKinds().contains(kind))
                return detail(
                    400, QStringLiteral("kind is one of: ") + updateInstallerKinds().join(u", "));
            setUpdateInstaller(*target, kind);
            return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
        });
}

}  // namespace devbackend
