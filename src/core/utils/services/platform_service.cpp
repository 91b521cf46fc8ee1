/*
 * Gives screens and state holders their access to popups, routes, files beside the executable, the
 * network state and the app window. The view layer is reached indirectly: popups go through the
 * current PopupRequester, and routes through functions that must be installed first; until then
 * the calls answer null, false or none. File work starts from appDirectory, and the save dialog
 * and connectivity check come from the locator.
 */
#include "core/utils/services/platform_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QQuickWindow>
#include <QWindow>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/popup_requester.h"
#include "core/utils/services/quick_file_dialog.h"
#include "data/repositories/language_repository.h"

namespace {

// State for the whole process, changed only through the setters below. An empty value means "not
// installed", and the readers test for that before use.
QString g_appDirectoryOverride;
std::function<void(const QString&)> g_routeNavigator;
std::function<QStringList()> g_routerPathList;

}  // namespace

QCoro::Task<std::optional<QString>> QuickSaveFileDialog::chooseSavePath(
    const QString& proposedName) {
    co_return co_await chooseFileWithQuickDialog(FileDialogMode::save, {}, proposedName);
}

// Unset options are left out instead of being stored as null, so a missing key means "not set".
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
    // The flag is set before loading, so a failed attempt counts as well and later calls go
    // straight to the null check below.
    if (!QNetworkInformation::instance() && !loadTried) {
        loadTried = true;
        QNetworkInformation::loadDefaultBackend();
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) co_return QStringList();
    // Reachability is judged before the medium: a disconnected machine reports "none" whatever its
    // adapter is, and an unknown state gives an empty list. The remaining states go on to the
    // medium.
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
        // A connection over an unlisted or unknown medium still counts as one, hence "other" and
        // not an empty list.
        default:
            co_return QStringList{QStringLiteral("other")};
    }
}

QCoro::Task<QVariant> PlatformService::openPopup(QString component, QVariantMap arguments,
                                                 PopupOptions options) {
    PopupRequester* requester = PopupRequester::current();
    // With no requester nobody can show the popup; the caller gets null, just as for a full-window
    // popup.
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

// The override wins while it is set. Otherwise canonicalPath resolves symbolic links in the
// folder's path. fileSavingPath builds on this, so the override moves those files too.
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
        // Reading in pieces of 1 MiB keeps memory use flat: a file of 2.5 MiB takes three reads,
        // of 1, 1 and 0.5 MiB.
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk alone does not prove a failure, so the error state decides. Cancelling
        // drops what was written so far and leaves the old target in place.
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            out.cancel();
            throw AppException(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        }
        if (!out.write(chunk)) throw AppException(out.errorString());
    }
    // The target changes only here; an exception before this point means that it was not replaced.
    if (!out.commit()) throw AppException(out.errorString());
}

QCoro::Task<> PlatformService::saveFileDesktop(QString path) {
    const QFileInfo source(path);
    const QString proposed = source.fileName();
    std::optional<QString> chosen = co_await sl.get<SaveFileDialog>().chooseSavePath(proposed);
    if (!chosen || chosen->isEmpty()) co_return;
    QString target = *chosen;
    // A name typed without an extension gets the source's: for "report.txt", the choice "copy"
    // becomes "copy.txt", while "copy.log" stays as typed.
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
    // Looks for "none" instead of a known kind, so an empty list counts as connected: ["wifi"] and
    // [] give true, ["none"] gives false.
    co_return !kinds.contains(QStringLiteral("none"));
}

// The cast skips top-level windows that are not Qt Quick ones; the first match in Qt's list is
// returned, and the caller does not own it.
QQuickWindow* PlatformService::appWindow() {
    // A tool without a GUI application has no windows to ask for.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows)
        if (auto* view = qobject_cast<QQuickWindow*>(window)) return view;
    return nullptr;
}

bool PlatformService::isLargeDesktop() {
    QWindow* view = appWindow();
    // Without a Qt Quick window the first top-level window of another kind is measured; with no
    // window at all the answer is false. A width of exactly 1500 is not large, 1501 is.
    if (!view) {
        const auto windows = QGuiApplication::topLevelWindows();
        if (!windows.isEmpty()) view = windows.first();
    }
    // width() is in logical pixels already (physical width over the device-pixel ratio).
    return view && view->width() > 1500;
}

void PlatformService::setAppDirectoryForTesting(const QString& path) {
    g_appDirectoryOverride = path;
}
// Uses find and a null check, so it also works before a language repository is registered; a
// missing repository and an empty code both give "en".
QString PlatformService::currentLanguage() {
    if (LanguageRepository* languages = sl.find<LanguageRepository>()) {
        const QString code = languages->languageCode();
        if (!code.isEmpty()) return code;
    }
    return QStringLiteral("en");
}
