#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Short notices that float over the window's content for a few seconds. A notice belongs to
// the window, not to the view that raised it, so it stays up when that view goes away (the
// about block raises one and navigates at once).
class FloatingNotices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kDefaultDurationMs = 3000;

    explicit FloatingNotices(QObject* parent = nullptr) : QObject(parent) {}

    // Shows `text` in the window of `anchor` for `durationMs`; answers the notice item (null
    // when `anchor` is in no window).
    Q_INVOKABLE static QQuickItem* show(QQuickItem* anchor, const QString& text,
                                        int durationMs = kDefaultDurationMs);
};
