#include "core/utils/services/platform_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QPointer>
#include <QQuickWindow>
#include <QWindow>
#include <qcoro/qcorosignal.h>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/popup_requester.h"
#include "data/repositories/language_repository.h"

namespace {

QString g_appDirectoryOverride;
std::function<void(const QString&)> g_routeNavigator;
std::function<QStringList()> g_routerPathList;

}  // namespace

QCoro::Task<std::optional<QString>> WidgetsSaveFileDialog::chooseSavePath(
    const QString& proposedName) {
    QPointer<QFileDialog> dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(proposedName);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    std::optional<QString> chosen;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().first();
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

QVariantMap PopupOptions::toVariantMap() const {
    QVariantMap map{{QStringLiteral("isDismissible"), isDismissible},
                    {QStringLiteral("isFullScreen"), isFullScreen}};
    if (maxWidth) map.insert(QStringLiteral("maxWidth"), *maxWidth);
    if (customPadding) {
        map.insert(QStringLiteral("customPadding"),
                   QVariantMap{{QStringLiteral("left"), customPadding->left()},
                               {QStringLiteral("top"), customPadding->top()},
                               {QStringLiteral("right"), customPadding->right()},
                               {QStringLiteral("bottom"), customPadding->bottom()}});
    }
    return map;
}

QCoro::Task<QStringList> QtNetworkConnectivity::checkConnectivity() {
    // The instance is made on the first call and kept. Where no backend loads, the plug-ins are
    // not searched again on every call (each connect asks).
    static bool loadTried = false;
    if (!QNetworkInformation::instance() && !loadTried) {
        loadTried = true;
        QNetworkInformation::loadDefaultBackend();
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) co_return QStringList();
    switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            co_return QStringList{QStringLiteral("none")};
        case QNetworkInformation::Reachability::Unknown:
            co_return QStringList();
        default:
            break;
    }
    switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            co_return QStringList{QStringLiteral("ethernet")};
        case QNetworkInformation::TransportMedium::WiFi:
            co_return QStringList{QStringLiteral("wifi")};
        case QNetworkInformation::TransportMedium::Cellular:
            co_return QStringList{QStringLiteral("mobile")};
        case QNetworkInformation::TransportMedium::Bluetooth:
            co_return QStringList{QStringLiteral("bluetooth")};
        default:
            co_return QStringList{QStringLiteral("other")};
    }
}

QCoro::Task<QVariant> PlatformService::openPopup(QString component, QVariantMap arguments,
                                                 PopupOptions options) {
    PopupRequester* requester = PopupRequester::current();
    if (!requester) co_return QVariant();
    if (!options.isFullScreen) {
        const QVariant result = co_await requester->requestAndWait(
            std::move(component), std::move(arguments), options.toVariantMap());
        co_return result;
    }
    requester->request(component, arguments, options.toVariantMap(), false);
    co_return QVariant();
}

void PlatformService::setRouteNavigator(std::function<void(const QString& route)> navigator) {
    g_routeNavigator = std::move(navigator);
}

bool PlatformService::pushRoute(const QString& route) {
    if (!g_routeNavigator) return false;
    g_routeNavigator(route);
    return true;
}

std::optional<QStringList> PlatformService::getRouterPathList() {
    if (!g_routerPathList) return std::nullopt;
    return g_routerPathList();
}

void PlatformService::setRouterPathListProvider(std::function<QStringList()> provider) {
    g_routerPathList = std::move(provider);
}

QString PlatformService::appDirectory() {
    if (!g_appDirectoryOverride.isEmpty()) return g_appDirectoryOverride;
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
}

QCoro::Task<QString> PlatformService::getAppDirectory() {
    co_return appDirectory();
}

QString PlatformService::fileSavingPath(const QString& name) {
    return QDir(appDirectory()).filePath(name);
}

QCoro::Task<QString> PlatformService::getFileSavingPath(const QString& name) {
    co_return fileSavingPath(name);
}

void PlatformService::copyFileReplacing(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    // QFile::copy refuses an existing target; the target is replaced only once all is written.
    AtomicFileWriter out(target);
    if (!out.open()) throw AppException(out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            out.cancel();
            throw AppException(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        }
        if (!out.write(chunk)) throw AppException(out.errorString());
    }
    if (!out.commit()) throw AppException(out.errorString());
}

QCoro::Task<> PlatformService::saveFileDesktop(QString path) {
    const QFileInfo source(path);
    const QString proposed = source.fileName();
    std::optional<QString> chosen = co_await sl.get<SaveFileDialog>().chooseSavePath(proposed);
    if (!chosen || chosen->isEmpty()) co_return;
    QString target = *chosen;
    if (QFileInfo(target).suffix().isEmpty() && !source.suffix().isEmpty())
        target += QLatin1Char('.') + source.suffix();
    copyFileReplacing(path, target);
}

QCoro::Task<bool> PlatformService::checkHasNetworkConnection() {
    const QStringList kinds = co_await sl.get<NetworkConnectivity>().checkConnectivity();
    if (auto* logger = AppLogger::current()) {
        logger->debug(QStringLiteral("checkHasNetworkConnection connectivityResult - [") +
                      kinds.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    co_return !kinds.contains(QStringLiteral("none"));
}

bool PlatformService::isLargeDesktop() {
    const auto windows = QGuiApplication::topLevelWindows();
    // The app's view is its Qt Quick window; menus and tool tips are windows too.
    QWindow* view = nullptr;
    for (QWindow* window : windows) {
        if (qobject_cast<QQuickWindow*>(window)) {
            view = window;
            break;
        }
    }
    if (!view && !windows.isEmpty()) view = windows.first();
    // width() is in logical pixels already (physical width over the device-pixel ratio).
    return view && view->width() > 1500;
}

void PlatformService::setAppDirectoryForTesting(const QString& path) {
    g_appDirectoryOverride = path;
}
QString PlatformService::currentLanguage() {
    if (LanguageRepository* languages = sl.find<LanguageRepository>()) {
        const QString code = languages->languageCode();
        if (!code.isEmpty()) return code;
    }
    return QStringLiteral("en");
}
