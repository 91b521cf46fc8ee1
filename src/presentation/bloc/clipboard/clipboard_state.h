#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Nothing found yet (isLoaded false), or a code taken from the clipboard: one text per box.
struct ClipboardState {
    Q_GADGET
    QML_VALUE_TYPE(clipboardState)
    Q_PROPERTY(bool isLoaded MEMBER isLoaded)
    Q_PROPERTY(QStringList texts MEMBER texts)

public:
    bool isLoaded = false;
    QStringList texts;

    static ClipboardState loaded(QStringList texts) { return {true, std::move(texts)}; }

    bool operator==(const ClipboardState&) const = default;
};

Q_DECLARE_METATYPE(ClipboardState)
