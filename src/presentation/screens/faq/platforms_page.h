#pragma once

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

// What the platforms page does besides opening and sharing: the website address in use (read
// anew each time, a mirror may have replaced it) and putting it on the clipboard.
class PlatformsPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The website address in use; empty when the build has none.
    Q_INVOKABLE static QString webUrl();
    // Puts `text` on the system clipboard; nothing without a GUI application.
    Q_INVOKABLE static void copyText(const QString& text);
};
