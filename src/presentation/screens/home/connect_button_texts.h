#pragma once

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

// The texts inside the connect button, chosen from the states they show.
class ConnectButtonTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The status pill: empty with the network-error flag (the pill shows its icon only). An
    // attempt that has gone on for long (`stillConnecting`) says it is still trying.
    Q_INVOKABLE static QString statusText(int status, bool networkError, bool russian,
                                          bool stillConnecting = false);
    // The action word under the pill.
    Q_INVOKABLE static QString actionText(int status, bool networkError, bool serversEmpty,
                                          bool russian);
};
