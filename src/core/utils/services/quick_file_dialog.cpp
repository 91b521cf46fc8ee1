#include "core/utils/services/quick_file_dialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QUrl>
#include <qcoro/qcorosignal.h>

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"

namespace {

// QtQuick.Dialogs' FileDialog.fileMode and FileDialog.result values.
constexpr int kOpenFile = 0;
constexpr int kSaveFile = 2;
constexpr int kAccepted = 1;

// The engine that made the window's views: the host's view has one of its own; a window that
// QML declared, or that holds items QML made, belongs to theirs.
QQmlEngine* engineOf(QQuickWindow* window) {
    if (auto* view = qobject_cast<QQuickView*>(window)) return view->engine();
    if (QQmlEngine* engine = qmlEngine(window)) return engine;
    const QList<QQuickItem*> items = window->contentItem()->childItems();
    for (QQuickItem* item : items)
        if (QQmlEngine* engine = qmlEngine(item)) return engine;
    return nullptr;
}

// The chosen file's path. Qt Quick's own dialog gives a name typed into its field as a bare
// path, without the "file" scheme.
QString localPath(const QUrl& url) {
    if (url.isLocalFile()) return url.toLocalFile();
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(url.path())) return url.path();
    return QString();
}

void warn(const QString& text) {
    if (auto* logger = AppLogger::current()) logger->warning(text);
}

}  // namespace

QCoro::Task<std::optional<QString>> chooseFileWithQuickDialog(FileDialogMode mode,
                                                              QStringList patterns,
                                                              QString proposedName) {
    QQuickWindow* window = PlatformService::appWindow();
    QQmlEngine* engine = window ? engineOf(window) : nullptr;
    if (!engine) {
        warn(QStringLiteral("file dialog not shown: no app window"));
        co_return std::nullopt;
    }

    // One filter with every pattern, so that a file of any of the kinds can be chosen at once.
    // Qt Quick's dialog reads a filter's patterns only between parentheses.
    QStringList nameFilters;
    if (!patterns.isEmpty())
        nameFilters << QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    QVariantMap properties{
        {QStringLiteral("fileMode"), mode == FileDialogMode::save ? kSaveFile : kOpenFile},
        {QStringLiteral("nameFilters"), nameFilters},
        {QStringLiteral("parentWindow"), QVariant::fromValue(static_cast<QWindow*>(window))},
    };
    if (mode == FileDialogMode::save) {
        // Qt Quick's own dialog would offer "Open" there too.
        const bool russian = PlatformService::currentLanguage() == u"ru";
        properties.insert(QStringLiteral("acceptLabel"),
                          russian ? QStringLiteral("Сохранить") : QStringLiteral("Save"));
    }
    if (mode == FileDialogMode::save && !proposedName.isEmpty()) {
        const QDir folder = QDir::current();
        properties.insert(QStringLiteral("currentFolder"),
                          QUrl::fromLocalFile(folder.absolutePath()));
        properties.insert(QStringLiteral("selectedFile"),
                          QUrl::fromLocalFile(folder.absoluteFilePath(proposedName)));
    }
    QQmlComponent component(engine);
    component.setData("import QtQuick.Dialogs\nFileDialog { objectName: \"quickFileDialog\" }\n",
                      QUrl(QStringLiteral("qrc:/vove/file_dialog.qml")));
    // The window owns the dialog while it is open: a window that goes takes it along.
    QPointer<QObject> dialog = component.createWithInitialProperties(properties);
    if (!dialog) {
        warn(QStringLiteral("file dialog not shown: ") + component.errorString());
        co_return std::nullopt;
    }
    dialog->setParent(window);

    // Answered by the dialog's accepted() or rejected(), or by its end with the window.
    PopupCloseWaiter answer;
    QObject::connect(dialog, SIGNAL(accepted()), &answer, SIGNAL(closed()));
    QObject::connect(dialog, SIGNAL(rejected()), &answer, SIGNAL(closed()));
    QObject::connect(dialog, &QObject::destroyed, &answer, [&answer] { Q_EMIT answer.closed(); });
    const QObjectList before = window->children();
    QMetaObject::invokeMethod(dialog, "open");
    // Qt Quick's own dialog hands its views to the window, which would keep them after the
    // dialog has gone: they go with it.
    QList<QPointer<QObject>> views;
    for (QObject* child : window->children())
        if (child->inherits("QQuickFileDialogImpl") && !before.contains(child)) views << child;
    if (dialog->property("visible").toBool()) co_await qCoro(&answer, &PopupCloseWaiter::closed);

    std::optional<QString> chosen;
    if (dialog && dialog->property("result").toInt() == kAccepted) {
        const QString path = localPath(dialog->property("selectedFile").toUrl());
        if (!path.isEmpty()) chosen = path;
    }
    for (const QPointer<QObject>& view : views)
        if (view) view->deleteLater();
    if (dialog) dialog->deleteLater();
    co_return chosen;
}
